#include "scene/document/kfbxthumbnail.h"

#include <gtest/gtest.h>

#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene_test_util.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::test;

namespace {

class ThumbnailTest : public SceneTest {};

bool AllZero(const unsigned char* pBytes, int pCount) {
  for (int i = 0; i < pCount; ++i) {
    if (pBytes[i] != 0) return false;
  }
  return true;
}

TEST_F(ThumbnailTest, ByteSizesAndReallocation) {
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "thumb");
  ASSERT_NE(lThumbnail, nullptr);
  EXPECT_EQ(lThumbnail->GetDataFormat(), 0);
  EXPECT_EQ(lThumbnail->GetSize(), 0);
  EXPECT_EQ(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 0);

  lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
  lThumbnail->SetSize(64);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 16384);
  ASSERT_NE(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_TRUE(AllZero(lThumbnail->GetThumbnailImage(), 16384));
  lThumbnail->GetThumbnailImage()[16383] = 7;

  lThumbnail->SetSize(128);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 65536);
  ASSERT_NE(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_TRUE(AllZero(lThumbnail->GetThumbnailImage(), 65536));

  lThumbnail->SetSize(100);
  EXPECT_EQ(lThumbnail->GetThumbnailImage(), nullptr);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 0);
  lThumbnail->Destroy();
}

TEST_F(ThumbnailTest, ComputedSizes) {
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(0, 64), 12288);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(1, 64), 16384);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(0, 128), 49152);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(1, 128), 65536);
  // Any format but RGB counts as RGBA.
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(5, 128), 65536);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(0, 32), 0);
  EXPECT_EQ(KFbxThumbnail::ComputeSizeInBytes(1, 0), 0);
}

// A caller fills GetSizeInBytes bytes of the image: changing the format after
// the size must not leave a block smaller than that.
TEST_F(ThumbnailTest, FormatChangeAfterSizeKeepsTheBlockAsLargeAsReported) {
  KFbxThumbnail* lThumbnail = KFbxThumbnail::Create(mManager, "");
  ASSERT_NE(lThumbnail, nullptr);
  lThumbnail->SetSize(64);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 12288);
  lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
  ASSERT_EQ(lThumbnail->GetSizeInBytes(), 16384);
  ASSERT_NE(lThumbnail->GetThumbnailImage(), nullptr);
  // Under the address sanitizer, an old 12288-byte block would fail here.
  lThumbnail->GetThumbnailImage()[16383] = 1;
  lThumbnail->SetDataFormat(KFbxThumbnail::eRGB_24);
  EXPECT_EQ(lThumbnail->GetSizeInBytes(), 12288);
  lThumbnail->GetThumbnailImage()[12287] = 1;
  // Without pixels the format is only stored.
  lThumbnail->SetSize(0);
  lThumbnail->SetDataFormat(KFbxThumbnail::eRGBA_32);
  EXPECT_EQ(lThumbnail->GetThumbnailImage(), nullptr);
}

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
  EXPECT_STREQ(lOther->GetName(), "other");
  EXPECT_STREQ(lOther->mTitle.Buffer(), "Title");
  EXPECT_STREQ(lOther->mComment.Buffer(), "Comment");
  EXPECT_EQ(lOther->GetSceneThumbnail(), lThumbnail);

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
  lInfo.mLocalTimeSpan = KTimeSpan(KTime(1), KTime(2));
  lInfo.mReferenceTimeSpan = KTimeSpan(KTime(3), KTime(4));
  lInfo.mImportOffset = KTime(5);
  lInfo.mImportOffsetType = 0;
  lInfo.SetTakeThumbnail(lThumbnail);

  const KFbxTakeInfo lCopy(lInfo);
  KFbxTakeInfo lAssigned;
  lAssigned = lInfo;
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

}  // namespace
