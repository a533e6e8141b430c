#include "ftk_record_cases.h"

#include "3ds/ftk/internal/chunkkinds.h"

#include <set>
#include <vector>

using namespace ftktest;

namespace {

using FtkChunkRecords = FtkTest;

// The first chunk of pId below the database's MDATA.
FtkChunk* FindInData(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pId) {
  FtkChunk* lData = ChildOf(pContext, pDatabase->mRoot, MDATA);
  FtkChunk* lMesh = ChildOf(pContext, lData, MESH_VERSION);
  FtkChunk* lFound = nullptr;
  FtkFindNextChunk(pContext, lMesh ? lMesh->mNext : nullptr, pId, &lFound);
  return lFound;
}

// Every record kind: read from a file (loaded only when asked), its fields
// checked, copied into a chunk built in memory and written alone, and the
// whole file written back byte for byte, then read again.
TEST_F(FtkChunkRecords, EveryKindRoundTripsByteForByte) {
  for (const RecordCase& lCase : RecordCases()) {
    SCOPED_TRACE(lCase.mName);
    FtkCloseAllFiles(mContext);
    FtkClearErrors(mContext);
    const std::string lFileBytes = MeshFile(Chunk(lCase.mId, lCase.mOwnData + lCase.mChildren));
    FtkDatabase* lDatabase = nullptr;
    ASSERT_NE(ReadDatabaseFrom("in.3ds", lFileBytes, &lDatabase), nullptr);
    ASSERT_FALSE(FtkIsErrorPending(mContext)) << ErrorCodes(mContext)[0];
    FtkChunk* lChunk = FindInData(mContext, lDatabase, lCase.mId);
    ASSERT_NE(lChunk, nullptr);
    EXPECT_EQ(lChunk->mLength, 6 + lCase.mOwnData.size() + lCase.mChildren.size());
    if (lCase.mId == COLOR_24) {
      EXPECT_EQ(lChunk->mLength, 9u);
    }
    if (lCase.mId == SMOOTH_GROUP) {
      EXPECT_EQ(lChunk->mLength, 46u);
    }
    EXPECT_EQ(lChunk->mData, nullptr);
    EXPECT_EQ(lChunk->mChildren != nullptr, !lCase.mChildren.empty());

    void* lRecord = FtkReadChunkData(mContext, lChunk);
    ASSERT_FALSE(FtkIsErrorPending(mContext)) << ErrorCodes(mContext)[0];
    if (lCase.mCheck) {
      ASSERT_NE(lRecord, nullptr);
      lCase.mCheck(lRecord);
    } else {
      EXPECT_EQ(lRecord, nullptr);
    }

    // A deep copy in a chunk built in memory writes the same own data.
    FtkChunk* lCopy = nullptr;
    FtkNewChunkOfType(mContext, &lCopy, lCase.mId);
    FtkCopyChunkData(mContext, lChunk, lCopy);
    FtkFile* lOwnFile = FtkOpenFile(mContext, (mFolder / "own.bin").c_str(), "wb");
    FtkWriteChunkTree(mContext, lCopy, lOwnFile->mIndex);
    FtkCloseFile(mContext, lOwnFile);
    FtkFreeChunkTree(&lCopy);
    EXPECT_EQ(ReadFileBytes(mFolder / "own.bin"), Chunk(lCase.mId, lCase.mOwnData));

    EXPECT_EQ(WriteDatabaseTo("out.3ds", lDatabase), lFileBytes);
    EXPECT_FALSE(FtkIsErrorPending(mContext));
    FtkReleaseDatabase(&lDatabase);

    ASSERT_NE(ReadDatabaseFrom("out.3ds", ReadFileBytes(mFolder / "out.3ds"), &lDatabase), nullptr);
    lRecord = FtkReadChunkData(mContext, FindInData(mContext, lDatabase, lCase.mId));
    if (lCase.mCheck) {
      ASSERT_NE(lRecord, nullptr);
      lCase.mCheck(lRecord);
    }
    EXPECT_FALSE(FtkIsErrorPending(mContext));
    FtkReleaseDatabase(&lDatabase);
  }
}

// Records whose counts or strings do not fit their chunk are refused before
// anything is allocated or read past the chunk.
TEST_F(FtkChunkRecords, CountsAndStringsMustFitTheChunk) {
  struct Case {
    const char* mName;
    uint32_t mId;
    std::string mOwnData;
    int32_t mError;
  };
  const Case lCases[] = {
      {"PointCountPastChunk", POINT_ARRAY, Bytes().U16(0xFFFF).F32(1).F32(2).F32(3).str(), ERR_INVALID_CHUNK},
      {"FaceGroupCountPastChunk", MSH_MAT_GROUP, Bytes().Str("m").U16(500).U16(1).str(), ERR_INVALID_CHUNK},
      {"HugeKeyCount", POS_TRACK_TAG, Bytes().U16(0).U32(0).U32(0).U32(0x7FFFFFFF).U32(0).U16(0).str(),
       ERR_INVALID_CHUNK},
      {"KeyValuesPastChunk", ROT_TRACK_TAG,
       Bytes().U16(0).U32(0).U32(0).U32(1).U32(0).U16(0x1F).F32(1).F32(1).F32(1).str(), ERR_INVALID_CHUNK},
      {"FixedRecordTooShort", CAM_RANGES, Bytes().F32(1).str(), ERR_INVALID_CHUNK},
      {"NameWithoutTerminator", DL_EXCLUDE, "abc", ERR_INVALID_CHUNK},
      {"NameLongerThanItsLimit", DL_EXCLUDE, Bytes().Str(std::string(kFtkNameLength + 1, 'n')).str(),
       ERR_READING_FILE},
      {"TruncatedMorphName", MORPH_TRACK_TAG,
       Bytes().U16(0).U32(0).U32(0).U32(2).U32(0).U16(0).Str("a").U32(0).U16(0).str(), ERR_INVALID_CHUNK},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    FtkCloseAllFiles(mContext);
    FtkClearErrors(mContext);
    // A padding chunk after the record, so that reading past the record's
    // chunk would still find bytes.
    const std::string lBytes =
        MeshFile(Chunk(lCase.mId, lCase.mOwnData) + Chunk(0x1234, std::string(64, 'z')));
    FtkDatabase* lDatabase = nullptr;
    ASSERT_NE(ReadDatabaseFrom("bad.3ds", lBytes, &lDatabase), nullptr);
    ASSERT_FALSE(FtkIsErrorPending(mContext));
    FtkReadChunkData(mContext, FindInData(mContext, lDatabase, lCase.mId));
    ASSERT_FALSE(ErrorCodes(mContext).empty());
    EXPECT_EQ(ErrorCodes(mContext)[0], lCase.mError);
    FtkReleaseDatabase(&lDatabase);
  }
}

TEST_F(FtkChunkRecords, SmoothGroupCountMustFitSixteenBits) {
  std::string lMasks(4 * 70000, '\0');
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("s.3ds", MeshFile(Chunk(SMOOTH_GROUP, lMasks)), &lDatabase), nullptr);
  FtkReadChunkData(mContext, FindInData(mContext, lDatabase, SMOOTH_GROUP));
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_CHUNK}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkChunkRecords, InitGivesZeroedRecordsAndRawBlocksOfTheOwnDataSize) {
  FtkChunk* lChunk = nullptr;
  FtkKfHdr* lHeader = static_cast<FtkKfHdr*>(FtkNewChunkWithData(mContext, &lChunk, KFHDR));
  ASSERT_NE(lHeader, nullptr);
  EXPECT_EQ(lHeader->mFileName, nullptr);
  EXPECT_EQ(lHeader->mAnimLength, 0u);
  FtkFreeChunkTree(&lChunk);
  EXPECT_EQ(FtkNewChunkWithData(mContext, &lChunk, MDATA), nullptr);  // a container has none
  FtkFreeChunkTree(&lChunk);
  FtkNewChunkOfType(mContext, &lChunk, 0x1234);
  EXPECT_EQ(FtkInitChunkData(mContext, lChunk), nullptr);  // length 6: no own data
  lChunk->mLength = 16;
  FtkRawData* lRaw = static_cast<FtkRawData*>(FtkInitChunkData(mContext, lChunk));
  ASSERT_NE(lRaw, nullptr);
  EXPECT_EQ(lRaw->mSize, 10u);
  ASSERT_NE(lRaw->mData, nullptr);
  FtkFreeChunkTree(&lChunk);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

TEST_F(FtkChunkRecords, ChunkNames) {
  EXPECT_STREQ(FtkGetChunkName(0xA300), "MAT_MAPNAME");
  EXPECT_STREQ(FtkGetChunkName(0x0001), "UNKNOWN_CHUNK");
  EXPECT_STREQ(FtkGetChunkName(0x0000), "NULL_CHUNK");
  EXPECT_STREQ(FtkGetChunkName(0x4D4D), "M3DMAGIC");
  EXPECT_STREQ(FtkGetChunkName(0x0995), "ChunkType");
  EXPECT_STREQ(FtkGetChunkName(0xCA50), "C_DXFNAME_SRC ");
  EXPECT_STREQ(FtkGetChunkName(0xCAA0), "C_SMOOTH_ANG ");
  EXPECT_STREQ(FtkGetChunkName(0xFFFF), "DUMMY");
  EXPECT_STREQ(FtkGetChunkName(0x10000), "UNKNOWN_CHUNK");
  EXPECT_EQ(FtkGetChunkNameCount(), 589u);
}

// The table of what the toolkit knows of each id stays sorted (it is searched
// by halves) and names only known ids.
TEST_F(FtkChunkRecords, ChunkInfoTableIsSortedAndNamed) {
  size_t lCount = 0;
  const FtkChunkInfo* lRows = FtkGetChunkInfoTable(&lCount);
  ASSERT_GT(lCount, 100u);
  for (size_t i = 0; i < lCount; ++i) {
    if (i > 0) {
      EXPECT_LT(lRows[i - 1].mId, lRows[i].mId) << std::hex << lRows[i].mId;
    }
    EXPECT_STRNE(FtkGetChunkName(lRows[i].mId), "UNKNOWN_CHUNK") << std::hex << lRows[i].mId;
    EXPECT_EQ(&FtkGetChunkInfo(lRows[i].mId), &lRows[i]);
  }
  EXPECT_EQ(FtkGetChunkInfo(0x1234).mKind, FtkRecordKind::Raw);
  // Ids beside every row, at the ends of each high byte and past 16 bits
  // that are no row's are raw.
  std::set<uint32_t> lIds;
  for (size_t i = 0; i < lCount; ++i) lIds.insert(lRows[i].mId);
  std::vector<uint32_t> lOthers = {0u, 0xFFu, 0x100u, 0xFFFFu, 0x10000u, 0x1FFFFu, 0xFFFFFFFFu};
  for (size_t i = 0; i < lCount; ++i) {
    for (uint32_t lNear : {lRows[i].mId - 1, lRows[i].mId + 1, lRows[i].mId & 0xFF00u, lRows[i].mId | 0xFFu})
      lOthers.push_back(lNear);
  }
  for (uint32_t lId : lOthers) {
    if (lIds.count(lId)) continue;
    EXPECT_EQ(FtkGetChunkInfo(lId).mKind, FtkRecordKind::Raw) << std::hex << lId;
    EXPECT_EQ(FtkGetChunkInfo(lId).mId, 0u) << std::hex << lId;
  }
}

}  // namespace
