/*
 * Builds small FBX files from field trees, imports them into a fresh scene and looks up the
 * results for the FBX 6 reader tests. A test usually passes a tree, often from TriangleScene, to
 * WriteFbxFile and then calls Import, which keeps the importer's error and message in the fixture
 * for later checks. Child and MeshOf then search the scene that was read. For damaged input,
 * SweepPrefixesAndFlips hands altered copies of a file's bytes to a callback.
 */
#include "fbx6readertesthelpers.h"

#include <random>

#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, and
// the calling test goes on unless it checks for the failure.
void WriteFbxFile(const std::string& pPath, bool pBinary, const std::vector<TField>& pTree,
                  int pVersion, const char* pPassword) {
  KFbxFieldFile lFile;
  KFbxFileHeaderInfo lInfo;
  lInfo.mFileVersion = pVersion;
  ASSERT_TRUE(lFile.ProjectCreate(pPath.c_str(), pBinary, false, &lInfo));
  WriteTree(lFile, pTree);
  // A null password writes none; otherwise it follows the whole tree.
  if (pPassword) {
    ASSERT_TRUE(lFile.WritePassword(pPassword));
  }
  // Error ids below zero mean no error, so zero already counts as a failure.
  ASSERT_LT(lFile.GetLastErrorID(), 0) << lFile.GetLastErrorString();
  lFile.ProjectClose();
}

std::vector<TField> TriangleScene(const std::vector<TField>& pExtraMesh,
                                  const std::vector<TField>& pExtraObjects,
                                  const std::vector<TField>& pExtraConnections,
                                  const std::vector<std::string>& pExtraTypes) {
  // One triangle with corners (0,0,0), (1,0,0) and (0,1,0). FBX marks the last corner of a polygon
  // with a negative index, -(i + 1), so -3 stands for vertex 2 and closes the triangle.
  std::vector<TField> lModel = {
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(1), D(0)}),
      Field("PolygonVertexIndex", {I(0), I(1), I(-3)}),
  };
  lModel.insert(lModel.end(), pExtraMesh.begin(), pExtraMesh.end());
  std::vector<TField> lDefinitions = {Field("ObjectType", {S("Model")})};
  for (const std::string& lType : pExtraTypes) lDefinitions.push_back(Field("ObjectType", {S(lType)}));
  std::vector<TField> lObjects = {Block("Model", {S("Model::Tri"), S("Mesh")}, lModel)};
  lObjects.insert(lObjects.end(), pExtraObjects.begin(), pExtraObjects.end());
  // Connects the triangle to the scene, which makes it a child of the root node, where Child looks
  // for it.
  std::vector<TField> lConnections = {Field("Connect", {S("OO"), S("Model::Tri"), S("Model::Scene")})};
  lConnections.insert(lConnections.end(), pExtraConnections.begin(), pExtraConnections.end());
  return {Block("Definitions", {}, lDefinitions), Block("Objects", {}, lObjects),
          Block("Connections", {}, lConnections)};
}

void Fbx6ReaderTest::SetUp() {
  ProjectFolderTest::SetUp();
  mManager = CreateKZevUdeManager();
  ASSERT_NE(mManager, nullptr);
  mScene = KFbxScene::Create(mManager, "");
  ASSERT_NE(mScene, nullptr);
}

void Fbx6ReaderTest::TearDown() {
  // The manager is null when SetUp could not create it. Destroying it also takes down the scene
  // created with it.
  if (mManager) mManager->Destroy();
  ProjectFolderTest::TearDown();
}

bool Fbx6ReaderTest::Import(const std::string& pPath, const char* pPassword) {
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  if (!lImporter) return false;
  bool lOk = lImporter->Initialize(pPath.c_str());
  // A failed Initialize skips the import, but its error is still copied below.
  if (lOk) {
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    if (pPassword) {
      const KString lPassword(pPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    lOk = lImporter->Import(*mScene, lOptions);
    lOptions->Destroy();
  }
  // The results are copied into the fixture before the importer that holds them is destroyed.
  mErrorId = lImporter->GetLastErrorID();
  mErrorText = lImporter->GetLastErrorString();
  mMessage = lImporter->GetMessage().Buffer();
  lImporter->Destroy();
  return lOk;
}

void SweepPrefixesAndFlips(const FileBytes& pWhole, size_t pSpread, unsigned pSeed, int pRounds,
                           const std::function<void(const FileBytes&)>& pImport) {
  // The added 1 keeps the step above zero for files shorter than pSpread, which must not be zero
  // itself. With 1000 bytes and a spread of 25 the step is 41: sizes 0 to 64 are tried one by one,
  // then 105, 146 and so on, but never the whole file.
  const size_t lStep = pWhole.size() / pSpread + 1;
  for (size_t lSize = 0; lSize < pWhole.size(); lSize += lSize < 64 ? 1 : lStep) {
    pImport(FileBytes(pWhole.begin(), pWhole.begin() + static_cast<long>(lSize)));
    // A fatal failure inside the callback only ends the callback, so the sweep has to stop itself.
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The same seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 lRandom(pSeed);
  for (int lRound = 0; lRound < pRounds; ++lRound) {
    FileBytes lBytes = pWhole;
    // Needs a file that is not empty because of the modulo. Positions may coincide and a new byte
    // may equal the old one, so up to three bytes change.
    for (int k = 0; k < 3; ++k) lBytes[lRandom() % lBytes.size()] = static_cast<uint8_t>(lRandom());
    pImport(lBytes);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The import must fail with error id 0, and the text must name both the damaged model and the
// field.
void Fbx6ReaderTest::ExpectCorruptTri(const std::string& pPath, const char* pField) {
  EXPECT_FALSE(Import(pPath));
  EXPECT_EQ(mErrorId, 0);
  EXPECT_NE(mErrorText.find("Model::Tri"), std::string::npos) << mErrorText;
  EXPECT_NE(mErrorText.find(pField), std::string::npos) << mErrorText;
}

KFbxNode* Fbx6ReaderTest::Child(const char* pName) const {
  KFbxNode* lRoot = mScene->GetRootNode();
  for (int i = 0; lRoot && i < lRoot->GetChildCount(); ++i) {
    KFbxNode* lChild = lRoot->GetChild(i);
    // Only direct children of the root are searched, and the first of several with the same name
    // wins.
    if (lChild && KString(lChild->GetName()) == KString(pName)) return lChild;
  }
  return nullptr;
}

KFbxMesh* Fbx6ReaderTest::MeshOf(const char* pName) const {
  KFbxNode* lNode = Child(pName);
  // Gives null for a missing child and also for a node whose attribute is absent or not a mesh.
  return lNode ? dynamic_cast<KFbxMesh*>(lNode->GetNodeAttribute()) : nullptr;
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
