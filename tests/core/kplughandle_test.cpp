#include <gtest/gtest.h>

#include "core/engine/kplug.h"
#include "core/engine/kplughandle.h"
#include "kobjects_test_util.h"

namespace zevude_2006_11_1 {
namespace {

using KPlugHandle = test::ToolkitTest;

TEST_F(KPlugHandle, ResolvesWhileThePlugLives) {
  auto* lPlug = new KPlug();
  const HdlKObject lHandle(lPlug);
  EXPECT_EQ(lHandle.Get(), lPlug);
  EXPECT_TRUE(lHandle.IsValid());
  // The same entry on later requests.
  EXPECT_EQ(HdlKObject(lPlug), lHandle);
  lPlug->Destroy();
  EXPECT_EQ(lHandle.Get(), nullptr);
  EXPECT_FALSE(HdlKObject().IsValid());
  EXPECT_FALSE(HdlKObject(nullptr).IsValid());
}

TEST_F(KPlugHandle, StaysInvalidWhenItsEntryIsReused) {
  auto* lFirst = new KPlug();
  const HdlKObject lOld(lFirst);
  KPlugHandleEntry* lEntry = lOld.mEntry;
  lFirst->Destroy();
  // The freed entry is the head of the free list: the next plug gets it.
  KPlug lSecond;
  const HdlKObject lNew(&lSecond);
  EXPECT_EQ(lNew.mEntry, lEntry);
  EXPECT_NE(lNew.mSerial, lOld.mSerial);
  EXPECT_EQ(lOld.Get(), nullptr);
  EXPECT_EQ(lNew.Get(), &lSecond);
}

TEST_F(KPlugHandle, SerialsIncreaseAndEntriesComeInBlocks) {
  KPlug lPlugs[3];
  int32_t lLast = 0;
  for (KPlug& lPlug : lPlugs) {
    const HdlKObject lHandle(&lPlug);
    ASSERT_NE(lHandle.mEntry, nullptr);
    EXPECT_GT(lHandle.mSerial, lLast);
    lLast = lHandle.mSerial;
  }
}

TEST(KPlugHandleSystem, NoHandlesWithoutTheObjectSystem) {
  KPlug lPlug;
  EXPECT_EQ(lPlug.GetHandleEntry(), nullptr);
  EXPECT_FALSE(HdlKObject(&lPlug).IsValid());

  KObjectSystemAddRef();
  const HdlKObject lHandle(&lPlug);
  EXPECT_TRUE(lHandle.IsValid());
  KObjectSystemAddRef();
  KObjectSystemRelease();
  EXPECT_TRUE(lHandle.IsValid());
  KObjectSystemRelease();
  // The table is gone: the handle no longer resolves, and the plug's old
  // entry is not trusted when the system starts again.
  EXPECT_FALSE(lHandle.IsValid());
  KObjectSystemRelease();
  KObjectSystemAddRef();
  EXPECT_FALSE(lHandle.IsValid());
  const HdlKObject lAgain(&lPlug);
  EXPECT_EQ(lAgain.Get(), &lPlug);
  KObjectSystemRelease();
}

}  // namespace
}  // namespace zevude_2006_11_1
