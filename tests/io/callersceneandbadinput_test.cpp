// Writers leave the caller's scene as it was: a NURB or a patch written by a
// format that holds only meshes is converted on a copy for the file (the
// node keeps its surface), a mesh triangulated for the file keeps its
// polygons, and a mesh deformed for the file keeps its points. And bad input
// gets a clear answer: an OBJ file naming a device or a FIFO as its material
// library neither grows without end nor waits (the library is looked for in
// the OBJ file's folder first), and a binary FBX file whose record list ends
// early at a null record inside a block is corrupted, not one model fewer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io_test_util.h"
#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

namespace fs = std::filesystem;

using test::FileBytes;
using test::WriteBytes;

class CallerSceneTest : public test::IOTest {
 protected:
  void SetUp() override {
    IOTest::SetUp();
    std::string lTemplate = ::testing::TempDir() + "caller_scene_XXXXXX";
    ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
    mFolder = lTemplate;
  }
  void TearDown() override {
    std::error_code lError;
    fs::remove_all(mFolder, lError);
    IOTest::TearDown();
  }
  std::string PathOf(const std::string& pName) const { return mFolder + "/" + pName; }

  // Reads pPath with the reader of its extension into pScene; false when
  // the read fails.
  bool ImportInto(const std::string& pPath, KFbxScene& pScene) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    int lFormat = -1;
    GetIOPluginRegistry()->DetectReaderFileFormat(pPath.c_str(), lFormat);
    lImporter->SetFileFormat(lFormat);
    const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(pScene);
    lImporter->Destroy();
    return lRead;
  }

  KFbxNode* AddNode(KFbxScene& pScene, const char* pName, KFbxNodeAttribute* pAttribute) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    lNode->SetNodeAttribute(pAttribute);
    pScene.GetRootNode()->AddChild(lNode);
    return lNode;
  }

  // A bicubic NURB of 4 x 4 points, one span each way.
  KFbxNurb* NewNurb() {
    KFbxNurb* lNurb = KFbxNurb::Create(mManager, "nurb");
    lNurb->SetOrder(4, 4);
    lNurb->InitControlPoints(4, KFbxNurb::eOPEN, 4, KFbxNurb::eOPEN);
    for (int i = 0; i < 16; ++i) lNurb->GetControlPoints()[i] = KgeTVector(i % 4, i / 4, i % 3, 1);
    for (int i = 0; i < 8; ++i) lNurb->GetUKnotVector()[i] = lNurb->GetVKnotVector()[i] = i < 4 ? 0 : 1;
    lNurb->SetStep(3, 2);
    return lNurb;
  }
  // A bicubic Bezier patch of 4 x 4 points.
  KFbxPatch* NewPatch() {
    KFbxPatch* lPatch = KFbxPatch::Create(mManager, "patch");
    lPatch->InitControlPoints(4, KFbxPatch::eBEZIER, 4, KFbxPatch::eBEZIER);
    for (int i = 0; i < 16; ++i) lPatch->GetControlPoints()[i] = KgeTVector(i % 4, i / 4, (i % 4 + i / 4) % 3, 1);
    lPatch->SetStep(2, 2);
    return lPatch;
  }
  // A quad and a pentagon, with a shape that moves every point up.
  KFbxMesh* NewMesh() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "mesh");
    lMesh->InitControlPoints(7);
    for (int i = 0; i < 7; ++i) lMesh->SetControlPointAt(KgeTVector(i, i % 2, 0, 1), KgeTVector(0, 0, 1, 0), i);
    lMesh->BeginPolygon(-1);
    for (int lCorner : {0, 1, 2, 3}) lMesh->AddPolygon(lCorner);
    lMesh->BeginPolygon(-1);
    for (int lCorner : {2, 3, 4, 5, 6}) lMesh->AddPolygon(lCorner);
    KFbxShape* lShape = KFbxShape::Create(mManager, "up");
    lShape->InitControlPoints(7);
    for (int i = 0; i < 7; ++i) lShape->GetControlPoints()[i] = KgeTVector(i, i % 2, 5, 1);
    lMesh->AddShape(lShape, "up");
    return lMesh;
  }

  std::string mFolder;
};

