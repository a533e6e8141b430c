/*
 * Checks the keyframer's motion records for objects, cameras, omni lights and spotlights: how they
 * are initialised, put as node chunks, written, read back and refused. A record is a set of
 * tracks, each with its own key count, and cameras and spotlights also have a target that is
 * stored as a node of its own. That second node causes the special cases here: it may be absent,
 * it has to be replaced together with its partner, and it is matched by name. The last test
 * compares the walks that visit all nodes once with the getters that look up one index at a time.
 */
#include "ftk_record_cases.h"

#include "3ds/ftkobjects/internal/motiontracks.h"

using namespace ftktest;

namespace {

using FtkMotions = FtkTest;

// The keyframer's node chunks of pTag.
std::vector<FtkChunk*> NodesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTag) {
  std::vector<FtkChunk*> lNodes;
  FtkChunk* lKeyframer = ChildOf(pContext, pDatabase->mRoot, KFDATA);
  // Only the direct children of KFDATA are visited, in chain order. Without a KFDATA the list is
  // empty, so a caller that takes element 0 must know the node exists. The pointers belong to the
  // database and are not to be freed.
  for (FtkChunk* lNode = lKeyframer ? lKeyframer->mChildren : nullptr; lNode; lNode = lNode->mNext) {
    if (lNode->mId == pTag) lNodes.push_back(lNode);
  }
  return lNodes;
}

