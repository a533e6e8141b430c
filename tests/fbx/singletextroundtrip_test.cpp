// Values held in single precision through FBX text files: a producer
// camera's background colour (0.63, a channel's float) and a curve's keys
// keep their short text through a read and a second write, and come back
// to the same values; binary files hold the same doubles as before.
#include <gtest/gtest.h>

#include <string>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "fbx5writertesthelpers.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "writtentwicehelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

class SingleText : public PassesTest<WriterFbx5Test> {
 protected:
  static std::string Text(const FileBytes& pBytes) { return std::string(pBytes.begin(), pBytes.end()); }
};

TEST_F(SingleText, ProducerBackgroundColourKeepsItsTextThroughReadAndWrite) {
  for (const int lFormat : {int(kAscii), int(kFbx5Ascii)}) {
    SCOPED_TRACE(lFormat);
    KFbxCamera* lProducer = mScene->GetGlobalCameraSettings().GetCameraProducerPerspective();
    ASSERT_NE(lProducer, nullptr);
    ASSERT_EQ(lProducer->GetDefaultBackgroundColor().x, 0.63);
    const std::string lTag = std::to_string(lFormat);
    ASSERT_TRUE(Export("first" + lTag + ".fbx", lFormat));
    const std::string lFirst = Text(WithoutWritingTime(PathOf("first" + lTag + ".fbx")));
    // Neither the property nor the channel's float widened to its digits.
    EXPECT_EQ(lFirst.find("0.629999995"), std::string::npos);
    EXPECT_NE(lFirst.find("0.63,0.63,0.63"), std::string::npos);

    ASSERT_TRUE(Read("first" + lTag + ".fbx", *mPassRead));
    KFbxCamera* lRead = mPassRead->GetGlobalCameraSettings().GetCameraProducerPerspective();
    ASSERT_NE(lRead, nullptr);
    const KgeTVector lColor = lRead->GetDefaultBackgroundColor();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<float>(lColor[i]), 0.63f) << i;

    std::swap(mScene, mPassRead);
    const bool lWritten = Export("second" + lTag + ".fbx", lFormat);
    std::swap(mScene, mPassRead);
    ASSERT_TRUE(lWritten);
    const std::string lSecond = Text(WithoutWritingTime(PathOf("second" + lTag + ".fbx")));
    EXPECT_EQ(lSecond.find("0.629999995"), std::string::npos);
    EXPECT_TRUE(lFirst == lSecond) << "the second write changed the file";
  }
}

TEST_F(SingleText, CurveKeysKeepTheirFloatsInTextAndBinaryFiles) {
  // Keys whose floats widened have long texts; in binary files the same
  // doubles as ever.
  KFbxNode* lNode = AddNode("mover");
  ASSERT_NE(lNode->AddTakeNode("slide"), nullptr);
  ASSERT_TRUE(lNode->SetCurrentTakeNode("slide"));
  KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationX();
  ASSERT_NE(lCurve, nullptr);
  const float kValues[] = {0.63f, 1.007939f, -2.25f, 1e-5f};
  for (int i = 0; i < 4; ++i) lCurve->KeyAppendFast(Seconds(i), kValues[i]);
  ASSERT_TRUE(lNode->SetCurrentTakeNode(0));
  KFbxTakeInfo lSlide;
  lSlide.mName = "slide";
  lSlide.mLocalTimeSpan.Set(Seconds(0.0), Seconds(3.0));
  lSlide.mReferenceTimeSpan.Set(Seconds(0.0), Seconds(3.0));
  mScene->SetTakeInfo(lSlide);
  for (const int lFormat : {int(kAscii), int(kFbx5Ascii), int(kBinary), int(kFbx5Binary)}) {
    SCOPED_TRACE(lFormat);
    const std::string lName = "keys" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat));
    if (lFormat == kAscii || lFormat == kFbx5Ascii) {
      // Long value lists wrap: the values without the wrapping.
      std::string lText;
      for (const char c : Text(WithoutWritingTime(PathOf(lName)))) {
        if (c != '\n' && c != ' ') lText += c;
      }
      EXPECT_NE(lText.find(",0.63,"), std::string::npos);
      EXPECT_NE(lText.find(",1.007939,"), std::string::npos);
      EXPECT_NE(lText.find(",1e-05,"), std::string::npos);
      EXPECT_EQ(lText.find("0.629999995"), std::string::npos);
      EXPECT_EQ(lText.find("1.00793898"), std::string::npos);
    }
    ASSERT_TRUE(Read(lName, *mPassRead));
    KFbxNode* lRead = Find(*mPassRead, "mover");
    ASSERT_NE(lRead, nullptr);
    ASSERT_TRUE(lRead->SetCurrentTakeNode("slide"));
    KFbxTakeNode* lReadTake = lRead->GetCurrentTakeNode();
    ASSERT_NE(lReadTake, nullptr);
    KFCurve* lReadCurve = lReadTake->GetTransformTranslationX();
    ASSERT_NE(lReadCurve, nullptr);
    ASSERT_EQ(lReadCurve->KeyGetCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lReadCurve->KeyGetValue(i), kValues[i]) << i;
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
