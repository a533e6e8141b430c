// Helpers of the 3DS reader tests: 3DS files built with the toolkit's own
// records (Put, then write), and reads through the reader into a scene.
#ifndef ZEVUDE_TESTS_3DS_READER_TEST_UTIL_H
#define ZEVUDE_TESTS_3DS_READER_TEST_UTIL_H

#include "ftk_test_util.h"

#include <cstring>
#include <string>
#include <vector>

namespace ftktest {

// Toolkit records of a fixture, owned by the builder and put into one
// database when the file is made.
class FileBuilder {
 public:
  // The builder's toolkit calls go through pContext.
  explicit FileBuilder(FtkContext& pContext) : mContext(pContext) { mDatabase = FtkTest::NewDatabase(mContext); }
  ~FileBuilder() { FtkReleaseDatabase(&mDatabase); }
  FileBuilder(const FileBuilder&) = delete;
  FileBuilder& operator=(const FileBuilder&) = delete;

  FtkDatabase* Database() { return mDatabase; }

  // A cube of side 2 about the origin: 8 vertices, 12 faces, two per side.
  // pSideGroups: each side its own smoothing group; otherwise all faces in
  // group 1. pTexVertices adds one texture vertex per vertex. pMaterial, when
  // given, names a material group holding every face.
  void PutCube(const char* pName, bool pSideGroups, bool pTexVertices = false,
               const char* pMaterial = nullptr) {
    FtkMeshObject* lMesh = nullptr;
    FtkInitMeshObject(mContext, &lMesh, 8, 12,
                      pTexVertices ? FTK_ARRAY_TEXVERTS | FTK_ARRAY_SMOOTHING : FTK_ARRAY_SMOOTHING);
    FtkCopyName(lMesh->mName, sizeof(lMesh->mName), pName);
    for (int i = 0; i < 8; ++i) {
      lMesh->mVertices[i] = FtkPoint{(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f};
      if (pTexVertices) lMesh->mTexVertices[i] = FtkTexVert{(i & 1) ? 1.0f : 0.0f, (i & 2) ? 1.0f : 0.0f};
    }
    // Sides: -z, +z, -y, +y, -x, +x, each as two triangles.
    const uint16_t lSides[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                   {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int s = 0; s < 6; ++s) {
      lMesh->mFaces[2 * s] = FtkFace{lSides[s][0], lSides[s][1], lSides[s][2], 7};
      lMesh->mFaces[2 * s + 1] = FtkFace{lSides[s][2], lSides[s][3], lSides[s][0], 7};
      lMesh->mSmoothingGroups[2 * s] = lMesh->mSmoothingGroups[2 * s + 1] = pSideGroups ? 1u << s : 1u;
    }
    SetIdentity(lMesh);
    if (pMaterial) {
      lMesh->mMaterialGroupCount = 1;
      FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_MATGROUPS);
      FtkCopyName(lMesh->mMaterialGroups[0].mName, 17, pMaterial);
      lMesh->mMaterialGroups[0].mFaceCount = 12;
      FtkInitMeshMaterialFaces(mContext, lMesh, 0, 12);
      for (uint16_t f = 0; f < 12; ++f) lMesh->mMaterialGroups[0].mFaces[f] = f;
    }
    PutMesh(lMesh);
  }

  // A mesh of these vertices and faces (flags 7), an identity local matrix
  // and the arrays pArrays adds.
  FtkMeshObject* NewMesh(const char* pName, const std::vector<FtkPoint>& pVertices,
                         const std::vector<FtkFace>& pFaces, uint32_t pArrays = 0) {
    FtkMeshObject* lMesh = nullptr;
    FtkInitMeshObject(mContext, &lMesh, static_cast<uint16_t>(pVertices.size()), static_cast<uint16_t>(pFaces.size()),
                      pArrays);
    FtkCopyName(lMesh->mName, sizeof(lMesh->mName), pName);
    for (size_t i = 0; i < pVertices.size(); ++i) lMesh->mVertices[i] = pVertices[i];
    for (size_t i = 0; i < pFaces.size(); ++i) lMesh->mFaces[i] = pFaces[i];
    SetIdentity(lMesh);
    return lMesh;
  }

  // One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) without smoothing groups.
  FtkMeshObject* NewTriangle(const char* pName) {
    return NewMesh(pName, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 7}});
  }
  void PutTriangle(const char* pName) { PutMesh(NewTriangle(pName)); }

  // Puts and releases pMesh.
  void PutMesh(FtkMeshObject* pMesh) {
    FtkPutMeshObject(mContext, mDatabase, pMesh);
    FtkReleaseMeshObject(&pMesh);
  }

  static void SetIdentity(FtkMeshObject* pMesh) {
    const float lIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(pMesh->mMeshMatrix, lIdentity, sizeof(lIdentity));
  }

  // A material with texture maps 1 and 2 of these files ("" for none).
  FtkMaterial* NewMaterial(const char* pName, const char* pTexture1 = "", const char* pTexture2 = "") {
    FtkMaterial* lMaterial = nullptr;
    FtkInitMaterial(mContext, &lMaterial);
    FtkCopyName(lMaterial->mName, sizeof(lMaterial->mName), pName);
    FtkCopyName(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, 17, pTexture1);
    lMaterial->mMaps[FTK_MAP_TEXTURE].mPercent = 1.0f;
    FtkCopyName(lMaterial->mMaps[FTK_MAP_TEXTURE2].mName, 17, pTexture2);
    lMaterial->mMaps[FTK_MAP_TEXTURE2].mPercent = 0.5f;
    return lMaterial;
  }
  void PutMaterial(FtkMaterial* pMaterial) {
    FtkPutMaterial(mContext, mDatabase, pMaterial);
    FtkReleaseMaterial(&pMaterial);
  }