TEST_F(FtkMotions, CameraInitDefaults) {
  FtkCameraMotion* lMotion = nullptr;
  // The counts stand for position, field of view, roll and target position, in that order. A track
  // given 0 keys has no arrays at all, as the roll checks show.
  FtkInitCameraMotion(mContext, &lMotion, 2, 1, 0, 0);
  ASSERT_NE(lMotion, nullptr);
  ASSERT_EQ(lMotion->mPosition.mKeyCount, 2u);
  EXPECT_EQ(lMotion->mPosition.mValues[1].mZ, 0.0f);
  EXPECT_EQ(lMotion->mPosition.mKeys[1].mFrame, 0u);
  EXPECT_EQ(lMotion->mPosition.mKeys[1].mFlags, 0);
  ASSERT_EQ(lMotion->mFov.mKeyCount, 1u);
  EXPECT_EQ(lMotion->mFov.mValues[0], 60.0f);
  EXPECT_EQ(lMotion->mRoll.mKeyCount, 0u);
  EXPECT_EQ(lMotion->mRoll.mKeys, nullptr);
  EXPECT_EQ(lMotion->mTarget.mPosition.mKeyCount, 0u);
  // A count of 0 keeps what a track held.
  lMotion->mFov.mValues[0] = 30;
  // Calling Init on an existing record changes only the tracks with a nonzero count: roll goes
  // from 0 to 3 keys while the field of view keeps its 30.
  FtkInitCameraMotion(mContext, &lMotion, 0, 0, 3, 0);
  EXPECT_EQ(lMotion->mFov.mValues[0], 30.0f);
  EXPECT_EQ(lMotion->mRoll.mKeyCount, 3u);
  FtkReleaseCameraMotion(&lMotion);
  EXPECT_EQ(lMotion, nullptr);

  FtkObjectMotion* lObject = nullptr;
  // Here the counts are position, rotation, scale, morph and hide.
  FtkInitObjectMotion(mContext, &lObject, 0, 1, 1, 1, 3);
  EXPECT_EQ(lObject->mMorphSmooth, 24.0f);
  EXPECT_EQ(lObject->mRotation.mValues[0].mZ, 1.0f);
  EXPECT_EQ(lObject->mScale.mValues[0].mY, 1.0f);
  // The default morph name is a single space, not an empty string.
  EXPECT_STREQ(lObject->mMorph.mValues[0].mName, " ");
  ASSERT_EQ(lObject->mHide.mKeyCount, 3u);
  EXPECT_EQ(lObject->mHide.mKeys[2].mFrame, 0u);
  // A hide track consists of key headers alone, so a null mValues is normal even with 3 keys and
  // must not be read as a failed allocation.
  EXPECT_EQ(lObject->mHide.mValues, nullptr);
  FtkReleaseObjectMotion(&lObject);
  FtkSpotMotion* lSpot = nullptr;
  FtkInitSpotMotion(mContext, &lSpot, 0, 1, 1, 1, 0, 0);
  EXPECT_EQ(lSpot->mHotspot.mValues[0], 90.0f);
  EXPECT_EQ(lSpot->mFalloff.mValues[0], 90.0f);
  FtkReleaseSpotMotion(&lSpot);
  FtkOmniMotion* lOmni = nullptr;
  // The two counts are position and colour.
  FtkInitOmniMotion(mContext, &lOmni, 0, 1);
  EXPECT_EQ(lOmni->mColor.mValues[0].mGreen, 1.0f);
  FtkReleaseOmniMotion(&lOmni);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// Every motion kind put into a database, written, read back and fetched
// again holds the same keys; parent names survive as node ids in the file.
TEST_F(FtkMotions, EveryKindRoundTripsThroughAFile) {
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkObjectMotion* lObject = nullptr;
  FtkInitObjectMotion(mContext, &lObject, 2, 1, 1, 1, 2);
  FtkCopyName(lObject->mNode.mName, sizeof(lObject->mNode.mName), "Box01");
  // Name and instance together identify the node: the camera below names its parent as "Box01.A",
  // joined by a dot.
  FtkCopyName(lObject->mInstance, sizeof(lObject->mInstance), "A");
  // This bit makes the put write MORPH_SMOOTH. Without it the angle of 30 set on the next line
  // would read back as 0.
  lObject->mNode.mFlags2 = 0x0001;
  lObject->mMorphSmooth = 30;
  lObject->mPivot = FtkPoint{1, 2, 3};
  // Frame 10 with flags 0x0005, followed by five floats. Bits 0 and 2 are set to match the first
  // and third floats, the nonzero ones; the third is the mBias of -0.5 checked later.
  lObject->mPosition.mKeys[1] = FtkKeyHeader{10, 0x0005, 0.5f, 0, -0.5f, 0, 0};
  lObject->mPosition.mValues[1] = FtkPoint{4, 5, 6};
  lObject->mPosition.mFlags = 0x40;
  FtkCopyName(lObject->mMorph.mValues[0].mName, 13, "Sphere01");
  lObject->mHide.mKeys[1].mFrame = 20;
  // Parents go in ahead of the nodes that name them: Box01 before Cam, and Cam before Omni.
  FtkPutObjectMotion(mContext, lDatabase, lObject);

  FtkCameraMotion* lCamera = nullptr;
  FtkInitCameraMotion(mContext, &lCamera, 1, 1, 1, 2);
  FtkCopyName(lCamera->mNode.mName, sizeof(lCamera->mNode.mName), "Cam");
  FtkCopyName(lCamera->mNode.mParent, sizeof(lCamera->mNode.mParent), "Box01.A");
  lCamera->mFov.mValues[0] = 35;
  // The target has its own keys and flags, and they travel in a separate target node, so they are
  // set and checked apart from the camera's.
  lCamera->mTarget.mPosition.mValues[1] = FtkPoint{7, 8, 9};
  lCamera->mTarget.mFlags1 = 3;
  FtkPutCameraMotion(mContext, lDatabase, lCamera);

  FtkSpotMotion* lSpot = nullptr;
  FtkInitSpotMotion(mContext, &lSpot, 1, 1, 1, 1, 1, 1);
  FtkCopyName(lSpot->mNode.mName, sizeof(lSpot->mNode.mName), "Spot");
  lSpot->mColor.mValues[0] = FtkColor{1, 0.5f, 0};
  lSpot->mFalloff.mValues[0] = 50;
  FtkPutSpotMotion(mContext, lDatabase, lSpot);

  FtkOmniMotion* lOmni = nullptr;
  // The colour track gets no keys on purpose; it has to come back with a count of 0 and not with a
  // default key.
  FtkInitOmniMotion(mContext, &lOmni, 1, 0);
  FtkCopyName(lOmni->mNode.mName, sizeof(lOmni->mNode.mName), "Omni");
  FtkCopyName(lOmni->mNode.mParent, sizeof(lOmni->mNode.mParent), "Cam");
  FtkPutOmniMotion(mContext, lDatabase, lOmni);
  ASSERT_FALSE(FtkIsErrorPending(mContext));

  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(FtkGetObjectMotionCount(mContext, lRead), 1u);
  EXPECT_EQ(FtkGetCameraMotionCount(mContext, lRead), 1u);
  EXPECT_EQ(FtkGetOmniMotionCount(mContext, lRead), 1u);
  EXPECT_EQ(FtkGetSpotMotionCount(mContext, lRead), 1u);

  FtkObjectMotion* lObjectBack = nullptr;
  // All four back records start as null and are created by their first Get.
  FtkGetObjectMotion(mContext, lRead, 0, &lObjectBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_STREQ(lObjectBack->mNode.mName, "Box01");
  EXPECT_STREQ(lObjectBack->mInstance, "A");
  EXPECT_EQ(lObjectBack->mMorphSmooth, 30.0f);
  EXPECT_EQ(lObjectBack->mPivot.mY, 2.0f);
  ASSERT_EQ(lObjectBack->mPosition.mKeyCount, 2u);
  EXPECT_EQ(lObjectBack->mPosition.mFlags, 0x40);
  EXPECT_EQ(lObjectBack->mPosition.mKeys[1].mBias, -0.5f);
  EXPECT_EQ(lObjectBack->mPosition.mValues[1].mZ, 6.0f);
  EXPECT_STREQ(lObjectBack->mMorph.mValues[0].mName, "Sphere01");
  ASSERT_EQ(lObjectBack->mHide.mKeyCount, 2u);
  EXPECT_EQ(lObjectBack->mHide.mKeys[1].mFrame, 20u);

  FtkCameraMotion* lCameraBack = nullptr;
  FtkGetCameraMotion(mContext, lRead, 0, &lCameraBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_STREQ(lCameraBack->mNode.mName, "Cam");
  // The file stores the parent as a node id, so this text has been rebuilt from the parent's name
  // and instance.
  EXPECT_STREQ(lCameraBack->mNode.mParent, "Box01.A");
  EXPECT_EQ(lCameraBack->mFov.mValues[0], 35.0f);
  ASSERT_EQ(lCameraBack->mTarget.mPosition.mKeyCount, 2u);
  EXPECT_EQ(lCameraBack->mTarget.mPosition.mValues[1].mY, 8.0f);
  EXPECT_EQ(lCameraBack->mTarget.mFlags1, 3);

  FtkSpotMotion* lSpotBack = nullptr;
  FtkGetSpotMotion(mContext, lRead, 0, &lSpotBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // A missing target node would leave the pointer null without necessarily raising an error, so
  // the error check alone is not enough before it is used.
  ASSERT_NE(lSpotBack, nullptr);
  EXPECT_EQ(lSpotBack->mColor.mValues[0].mGreen, 0.5f);
  EXPECT_EQ(lSpotBack->mFalloff.mValues[0], 50.0f);

  FtkOmniMotion* lOmniBack = nullptr;
  FtkGetOmniMotion(mContext, lRead, 0, &lOmniBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_STREQ(lOmniBack->mNode.mParent, "Cam");
  EXPECT_EQ(lOmniBack->mColor.mKeyCount, 0u);
  FtkStringList* lNames = nullptr;
  // The name list is allocated by the call and has to be given back through FtkReleaseStringList.
  FtkGetOmniMotionNames(mContext, lRead, &lNames);
  ASSERT_EQ(lNames->mCount, 1u);
  EXPECT_STREQ(lNames->mStrings[0], "Omni");
  FtkReleaseStringList(mContext, &lNames);

  // Reading again into the same records frees what they held.
  FtkGetObjectMotion(mContext, lRead, 0, &lObjectBack);
  // Camera and object are read a second time because they hold several arrays each, the camera's
  // target track among them.
  FtkGetCameraMotion(mContext, lRead, 0, &lCameraBack);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseObjectMotion(&lObjectBack);
  FtkReleaseCameraMotion(&lCameraBack);
  FtkReleaseSpotMotion(&lSpotBack);
  FtkReleaseOmniMotion(&lOmniBack);
  FtkReleaseObjectMotion(&lObject);
  FtkReleaseCameraMotion(&lCamera);
  FtkReleaseSpotMotion(&lSpot);
  FtkReleaseOmniMotion(&lOmni);
  FtkReleaseDatabase(&lRead);
  FtkReleaseDatabase(&lDatabase);
}

// An object motion with keys in every track, morph and hide included.
FtkObjectMotion* KeyedObjectMotion(FtkContext& pContext) {
  FtkObjectMotion* lObject = nullptr;
  FtkInitObjectMotion(pContext, &lObject, 2, 3, 1, 1, 2);
  if (!lObject) return nullptr;
  FtkCopyName(lObject->mNode.mName, sizeof(lObject->mNode.mName), "Box02");
  // All three of the first floats are nonzero here, and the flags are 0x0007 to match. The keys of
  // this record differ from the defaults so that a put that lost them would change the bytes.
  lObject->mPosition.mKeys[1] = FtkKeyHeader{10, 0x0007, 0.5f, 0.25f, -0.5f, 0, 0};
  lObject->mPosition.mValues[1] = FtkPoint{4, 5, 6};
  for (uint32_t k = 0; k < 3; ++k) {
    // The rotation keys fall on frames 0, 5 and 10, with first values 0, 0.1 and 0.2.
    lObject->mRotation.mKeys[k].mFrame = 5 * k;
    lObject->mRotation.mValues[k] = FtkRotKey{0.1f * k, 0, 1, 0};
  }
  lObject->mScale.mValues[0] = FtkPoint{2, 2, 2};
  FtkCopyName(lObject->mMorph.mValues[0].mName, 13, "Sphere02");
  lObject->mHide.mKeys[1].mFrame = 20;
  return lObject;
}

// A put that takes the tracks' arrays writes the bytes of a put that copies
// them, and leaves the record's tracks without keys.
TEST_F(FtkMotions, TakingPutWritesTheBytesOfACopyingPut) {
  // Two equal records are needed, since the taking put strips the one it receives.
  FtkObjectMotion* lCopied = KeyedObjectMotion(mContext);
  FtkObjectMotion* lTaken = KeyedObjectMotion(mContext);
  ASSERT_NE(lCopied, nullptr);
  ASSERT_NE(lTaken, nullptr);
  FtkDatabase* lFirst = NewDatabase(mContext);
  FtkDatabase* lSecond = NewDatabase(mContext);
  FtkPutObjectMotion(mContext, lFirst, lCopied);
  FtkPutObjectMotionTaking(mContext, lSecond, lTaken);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(lCopied->mRotation.mKeyCount, 3u);
  EXPECT_EQ(lTaken->mPosition.mKeys, nullptr);
  // Unlike a mesh, whose counts stay after a taking put, a track's key count drops to 0 together
  // with its arrays. The record therefore stays consistent and may be walked by count.
  EXPECT_EQ(lTaken->mRotation.mKeyCount, 0u);
  EXPECT_EQ(lTaken->mRotation.mValues, nullptr);
  EXPECT_EQ(lTaken->mHide.mKeys, nullptr);
  // Released before anything is written, so the database has to own the arrays by now; if it
  // merely pointed at them, the write would read freed memory.
  FtkReleaseObjectMotion(&lTaken);
  const std::string lCopiedBytes = WriteDatabaseTo("copied.3ds", lFirst);
  const std::string lTakenBytes = WriteDatabaseTo("taken.3ds", lSecond);
  EXPECT_FALSE(lCopiedBytes.empty());
  EXPECT_EQ(lTakenBytes, lCopiedBytes);
  FtkReleaseObjectMotion(&lCopied);
  FtkReleaseDatabase(&lFirst);
  FtkReleaseDatabase(&lSecond);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
}

// A camera motion occupies two nodes, so a second put under the same name has to retire both and
// carry over the extra data of each. The old pair is not unlinked but turned into NULL_CHUNK,
// which stays in the chain in memory.
TEST_F(FtkMotions, CameraWrittenTwiceKeepsOneNodePairAndMovesItsExtraData) {
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkCameraMotion* lMotion = nullptr;
  // The final 1 is the target's key count; it is what makes the put write a target node beside the
  // camera node.
  FtkInitCameraMotion(mContext, &lMotion, 1, 0, 0, 1);
  FtkCopyName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), "cam");
  FtkPutCameraMotion(mContext, lDatabase, lMotion);
  FtkAddChildOfType(mContext, XDATA_SECTION, NodesOfTag(mContext, lDatabase, CAMERA_NODE_TAG)[0]);
  FtkAddChildOfType(mContext, XDATA_SECTION, NodesOfTag(mContext, lDatabase, TARGET_NODE_TAG)[0]);
  FtkPutCameraMotion(mContext, lDatabase, lMotion);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(FtkGetCameraMotionCount(mContext, lDatabase), 1u);
  EXPECT_EQ(FtkCountNodesOfTag(mContext, lDatabase, TARGET_NODE_TAG), 1u);
  // The nodes are looked up afresh, because those found before the second put are now the cleared
  // ones.
  std::vector<FtkChunk*> lCameras = NodesOfTag(mContext, lDatabase, CAMERA_NODE_TAG);
  std::vector<FtkChunk*> lTargets = NodesOfTag(mContext, lDatabase, TARGET_NODE_TAG);
  ASSERT_EQ(lCameras.size(), 1u);
  ASSERT_EQ(lTargets.size(), 1u);
  // The section comes last, behind the chunks the second put has just written.
  EXPECT_EQ(ChildIds(lCameras[0]).back(), XDATA_SECTION);
  EXPECT_EQ(ChildIds(lTargets[0]).back(), XDATA_SECTION);
  EXPECT_EQ(NodesOfTag(mContext, lDatabase, NULL_CHUNK).size(), 2u);  // the cleared first pair
  // Written, the file holds one pair.
  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  EXPECT_EQ(NodesOfTag(mContext, lRead, CAMERA_NODE_TAG).size(), 1u);
  EXPECT_EQ(NodesOfTag(mContext, lRead, TARGET_NODE_TAG).size(), 1u);
  FtkReleaseDatabase(&lRead);

  // A target count without key headers writes no target node.
  FtkFree(lMotion->mTarget.mPosition.mKeys);
  lMotion->mTarget.mPosition.mKeys = nullptr;
  // A new name makes this put add a camera instead of replacing one. Camera nodes go from 1 to 2,
  // while the single target node is still that of "cam".
  FtkCopyName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), "other");
  FtkPutCameraMotion(mContext, lDatabase, lMotion);
  EXPECT_EQ(NodesOfTag(mContext, lDatabase, TARGET_NODE_TAG).size(), 1u);
  EXPECT_EQ(NodesOfTag(mContext, lDatabase, CAMERA_NODE_TAG).size(), 2u);
  FtkReleaseCameraMotion(&lMotion);
  FtkReleaseDatabase(&lDatabase);

  // Camera motions go into mesh files only.
  lDatabase = NewDatabase(mContext, FTK_DATABASE_PROJECT_FILE);
  FtkInitCameraMotion(mContext, &lMotion, 0, 0, 0, 0);
  FtkPutCameraMotion(mContext, lDatabase, lMotion);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_DATA}));
  FtkClearErrors(mContext);
  FtkOmniMotion* lOmni = nullptr;
  FtkInitOmniMotion(mContext, &lOmni, 0, 0);
  // The same project database accepts an omni motion, so the refusal above depends on the kind of
  // motion and not on the database alone.
  FtkPutOmniMotion(mContext, lDatabase, lOmni);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseOmniMotion(&lOmni);
  FtkReleaseCameraMotion(&lMotion);
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkMotions, ObjectNodeChildrenByNameAndFlags) {
  // One row per case: the node's name, its flags, and the exact children expected in order. No
  // track has keys, so no track chunks appear.
  struct Case {
    const char* mName;
    uint16_t mFlags2;
    std::vector<uint32_t> mChildren;
  };
  // The name "$$$DUMMY" adds a BOUNDBOX ahead of the pivot, and bit 0x0001 in the flags adds
  // MORPH_SMOOTH in the same place.
  const Case lCases[] = {
      {"Box", 0, {NODE_ID, NODE_HDR, PIVOT}},
      {"$$$DUMMY", 0, {NODE_ID, NODE_HDR, BOUNDBOX, PIVOT}},
      {"Morph", 0x0001, {NODE_ID, NODE_HDR, MORPH_SMOOTH, PIVOT}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mName);
    FtkDatabase* lDatabase = NewDatabase(mContext);
    FtkObjectMotion* lMotion = nullptr;
    FtkInitObjectMotion(mContext, &lMotion, 0, 0, 0, 0, 0);
    FtkCopyName(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), lCase.mName);
    lMotion->mNode.mFlags2 = lCase.mFlags2;
    FtkPutObjectMotion(mContext, lDatabase, lMotion);
    ASSERT_FALSE(FtkIsErrorPending(mContext));
    std::vector<FtkChunk*> lNodes = NodesOfTag(mContext, lDatabase, OBJECT_NODE_TAG);
    ASSERT_EQ(lNodes.size(), 1u);
    EXPECT_EQ(ChildIds(lNodes[0]), lCase.mChildren);
    // Read back from a file: without MORPH_SMOOTH the angle is 0, not 24.
    FtkDatabase* lRead = WrittenAndRead(lDatabase);
    // The record still holds the 24 that Init gave it, so the read has to overwrite the angle even
    // where the file has no chunk for it.
    FtkGetObjectMotion(mContext, lRead, 0, &lMotion);
    EXPECT_EQ(lMotion->mMorphSmooth, lCase.mFlags2 ? 24.0f : 0.0f);
    FtkReleaseObjectMotion(&lMotion);
    FtkReleaseDatabase(&lRead);
    FtkReleaseDatabase(&lDatabase);
    // Each pass writes and reads a file again, so the files of this one are closed before the next
    // begins.
    FtkCloseAllFiles(mContext);
  }
}

