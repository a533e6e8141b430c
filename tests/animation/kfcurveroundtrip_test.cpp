// Curves stored and read back evaluate the same everywhere, in both forms
// the writer has, whatever editing left in their keys.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "animation/curves/kfcurve.h"
#include "curvetesthelpers.h"
#include "memoryfbx.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Append;
using testing_curves::AppendTCB;
using testing_curves::Sec;
using testing_fbx::MemoryFbx;

// A seeded source of the choices a generated curve is made of.
class Chooser {
 public:
  explicit Chooser(uint32_t pSeed) : mEngine(pSeed) {}
  int Pick(int pCount) { return std::uniform_int_distribution<int>(0, pCount - 1)(mEngine); }
  float Between(float pLow, float pHigh) {
    return std::uniform_real_distribution<float>(pLow, pHigh)(mEngine);
  }
  // A value from a small set that makes equal neighbours (clamping) likely.
  float KeyValue() { return Pick(3) ? static_cast<float>(Pick(5) - 2) : Between(-10.0f, 10.0f); }
  // An auto value: 0, a plain number, the ends of the linear range or past it.
  float AutoValue() {
    static const float kValues[] = {0.0f, 100.0f, -100.0f, 600.0f, -700.0f};
    return Pick(2) ? kValues[Pick(5)] : Between(-300.0f, 300.0f);
  }

 private:
  std::mt19937 mEngine;
};

// A curve of 2 to 8 keys of every interpolation and tangent mode, with break,
// clamp, weights, TCB and extrapolations, edited the ways that leave stored
// values behind: auto values set on either side, keys removed.
void Generate(Chooser& pChoose, KFCurve& pCurve) {
  const int lKeys = 3 + pChoose.Pick(7);
  double lTime = pChoose.Between(-1.0f, 1.0f);
  for (int i = 0; i < lKeys; ++i) {
    lTime += 0.25 + pChoose.Pick(8) * 0.25;
    const float lValue = pChoose.KeyValue();
    const uint32_t lClamp = pChoose.Pick(2) ? uint32_t{KFCURVE_TANGENT_CLAMP} : 0u;
    switch (pChoose.Pick(8)) {
      case 0:
        Append(pCurve, lTime, lValue, KFCURVE_INTERPOLATION_CONSTANT,
               pChoose.Pick(2) ? uint32_t{KFCURVE_CONSTANT_NEXT} : uint32_t{KFCURVE_CONSTANT_STANDARD});
        break;
      case 1: Append(pCurve, lTime, lValue, KFCURVE_INTERPOLATION_LINEAR, 0); break;
      case 2:
      case 3:
        Append(pCurve, lTime, lValue, KFCURVE_INTERPOLATION_CUBIC,
               pChoose.Pick(2) ? KFCURVE_TANGENT_USER : KFCURVE_TANGENT_USER_BREAK,
               pChoose.Between(-5.0f, 5.0f), pChoose.Between(-5.0f, 5.0f));
        break;
      case 4:
        AppendTCB(pCurve, lTime, lValue, pChoose.Between(-1.0f, 1.0f),
                  pChoose.Between(-1.0f, 1.0f), pChoose.Between(-1.0f, 1.0f));
        break;
      default:
        Append(pCurve, lTime, lValue, KFCURVE_INTERPOLATION_CUBIC,
               (pChoose.Pick(2) ? KFCURVE_TANGENT_AUTO : KFCURVE_TANGENT_AUTO_BREAK) | lClamp,
               pChoose.Pick(2) ? 0.0f : pChoose.AutoValue(),
               pChoose.Pick(2) ? 0.0f : pChoose.AutoValue());
        break;
    }
  }
  for (int lEdits = pChoose.Pick(4); lEdits > 0; --lEdits) {
    const int lKey = pChoose.Pick(pCurve.KeyGetCount());
    switch (pChoose.Pick(5)) {
      case 0: pCurve.KeySetLeftAuto(lKey, pChoose.AutoValue()); break;
      case 1: pCurve.KeySetRightAuto(lKey, pChoose.AutoValue()); break;
      case 2: pCurve.KeySetRightTangentWeight(lKey, pChoose.Between(0.05f, 0.95f)); break;
      case 3: pCurve.KeySetLeftTangentWeight(lKey, pChoose.Between(0.05f, 0.95f)); break;
      default:
        if (pCurve.KeyGetCount() > 2) pCurve.KeyRemove(lKey);
        break;
    }
  }
  static const int kModes[] = {KFCURVE_EXTRAPOLATION_CONST, KFCURVE_EXTRAPOLATION_REPETITION,
                               KFCURVE_EXTRAPOLATION_MIRROR_REPETITION,
                               KFCURVE_EXTRAPOLATION_KEEP_SLOPE};
  pCurve.SetPreExtrapolation(kModes[pChoose.Pick(4)]);
  pCurve.SetPreExtrapolationCount(pChoose.Pick(4) - 1);
  pCurve.SetPostExtrapolation(kModes[pChoose.Pick(4)]);
  pCurve.SetPostExtrapolationCount(pChoose.Pick(4) - 1);
  pCurve.SetValue(pChoose.KeyValue());
}

