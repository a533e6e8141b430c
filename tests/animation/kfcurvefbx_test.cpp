#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "curvetesthelpers.h"
#include "memoryfbx.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::AppendTCB;
using testing_curves::EventLog;
using testing_curves::Sec;
using testing_fbx::MemoryFbx;

// The letters and numbers of a field's values, as text ("L:ticks", "D:1.5",
// "C:a", "I:3").
std::vector<std::string> Describe(const MemoryFbx::Field& pField) {
  std::vector<std::string> lOut;
  for (const MemoryFbx::Value& lValue : pField.mValues) {
    switch (lValue.mType) {
      case 'C': lOut.push_back(std::string("C:") + static_cast<char>(lValue.mInt)); break;
      case 'I':
      case 'L': lOut.push_back(std::string(1, lValue.mType) + ":" + std::to_string(lValue.mInt)); break;
      case 'S': lOut.push_back("S:" + lValue.mText); break;
      default: lOut.push_back(std::string(1, lValue.mType) + ":" + std::to_string(lValue.mDouble)); break;
    }
  }
  return lOut;
}

// Every kind of key the writer knows, in one curve.
void MakeEveryKind(KFCurve& pCurve) {
  Append(pCurve, 0, 1.0f, KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_CONSTANT_NEXT);
  Append(pCurve, 1, 2.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(pCurve, 2, 0.5f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.5f, -2.0f);
  Append(pCurve, 3, 4.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  Append(pCurve, 4, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO_BREAK, 100.0f, -50.0f);
  AppendTCB(pCurve, 5, -1.0f, 0.25f, -0.5f, 0.125f);
  // The left auto value of key 7 (key 6's slot 1) mirrors its right one, so
  // key 7 reads back as an unbroken auto key.
  Append(pCurve, 6, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER_BREAK, 0.5f, -20.0f);
  Append(pCurve, 7, 2.5f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO, 20.0f, 30.0f);
  Append(pCurve, 8, 0.0f, KFCURVE_INTERPOLATION_CONSTANT, 0);
  Append(pCurve, 9, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  pCurve.KeySetRightTangentWeight(2, 0.25f);
  pCurve.KeySetLeftTangentWeight(7, 0.75f);
  pCurve.KeySetRightTangentWeight(7, 0.5f);
  pCurve.SetValue(0.75f);
  pCurve.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
  pCurve.SetPreExtrapolationCount(-1);
  pCurve.SetPostExtrapolation(KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
  pCurve.SetPostExtrapolationCount(3);
  const float lColor[3] = {0.25f, 0.5f, 1.0f};
  pCurve.SetColor(lColor);
}

void ExpectSameKeys(const KFCurve& pRead, const KFCurve& pWritten) {
  ASSERT_EQ(pRead.KeyGetCount(), pWritten.KeyGetCount());
  for (int i = 0; i < pWritten.KeyGetCount(); ++i) {
    SCOPED_TRACE("key " + std::to_string(i));
    const KFCurveKey lA = pRead.KeyGet(i);
    const KFCurveKey lB = pWritten.KeyGet(i);
    EXPECT_EQ(lA.GetTime(), lB.GetTime());
    EXPECT_EQ(lA.GetValue(), lB.GetValue());
    EXPECT_EQ(lA.GetInterpolation(), lB.GetInterpolation());
    EXPECT_EQ(lA.GetTangentWeightMode(), lB.GetTangentWeightMode());
    if (lB.GetInterpolation() == KFCURVE_INTERPOLATION_CONSTANT) {
      EXPECT_EQ(lA.GetConstantMode(), lB.GetConstantMode());
    }
    if (lB.GetInterpolation() != KFCURVE_INTERPOLATION_CUBIC) continue;
    EXPECT_EQ(lA.GetTangentMode(true), lB.GetTangentMode(true));
    const int lRawSlots = lB.GetTangentMode() == KFCURVE_TANGENT_TCB ? 3 : 2;
    for (int s = 0; s < lRawSlots; ++s) EXPECT_EQ(lA.GetDataRaw(s), lB.GetDataRaw(s)) << s;
    if (lB.GetTangentWeightMode() & KFCURVE_WEIGHTED_RIGHT) {
      EXPECT_EQ(lA.GetDataFloat(2), lB.GetDataFloat(2));
    }
    if (lB.GetTangentWeightMode() & KFCURVE_WEIGHTED_NEXT_LEFT) {
      EXPECT_EQ(lA.GetDataFloat(3), lB.GetDataFloat(3));
    }
  }
}

KFCurve* ReadBack(MemoryFbx& pFbx, bool pColor = true) {
  pFbx.RewindRead();
  return FbxRetrieveNewCurve(&pFbx, false, pColor);
}

TEST(KFCurveFbx, CurveWithoutKeysStoresOnlyItsDefault) {
  KFCurve lCurve;
  lCurve.SetValue(2.5f);
  lCurve.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
  MemoryFbx lFbx;
  ASSERT_TRUE(lCurve.FbxStore(&lFbx, false, false));
  ASSERT_EQ(lFbx.Root().mFields.size(), 1u);
  EXPECT_EQ(Describe(*lFbx.Find("Default")), (std::vector<std::string>{"D:2.500000"}));

  MemoryFbx lWithColor;
  lCurve.FbxStore(&lWithColor, false, true);
  ASSERT_EQ(lWithColor.Root().mFields.size(), 2u);
  EXPECT_EQ(lWithColor.Root().mFields[1].mName, "Color");
  EXPECT_EQ(lWithColor.Root().mFields[1].mValues.size(), 3u);

  MemoryFbx lOnlyDefaults;
  Append(lCurve, 0, 1.0f);
  lCurve.FbxStore(&lOnlyDefaults, true, true);
  EXPECT_EQ(lOnlyDefaults.Root().mFields.size(), 1u);
  EXPECT_FALSE(lCurve.FbxStore(nullptr));
}

TEST(KFCurveFbx, FieldLayout) {
  KFCurve lCurve;
  Append(lCurve, 0, 1.0f, KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_CONSTANT_NEXT);
  Append(lCurve, 1, 2.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(lCurve, 2, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, 2.0f);
  Append(lCurve, 3, 4.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  lCurve.KeySetRightTangentWeight(2, 0.5f);
  lCurve.SetPreExtrapolation(KFCURVE_EXTRAPOLATION_REPETITION);
  lCurve.SetPreExtrapolationCount(-1);
  MemoryFbx lFbx;
  lCurve.FbxStore(&lFbx, false, false);
  std::vector<std::string> lNames;
  for (const MemoryFbx::Field& lField : lFbx.Root().mFields) lNames.push_back(lField.mName);
  EXPECT_EQ(lNames, (std::vector<std::string>{"Default", "KeyVer", "KeyCount", "Key",
                                              "Pre-Extrapolation"}));
  EXPECT_EQ(Describe(*lFbx.Find("KeyVer")), (std::vector<std::string>{"I:4005"}));
  EXPECT_EQ(Describe(*lFbx.Find("KeyCount")), (std::vector<std::string>{"I:4"}));
  const std::string lSecond = std::to_string(Sec(1).Get());
  const std::vector<std::string> lKeys = {
      "L:0", "D:1.000000", "C:C", "C:n",
      "L:" + lSecond, "D:2.000000", "C:L",
      "L:" + std::to_string(Sec(2).Get()), "D:3.000000", "C:U", "C:s", "D:1.000000", "D:2.000000",
      "C:r", "D:" + std::to_string(static_cast<float>(4999 / 9999.0)),
      "L:" + std::to_string(Sec(3).Get()), "D:4.000000", "C:U", "C:a", "C:c"};
  EXPECT_EQ(Describe(*lFbx.Find("Key")), lKeys);
  const MemoryFbx::Field* lPre = lFbx.Find("Pre-Extrapolation");
  ASSERT_TRUE(lPre && lPre->mBlock);
  ASSERT_EQ(lPre->mBlock->mFields.size(), 2u);
  EXPECT_EQ(Describe(lPre->mBlock->mFields[0]), (std::vector<std::string>{"C:R"}));
  EXPECT_EQ(lPre->mBlock->mFields[1].mName, "Repetition");
  EXPECT_EQ(Describe(lPre->mBlock->mFields[1]), (std::vector<std::string>{"I:-1"}));
}

TEST(KFCurveFbx, AutoValueFormRoundTripsEveryKeyKind) {
  for (bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii ? "ascii" : "binary");
    KFCurve lCurve;
    MakeEveryKind(lCurve);
    MemoryFbx lFbx(lAscii);
    ASSERT_TRUE(lCurve.FbxStore(&lFbx, false, true));
    KFCurve* lRead = ReadBack(lFbx);
    ASSERT_NE(lRead, nullptr);
    ExpectSameKeys(*lRead, lCurve);
    EXPECT_EQ(lRead->GetValue(), 0.75f);
    EXPECT_EQ(lRead->GetPreExtrapolation(), KFCURVE_EXTRAPOLATION_REPETITION);
    EXPECT_EQ(lRead->GetPreExtrapolationCount(), -1);
    EXPECT_EQ(lRead->GetPostExtrapolation(), KFCURVE_EXTRAPOLATION_KEEP_SLOPE);
    EXPECT_EQ(lRead->GetPostExtrapolationCount(), 3);
    EXPECT_EQ(lRead->GetColor()[0], 0.25f);
    EXPECT_EQ(lRead->GetColor()[2], 1.0f);
    for (int i = -20; i <= 120; ++i) {
      EXPECT_EQ(lRead->Evaluate(Sec(i * 0.1)), lCurve.Evaluate(Sec(i * 0.1))) << i;
    }
    delete lRead;
  }
}

// An auto key whose auto values are 0 but whose sides are weighted keeps
// its weights, and a cubic key without a known tangent mode does not shift
// the keys after it in ASCII files.
TEST(KFCurveFbx, AutoValueFormKeepsWeightsOfDefaultAutoKeysAndStaysInStep) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 1.0f, 0.0f);
  Append(lCurve, 1, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 2, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 3, 3.0f, KFCURVE_INTERPOLATION_CUBIC, 0);
  Append(lCurve, 4, 1.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(lCurve, 5, 2.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  lCurve.KeySetLeftTangentWeight(1, 0.75f);   // stored in key 0
  lCurve.KeySetRightTangentWeight(1, 0.25f);  // key 1's own
  lCurve.KeySetLeftTangentWeight(2, 0.5f);    // stored in key 1
  ASSERT_EQ(lCurve.KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), 0.0f);
  ASSERT_EQ(lCurve.KeyGetDataFloat(1, KFCURVEKEY_NEXT_LEFT_SLOPE), 0.0f);
  for (bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii ? "ascii" : "binary");
    MemoryFbx lFbx(lAscii);
    ASSERT_TRUE(lCurve.FbxStore(&lFbx, false, false));
    KFCurve* lRead = ReadBack(lFbx, false);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->KeyGetCount(), 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(lRead->KeyGetTime(i), lCurve.KeyGetTime(i)) << i;
      EXPECT_EQ(lRead->KeyGetValue(i), lCurve.KeyGetValue(i)) << i;
    }
    EXPECT_TRUE(lRead->KeyIsLeftTangentWeighted(1));
    EXPECT_TRUE(lRead->KeyIsRightTangentWeighted(1));
    EXPECT_TRUE(lRead->KeyIsLeftTangentWeighted(2));
    EXPECT_EQ(lRead->KeyGetLeftTangentWeight(1), lCurve.KeyGetLeftTangentWeight(1));
    EXPECT_EQ(lRead->KeyGetRightTangentWeight(1), lCurve.KeyGetRightTangentWeight(1));
    EXPECT_EQ(lRead->KeyGetLeftTangentWeight(2), lCurve.KeyGetLeftTangentWeight(2));
    EXPECT_EQ(lRead->KeyGetTangentMode(1), KFCURVE_TANGENT_AUTO);
    for (int i = 0; i <= 30; ++i) {
      EXPECT_EQ(lRead->Evaluate(Sec(i * 0.1)), lCurve.Evaluate(Sec(i * 0.1))) << i;
    }
    // The key without a tangent mode reads back as an auto key, in both
    // encodings alike.
    EXPECT_EQ(lRead->KeyGetInterpolation(3), KFCURVE_INTERPOLATION_CUBIC);
    EXPECT_EQ(lRead->KeyGetTangentMode(3), KFCURVE_TANGENT_AUTO);
    EXPECT_EQ(lRead->KeyGetInterpolation(4), KFCURVE_INTERPOLATION_LINEAR);
    delete lRead;
  }
}

// The bias of a TCB key shares its bytes with the weight slots: an auto key
// after it ('a' or 'd', which drop the left weight kept in the key before)
// must leave it alone.
TEST(KFCurveFbx, TCBKeyBeforeAnAutoKeyKeepsItsBias) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  AppendTCB(lCurve, 1, 2.0f, 0.25f, -0.5f, 0.125f);
  Append(lCurve, 2, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  AppendTCB(lCurve, 3, 3.0f, 0.5f, 0.25f, -0.75f);
  Append(lCurve, 4, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 5, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
  for (bool lDerivativeForm : {false, true}) {
    for (bool lAscii : {false, true}) {
      SCOPED_TRACE(std::string(lAscii ? "ascii" : "binary") +
                   (lDerivativeForm ? " derivative form" : " plain form"));
      MemoryFbx lFbx(lAscii);
      ASSERT_TRUE(lCurve.FbxStore(&lFbx, false, false, lDerivativeForm));
      KFCurve* lRead = ReadBack(lFbx, false);
      ASSERT_NE(lRead, nullptr);
      ASSERT_EQ(lRead->KeyGetCount(), 6);
      EXPECT_EQ(lRead->KeyGetDataRaw(1, KFCURVEKEY_TCB_BIAS), 0.125f);
      EXPECT_EQ(lRead->KeyGetDataRaw(3, KFCURVEKEY_TCB_TENSION), 0.5f);
      EXPECT_EQ(lRead->KeyGetDataRaw(3, KFCURVEKEY_TCB_BIAS), -0.75f);
      EXPECT_EQ(lRead->KeyGetRightDerivative(1), lCurve.KeyGetRightDerivative(1));
      EXPECT_EQ(lRead->KeyGetLeftDerivative(3), lCurve.KeyGetLeftDerivative(3));
      delete lRead;
    }
  }
  // Weights and velocities do not count on a TCB key; setting them changes
  // nothing, the bias least of all.
  lCurve.KeySetRightTangentWeight(1, 0.9f);
  lCurve.KeySetRightTangentVelocity(1, 2.0f);
  EXPECT_EQ(lCurve.KeyGetDataRaw(1, KFCURVEKEY_TCB_BIAS), 0.125f);
  EXPECT_FALSE(lCurve.KeyIsRightTangentWeighted(1));
}

TEST(KFCurveFbx, DerivativeFormReadsBackItsKeys) {
  // Auto keys in every situation of the derivative form: 's' or 'b' with
  // explicit derivatives, 'd' before a user key, and 'a'.
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 1, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO_BREAK, 50.0f, 0.0f);
  Append(lCurve, 2, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  Append(lCurve, 3, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER, 2.0f, 0.0f);
  Append(lCurve, 4, 1.0f, KFCURVE_INTERPOLATION_CONSTANT, 0);
  Append(lCurve, 5, 3.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  lCurve.KeySetDataFloat(2, KFCURVEKEY_NEXT_LEFT_SLOPE, -3.0f);
  lCurve.KeySetDataFloat(2, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
  lCurve.KeySetDataFloat(1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);

  MemoryFbx lLayout;
  lCurve.FbxStore(&lLayout, false, false, true);
  const std::vector<std::string> lValues = Describe(*lLayout.Find("Key"));
  // Key 1 holds derivatives ('b': auto break), keys 0 and 2 precede a key
  // that comes back as a user key ('d', which carries that key's left
  // derivative), key 5 is plain 'a'; 'a' and 'd' carry a clamp letter.
  std::string lLetters;
  for (const std::string& lValue : lValues) {
    if (lValue[0] == 'C') lLetters += lValue[2];
  }
  EXPECT_EQ(lLetters, "UdnnUbnUdncUsnCsUan");

  for (bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii ? "ascii" : "binary");
    MemoryFbx lFbx(lAscii);
    ASSERT_TRUE(lCurve.FbxStore(&lFbx, false, false, true));
    KFCurve* lRead = ReadBack(lFbx, false);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->KeyGetCount(), lCurve.KeyGetCount());
    for (int i = 0; i < lCurve.KeyGetCount(); ++i) {
      EXPECT_EQ(lRead->KeyGetTime(i), lCurve.KeyGetTime(i)) << i;
      EXPECT_EQ(lRead->KeyGetValue(i), lCurve.KeyGetValue(i)) << i;
      EXPECT_EQ(lRead->KeyGetInterpolation(i), lCurve.KeyGetInterpolation(i)) << i;
    }
    // Explicit derivatives come back as user tangents with those derivatives.
    EXPECT_EQ(lRead->KeyGetTangentMode(1), KFCURVE_TANGENT_USER_BREAK);
    EXPECT_FLOAT_EQ(lRead->KeyGetRightDerivative(1), lCurve.KeyGetRightDerivative(1));
    EXPECT_FLOAT_EQ(lRead->KeyGetLeftDerivative(1), lCurve.KeyGetLeftDerivative(1));
    EXPECT_FLOAT_EQ(lRead->KeyGetLeftDerivative(2), lCurve.KeyGetLeftDerivative(2));
    EXPECT_EQ(lRead->KeyGetTangentMode(2, true), KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
    EXPECT_FLOAT_EQ(lRead->KeyGetLeftDerivative(3), -3.0f);
    EXPECT_EQ(lRead->KeyGetTangentMode(5), KFCURVE_TANGENT_AUTO);
    delete lRead;
  }
}

// Fills a "Key" field by hand: each entry is a time in seconds followed by
// the values of one key.
struct RawKey {
  double mSeconds;
  double mValue;
  std::string mLetters;         // letters written before the numbers
  std::vector<double> mNumbers;  // numbers after the letters
  std::string mTrailing;         // letters after the numbers
};

// "Default" 0, "KeyVer" (when pVersion > 0) and "KeyCount", then opens the
// "Key" field.
void WriteCurveHeader(MemoryFbx& pFbx, int pVersion, int pCount) {
  pFbx.FieldWriteBegin("Default");
  pFbx.FieldWriteDouble(0.0);
  pFbx.FieldWriteEnd();
  if (pVersion > 0) {
    pFbx.FieldWriteBegin("KeyVer");
    pFbx.FieldWriteInt(pVersion);
    pFbx.FieldWriteEnd();
  }
  pFbx.FieldWriteBegin("KeyCount");
  pFbx.FieldWriteInt(pCount);
  pFbx.FieldWriteEnd();
  pFbx.FieldWriteBegin("Key");
}

void WriteCurveFields(MemoryFbx& pFbx, int pVersion, const std::vector<RawKey>& pKeys,
                      int pCount = -1) {
  WriteCurveHeader(pFbx, pVersion, pCount >= 0 ? pCount : static_cast<int>(pKeys.size()));
  for (const RawKey& lKey : pKeys) {
    pFbx.FieldWriteTime(Sec(lKey.mSeconds));
    pFbx.FieldWriteDouble(lKey.mValue);
    for (char c : lKey.mLetters) pFbx.FieldWriteChar(c);
    for (double d : lKey.mNumbers) pFbx.FieldWriteDouble(d);
    for (char c : lKey.mTrailing) pFbx.FieldWriteChar(c);
  }
  pFbx.FieldWriteEnd();
}

TEST(KFCurveFbx, DerivativeFormWithoutClampLettersStillReadsInBinaryFiles) {
  MemoryFbx lFbx;
  WriteCurveFields(lFbx, 4005,
                   {{0, 0, "Ua", {}, ""},
                    {1, 1, "Ud", {2.0}, "n"},
                    {2, 3, "Us", {2.0, 0.0}, "n"},
                    {3, 3, "Ua", {}, ""}});
  KFCurve* lRead = ReadBack(lFbx);
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->KeyGetCount(), 4);
  EXPECT_EQ(lRead->KeyGetTangentMode(1), KFCURVE_TANGENT_AUTO);
  EXPECT_EQ(lRead->KeyGetDataFloat(1, KFCURVEKEY_NEXT_LEFT_SLOPE), 2.0f);
  EXPECT_EQ(lRead->KeyGetTangentMode(2), KFCURVE_TANGENT_USER);
  EXPECT_EQ(lRead->KeyGetRightDerivative(2), 2.0f);
  EXPECT_EQ(lRead->KeyGetTime(3), Sec(3));
  delete lRead;
}

TEST(KFCurveFbx, KeysOutOfOrderOrUnreadableAreDropped) {
  MemoryFbx lFbx;
  WriteCurveFields(lFbx, 4005,
                   {{0, 0, "L", {}, ""},
                    {1, 1, "L", {}, ""},
                    {1, 2, "L", {}, ""},  // repeats the second key's time
                    {0.5, 2, "L", {}, ""},  // before the last key kept
                    {2, 3, "X", {}, ""},  // unknown interpolation
                    {3, 4, "L", {}, ""}});
  KFCurve* lRead = ReadBack(lFbx);
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->KeyGetCount(), 3);
  EXPECT_EQ(lRead->KeyGetValue(1), 1.0f);
  EXPECT_EQ(lRead->KeyGetTime(2), Sec(3));
  delete lRead;
}

// A dropped key held the left side of the key after it; that side passes to
// the key kept before it.
TEST(KFCurveFbx, DroppedKeysHandTheirNextLeftSideOn) {
  std::vector<RawKey> lKeys;
  for (int i = 0; i < 4; ++i) {
    lKeys.push_back({static_cast<double>(i), static_cast<double>(i), "Ub",
                     {static_cast<double>(i + 1), static_cast<double>(10 * i)}, "n"});
    // Repeats the time: dropped, but its next left derivative belongs to
    // the following key.
    lKeys.push_back({static_cast<double>(i), 9.0, "Ub",
                     {0.0, static_cast<double>(-5 - i)}, "n"});
  }
  for (bool lAscii : {false, true}) {
    SCOPED_TRACE(lAscii ? "ascii" : "binary");
    MemoryFbx lFbx(lAscii);
    WriteCurveFields(lFbx, 4005, lKeys);
    KFCurve* lRead = ReadBack(lFbx);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->KeyGetCount(), 4);
    EXPECT_EQ(lRead->GetValue(), 0.0f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(lRead->KeyGetTime(i), Sec(i));
      EXPECT_EQ(lRead->KeyGetValue(i), static_cast<float>(i));
      EXPECT_EQ(lRead->KeyGetRightDerivative(i), i < 3 ? i + 1.0f : lRead->KeyGetLeftDerivative(i));
    }
    for (int i = 1; i < 4; ++i) EXPECT_EQ(lRead->KeyGetLeftDerivative(i), -5.0f - (i - 1)) << i;
    delete lRead;
  }
}

// Dropping many keys takes one pass, not one shift of the curve per key.
TEST(KFCurveFbx, ManyDroppedKeysReadQuickly) {
  constexpr int kKeys = 200000;
  MemoryFbx lFbx;
  WriteCurveHeader(lFbx, 4005, kKeys);
  for (int i = 0; i < kKeys; ++i) {
    lFbx.FieldWriteTime(KTime(i / 2));  // every second key repeats a time
    lFbx.FieldWriteDouble(i);
    lFbx.FieldWriteChar('L');
  }
  lFbx.FieldWriteEnd();
  KFCurve* lRead = ReadBack(lFbx);
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->KeyGetCount(), kKeys / 2);
  EXPECT_EQ(lRead->KeyGetValue(kKeys / 2 - 1), static_cast<float>(kKeys - 2));
  EXPECT_EQ(lRead->KeyGetTime(kKeys / 2 - 1), KTime(kKeys / 2 - 1));
  delete lRead;
}

