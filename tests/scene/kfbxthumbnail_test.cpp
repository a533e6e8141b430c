/*
 * Checks how thumbnails manage their pixel block and who keeps them alive. The first tests tie
 * format and edge length to the block size and to what happens when either changes. The others
 * share one thumbnail between take infos and scene infos, which hold counted references: copying a
 * record adds one, dropping a record removes one, and destroying the thumbnail sets them all to
 * null. Whether the last reference also destroys the thumbnail depends on SetOwnedByReferences, so
 * the order in which records are released matters in the last test.
 */
#include "scene/document/kfbxthumbnail.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

// Adds nothing to the base class; it only gives the suite its own name.
class ThumbnailTest : public test::SceneTest {};

// pBytes must point to at least pCount readable bytes. A count of 0 gives true.
bool AllZero(const unsigned char* pBytes, int pCount) {
  for (int i = 0; i < pCount; ++i) {
    if (pBytes[i] != 0) return false;
  }
  return true;
}

// A new thumbnail has no pixels. The block appears with an accepted size, is replaced when the
// size changes and goes away with a size that is not accepted.
TEST_F(ThumbnailTest, ByteSizesAndReallocation) {
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "thumb");
  ASSERT_NE(lThumbnail, nullptr);
  EXPECT_EQ(lThumbnail->GetDataFormat(), 0);
  EXPECT_EQ(lThumbnail->GetSize(), 0);
  EXPECT_EQ(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 0);

  lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
  lThumbnail->SetSize(64);
  // 64 x 64 pixels of 4 bytes make 16384.
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 16384);
  ASSERT_NE(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_TRUE(AllZero(lThumbnail->GetThumbnailImage(), 16384));
  // Marks the last byte, so the zero check after the next resize shows that old pixels are not
  // carried over.
  lThumbnail->GetThumbnailImage()[16383] = 7;

  lThumbnail->SetSize(128);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 65536);
  ASSERT_NE(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_TRUE(AllZero(lThumbnail->GetThumbnailImage(), 65536));

  // An edge of 100 is not supported: the old block is dropped and the reported size returns to 0,
  // so callers must test the image for null.
  lThumbnail->SetSize(100);
  EXPECT_EQ(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 0);
  lThumbnail->Destroy();
}

// The size is edge x edge x bytes per pixel: 64 x 64 x 3 = 12288 for format 0 and 128 x 128 x 4 =
// 65536 for format 1. It is static, so no thumbnail is needed to ask.
TEST_F(ThumbnailTest, ComputedSizes) {
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(0, 64), 12288);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(1, 64), 16384);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(0, 128), 49152);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(1, 128), 65536);
  // Any format but RGB counts as RGBA.
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(5, 128), 65536);
  // Edges other than 64 and 128, here 32 and 0, give 0 bytes.
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(0, 32), 0);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(1, 0), 0);
}

// A caller fills GetSizeInBytes bytes of the image: changing the format after
// the size must not leave a block smaller than that.
TEST_F(ThumbnailTest, FormatChangeAfterSizeKeepsTheBlockAsLargeAsReported) {
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
  ASSERT_NE(lThumbnail, nullptr);
  // The format is still the default 0 with 3 bytes per pixel, so the block starts at 12288 bytes.
  lThumbnail->SetSize(64);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 12288);
  lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
  // Asserted, not just expected, because the write below relies on this size.
  ASSERT_EQ(lThumbnail->GetSizeInBytes(), 16384);
  ASSERT_NE(lThumbnail->GetThumbnailImage(), nullptr);
  // Under the address sanitizer, an old 12288-byte block would fail here.
  lThumbnail->GetThumbnailImage()[16383] = 1;
  lThumbnail->SetDataFormat(KFbxThumbnail::eRGB_24);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 12288);
  // Going back to 3 bytes per pixel, the last reported byte must still be writable.
  lThumbnail->GetThumbnailImage()[12287] = 1;
  // Without pixels the format is only stored.
  lThumbnail->SetSize(0);
  lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
  // Size 0 removed the pixels, and choosing a format afterwards does not bring a block back.
  EXPECT_EQ(lThumbnail->GetThumbnailImage(), nullptr);
}

