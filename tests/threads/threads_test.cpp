// Managers on worker threads, as a server or a batch converter runs them:
// each thread has its own manager, scenes, importers and exporters and never
// touches another thread's objects. Every thread reads the same file of each
// format, evaluates the transforms over the take while it moves nodes, and
// writes the scene back in that format and reads what it wrote; every
// thread's results must equal those of a run on one thread. Built with
// ThreadSanitizer (./test.sh, build-tsan/), the run must pass without a
// report; in the sanitized test tree it shows use of freed memory.
//
// The threads start cold: the inputs are written by a child process, so the
// first objects, layouts and registries of this process are made while the
// threads race to make them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit.h"

namespace zevude_2006_11_1 {
namespace {

const char kPassword[] = "threads";

struct FormatCase {
  const char* mName;
  const char* mExtension;
  // The writer: the first of the extension's writers plus this offset (FBX:
  // 0 FBX 6 binary, 1 ASCII, 2 enciphered, 3 FBX 5 binary, 4 FBX 5 ASCII).
  int mWriterOffset;
  bool mPassword;
};

const FormatCase kFormats[] = {
    {"fbx6-binary", "fbx", 0, false}, {"fbx6-ascii", "fbx", 1, false},
    {"fbx6-enciphered", "fbx", 2, true}, {"fbx5-binary", "fbx", 3, false},
    {"fbx5-ascii", "fbx", 4, false}, {"collada", "dae", 0, false},
    {"3ds", "3ds", 0, false}, {"dxf", "dxf", 0, false},
    {"obj", "obj", 0, false},
};

std::vector<const FormatCase*> FormatsToRun() {
  std::vector<const FormatCase*> lFormats;
  for (const FormatCase& lFormat : kFormats) lFormats.push_back(&lFormat);
  return lFormats;
}

// --- the input scene ----------------------------------------------------------------------

KTime Seconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// A box of the given size at its node's origin: eight points, six quads,
// normals and UVs by control point, the material (and, when given, the
// texture) on every polygon.
KFbxMesh* MakeBox(KZevUdeManager& pManager, double pSize, KFbxSurfaceMaterial* pMaterial,
                  KFbxTexture* pTexture) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "");
  lMesh->InitControlPoints(8);
  for (int i = 0; i < 8; ++i) {
    const double lX = (i & 1) ? pSize : -pSize;
    const double lY = (i & 2) ? pSize : -pSize;
    const double lZ = (i & 4) ? pSize : -pSize;
    const double lLength = std::sqrt(3.0) * pSize;
    lMesh->SetControlPointAt(KgeTVector(lX, lY, lZ, 1.0),
                             KgeTVector(lX / lLength, lY / lLength, lZ / lLength, 0.0), i);
  }
  lMesh->InitTextureUV(8);
  KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
  lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 8; ++i) lUVs->GetDirectArray().SetAt(i, KgeVector2((i & 1) * 1.0, (i >> 1) * 0.25));
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  lMesh->AddMaterial(pMaterial);
  if (pTexture) {
    KFbxLayerElementTexture* lTextures = pManager.CreateLayerElementTexture("");
    lTextures->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lTextures->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lTextures->GetDirectArray().Add(pTexture);
    lTextures->GetIndexArray().Add(0);
    lMesh->GetLayer(0)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lTextures);
  }
  const int kQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& lQuad : kQuads) {
    lMesh->BeginPolygon(0);
    for (int lCorner : lQuad) lMesh->AddPolygon(lCorner);
  }
  return lMesh;
}

// Keys on one curve: (seconds, value) pairs; false without a curve.
bool AddKeys(KFCurve* pCurve, std::initializer_list<std::pair<double, float>> pKeys) {
  if (!pCurve) return false;
  for (const auto& lKey : pKeys) pCurve->KeyAppendFast(Seconds(lKey.first), lKey.second);
  return true;
}