struct WriterCase {
  const char* mExtension;
  int mSubFormat;
};

// Every mesh below pNode, depth first.
void CollectMeshes(KFbxNode* pNode, std::vector<KFbxMesh*>& pMeshes) {
  if (!pNode) return;
  if (KFbxMesh* lMesh = pNode->GetMesh()) pMeshes.push_back(lMesh);
  for (int i = 0; i < pNode->GetChildCount(); ++i) CollectMeshes(pNode->GetChild(i), pMeshes);
}

std::string Points(const KFbxGeometryBase& pGeometry) {
  std::string lText;
  for (int i = 0; i < pGeometry.GetControlPointsCount(); ++i) {
    const KgeTVector& lPoint = pGeometry.GetControlPoints()[i];
    lText += std::to_string(lPoint[0]) + "," + std::to_string(lPoint[1]) + "," +
             std::to_string(lPoint[2]) + ";";
  }
  return lText;
}

TEST_F(CallerSceneTest, WritersConvertSurfacesAndMeshesOnCopiesForTheFile) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  KFbxNurb* lNurb = NewNurb();
  KFbxPatch* lPatch = NewPatch();
  KFbxMesh* lMesh = NewMesh();
  KFbxNode* lNurbNode = AddNode(*lScene, "surface", lNurb);
  KFbxNode* lPatchNode = AddNode(*lScene, "patchwork", lPatch);
  KFbxNode* lMeshNode = AddNode(*lScene, "polygons", lMesh);
  const std::string lNurbPoints = Points(*lNurb);
  const std::string lMeshPoints = Points(*lMesh);
  const int lObjects = mManager->GetSrcObjectCount();

  for (const char* lExtension : {"obj", "3ds", "dxf", "dae"}) {
    for (const bool lTriangulate : {false, true}) {
      SCOPED_TRACE(std::string(lExtension) + (lTriangulate ? " triangulating" : ""));
      KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
      ASSERT_TRUE(lExporter->Initialize(PathOf(std::string("out.") + lExtension).c_str()));
      KFbxStreamOptions* lOptions = lExporter->GetWriter()->GetWriteOptions();
      ASSERT_NE(lOptions, nullptr);
      if (lOptions->GetOption("TRIANGULATE").IsValid()) {
        lOptions->SetBoolOption("TRIANGULATE", lTriangulate);
      }
      EXPECT_TRUE(lExporter->Export(*lScene, lOptions)) << lExporter->GetLastErrorString();
      lOptions->Destroy();
      lExporter->Destroy();

      // The nodes carry what they carried, unchanged.
      EXPECT_EQ(lNurbNode->GetNodeAttribute(), lNurb);
      EXPECT_EQ(lPatchNode->GetNodeAttribute(), lPatch);
      EXPECT_EQ(lMeshNode->GetNodeAttribute(), lMesh);
      EXPECT_EQ(lNurb->GetAttributeType(), KFbxNodeAttribute::eNURB);
      EXPECT_EQ(Points(*lNurb), lNurbPoints);
      EXPECT_EQ(lMesh->GetPolygonCount(), 2);
      EXPECT_EQ(lMesh->GetPolygonSize(1), 5);
      // A deformation written for the file is the file's.
      EXPECT_EQ(Points(*lMesh), lMeshPoints);
      // What was made for the file is gone.
      EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);
    }
  }
  // The files hold the surfaces as meshes: the OBJ file has the triangles of
  // the NURB, the patch and the mesh.
  KFbxScene* lBack = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ImportInto(PathOf("out.obj"), *lBack));
  int lPolygons = 0;
  std::vector<KFbxMesh*> lMeshes;
  CollectMeshes(lBack->GetRootNode(), lMeshes);
  for (KFbxMesh* lRead : lMeshes) lPolygons += lRead->GetPolygonCount();
  EXPECT_GT(lPolygons, 2 + 6);
}

