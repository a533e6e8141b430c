/*
 * Checks how parent links, ids, version stamps, the keyframer header and the tracks behave in the
 * keyframer branch of a database. A parent link has two forms: a PARENT_NAME text in the tree, and
 * a 16-bit parent id in NODE_HDR. Writing turns names into ids and reading turns ids into names,
 * so the tests either build nodes with AddNode and write them, or assemble raw bytes with Node and
 * read them. Errors collect in the shared mContext, and the tests compare the exact list of codes
 * in call order.
 */
#include "ftk_record_cases.h"

using namespace ftktest;

namespace {

using FtkKeyframer = FtkTest;

// A node chunk: NODE_ID (when pId is not null), NODE_HDR with pParent as its
// parent id, and the instance name when given.
std::string Node(uint32_t pTag, const int* pId, const char* pName, uint16_t pParent,
                 const char* pInstance = nullptr) {
  std::string lBody;
  // The id comes as a pointer so that null can mean a node without NODE_ID, which no integer value
  // could express.
  if (pId) lBody += Chunk(NODE_ID, Bytes().U16(static_cast<uint16_t>(*pId)).str());
  // A pParent of 0xFFFF is -1 in 16 bits and means no parent.
  lBody += Chunk(NODE_HDR, Bytes().Str(pName).U16(0).U16(0).U16(pParent).str());
  if (pInstance) lBody += Chunk(INSTANCE_NAME, Bytes().Str(pInstance).str());
  return Chunk(pTag, lBody);
}

// Tells three cases apart: null when there is no PARENT_NAME or its record is not loaded, "" for
// an empty name, and otherwise the text. It looks at mData as it stands and reads nothing from the
// file.
const char* ParentNameOf(FtkContext& pContext, FtkChunk* pNode) {
  FtkChunk* lParent = nullptr;
  // FtkFindChunk has to look deeper than the direct children here, because PARENT_NAME does not
  // show up in ChildIds of a node.
  FtkFindChunk(pContext, pNode, PARENT_NAME, &lParent);
  if (!lParent || !lParent->mData) return nullptr;
  return static_cast<FtkStringRecord*>(lParent->mData)->mText;
}

// Goes through FtkReadChunkData rather than mData, so it also works on a node whose header record
// is not loaded yet. The node must have a NODE_HDR.
FtkNodeHdr* HeaderOf(FtkContext& pContext, FtkChunk* pNode) {
  return static_cast<FtkNodeHdr*>(FtkReadChunkData(pContext, ChildOf(pContext, pNode, NODE_HDR)));
}

// The cast to int16_t makes a stored 0xFFFF come out as -1, the id of a node that has not been
// numbered. The node must have a NODE_ID, since the record is used without a null check.
int16_t IdOf(FtkContext& pContext, FtkChunk* pNode) {
  return static_cast<int16_t>(
      static_cast<FtkShortRecord*>(FtkReadChunkData(pContext, ChildOf(pContext, pNode, NODE_ID)))->mValue);
}

// A node built in memory: NODE_ID and NODE_HDR with a PARENT_NAME of pParent.
FtkChunk* AddNode(FtkContext& pContext, FtkChunk* pKeyframer, uint32_t pTag, const char* pName, const char* pParent) {
  // The node is linked under pKeyframer at once, so the tests release it with the database and not
  // by itself. A null pParent means no parent, whereas an empty string still makes a PARENT_NAME.
  FtkChunk* lNode = FtkAddChildOfType(pContext, pTag, pKeyframer);
  FtkAddNodeIdChunk(pContext, lNode);
  FtkAddNodeHeader(pContext, pName, 0, 0, pParent, lNode);
  return lNode;
}

// Parent names become parent ids when written and parent ids become names
// when read back.
TEST_F(FtkKeyframer, HierarchyOfTheWorkedExample) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MESH_FILE);
  FtkChunk* lKeyframer = nullptr;
  FtkGetKeyframerChunk(mContext, lDatabase->mRoot, &lKeyframer);
  // The ambient node is added first but expected last in the child list below: children are placed
  // by their tag, not by the order of the calls.
  FtkChunk* lAmbient = AddNode(mContext, lKeyframer, AMBIENT_NODE_TAG, "$AMBIENT$", nullptr);
  FtkChunk* lBox = AddNode(mContext, lKeyframer, OBJECT_NODE_TAG, "box", nullptr);
  FtkChunk* lInstance = nullptr;
  // The call returns the new record and leaves its chunk in lInstance, so the text can be set
  // before the chunk is linked into the box. The record gets its own copy of the text, not the
  // literal.
  static_cast<FtkStringRecord*>(FtkNewChunkWithData(mContext, &lInstance, INSTANCE_NAME))->mText = FtkStrDup("a");
  FtkAddChildChunkSorted(mContext, lBox, lInstance);
  // A parent with an instance name is addressed as object name, dot, instance name, here "box" and
  // "a".
  FtkChunk* lCamera = AddNode(mContext, lKeyframer, CAMERA_NODE_TAG, "cam", "box.a");
  // The target shares the name "cam" with its camera. The two are still separate nodes and get
  // separate ids below.
  FtkChunk* lTarget = AddNode(mContext, lKeyframer, TARGET_NODE_TAG, "cam", nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(ChildIds(lKeyframer),
            (std::vector<uint32_t>{KFHDR, OBJECT_NODE_TAG, CAMERA_NODE_TAG, TARGET_NODE_TAG, AMBIENT_NODE_TAG}));

  WriteDatabaseTo("h.3ds", lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // Writing numbers the nodes in the tree itself, so the pointers from before the write show the
  // result. The ambient node keeps -1 and takes no number; the others count from 0 in child order:
  // box 0, camera 1, target 2.
  EXPECT_EQ(IdOf(mContext, lAmbient), -1);
  EXPECT_EQ(IdOf(mContext, lBox), 0);
  EXPECT_EQ(IdOf(mContext, lCamera), 1);
  EXPECT_EQ(IdOf(mContext, lTarget), 2);
  // "box.a" was resolved to the box's id 0. Nodes without a parent name hold -1.
  EXPECT_EQ(HeaderOf(mContext, lCamera)->mParentIndex, 0);
  EXPECT_EQ(HeaderOf(mContext, lTarget)->mParentIndex, -1);
  EXPECT_EQ(HeaderOf(mContext, lBox)->mParentIndex, -1);
  FtkReleaseDatabase(&lDatabase);

  // The bytes are loaded into a new database, so from here on the old node pointers are gone and
  // the nodes have to be looked up again.
  ASSERT_NE(ReadDatabaseFrom("h.3ds", ReadFileBytes(mFolder / "h.3ds"), &lDatabase), nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  lKeyframer = ChildOf(mContext, lDatabase->mRoot, KFDATA);
  FtkChunk* lReadCamera = ChildOf(mContext, lKeyframer, CAMERA_NODE_TAG);
  ASSERT_NE(ParentNameOf(mContext, lReadCamera), nullptr);
  EXPECT_STREQ(ParentNameOf(mContext, lReadCamera), "box.a");
  // A parent id of -1 leaves no PARENT_NAME at all, not an empty one.
  EXPECT_EQ(ParentNameOf(mContext, ChildOf(mContext, lKeyframer, TARGET_NODE_TAG)), nullptr);
  EXPECT_EQ(ParentNameOf(mContext, ChildOf(mContext, lKeyframer, OBJECT_NODE_TAG)), nullptr);
  char lBuffer[22];
  // The same name through the library's own call, which fills a buffer of the caller and is told
  // its size.
  FtkReadParentName(mContext, lReadCamera, lBuffer, sizeof(lBuffer));
  EXPECT_STREQ(lBuffer, "box.a");
  // The records the passes read of a file were dropped again.
  EXPECT_EQ(ChildOf(mContext, lReadCamera, NODE_ID)->mData, nullptr);
  FtkReleaseDatabase(&lDatabase);
}

// Two objects serve as possible parents: "box" with instance "a", which gets id 0, and "sphere"
// without an instance, which gets id 1. Six lights then name a parent in different spellings, and
// the write has to resolve or reject each one.
TEST_F(FtkKeyframer, ParentNamesMatchNameAndInstanceExactly) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MESH_FILE);
  FtkChunk* lKeyframer = ChildOf(mContext, lDatabase->mRoot, KFDATA);
  FtkChunk* lWithInstance = AddNode(mContext, lKeyframer, OBJECT_NODE_TAG, "box", nullptr);
  FtkChunk* lInstance = nullptr;
  static_cast<FtkStringRecord*>(FtkNewChunkWithData(mContext, &lInstance, INSTANCE_NAME))->mText = FtkStrDup("a");
  FtkAddChildChunkSorted(mContext, lWithInstance, lInstance);
  AddNode(mContext, lKeyframer, OBJECT_NODE_TAG, "sphere", nullptr);
  struct Case {
    const char* mParent;
    int16_t mParentId;
  };
  // The whole text must match. "box" fails because that node is called "box.a", "sphere.a" fails
  // because the sphere has no instance, and "box." fails because it asks for an empty instance
  // name. A name without a match gives -1 and no error.
  const Case lCases[] = {{"box", -1}, {"box.a", 0}, {"sphere.a", -1}, {"sphere", 1}, {"", -1}, {"box.", -1}};
  // Pointers are kept in the order of lCases, since the lights share both tag and name and could
  // not be told apart by a search. Index i must mean the same case in both arrays.
  std::vector<FtkChunk*> lChildren;
  for (const Case& lCase : lCases)
    lChildren.push_back(AddNode(mContext, lKeyframer, LIGHT_NODE_TAG, "omni", lCase.mParent));
  WriteDatabaseTo("p.3ds", lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  for (size_t i = 0; i < lChildren.size(); ++i) {
    EXPECT_EQ(HeaderOf(mContext, lChildren[i])->mParentIndex, lCases[i].mParentId) << lCases[i].mParent;
  }
  // An empty text still made a PARENT_NAME chunk.
  EXPECT_STREQ(ParentNameOf(mContext, lChildren[4]), "");
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkKeyframer, ReadingNamesParentsOnlyWhereIdsAgree) {
  // Node takes the address of an id, so the ids live in an array.
  const int lIds[] = {0, 1, 2};
  // The omni's parent id 7 names no node; the camera's names the box.
  std::string lNodes = Node(OBJECT_NODE_TAG, &lIds[0], "box", 0xFFFF) +
                       Node(CAMERA_NODE_TAG, &lIds[1], "cam", 0) + Node(LIGHT_NODE_TAG, &lIds[2], "omni", 7);
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("r.3ds", MeshFile("", lNodes), &lDatabase), nullptr);
  FtkChunk* lKeyframer = ChildOf(mContext, lDatabase->mRoot, KFDATA);
  // The camera's parent id 0 equals the box's NODE_ID 0. The box has no instance name, so the text
  // is "box" without a dot.
  EXPECT_STREQ(ParentNameOf(mContext, ChildOf(mContext, lKeyframer, CAMERA_NODE_TAG)), "box");
  EXPECT_EQ(ParentNameOf(mContext, ChildOf(mContext, lKeyframer, LIGHT_NODE_TAG)), nullptr);
  FtkReleaseDatabase(&lDatabase);

  // Without NODE_ID chunks no node gets a PARENT_NAME.
  lNodes = Node(OBJECT_NODE_TAG, nullptr, "box", 0xFFFF) + Node(CAMERA_NODE_TAG, nullptr, "cam", 0);
  // The camera still carries parent id 0, but a node's position does not stand in for a missing
  // NODE_ID, so nothing matches. This is not an error either.
  ASSERT_NE(ReadDatabaseFrom("s.3ds", MeshFile("", lNodes), &lDatabase), nullptr);
  EXPECT_EQ(ParentNameOf(mContext, ChildOf(mContext, ChildOf(mContext, lDatabase->mRoot, KFDATA), CAMERA_NODE_TAG)),
            nullptr);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseDatabase(&lDatabase);
}