// A body with an arm and a hand under it, a lamp and an eye, all placed;
// "Take 001" moves and turns the body and bends the arm over one second.
// False when the take could not be made.
bool BuildScene(KZevUdeManager& pManager, KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  KFbxSurfaceLambert* lSkin = KFbxSurfaceLambert::Create(&pManager, "Skin");
  lSkin->GetDiffuseColor().Set(fbxDouble3(0.75, 0.5, 0.25));
  KFbxSurfacePhong* lMetal = KFbxSurfacePhong::Create(&pManager, "Metal");
  lMetal->GetDiffuseColor().Set(fbxDouble3(0.25, 0.25, 0.5));
  KFbxTexture* lChecker = KFbxTexture::Create(&pManager, "Checker");
  lChecker->SetFileName("checker.png");

  KFbxNode* lBody = KFbxNode::Create(&pManager, "Body");
  lBody->SetNodeAttribute(MakeBox(pManager, 1.0, lSkin, lChecker));
  lBody->SetLclTranslation(KgeTVector(1.0, 2.0, 3.0, 0.0));
  lBody->SetLclRotation(KgeTVector(0.0, 30.0, 0.0, 0.0));
  lRoot->AddChild(lBody);
  KFbxNode* lArm = KFbxNode::Create(&pManager, "Arm");
  lArm->SetNodeAttribute(MakeBox(pManager, 0.5, lMetal, nullptr));
  lArm->SetLclTranslation(KgeTVector(2.0, 0.0, 0.0, 0.0));
  lArm->SetLclScaling(KgeTVector(1.0, 2.0, 1.0, 0.0));
  lBody->AddChild(lArm);
  KFbxNode* lHand = KFbxNode::Create(&pManager, "Hand");
  lHand->SetNodeAttribute(MakeBox(pManager, 0.25, lSkin, lChecker));
  lHand->SetLclTranslation(KgeTVector(0.0, 1.5, 0.0, 0.0));
  lArm->AddChild(lHand);

  KFbxNode* lLamp = KFbxNode::Create(&pManager, "Lamp");
  KFbxLight* lLight = KFbxLight::Create(&pManager, "");
  lLight->SetLightType(KFbxLight::ePOINT);
  lLamp->SetNodeAttribute(lLight);
  lLamp->SetLclTranslation(KgeTVector(0.0, 10.0, 0.0, 0.0));
  lRoot->AddChild(lLamp);
  KFbxNode* lEye = KFbxNode::Create(&pManager, "Eye");
  lEye->SetNodeAttribute(KFbxCamera::Create(&pManager, ""));
  lEye->SetLclTranslation(KgeTVector(0.0, 5.0, 20.0, 0.0));
  lRoot->AddChild(lEye);

  for (KFbxNode* lNode : {lBody, lArm}) {
    if (!lNode->AddTakeNode("Take 001") || !lNode->SetCurrentTakeNode("Take 001")) return false;
  }
  KFbxTakeNode* lBodyTake = lBody->GetCurrentTakeNode();
  return AddKeys(lBodyTake->GetTransformTranslationX(), {{0.0, 1.0f}, {0.5, 4.0f}, {1.0, 2.0f}}) &&
         AddKeys(lBodyTake->GetTransformRotationY(), {{0.0, 30.0f}, {1.0, 120.0f}}) &&
         AddKeys(lArm->GetCurrentTakeNode()->GetTransformRotationZ(),
                 {{0.0, 0.0f}, {0.25, 45.0f}, {0.75, -20.0f}, {1.0, 10.0f}});
}

// --- reading and writing ------------------------------------------------------------------

int WriterOf(const FormatCase& pFormat) {
  const int lFirst = GetIOPluginRegistry()->FindWriterByExtension(pFormat.mExtension);
  return lFirst < 0 ? -1 : lFirst + pFormat.mWriterOffset;
}