TEST_F(CallerSceneTest, ASingleMatrixDocumentLeavesTheCallersPivotsAndCurves) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  KFbxNode* lNode = AddNode(*lScene, "turned", NewMesh());
  lNode->SetLclTranslation(KgeTVector(1, 2, 3, 0));
  lNode->SetLclRotation(KgeTVector(0, 30, 0, 0));
  lNode->SetRotationPivot(0, KgeTVector(0.5, 0, 0, 0));
  lNode->SetPreRotation(0, KgeTVector(10, 0, 0, 0));
  lNode->SetRotationActive(true);
  ASSERT_TRUE(lNode->AddTakeNode("Take 001"));
  ASSERT_TRUE(lNode->SetCurrentTakeNode("Take 001"));
  KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
  ASSERT_NE(lCurve, nullptr);
  for (int i = 0; i <= 2; ++i) {
    KTime lTime;
    lTime.SetSecondDouble(0.5 * i);
    lCurve->KeyAppendFast(lTime, static_cast<float>(i * 2));
  }
  const int lKeys = lCurve->KeyGetCount();
  KFbxNode* lLamp = AddNode(*lScene, "lamp", KFbxLight::Create(mManager, "lamp"));
  lLamp->GetLight()->SetLightType(KFbxLight::eDIRECTIONAL);
  const KgeTVector lLampPost = lLamp->GetPostRotation(0);
  // The node's placement at the keys, as the take shows it.
  KgeMatrix lGlobal[3];
  KTime lKeyTimes[3];
  for (int i = 0; i <= 2; ++i) {
    lKeyTimes[i].SetSecondDouble(0.5 * i);
    lGlobal[i] = lNode->GetGlobalMatrixAtTime(lKeyTimes[i]);
  }

  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  ASSERT_TRUE(lExporter->Initialize(PathOf("single.dae").c_str()));
  KFbxStreamOptions* lOptions = lExporter->GetWriter()->GetWriteOptions();
  lOptions->SetBoolOption("SINGLE MATRIX", true);
  EXPECT_TRUE(lExporter->Export(*lScene, lOptions)) << lExporter->GetLastErrorString();
  lOptions->Destroy();
  lExporter->Destroy();

  // The caller's node as it was: pivot, pre-rotation, keys; the lamp's turn.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lNode->GetRotationPivot(0)[i], i == 0 ? 0.5 : 0.0) << i;
    EXPECT_EQ(lNode->GetPreRotation(0)[i], i == 0 ? 10.0 : 0.0) << i;
    EXPECT_EQ(lLamp->GetPostRotation(0)[i], lLampPost[i]) << i;
  }
  EXPECT_EQ(lNode->GetCurrentTakeNode()->GetTransformTranslationX(), lCurve);
  EXPECT_EQ(lCurve->KeyGetCount(), lKeys);
  // The document places the node where the caller's scene does.
  const std::string lText = FileBytes(PathOf("single.dae"));
  EXPECT_NE(lText.find("<matrix"), std::string::npos);
  KFbxScene* lBack = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(ImportInto(PathOf("single.dae"), *lBack));
  KFbxNode* lRead = nullptr;
  for (int i = 0; i < lBack->GetRootNode()->GetChildCount(); ++i) {
    if (std::string(lBack->GetRootNode()->GetChild(i)->GetName()) == "turned") {
      lRead = lBack->GetRootNode()->GetChild(i);
    }
  }
  ASSERT_NE(lRead, nullptr);
  for (int k = 0; k <= 2; ++k) {
    const KgeMatrix lReadGlobal = lRead->GetGlobalMatrixAtTime(lKeyTimes[k]);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(lReadGlobal.m[i], lGlobal[k].m[i], 1e-4) << k << " " << i;
  }
}

// --- bad input -----------------------------------------------------------------------------

