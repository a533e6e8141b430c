/*
 * Checks the chunk tree that every 3DS file is read into and written from. Chunks are linked by
 * mChildren and mNext, and the tests build such trees by hand or read them from composed bytes,
 * then check searching, sorted insertion, replacing, copying and writing. Reading loads only the
 * headers; a record is fetched later from the source file, which must still be open by then.
 * Freeing a root frees what was linked below it, so a test releases only the roots it still holds.
 */
#include "ftk_record_cases.h"

#include "3ds/ftk/internal/ftkio.h"

using namespace ftktest;

namespace {

using FtkChunkTree = FtkTest;

FtkChunk* NewChunk(FtkContext& pContext, uint32_t pId) {
  FtkChunk* lChunk = nullptr;
  FtkNewChunkOfType(pContext, &lChunk, pId);
  return lChunk;
}

// A chunk built in memory holding the 32-bit pValue.
FtkChunk* NewLongChunk(FtkContext& pContext, uint32_t pId, uint32_t pValue) {
  FtkChunk* lChunk = nullptr;
  static_cast<FtkLongRecord*>(FtkNewChunkWithData(pContext, &lChunk, pId))->mValue = pValue;
  return lChunk;
}

// The record gets its own duplicate of pText, so the caller's string need not outlive the chunk.
FtkChunk* NewStringChunk(FtkContext& pContext, uint32_t pId, const char* pText) {
  FtkChunk* lChunk = nullptr;
  static_cast<FtkStringRecord*>(FtkNewChunkWithData(pContext, &lChunk, pId))->mText = FtkStrDup(pText);
  return lChunk;
}

// The place of a new child depends on the priority of its id and not on the order of the calls,
// which here is deliberately not the sorted one.
TEST_F(FtkChunkTree, SortedInsertionFollowsThePriorities) {
  FtkChunk* lParent = NewChunk(mContext, MDATA);
  for (uint32_t lId : {MESH_VERSION, M3D_VERSION, NAMED_OBJECT, MASTER_SCALE}) {
    FtkAddChildChunkSorted(mContext, lParent, NewChunk(mContext, lId));
  }
  EXPECT_EQ(ChildIds(lParent), (std::vector<uint32_t>{M3D_VERSION, MESH_VERSION, MASTER_SCALE, NAMED_OBJECT}));
  // Equal priorities keep their order; an unlisted id goes last whatever comes
  // after it.
  FtkChunk* lSecond = NewChunk(mContext, NAMED_OBJECT);
  // Added before lSecond and KFDATA, yet both must end up in front of it.
  FtkAddChildChunkSorted(mContext, lParent, NewChunk(mContext, 0x1234));
  FtkAddChildChunkSorted(mContext, lParent, lSecond);
  FtkAddChildChunkSorted(mContext, lParent, NewChunk(mContext, KFDATA));
  // KFDATA, though added last, lands between M3D_VERSION and MESH_VERSION, and the unlisted 0x1234
  // stays at the end.
  EXPECT_EQ(ChildIds(lParent), (std::vector<uint32_t>{M3D_VERSION, KFDATA, MESH_VERSION, MASTER_SCALE,
                                                        NAMED_OBJECT, NAMED_OBJECT, 0x1234}));
  // Five steps from the first child reach the sixth, the later of the two NAMED_OBJECT chunks: a
  // newcomer goes behind those of equal priority.
  EXPECT_EQ(lParent->mChildren->mNext->mNext->mNext->mNext->mNext, lSecond);
  // OBJ_HIDDEN after the N_TRI_OBJECT of its object.
  FtkChunk* lObject = NewChunk(mContext, NAMED_OBJECT);
  FtkAddChildChunkSorted(mContext, lObject, NewChunk(mContext, N_TRI_OBJECT));
  FtkAddChildChunkSorted(mContext, lObject, NewChunk(mContext, OBJ_HIDDEN));
  FtkAddChildChunkSorted(mContext, lObject, NewChunk(mContext, OBJ_MATTE));
  EXPECT_EQ(ChildIds(lObject), (std::vector<uint32_t>{N_TRI_OBJECT, OBJ_HIDDEN, OBJ_MATTE}));
  // With no parent the call is refused and lObject is not taken over, so the test still has to
  // free it below.
  FtkAddChildChunkSorted(mContext, nullptr, lObject);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkFreeChunkTree(&lObject);
  FtkFreeChunkTree(&lParent);
  EXPECT_EQ(FtkGetChunkOrder(NULL_CHUNK), 35);
  EXPECT_EQ(FtkGetChunkOrder(USE_V_GRADIENT), 12);
  EXPECT_EQ(FtkGetChunkOrder(LIGHT_NODE_TAG), 0);
}

// The tree holds two NAMED_OBJECT chunks, one directly below MDATA and one inside MAT_ENTRY, so
// that the two searches give different answers from the same place.
TEST_F(FtkChunkTree, FindSearchesDescendantsFindNextOnlySiblings) {
  FtkChunk* lRoot = NewChunk(mContext, M3DMAGIC);
  FtkChunk* lData = NewChunk(mContext, MDATA);
  FtkChunk* lObject = NewChunk(mContext, NAMED_OBJECT);
  FtkAppendChildChunk(mContext, lRoot, lData);
  FtkAppendChildChunk(mContext, lData, NewChunk(mContext, MESH_VERSION));
  FtkAppendChildChunk(mContext, lData, NewChunk(mContext, MAT_ENTRY));
  // Linked by hand; this object comes before lObject in pre-order but is not a sibling of it.
  lData->mChildren->mNext->mChildren = NewChunk(mContext, NAMED_OBJECT);  // nested deeper
  FtkAppendChildChunk(mContext, lData, lObject);
  FtkChunk* lFound = nullptr;
  FtkFindChunk(mContext, lData, NAMED_OBJECT, &lFound);
  EXPECT_EQ(lFound, lData->mChildren->mNext->mChildren);  // depth first, pre-order
  FtkFindChunk(mContext, lData, MDATA, &lFound);
  EXPECT_EQ(lFound, lData);  // the start itself
  FtkFindChunk(mContext, lData->mChildren, MAT_ENTRY, &lFound);
  // lFound held lData from the search before, so a failed search must reset the result to null and
  // not leave it alone.
  EXPECT_EQ(lFound, nullptr);  // not the start's siblings
  // Starts at MESH_VERSION and follows only mNext, so it passes MAT_ENTRY without seeing the
  // object nested in it.
  FtkFindNextChunk(mContext, lData->mChildren, NAMED_OBJECT, &lFound);
  EXPECT_EQ(lFound, lObject);  // direct children only
  FtkFindChunk(mContext, lRoot, KFDATA, &lFound);
  EXPECT_EQ(lFound, nullptr);
  // Without a place for the result the call is an invalid argument, unlike a search that merely
  // finds nothing.
  FtkFindChunk(mContext, lRoot, KFDATA, nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkFreeChunkTree(&lRoot);
}

// Replacing empties an existing child where it stands or adds a missing one, copying duplicates
// the records too, and clearing turns a chunk into a null chunk.
TEST_F(FtkChunkTree, ReplaceClearAndCopy) {
  FtkChunk* lParent = NewChunk(mContext, M3DMAGIC);
  FtkAddChildChunkSorted(mContext, lParent, NewLongChunk(mContext, M3D_VERSION, 2));
  FtkAddChildChunkSorted(mContext, lParent, NewChunk(mContext, MDATA));
  FtkChunk* lVersion = nullptr;
  FtkReplaceChildChunk(mContext, lParent, M3D_VERSION, &lVersion);
  EXPECT_EQ(lVersion, lParent->mChildren);  // cleared in its place
  // The id is kept here, whereas FtkClearChunk, used further down, sets it to 0.
  EXPECT_EQ(lVersion->mId, M3D_VERSION);
  EXPECT_EQ(lVersion->mData, nullptr);
  EXPECT_NE(lVersion->mNext, nullptr);  // its sibling link stays
  FtkChunk* lKeyframer = nullptr;
  // There is no KFDATA yet, so one is made and linked behind MDATA.
  FtkReplaceChildChunk(mContext, lParent, KFDATA, &lKeyframer);
  EXPECT_EQ(ChildIds(lParent), (std::vector<uint32_t>{M3D_VERSION, MDATA, KFDATA}));

  // A copy of chunks built in memory owns copies of their records.
  FtkAppendChildChunk(mContext, lKeyframer, NewStringChunk(mContext, INSTANCE_NAME, "A"));
  FtkChunk* lCopy = nullptr;
  FtkCopyChunkTree(mContext, lParent, &lCopy);
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(ChildIds(lCopy), ChildIds(lParent));
  EXPECT_EQ(lCopy->mNext, nullptr);
  FtkChunk* lName = ChildOf(mContext, ChildOf(mContext, lCopy, KFDATA), INSTANCE_NAME);
  ASSERT_NE(lName, nullptr);
  // The two pointers must differ: both trees are freed at the end, and a shared record would be
  // freed twice.
  EXPECT_NE(lName->mData, lKeyframer->mChildren->mData);
  EXPECT_STREQ(static_cast<FtkStringRecord*>(lName->mData)->mText, "A");
  FtkClearChunk(mContext, lCopy);
  EXPECT_EQ(lCopy->mId, 0u);
  EXPECT_EQ(lCopy->mChildren, nullptr);
  // A cleared chunk no longer refers to a file, so no record can be fetched for it from its former
  // source.
  EXPECT_EQ(lCopy->mSourceIndex, kFtkNoFileIndex);
  FtkFreeChunkTree(&lCopy);
  FtkFreeChunkTree(&lParent);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

TEST_F(FtkChunkTree, IsNodeTag) {
  for (uint32_t lId : {TARGET_NODE_TAG, OBJECT_NODE_TAG, CAMERA_NODE_TAG, LIGHT_NODE_TAG,
                       L_TARGET_NODE_TAG, SPOTLIGHT_NODE_TAG}) {
    EXPECT_TRUE(FtkIsNodeTag(lId)) << lId;
  }
  // Despite its name, AMBIENT_NODE_TAG does not count as a node tag, so code that relies on this
  // test passes over ambient nodes.
  EXPECT_FALSE(FtkIsNodeTag(AMBIENT_NODE_TAG));
  EXPECT_FALSE(FtkIsNodeTag(KFDATA));
}

// A tree built in memory is written with length 0 in each header first; every
// length is patched afterwards. PARENT_NAME and cleared chunks are never
// written.
TEST_F(FtkChunkTree, WritesAMemoryTreeWithPatchedLengths) {
  FtkChunk* lRoot = NewChunk(mContext, M3DMAGIC);
  FtkAddChildChunkSorted(mContext, lRoot, NewLongChunk(mContext, M3D_VERSION, 3));
  FtkChunk* lKeyframer = NewChunk(mContext, KFDATA);
  FtkAddChildChunkSorted(mContext, lRoot, lKeyframer);
  FtkChunk* lNode = NewChunk(mContext, OBJECT_NODE_TAG);
  FtkAppendChildChunk(mContext, lKeyframer, lNode);
  // The parent name given here becomes a PARENT_NAME chunk in memory, which the expected bytes
  // below leave out.
  FtkAddNodeHeader(mContext, "Box01", 1, 2, "Parent", lNode);
  FtkAppendChildChunk(mContext, lKeyframer, NewChunk(mContext, CAMERA_NODE_TAG));
  FtkClearChunk(mContext, lKeyframer->mChildren->mNext);  // a null chunk now
  ASSERT_FALSE(FtkIsErrorPending(mContext));

  FtkFile* lFile = FtkOpenFile(mContext, (mFolder / "tree.3ds").c_str(), "wb");
  FtkSetCurrentFile(mContext, lFile);
  FtkWriteChunkTree(mContext, lRoot, lFile->mIndex);
  FtkCloseFile(mContext, lFile);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // Counted from the inside, each header being 6 bytes: NODE_HDR is 6 + 6 for the name with its
  // NUL + 6 for three words = 18, the object node 24, KFDATA 30, M3D_VERSION 10, and the root 6 +
  // 10 + 30 = 46.
  const std::string lExpected =
      Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                          Chunk(KFDATA, Chunk(OBJECT_NODE_TAG,
                                              Chunk(NODE_HDR, Bytes().Str("Box01").U16(1).U16(2).U16(0xFFFF).str()))));
  EXPECT_EQ(ReadFileBytes(mFolder / "tree.3ds"), lExpected);
  EXPECT_EQ(lRoot->mLength, lExpected.size());
  // The 16 bytes are the root's header (6) and the M3D_VERSION chunk (10), which leaves 30. The
  // skipped camera node and parent name must not be counted in the length either.
  EXPECT_EQ(lKeyframer->mLength, lExpected.size() - 16);
  EXPECT_EQ(lRoot->mTargetIndex, 0);
  // Written again, the lengths are right already and the bytes the same.
  lFile = FtkOpenFile(mContext, (mFolder / "again.3ds").c_str(), "wb");
  FtkWriteChunkTree(mContext, lRoot, lFile->mIndex);
  FtkCloseFile(mContext, lFile);
  EXPECT_EQ(ReadFileBytes(mFolder / "again.3ds"), lExpected);
  FtkWriteChunkTree(mContext, nullptr, 0);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkFreeChunkTree(&lRoot);
}

// A tree larger than the write buffer's block: the headers of the chunks
// that were open when a block went out are patched at the end, and the file
// is that of the unbuffered writer.
TEST_F(FtkChunkTree, BufferedWriteOfALargeTreeMatchesTheStreamWrite) {
  // The same tree is written through the buffer and directly, and the two files must be equal.
  FtkChunk* lRoot = NewChunk(mContext, M3DMAGIC);
  FtkChunk* lData = NewChunk(mContext, MDATA);
  FtkAddChildChunkSorted(mContext, lRoot, lData);
  std::string lPayload(997, 'x');
  for (int i = 0; i < 1500; ++i) {
    // Changing the first byte, which repeats after 256 objects, makes neighbouring payloads
    // differ, so a block written twice or out of order would show up in the comparison.
    lPayload[0] = static_cast<char>(i);
    FtkChunk* lObject = NewChunk(mContext, NAMED_OBJECT);
    FtkAppendChildChunk(mContext, lData, lObject);
    FtkAddRawChunk(mContext, lObject, 0x7777, lPayload.data(), static_cast<uint32_t>(lPayload.size()));
  }
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  auto Write = [&](const char* pName, bool pBuffered) {
    FtkFile* lFile = FtkOpenFile(mContext, (mFolder / pName).c_str(), "wb");
    FtkSetCurrentFile(mContext, lFile);
    // With the tree starting at offset 1, a length patched at a position counted from the start of
    // the tree would land one byte off.
    FtkWriteByte(mContext, 0xAB);  // the tree starts after a byte of something else
    if (pBuffered) FtkBeginWriteBuffer(lFile);
    FtkWriteChunkTree(mContext, lRoot, lFile->mIndex);
    // Asked before the buffer is ended, so the position must include bytes that are still held in
    // memory.
    EXPECT_EQ(FtkTell(mContext), 1 + lRoot->mLength);
    // The buffer has to be ended while the file is still open, since its remaining bytes and the
    // late length patches go into that file.
    if (pBuffered) FtkEndWriteBuffer(mContext, lFile);
    FtkCloseFile(mContext, lFile);
    return ReadFileBytes(mFolder / pName);
  };
  // The buffered write must come first: only then are the lengths still 0 and in need of patching.
  // The direct write would fill them in and leave the buffered one nothing to do.
  const std::string lBuffered = Write("buffered.3ds", true);  // lengths patched
  const std::string lDirect = Write("direct.3ds", false);     // lengths right already
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // Each object takes at least 997 + 6 + 6 = 1009 bytes, so 1500 of them make over 1.5 million,
  // well past 1 MiB (1048576).
  EXPECT_GT(lBuffered.size(), size_t(1) << 20);
  EXPECT_EQ(lBuffered.size(), 1 + lRoot->mLength);
  // Compared as a plain truth value, so that a mismatch does not print both files in full.
  EXPECT_TRUE(lBuffered == lDirect);
  FtkFreeChunkTree(&lRoot);
}

// Follows one record through its life: absent after reading, loaded on request, dropped again, and
// out of reach once its file is closed.
TEST_F(FtkChunkTree, ReadingLoadsHeadersOnlyAndRecordsOnDemand) {
  FtkDatabase* lDatabase = nullptr;
  FtkFile* lFile = ReadDatabaseFrom(
      "a.3ds", MeshFile(Chunk(NAMED_OBJECT, Bytes().Str("Box01").str() + Chunk(N_TRI_OBJECT, ""))),
      &lDatabase);
  ASSERT_NE(lFile, nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // No record is loaded, not even those the database reads of keyframer nodes.
  std::vector<FtkChunk*> lStack{lDatabase->mRoot};
  while (!lStack.empty()) {
    FtkChunk* lChunk = lStack.back();
    lStack.pop_back();
    EXPECT_EQ(lChunk->mData, nullptr) << FtkGetChunkName(lChunk->mId);
    EXPECT_EQ(lChunk->mSourceIndex, lFile->mIndex);
    for (FtkChunk* lChild = lChunk->mChildren; lChild; lChild = lChild->mNext) lStack.push_back(lChild);
  }
  FtkChunk* lObject = nullptr;
  FtkFindChunk(mContext, lDatabase->mRoot, NAMED_OBJECT, &lObject);
  ASSERT_NE(lObject, nullptr);
  // The position is that of the chunk's header in the file: the root header (6), M3D_VERSION (10),
  // the MDATA header (6) and MESH_VERSION (10) come before it, 32 bytes in all.
  EXPECT_EQ(lObject->mPosition, 6u + 10 + 6 + 10);
  EXPECT_STREQ(static_cast<FtkStringRecord*>(FtkReadChunkData(mContext, lObject))->mText, "Box01");
  // Dropping the record loses nothing while the file is open, since it can be read from there
  // again.
  FtkReleaseFileChunkData(mContext, lObject);
  EXPECT_EQ(lObject->mData, nullptr);
  // Once the file is closed, a record that was not loaded cannot be.
  FtkCloseFile(mContext, lFile);
  // The chunk still names its source file, but that file is no longer open, so the result is null
  // with a reading error.
  EXPECT_EQ(FtkReadChunkData(mContext, lObject), nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_READING_FILE}));
  FtkReleaseDatabase(&lDatabase);
  EXPECT_EQ(lDatabase, nullptr);
}

// An entry is read by its own rules: an unexpected id ends it, and a child too long for it is
// skipped, neither of which is an error.
TEST_F(FtkChunkTree, XDataEntriesKeepOnlyTheirValueChunks) {
  const std::string lApp = Chunk(XDATA_APPNAME, Bytes().Str("app").str());
  const std::string lString = Chunk(XDATA_STRING, Bytes().Str("value").str());
  // 0x1234 ends the entry: what follows it is not read.
  std::string lEntry = Chunk(XDATA_ENTRY, lApp + lString + Chunk(0x1234, "ab") + lString);
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("x.3ds", MeshFile(Chunk(XDATA_SECTION, lEntry)), &lDatabase), nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lEntryChunk = nullptr;
  FtkFindChunk(mContext, lDatabase->mRoot, XDATA_ENTRY, &lEntryChunk);
  ASSERT_NE(lEntryChunk, nullptr);
  EXPECT_EQ(ChildIds(lEntryChunk), (std::vector<uint32_t>{XDATA_APPNAME, XDATA_STRING}));
  // The section is the last child of MDATA: reading resumes after the whole entry, so the rest of
  // it does not turn up as chunks further out.
  EXPECT_EQ(ChildOf(mContext, ChildOf(mContext, lDatabase->mRoot, MDATA), MESH_VERSION)->mNext->mNext, nullptr);
  FtkReleaseDatabase(&lDatabase);

  // A child ending past its entry is dropped and reading goes on right after
  // its header: here, inside its data, at a complete XDATA_STRING.
  const std::string lLong = Bytes().U16(XDATA_STRING).U32(200).str() + lString;
  lEntry = Chunk(XDATA_ENTRY, lApp + lLong);
  ASSERT_NE(ReadDatabaseFrom("y.3ds", MeshFile(Chunk(XDATA_SECTION, lEntry)), &lDatabase), nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkFindChunk(mContext, lDatabase->mRoot, XDATA_ENTRY, &lEntryChunk);
  EXPECT_EQ(ChildIds(lEntryChunk), (std::vector<uint32_t>{XDATA_APPNAME, XDATA_STRING}));
  // A length of 12 (a 6-byte header, five letters and a NUL) shows that the inner string was kept
  // and not the one that claimed 200.
  EXPECT_EQ(lEntryChunk->mChildren->mNext->mLength, lString.size());
  FtkReleaseDatabase(&lDatabase);
}

// Lengths that contradict their surroundings must stop the reading with an error, and the tree
// read up to that point must still be there to be released.
TEST_F(FtkChunkTree, BadLengthsAreInvalidChunks) {
  struct Case {
    const char* mName;
    std::string mData;
  };
  // The first two lengths are smaller than the 6-byte header itself. MAT_NAME claims 50 bytes
  // where its parent has room for 8, FACE_ARRAY counts 100 faces with 2 bytes left after the
  // count, and the last name is one character over the limit.
  const Case lCases[] = {
      {"LengthBelowSix", Bytes().U16(0x1234).U32(3).str() + Chunk(0x1235, "")},
      {"LengthZero", Bytes().U16(0x1234).U32(0).str() + Chunk(0x1235, "")},
      {"ChildPastParent", Chunk(MAT_ENTRY, Bytes().U16(MAT_NAME).U32(50).Str("x").str())},
      {"OwnDataPastChunk", Bytes().U16(FACE_ARRAY).U32(10).U16(100).U16(0).str()},
      {"OwnNameTooLong", Chunk(NAMED_OBJECT, Bytes().Str(std::string(kFtkNameLength + 1, 'n')).str())},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    FtkCloseAllFiles(mContext);
    FtkClearErrors(mContext);
    FtkDatabase* lDatabase = nullptr;
    ReadDatabaseFrom("bad.3ds", MeshFile(lCase.mData), &lDatabase);
    std::vector<int32_t> lCodes = ErrorCodes(mContext);
    // The codes run from the cause outwards: first what was wrong in the chunk, then the failed
    // reading of the database, and last its failed creation.
    ASSERT_GE(lCodes.size(), 2u);
    EXPECT_TRUE(lCodes[0] == ERR_INVALID_CHUNK || lCodes[0] == ERR_READING_FILE) << lCodes[0];
    EXPECT_EQ(lCodes[1], ERR_READING_DATABASE);
    EXPECT_EQ(lCodes.back(), ERR_CREATING_DATABASE);
    EXPECT_NE(lDatabase->mRoot, nullptr);  // the part read stays
    FtkReleaseDatabase(&lDatabase);
  }
}

TEST_F(FtkChunkTree, ChangedRecordsOfAReadFileSurviveWriting) {
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("in.3ds", MeshFile(Chunk(MASTER_SCALE, Bytes().F32(1).str())), &lDatabase),
            nullptr);
  FtkChunk* lScale = nullptr;
  FtkFindChunk(mContext, lDatabase->mRoot, MASTER_SCALE, &lScale);
  // Changes only the record in memory; the source file keeps 1, so the 8 can reach the output only
  // from this record.
  static_cast<FtkFloatRecord*>(FtkReadChunkData(mContext, lScale))->mValue = 8;
  const std::string lExpected = MeshFile(Chunk(MASTER_SCALE, Bytes().F32(8).str()));
  EXPECT_EQ(WriteDatabaseTo("out1.3ds", lDatabase), lExpected);
  // The second write gives the same bytes only if the first one did not drop the changed record as
  // it drops those it loaded itself.
  EXPECT_EQ(WriteDatabaseTo("out2.3ds", lDatabase), lExpected);
  // Records loaded only for writing are dropped again.
  FtkChunk* lVersion = nullptr;
  FtkFindChunk(mContext, lDatabase->mRoot, KFHDR, &lVersion);
  EXPECT_NE(lVersion->mData, nullptr);  // stamped: changed in memory
  FtkChunk* lData = ChildOf(mContext, lDatabase->mRoot, MDATA);
  EXPECT_EQ(lData->mChildren->mNext->mData, lScale->mData);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseDatabase(&lDatabase);
}

// Name lists have a fixed number of entries that start empty, while string lists grow as strings
// are added.
TEST_F(FtkChunkTree, NameAndStringLists) {
  FtkNameList* lNames = nullptr;
  FtkInitNameList(mContext, &lNames, 3);
  ASSERT_NE(lNames, nullptr);
  EXPECT_EQ(lNames->mCount, 3u);
  EXPECT_EQ(lNames->mEntries[2].mName, nullptr);
  lNames->mEntries[1].mName = FtkStrDup("b");
  FtkReleaseNameList(&lNames);
  EXPECT_EQ(lNames, nullptr);

  FtkStringList* lList = nullptr;
  FtkInitStringList(mContext, &lList, 0);
  ASSERT_NE(lList, nullptr);
  // A requested size of 0 still gives room for 5 strings.
  EXPECT_EQ(lList->mCapacity, 5u);
  for (int i = 0; i < 12; ++i) FtkAddToStringList(mContext, lList, std::to_string(i).c_str());
  EXPECT_EQ(lList->mCount, 12u);
  // The room grows in steps of 5: the 6th string raises it to 10 and the 11th to 15, which holds
  // all 12.
  EXPECT_EQ(lList->mCapacity, 15u);
  EXPECT_STREQ(lList->mStrings[11], "11");
  // Slots past the count but within the capacity are null, here the 13th of 15.
  EXPECT_EQ(lList->mStrings[12], nullptr);
  FtkReleaseStringList(mContext, &lList);
  EXPECT_EQ(lList, nullptr);
  FtkReleaseStringList(mContext, nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
}

}  // namespace