TEST(KFCurveFbx, BinaryReaderSkipsStrayValues) {
  MemoryFbx lFbx;
  WriteCurveHeader(lFbx, 4005, 3);
  lFbx.FieldWriteTime(Sec(0));
  lFbx.FieldWriteFloat(1.0f);  // floats are values too
  lFbx.FieldWriteChar('L');
  lFbx.FieldWriteTime(Sec(1));
  lFbx.FieldWriteString("oops");  // not a value: the key is bad
  lFbx.FieldWriteChar('L');
  lFbx.FieldWriteInt(17);  // stray: skipped up to the next time
  lFbx.FieldWriteTime(Sec(2));
  lFbx.FieldWriteDouble(3.0);
  lFbx.FieldWriteChar('L');
  lFbx.FieldWriteEnd();
  KFCurve* lRead = ReadBack(lFbx);
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->KeyGetCount(), 2);
  EXPECT_EQ(lRead->KeyGetValue(0), 1.0f);
  EXPECT_EQ(lRead->KeyGetTime(1), Sec(2));
  EXPECT_EQ(lRead->KeyGetValue(1), 3.0f);
  delete lRead;
}

TEST(KFCurveFbx, KeyCountNeverOutgrowsTheField) {
  for (bool lAscii : {false, true}) {
    MemoryFbx lFbx(lAscii);
    WriteCurveFields(lFbx, 4005, {{0, 1, "L", {}, ""}, {1, 2, "U", {}, ""}}, 2000000000);
    KFCurve* lRead = ReadBack(lFbx);
    ASSERT_NE(lRead, nullptr);
    // The cubic key is cut short (no tangent letter) and goes.
    EXPECT_EQ(lRead->KeyGetCount(), lAscii ? 1 : 2);
    delete lRead;
  }
  // A field cut in the middle of a key keeps the whole keys before it.
  MemoryFbx lCut;
  WriteCurveFields(lCut, 4005, {{0, 1, "Us", {1.0}, ""}, {1, 2, "L", {}, ""}}, 5);
  lCut.Find("Key")->mValues.resize(4);
  KFCurve* lRead = ReadBack(lCut);
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->KeyGetCount(), 0);
  // The default value is the file's, not the dropped key's value.
  EXPECT_EQ(lRead->GetValue(), 0.0f);
  delete lRead;
}