bool Export(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const FormatCase& pFormat, std::string& pError) {
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  lExporter->SetFileFormat(WriterOf(pFormat));
  bool lWritten = lExporter->Initialize(pPath.c_str());
  if (lWritten) {
    KFbxStreamOptionsFbxWriter* lOptions = nullptr;
    if (pFormat.mPassword) {
      lOptions = KFbxStreamOptionsFbxWriter::Create(&pManager, "");
      lOptions->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lWritten = lExporter->Export(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lWritten) pError = std::string("write failed: ") + lExporter->GetLastErrorString();
  lExporter->Destroy();
  return lWritten;
}

bool Import(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath,
            const FormatCase& pFormat, std::string& pError) {
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  lImporter->SetFileFormat(GetIOPluginRegistry()->FindReaderByExtension(pFormat.mExtension));
  bool lRead = lImporter->Initialize(pPath.c_str());
  if (lRead) {
    KFbxStreamOptions* lOptions = lImporter->GetImportOptions(false);
    if (lOptions && pFormat.mPassword) {
      const KString lPassword(kPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lRead = lImporter->Import(pScene, lOptions);
    if (lOptions) lOptions->Destroy();
  }
  if (!lRead) pError = std::string("read failed: ") + lImporter->GetLastErrorString();
  lImporter->Destroy();
  return lRead;
}

std::string InputPath(const std::string& pFolder, const FormatCase& pFormat) {
  return pFolder + "/input-" + pFormat.mName + "." + pFormat.mExtension;
}

// Writes the scene in every format into pFolder from a child process, so
// that this process makes none of the toolkit's objects before its threads
// do. An empty text on success, else what failed.
std::string WriteInputsInChildProcess(const std::string& pFolder) {
  const pid_t lChild = fork();
  if (lChild < 0) return "fork failed";
  if (lChild == 0) {
    int lStatus = 0;
    for (const FormatCase& lFormat : kFormats) {
      KZevUdeManager* lManager = CreateKZevUdeManager();
      KFbxScene* lScene = KFbxScene::Create(lManager, "input");
      std::string lError;
      if (!BuildScene(*lManager, *lScene) ||
          !Export(*lManager, *lScene, InputPath(pFolder, lFormat), lFormat, lError)) lStatus = 1;
      lManager->Destroy();
    }
    std::_Exit(lStatus);
  }
  int lStatus = 0;
  if (waitpid(lChild, &lStatus, 0) != lChild) return "waitpid failed";
  if (!WIFEXITED(lStatus) || WEXITSTATUS(lStatus) != 0) return "the child could not write every input";
  return "";
}

// --- what a thread finds --------------------------------------------------------------------

void Number(std::string& pText, double pValue) {
  char lBuffer[32];
  // Values that round to the same millionth read alike (-0 as 0).
  double lRounded = std::round(pValue * 1e6) / 1e6;
  if (lRounded == 0.0) lRounded = 0.0;
  const auto lEnd = std::to_chars(lBuffer, lBuffer + sizeof lBuffer, lRounded).ptr;
  pText.append(lBuffer, lEnd);
  pText += ' ';
}

void Translation(std::string& pText, const KgeMatrix& pMatrix) {
  const KgeTVector lT = pMatrix.GetT();
  for (int i = 0; i < 3; ++i) Number(pText, lT[i]);
}

void CollectNodes(KFbxNode* pNode, std::vector<KFbxNode*>& pNodes) {
  for (int i = 0; i < pNode->GetChildCount(); ++i) {
    KFbxNode* lChild = pNode->GetChild(i);
    pNodes.push_back(lChild);
    CollectNodes(lChild, pNodes);
  }
}

// The nodes in tree order with their attributes, meshes, materials and
// textures.
std::string Describe(KFbxScene& pScene) {
  std::string lText;
  std::vector<KFbxNode*> lNodes;
  CollectNodes(pScene.GetRootNode(), lNodes);
  for (KFbxNode* lNode : lNodes) {
    lText += std::string(lNode->GetName()) + " parent " + lNode->GetParent()->GetName();
    KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
    lText += " attribute " + std::to_string(lAttribute ? lAttribute->GetAttributeType() : -1);
    if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) {
      KFbxMesh* lMesh = static_cast<KFbxMesh*>(lAttribute);
      lText += " points " + std::to_string(lMesh->GetControlPointsCount()) + " polygons " +
               std::to_string(lMesh->GetPolygonCount()) + " ";
      for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
        for (int c = 0; c < 3; ++c) Number(lText, lMesh->GetControlPoints()[i][c]);
      }
      lText += " materials " + std::to_string(lMesh->GetMaterialCount());
      for (int i = 0; i < lMesh->GetMaterialCount(); ++i) {
        KFbxSurfaceMaterial* lMaterial = lMesh->GetMaterial(i);
        lText += std::string(" ") + (lMaterial ? lMaterial->GetName() : "(none)");
      }
    }
    lText += "\n";
  }
  lText += "textures " + std::to_string(pScene.GetTextureCount());
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    lText += std::string(" ") + pScene.GetTexture(i)->GetName() + " " +
             pScene.GetTexture(i)->GetFileName();
  }
  lText += "\n";
  return lText;
}

// The global translations of every node at eleven times of the take, then,
// node by node, the untimed global translations of all nodes after that
// node is moved by one along x: a placement kept from before the move
// must not come back. pFailures counts the moves of a node whose parent is
// the root that did not show, of these and of 400 more of each such node.
std::string EvaluateWhileMoving(KFbxScene& pScene, int& pFailures) {
  std::string lText;
  std::vector<KFbxNode*> lNodes;
  CollectNodes(pScene.GetRootNode(), lNodes);
  KTypedArray<KString*> lTakes;
  pScene.FillTakeNameArray(lTakes);
  for (int i = 0; i < lTakes.GetCount(); ++i) {
    if (*lTakes.GetAt(i) == "Take 001") pScene.SetCurrentTake("Take 001");
  }
  for (int i = 0; i < lTakes.GetCount(); ++i) delete lTakes.GetAt(i);
  lText += std::string("take ") + pScene.GetCurrentTakeName() + "\n";
  for (int lFrame = 0; lFrame <= 10; ++lFrame) {
    for (KFbxNode* lNode : lNodes) Translation(lText, lNode->GetGlobalMatrixAtTime(Seconds(lFrame / 10.0)));
    lText += "\n";
  }
  for (int lRound = 0; lRound < 3; ++lRound) {
    for (KFbxNode* lMoved : lNodes) {
      const KgeTVector lBefore = lMoved->GetGlobalMatrix().GetT();
      const fbxDouble3 lLocal = lMoved->GetLclTranslation();
      lMoved->SetLclTranslation(fbxDouble3(lLocal[0] + 1.0, lLocal[1], lLocal[2]));
      for (KFbxNode* lNode : lNodes) Translation(lText, lNode->GetGlobalMatrix());
      lText += "\n";
      const KgeTVector lAfter = lMoved->GetGlobalMatrix().GetT();
      if (lMoved->GetParent() == pScene.GetRootNode() && std::fabs(lAfter[0] - lBefore[0] - 1.0) > 1e-9) {
        ++pFailures;
      }
    }
  }
  // Many more moves, each read back at once, while the other threads move
  // and read theirs: a placement kept from before a move must never come
  // back, whatever the others do meanwhile.
  for (KFbxNode* lMoved : lNodes) {
    if (lMoved->GetParent() != pScene.GetRootNode()) continue;
    for (int lMove = 0; lMove < 400; ++lMove) {
      const double lBefore = lMoved->GetGlobalMatrix().GetT()[0];
      const fbxDouble3 lLocal = lMoved->GetLclTranslation();
      lMoved->SetLclTranslation(fbxDouble3(lLocal[0] + 1.0, lLocal[1], lLocal[2]));
      if (std::fabs(lMoved->GetGlobalMatrix().GetT()[0] - lBefore - 1.0) > 1e-9) ++pFailures;
    }
  }
  return lText;
}

// What one thread found for each format, in the order of kFormats.
struct ThreadResult {
  std::vector<std::string> mFound;
  std::vector<std::string> mErrors;
  int mMovesNotSeen = 0;
};

// Lets the threads go on together once all of them have arrived.
class StartLine {
 public:
  explicit StartLine(int pCount) : mWaiting(pCount) {}
  void Arrive() {
    std::unique_lock<std::mutex> lLock(mMutex);
    if (--mWaiting == 0) {
      mGo.notify_all();
      return;
    }
    mGo.wait(lLock, [this] { return mWaiting == 0; });
  }

 private:
  std::mutex mMutex;
  std::condition_variable mGo;
  int mWaiting;
};

// One thread's work: for each format, a manager of its own reads the input,
// evaluates and moves, writes the scene to pFolder and reads it back.
void RunFormats(const std::string& pInputs, const std::string& pFolder, StartLine* pStart,
                ThreadResult& pResult) {
  if (pStart) pStart->Arrive();
  for (const FormatCase* lFormat : FormatsToRun()) {
    std::string lFound;
    std::string lError;
    KZevUdeManager* lManager = CreateKZevUdeManager();
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    if (Import(*lManager, *lScene, InputPath(pInputs, *lFormat), *lFormat, lError)) {
      lFound += Describe(*lScene);
      lFound += EvaluateWhileMoving(*lScene, pResult.mMovesNotSeen);
      const std::string lOutput = pFolder + "/output." + lFormat->mExtension;
      KFbxScene* lBack = KFbxScene::Create(lManager, "");
      if (Export(*lManager, *lScene, lOutput, *lFormat, lError) &&
          Import(*lManager, *lBack, lOutput, *lFormat, lError)) {
        // Texture files resolved from the written file's folder, which each
        // thread has of its own.
        std::string lBackText = Describe(*lBack);
        for (size_t lAt = lBackText.find(pFolder); lAt != std::string::npos;
             lAt = lBackText.find(pFolder, lAt)) {
          lBackText.replace(lAt, pFolder.size(), "<output folder>");
        }
        lFound += "written and read back\n" + lBackText;
      }
    }
    lManager->Destroy();
    pResult.mFound.push_back(lFound);
    pResult.mErrors.push_back(lError);
  }
}

class ThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string lTemplate = ::testing::TempDir() + "threads_test_XXXXXX";
    ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
    mFolder = lTemplate;
  }
  void TearDown() override {
    std::error_code lIgnored;
    std::filesystem::remove_all(mFolder, lIgnored);
  }

  // pThreads threads at once, then one thread alone: each format's results
  // of every thread equal the lone thread's.
  void RunAndCompare(int pThreads) {
    const std::string lFailure = WriteInputsInChildProcess(mFolder);
    ASSERT_EQ(lFailure, "");
    std::vector<ThreadResult> lResults(static_cast<size_t>(pThreads));
    StartLine lStart(pThreads);
    std::vector<std::thread> lThreads;
    for (int i = 0; i < pThreads; ++i) {
      const std::string lOwn = mFolder + "/thread" + std::to_string(i);
      std::filesystem::create_directory(lOwn);
      lThreads.emplace_back(RunFormats, mFolder, lOwn, &lStart, std::ref(lResults[i]));
    }
    for (std::thread& lThread : lThreads) lThread.join();

    ThreadResult lAlone;
    const std::string lOwn = mFolder + "/alone";
    std::filesystem::create_directory(lOwn);
    std::thread(RunFormats, mFolder, lOwn, nullptr, std::ref(lAlone)).join();

    const std::vector<const FormatCase*> lFormats = FormatsToRun();
    ASSERT_EQ(lAlone.mFound.size(), lFormats.size());
    EXPECT_EQ(lAlone.mMovesNotSeen, 0);
    for (size_t f = 0; f < lFormats.size(); ++f) {
      EXPECT_EQ(lAlone.mErrors[f], "") << lFormats[f]->mName;
      EXPECT_NE(lAlone.mFound[f].find("written and read back"), std::string::npos) << lFormats[f]->mName;
    }
    for (int i = 0; i < pThreads; ++i) {
      const ThreadResult& lResult = lResults[static_cast<size_t>(i)];
      EXPECT_EQ(lResult.mMovesNotSeen, 0) << "thread " << i;
      ASSERT_EQ(lResult.mFound.size(), lFormats.size()) << "thread " << i;
      for (size_t f = 0; f < lFormats.size(); ++f) {
        EXPECT_EQ(lResult.mErrors[f], "") << "thread " << i << ", " << lFormats[f]->mName;
        EXPECT_EQ(lResult.mFound[f], lAlone.mFound[f]) << "thread " << i << ", " << lFormats[f]->mName;
      }
    }
  }

  std::string mFolder;
};

