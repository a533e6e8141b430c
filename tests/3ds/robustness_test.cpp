/*
 * Feeds the toolkit whole, cut, byte-flipped and hand-made malformed 3DS data and checks how it
 * reports errors and that the input file keeps its bytes. Fixture builds a chunk-level file that
 * ReadEverything walks as a tree and writes back; ObjectsFile builds one through the object
 * modules that GetEveryRecord fetches by kind and index. Errors stay pending in the shared context
 * until cleared, so the helpers clear before a step and sample right after it. The prefix and
 * byte-flip tests end by reading an undamaged file through the same context, which shows that no
 * earlier failure left it unusable.
 */
#include "ftk_record_cases.h"

#include <random>

using namespace ftktest;

namespace {

using FtkRobustness = FtkTest;

// Every record case plus a keyframer hierarchy, as one mesh file.
std::string Fixture() {
  // The last U16 of each node header is the parent's id: 0xFFFF makes "box" a root, and 0 hangs
  // "cam" under "box", whose NODE_ID is 0. Changing one id without the other breaks the hierarchy.
  std::string lNodes =
      Chunk(OBJECT_NODE_TAG, Chunk(NODE_ID, Bytes().U16(0).str()) +
                                 Chunk(NODE_HDR, Bytes().Str("box").U16(0).U16(0).U16(0xFFFF).str()) +
                                 Chunk(INSTANCE_NAME, Bytes().Str("a").str())) +
      Chunk(CAMERA_NODE_TAG, Chunk(NODE_ID, Bytes().U16(1).str()) +
                                 Chunk(NODE_HDR, Bytes().Str("cam").U16(0).U16(0).U16(0).str()) +
                                 Chunk(FOV_TRACK_TAG, TrackBody(0, [](Bytes& b, int) { b.F32(45); })));
  std::string lData;
  // A record's own data goes before its child chunks inside one chunk, so the length that wraps
  // them covers both.
  for (const RecordCase& lCase : RecordCases()) lData += Chunk(lCase.mId, lCase.mOwnData + lCase.mChildren);
  return MeshFile(lData, lNodes);
}

// Loads the record of every chunk of the tree of pRoot, depth first, until an
// error is pending.
void LoadAllRecords(FtkContext& pContext, FtkChunk* pRoot, bool pClearBetween) {
  // An explicit stack instead of recursion, so a tree thousands of levels deep, like the nested
  // case below, costs heap and not call stack. A null root leaves it empty and nothing is loaded.
  std::vector<FtkChunk*> lStack;
  if (pRoot) lStack.push_back(pRoot);
  while (!lStack.empty()) {
    FtkChunk* lChunk = lStack.back();
    lStack.pop_back();
    // With pClearBetween each chunk starts without a pending error and the walk covers the whole
    // tree; without it the first error ends the walk and stays pending for the caller to see.
    if (pClearBetween) FtkClearErrors(pContext);
    FtkReadChunkData(pContext, lChunk);
    if (!pClearBetween && FtkIsErrorPending(pContext)) return;
    // Children are pushed in file order and popped from the back, so the last sibling is loaded
    // first. They are looked up only after the chunk's own data has been read.
    for (FtkChunk* lChild = lChunk->mChildren; lChild; lChild = lChild->mNext) lStack.push_back(lChild);
  }
}

// Reads pPath as the 3DS reader would, then loads every record, uses the
// look-up lists and writes the database out again. Gives whether the read
// itself succeeded. Errors are cleared between the steps so that every step
// runs on what was read.
bool ReadEverything(FtkContext& pContext, const std::string& pPath, const std::string& pOutPath) {
  // An error left by an earlier round would otherwise be counted against this read.
  FtkClearErrors(pContext);
  FtkFile* lFile = FtkOpenFile(pContext, pPath.c_str(), "rb");
  if (!lFile) return false;
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(pContext, &lDatabase);
  FtkReadDatabase(pContext, lFile, lDatabase);
  // Sampled here because the clears below wipe the read's outcome. This value decides both whether
  // the database is written and what the caller gets.
  const bool lRead = !FtkIsErrorPending(pContext);
  LoadAllRecords(pContext, lDatabase->mRoot, true);
  FtkClearErrors(pContext);
  // Only there to receive the look-ups' results, which are not checked: the names may be absent
  // from a damaged file, and running the search is the point.
  FtkChunk* lFound = nullptr;
  FtkFindNamedObject(pContext, lDatabase, "Box01", &lFound);
  FtkClearErrors(pContext);
  FtkFindMaterialByName(pContext, lDatabase, "Red", &lFound);
  FtkClearErrors(pContext);
  FtkCountNodesOfTag(pContext, lDatabase, OBJECT_NODE_TAG);
  // This is the last clear in the function. An error raised by the write below is not part of the
  // returned value but is still pending when the caller looks.
  FtkClearErrors(pContext);
  // Writing what a damaged file gave is worth a try where its headers read.
  FtkFile* lOut = lRead ? FtkOpenFile(pContext, pOutPath.c_str(), "wb") : nullptr;
  if (lOut) FtkWriteDatabase(pContext, lOut, lDatabase);
  FtkReleaseDatabase(&lDatabase);
  // Neither the input nor the output is closed on its own above. Callers resize, rewrite or
  // compare these files right after the return, so both have to be closed by then.
  FtkCloseAllFiles(pContext);
  return lRead;
}

TEST_F(FtkRobustness, TheFixtureReadsAndWritesBackWhole) {
  const std::string lBytes = Fixture();
  WriteFileBytes(mFolder / "in.3ds", lBytes);
  ASSERT_TRUE(ReadEverything(mContext, mFolder / "in.3ds", mFolder / "out.3ds"));
  // ReadEverything returns only the outcome of the read, so this is the check that covers the
  // write as well.
  EXPECT_FALSE(FtkIsErrorPending(mContext));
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
    // Cutting in place is enough because each size is one less than the last. It relies on the
    // read leaving the file alone, which is why the comparison below is an ASSERT: once the bytes
    // differ, later rounds would no longer test prefixes.
    std::filesystem::resize_file(lPath, lSize);
    bool lRead = ReadEverything(mContext, lPath, mFolder / "out.3ds");
    // Only a file cut before its first chunk ends can look like no 3DS file.
    if (lSize >= 6) {
      // From 6 bytes on, the root's 2-byte id and 4-byte length are there in full, and that length
      // still claims the uncut size, so the read has to notice that the file ends early.
      EXPECT_FALSE(lRead) << lSize;
    }
    ASSERT_EQ(ReadFileBytes(lPath), lBytes.substr(0, lSize)) << lSize;
  }
  WriteFileBytes(mFolder / "good.3ds", lBytes);
  EXPECT_TRUE(ReadEverything(mContext, mFolder / "good.3ds", mFolder / "out.3ds"));
}

