/*
 * Thins out keys by walking backwards through the span and deleting runs of keys that stay level
 * with their neighbours. The curve form does the deleting; the node form picks a tolerance from
 * the node's name, puts it in the shared tolerance members, hands over to the base tree walk and
 * then restores them. Since that walk comes back through the virtual node form, each child chooses
 * its own tolerance in turn.
 */
#include "animation/filters/kfcurvefilterconstantkeyreducer.h"

#include <cstring>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curvenodes/kfcurvenodemerge.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterConstantKeyReducer,
                                "KFCurveFilterConstantKeyReducer", KFCurveFilter)

namespace {

const char* const kConstantKeyReducerMessages[] = {"No key", "Left unchanged"};

// Whether keys pIndex - 2 .. pIndex + 2 (inside pLow .. pHigh index bounds)
// all lie in [pMin, pMax] and none is a cubic key other than a flat auto key.
bool NeighbourKeysWithinRange(const KFCurve& pCurve, int pIndex, int pLowest, int pHighest,
                              float pMin, float pMax) {
  for (int k = pIndex + 2; k >= pIndex - 2; --k) {
    // Neighbours outside the span are passed over rather than failed, so the first key of the span
    // is judged by itself and the two keys after it.
    if (k < pLowest || k > pHighest) continue;
    if (pCurve.KeyGetInterpolation(k) == KFCURVE_INTERPOLATION_CUBIC &&
        !pCurve.KeyHasDefaultAutoTangent(k)) {
      return false;
    }
    const float lValue = pCurve.KeyGetValue(k);
    if (lValue < pMin || lValue > pMax) return false;
  }
  return true;
}

bool NameIn(const char* pName, const char* pShort, const char* pLong) {
  return std::strcmp(pName, pShort) == 0 || std::strcmp(pName, pLong) == 0;
}

}  // namespace

KFCurveFilterConstantKeyReducer::KFCurveFilterConstantKeyReducer()
    : KFCurveFilter("Constant Key Reducer", kConstantKeyReducerMessages, 2) {
  Reset();
}

KFCurveFilterConstantKeyReducer::~KFCurveFilterConstantKeyReducer() = default;

void KFCurveFilterConstantKeyReducer::Reset() {
  mDerivativeTolerance = 0.009;
  mValueTolerance = 0.009;
  mTranslationThreshold = 0.00009;
  mRotationThreshold = 0.009;
  mScalingThreshold = 0.004;
  mOtherThreshold = 0.009;
  mKeepFirstAndLast = false;
  mKeepOneKey = false;
  KFCurveFilter::Reset();
}

bool KFCurveFilterConstantKeyReducer::Apply(KFCurve* pCurve) {
  if (!pCurve || pCurve->KeyGetCount() == 0) {
    return Fail(0, "ConstantKeyReducer, No key to be filtered.");
  }
  const int lFirst = GetStartKeyIndex(pCurve);
  int lLast = GetStopKeyIndex(pCurve);
  int lLowest = lFirst;
  int lIndex = lLast;
  if (mKeepFirstAndLast) {
    lLowest = lFirst + 1;
    lIndex = lLast - 1;
    if (lIndex < 0) return true;
  }
  while (lIndex >= lLowest) {
    // The band is centred on the key where the run starts, not on each key in turn, so a slow
    // drift ends the run. With the default tolerance and ten linear keys, 0 to 4 at value 1 and 5
    // to 9 at value 2, the runs 7 to 9 and 0 to 2 go, and two keys remain on each side of the
    // step.
    const double lValue = pCurve->KeyGetValue(lIndex);
    const float lMin = static_cast<float>(lValue - mValueTolerance);
    const float lMax = static_cast<float>(lValue + mValueTolerance);
    int lRun = 0;
    int lRunStart = -1;
    while (lIndex >= lLowest) {
      if (!NeighbourKeysWithinRange(*pCurve, lIndex, lFirst, lLast, lMin, lMax)) {
        --lIndex;
        break;
      }
      lRunStart = lIndex;
      ++lRun;
      --lIndex;
    }
    if (lRun == 0) continue;
    if (lRun != pCurve->KeyGetCount()) {
      // Going from the end to the front keeps the lower indices valid after a removal. A run over
      // keys 4 to 6 has start 4 and length 3, and lLast then drops by 3 to match the shorter
      // curve.
      pCurve->KeyRemoveRange(lRunStart, lRunStart + lRun - 1);
    } else if (mKeepOneKey) {
      pCurve->KeyRemoveRange(lFirst + 1, lLast);
    } else {
      // The level has to be read before KeyClear, while key 0 still exists.
      const float lLevel = pCurve->KeyGetValue(0);
      pCurve->KeyClear();
      pCurve->SetValue(lLevel);
    }
    lLast -= lRun;
  }
  return true;
}

bool KFCurveFilterConstantKeyReducer::Apply(KFCurveNode* pNode, bool pRecursive) {
  if (!pNode || pNode->GetQuaternionInterpolate()) return false;
  if (AllKeysHaveInterpolation(pNode, KFCURVE_INTERPOLATION_CONSTANT, false)) return false;
  const char* lName = pNode->GetName();
  const char* lParent = pNode->GetParent() ? pNode->GetParent()->GetName() : "";
  auto lMatches = [&](const char* pShort, const char* pLong) {
    // The parent's name counts because the curves sit on axis children: an "X" under "Lcl
    // Translation" gets the translation threshold.
    return NameIn(lName, pShort, pLong) || NameIn(lParent, pShort, pLong);
  };
  double lThreshold = mOtherThreshold;
  if (lMatches("R", "Lcl Rotation")) {
    lThreshold = mRotationThreshold;
  } else if (lMatches("S", "Lcl Scaling")) {
    lThreshold = mScalingThreshold;
  } else if (lMatches("T", "Lcl Translation")) {
    lThreshold = mTranslationThreshold;
  }
  const double lDerivative = mDerivativeTolerance;
  const double lValue = mValueTolerance;
  mDerivativeTolerance = lThreshold;
  mValueTolerance = lThreshold;
  const bool lResult = ApplyTree(pNode, pRecursive);
  mDerivativeTolerance = lDerivative;
  mValueTolerance = lValue;
  return lResult;
}

}  // namespace zevude_2006_11_1