// Node ids of a file-read database are renumbered when written, and the
// renumbered ids are what the file gets, together with the parent ids.
TEST_F(FtkKeyframer, RenumberedIdsOfAReadFileAreWritten) {
  // Ids with gaps show the renumbering: box 5 becomes 0, camera 9 becomes 1, and the camera's
  // parent id 5 has to follow to 0.
  const int lIds[] = {5, 9};
  const std::string lNodes =
      Node(OBJECT_NODE_TAG, &lIds[0], "box", 0xFFFF) + Node(CAMERA_NODE_TAG, &lIds[1], "cam", 5);
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("ids.3ds", MeshFile("", lNodes), &lDatabase), nullptr);
  const std::string lWritten = WriteDatabaseTo("out.3ds", lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const int lNewIds[] = {0, 1};
  // Comparing whole files also shows that the PARENT_NAME made on reading is not written: the
  // expected nodes hold just NODE_ID and NODE_HDR.
  EXPECT_EQ(lWritten, MeshFile("", Node(OBJECT_NODE_TAG, &lNewIds[0], "box", 0xFFFF) +
                                       Node(CAMERA_NODE_TAG, &lNewIds[1], "cam", 0)));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkKeyframer, HierarchyListHelpers) {
  // The list belongs to the context, so it is emptied first to make lFirst its head.
  FtkFreeHierarchy(mContext);
  FtkHierarchyEntry* lFirst = FtkNewHierarchyEntry(mContext);
  lFirst->mId = -1;
  lFirst->mName = FtkStrDup("a");
  // New entries go to the end of the list: FtkGetHierarchy still returns lFirst after this one.
  FtkHierarchyEntry* lSecond = FtkNewHierarchyEntry(mContext);
  lSecond->mId = 5;
  lSecond->mName = FtkStrDup("a");
  lSecond->mInstanceName = FtkStrDup("");
  EXPECT_EQ(FtkGetHierarchy(mContext), lFirst);
  EXPECT_EQ(FtkFindHierarchyEntryByName(mContext, "a"), lFirst);
  EXPECT_EQ(FtkFindHierarchyEntryByName(mContext, "a."), lSecond);  // an empty instance name is a name
  EXPECT_EQ(FtkFindHierarchyEntryById(mContext, 5), lSecond);
  // Ids are given by list position from 0, whatever they were before: -1 becomes 0 and 5 becomes
  // 1. A search for the old id 5 then finds nothing.
  FtkRenumberHierarchy(mContext);
  EXPECT_EQ(lFirst->mId, 0);
  EXPECT_EQ(lSecond->mId, 1);
  EXPECT_EQ(FtkFindHierarchyEntryById(mContext, 5), nullptr);
  EXPECT_EQ(FtkFindHierarchyEntryById(mContext, 1), lSecond);
  // This ends the life of lFirst and lSecond; neither may be used after it.
  FtkFreeHierarchy(mContext);
  EXPECT_EQ(FtkGetHierarchy(mContext), nullptr);
  FtkParentIdsToNames(mContext, nullptr);
  FtkParentNamesToIds(mContext, nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG, ERR_INVALID_ARG}));
}

