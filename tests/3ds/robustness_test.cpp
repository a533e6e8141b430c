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
  for (int lRound = 0; lRound < 400; ++lRound) {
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