// The keys as text, for the message of a failed comparison.
std::string DescribeKeys(KFCurve& pCurve) {
  std::ostringstream lOut;
  for (int i = 0; i < pCurve.KeyGetCount(); ++i) {
    const KFCurveKey lKey = pCurve.KeyGet(i);
    lOut << "  key " << i << ": t " << lKey.GetTime().GetSecondDouble() << " v "
         << lKey.GetValue() << " interp 0x" << std::hex << lKey.GetInterpolation() << " mode 0x"
         << lKey.GetTangentMode(true) << " weights 0x" << lKey.GetTangentWeightMode() << std::dec
         << " slots " << lKey.GetDataFloat(0) << " " << lKey.GetDataFloat(1) << " "
         << lKey.GetDataFloat(2) << " " << lKey.GetDataFloat(3) << "\n";
  }
  lOut << "  extrapolation " << pCurve.GetPreExtrapolation() << "/"
       << pCurve.GetPreExtrapolationCount() << " " << pCurve.GetPostExtrapolation() << "/"
       << pCurve.GetPostExtrapolationCount() << "\n";
  return lOut.str();
}

bool Near(double pA, double pB) {
  if (std::isnan(pA) || std::isnan(pB)) return std::isnan(pA) && std::isnan(pB);
  return std::fabs(pA - pB) <= 1e-3 * std::fmax(1.0, std::fmax(std::fabs(pA), std::fabs(pB)));
}

// Compares value and both derivatives at 20 times per key span, from two
// spans before the first key to two after the last. The first difference is
// reported with both curves' keys; true when there is none.
bool ExpectSameEverywhere(KFCurve& pWritten, KFCurve& pRead, const std::string& pForm) {
  const double lFirst = pWritten.KeyGetTime(0).GetSecondDouble();
  const double lLast = pWritten.KeyGetTime(pWritten.KeyGetCount() - 1).GetSecondDouble();
  const double lSpan = lLast - lFirst;
  const int lSteps = 20 * (pWritten.KeyGetCount() + 4);
  for (int s = 0; s <= lSteps; ++s) {
    const KTime lAt = Sec(lFirst - 2 * lSpan + 5 * lSpan * s / lSteps);
    const double lWanted[3] = {pWritten.Evaluate(lAt), pWritten.EvaluateLeftDerivative(lAt),
                               pWritten.EvaluateRightDerivative(lAt)};
    const double lGot[3] = {pRead.Evaluate(lAt), pRead.EvaluateLeftDerivative(lAt),
                            pRead.EvaluateRightDerivative(lAt)};
    static const char* const kWhat[3] = {"value", "left derivative", "right derivative"};
    for (int k = 0; k < 3; ++k) {
      if (Near(lWanted[k], lGot[k])) continue;
      ADD_FAILURE() << pForm << ": " << kWhat[k] << " at " << lAt.GetSecondDouble() << " s is "
                    << lGot[k] << " after reading back, " << lWanted[k] << " before\nwritten:\n"
                    << DescribeKeys(pWritten) << "read back:\n"
                    << DescribeKeys(pRead);
      return false;
    }
  }
  return true;
}

// Stores pCurve in one form and reads it back from a binary or an ASCII file.
std::unique_ptr<KFCurve> StoreAndRead(KFCurve& pCurve, bool pDerivativeForm, bool pAscii) {
  MemoryFbx lFbx(pAscii);
  pCurve.FbxStore(&lFbx, false, false, pDerivativeForm);
  lFbx.RewindRead();
  return std::unique_ptr<KFCurve>(FbxRetrieveNewCurve(&lFbx, false, false));
}