// --- what the process keeps, changed while another thread works ------------------------
//
// A format registered on one manager's thread while another manager exports
// and imports, a class's create function handed over again, the temporary
// folder set anew: the work on the other thread succeeds and sees every
// registered format, and ThreadSanitizer reports nothing.

const char* const kExtensions[] = {"zzreg", nullptr};
const char* const kDescriptions[] = {"Registered by a thread (*.zzreg)", nullptr};

void* ThreadFormatInfo(int pRequest, int) {
  switch (pRequest) {
    case kFbxIOInfoExtensions:
      return const_cast<char**>(kExtensions);
    case kFbxIOInfoDescriptions:
      return const_cast<char**>(kDescriptions);
    default:
      return nullptr;
  }
}

KFbxWriter* CreateNoWriter(KZevUdeManager&, KFbxExporter&, int) { return nullptr; }
KFbxReader* CreateNoReader(KZevUdeManager&, KFbxImporter&, int) { return nullptr; }

// A quad on its node.
void BuildQuadScene(KZevUdeManager& pManager, KFbxScene& pScene) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "quad");
  lMesh->InitControlPoints(4);
  for (int i = 0; i < 4; ++i) {
    lMesh->SetControlPointAt(KgeTVector(i & 1, i >> 1, 0.0, 1.0), KgeTVector(), i);
  }
  lMesh->BeginPolygon(-1);
  for (int lCorner : {0, 1, 3, 2}) lMesh->AddPolygon(lCorner);
  KFbxNode* lNode = KFbxNode::Create(&pManager, "quad");
  lNode->SetNodeAttribute(lMesh);
  pScene.GetRootNode()->AddChild(lNode);
}