TEST_F(FtkRobustness, SeededByteFlipsFailCleanly) {
  const std::string lBytes = Fixture();
  const std::string lPath = mFolder / "flip.3ds";
  // A fixed seed gives the same sequence on each run, and mt19937's output is laid down by the
  // standard, so a failing round number can be reproduced elsewhere. Reducing with % keeps that,
  // unlike the standard distributions, whose results vary between libraries.
  std::mt19937 lRandom(20061101);
  for (int lRound = 0; lRound < 250; ++lRound) {
    std::string lFlipped = lBytes;
    // One to three bytes per round. Two may hit the same position, and a new value may equal the
    // old one, so a round can leave the data unchanged.
    int lFlips = 1 + static_cast<int>(lRandom() % 3);
    for (int i = 0; i < lFlips; ++i) {
      size_t lAt = lRandom() % lFlipped.size();
      lFlipped[lAt] = static_cast<char>(lRandom() & 0xFF);
    }
    WriteFileBytes(lPath, lFlipped);
    // The result is ignored on purpose: a flip inside a name or a number can leave a file that
    // still reads well. The round checks that the call returns and that the input is untouched.
    ReadEverything(mContext, lPath, mFolder / "out.3ds");
    ASSERT_EQ(ReadFileBytes(lPath), lFlipped) << lRound;
  }
  WriteFileBytes(mFolder / "good.3ds", lBytes);
  EXPECT_TRUE(ReadEverything(mContext, mFolder / "good.3ds", mFolder / "out.3ds"));
}

