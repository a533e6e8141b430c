// What the OBJ writer puts beside its file: the material library and the
// texture copies go beside the file a symbolic link leads to, where the
// names that file holds lead; a file already in that folder under a
// texture's name is taken for the copy only when it holds the texture's
// bytes, and is never written.
#include <sys/stat.h>
#include <unistd.h>

#include "formats_test_util.h"
#include "io/plugins/kfbxioregistry.h"
#include "obj/kfbxreaderobj.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

class ObjCompanionsTest : public FormatsTest {
 protected:
  void SetUp() override {
    FormatsTest::SetUp();
    std::filesystem::create_directories(PathOf("images"));
    std::filesystem::create_directories(PathOf("real"));
    WriteFile("images/wood.png", "wood pixels");
  }
  // A triangle of the Lambert "paint" with the diffuse texture file pImage.
  void AddTexturedMesh(const std::string& pImage) {
    KFbxSurfaceLambert* lPaint = KFbxSurfaceLambert::Create(mManager, "paint");
    KFbxMesh* lMesh =
        AddMesh("tri", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {lPaint}, {0})->GetMesh();
    lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
    lTexture->SetFileName(pImage.c_str());
    lMesh->AddTexture(lTexture);
  }
  // Writes the scene to pPath through the exporter, as a program does; the
  // message in mMessage.
  bool Export(const std::string& pPath) {
    return ExportAs(GetIOPluginRegistry()->FindWriterByExtension("obj"), pPath, mMessage);
  }
  // Reads the OBJ file pPath into a new scene; the reader's message in
  // mReadMessage. The texture of its mesh "tri" (null when none).
  KFbxTexture* ReadTexture(const std::string& pPath) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxReaderObj lReader(*mManager);
    EXPECT_TRUE(ReadWith(lReader, pPath, nullptr, lScene)) << pPath;
    KString lMessage;
    lReader.GetMessage(lMessage);
    mReadMessage = lMessage.Buffer();
    KFbxNode* lNode = lScene->FindNodeByName("tri");
    KFbxMesh* lMesh = lNode ? lNode->GetMesh() : nullptr;
    return lMesh && lMesh->GetTextureCount() > 0 ? lMesh->GetTexture(0) : nullptr;
  }
  bool IsLink(const std::string& pPath) {
    struct stat lStatus;
    return lstat(pPath.c_str(), &lStatus) == 0 && S_ISLNK(lStatus.st_mode);
  }
  bool Exists(const std::string& pPath) {
    struct stat lStatus;
    return lstat(pPath.c_str(), &lStatus) == 0;
  }

  std::string mMessage;
  std::string mReadMessage;
};

// Through a link to real/model.obj, given as a relative or an absolute
// name: the library and the texture copy go beside real/model.obj, which
// names them, and nothing beside the link; the file reads back whole both
// by its own name and through the link.
TEST_F(ObjCompanionsTest, LibraryAndTexturesGoBesideTheFileALinkLeadsTo) {
  for (const bool lAbsolute : {false, true}) {
    SCOPED_TRACE(lAbsolute ? "absolute link" : "relative link");
    std::filesystem::remove_all(PathOf("real"));
    std::filesystem::create_directories(PathOf("real"));
    std::filesystem::remove(PathOf("out.obj"));
    ASSERT_EQ(symlink(lAbsolute ? PathOf("real/model.obj").c_str() : "real/model.obj",
                      PathOf("out.obj").c_str()),
              0);
    mScene->Clear();
    AddTexturedMesh(PathOf("images/wood.png"));
    ASSERT_TRUE(Export(PathOf("out.obj"))) << mMessage;
    EXPECT_EQ(mMessage, "");

    EXPECT_TRUE(IsLink(PathOf("out.obj")));
    const std::string lText = FileText(PathOf("real/model.obj"));
    EXPECT_NE(lText.find("mtllib model.mtl\n"), std::string::npos) << lText;
    const std::string lLibrary = FileText(PathOf("real/model.mtl"));
    EXPECT_NE(lLibrary.find("newmtl paint\nmap_Kd wood.png\n"), std::string::npos) << lLibrary;
    EXPECT_EQ(FileText(PathOf("real/wood.png")), "wood pixels");
    for (const char* lBesideTheLink : {"out.mtl", "model.mtl", "wood.png"}) {
      EXPECT_FALSE(Exists(PathOf(lBesideTheLink))) << lBesideTheLink;
    }

    for (const char* lRead : {"real/model.obj", "out.obj"}) {
      SCOPED_TRACE(lRead);
      KFbxTexture* lTexture = ReadTexture(PathOf(lRead));
      EXPECT_EQ(mReadMessage, "");
      ASSERT_NE(lTexture, nullptr);
      EXPECT_EQ(FileText(lTexture->GetFileName()), "wood pixels");
    }
  }
}

