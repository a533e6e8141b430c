/*
 * Animation curves are written to an in-memory file and read back, in binary and in ASCII, and the
 * result is compared with the source or with a second reading. MakeCurve builds the source curve,
 * Store writes it inside a "Curve" block, and Retrieve opens those bytes and makes a new curve
 * from the same block, so the block name and nesting in the two helpers have to match. One test
 * reads the curve through a channel node instead, and another compares the binary reading of a
 * long curve with the ASCII one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../animation/curvetesthelpers.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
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
  // Each row pairs an interpolation with its tangent flags. The loop below goes through the seven
  // rows twice, so a row added here also needs the modulus and the key count changed.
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
    // Values repeat every five keys and kinds every seven, so the two keys of one kind differ in
    // value: key 1 gets 7 % 5 - 1.5 = 0.5, key 8 gets 56 % 5 - 1.5 = -0.5.
    Append(pCurve, i * 0.37, static_cast<float>((i * 7) % 5) - 1.5f, kKinds[i % 7][0],
           kKinds[i % 7][1], 0.5f * static_cast<float>(i), -0.25f * static_cast<float>(i));
  }
  // The loop's last key lies at 13 * 0.37 = 4.81 s, so this fifteenth key at 6 s comes after it
  // and keeps the times ascending.
  AppendTCB(pCurve, 6.0, 1.0f / 3.0f, 0.25f, -0.5f, 0.125f);
  // Key 2 comes from the third row, a cubic key with user tangents.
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
  // EXPECT is used because gtest's ASSERT macros return without a value, which a function
  // returning Bytes cannot do. A failed store is reported and the test goes on with what was
  // written.
  EXPECT_TRUE(pCurve.FbxStore(&lWriter.File(), false, true, pDerivativeForm));
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  return lWriter.Finish();
}

// Gives null when the "Curve" field or its block cannot be entered, so callers check the result
// before using it. The caller owns the curve, which outlives the reader. The block is left open
// because the reader ends with this call.
std::unique_ptr<KFCurve> Retrieve(const Bytes& pFile) {
  MemoryReader lReader(pFile);
  EXPECT_TRUE(lReader.Opened());
  if (!lReader->FieldReadBegin("Curve") || !lReader->FieldReadBlockBegin()) return nullptr;
  return std::unique_ptr<KFCurve>(FbxRetrieveNewCurve(&lReader.File(), false, true));
}

// Every key of pRead as pExpected holds it: time, value, flags and data.
void ExpectKeysAlike(const KFCurve& pRead, const KFCurve& pExpected) {
  // The loop indexes both curves by pExpected's count, so differing counts have to stop here. The
  // ASSERT leaves only this helper; the calling test carries on.
  ASSERT_EQ(pRead.KeyGetCount(), pExpected.KeyGetCount());
  for (int i = 0; i < pExpected.KeyGetCount(); ++i) {
    const KFCurveKey lRead = pRead.KeyGet(i);
    const KFCurveKey lExpected = pExpected.KeyGet(i);
    EXPECT_EQ(lRead.GetTime(), lExpected.GetTime()) << i;
    EXPECT_EQ(lRead.GetValue(), lExpected.GetValue()) << i;
    EXPECT_EQ(lRead.GetFlags(), lExpected.GetFlags()) << i;
    for (int lSlot = 0; lSlot < 4; ++lSlot) {
      EXPECT_EQ(lRead.GetDataRaw(lSlot), lExpected.GetDataRaw(lSlot)) << i << " slot " << lSlot;
    }
  }
}

// The parameter is true for a binary file and false for an ASCII one, and goes straight to the
// writer. Readers are not told the form.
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
    // Samples run from -2 s to 9 s in steps of 0.1 s while the keys span 0 s to 6 s, so both
    // extrapolations are evaluated as well as the segments between keys. Equality is exact, with
    // no tolerance for rounding.
    for (int i = -20; i <= 90; ++i) {
      EXPECT_EQ(lRead->Evaluate(Sec(i * 0.1)), lCurve.Evaluate(Sec(i * 0.1))) << i;
    }
  }
}

// With no keys, the curve's own value is the one thing left to carry, and it has to survive the
// trip.
TEST_P(FbxCurveFields, CurveWithoutKeys) {
  KFCurve lCurve;
  lCurve.SetValue(-2.5f);
  std::unique_ptr<KFCurve> lRead = Retrieve(Store(lCurve, GetParam(), false));
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->KeyGetCount(), 0);
  EXPECT_EQ(lRead->GetValue(), -2.5f);
}

// A curve whose fields share a channel's block with the node's own fields
// (found together with them) reads as the curve read alone: keys, default,
// extrapolations and colour; the node's fields beside it read too.
TEST_P(FbxCurveFields, CurvesInChannelBlocksReadAsCurvesAlone) {
  // The expected curve has itself been stored and read, so the comparison is between two readings.
  // Anything the file form changes in a key affects both sides alike, which lets flags and raw
  // data be compared exactly.
  KFCurve lCurve;
  MakeCurve(lCurve);
  std::unique_ptr<KFCurve> lAlone = Retrieve(Store(lCurve, GetParam(), false));
  ASSERT_NE(lAlone, nullptr);

  std::unique_ptr<KFCurveNode> lSource(
      KFCurveNodeCreate("Parent", static_cast<KDataType*>(nullptr)));
  KFCurveNode* lLeaf = lSource->FindOrCreate("Leaf", true);
  ASSERT_NE(lLeaf, nullptr);
  MakeCurve(*lLeaf->GetKFCurve());
  // The user name is a field of the node, not of the curve, and so puts a node field into the
  // block that holds the curve's fields.
  lLeaf->SetUserName("Leaf user");
  MemoryWriter lWriter(GetParam());
  ASSERT_TRUE(lSource->FbxStore(&lWriter.File(), false, false, false, "Channel", true, false));
  const Bytes lFile = lWriter.Finish();

  MemoryReader lReader(lFile);
  ASSERT_TRUE(lReader.Opened());
  std::unique_ptr<KFCurveNode> lRead(FbxRetrieveCurveNode(&lReader.File(), false, true));
  ASSERT_NE(lRead, nullptr);
  // The count is checked before Get(0), which takes the leaf as the root's single child.
  ASSERT_EQ(lRead->GetCount(), 1);
  const KFCurveNode* lReadLeaf = lRead->Get(0);
  EXPECT_STREQ(lReadLeaf->GetUserName(), "Leaf user");
  const KFCurve* lInBlock = lReadLeaf->GetKFCurve();
  ASSERT_NE(lInBlock, nullptr);
  ExpectKeysAlike(*lInBlock, *lAlone);
  EXPECT_EQ(lInBlock->GetValue(), lAlone->GetValue());
  EXPECT_EQ(lInBlock->GetPreExtrapolation(), lAlone->GetPreExtrapolation());
  EXPECT_EQ(lInBlock->GetPreExtrapolationCount(), lAlone->GetPreExtrapolationCount());
  EXPECT_EQ(lInBlock->GetPostExtrapolation(), lAlone->GetPostExtrapolation());
  EXPECT_EQ(lInBlock->GetPostExtrapolationCount(), lAlone->GetPostExtrapolationCount());
  for (int c = 0; c < 3; ++c) EXPECT_EQ(lInBlock->GetColor()[c], lAlone->GetColor()[c]) << c;
}

// Binary keys are read a batch of values at a time, ASCII keys one value at
// a time: many keys of every kind (batches ending inside keys) read back
// alike from both.
TEST(FbxCurveFieldsBatches, BinaryKeysReadAsAsciiKeys) {
  for (bool lDerivativeForm : {false, true}) {
    SCOPED_TRACE(lDerivativeForm ? "derivative form" : "plain form");
    KFCurve lCurve;
    MakeCurve(lCurve);
    // New keys start from the last time already in the curve, 6 s: the first lands at 6.25 s and
    // the last at 43.5 s, giving 165 keys in all.
    const double lLast = lCurve.KeyGetTime(lCurve.KeyGetCount() - 1).GetSecondDouble();
    for (int i = 1; i <= 150; ++i) {
      // Tangents change every three keys and every fifth key is linear, so the pattern of kinds
      // repeats only after fifteen keys.
      const uint32_t lTangent = i % 3 == 0   ? KFCURVE_TANGENT_USER
                                : i % 3 == 1 ? KFCURVE_TANGENT_AUTO
                                             : KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP;
      Append(lCurve, lLast + i * 0.25, static_cast<float>(i % 11) * 0.5f,
             i % 5 == 0 ? KFCURVE_INTERPOLATION_LINEAR : KFCURVE_INTERPOLATION_CUBIC, lTangent,
             0.125f * static_cast<float>(i % 4), -0.5f);
    }
    std::unique_ptr<KFCurve> lBinary = Retrieve(Store(lCurve, true, lDerivativeForm));
    std::unique_ptr<KFCurve> lAscii = Retrieve(Store(lCurve, false, lDerivativeForm));
    ASSERT_NE(lBinary, nullptr);
    ASSERT_NE(lAscii, nullptr);
    // The binary reading is checked against the source by count alone, since the derivative form
    // does not keep every tangent kind. Key contents are then compared between the two readings.
    ASSERT_EQ(lBinary->KeyGetCount(), lCurve.KeyGetCount());
    ExpectKeysAlike(*lBinary, *lAscii);
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, FbxCurveFields, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           // gtest appends this text to the test names, so it must be unique for
                           // each parameter and hold no spaces or punctuation.
                           return pInfo.param ? "Binary" : "Ascii";
                         });

}  // namespace
}  // namespace zevude_2006_11_1