TEST_F(ThreadsTest, RegisteringOnOneManagerWhileAnotherExportsIsSafe) {
  const std::string lFolder = mFolder;
  const std::string lOldFolder = GetTemporaryFolderPath();

  KZevUdeManager* lRegistering = CreateKZevUdeManager();
  KZevUdeManager* lExporting = CreateKZevUdeManager();
  ASSERT_NE(lRegistering, nullptr);
  ASSERT_NE(lExporting, nullptr);
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  ASSERT_NE(lRegistry, nullptr);
  const int lWritersBefore = lRegistry->GetWriterFormatCount();

  constexpr int kRegistrations = 200;
  constexpr int kRounds = 12;
  std::atomic<bool> lStarted{false};
  int lRegistered = 0;
  std::thread lRegister([&] {
    while (!lStarted.load()) std::this_thread::yield();
    const kFbxPlugCreateFunction lConverter = GetFbxClassCreateFunction(eFbxClassGeometryConverter);
    for (int i = 0; i < kRegistrations; ++i) {
      int lFirst = -1;
      int lCount = 0;
      lRegistry->RegisterWriter(&CreateNoWriter, &ThreadFormatInfo, lFirst, lCount);
      lRegistered += lCount;
      lRegistry->RegisterReader(&CreateNoReader, &ThreadFormatInfo, lFirst, lCount);
      // The same function handed over again, as a subsystem's registration
      // run a second time does.
      SetFbxClassCreateFunction(eFbxClassGeometryConverter, lConverter);
      SetTemporaryFolderPath(i % 2 ? lFolder.c_str() : "");
      // A class object of the registering manager on its own thread.
      if (KFbxGeometryConverter* lMade = KFbxGeometryConverter::Create(lRegistering, "")) {
        lMade->Destroy();
      }
    }
  });

  std::string lFailures;
  std::thread lExport([&] {
    lStarted.store(true);
    for (int i = 0; i < kRounds; ++i) {
      KFbxScene* lScene = KFbxScene::Create(lExporting, "");
      BuildQuadScene(*lExporting, *lScene);
      for (const char* lExtension : {"obj", "dae", "fbx", "3ds", "dxf", "glb", "gltf"}) {
        const std::string lPath = lFolder + "/round" + std::to_string(i) + "." + lExtension;
        KFbxExporter* lExporter = KFbxExporter::Create(lExporting, "");
        lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension(lExtension));
        if (!lExporter->Initialize(lPath.c_str()) || !lExporter->Export(*lScene)) {
          lFailures += lPath + ": " + lExporter->GetLastErrorString() + "\n";
        }
        lExporter->Destroy();
        KFbxScene* lBack = KFbxScene::Create(lExporting, "");
        KFbxImporter* lImporter = KFbxImporter::Create(lExporting, "");
        int lReader = -1;
        if (!GetIOPluginRegistry()->DetectReaderFileFormat(lPath.c_str(), lReader)) {
          lFailures += lPath + ": no reader\n";
        }
        lImporter->SetFileFormat(lReader);
        if (!lImporter->Initialize(lPath.c_str()) || !lImporter->Import(*lBack)) {
          lFailures += lPath + ": read back: " + lImporter->GetLastErrorString() + "\n";
        }
        lImporter->Destroy();
        lBack->Destroy();
        // The folder text read while the other thread sets it.
        const char* lTemporary = GetTemporaryFolderPath();
        if (std::strlen(lTemporary) != 0 && lFolder != lTemporary) lFailures += "folder text\n";
      }
      lScene->Destroy();
    }
  });
  lExport.join();
  lRegister.join();

  EXPECT_EQ(lFailures, "");
  EXPECT_EQ(lRegistered, kRegistrations);
  EXPECT_EQ(lRegistry->GetWriterFormatCount(), lWritersBefore + kRegistrations);
  const int lFound = lRegistry->FindWriterByExtension("zzreg");
  ASSERT_GE(lFound, lWritersBefore);
  EXPECT_STREQ(lRegistry->GetWriterEntry(lFound)->mExtension, "zzreg");

  SetTemporaryFolderPath(lOldFolder.c_str());
  lExporting->Destroy();
  lRegistering->Destroy();
}

TEST_F(ThreadsTest, TwoManagersOnTwoThreadsReadMoveAndWriteEveryFormatAsOneThreadDoes) {
  RunAndCompare(2);
}

TEST_F(ThreadsTest, FourManagersOnFourThreadsReadMoveAndWriteEveryFormatAsOneThreadDoes) {
  RunAndCompare(4);
}

}  // namespace
}  // namespace zevude_2006_11_1