// What the output's folder may already hold under the texture's name
// "wood.png", and what the write makes of it: the name it refers to, what
// each file then holds and whether a message names the new name.
struct ExistingCase {
  const char* mLabel;
  // Makes what is there (in the folder of the test, the output's own).
  void (*mMake)(const std::string& pFolder);
  const char* mReferred;
  const char* mMessage;
};

void WriteAt(const std::string& pPath, const std::string& pText) {
  std::ofstream(pPath, std::ios::binary | std::ios::trunc) << pText;
}

// The exporter marks the writer's lines as warnings.
const char kRenamed[] =
    "Warning: Texture file \"wood.png\" is written as \"wood1.png\": the output's folder holds "
    "another file of its name\n";

const ExistingCase kExisting[] = {
    {"Nothing", [](const std::string&) {}, "wood.png", ""},
    {"TheSameBytes",
     [](const std::string& pFolder) { WriteAt(pFolder + "/wood.png", "wood pixels"); }, "wood.png",
     ""},
    {"AnUnrelatedFile",
     [](const std::string& pFolder) {
       WriteAt(pFolder + "/wood.png", "an unrelated file of 32 bytes...");
     },
     "wood1.png", kRenamed},
    {"AnUnrelatedFileAndItsNumberedName",
     [](const std::string& pFolder) {
       WriteAt(pFolder + "/wood.png", "unrelated");
       WriteAt(pFolder + "/wood1.png", "unrelated too");
     },
     "wood2.png",
     "Warning: Texture file \"wood.png\" is written as \"wood2.png\": the output's folder holds "
     "another file of its name\n"},
    {"AFolder",
     [](const std::string& pFolder) { std::filesystem::create_directories(pFolder + "/wood.png"); },
     "wood1.png", kRenamed},
    {"ALinkToAnotherFile",
     [](const std::string& pFolder) {
       WriteAt(pFolder + "/precious.png", "precious");
       ASSERT_EQ(symlink("precious.png", (pFolder + "/wood.png").c_str()), 0);
     },
     "wood1.png", kRenamed},
    {"ALinkThatLeadsNowhere",
     [](const std::string& pFolder) {
       ASSERT_EQ(symlink("gone/precious.png", (pFolder + "/wood.png").c_str()), 0);
     },
     "wood1.png", kRenamed},
    {"ALinkToTheSameBytes",
     [](const std::string& pFolder) {
       WriteAt(pFolder + "/kept.png", "wood pixels");
       ASSERT_EQ(symlink("kept.png", (pFolder + "/wood.png").c_str()), 0);
     },
     "wood.png", ""},
};

