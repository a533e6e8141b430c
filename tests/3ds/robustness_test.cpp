#include "ftk_record_cases.h"

#include <random>

using namespace ftktest;

namespace {

using FtkRobustness = FtkTest;

// Every record case plus a keyframer hierarchy, as one mesh file.
std::string Fixture() {
  std::string lNodes =
      Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) +
                                 Chunk(NODE_HDR, Bytes().Str("box").U16(0).U16(0).U16(0xFFFF).str()) +
                                 Chunk(INSTANCE_NAME, Bytes().Str("a").str())) +
      Chunk(CAMERA_NODE_TAG, Chunk(NODE_ID, Bytes().U16(1).str()) +
                                 Chunk(NODE_HDR, Bytes().Str("cam").U16(0).U16(0).U16(0).str()) +
                                 Chunk(FOV_TRACK_TAG, TrackBody(0, [](Bytes& b, int) { b.F32(45); })));
  std::string lData;
  for (const RecordCase& lCase : RecordCases()) lData += Chunk(lCase.mId, lCase.mOwnData + lCase.mChildren);
  return MeshFile(lData, lNodes);
}

// Loads the record of every chunk of the tree of pRoot, depth first, until an
// error is pending.
void LoadAllRecords(FtkChunk* pRoot, bool pClearBetween) {
  std::vector<FtkChunk*> lStack;
  if (pRoot) lStack.push_back(pRoot);
  while (!lStack.empty()) {
    FtkChunk* lChunk = lStack.back();
    lStack.pop_back();
    if (pClearBetween) FtkClearErrors();
    FtkReadChunkData(lChunk);
    if (!pClearBetween && FtkIsErrorPending()) return;
    for (FtkChunk* lChild = lChunk->mChildren; lChild; lChild = lChild->mNext) lStack.push_back(lChild);
  }
}

// Reads pPath as the 3DS reader would, then loads every record, uses the
// look-up lists and writes the database out again. Gives whether the read
// itself succeeded. Errors are cleared between the steps so that every step
// runs on what was read.
bool ReadEverything(const std::string& pPath, const std::string& pOutPath) {
  FtkClearErrors();
  FtkFile* lFile = FtkOpenFile(pPath.c_str(), "rb");
  if (!lFile) return false;
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(&lDatabase);
  FtkReadDatabase(lFile, lDatabase);
  const bool lRead = !FtkIsErrorPending();
  LoadAllRecords(lDatabase->mRoot, true);
  FtkClearErrors();
  FtkChunk* lFound = nullptr;
  FtkFindNamedObject(lDatabase, "Box01", &lFound);
  FtkClearErrors();
  FtkFindMaterialByName(lDatabase, "Red", &lFound);
  FtkClearErrors();
  FtkCountNodesOfTag(lDatabase, OBJECT_NODE_TAG);
  FtkClearErrors();
  // Writing what a damaged file gave is worth a try where its headers read.
  FtkFile* lOut = lRead ? FtkOpenFile(pOutPath.c_str(), "wb") : nullptr;
  if (lOut) FtkWriteDatabase(lOut, lDatabase);
  FtkReleaseDatabase(&lDatabase);
  FtkCloseAllFiles();
  return lRead;
}

TEST_F(FtkRobustness, TheFixtureReadsAndWritesBackWhole) {
  const std::string lBytes = Fixture();
  WriteFileBytes(mFolder / "in.3ds", lBytes);
  ASSERT_TRUE(ReadEverything(mFolder / "in.3ds", mFolder / "out.3ds"));
  EXPECT_FALSE(FtkIsErrorPending());
  // The hierarchy is written back as it was read.
  EXPECT_EQ(ReadFileBytes(mFolder / "out.3ds"), lBytes);
}

// Every prefix of the fixture: a clean toolkit error or a sound partial tree,
// never a crash, leak, hang or huge allocation; the file read is never
// changed; and afterwards a good file reads again.
TEST_F(FtkRobustness, EveryPrefixFailsCleanly) {
  const std::string lBytes = Fixture();
  const std::string lPath = mFolder / "cut.3ds";
  WriteFileBytes(lPath, lBytes);
  // The file is cut shorter step by step: each size is a prefix.
  for (size_t lSize = lBytes.size(); lSize-- > 0;) {
    std::filesystem::resize_file(lPath, lSize);
    bool lRead = ReadEverything(lPath, mFolder / "out.3ds");
    // Only a file cut before its first chunk ends can look like no 3DS file.
    if (lSize >= 6) {
      EXPECT_FALSE(lRead) << lSize;
    }
    ASSERT_EQ(ReadFileBytes(lPath), lBytes.substr(0, lSize)) << lSize;
  }
  WriteFileBytes(mFolder / "good.3ds", lBytes);
  EXPECT_TRUE(ReadEverything(mFolder / "good.3ds", mFolder / "out.3ds"));
}