TEST(KFCurveFbx, ConstantLetterDependsOnTheKeyVersion) {
  MemoryFbx lNew;
  WriteCurveFields(lNew, 4004, {{0, 1, "Cn", {}, ""}, {1, 2, "Cs", {}, ""}});
  KFCurve* lRead = ReadBack(lNew);
  ASSERT_EQ(lRead->KeyGetCount(), 2);
  EXPECT_EQ(lRead->KeyGetConstantMode(0), KFCURVE_CONSTANT_NEXT);
  EXPECT_EQ(lRead->KeyGetConstantMode(1), KFCURVE_CONSTANT_STANDARD);
  delete lRead;

  for (bool lAscii : {false, true}) {
    MemoryFbx lOld(lAscii);
    WriteCurveFields(lOld, 4002, {{0, 1, "C", {}, ""}, {1, 2, "C", {}, ""}});
    lRead = ReadBack(lOld);
    ASSERT_EQ(lRead->KeyGetCount(), 2);
    EXPECT_EQ(lRead->KeyGetConstantMode(0), KFCURVE_CONSTANT_STANDARD);
    EXPECT_EQ(lRead->KeyGetTime(1), Sec(1));
    delete lRead;
  }
}

// Which letters follow a cubic key depends on the key version: clamp letters
// from 4005 on, weight letters after 'd', 's' and 'b' from 4002 on. ASCII
// files read every letter they expect, so a letter too many or too few would
// shift every later key.
TEST(KFCurveFbx, TangentLettersDependOnTheKeyVersion) {
  struct Case {
    int mVersion;
    std::vector<RawKey> mKeys;
  };
  const Case lCases[] = {
      {4005, {{0, 0, "Ua", {}, "c"}, {1, 1, "Up", {10.0, 20.0}, "nn"},
              {2, 2, "Ud", {3.0}, "nc"}, {3, 1, "Us", {1.0, 2.0}, "n"}, {4, 0, "L", {}, ""}}},
      {4004, {{0, 0, "Ua", {}, ""}, {1, 1, "Up", {10.0, 20.0}, "n"},
              {2, 2, "Ud", {3.0}, "n"}, {3, 1, "Us", {1.0, 2.0}, "n"}, {4, 0, "L", {}, ""}}},
      {4002, {{0, 0, "Ua", {}, ""}, {1, 1, "Uq", {10.0, 20.0}, "n"},
              {2, 2, "Ud", {3.0}, "n"}, {3, 1, "Ub", {1.0, 2.0}, "n"}, {4, 0, "L", {}, ""}}},
      {4000, {{0, 0, "Ua", {0.0}, ""}, {1, 1, "Uq", {10.0, 20.0}, "n"},
              {2, 2, "Ua", {3.0}, ""}, {3, 1, "Us", {1.0, 2.0}, ""}, {4, 0, "L", {}, ""}}},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mVersion);
    MemoryFbx lFbx(true);
    WriteCurveFields(lFbx, lCase.mVersion, lCase.mKeys);
    KFCurve* lRead = ReadBack(lFbx);
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->KeyGetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lRead->KeyGetTime(i), Sec(i)) << i;
    EXPECT_EQ(lRead->KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), 10.0f);
    EXPECT_EQ(lRead->KeyGetDataFloat(2, KFCURVEKEY_NEXT_LEFT_SLOPE), 3.0f);
    EXPECT_EQ(lRead->KeyGetDataFloat(3, KFCURVEKEY_NEXT_LEFT_SLOPE), 2.0f);
    EXPECT_EQ(lRead->KeyGetInterpolation(4), KFCURVE_INTERPOLATION_LINEAR);
    EXPECT_EQ(lRead->KeyGetTangentMode(0, true),
              lCase.mVersion == 4005 ? KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP
                                     : KFCURVE_TANGENT_AUTO);
    delete lRead;
  }
}