// A file written by the object modules: one record of every kind.
std::string ObjectsFile(FtkContext& pContext, FtkTest& pTest) {
  FtkDatabase* lDatabase = FtkTest::NewDatabase(pContext);
  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(pContext, &lMesh, 3, 1, FTK_ARRAY_ALL);
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), "Box");
  // The group count has to be set before the allocation, which takes it from the mesh and not as
  // an argument. The group's face list is then allocated on its own for one face.
  lMesh->mMaterialGroupCount = 1;
  FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_MATGROUPS);
  lMesh->mMaterialGroups[0].mFaceCount = 1;
  FtkInitMeshMaterialFaces(pContext, lMesh, 0, 1);
  FtkPutMeshObject(pContext, lDatabase, lMesh);
  FtkReleaseMeshObject(&lMesh);
  FtkMaterial* lMaterial = nullptr;
  FtkInitMaterial(pContext, &lMaterial);
  FtkCopyName(lMaterial->mName, sizeof(lMaterial->mName), "Red");
  FtkCopyName(lMaterial->mMaps[FTK_MAP_TEXTURE].mName, 17, "red.tga");
  lMaterial->mMaps[FTK_MAP_TEXTURE].mTint = 4;
  FtkPutMaterial(pContext, lDatabase, lMaterial);
  FtkReleaseMaterial(&lMaterial);
  FtkMeshSettings* lSettings = nullptr;
  FtkInitMeshSettings(pContext, &lSettings);
  FtkPutMeshSettings(pContext, lDatabase, lSettings);
  FtkReleaseMeshSettings(&lSettings);
  FtkBackground* lBackground = nullptr;
  FtkInitBackground(pContext, &lBackground);
  lBackground->mInUse = FTK_BACKGROUND_GRADIENT;
  FtkPutBackground(pContext, lDatabase, lBackground);
  FtkReleaseBackground(&lBackground);
  FtkCamera* lCamera = nullptr;
  FtkInitCamera(pContext, &lCamera);
  FtkCopyName(lCamera->mName, sizeof(lCamera->mName), "Cam");
  FtkPutCamera(pContext, lDatabase, lCamera);
  FtkReleaseCamera(&lCamera);
  FtkLight* lLight = nullptr;
  FtkInitSpotlight(pContext, &lLight);
  FtkCopyName(lLight->mName, sizeof(lLight->mName), "Spot");
  FtkAddToStringList(pContext, lLight->mExcludes, "Box");
  FtkPutLight(pContext, lDatabase, lLight);
  FtkReleaseLight(pContext, &lLight);
  FtkObjectMotion* lObject = nullptr;
  // The numbers are key counts. The first track gets two keys and the others one, so a track with
  // more than one key is in the file too.
  FtkInitObjectMotion(pContext, &lObject, 2, 1, 1, 1, 1);
  FtkCopyName(lObject->mNode.mName, sizeof(lObject->mNode.mName), "Box");
  FtkPutObjectMotion(pContext, lDatabase, lObject);
  FtkReleaseObjectMotion(&lObject);
  FtkCameraMotion* lCameraMotion = nullptr;
  FtkInitCameraMotion(pContext, &lCameraMotion, 1, 1, 1, 1);
  FtkCopyName(lCameraMotion->mNode.mName, sizeof(lCameraMotion->mNode.mName), "Cam");
  // The parent is given by name and matches the object motion put just before, so the file also
  // holds a parent link between nodes.
  FtkCopyName(lCameraMotion->mNode.mParent, sizeof(lCameraMotion->mNode.mParent), "Box");
  FtkPutCameraMotion(pContext, lDatabase, lCameraMotion);
  FtkReleaseCameraMotion(&lCameraMotion);
  FtkSpotMotion* lSpot = nullptr;
  FtkInitSpotMotion(pContext, &lSpot, 1, 1, 1, 1, 1, 1);
  FtkCopyName(lSpot->mNode.mName, sizeof(lSpot->mNode.mName), "Spot");
  FtkPutSpotMotion(pContext, lDatabase, lSpot);
  FtkReleaseSpotMotion(&lSpot);
  FtkOmniMotion* lOmni = nullptr;
  FtkInitOmniMotion(pContext, &lOmni, 1, 1);
  FtkCopyName(lOmni->mNode.mName, sizeof(lOmni->mNode.mName), "Omni");
  FtkPutOmniMotion(pContext, lDatabase, lOmni);
  FtkReleaseOmniMotion(&lOmni);
  // No errors are cleared while the records are built, so this one check stands for all the calls
  // above.
  EXPECT_FALSE(FtkIsErrorPending(pContext));
  std::string lBytes = pTest.WriteDatabaseTo("objects.3ds", lDatabase);
  FtkReleaseDatabase(&lDatabase);
  return lBytes;
}