TEST_F(FtkRobustness, SeededByteFlipsFailCleanly) {
  const std::string lBytes = Fixture();
  const std::string lPath = mFolder / "flip.3ds";
  std::mt19937 lRandom(20061101);
  for (int lRound = 0; lRound < 250; ++lRound) {
    std::string lFlipped = lBytes;
    int lFlips = 1 + static_cast<int>(lRandom() % 3);
    for (int i = 0; i < lFlips; ++i) {
      size_t lAt = lRandom() % lFlipped.size();
      lFlipped[lAt] = static_cast<char>(lRandom() & 0xFF);
    }
    WriteFileBytes(lPath, lFlipped);
    ReadEverything(lPath, mFolder / "out.3ds");
    ASSERT_EQ(ReadFileBytes(lPath), lFlipped) << lRound;
  }
  WriteFileBytes(mFolder / "good.3ds", lBytes);
  EXPECT_TRUE(ReadEverything(mFolder / "good.3ds", mFolder / "out.3ds"));
}

// A file written by the object modules: one record of every kind.
std::string ObjectsFile(FtkTest& pTest) {
  FtkDatabase* lDatabase = FtkTest::NewDatabase();
  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(&lMesh, 3, 1, FTK_ARRAY_ALL);
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), "Box");
  lMesh->mMaterialGroupCount = 1;
  FtkAllocMeshArrays(lMesh, FTK_ARRAY_MATGROUPS);
  lMesh->mMaterialGroups[0].mFaceCount = 1;
  FtkInitMeshMaterialFaces(lMesh, 0, 1);
  FtkPutMeshObject(lDatabase, lMesh);
  FtkReleaseMeshObject(&lMesh);
  FtkMaterial* lMaterial = nullptr;
  FtkInitMaterial(&lMaterial);
  FtkCopyName(lMaterial->mName, sizeof(lMaterial->mName), "Red");
  FtkCopyName(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, 17, "red.tga");
  lMaterial->mMaps[FTK_MAP_TEXTURE].mTint = 4;
  FtkPutMaterial(lDatabase, lMaterial);
  FtkReleaseMaterial(&lMaterial);
  FtkMeshSettings* lSettings = nullptr;
  FtkInitMeshSettings(&lSettings);
  FtkPutMeshSettings(lDatabase, lSettings);
  FtkReleaseMeshSettings(&lSettings);
  FtkBackground* lBackground = nullptr;
  FtkInitBackground(&lBackground);
  lBackground->mInUse = FTK_BACKGROUND_GRADIENT;
  FtkPutBackground(lDatabase, lBackground);
  FtkReleaseBackground(&lBackground);
  FtkCamera* lCamera = nullptr;
  FtkInitCamera(&lCamera);
  FtkCopyName(lCamera->mName, sizeof(lCamera->mName), "Cam");
  FtkPutCamera(lDatabase, lCamera);
  FtkReleaseCamera(&lCamera);
  FtkLight* lLight = nullptr;
  FtkInitSpotlight(&lLight);
  FtkCopyName(lLight->mName, sizeof(lLight->mName), "Spot");
  FtkAddToStringList(lLight->mExcludes, "Box");
  FtkPutLight(lDatabase, lLight);
  FtkReleaseLight(&lLight);
  FtkObjectMotion* lObject = nullptr;
  FtkInitObjectMotion(&lObject, 2, 1, 1, 1, 1);
  FtkCopyName(lObject->mNode.mName, sizeof(lObject->mNode.mName), "Box");
  FtkPutObjectMotion(lDatabase, lObject);
  FtkReleaseObjectMotion(&lObject);
  FtkCameraMotion* lCameraMotion = nullptr;
  FtkInitCameraMotion(&lCameraMotion, 1, 1, 1, 1);
  FtkCopyName(lCameraMotion->mNode.mName, sizeof(lCameraMotion->mNode.mName), "Cam");
  FtkCopyName(lCameraMotion->mNode.mParent, sizeof(lCameraMotion->mNode.mParent), "Box");
  FtkPutCameraMotion(lDatabase, lCameraMotion);
  FtkReleaseCameraMotion(&lCameraMotion);
  FtkSpotMotion* lSpot = nullptr;
  FtkInitSpotMotion(&lSpot, 1, 1, 1, 1, 1, 1);
  FtkCopyName(lSpot->mNode.mName, sizeof(lSpot->mNode.mName), "Spot");
  FtkPutSpotMotion(lDatabase, lSpot);
  FtkReleaseSpotMotion(&lSpot);
  FtkOmniMotion* lOmni = nullptr;
  FtkInitOmniMotion(&lOmni, 1, 1);
  FtkCopyName(lOmni->mNode.mName, sizeof(lOmni->mNode.mName), "Omni");
  FtkPutOmniMotion(lDatabase, lOmni);
  FtkReleaseOmniMotion(&lOmni);
  EXPECT_FALSE(FtkIsErrorPending());
  std::string lBytes = pTest.WriteDatabaseTo("objects.3ds", lDatabase);
  FtkReleaseDatabase(&lDatabase);
  return lBytes;
}