TEST(KFCurveFbx, OlderKeyVersions) {
  // Version 4000: an auto key carries one more number.
  MemoryFbx lV4000;
  WriteCurveFields(lV4000, 4000, {{0, 0, "Ua", {7.0}, ""}, {1, 1, "Ua", {0.0}, ""}});
  KFCurve* lRead = ReadBack(lV4000);
  ASSERT_EQ(lRead->KeyGetCount(), 2);
  EXPECT_EQ(lRead->KeyGetTangentMode(0), KFCURVE_TANGENT_AUTO);
  EXPECT_EQ(lRead->KeyGetDataFloat(0, KFCURVEKEY_NEXT_LEFT_SLOPE), 7.0f);
  delete lRead;

  // Without a key version: handle values of 'B' keys become derivatives, and
  // the last key becomes cubic auto.
  MemoryFbx lOld;
  WriteCurveFields(lOld, 0,
                   {{0, 0, "Bb", {0.0, 1.0}, ""}, {1, 3, "Bb", {2.0, 4.0}, ""}, {2, 6, "L", {}, ""}});
  lRead = ReadBack(lOld);
  ASSERT_EQ(lRead->KeyGetCount(), 3);
  EXPECT_FLOAT_EQ(lRead->KeyGetRightDerivative(0), 3.0f);  // (1 - 0) * 3 / 1 s
  EXPECT_FLOAT_EQ(lRead->KeyGetLeftDerivative(1), 3.0f);   // (2 - 3) * -3 / 1 s
  EXPECT_EQ(lRead->KeyGetInterpolation(2), KFCURVE_INTERPOLATION_CUBIC);
  delete lRead;

  // Before version 4004: an auto key after a linear one continues its slope,
  // and a key after an auto key takes the auto key's left slope.
  MemoryFbx lV4002;
  WriteCurveFields(lV4002, 4002, {{0, 0, "L", {}, ""}, {1, 1, "Ua", {}, ""}, {2, 1, "C", {}, ""}});
  lRead = ReadBack(lV4002);
  ASSERT_EQ(lRead->KeyGetCount(), 3);
  EXPECT_EQ(lRead->KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), -100.0f);
  EXPECT_EQ(lRead->KeyGetDataFloat(1, KFCURVEKEY_NEXT_LEFT_SLOPE), 100.0f);
  delete lRead;

  // Without a key version a linear key after a TCB key becomes a user break
  // key with the linear slope.
  MemoryFbx lTcb;
  WriteCurveFields(lTcb, 0, {{0, 0, "T", {0, 0, 0}, ""}, {1, 1, "L", {}, ""}, {2, 3, "L", {}, ""}});
  lRead = ReadBack(lTcb);
  ASSERT_EQ(lRead->KeyGetCount(), 3);
  EXPECT_EQ(lRead->KeyGetInterpolation(1), KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_EQ(lRead->KeyGetTangentMode(1), KFCURVE_TANGENT_USER_BREAK);
  EXPECT_FLOAT_EQ(lRead->KeyGetDataFloat(1, KFCURVEKEY_RIGHT_SLOPE), 2.0f);
  EXPECT_EQ(lRead->KeyGetTangentMode(2), KFCURVE_TANGENT_AUTO);
  delete lRead;
}