TEST_F(FtkKeyframer, VersionStampsByKind) {
  // mM3d and mMesh say whether the version chunk is expected, and an mRevision of 0 that no KFHDR
  // is.
  struct Case {
    int mType;
    uint32_t mVersion;
    bool mM3d;
    bool mMesh;
    uint16_t mRevision;
  };
  // Both version chunks store the version plus 1, so version 2 gives 3. The KFHDR revision follows
  // its own steps: versions 0, 1, 2 and 3 give 1, 2, 5 and 6. A project file has no M3D_VERSION,
  // and a material library has none of the three chunks.
  const Case lCases[] = {{FTK_DATABASE_MESH_FILE, 2, true, true, 5},
                         {FTK_DATABASE_MESH_FILE, 0, true, true, 1},
                         {FTK_DATABASE_MESH_FILE, 3, true, true, 6},
                         {FTK_DATABASE_PROJECT_FILE, 1, false, true, 2},
                         {FTK_DATABASE_MATERIAL_LIBRARY, 2, false, false, 0}};
  for (const Case& lCase : lCases) {
    FtkDatabase* lDatabase = nullptr;
    FtkInitDatabase(mContext, &lDatabase);
    FtkCreateDatabase(mContext, lDatabase, lCase.mType);
    FtkSetDatabaseVersion(mContext, lDatabase, lCase.mVersion);
    FtkChunk* lChunk = nullptr;
    FtkFindChunk(mContext, lDatabase->mRoot, M3D_VERSION, &lChunk);
    ASSERT_EQ(lChunk != nullptr, lCase.mM3d);
    if (lChunk) {
      EXPECT_EQ(static_cast<FtkLongRecord*>(lChunk->mData)->mValue, lCase.mVersion + 1);
    }
    FtkFindChunk(mContext, lDatabase->mRoot, MESH_VERSION, &lChunk);
    ASSERT_EQ(lChunk != nullptr, lCase.mMesh);
    if (lChunk) {
      EXPECT_EQ(static_cast<FtkLongRecord*>(lChunk->mData)->mValue, lCase.mVersion + 1);
    }
    FtkFindChunk(mContext, lDatabase->mRoot, KFHDR, &lChunk);
    if (lCase.mRevision) {
      ASSERT_NE(lChunk, nullptr);
      EXPECT_EQ(static_cast<FtkKfHdr*>(lChunk->mData)->mRevision, lCase.mRevision);
    } else {
      EXPECT_EQ(lChunk, nullptr);
    }
    FtkReleaseDatabase(&lDatabase);
  }
  // Initialised but not created, so there is no tree to stamp. The setters differ here: the two
  // version setters report ERR_INVALID_DATA, the keyframer one ERR_INVALID_DATABASE. The null
  // database adds ERR_INVALID_ARG.
  FtkDatabase* lEmpty = nullptr;
  FtkInitDatabase(mContext, &lEmpty);
  FtkSetM3dVersion(mContext, lEmpty, 2);
  FtkSetMeshVersion(mContext, lEmpty, 2);
  FtkSetKeyframerRevision(mContext, lEmpty, 2);
  FtkSetDatabaseVersion(mContext, nullptr, 2);
  EXPECT_EQ(ErrorCodes(mContext),
            (std::vector<int32_t>{ERR_INVALID_DATA, ERR_INVALID_DATA, ERR_INVALID_DATABASE, ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lEmpty);
}

TEST_F(FtkKeyframer, HeaderTimesAndSegment) {
  FtkKeyframerHeader* lHeader = nullptr;
  FtkInitKeyframerHeader(mContext, &lHeader);
  ASSERT_NE(lHeader, nullptr);
  // The default segment ends at the default animation length, but mUse 0 leaves it switched off.
  EXPECT_EQ(lHeader->mAnimLength, 30u);
  EXPECT_EQ(lHeader->mSegment.mEnd, 30u);
  EXPECT_EQ(lHeader->mSegment.mUse, 0);

  // Into a database without KFDATA: KFHDR of revision 5 with an empty name.
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MESH_FILE);
  FtkChunk* lKeyframer = ChildOf(mContext, lDatabase->mRoot, KFDATA);
  // The address of the child link is passed, so just the children go. KFDATA itself stays, and
  // lKeyframer remains valid for the checks below.
  FtkFreeChunkTree(&lKeyframer->mChildren);
  lHeader->mAnimLength = 100;
  lHeader->mCurrentFrame = 7;
  lHeader->mSegment = FtkKeyframerSegment{1, 10, 20};
  FtkPutKeyframerHeader(mContext, lDatabase, lHeader);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(ChildIds(lKeyframer), (std::vector<uint32_t>{KFHDR, KFSEG, KFCURTIME}));
  FtkKfHdr* lKfHdr = static_cast<FtkKfHdr*>(ChildOf(mContext, lKeyframer, KFHDR)->mData);
  // Revision 5 is also what version 2 stamps in VersionStampsByKind.
  EXPECT_EQ(lKfHdr->mRevision, 5);
  EXPECT_STREQ(lKfHdr->mFileName, "");
  EXPECT_EQ(lKfHdr->mAnimLength, 100u);
  EXPECT_EQ(static_cast<FtkKfSeg*>(ChildOf(mContext, lKeyframer, KFSEG)->mData)->mFirst, 10u);
  EXPECT_EQ(static_cast<FtkLongRecord*>(ChildOf(mContext, lKeyframer, KFCURTIME)->mData)->mValue, 7u);

  // Without a segment, the KFSEG becomes a null chunk that is not written.
  lHeader->mSegment.mUse = 0;
  // The second put works on the chunks already there: the list keeps three entries, and the null
  // chunk holds the place of KFSEG.
  FtkPutKeyframerHeader(mContext, lDatabase, lHeader);
  EXPECT_EQ(ChildIds(lKeyframer), (std::vector<uint32_t>{KFHDR, NULL_CHUNK, KFCURTIME}));
  const std::string lBytes = WriteDatabaseTo("k.3ds", lDatabase);
  // This looks for the two id bytes anywhere in the file, so other data that happens to contain
  // the same pair would fail the check too.
  EXPECT_EQ(lBytes.find(Bytes().U16(KFSEG).str()), std::string::npos);
  EXPECT_NE(lBytes.find(Chunk(KFCURTIME, Bytes().U32(7).str())), std::string::npos);
  FtkReleaseDatabase(&lDatabase);

  FtkInitDatabase(mContext, &lDatabase);
  FtkPutKeyframerHeader(mContext, lDatabase, lHeader);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_DATABASE}));
  // Without this, the first code would still be in the list compared next.
  FtkClearErrors(mContext);
  // A material library is a valid database but has no keyframer part, hence ERR_WRONG_DATABASE
  // instead of ERR_INVALID_DATABASE.
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MATERIAL_LIBRARY);
  FtkPutKeyframerHeader(mContext, lDatabase, lHeader);
  FtkPutKeyframerHeader(mContext, nullptr, lHeader);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_DATABASE, ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lDatabase);
  FtkReleaseKeyframerHeader(&lHeader);
  EXPECT_EQ(lHeader, nullptr);
}