// Fetches every record kind of the file pPath as the 3DS reader would, each
// after clearing the errors; gives whether all succeeded.
bool GetEveryRecord(FtkContext& pContext, const std::string& pPath) {
  FtkClearErrors(pContext);
  FtkFile* lFile = FtkOpenFile(pContext, pPath.c_str(), "rb");
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(pContext, &lDatabase);
  if (lFile) FtkReadDatabase(pContext, lFile, lDatabase);
  // A file that did not open counts as a failure, yet the steps below still run, on the empty
  // database.
  bool lAllRead = lFile && !FtkIsErrorPending(pContext);
  // Runs one group of fetches with no error pending and folds its outcome into lAllRead. Once
  // false it stays false, but later groups still run, so one bad record does not keep the other
  // kinds from being tried.
  auto lStep = [&](auto pGet) {
    FtkClearErrors(pContext);
    pGet();
    lAllRead = lAllRead && !FtkIsErrorPending(pContext);
  };
  lStep([&] {
    FtkMeshObject* lMesh = nullptr;
    // The count is asked for before the error test in each round, so an error from counting itself
    // also stops the loop before a fetch. The one pointer is passed to each fetch and released
    // once after the loop.
    for (uint32_t i = 0; i < FtkGetMeshObjectCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetMeshObject(pContext, lDatabase, i, &lMesh);
    FtkReleaseMeshObject(&lMesh);
  });
  lStep([&] {
    FtkMaterial* lMaterial = nullptr;
    for (uint32_t i = 0; i < FtkGetMaterialCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetMaterial(pContext, lDatabase, i, &lMaterial);
    FtkReleaseMaterial(&lMaterial);
  });
  lStep([&] {
    FtkMeshSettings* lSettings = nullptr;
    FtkGetMeshSettings(pContext, lDatabase, &lSettings);
    FtkReleaseMeshSettings(&lSettings);
    FtkBackground* lBackground = nullptr;
    FtkGetBackground(pContext, lDatabase, &lBackground);
    FtkReleaseBackground(&lBackground);
  });
  lStep([&] {
    FtkCamera* lCamera = nullptr;
    for (uint32_t i = 0; i < FtkGetCameraCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetCamera(pContext, lDatabase, i, &lCamera);
    FtkReleaseCamera(&lCamera);
  });
  lStep([&] {
    // Both loops share this pointer. An error among the omni lights also keeps the spotlight loop
    // from starting, as nothing is cleared between them.
    FtkLight* lLight = nullptr;
    for (uint32_t i = 0; i < FtkGetOmniLightCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetOmniLight(pContext, lDatabase, i, &lLight);
    for (uint32_t i = 0; i < FtkGetSpotlightCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetSpotlight(pContext, lDatabase, i, &lLight);
    if (lLight) FtkReleaseLight(pContext, &lLight);
  });
  // The four motion kinds form a single step, so an error in one skips the kinds after it.
  // Splitting them into steps would try more records on damaged files.
  lStep([&] {
    FtkObjectMotion* lObject = nullptr;
    for (uint32_t i = 0; i < FtkGetObjectMotionCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetObjectMotion(pContext, lDatabase, i, &lObject);
    FtkReleaseObjectMotion(&lObject);
    FtkCameraMotion* lCamera = nullptr;
    for (uint32_t i = 0; i < FtkGetCameraMotionCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetCameraMotion(pContext, lDatabase, i, &lCamera);
    FtkReleaseCameraMotion(&lCamera);
    FtkSpotMotion* lSpot = nullptr;
    for (uint32_t i = 0; i < FtkGetSpotMotionCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetSpotMotion(pContext, lDatabase, i, &lSpot);
    FtkReleaseSpotMotion(&lSpot);
    FtkOmniMotion* lOmni = nullptr;
    for (uint32_t i = 0; i < FtkGetOmniMotionCount(pContext, lDatabase) && !FtkIsErrorPending(pContext); ++i)
      FtkGetOmniMotion(pContext, lDatabase, i, &lOmni);
    FtkReleaseOmniMotion(&lOmni);
  });
  FtkReleaseDatabase(&lDatabase);
  FtkCloseAllFiles(pContext);
  // Unlike ReadEverything, this leaves no error pending; the returned value is the only verdict.
  FtkClearErrors(pContext);
  return lAllRead;
}

// Every prefix and seeded byte flips of a file holding every record kind:
// clean toolkit errors or sound records, and the file is never changed.
TEST_F(FtkRobustness, RecordsOfDamagedFilesFailCleanly) {
  const std::string lBytes = ObjectsFile(mContext, *this);
  const std::string lPath = mFolder / "objects-cut.3ds";
  WriteFileBytes(lPath, lBytes);
  // Shows that the undamaged file gives all its records, without which the damaged rounds below
  // would prove little.
  ASSERT_TRUE(GetEveryRecord(mContext, lPath));
  for (size_t lSize = lBytes.size(); lSize-- > 0;) {
    std::filesystem::resize_file(lPath, lSize);
    GetEveryRecord(mContext, lPath);
    ASSERT_EQ(ReadFileBytes(lPath), lBytes.substr(0, lSize)) << lSize;
  }
  std::mt19937 lRandom(38);
  for (int lRound = 0; lRound < 200; ++lRound) {
    std::string lFlipped = lBytes;
    // Under C++17 the right side of the assignment is evaluated first, so the new value is drawn
    // before the position. Splitting the statement the other way round would change the damage
    // each round does.
    for (int i = 0; i < 2; ++i) lFlipped[lRandom() % lFlipped.size()] = static_cast<char>(lRandom() & 0xFF);
    WriteFileBytes(lPath, lFlipped);
    GetEveryRecord(mContext, lPath);
    ASSERT_EQ(ReadFileBytes(lPath), lFlipped) << lRound;
  }
  WriteFileBytes(lPath, lBytes);
  EXPECT_TRUE(GetEveryRecord(mContext, lPath));
}

// Hand-made hostile files: huge counts and lengths, headers shorter than
// themselves, children past their parents, nesting without end.
TEST_F(FtkRobustness, HostileFilesGiveToolkitErrors) {
  // Each wrap adds a 6-byte header, so 5000 levels make a file of only about 30,000 bytes, with
  // correct lengths throughout. Depth alone is what the reader has to refuse.
  std::string lDeep = Chunk(MAT_NAME, Bytes().Str("x").str());
  for (int i = 0; i < 5000; ++i) lDeep = Chunk(MAT_ENTRY, lDeep);
  struct Case {
    const char* mName;
    std::string mBytes;
  };
  // Each case breaks one rule. RawChunkPastTheFileEnd is the subtle one: the child's 0x7FFFFFEA is
  // the root's 0x7FFFFFF0 less the 6-byte root header, so the child fits its parent exactly and
  // only the end of the file contradicts it. ChildPastParent claims 600 bytes in a body of 6.
  // HugeFaceCount announces 65535 faces with a single U16 behind it, and HugeKeyCount announces
  // 0xFFFFFFFF keys with none, so in both the count disagrees with the data present.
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
    // This pass goes on after errors by clearing them, so it exercises the later steps but cannot
    // tell whether an error was raised. The second read below is there for that.
    ReadEverything(mContext, mFolder / "bad.3ds", mFolder / "out.3ds");
    EXPECT_EQ(ReadFileBytes(mFolder / "bad.3ds"), lCase.mBytes);
    // The read itself reports a toolkit error.
    FtkClearErrors(mContext);
    FtkDatabase* lDatabase = nullptr;
    FtkFile* lFile = FtkOpenFile(mContext, (mFolder / "bad.3ds").c_str(), "rb");
    FtkInitDatabase(mContext, &lDatabase);
    FtkReadDatabase(mContext, lFile, lDatabase);
    // Where the headers read fine, a record is what is refused.
    if (!FtkIsErrorPending(mContext)) LoadAllRecords(mContext, lDatabase->mRoot, false);
    EXPECT_TRUE(FtkIsErrorPending(mContext));
    FtkReleaseDatabase(&lDatabase);
    FtkCloseAllFiles(mContext);
    // The expected error is removed so that it does not carry over into the next case.
    FtkClearErrors(mContext);
  }
}

}  // namespace
