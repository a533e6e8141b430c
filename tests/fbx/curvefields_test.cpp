#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../animation/curvetesthelpers.h"
#include "animation/curves/kfcurve.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::AppendTCB;
using testing_curves::Sec;
using testing_fbx::Bytes;
using testing_fbx::MemoryReader;
using testing_fbx::MemoryWriter;

// Keys of every interpolation and tangent kind in turn, a TCB key, a
// weighted side, extrapolation and colour.
void MakeCurve(KFCurve& pCurve) {
  const uint32_t kKinds[][2] = {
      {KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_CONSTANT_NEXT},
      {KFCURVE_INTERPOLATION_LINEAR, 0},
      {KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER},
      {KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP},
      {KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO_BREAK},
      {KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER_BREAK},
      {KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO},
  };
  for (int i = 0; i < 14; ++i) {
    Append(pCurve, i * 0.37, static_cast<float>((i * 7) % 5) - 1.5f, kKinds[i % 7][0],
           kKinds[i % 7][1], 0.5f * static_cast<float>(i), -0.25f * static_cast<float>(i));
  }
  AppendTCB(pCurve, 6.0, 1.0f / 3.0f, 0.25f, -0.5f, 0.125f);
  pCurve.KeySetRightTangentWeight(2, 0.25f);
  pCurve.SetValue(0.75f);
  pCurve.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
  pCurve.SetPreExtrapolationCount(-1);
  pCurve.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
  pCurve.SetPostExtrapolationCount(3);
  const float lColor[3] = {0.25f, 0.5f, 1.0f};
  pCurve.SetColor(lColor);
}

// The curve's fields in a new file, inside a "Curve" block.
Bytes Store(KFCurve& pCurve, bool pBinary, bool pDerivativeForm) {
  MemoryWriter lWriter(pBinary);
  lWriter->FieldWriteBegin("Curve");
  lWriter->FieldWriteBlockBegin();
  EXPECT_TRUE(pCurve.FbxStore(&lWriter.File(), false, true, pDerivativeForm));
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  return lWriter.Finish();
}

std::unique_ptr<KFCurve> Retrieve(const Bytes& pFile) {
  MemoryReader lReader(pFile);
  EXPECT_TRUE(lReader.Opened());
  if (!lReader->FieldReadBegin("Curve") || !lReader->FieldReadBlockBegin()) return nullptr;
  return std::unique_ptr<KFCurve>(FbxRetrieveNewCurve(&lReader.File(), false, true));
}

class FbxCurveFields : public ::testing::TestWithParam<bool> {};

TEST_P(FbxCurveFields, CurvesReadBack) {
  for (bool lDerivativeForm : {false, true}) {
    SCOPED_TRACE(lDerivativeForm ? "derivative form" : "plain form");
    KFCurve lCurve;
    MakeCurve(lCurve);
    const Bytes lFile = Store(lCurve, GetParam(), lDerivativeForm);
    std::unique_ptr<KFCurve> lRead = Retrieve(lFile);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->KeyGetCount(), lCurve.KeyGetCount());
    for (int i = 0; i < lCurve.KeyGetCount(); ++i) {
      EXPECT_EQ(lRead->KeyGetTime(i), lCurve.KeyGetTime(i)) << i;
      EXPECT_EQ(lRead->KeyGetValue(i), lCurve.KeyGetValue(i)) << i;
      EXPECT_EQ(lRead->KeyGetInterpolation(i), lCurve.KeyGetInterpolation(i)) << i;
    }
    EXPECT_EQ(lRead->GetValue(), 0.75f);
    EXPECT_EQ(lRead->GetPreExtrapolationCount(), -1);
    EXPECT_EQ(lRead->GetPostExtrapolation(), KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    EXPECT_EQ(lRead->GetColor()[1], 0.5f);
    // The derivative form keeps keys, not every tangent kind; the plain form
    // keeps the curve's shape.
    if (lDerivativeForm) continue;
    for (int i = -20; i <= 90; ++i) {
      EXPECT_EQ(lRead->Evaluate(Sec(i * 0.1)), lCurve.Evaluate(Sec(i * 0.1))) << i;
    }
  }
}

TEST_P(FbxCurveFields, CurveWithoutKeys) {
  KFCurve lCurve;
  lCurve.SetValue(-2.5f);
  std::unique_ptr<KFCurve> lRead = Retrieve(Store(lCurve, GetParam(), false));
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->KeyGetCount(), 0);
  EXPECT_EQ(lRead->GetValue(), -2.5f);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, FbxCurveFields, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

}  // namespace
}  // namespace zevude_2006_11_1