class BadInputTest : public CallerSceneTest {
 protected:
  // Reads pPath in a child process that may spend no more than 20 seconds
  // of processor time and 120 seconds in all (a loaded machine stretches
  // the time on the clock, not the processor time); "read", "failed: TEXT",
  // or "" when the child did not end normally (a read that waits or grows
  // without end). pMessage receives the importer's message.
  std::string ReadInChild(const std::string& pPath, std::string& pMessage) {
    std::string lText;
    const bool lExited = test::TextFromChild(
        [&]() -> std::string {
          const struct rlimit lProcessorTime = {20, 20};
          setrlimit(RLIMIT_CPU, &lProcessorTime);
          alarm(120);
          KFbxScene* lScene = KFbxScene::Create(mManager, "");
          KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
          int lFormat = -1;
          GetIOPluginRegistry()->DetectReaderFileFormat(pPath.c_str(), lFormat);
          lImporter->SetFileFormat(lFormat);
          const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene);
          const std::string lResult =
              lRead ? "read" : std::string("failed: ") + lImporter->GetLastErrorString();
          return lResult + "\n" + lImporter->GetMessage().Buffer();
        },
        lText);
    if (!lExited) return "";
    const size_t lEnd = lText.find('\n');
    pMessage = lText.substr(lEnd + 1);
    return lText.substr(0, lEnd);
  }
};