TEST_F(FtkMotions, RefusalsAndMissingTargets) {
  // A spotlight node without its target node is not read.
  std::string lNode = Chunk(SPOTLIGHT_NODE_TAG,
                            Chunk(NODE_ID, Bytes().U16(0).str()) +
                                Chunk(NODE_HDR, Bytes().Str("Spot").U16(0).U16(0).U16(0xFFFF).str()));
  FtkDatabase* lDatabase = nullptr;
  // The file has no objects and a single keyframer node, the spotlight without its target.
  ReadDatabaseFrom("s.3ds", MeshFile("", lNode), &lDatabase);
  FtkSpotMotion* lSpot = nullptr;
  FtkGetSpotMotion(mContext, lDatabase, 0, &lSpot);
  EXPECT_EQ(lSpot, nullptr);
  // The count includes the node that the getter just declined. A loop up to the count can
  // therefore meet a null record and has to check for it.
  EXPECT_EQ(FtkGetSpotMotionCount(mContext, lDatabase), 1u);
  FtkReleaseDatabase(&lDatabase);

  // A node without NODE_HDR cannot be read.
  FtkChunk* lBare = nullptr;
  // The bare node is used twice. Read as an omni motion it has the right tag but lacks its header;
  // read as an object motion it already fails on the tag.
  FtkNewChunkOfType(mContext, &lBare, LIGHT_NODE_TAG);
  FtkOmniMotion* lOmni = nullptr;
  FtkReadOmniMotion(mContext, lBare, &lOmni);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_UNFOUND_CHUNK}));
  FtkClearErrors(mContext);
  FtkObjectMotion* lObject = nullptr;
  // The header is missing here too, but the error is ERR_WRONG_OBJECT, so the tag is checked
  // before the children.
  FtkReadObjectMotion(mContext, lBare, &lObject);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_OBJECT}));
  FtkClearErrors(mContext);
  FtkGetObjectMotion(mContext, nullptr, 0, &lObject);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkClearErrors(mContext);
  lDatabase = NewDatabase(mContext, FTK_DATABASE_MATERIAL_LIBRARY);
  FtkInitObjectMotion(mContext, &lObject, 0, 0, 0, 0, 0);
  // A material library is refused with ERR_WRONG_DATABASE, whereas a camera motion put into a
  // project file gives ERR_INVALID_DATA.
  FtkPutObjectMotion(mContext, lDatabase, lObject);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_DATABASE}));
  FtkReleaseObjectMotion(&lObject);
  FtkReleaseOmniMotion(&lOmni);
  FtkFreeChunkTree(&lBare);
  FtkReleaseDatabase(&lDatabase);
}

