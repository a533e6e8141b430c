// Without a format chosen, the importer and the exporter take the one the
// file's name asks for (and, for reading, the one its content shows), or fail
// saying so: an exporter never writes under another name than the one it was
// given, an importer never reads a file as FBX because nothing was chosen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

namespace fs = std::filesystem;

class FormatChoiceTest : public test::IOTest {
 protected:
  void SetUp() override {
    IOTest::SetUp();
    std::string lTemplate = ::testing::TempDir() + "format_choice_XXXXXX";
    ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
    mFolder = lTemplate;
    mScene = KFbxScene::Create(mManager, "");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "tri");
    lMesh->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) {
      lMesh->SetControlPointAt(KgeTVector(i, i == 1 ? 1 : 0, 0, 1), KgeTVector(), i);
    }
    lMesh->BeginPolygon();
    for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
    KFbxNode* lNode = KFbxNode::Create(mManager, "tri");
    lNode->SetNodeAttribute(lMesh);
    mScene->GetRootNode()->AddChild(lNode);
  }
  void TearDown() override {
    std::error_code lError;
    fs::remove_all(mFolder, lError);
    IOTest::TearDown();
  }

  std::string PathOf(const std::string& pName) const { return mFolder + "/" + pName; }

  static std::string Text(const std::string& pPath) {
    std::ifstream lStream(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lStream.rdbuf();
    return lText.str();
  }

  // Exports the scene to pPath; pFormat -1 leaves the format unchosen.
  bool Export(const std::string& pPath, int pFormat, std::string& pError) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    if (pFormat >= 0) lExporter->SetFileFormat(pFormat);
    const bool lWritten = lExporter->Initialize(pPath.c_str()) && lExporter->Export(*mScene);
    pError = lExporter->GetLastErrorString();
    lExporter->Destroy();
    return lWritten;
  }

  static int CountMeshes(KFbxNode* pNode) {
    int lCount = pNode && dynamic_cast<KFbxMesh*>(pNode->GetNodeAttribute()) ? 1 : 0;
    for (int i = 0; pNode && i < pNode->GetChildCount(); ++i) lCount += CountMeshes(pNode->GetChild(i));
    return lCount;
  }

  // Imports pPath with no format chosen; the number of meshes read.
  int Import(const std::string& pPath, std::string& pError) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    int lMeshes = -1;
    if (lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene)) {
      lMeshes = CountMeshes(lScene->GetRootNode());
    }
    pError = lImporter->GetLastErrorString();
    lImporter->Destroy();
    lScene->Destroy();
    return lMeshes;
  }

  std::string mFolder;
  KFbxScene* mScene = nullptr;
};

TEST_F(FormatChoiceTest, ExporterWritesTheFormatOfTheNameUnderThatName) {
  std::string lError;
  ASSERT_TRUE(Export(PathOf("scene.dae"), -1, lError)) << lError;
  EXPECT_NE(Text(PathOf("scene.dae")).find("<COLLADA"), std::string::npos);
  ASSERT_TRUE(Export(PathOf("scene.OBJ"), -1, lError)) << lError;
  EXPECT_NE(Text(PathOf("scene.OBJ")).find("\nf "), std::string::npos);
  // A chosen format is written under the name given, whatever its extension.
  const int lFbxAscii = GetIOPluginRegistry()->FindWriterByExtension("fbx") + 1;
  ASSERT_TRUE(Export(PathOf("chosen.dae"), lFbxAscii, lError)) << lError;
  EXPECT_EQ(Text(PathOf("chosen.dae")).rfind("; FBX", 0), 0u);
  EXPECT_FALSE(fs::exists(PathOf("scene.dae.fbx")));
  EXPECT_FALSE(fs::exists(PathOf("chosen.dae.fbx")));

  struct Refused {
    const char* mName;
    const char* mError;
  };
  const Refused kRefused[] = {
      {"scene.xyz", "File not created: no writer for '.xyz' files (choose one with SetFileFormat)"},
      {"scene", "File not created: no writer for files without an extension (choose one with "
                "SetFileFormat)"},
  };
  for (const Refused& lCase : kRefused) {
    EXPECT_FALSE(Export(PathOf(lCase.mName), -1, lError)) << lCase.mName;
    EXPECT_EQ(lError, lCase.mError);
  }
  EXPECT_FALSE(fs::exists(PathOf("scene.xyz")));
  EXPECT_FALSE(fs::exists(PathOf("scene")));
  EXPECT_FALSE(fs::exists(PathOf("scene.xyz.fbx")));
  EXPECT_FALSE(fs::exists(PathOf("scene.fbx")));
}