// A texture whose name the output's folder already holds: taken for the
// copy only when it holds the texture's bytes (links followed); anything
// else keeps its name and content, and the copy takes a free name, which
// the library names and a message line gives. What a link there leads to
// is never written.
TEST_F(ObjCompanionsTest, AFileOfTheTexturesNameIsTheCopyOnlyWithItsBytes) {
  for (const ExistingCase& lCase : kExisting) {
    SCOPED_TRACE(lCase.mLabel);
    const std::string lFolder = PathOf(lCase.mLabel);
    std::filesystem::create_directories(lFolder);
    lCase.mMake(lFolder);
    struct stat lBefore;
    const bool lWasThere = lstat((lFolder + "/wood.png").c_str(), &lBefore) == 0;
    const std::string lBeforeText = lWasThere ? FileText(lFolder + "/wood.png") : "";
    mScene->Clear();
    AddTexturedMesh(PathOf("images/wood.png"));
    ASSERT_TRUE(Export(lFolder + "/scene.obj")) << mMessage;
    EXPECT_EQ(mMessage, lCase.mMessage);
    const std::string lLibrary = FileText(lFolder + "/scene.mtl");
    EXPECT_NE(lLibrary.find(std::string("map_Kd ") + lCase.mReferred + "\n"), std::string::npos)
        << lLibrary;
    EXPECT_EQ(FileText(lFolder + "/" + lCase.mReferred), "wood pixels");
    // What was there is as it was: a file keeps its bytes, a link stays a
    // link and what it leads to is not made or written.
    if (lWasThere) {
      struct stat lAfter;
      ASSERT_EQ(lstat((lFolder + "/wood.png").c_str(), &lAfter), 0);
      EXPECT_EQ(lAfter.st_ino, lBefore.st_ino);
      EXPECT_EQ(lAfter.st_mode & S_IFMT, lBefore.st_mode & S_IFMT);
      if (!S_ISDIR(lAfter.st_mode)) {
        EXPECT_EQ(FileText(lFolder + "/wood.png"), lBeforeText);
      }
    }
    EXPECT_FALSE(Exists(lFolder + "/gone"));
    if (Exists(lFolder + "/precious.png")) {
      EXPECT_EQ(FileText(lFolder + "/precious.png"), "precious");
    }
    // The file reads back with the texture the library names.
    KFbxTexture* lTexture = ReadTexture(lFolder + "/scene.obj");
    ASSERT_NE(lTexture, nullptr);
    EXPECT_EQ(FileText(lTexture->GetFileName()), "wood pixels");
  }
}

// A texture that is itself a link is copied as the file it leads to; two
// textures of one name from two folders get two names; one texture named
// by two materials is copied once.
TEST_F(ObjCompanionsTest, LinkedAndSameNamedTextures) {
  std::filesystem::create_directories(PathOf("other"));
  WriteFile("other/wood.png", "other wood");
  ASSERT_EQ(symlink(PathOf("images/wood.png").c_str(), PathOf("linked.png").c_str()), 0);
  std::filesystem::create_directories(PathOf("out"));
  const struct {
    const char* mMaterial;
    std::string mImage;
  } kMeshes[] = {{"a", PathOf("linked.png")},
                 {"b", PathOf("images/wood.png")},
                 {"c", PathOf("other/wood.png")},
                 {"d", PathOf("images/wood.png")}};
  for (const auto& lMesh : kMeshes) {
    KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, lMesh.mMaterial);
    KFbxMesh* lGeometry =
        AddMesh(lMesh.mMaterial, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, {lMaterial}, {0})
            ->GetMesh();
    lGeometry->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, lMesh.mMaterial);
    lTexture->SetFileName(lMesh.mImage.c_str());
    lGeometry->AddTexture(lTexture);
  }
  ASSERT_TRUE(Export(PathOf("out/scene.obj"))) << mMessage;
  const std::string lLibrary = FileText(PathOf("out/scene.mtl"));
  EXPECT_NE(lLibrary.find("newmtl a\nmap_Kd linked.png\n"), std::string::npos) << lLibrary;
  EXPECT_NE(lLibrary.find("newmtl b\nmap_Kd wood.png\n"), std::string::npos) << lLibrary;
  EXPECT_NE(lLibrary.find("newmtl c\nmap_Kd wood1.png\n"), std::string::npos) << lLibrary;
  EXPECT_NE(lLibrary.find("newmtl d\nmap_Kd wood.png\n"), std::string::npos) << lLibrary;
  EXPECT_FALSE(IsLink(PathOf("out/linked.png")));
  EXPECT_EQ(FileText(PathOf("out/linked.png")), "wood pixels");
  EXPECT_EQ(FileText(PathOf("out/wood.png")), "wood pixels");
  EXPECT_EQ(FileText(PathOf("out/wood1.png")), "other wood");
  EXPECT_EQ(mMessage, kRenamed);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