// Fetches every record kind of the file pPath as the 3DS reader would, each
// after clearing the errors; gives whether all succeeded.
bool GetEveryRecord(const std::string& pPath) {
  FtkClearErrors();
  FtkFile* lFile = FtkOpenFile(pPath.c_str(), "rb");
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(&lDatabase);
  if (lFile) FtkReadDatabase(lFile, lDatabase);
  bool lAllRead = lFile && !FtkIsErrorPending();
  auto lStep = [&](auto pGet) {
    FtkClearErrors();
    pGet();
    lAllRead = lAllRead && !FtkIsErrorPending();
  };
  lStep([&] {
    FtkMeshObject* lMesh = nullptr;
    for (uint32_t i = 0; i < FtkGetMeshObjectCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetMeshObject(lDatabase, i, &lMesh);
    FtkReleaseMeshObject(&lMesh);
  });
  lStep([&] {
    FtkMaterial* lMaterial = nullptr;
    for (uint32_t i = 0; i < FtkGetMaterialCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetMaterial(lDatabase, i, &lMaterial);
    FtkReleaseMaterial(&lMaterial);
  });
  lStep([&] {
    FtkMeshSettings* lSettings = nullptr;
    FtkGetMeshSettings(lDatabase, &lSettings);
    FtkReleaseMeshSettings(&lSettings);
    FtkBackground* lBackground = nullptr;
    FtkGetBackground(lDatabase, &lBackground);
    FtkReleaseBackground(&lBackground);
  });
  lStep([&] {
    FtkCamera* lCamera = nullptr;
    for (uint32_t i = 0; i < FtkGetCameraCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetCamera(lDatabase, i, &lCamera);
    FtkReleaseCamera(&lCamera);
  });
  lStep([&] {
    FtkLight* lLight = nullptr;
    for (uint32_t i = 0; i < FtkGetOmniLightCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetOmniLight(lDatabase, i, &lLight);
    for (uint32_t i = 0; i < FtkGetSpotlightCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetSpotlight(lDatabase, i, &lLight);
    if (lLight) FtkReleaseLight(&lLight);
  });
  lStep([&] {
    FtkObjectMotion* lObject = nullptr;
    for (uint32_t i = 0; i < FtkGetObjectMotionCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetObjectMotion(lDatabase, i, &lObject);
    FtkReleaseObjectMotion(&lObject);
    FtkCameraMotion* lCamera = nullptr;
    for (uint32_t i = 0; i < FtkGetCameraMotionCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetCameraMotion(lDatabase, i, &lCamera);
    FtkReleaseCameraMotion(&lCamera);
    FtkSpotMotion* lSpot = nullptr;
    for (uint32_t i = 0; i < FtkGetSpotMotionCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetSpotMotion(lDatabase, i, &lSpot);
    FtkReleaseSpotMotion(&lSpot);
    FtkOmniMotion* lOmni = nullptr;
    for (uint32_t i = 0; i < FtkGetOmniMotionCount(lDatabase) && !FtkIsErrorPending(); ++i) FtkGetOmniMotion(lDatabase, i, &lOmni);
    FtkReleaseOmniMotion(&lOmni);
  });
  FtkReleaseDatabase(&lDatabase);
  FtkCloseAllFiles();
  FtkClearErrors();
  return lAllRead;
}

// Every prefix and seeded byte flips of a file holding every record kind:
// clean toolkit errors or sound records, and the file is never changed.
TEST_F(FtkRobustness, RecordsOfDamagedFilesFailCleanly) {
  const std::string lBytes = ObjectsFile(*this);
  const std::string lPath = mFolder / "objects-cut.3ds";
  WriteFileBytes(lPath, lBytes);
  ASSERT_TRUE(GetEveryRecord(lPath));
  for (size_t lSize = lBytes.size(); lSize-- > 0;) {
    std::filesystem::resize_file(lPath, lSize);
    GetEveryRecord(lPath);
    ASSERT_EQ(ReadFileBytes(lPath), lBytes.substr(0, lSize)) << lSize;
  }
  std::mt19937 lRandom(38);
  for (int lRound = 0; lRound < 200; ++lRound) {
    std::string lFlipped = lBytes;
    for (int i = 0; i < 2; ++i) lFlipped[lRandom() % lFlipped.size()] = static_cast<char>(lRandom() & 0xFF);
    WriteFileBytes(lPath, lFlipped);
    GetEveryRecord(lPath);
    ASSERT_EQ(ReadFileBytes(lPath), lFlipped) << lRound;
  }
  WriteFileBytes(lPath, lBytes);
  EXPECT_TRUE(GetEveryRecord(lPath));
}

// Hand-made hostile files: huge counts and lengths, headers shorter than
// themselves, children past their parents, nesting without end.
TEST_F(FtkRobustness, HostileFilesGiveToolkitErrors) {
  std::string lDeep = Chunk(MAT_NAME, Bytes().Str("x").str());
  for (int i = 0; i < 5000; ++i) lDeep = Chunk(MAT_ENTRY, lDeep);
  struct Case {
    const char* mName;
    std::string mBytes;
  };
  const Case lCases[] = {
      {"RootLongerThanTheFile", Bytes().U16(M3DMAGIC).U32(0xFFFFFFFF).str() + Chunk(MDATA, "")},
      {"RawChunkClaimingGigabytes",
       Chunk(M3DMAGIC, Bytes().U16(0x1234).U32(0x7FFFFFF0).str() + std::string(16, 'x'))},
      {"RawChunkPastTheFileEnd",
       Bytes().U16(M3DMAGIC).U32(0x7FFFFFF0).U16(0x1234).U32(0x7FFFFFEA).str() + std::string(16, 'x')},
      {"RootLengthBelowSix", Bytes().U16(M3DMAGIC).U32(2).str() + Chunk(MDATA, "")},
      {"ChildLengthBelowSix", Chunk(M3DMAGIC, Bytes().U16(MDATA).U32(5).str() + "pad")},
      {"ChildPastParent", Chunk(M3DMAGIC, Bytes().U16(MDATA).U32(600).str())},
      {"HugeFaceCount", MeshFile(Chunk(FACE_ARRAY, Bytes().U16(0xFFFF).U16(1).str()))},
      {"HugeKeyCount",
       MeshFile(Chunk(HIDE_TRACK_TAG, Bytes().U16(0).U32(0).U32(0).U32(0xFFFFFFFF).str()))},
      {"NestingWithoutEnd", Chunk(MLIBMAGIC, lDeep)},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    WriteFileBytes(mFolder / "bad.3ds", lCase.mBytes);
    ReadEverything(mFolder / "bad.3ds", mFolder / "out.3ds");
    EXPECT_EQ(ReadFileBytes(mFolder / "bad.3ds"), lCase.mBytes);
    // The read itself reports a toolkit error.
    FtkClearErrors();
    FtkDatabase* lDatabase = nullptr;
    FtkFile* lFile = FtkOpenFile((mFolder / "bad.3ds").c_str(), "rb");
    FtkInitDatabase(&lDatabase);
    FtkReadDatabase(lFile, lDatabase);
    // Where the headers read fine, a record is what is refused.
    if (!FtkIsErrorPending()) LoadAllRecords(lDatabase->mRoot, false);
    EXPECT_TRUE(FtkIsErrorPending());
    FtkReleaseDatabase(&lDatabase);
    FtkCloseAllFiles();
    FtkClearErrors();
  }
}

}  // namespace
