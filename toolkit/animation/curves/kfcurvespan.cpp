// Span operations shared by the curve filters: resampling a curve at a fixed
// period and splicing a filtered stretch of keys back into a curve.
#include <climits>
#include <cmath>

#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveutils.h"

namespace zevude_2006_11_1 {

namespace {

using kfcurve_internal::Wide;

// The modes and derivatives a resampled key takes at pTime.
struct ResampledKey {
  uint32_t mInterpolation;
  uint32_t mTangentMode;
  float mRightDerivative = 0.0f;
  float mLeftDerivative = 0.0f;
};

using ModePicker = ResampledKey (*)(KFCurve& pSource, KTime pTime, int* pHint,
                                    uint32_t pInterpolation, uint32_t pTangentMode);

// Picker that ignores the source and gives each key the requested modes with both derivatives 0.
ResampledKey FixedModes(KFCurve&, KTime, int*, uint32_t pInterpolation, uint32_t pTangentMode) {
  ResampledKey lKey;
  lKey.mInterpolation = pInterpolation;
  lKey.mTangentMode = pTangentMode;
  return lKey;
}

// Picker that takes the modes from the source key at or before pTime: a position of 3.6 reads key
// 3. Times outside the source's keys, and an empty source, keep the cubic auto default.
ResampledKey SourceModes(KFCurve& pSource, KTime pTime, int* pHint, uint32_t, uint32_t) {
  ResampledKey lKey;
  lKey.mInterpolation = KFCURVE_INTERPOLATION_CUBIC;
  lKey.mTangentMode = KFCURVE_TANGENT_AUTO;
  const double lIndex = pSource.KeyFind(pTime, pHint);
  if (lIndex >= 0.0 && lIndex <= pSource.KeyGetCount() - 1) {
    const int k = static_cast<int>(lIndex);
    lKey.mInterpolation = pSource.KeyGetInterpolation(k);
    lKey.mTangentMode = pSource.KeyGetTangentMode(k, false);
    if (lKey.mInterpolation == KFCURVE_INTERPOLATION_CUBIC) {
      // A resampled key is written without tension, continuity and bias, so the TCB mode could not
      // be honoured and becomes auto.
      if (lKey.mTangentMode == KFCURVE_TANGENT_TCB) {
        lKey.mTangentMode = KFCURVE_TANGENT_AUTO;
      } else if (lKey.mTangentMode == KFCURVE_TANGENT_USER ||
                 lKey.mTangentMode == KFCURVE_TANGENT_USER_BREAK) {
        lKey.mRightDerivative = pSource.EvaluateRightDerivative(pTime);
        lKey.mLeftDerivative = pSource.EvaluateLeftDerivative(pTime);
      }
    }
  }
  return lKey;
}

// Writes one key per period from pStart on, taking values from pSource and modes from pPicker. An
// empty span, a period that is not positive or too many keys return before the destination is
// touched; a failed preallocation leaves it empty, because it has been cleared by then.
void Resample(KFCurve& pSource, KFCurve& pDestination, KTime pStart, KTime pStop, KTime pPeriod,
              uint32_t pInterpolation, uint32_t pTangentMode, bool pAddLastKey,
              ModePicker pPicker) {
  if (pStop <= pStart || pPeriod.Get() <= 0) return;
  const Wide lSpan = static_cast<Wide>(pStop.Get()) - pStart.Get();
  // A span of 100 ticks with a period of 30 gives 100 / 30 + 1 = 4 keys, at 0, 30, 60 and 90. The
  // remainder of 10 means the stop is not hit, so pAddLastKey adds a fifth key at 100.
  const Wide lCount = lSpan / pPeriod.Get() + 1;
  const bool lExtra = pAddLastKey && lSpan % pPeriod.Get() != 0;
  if (lCount + (lExtra ? 1 : 0) > INT_MAX / 2) return;
  const int lKeys = static_cast<int>(lCount);

  pDestination.KeyClear();
  if (!pDestination.KeyPreallocate(lKeys + (lExtra ? 1 : 0))) return;
  pDestination.KeyModifyBegin();
  // Shared by all calls of lWrite, so each key search can start from where the previous one ended;
  // the times only increase.
  int lHint = 0;
  auto lWrite = [&](int pIndex, KTime pTime) {
    const ResampledKey lModes = pPicker(pSource, pTime, &lHint, pInterpolation, pTangentMode);
    const float lValue = pSource.Evaluate(pTime);
    pDestination.KeySet(pIndex, pTime, lValue, lModes.mInterpolation, lModes.mTangentMode,
                        lModes.mRightDerivative, lModes.mLeftDerivative, KFCURVE_WEIGHTED_NONE,
                        KFCURVE_DEFAULT_WEIGHT, KFCURVE_DEFAULT_WEIGHT, 0.0f, 0.0f);
  };
  KTime lTime = pStart;
  for (int i = 0; i < lKeys; ++i) {
    lWrite(i, lTime);
    lTime += pPeriod;
  }
  if (lExtra) lWrite(lKeys, pStop);
  pDestination.KeyModifyEnd();
}

}  // namespace

void ResampleCurveSpan(KFCurve& pSource, KFCurve& pDestination, KTime pStart, KTime pStop,
                       KTime pPeriod, uint32_t pInterpolation, uint32_t pTangentMode,
                       bool pAddLastKey) {
  // Resample clears the destination before it reads the source, so the two must be different
  // curves.
  if (&pSource == &pDestination) return;
  Resample(pSource, pDestination, pStart, pStop, pPeriod, pInterpolation, pTangentMode,
           pAddLastKey, FixedModes);
}

void ResampleCurveSpanKeepKeyTypes(KFCurve& pSource, KFCurve& pDestination, KTime pStart,
                                   KTime pStop, KTime pPeriod, bool pAddLastKey) {
  if (&pSource == &pDestination) return;
  // The two zeros are placeholders: SourceModes ignores the requested modes.
  Resample(pSource, pDestination, pStart, pStop, pPeriod, 0, 0, pAddLastKey, SourceModes);
}

// Builds A's keys before B, all of B, then A's keys after B, and repairs the tangents at the two
// seams. If one curve is empty, or B covers A's whole range, the result is a plain copy; if both
// are empty, pResult is left as it was.
void ReplaceCurveSpan(KFCurve& pUnfiltered, KFCurve& pReplacement, KFCurve& pResult) {
  KFCurve& A = pUnfiltered;
  KFCurve& B = pReplacement;
  const int lCountA = A.KeyGetCount();
  const int lCountB = B.KeyGetCount();
  if (lCountA == 0) {
    if (lCountB > 0) pResult.CopyFrom(B, true);
    return;
  }
  if (lCountB == 0) {
    pResult.CopyFrom(A, true);
    return;
  }
  const KTime lFirstB = B.KeyGetTime(0);
  const KTime lLastB = B.KeyGetTime(lCountB - 1);
  if (lFirstB <= A.KeyGetTime(0) && lLastB >= A.KeyGetTime(lCountA - 1)) {
    pResult.CopyFrom(B, true);
    return;
  }
  // The result is built apart when it is also one of the inputs.
  if (&pResult == &A || &pResult == &B) {
    // C is cleared before the inputs are read, so building in place would lose keys. The nested
    // call gets a separate result and does not come back here.
    KFCurve lSpliced;
    ReplaceCurveSpan(A, B, lSpliced);
    pResult.CopyFrom(lSpliced, true);
    return;
  }

  // A keeps keys 0 to p - 1 and q + 1 onward. With A's keys at 0, 10, 20, 30 and 40 and B running
  // from 15 to 25, p and q are both 2, key 2 is dropped and room is made for 2 + lCountB + 5 - 2 -
  // 1 keys.
  const int p = static_cast<int>(std::ceil(A.KeyFind(lFirstB)));
  const int q = static_cast<int>(std::floor(A.KeyFind(lLastB)));
  KFCurve& C = pResult;
  C.KeyClear();
  if (!C.KeyPreallocate(p + lCountB + lCountA - q - 1)) return;
  C.KeyModifyBegin();
  // A key that would break the time order (keys sharing a time) is left out
  // and the next one takes its place.
  int lIndex = 0;
  auto lCopy = [&](KFCurve& pFrom, int pFirst, int pStop) {
    for (int i = pFirst; i < pStop; ++i) {
      if (C.KeySet(lIndex, pFrom, i)) ++lIndex;
    }
  };
  lCopy(A, 0, p);
  lCopy(B, 0, lCountB);
  // Taken before A's tail is added, and from lIndex because refused keys can make the count
  // smaller than p + lCountB.
  const int lSeam = lIndex - 1;  // the key holding B's last key
  lCopy(A, q + 1, lCountA);

  auto lIsUser = [&](int pIndex) {
    const uint32_t lMode = A.KeyGetTangentMode(pIndex);
    return A.KeyGetInterpolation(pIndex) == KFCURVE_INTERPOLATION_CUBIC &&
           (lMode == KFCURVE_TANGENT_USER || lMode == KFCURVE_TANGENT_USER_BREAK);
  };
  // The segment from A's key p - 1 now ends at B's first key. Its arrival slope, stored in p - 1,
  // becomes the slope A had at that time, so a user tangent keeps following A's shape up to the
  // seam.
  if (p - 1 >= 0 && p < lCountA && lIsUser(p - 1)) {
    C.KeySetDataFloat(p - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, A.EvaluateRightDerivative(lFirstB));
  }
  // The segment that started at A's key q now starts at B's last key. That key is made cubic with
  // user break tangents so it can carry the slope A had there, and it takes over from q the left
  // slope of the key after it.
  if (q >= 0 && q < lCountA - 1 && lIsUser(q) && lSeam >= 0) {
    C.KeySetInterpolation(lSeam, KFCURVE_INTERPOLATION_CUBIC);
    C.KeySetTangentMode(lSeam, KFCURVE_TANGENT_USER_BREAK);
    C.KeySetDataFloat(lSeam, KFCURVEKEY_RIGHT_SLOPE, A.EvaluateLeftDerivative(lLastB));
    C.KeySetDataFloat(lSeam, KFCURVEKEY_NEXT_LEFT_SLOPE,
                      A.KeyGetDataFloat(q, KFCURVEKEY_NEXT_LEFT_SLOPE));
  }
  C.KeyModifyEnd();
}

}  // namespace zevude_2006_11_1