TEST_F(FtkKeyframer, NodeAndTrackBuilders) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MESH_FILE);
  FtkChunk* lKeyframer = nullptr;
  // Returns the KFDATA made by FtkCreateDatabase instead of adding a second one.
  FtkGetKeyframerChunk(mContext, lDatabase->mRoot, &lKeyframer);
  EXPECT_EQ(lKeyframer, ChildOf(mContext, lDatabase->mRoot, KFDATA));

  const FtkKeyHeader lKeys[2] = {{0, 0, 0, 0, 0, 0, 0}, {10, 1, 0.5f, 0, 0, 0, 0}};
  const FtkPoint lPoints[2] = {{1, 2, 3}, {4, 5, 6}};
  // One call builds the node, its header, its parent name and a position track of two keys with
  // flags 0x40. The 1 and 2 after the name are the header's flags; the second is checked as
  // mFlags2.
  FtkChunk* lTarget = FtkAddTargetNode(mContext, "parent", 2, 0x40, lKeys, lPoints, "Camera01", 1, 2, true, lKeyframer);
  ASSERT_NE(lTarget, nullptr);
  EXPECT_EQ(lTarget->mId, TARGET_NODE_TAG);
  EXPECT_EQ(ChildIds(lTarget), (std::vector<uint32_t>{NODE_ID, NODE_HDR, POS_TRACK_TAG}));
  // A built node has the id -1 until a write numbers it.
  EXPECT_EQ(IdOf(mContext, lTarget), -1);
  EXPECT_STREQ(HeaderOf(mContext, lTarget)->mObjectName, "Camera01");
  EXPECT_EQ(HeaderOf(mContext, lTarget)->mFlags2, 2);
  EXPECT_STREQ(ParentNameOf(mContext, lTarget), "parent");
  FtkPosTrack* lTrack = static_cast<FtkPosTrack*>(ChildOf(mContext, lTarget, POS_TRACK_TAG)->mData);
  EXPECT_EQ(lTrack->mHeader.mFlags, 0x40);
  EXPECT_EQ(lTrack->mHeader.mKeyCount, 2u);
  EXPECT_NE(lTrack->mKeys, lKeys);  // copies
  EXPECT_EQ(lTrack->mKeys[1].mTension, 0.5f);
  EXPECT_EQ(lTrack->mValues[1].mY, 5.0f);

  // Count 0 or a missing array adds nothing.
  FtkAddPosTrack(mContext, 0, 0, lKeys, lPoints, lTarget);
  FtkAddColTrack(mContext, 2, 0, lKeys, nullptr, lTarget);
  FtkAddRollTrack(mContext, 2, 0, nullptr, nullptr, lTarget);
  // Still NODE_ID, NODE_HDR and the first POS_TRACK_TAG. The three calls were ignored without an
  // error.
  EXPECT_EQ(ChildIds(lTarget).size(), 3u);
  const float lRolls[2] = {1, 2};
  FtkAddRollTrack(mContext, 2, 0, lKeys, lRolls, lTarget);
  // A hide track consists of keys alone, so null values are right here, unlike for the colour
  // track above.
  FtkAddTrack(mContext, HIDE_TRACK_TAG, 2, 0, lKeys, nullptr, lTarget);
  EXPECT_EQ(ChildIds(lTarget),
            (std::vector<uint32_t>{NODE_ID, NODE_HDR, POS_TRACK_TAG, ROLL_TRACK_TAG, HIDE_TRACK_TAG}));
  EXPECT_FALSE(FtkIsErrorPending(mContext));

  // An XDATA_SECTION of a replaced node is handed back; the node is cleared.
  FtkChunk* lXData = FtkAddChildOfType(mContext, XDATA_SECTION, lTarget);
  FtkAddChildOfType(mContext, XDATA_ENTRY, lXData);
  FtkChunk* lFound = nullptr;
  FtkFindNodeChunk(mContext, lDatabase, "Camera01", TARGET_NODE_TAG, &lFound);
  EXPECT_EQ(lFound, lTarget);
  // Name and tag must both match. A failed search sets lFound to null, so the earlier result does
  // not linger.
  FtkFindNodeChunk(mContext, lDatabase, "Camera01", CAMERA_NODE_TAG, &lFound);
  EXPECT_EQ(lFound, nullptr);
  FtkChunk* lSaved = nullptr;
  // The XDATA_SECTION leaves the tree with its children and belongs to the caller, who has to free
  // it, as is done below.
  FtkClearExistingNode(mContext, lDatabase, "Camera01", TARGET_NODE_TAG, &lSaved);
  ASSERT_NE(lSaved, nullptr);
  EXPECT_EQ(lSaved->mId, XDATA_SECTION);
  EXPECT_EQ(ChildIds(lSaved), (std::vector<uint32_t>{XDATA_ENTRY}));
  // The cleared node stays in the tree as a null chunk, so lTarget can still be looked at, but
  // counts and searches by tag pass it over.
  EXPECT_EQ(lTarget->mId, NULL_CHUNK);
  EXPECT_EQ(FtkCountNodesOfTag(mContext, lDatabase, TARGET_NODE_TAG), 0u);
  FtkFreeChunkTree(&lSaved);
  // Clearing a node that does not exist is allowed: nothing is handed back and no error is raised.
  FtkClearExistingNode(mContext, lDatabase, "Camera01", TARGET_NODE_TAG, &lSaved);
  EXPECT_EQ(lSaved, nullptr);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkFindNodeChunk(mContext, nullptr, "x", TARGET_NODE_TAG, &lFound);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lDatabase);
}

}  // namespace