// The thumbnail is left in its initial ownership here, so letting go of it must not destroy it.
TEST_F(ThumbnailTest, SceneInfoCopiesAndClearsWithoutDestroyingTheThumbnail) {
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "thumb");
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "info");
  KFbxSceneInfo* lOther = KFbxSceneInfo::Create(mManager, "other");
  ASSERT_NE(lInfo, nullptr);
  ASSERT_NE(lOther, nullptr);
  EXPECT_EQ(lInfo->GetSceneThumbnail(), nullptr);
  EXPECT_TRUE(lInfo->mTitle.IsEmpty());
  lInfo->mTitle = "Title";
  lInfo->mSubject = "Subject";
  lInfo->mAuthor = "Author";
  lInfo->mKeywords = "Keywords";
  lInfo->mRevision = "Revision";
  lInfo->mComment = "Comment";
  lInfo->SetSceneThumbnail(lThumbnail);

  *lOther = *lInfo;
  // Assignment carries the texts and the thumbnail but leaves the object's own name alone.
  EXPECT_STREQ(lOther->GetName(), "other");
  EXPECT_STREQ(lOther->mTitle.Buffer(), "Title");
  EXPECT_STREQ(lOther->mComment.Buffer(), "Comment");
  // Both infos refer to the same thumbnail; no second one is made.
  EXPECT_EQ(lOther->GetSceneThumbnail(), lThumbnail);

  // Counted just before Clear, so the equal count afterwards shows that Clear only drops its
  // reference.
  const int lObjects = mManager->GetSrcObjectCount();
  lInfo->Clear();
  EXPECT_TRUE(lInfo->mTitle.IsEmpty());
  EXPECT_TRUE(lInfo->mSubject.IsEmpty());
  EXPECT_TRUE(lInfo->mAuthor.IsEmpty());
  EXPECT_TRUE(lInfo->mKeywords.IsEmpty());
  EXPECT_TRUE(lInfo->mRevision.IsEmpty());
  EXPECT_TRUE(lInfo->mComment.IsEmpty());
  EXPECT_EQ(lInfo->GetSceneThumbnail(), nullptr);
  EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects);
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxThumbnail::ClassId), 1);
}

// Each field is changed from its default before copying, for instance mSelect to false and the
// offset type from 1 to 0, so a forgotten field cannot pass by chance.
TEST_F(ThumbnailTest, TakeInfoDefaultsCopyAndAssignment) {
  KFbxTakeInfo lInfo;
  EXPECT_TRUE(lInfo.mName.IsEmpty());
  EXPECT_TRUE(lInfo.mSelect);
  EXPECT_EQ(lInfo.mLocalTimeSpan, KTimeSpan());
  EXPECT_EQ(lInfo.mImportOffset.Get(), 0);
  EXPECT_EQ(lInfo.mImportOffsetType, 1);
  EXPECT_EQ(lInfo.GetTakeThumbnail(), nullptr);

  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "take thumbnail");
  lInfo.mName = "Walk";
  lInfo.mImportName = "Walk import";
  lInfo.mDescription = "comments";
  lInfo.mSelect = false;
  // The times 1 to 5 are all different, which exposes a copy that mixes up the two spans or the
  // offset.
  lInfo.mLocalTimeSpan = KTimeSpan(KTime(1), KTime(2));
  lInfo.mReferenceTimeSpan = KTimeSpan(KTime(3), KTime(4));
  lInfo.mImportOffset = KTime(5);
  lInfo.mImportOffsetType = 0;
  lInfo.SetTakeThumbnail(lThumbnail);

  const KFbxTakeInfo lCopy(lInfo);
  KFbxTakeInfo lAssigned;
  lAssigned = lInfo;
  // One pointer is to a const object and the other is not; the cast gives both the same type,
  // which the braced list needs.
  for (const KFbxTakeInfo* lOut : {&lCopy, static_cast<const KFbxTakeInfo*>(&lAssigned)}) {
    EXPECT_STREQ(lOut->mName.Buffer(), "Walk");
    EXPECT_STREQ(lOut->mImportName.Buffer(), "Walk import");
    EXPECT_STREQ(lOut->mDescription.Buffer(), "comments");
    EXPECT_FALSE(lOut->mSelect);
    EXPECT_EQ(lOut->mLocalTimeSpan, KTimeSpan(KTime(1), KTime(2)));
    EXPECT_EQ(lOut->mReferenceTimeSpan, KTimeSpan(KTime(3), KTime(4)));
    EXPECT_EQ(lOut->mImportOffset.Get(), 5);
    EXPECT_EQ(lOut->mImportOffsetType, 0);
    EXPECT_EQ(lOut->GetTakeThumbnail(), lThumbnail);
  }
}