TEST(KFCurveRoundTrip, GeneratedCurvesEvaluateTheSameInBothForms) {
  for (uint32_t lSeed = 1; lSeed <= 600; ++lSeed) {
    Chooser lChoose(lSeed);
    KFCurve lCurve;
    Generate(lChoose, lCurve);
    // Removing the key after a TCB key can hand the TCB key that key's left
    // weight; the file form of a TCB key has no room for weights, so such a
    // curve cannot come back the same.
    bool lWeightedTcb = false;
    for (int i = 0; i < lCurve.KeyGetCount(); ++i) {
      lWeightedTcb |= lCurve.KeyGetInterpolation(i) == KFCURVE_INTERPOLATION_CUBIC &&
                      lCurve.KeyGetTangentMode(i) == KFCURVE_TANGENT_TCB &&
                      lCurve.KeyGet(i).GetTangentWeightMode() != KFCURVE_WEIGHTED_NONE;
    }
    if (lWeightedTcb) continue;
    for (bool lDerivativeForm : {false, true}) {
      const bool lAscii = lSeed % 2 == 0;
      std::unique_ptr<KFCurve> lRead = StoreAndRead(lCurve, lDerivativeForm, lAscii);
      ASSERT_NE(lRead, nullptr);
      ASSERT_EQ(lRead->KeyGetCount(), lCurve.KeyGetCount()) << "seed " << lSeed;
      if (!ExpectSameEverywhere(lCurve, *lRead,
                                std::string(lDerivativeForm ? "derivative" : "plain") +
                                    " form, seed " + std::to_string(lSeed))) {
        return;
      }
    }
  }
}

// The two cases ordinary editing reaches, one per form.
TEST(KFCurveRoundTrip, AutoKeyKeepsTheNextKeysLeftSideInTheDerivativeForm) {
  KFCurve lCurve;
  for (int i = 0; i < 3; ++i) {
    Append(lCurve, i, i == 1 ? 10.0f : 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  }
  lCurve.KeySetLeftAuto(1, 100.0f);
  ASSERT_FLOAT_EQ(lCurve.Evaluate(Sec(0.5)), 5.0f);
  std::unique_ptr<KFCurve> lRead = StoreAndRead(lCurve, true, false);
  ASSERT_NE(lRead, nullptr);
  EXPECT_FLOAT_EQ(lRead->Evaluate(Sec(0.5)), 5.0f);
  EXPECT_FLOAT_EQ(lRead->KeyGetLeftDerivative(1), lCurve.KeyGetLeftDerivative(1));
}

TEST(KFCurveRoundTrip, ClampedAutoKeyStaysUnbrokenAfterItsNeighboursAreRemoved) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 0.25, 1.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(lCurve, 1, 0.0f, KFCURVE_INTERPOLATION_CUBIC,
         KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  Append(lCurve, 1.5, -1.0f, KFCURVE_INTERPOLATION_LINEAR, 0);
  Append(lCurve, 2, -1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  lCurve.KeyRemove(3);
  lCurve.KeyRemove(1);
  ASSERT_EQ(lCurve.KeyGetTangentMode(1, true), KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
  const float lBefore = lCurve.Evaluate(Sec(0.5));
  for (bool lAscii : {false, true}) {
    std::unique_ptr<KFCurve> lRead = StoreAndRead(lCurve, false, lAscii);
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(lRead->KeyGetTangentMode(1, true), KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP);
    EXPECT_FLOAT_EQ(lRead->Evaluate(Sec(0.5)), lBefore);
  }
}

// An auto break key whose two values are 0 comes back broken.
TEST(KFCurveRoundTrip, AutoBreakKeyWithZeroValuesStaysBroken) {
  KFCurve lCurve;
  Append(lCurve, 0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  Append(lCurve, 1, 1.0f, KFCURVE_INTERPOLATION_CUBIC,
         KFCURVE_TANGENT_AUTO_BREAK | KFCURVE_TANGENT_CLAMP);
  Append(lCurve, 2, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO);
  const float lBefore = lCurve.Evaluate(Sec(0.5));
  std::unique_ptr<KFCurve> lRead = StoreAndRead(lCurve, false, false);
  ASSERT_NE(lRead, nullptr);
  EXPECT_EQ(lRead->KeyGetTangentMode(1, true),
            KFCURVE_TANGENT_AUTO_BREAK | KFCURVE_TANGENT_CLAMP);
  EXPECT_FLOAT_EQ(lRead->Evaluate(Sec(0.5)), lBefore);
}

}  // namespace
}  // namespace zevude_2006_11_1