// Random field files: values of every type in every place, numbers that are
// not finite or out of every range, counts that lie, letters from the key
// grammar and beyond. Whatever is read must be a curve in time order that
// evaluates, and it must write and read back to the same keys.
TEST(KFCurveFbx, HostileFieldsGiveAnOrderedCurve) {
  std::mt19937 lRandom(20061101);
  const char kLetters[] = "ACZLUBHIORTaAsSbBdDpPqQtTnclrx0\x7f";
  const double kNumbers[] = {0.0, 1.0, -1.0, 0.5, 1e300, -1e300, 1e-300,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 4005, 3e9};
  const int64_t kTicks[] = {0, 1, -1, 46186158000LL, INT64_MAX, INT64_MIN, INT64_MIN + 1,
                            INT64_MAX - 1, 1LL << 62};
  auto lPick = [&](int pCount) { return static_cast<int>(lRandom() % pCount); };
  auto lWriteAny = [&](MemoryFbx& pFbx) {
    switch (lPick(6)) {
      case 0: pFbx.FieldWriteChar(kLetters[lPick(sizeof(kLetters) - 1)]); break;
      case 1: pFbx.FieldWriteDouble(kNumbers[lPick(12)]); break;
      case 2: pFbx.FieldWriteFloat(static_cast<float>(lPick(100)) / 8); break;
      case 3: pFbx.FieldWriteInt(static_cast<int>(lRandom())); break;
      case 4: pFbx.FieldWriteLongLong(kTicks[lPick(9)]); break;
      default: pFbx.FieldWriteString(lPick(2) ? "nan" : "12x"); break;
    }
  };
  for (int lRound = 0; lRound < 400; ++lRound) {
    SCOPED_TRACE(lRound);
    const bool lAscii = lRound % 3 == 0;
    MemoryFbx lFbx(lAscii, lRound % 5 == 0 ? 1000 : 6100);
    lFbx.FieldWriteBegin("Default");
    lWriteAny(lFbx);
    lFbx.FieldWriteEnd();
    const int kVersions[] = {0, 3000, 4000, 4002, 4004, 4005, 9999};
    lFbx.FieldWriteBegin("KeyVer");
    if (lPick(4)) lFbx.FieldWriteInt(kVersions[lPick(7)]); else lWriteAny(lFbx);
    lFbx.FieldWriteEnd();
    lFbx.FieldWriteBegin("KeyCount");
    if (lPick(4)) lFbx.FieldWriteInt(lPick(2) ? lPick(40) : 0x7FFFFFFF); else lWriteAny(lFbx);
    lFbx.FieldWriteEnd();
    lFbx.FieldWriteBegin("Key");
    const int lKeys = lPick(30);
    int64_t lTime = 0;
    for (int k = 0; k < lKeys; ++k) {
      // Mostly well-formed key starts, so that the tangent parts are reached.
      if (lPick(5)) {
        lTime += lPick(3) - 1 + lPick(2) * 46186158000LL;
        lFbx.FieldWriteLongLong(lTime);
        if (lPick(4)) lFbx.FieldWriteDouble(kNumbers[lPick(12)]); else lWriteAny(lFbx);
        lFbx.FieldWriteChar("CLUUUBT"[lPick(7)]);
      }
      for (int v = lPick(6); v > 0; --v) lWriteAny(lFbx);
    }
    lFbx.FieldWriteEnd();
    for (const char* lName : {"Pre-Extrapolation", "Post-Extrapolation"}) {
      if (!lPick(2)) continue;
      lFbx.FieldWriteBegin(lName);
      if (lPick(4)) {
        lFbx.FieldWriteBlockBegin();
        lFbx.FieldWriteBegin("Type");
        lWriteAny(lFbx);
        lFbx.FieldWriteEnd();
        lFbx.FieldWriteBegin("Repetition");
        lWriteAny(lFbx);
        lFbx.FieldWriteEnd();
        lFbx.FieldWriteBlockEnd();
      }
      lFbx.FieldWriteEnd();
    }
    lFbx.FieldWriteBegin("Color");
    for (int v = lPick(5); v > 0; --v) lWriteAny(lFbx);
    lFbx.FieldWriteEnd();

    KFCurve* lRead = ReadBack(lFbx);
    ASSERT_NE(lRead, nullptr);
    const int lCount = lRead->KeyGetCount();
    ASSERT_LE(lCount, static_cast<int>(lFbx.Find("Key")->mValues.size()) / 3);
    for (int i = 1; i < lCount; ++i) ASSERT_LT(lRead->KeyGetTime(i - 1), lRead->KeyGetTime(i));
    for (int64_t lAt : kTicks) {
      lRead->Evaluate(KTime(lAt));
      lRead->EvaluateLeftDerivative(KTime(lAt));
      lRead->EvaluateRightDerivative(KTime(lAt));
    }
    for (int i = 0; i < lCount; ++i) {
      lRead->KeyGetLeftTangentInfo(i);
      lRead->KeyGetRightTangentInfo(i);
    }

    MemoryFbx lAgain(lAscii);
    ASSERT_TRUE(lRead->FbxStore(&lAgain, false, true));
    KFCurve* lSecond = ReadBack(lAgain);
    ASSERT_NE(lSecond, nullptr);
    ASSERT_EQ(lSecond->KeyGetCount(), lCount);
    for (int i = 0; i < lCount; ++i) {
      EXPECT_EQ(lSecond->KeyGetTime(i), lRead->KeyGetTime(i)) << i;
      EXPECT_EQ(lSecond->KeyGetInterpolation(i), lRead->KeyGetInterpolation(i)) << i;
      EXPECT_NE(lRead->KeyGetInterpolation(i), 0u) << i;
    }
    // Settings the writer leaves out (mode 0, or a curve without keys) read
    // back as constant, which evaluates the same.
    for (int64_t lAt : kTicks) {
      const float lA = lRead->Evaluate(KTime(lAt));
      const float lB = lSecond->Evaluate(KTime(lAt));
      EXPECT_TRUE(lA == lB || (std::isnan(lA) && std::isnan(lB))) << lAt << " " << lA << " " << lB;
    }
    delete lSecond;
    delete lRead;
  }
}