// Records are copied freely between the scene, the importer and the option
// sets: whoever destroys a thumbnail, none of them is left pointing to it.
TEST_F(ThumbnailTest, ADestroyedThumbnailIsReachedThroughNoRecord) {
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "thumb");
  // Held by pointer so that this one record can be destroyed in the middle of the test.
  auto lTake = std::make_unique<KFbxTakeInfo>();
  lTake->SetTakeThumbnail(lThumbnail);
  const KFbxTakeInfo lCopy(*lTake);
  KFbxTakeInfo lAssigned;
  lAssigned = lCopy;
  std::vector<KFbxTakeInfo> lGrown;
  // The vector moves its records as it grows, so references are taken and released many times
  // over. The total below is only right if each of these pairs balances.
  for (int i = 0; i < 20; ++i) lGrown.push_back(lAssigned);
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "info");
  KFbxSceneInfo* lOther = KFbxSceneInfo::Create(mManager, "other");
  lInfo->SetSceneThumbnail(lThumbnail);
  *lOther = *lInfo;
  // 25 is the sum of lTake, lCopy, lAssigned, the 20 in the vector and the two scene infos.
  EXPECT_EQ(lThumbnail->GetReferenceCount(), 25);
  lTake.reset();
  EXPECT_EQ(lThumbnail->GetReferenceCount(), 24);

  // 24 records still refer to the thumbnail here. Destroying it directly must reach every one of
  // them, including the const copy.
  lThumbnail->Destroy();
  EXPECT_EQ(lCopy.GetTakeThumbnail(), nullptr);
  EXPECT_EQ(lAssigned.GetTakeThumbnail(), nullptr);
  for (const KFbxTakeInfo& lEntry : lGrown) EXPECT_EQ(lEntry.GetTakeThumbnail(), nullptr);
  EXPECT_EQ(lInfo->GetSceneThumbnail(), nullptr);
  EXPECT_EQ(lOther->GetSceneThumbnail(), nullptr);
  // Records may outlive the manager that destroys their thumbnail.
  lAssigned.SetTakeThumbnail(KFbxThumbnail::Create(mManager, "kept past the manager"));
  lGrown.front() = lAssigned;
  mManager->Destroy();
  // The old pointer no longer names a live manager, so it is cleared before anything else can use
  // it.
  mManager = nullptr;
  // The records are still alive and must read null, although their thumbnail went with the manager
  // and not by a call of its own.
  EXPECT_EQ(lAssigned.GetTakeThumbnail(), nullptr);
  EXPECT_EQ(lGrown.front().GetTakeThumbnail(), nullptr);
}

// A caller's thumbnail stays when its records go; a thumbnail given to its
// records (as the readers do) goes with the last of them, and only then.
TEST_F(ThumbnailTest, AThumbnailOwnedByItsRecordsGoesWithTheLastOne) {
  for (const bool lOwned : {false, true}) {
    SCOPED_TRACE(lOwned ? "owned by its records" : "the caller's");
    KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
    lThumbnail->SetOwnedByReferences(lOwned);
    // This baseline already includes the thumbnail but not the two scene infos created below.
    const int lObjects = mManager->GetSrcObjectCount();
    auto lTake = std::make_unique<KFbxTakeInfo>();
    lTake->SetTakeThumbnail(lThumbnail);
    auto lCopy = std::make_unique<KFbxTakeInfo>(*lTake);
    KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
    KFbxSceneInfo* lSecond = KFbxSceneInfo::Create(mManager, "");
    lInfo->SetSceneThumbnail(lThumbnail);
    *lSecond = *lInfo;

    // References end here in three different ways: a record is destroyed, one is set to null, and
    // a scene info is destroyed.
    lTake.reset();
    lCopy->SetTakeThumbnail(nullptr);
    lInfo->Destroy();
    // lSecond already holds this thumbnail, and by now it is the only holder. Setting it again
    // must neither raise the count nor let it touch zero on the way, which would destroy an owned
    // thumbnail.
    lSecond->SetSceneThumbnail(lThumbnail);
    // Of the two scene infos added since the baseline, one is left. Take infos are plain records
    // and do not count as objects of the manager.
    EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects + 1);
    ASSERT_EQ(lThumbnail->GetReferenceCount(), 1);
    // The last one: cleared, the object stays only when it is the caller's.
    lSecond->Clear();
    EXPECT_EQ(mManager->GetSrcObjectCount(KFbxThumbnail::ClassId), lOwned ? 0 : 1);
    lSecond->Destroy();
    // In the other round the thumbnail has already gone with its last record, and destroying it
    // again would use a dead pointer.
    if (!lOwned) lThumbnail->Destroy();
    // One less than the baseline in both rounds, because the thumbnail it included is gone,
    // whichever side destroyed it.
    EXPECT_EQ(mManager->GetSrcObjectCount(), lObjects - 1);
  }
}

}  // namespace