TEST_F(FormatChoiceTest, ImporterReadsTheFormatOfTheNameOrOfTheContent) {
  std::string lError;
  for (const char* lName : {"scene.obj", "scene.dae", "scene.3ds", "scene.dxf", "scene.fbx"}) {
    ASSERT_TRUE(Export(PathOf(lName), -1, lError)) << lError;
    EXPECT_EQ(Import(PathOf(lName), lError), 1) << lName << ": " << lError;
  }
  // Content alone: a Collada document and a 3DS file under other names.
  fs::copy_file(PathOf("scene.dae"), PathOf("collada.xml"));
  EXPECT_EQ(Import(PathOf("collada.xml"), lError), 1) << lError;
  fs::copy_file(PathOf("scene.3ds"), PathOf("studio.bin"));
  EXPECT_EQ(Import(PathOf("studio.bin"), lError), 1) << lError;

  struct Refused {
    const char* mName;
    const char* mError;
  };
  std::ofstream(PathOf("notes.txt")) << "nothing a reader takes\n";
  fs::create_directory(PathOf("folder.obj"));
  const Refused kRefused[] = {
      {"missing.obj", "File not opened: No such file or directory"},
      {"missing.xyz", "File not opened: No such file or directory"},
      {"missing.dae", "File not opened: No such file or directory"},
      {"missing.fbx", "File not opened: No such file or directory"},
      {"missing", "File not opened: No such file or directory"},
      {"folder.obj", "File not opened: Is a directory"},
      {"notes.txt",
       "File not opened: no reader takes it (neither its extension nor its content names a "
       "format)"},
  };
  for (const Refused& lCase : kRefused) {
    EXPECT_EQ(Import(PathOf(lCase.mName), lError), -1) << lCase.mName;
    EXPECT_EQ(lError, lCase.mError) << lCase.mName;
  }
}

// The content decides over the name: a file of one format named as another
// is read as what it holds, and the importer's message says so in its
// first line; FBX data under another name is refused with what to do. A
// file without a mark (OBJ) is read by its name.
TEST_F(FormatChoiceTest, ImporterReadsByContentWhateverTheNameSays) {
  std::string lError;
  for (const char* lName : {"scene.dae", "scene.3ds", "scene.dxf", "scene.fbx", "scene.obj"}) {
    ASSERT_TRUE(Export(PathOf(lName), -1, lError)) << lError;
  }
  const struct {
    const char* mSource;
    const char* mName;
    const char* mNote;
  } kMisnamed[] = {
      {"scene.dae", "collada.obj", "Warning: the file holds Collada data, not OBJ: it is read as Collada"},
      {"scene.3ds", "studio.dxf", "Warning: the file holds 3DS data, not DXF: it is read as 3DS"},
      {"scene.dxf", "drawing.DAE", "Warning: the file holds DXF data, not Collada: it is read as DXF"},
      {"scene.dae", "collada.xml", ""},
  };
  for (const auto& lCase : kMisnamed) {
    SCOPED_TRACE(lCase.mName);
    fs::copy_file(PathOf(lCase.mSource), PathOf(lCase.mName));
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(lImporter->Initialize(PathOf(lCase.mName).c_str())) << lImporter->GetLastErrorString();
    ASSERT_TRUE(lImporter->Import(*lScene)) << lImporter->GetLastErrorString();
    EXPECT_EQ(CountMeshes(lScene->GetRootNode()), 1);
    const std::string lMessage = lImporter->GetMessage().Buffer();
    EXPECT_EQ(lMessage.substr(0, lMessage.find('\n')), lCase.mNote) << lMessage;
    lImporter->Destroy();
    lScene->Destroy();
  }
  // FBX data under the name of another format; an OBJ file named as Collada
  // is read by its name, and refused by the Collada reader.
  fs::copy_file(PathOf("scene.fbx"), PathOf("packed.dae"));
  EXPECT_EQ(Import(PathOf("packed.dae"), lError), -1);
  EXPECT_EQ(lError, "the file holds FBX data, not Collada: name it .fbx to read it");
  fs::copy_file(PathOf("scene.obj"), PathOf("mesh.dae"));
  EXPECT_EQ(Import(PathOf("mesh.dae"), lError), -1);
  EXPECT_EQ(lError.find("holds"), std::string::npos) << lError;
}