// The one-pass walks the reader uses give what the getters give index by
// index: duplicate names find their first node, targets are matched by
// name, a spotlight without target is left out, objects go by kind.
TEST_F(FtkMotions, OnePassWalksMatchTheGettersIndexByIndex) {
  // Every node gets the same id, 0, so ids cannot tell the nodes apart and the names have to.
  auto Node = [](uint32_t pTag, const char* pName) {
    return Chunk(pTag, Chunk(NODE_ID, Bytes().U16(0).str()) +
                           Chunk(NODE_HDR, Bytes().Str(pName).U16(0).U16(0).U16(0xFFFF).str()));
  };
  // The order covers the awkward cases: S1 occurs twice with one target, S2 has none, and S3 and
  // C2 follow theirs. C1 is a camera without a target, and two lights share the name O.
  const std::string lKeyframer =
      Node(L_TARGET_NODE_TAG, "S1") + Node(SPOTLIGHT_NODE_TAG, "S1") + Node(SPOTLIGHT_NODE_TAG, "S2") +
      Node(SPOTLIGHT_NODE_TAG, "S1") + Node(L_TARGET_NODE_TAG, "S3") + Node(SPOTLIGHT_NODE_TAG, "S3") +
      Node(TARGET_NODE_TAG, "C2") + Node(CAMERA_NODE_TAG, "C1") + Node(CAMERA_NODE_TAG, "C2") +
      Node(LIGHT_NODE_TAG, "O") + Node(LIGHT_NODE_TAG, "O");
  auto Object = [](const char* pName, const std::string& pBody) {
    return Chunk(NAMED_OBJECT, Bytes().Str(pName).str() + pBody);
  };
  // Three floats are the body shared by both lights; the DL_SPOTLIGHT child is what turns "Sp"
  // into a spotlight.
  const std::string lLight = Bytes().F32(0).F32(0).F32(0).str();
  // The kinds are interleaved, so the second mesh, M2, is reached only by skipping the two lights
  // between it and M1.
  const std::string lData =
      Object("M1", Chunk(N_TRI_OBJECT, "")) + Object("L1", Chunk(N_DIRECT_LIGHT, lLight)) +
      Object("Sp", Chunk(N_DIRECT_LIGHT, lLight + Chunk(DL_SPOTLIGHT, Bytes().F32(0).F32(0).F32(0).F32(44).F32(45).str()))) +
      Object("M2", Chunk(N_TRI_OBJECT, "")) + Object("Ca", Chunk(N_CAMERA, Bytes().F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).F32(45).str()));
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("walks.3ds", MeshFile(lData, lKeyframer), &lDatabase), nullptr);
  using Pairs = std::vector<std::pair<FtkChunk*, FtkChunk*>>;
  // mRequired says whether a node without its target is left out or passed on with a null one.
  // mPairs is the number of pairs expected in the end.
  struct Case {
    uint32_t mTag, mTargetTag;
    bool mRequired;
    size_t mPairs;
  };
  // Of four spotlight nodes S2 drops out, which leaves 3. Both cameras stay, since C1 may lack its
  // target, and both lights stay, having no target tag at all.
  for (const Case& lCase : {Case{SPOTLIGHT_NODE_TAG, L_TARGET_NODE_TAG, true, 3},
                            Case{CAMERA_NODE_TAG, TARGET_NODE_TAG, false, 2}, Case{LIGHT_NODE_TAG, 0, false, 2}}) {
    Pairs lByIndex, lOnePass;
    // The bound is the number of nodes, not of pairs: for spotlights the loop runs 4 times but the
    // callback adds only 3 entries.
    for (uint32_t i = 0; i < FtkCountNodesOfTag(mContext, lDatabase, lCase.mTag); ++i) {
      FtkGetMotionByIndex(mContext, lDatabase, i, lCase.mTag, lCase.mTargetTag, lCase.mRequired,
                          [&](FtkChunk* pNode, FtkChunk* pTarget) { lByIndex.emplace_back(pNode, pTarget); });
    }
    FtkForEachMotionNode(mContext, lDatabase, lCase.mTag, lCase.mTargetTag, lCase.mRequired,
                         [&](FtkChunk* pNode, FtkChunk* pTarget) { lOnePass.emplace_back(pNode, pTarget); });
    // The pairs hold chunk addresses, so this demands the very same nodes in the same order, not
    // merely nodes with equal content.
    EXPECT_EQ(lOnePass, lByIndex) << lCase.mTag;
    EXPECT_EQ(lOnePass.size(), lCase.mPairs) << lCase.mTag;
  }
  for (FtkObjectKind lKind :
       {FtkObjectKind::Mesh, FtkObjectKind::OmniLight, FtkObjectKind::Spotlight, FtkObjectKind::Camera}) {
    std::vector<FtkChunk*> lByIndex;
    // The next index is the number of objects found so far, and the first null ends the loop. For
    // meshes that is M1, M2, then null at index 2.
    while (FtkChunk* lObject = FtkGetObjectOfKind(mContext, lDatabase, lKind, static_cast<uint32_t>(lByIndex.size()))) {
      lByIndex.push_back(lObject);
    }
    EXPECT_EQ(FtkGetObjectsOfKind(mContext, lDatabase, lKind), lByIndex);
    // Each kind occurs in the file, so two empty lists that happen to agree do not pass.
    EXPECT_FALSE(lByIndex.empty());
  }
  // The index loops above ran past the last object of every kind, and that must not count as an
  // error.
  EXPECT_FALSE(FtkIsErrorPending(mContext)) << FtkErrorListText(mContext);
  FtkReleaseDatabase(&lDatabase);
}

}  // namespace