TEST(KFCurveFbx, RetrievingNotifiesNobodyAndNeedsADefault) {
  KFCurve lSource;
  MakeEveryKind(lSource);
  MemoryFbx lFbx;
  lSource.FbxStore(&lFbx);
  KFCurve lTarget;
  Append(lTarget, 50, 1.0f);
  EventLog lLog;
  lTarget.CallbackRegister(EventLog::Callback, &lLog);
  lFbx.RewindRead();
  ASSERT_TRUE(lFbx.FieldReadBegin("Default"));
  EXPECT_TRUE(lTarget.FbxRetrieve(&lFbx, false, true));
  EXPECT_EQ(lLog.mCalls, 0);
  EXPECT_TRUE(lTarget.CallbackIsEnabled());
  EXPECT_EQ(lTarget.KeyGetCount(), lSource.KeyGetCount());
  // Reading into a given curve clears it first, which is heard.
  lFbx.RewindRead();
  EXPECT_EQ(FbxRetrieveCurve(&lFbx, &lTarget, false, true), &lTarget);
  EXPECT_EQ(lLog.mCalls, 1);
  EXPECT_EQ(lLog.mLast.mEventType, KFCURVEEVENT_KEYREMOVE);
  EXPECT_EQ(lTarget.KeyGetCount(), lSource.KeyGetCount());
  lTarget.CallbackUnregister(EventLog::Callback, &lLog);

  // Inside the caller's bracket, reading leaves the callbacks off: later
  // edits still arrive as one event when the bracket closes.
  lTarget.CallbackRegister(EventLog::Callback, &lLog);
  lLog.mCalls = 0;
  lTarget.KeyModifyBegin();
  lFbx.RewindRead();
  EXPECT_EQ(FbxRetrieveCurve(&lFbx, &lTarget, false, true), &lTarget);
  EXPECT_FALSE(lTarget.CallbackIsEnabled());
  lTarget.KeySetValue(0, 5.0f);
  lTarget.KeySetValue(2, 6.0f);
  EXPECT_EQ(lLog.mCalls, 0);
  lTarget.KeyModifyEnd();
  EXPECT_EQ(lLog.mCalls, 1);
  EXPECT_EQ(lLog.mLast.mKeyIndexStop, 2);
  lTarget.CallbackUnregister(EventLog::Callback, &lLog);

  MemoryFbx lEmpty;
  EXPECT_EQ(FbxRetrieveNewCurve(&lEmpty), nullptr);
  EXPECT_EQ(FbxRetrieveNewCurve(nullptr), nullptr);

  // Only defaults: the keys are not read.
  lFbx.RewindRead();
  KFCurve* lDefaults = FbxRetrieveNewCurve(&lFbx, true);
  ASSERT_NE(lDefaults, nullptr);
  EXPECT_EQ(lDefaults->KeyGetCount(), 0);
  EXPECT_EQ(lDefaults->GetValue(), 0.75f);
  delete lDefaults;
}

}  // namespace
}  // namespace zevude_2006_11_1