  void PutMasterScale(float pScale) {
    FtkMeshSettings* lSettings = nullptr;
    FtkInitMeshSettings(mContext, &lSettings);
    lSettings->mMasterScale = pScale;
    FtkPutMeshSettings(mContext, mDatabase, lSettings);
    FtkReleaseMeshSettings(&lSettings);
  }

  void PutCamera(const char* pName, float pFov = 45.0f) {
    FtkCamera* lCamera = nullptr;
    FtkInitCamera(mContext, &lCamera);
    FtkCopyName(lCamera->mName, sizeof(lCamera->mName), pName);
    lCamera->mFov = pFov;
    FtkPutCamera(mContext, mDatabase, lCamera);
    FtkReleaseCamera(&lCamera);
  }

  // An omni light, or a spotlight with pSpot.
  void PutLight(const char* pName, bool pSpot, float pMultiplier = 1.0f) {
    FtkLight* lLight = nullptr;
    if (pSpot) {
      FtkInitSpotlight(mContext, &lLight);
    } else {
      FtkInitLight(mContext, &lLight);
    }
    FtkCopyName(lLight->mName, sizeof(lLight->mName), pName);
    lLight->mMultiplier = pMultiplier;
    FtkPutLight(mContext, mDatabase, lLight);
    FtkReleaseLight(mContext, &lLight);
  }
  void PutOmni(const char* pName, float pMultiplier = 1.0f) { PutLight(pName, false, pMultiplier); }
  void PutSpot(const char* pName, float pMultiplier = 1.0f) { PutLight(pName, true, pMultiplier); }

  // An object motion without keys; pInstance and pParent may be "".
  FtkObjectMotion* NewObjectMotion(const char* pName, const char* pInstance = "", const char* pParent = "") {
    FtkObjectMotion* lMotion = nullptr;
    FtkInitObjectMotion(mContext, &lMotion, 0, 0, 0, 0, 0);
    FtkCopyName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), pName);
    FtkCopyName(lMotion->mInstance, sizeof(lMotion->mInstance), pInstance);
    FtkCopyName(lMotion->mNode.mParent, sizeof(lMotion->mNode.mParent), pParent);
    return lMotion;
  }
  void PutObjectMotion(FtkObjectMotion* pMotion) {
    FtkPutObjectMotion(mContext, mDatabase, pMotion);
    FtkReleaseObjectMotion(&pMotion);
  }

  // The database written to pPath; its bytes.
  std::string WriteTo(const std::string& pPath) {
    FtkFile* lFile = FtkOpenFile(mContext, pPath.c_str(), "wb");
    if (lFile) {
      FtkWriteDatabase(mContext, lFile, mDatabase);
      FtkCloseFile(mContext, lFile);
    }
    return ReadFileBytes(pPath);
  }

 private:
  FtkContext& mContext;
  FtkDatabase* mDatabase = nullptr;
};

// Every test starts with no toolkit error and a manager with one scene.
class ReaderTest : public FtkTest {
 public:
  void SetUp() override {
    FtkTest::SetUp();
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
    mScene = KFbxScene::Create(mManager, "");
    ASSERT_NE(mScene, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
    FtkTest::TearDown();
  }

  // Reads pPath into the scene with the reader's default options changed by
  // pSetOptions; the reader's result. mReader keeps the reader's error and
  // message until the next read.
  template <typename SetOptions>
  bool Read(const std::string& pPath, SetOptions pSetOptions, KFbxScene* pScene = nullptr) {
    mReader.reset(new KFbxReader3DS(*mManager));
    if (!mReader->FileOpen(pPath.c_str())) return false;
    KFbxStreamOptions* lOptions = mReader->GetReadOptions();
    if (lOptions) pSetOptions(*lOptions);
    const bool lResult = mReader->Read(pScene ? *pScene : *mScene, lOptions);
    mReader->FileClose();
    if (lOptions) lOptions->Destroy();
    return lResult;
  }
  bool Read(const std::string& pPath) {
    return Read(pPath, [](KFbxStreamOptions&) {});
  }

  // Writes pBytes as pLabel.3ds in the test's folder and reads it into a
  // scene of its own, expecting the read refused as a corrupted file: the
  // reader's error text (the reason).
  std::string RefusedAsCorrupted(const std::string& pLabel, const std::string& pBytes) {
    const std::string lPath = mFolder / (pLabel + ".3ds");
    WriteFileBytes(lPath, pBytes);
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    EXPECT_FALSE(Read(lPath, [](KFbxStreamOptions&) {}, lScene));
    EXPECT_EQ(mReader->GetLastErrorID(), KFbxReader::eFileCorrupted);
    return mReader->GetLastErrorString();
  }

  static void SetOption(KFbxStreamOptions& pOptions, const char* pKey, bool pValue) {
    pOptions.GetOption(pKey).Set(&pValue, eFbxBool);
  }

  // The node of the scene named pName (null when none).
  KFbxNode* Node(const char* pName) { return mScene->GetRootNode()->FindChild(pName, true); }

  std::string Message() {
    KString lMessage;
    mReader->GetMessage(lMessage);
    return lMessage.Buffer();
  }

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  std::unique_ptr<KFbxReader3DS> mReader;
};

}  // namespace ftktest

#endif