// A name without extension whose content is FBX is read as that file, never
// as the file of that name with ".fbx" added; only a name that names no
// file at all is read with the extension added.
TEST_F(FormatChoiceTest, ImporterReadsTheFileNamedWithoutAnExtension) {
  std::string lError;
  ASSERT_TRUE(Export(PathOf("scene.fbx"), -1, lError)) << lError;
  // "scene": a file of two meshes beside "scene.fbx" of one.
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "second");
  lMesh->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) lMesh->SetControlPointAt(KgeTVector(i, i == 2 ? 1 : 0, 1, 1), KgeTVector(), i);
  lMesh->BeginPolygon();
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  KFbxNode* lSecond = KFbxNode::Create(mManager, "second");
  lSecond->SetNodeAttribute(lMesh);
  mScene->GetRootNode()->AddChild(lSecond);
  ASSERT_TRUE(Export(PathOf("two.fbx"), -1, lError)) << lError;
  fs::copy_file(PathOf("two.fbx"), PathOf("scene"));
  EXPECT_EQ(Import(PathOf("scene"), lError), 2) << lError;
  fs::remove(PathOf("scene.fbx"));
  EXPECT_EQ(Import(PathOf("scene"), lError), 2) << lError;
  // A file that holds no FBX is refused as what it is, whatever lies
  // beside it.
  std::ofstream(PathOf("junk")) << "nothing a reader takes\n";
  fs::copy_file(PathOf("two.fbx"), PathOf("junk.fbx"));
  EXPECT_EQ(Import(PathOf("junk"), lError), -1);
  EXPECT_EQ(lError.find("No such file"), std::string::npos) << lError;
  // No file of that name: the file with the extension added, as before.
  fs::copy_file(PathOf("two.fbx"), PathOf("named.fbx"));
  EXPECT_EQ(Import(PathOf("named"), lError), 2) << lError;
}

// Every reader's "File not opened" says why: the system's reason after it,
// for a missing file, a folder, a file under a path through a file, and a
// file the user may not read (for root too: the child gives up root's rights).
TEST_F(FormatChoiceTest, ImporterSaysWhyAFileCannotBeOpened) {
  std::ofstream(PathOf("plain")) << "a file, not a folder\n";
  for (const std::string lExtension : {"fbx", "dae", "obj", "3ds", "dxf"}) {
    std::string lError;
    const std::string lLocked = PathOf("locked." + lExtension);
    ASSERT_TRUE(Export(lLocked, -1, lError)) << lError;
    ASSERT_EQ(chmod(lLocked.c_str(), 0), 0);
    ASSERT_TRUE(fs::create_directory(PathOf("folder." + lExtension)));
    const struct {
      std::string mPath;
      const char* mReason;
    } kCases[] = {
        {PathOf("missing." + lExtension), "No such file or directory"},
        {PathOf("folder." + lExtension), "Is a directory"},
        {PathOf("plain/scene." + lExtension), "Not a directory"},
        {lLocked, "Permission denied"},
    };
    for (const auto& lCase : kCases) {
      std::string lText;
      EXPECT_TRUE(test::TextFromChild(
          [&] {
            test::DropAccessOverride();
            std::string lChildError;
            return std::to_string(Import(lCase.mPath, lChildError)) + " " + lChildError;
          },
          lText));
      EXPECT_EQ(lText, std::string("-1 File not opened: ") + lCase.mReason) << lCase.mPath;
    }
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