const char kTriangle[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";

TEST_F(BadInputTest, AMaterialLibraryThatIsNoRegularFileIsNotRead) {
  ASSERT_EQ(mkfifo(PathOf("fifo.mtl").c_str(), 0600), 0);
  struct Library {
    std::string mName;
    const char* mSaid;
  };
  for (const Library& lLibrary :
       {Library{"/dev/zero", "Material library \"/dev/zero\" not read: it is not a regular file"},
        Library{"fifo.mtl", "Material library \"fifo.mtl\" not read: it is not a regular file"},
        Library{PathOf("fifo.mtl"), "not read: it is not a regular file"}}) {
    SCOPED_TRACE(lLibrary.mName);
    WriteBytes(PathOf("scene.obj"), "mtllib " + lLibrary.mName + "\n" + kTriangle);
    std::string lMessage;
    EXPECT_EQ(ReadInChild(PathOf("scene.obj"), lMessage), "read");
    EXPECT_NE(lMessage.find(lLibrary.mSaid), std::string::npos) << lMessage;
    EXPECT_NE(lMessage.find("Unable to load material library"), std::string::npos) << lMessage;
  }
}

// A FIFO named as a material library is refused without being opened: a
// program blocked opening it for writing stays blocked (opening it for
// reading, even without waiting, would release it).
TEST_F(BadInputTest, AFifoMaterialLibraryIsNotOpened) {
  ASSERT_EQ(mkfifo(PathOf("fifo.mtl").c_str(), 0600), 0);
  std::atomic<bool> lReleased{false};
  std::thread lWriter([&] {
    const int lFile = open(PathOf("fifo.mtl").c_str(), O_WRONLY);
    lReleased = true;
    if (lFile >= 0) close(lFile);
  });
  // The writer waits in its open before the read starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WriteBytes(PathOf("scene.obj"), std::string("mtllib fifo.mtl\n") + kTriangle);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  EXPECT_TRUE(ImportInto(PathOf("scene.obj"), *lScene));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(lReleased);
  // Released here.
  const int lReader = open(PathOf("fifo.mtl").c_str(), O_RDONLY);
  lWriter.join();
  if (lReader >= 0) close(lReader);
}

// One library named under many spellings (a relative path through "./",
// an absolute one, a symbolic link, a second hard link) and one line given
// hundreds of times is read once: the reading grows the process by about
// one library, not by one per name.
TEST_F(BadInputTest, AMaterialLibraryUnderManySpellingsIsReadOnce) {
  const size_t kLibrary = 8 << 20;
  std::string lLibrary = "newmtl red\nKd 1 0 0\n";
  lLibrary.resize(kLibrary, '#');
  lLibrary += "\n";
  WriteBytes(PathOf("lib.mtl"), lLibrary);
  ASSERT_EQ(symlink("lib.mtl", PathOf("alias.mtl").c_str()), 0);
  ASSERT_EQ(link(PathOf("lib.mtl").c_str(), PathOf("hard.mtl").c_str()), 0);
  std::string lObj = "mtllib " + PathOf("lib.mtl") + "\nmtllib alias.mtl\nmtllib hard.mtl\n";
  std::string lSpelling = "lib.mtl";
  for (int i = 0; i < 30; ++i) {
    lObj += "mtllib " + lSpelling + "\n";
    lSpelling = "./" + lSpelling;
  }
  for (int i = 0; i < 400; ++i) lObj += "mtllib lib.mtl\n";
  WriteBytes(PathOf("scene.obj"), lObj + kTriangle);
  std::string lResult;
  ASSERT_TRUE(test::TextFromChild(
      [&]() -> std::string {
        struct rusage lBefore;
        struct rusage lAfter;
        getrusage(RUSAGE_SELF, &lBefore);
        KFbxScene* lScene = KFbxScene::Create(mManager, "");
        KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
        int lFormat = -1;
        GetIOPluginRegistry()->DetectReaderFileFormat(PathOf("scene.obj").c_str(), lFormat);
        lImporter->SetFileFormat(lFormat);
        const bool lRead = lImporter->Initialize(PathOf("scene.obj").c_str()) &&
                           lImporter->Import(*lScene);
        getrusage(RUSAGE_SELF, &lAfter);
        const std::string lMessage = lImporter->GetMessage().Buffer();
        if (!lRead || lMessage.find("material") != std::string::npos) return "failed: " + lMessage;
        return std::to_string((lAfter.ru_maxrss - lBefore.ru_maxrss) / 1024);
      },
      lResult));
  ASSERT_EQ(lResult.find("failed"), std::string::npos) << lResult;
  // Megabytes grown: one library and the reader's own; each extra reading
  // would add eight.
  EXPECT_LT(std::stoi(lResult), 40) << lResult;
}

// A large file of zeros named as any format is refused from its first
// bytes: the read grows the process by a few megabytes, not by the file
// (sparse: it takes no disk).
TEST_F(BadInputTest, AFileOfZerosIsRefusedFromItsStart) {
  const off_t kSize = off_t{1} << 30;
  for (const char* lExtension : {"obj", "3ds", "dxf", "fbx", "dae"}) {
    SCOPED_TRACE(lExtension);
    const std::string lPath = PathOf(std::string("zeros.") + lExtension);
    WriteBytes(lPath, "");
    ASSERT_EQ(truncate(lPath.c_str(), kSize), 0);
    std::string lResult;
    ASSERT_TRUE(test::TextFromChild(
        [&]() -> std::string {
          alarm(60);
          struct rusage lBefore;
          struct rusage lAfter;
          getrusage(RUSAGE_SELF, &lBefore);
          KFbxScene* lScene = KFbxScene::Create(mManager, "");
          KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
          const bool lRead = lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lScene);
          getrusage(RUSAGE_SELF, &lAfter);
          return std::string(lRead ? "read " : "refused ") +
                 std::to_string((lAfter.ru_maxrss - lBefore.ru_maxrss) / 1024);
        },
        lResult));
    fs::remove(lPath);
    ASSERT_EQ(lResult.rfind("refused ", 0), 0u) << lResult;
    // Megabytes grown; taking the file in would add a thousand.
    EXPECT_LT(std::stoi(lResult.substr(8)), 64) << lResult;
  }
}

// The libraries of one OBJ file are bounded together as one library is:
// the library that would pass the bound is not read, and says why.
TEST_F(BadInputTest, TheLibrariesOfOneObjFileAreBoundedTogether) {
  const off_t kLarge = off_t{130} << 20;
  WriteBytes(PathOf("first.mtl"), "newmtl red\nKd 1 0 0\n");
  WriteBytes(PathOf("second.mtl"), "newmtl blue\nKd 0 0 1\n");
  for (const char* lName : {"first.mtl", "second.mtl"}) {
    ASSERT_EQ(truncate(PathOf(lName).c_str(), kLarge), 0);
  }
  WriteBytes(PathOf("scene.obj"), std::string("mtllib first.mtl second.mtl\n") + kTriangle);
  std::string lMessage;
  EXPECT_EQ(ReadInChild(PathOf("scene.obj"), lMessage), "read");
  EXPECT_EQ(lMessage.find("\"first.mtl\" not read"), std::string::npos) << lMessage;
  EXPECT_NE(lMessage.find("Material library \"second.mtl\" not read: the material libraries of this "
                          "file together are larger than a material library can be"),
            std::string::npos)
      << lMessage;
}

TEST_F(BadInputTest, AMaterialLibraryIsLookedForBesideTheObjFileFirst) {
  // The same name in the working folder and beside the OBJ file: the one
  // beside it is the OBJ file's.
  ASSERT_TRUE(fs::create_directory(PathOf("model")));
  ASSERT_TRUE(fs::create_directory(PathOf("work")));
  WriteBytes(PathOf("model/lib.mtl"), "newmtl red\nKd 1 0 0\n");
  WriteBytes(PathOf("work/lib.mtl"), "newmtl red\nKd 0 0 1\n");
  WriteBytes(PathOf("model/scene.obj"), std::string("mtllib lib.mtl\n") + kTriangle);
  const fs::path lWorking = fs::current_path();
  fs::current_path(PathOf("work"));
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  const bool lRead = ImportInto(PathOf("model/scene.obj"), *lScene);
  fs::current_path(lWorking);
  ASSERT_TRUE(lRead);
  KFbxSurfaceLambert* lRed = nullptr;
  std::vector<KFbxMesh*> lMeshes;
  CollectMeshes(lScene->GetRootNode(), lMeshes);
  for (KFbxMesh* lMesh : lMeshes) {
    if (!lRed && lMesh->GetMaterialCount(0) > 0) {
      lRed = dynamic_cast<KFbxSurfaceLambert*>(lMesh->GetMaterial(0, 0));
    }
  }
  ASSERT_NE(lRed, nullptr);
  EXPECT_EQ(lRed->GetDiffuseColor().Get()[0], 1.0);
  EXPECT_EQ(lRed->GetDiffuseColor().Get()[2], 0.0);
}

// The offset of the record header before the name pName (its length byte
// and text) at or after pFrom; npos when none.
size_t RecordHeader(const std::string& pBytes, const std::string& pName, size_t pFrom) {
  const std::string lNeedle = std::string(1, static_cast<char>(pName.size())) + pName;
  const size_t lAt = pBytes.find(lNeedle, pFrom);
  return lAt == std::string::npos || lAt < 12 ? std::string::npos : lAt - 12;
}

TEST_F(BadInputTest, ABinaryFbxRecordListEndingEarlyInsideABlockIsCorrupted) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  for (const char* lName : {"first", "second", "third"}) AddNode(*lScene, lName, NewMesh());
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("fbx"));
  ASSERT_TRUE(lExporter->Initialize(PathOf("good.fbx").c_str()));
  ASSERT_TRUE(lExporter->Export(*lScene));
  lExporter->Destroy();
  std::string lMessage;
  ASSERT_EQ(ReadInChild(PathOf("good.fbx"), lMessage), "read");

  // The header of the second model of "Objects" made a null record: the
  // list of "Objects" ends there, before its block does.
  std::string lBytes = FileBytes(PathOf("good.fbx"));
  const size_t lObjects = RecordHeader(lBytes, "Objects", 0);
  ASSERT_NE(lObjects, std::string::npos);
  const size_t lFirst = RecordHeader(lBytes, "Model", lObjects);
  ASSERT_NE(lFirst, std::string::npos);
  const size_t lSecond = RecordHeader(lBytes, "Model", lFirst + 20);
  ASSERT_NE(lSecond, std::string::npos);
  for (size_t i = 0; i < 13; ++i) lBytes[lSecond + i] = '\0';
  WriteBytes(PathOf("early.fbx"), lBytes);
  const std::string lResult = ReadInChild(PathOf("early.fbx"), lMessage);
  EXPECT_EQ(lResult.rfind("failed: File is corrupted", 0), 0u) << lResult;
  EXPECT_NE(lResult.find("a null record before the end of its block"), std::string::npos) << lResult;
}

}  // namespace
}  // namespace zevude_2006_11_1
