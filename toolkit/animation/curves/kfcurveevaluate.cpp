// Function curve evaluation: key search, extrapolation, segment values,
// derivatives and the tangent queries of single keys.
#include <cmath>
#include <cstdint>
#include <limits>

#include "animation/internal/kfcurvekeykinds.h"
#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveutils.h"

namespace zevude_2006_11_1 {

using kfcurve_internal::BezierSlope;
using kfcurve_internal::BezierValue;
using kfcurve_internal::IsAutoMode;
using kfcurve_internal::IsCubic;
using kfcurve_internal::IsUserMode;
using kfcurve_internal::Saturate;
using kfcurve_internal::SecondsBetween;
using kfcurve_internal::Wide;

namespace {

// Modes whose mapping of times outside the keys is defined; any other mode
// holds the end key like the constant mode.
bool IsMappedExtrapolation(int pMode) {
  return pMode == KFCURVE_EXTRAPOLATION_REPETITION ||
         pMode == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION ||
         pMode == KFCURVE_EXTRAPOLATION_KEEP_SLOPE;
}

}  // namespace

// The tangent mode counts only on a cubic key, so both are tested. There is no range check here;
// callers pass an existing index.
bool KFCurve::IsAutoKey(int pIndex) const {
  const KFCurveKey& lKey = KeyAt(pIndex);
  return IsCubic(lKey) && IsAutoMode(lKey.GetTangentMode());
}

bool KFCurve::IsUserKey(int pIndex) const {
  const KFCurveKey& lKey = KeyAt(pIndex);
  return IsCubic(lKey) && IsUserMode(lKey.GetTangentMode());
}

bool KFCurve::IsTCBKey(int pIndex) const {
  const KFCurveKey& lKey = KeyAt(pIndex);
  return IsCubic(lKey) && lKey.GetTangentMode() == KFCURVE_TANGENT_TCB;
}

// Value change per second on the straight line between two keys: from 1 to 4 in 0.5 seconds gives
// 6.
double KFCurve::KeySlope(int pFrom, int pTo) const {
  double lSeconds = SecondsBetween(KeyAt(pTo).GetTime(), KeyAt(pFrom).GetTime());
  if (lSeconds == 0.0) return 0.0;  // keys at one time make a step
  return (static_cast<double>(KeyAt(pTo).GetValue()) - KeyAt(pFrom).GetValue()) / lSeconds;
}

// Key search ---------------------------------------------------------------------

double KFCurve::KeyFind(KTime pTime, int* pLast) {
  // Callers without their own hint share the one stored in the curve.
  int& lHint = pLast ? *pLast : mLastSearchIndex;
  if (mKeyCount == 0) return -1.0;
  int i = lHint;
  // A hint may be stale after keys were removed, and the search itself leaves the key count behind
  // for a time past the end. Both are brought back to an existing key.
  if (i < 0) i = 0;
  if (i > mKeyCount - 1) i = mKeyCount - 1;

  KTime lKeyTime = KeyAt(i).GetTime();
  if (pTime >= lKeyTime) {
    if (pTime == lKeyTime) {
      lHint = i;
      return i;
    }
    while (i < mKeyCount - 1) {
      KTime lNextTime = KeyAt(i + 1).GetTime();
      // A time equal to the next key's makes the quotient 1, so the result is a whole number.
      // KeyAdd and KeyInsertAtCachedTime recognise an existing key by that.
      if (lNextTime >= pTime) {
        lHint = i + 1;
        KTime lThisTime = KeyAt(i).GetTime();
        return i + SecondsBetween(pTime, lThisTime) / SecondsBetween(lNextTime, lThisTime);
      }
      ++i;
    }
    lHint = mKeyCount;
    return mKeyCount - 0.5;
  }
  // Walks back to the segment that contains the time. Equality with the earlier key adds 0 and
  // again yields a whole index.
  while (i >= 1) {
    KTime lPreviousTime = KeyAt(i - 1).GetTime();
    if (lPreviousTime <= pTime) {
      lHint = i - 1;
      KTime lThisTime = KeyAt(i).GetTime();
      return (i - 1) +
             SecondsBetween(pTime, lPreviousTime) / SecondsBetween(lThisTime, lPreviousTime);
    }
    --i;
  }
  lHint = 0;
  // Not a whole number, so it cannot be taken for a hit on key 0, and it rounds up to 0, the place
  // where a new first key belongs.
  return -0.5;
}

// Maps a time outside the keys to a time between them according to the extrapolation mode, then
// searches there. Modes without a mapping yield the index of the end key, and keep-slope times
// pass through to KeyFind unmapped.
double KFCurve::KeyFindWithExtrapolation(KTime pTime, int* pLast) {
  if (mKeyCount == 0) return -1.0;
  const int64_t lFirst = KeyAt(0).GetTime().Get();
  const int64_t lLast = KeyAt(mKeyCount - 1).GetTime().Get();
  const int64_t lTime = pTime.Get();
  // Widened before the subtraction, because the distance between two 64-bit times may not fit in
  // 64 bits.
  const Wide lSpan = static_cast<Wide>(lLast) - lFirst;

  if (lTime < lFirst) {
    const int lMode = mPreExtrapolation;
    // A span of 0, as with a single key, would be a divisor below, so it also holds the end key.
    if (!IsMappedExtrapolation(lMode) || lSpan <= 0) {
      if (pLast) *pLast = 0;
      return 0.0;
    }
    // Repetition counts and limits in exact 128-bit ticks: a double quotient
    // rounds to the next copy within a few ticks of a copy's end once the
    // time is some days away from the keys.
    const uint32_t lCount = static_cast<uint32_t>(mPreExtrapolationCount);
    const Wide lLowest = std::numeric_limits<int64_t>::min();
    Wide lLimit = lFirst - lSpan * lCount;
    if (lLimit < lLowest) {
      // The first copy start above the smallest tick count.
      lLimit = lFirst + lSpan * ((lLowest - lFirst) / lSpan + 1);
    }
    // Beyond the last copy the first key is held. A count of 0 puts the limit on the first key
    // itself, so no time is repeated.
    if (lTime <= lLimit) {
      if (pLast) *pLast = 0;
      return 0.0;
    }
    const Wide lDiff = static_cast<Wide>(lTime) - lFirst;
    // lK is the number of whole spans before the first key and lOffset the rest, zero or negative.
    // For keys from 0 to 10, time -13 gives lK = 1 and lOffset = -3.
    const Wide lK = -(lDiff / lSpan);  // division truncates toward zero
    const Wide lOffset = lDiff + lK * lSpan;
    Wide lMapped;
    if (lMode == KFCURVE_EXTRAPOLATION_REPETITION) {
      // Counts back from the end of the keys: with keys from 0 to 10, an offset of -3 lands on 7.
      lMapped = lFirst + lSpan + lOffset;
    } else if (lMode == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION) {
      // Even copies run backwards, odd ones forwards. With keys from 0 to 10, time -3 (lK = 0)
      // maps to 3 and time -13 (lK = 1) maps to 7, so the copies join at equal values.
      lMapped = (lK % 2 == 0) ? lFirst - lOffset : lFirst + lSpan + lOffset;
    } else {
      // Returns -0.5 for keep-slope. Evaluate does not get this far for such times, since
      // EvaluateKeepSlope answers them first.
      return KeyFind(pTime, pLast);
    }
    return KeyFind(KTime(Saturate(lMapped)), pLast);
  }

  if (lTime > lLast) {
    const int lMode = mPostExtrapolation;
    if (!IsMappedExtrapolation(lMode) || lSpan <= 0) {
      if (pLast) *pLast = mKeyCount - 1;
      return mKeyCount - 1;
    }
    const uint32_t lCount = static_cast<uint32_t>(mPostExtrapolationCount);
    const Wide lHighest = std::numeric_limits<int64_t>::max();
    Wide lLimit = lLast + lSpan * lCount;
    // Keeps the limit within what a time can express.
    if (lLimit > lHighest) lLimit = lHighest;
    if (lLimit <= lTime) {
      if (pLast) *pLast = mKeyCount - 1;
      return mKeyCount - 1;
    }
    const Wide lDiff = static_cast<Wide>(lTime) - lLast;
    // For keys from 0 to 10, time 23 gives lK = 1 and lRest = 3, which repetition maps to 3.
    const Wide lK = lDiff / lSpan;
    const Wide lRest = lDiff - lK * lSpan;
    Wide lMapped;
    if (lMode == KFCURVE_EXTRAPOLATION_REPETITION) {
      lMapped = lFirst + lRest;
    } else if (lMode == KFCURVE_EXTRAPOLATION_MIRROR_REPETITION) {
      // The first copy after the keys runs backwards: with keys from 0 to 10, time 13 maps to 7
      // and time 23 maps to 3.
      lMapped = (lK % 2 == 0) ? lLast - lRest : lFirst + lRest;
    } else {
      return KeyFind(pTime, pLast);
    }
    return KeyFind(KTime(Saturate(lMapped)), pLast);
  }

  return KeyFind(pTime, pLast);
}

// Values -------------------------------------------------------------------------

float KFCurve::EvaluateIndex(double pIndex) {
  if (mKeyCount == 0) return mValue;
  if (mKeyCount == 1) return KeyAt(0).GetValue();
  // Indices outside the keys (or not a number) hold the end key.
  if (!(pIndex >= 0.0)) pIndex = 0.0;
  if (pIndex > mKeyCount - 1) pIndex = mKeyCount - 1;

  const double lFloor = std::floor(pIndex);
  const double lCeil = std::ceil(pIndex);
  const int i = static_cast<int>(lFloor);
  const int j = static_cast<int>(lCeil);
  // On a key its stored value is returned as is, free of rounding from the segment formulas.
  if (i == j) return KeyAt(i).GetValue();

  const KFCurveKey& lKeyI = KeyAt(i);
  const KFCurveKey& lKeyJ = KeyAt(j);
  const float lU = static_cast<float>(pIndex - lFloor);
  const float lVi = lKeyI.GetValue();
  const float lVj = lKeyJ.GetValue();
  // The key that starts the segment decides how the whole segment is interpolated.
  switch (lKeyI.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CONSTANT:
      // The next-key variant takes the following value right after key i, the other holds the
      // value of key i until key j.
      return lKeyI.GetConstantMode() == KFCURVE_CONSTANT_NEXT ? lVj : lVi;
    case KFCURVE_INTERPOLATION_LINEAR:
      return lVi + (lVj - lVi) * lU;
    case KFCURVE_INTERPOLATION_CUBIC: {
      const float lDt = static_cast<float>(SecondsBetween(lKeyJ.GetTime(), lKeyI.GetTime()));
      const float lRight = KeyGetRightDerivative(i);
      const float lLeft = KeyGetLeftDerivative(j);
      // Without weights the inner control points sit at thirds of the segment, so time runs evenly
      // with the curve parameter and lU can be used directly. Values 0 and 3 over one second with
      // both slopes 3 give control values 1 and 2, a straight line.
      if ((lKeyI.GetTangentWeightMode() & KFCURVE_WEIGHTED_ALL) == 0) {
        const float lP1 = lVi + lRight * lDt / 3.0f;
        const float lP2 = lVj - lLeft * lDt / 3.0f;
        return BezierValue(lVi, lP1, lP2, lVj, lU);
      }
      // If just one side is weighted, the getter for the other returns the default weight.
      const float lWR = KeyGetRightTangentWeight(i);
      const float lWL = KeyGetLeftTangentWeight(j);
      const float lP1 = lVi + lRight * lDt * lWR;
      const float lP2 = lVj - lLeft * lDt * lWL;
      // With weights, time no longer runs evenly with the parameter, so the parameter that belongs
      // to lU must be solved for. The root is counted from the far end, hence the 1 minus.
      const float lS = 1.0f - FindRootSecant(WeightedBezierComponent, 0.0f, 1.0f, lU, lWR, lWL);
      return BezierValue(lVi, lP1, lP2, lVj, lS);
    }
    default:
      return 0.0f;
  }
}

// Extends the curve in a straight line beyond its ends. pDone tells the caller whether the result
// counts; the 0 returned with pDone false is no value. At least two keys are needed for a slope.
float KFCurve::EvaluateKeepSlope(KTime pTime, bool& pDone) {
  pDone = false;
  if (mKeyCount < 2) return 0.0f;
  const KFCurveKey& lFirst = KeyAt(0);
  const KFCurveKey& lLast = KeyAt(mKeyCount - 1);
  const Wide lSpan = static_cast<Wide>(lLast.GetTime().Get()) - lFirst.GetTime().Get();
  const double lSpanSeconds = static_cast<double>(lSpan) / KTIME_TICKS_PER_SECOND;

  if (mPreExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE && pTime < lFirst.GetTime()) {
    pDone = true;
    const uint32_t lCount = static_cast<uint32_t>(mPreExtrapolationCount);
    const Wide lLimit = lFirst.GetTime().Get() - lSpan * lCount;
    const double lSlope = KeyGetRightDerivative(0);
    // A count of -1 means no limit. Otherwise the value stops changing after lCount spans: first
    // value 5, slope 2, a span of 3 seconds and count 1 hold 5 - 2 * 3 * 1 = -1 further out.
    if (mPreExtrapolationCount != -1 && pTime.Get() < lLimit) {
      return static_cast<float>(lFirst.GetValue() - lSlope * lSpanSeconds * lCount);
    }
    // The time difference is negative here, so one second before a key with value 5 and slope 2
    // the result is 3.
    return static_cast<float>(lFirst.GetValue() +
                              lSlope * SecondsBetween(pTime, lFirst.GetTime()));
  }
  if (mPostExtrapolation == KFCURVE_EXTRAPOLATION_KEEP_SLOPE && pTime > lLast.GetTime()) {
    pDone = true;
    const uint32_t lCount = static_cast<uint32_t>(mPostExtrapolationCount);
    const Wide lLimit = lLast.GetTime().Get() + lSpan * lCount;
    // Behind the keys the line continues with the slope at which the curve reaches its last key.
    const double lSlope = KeyGetLeftDerivative(mKeyCount - 1);
    if (mPostExtrapolationCount != -1 && lLimit < pTime.Get()) {
      return static_cast<float>(lLast.GetValue() + lSlope * lSpanSeconds * lCount);
    }
    return static_cast<float>(lLast.GetValue() +
                              lSlope * SecondsBetween(pTime, lLast.GetTime()));
  }
  return 0.0f;
}

// Keep-slope has to be tried first: the index search returns just an outside index for it, which
// EvaluateIndex would clamp to the end key.
float KFCurve::Evaluate(KTime pTime, int* pLast) {
  bool lDone;
  float lValue = EvaluateKeepSlope(pTime, lDone);
  if (lDone) return lValue;
  return EvaluateIndex(KeyFindWithExtrapolation(pTime, pLast));
}

// Remembers one time and its value. The cache knows nothing of later edits, so code that changes
// keys must reset it. On a hit pLast is not updated.
float KFCurve::EvaluateCached(KTime pTime, int* pLast) {
  if (pTime != mCacheTime) {
    float lValue = Evaluate(pTime, pLast);
    mCacheTime = pTime;
    mCacheValue = lValue;
  }
  return mCacheValue;
}

// Slope in value per second, approached from earlier times. On a key the stored or computed left
// tangent is used, between keys the segment is differentiated with the same control points as in
// EvaluateIndex.
float KFCurve::EvaluateLeftDerivative(KTime pTime, int* pLast) {
  if (mKeyCount < 2) return 0.0f;
  const double lIndex = KeyFindWithExtrapolation(pTime, pLast);
  const double lFloor = std::floor(lIndex);
  const double lCeil = std::ceil(lIndex);
  // Rejects the indices KeyFind gives outside the keys, -0.5 and count - 0.5. The negated
  // comparison also catches a value that is not a number.
  if (!(lFloor >= 0.0) || lCeil > mKeyCount - 1) return 0.0f;
  const int i = static_cast<int>(lFloor);
  const int j = static_cast<int>(lCeil);
  if (i == j) return KeyGetLeftDerivative(i);

  const KFCurveKey& lKeyI = KeyAt(i);
  const KFCurveKey& lKeyJ = KeyAt(j);
  const float lVi = lKeyI.GetValue();
  const float lVj = lKeyJ.GetValue();
  const float lU = static_cast<float>(lIndex - lFloor);
  switch (lKeyI.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_LINEAR:
      return static_cast<float>(KeySlope(i, j));
    case KFCURVE_INTERPOLATION_CUBIC: {
      const float lDt = static_cast<float>(SecondsBetween(lKeyJ.GetTime(), lKeyI.GetTime()));
      // Keys at one time would lead to a division by zero below.
      if (lDt == 0.0f) return 0.0f;
      const KFCurveTangentInfo lRight = KeyGetRightTangentInfo(i);
      const KFCurveTangentInfo lLeft = KeyGetLeftTangentInfo(j);
      if ((lKeyI.GetTangentWeightMode() & KFCURVE_WEIGHTED_ALL) == 0) {
        const float lP1 = lVi + lRight.mDerivative * lDt / 3.0f;
        const float lP2 = lVj - lLeft.mDerivative * lDt / 3.0f;
        // The 3 is the factor from differentiating a cubic Bezier, and dividing by lDt turns the
        // slope over the unit segment into one per second.
        return BezierSlope(lVi, lP1, lP2, lVj, lU) * 3.0f / lDt;
      }
      const float lWR = lRight.mWeight;
      const float lWL = lLeft.mWeight;
      const float lP1 = lVi + lRight.mDerivative * lDt * lWR;
      const float lP2 = lVj - lLeft.mDerivative * lDt * lWL;
      const float lS = 1.0f - FindRootSecant(WeightedBezierComponent, 0.0f, 1.0f, lU, lWR, lWL);
      const float lDy = BezierSlope(lVi, lP1, lP2, lVj, lS);
      // Slope of the time coordinate, whose control points are 0, lWR, 1 - lWL and 1. The wanted
      // slope is lDy over lDx, where the factor 3 cancels; lDt converts to seconds.
      const float lDx = BezierSlope(0.0f, lWR, 1.0f - lWL, 1.0f, lS);
      // The curve is vertical at this point and has no finite slope, so 0 is returned.
      if (lDx == 0.0f) return 0.0f;
      return lDy / (lDx * lDt);
    }
    default:
      return 0.0f;
  }
}

// Differs from the left version only on a key, where the two sides may have different tangents.
// Inside a segment both slopes are the same, so the left version does the work.
float KFCurve::EvaluateRightDerivative(KTime pTime, int* pLast) {
  if (mKeyCount < 2) return 0.0f;
  const double lIndex = KeyFindWithExtrapolation(pTime, pLast);
  const double lFloor = std::floor(lIndex);
  const double lCeil = std::ceil(lIndex);
  if (lCeil > mKeyCount - 1) return 0.0f;
  if (lFloor == lCeil) return KeyGetRightDerivative(static_cast<int>(lFloor));
  if (lFloor >= 0.0) return EvaluateLeftDerivative(pTime, pLast);
  return 0.0f;
}

// Key derivatives ------------------------------------------------------------------

float KFCurve::TCBRightDerivative(int pIndex, int pTcbKey) const {
  const KFCurveKey& lTcb = KeyAt(pTcbKey);
  const double lT = lTcb.GetDataRaw(KFCURVEKEY_TCB_TENSION);
  const double lC = lTcb.GetDataRaw(KFCURVEKEY_TCB_CONTINUITY);
  const double lB = lTcb.GetDataRaw(KFCURVEKEY_TCB_BIAS);
  const double lOut = pIndex < mKeyCount - 1 ? KeySlope(pIndex, pIndex + 1) : 0.0;
  // The first key has no incoming slope, so the outgoing one is used alone and without the factor
  // 0.5.
  if (pIndex == 0) return static_cast<float>((1 - lT) * (1 - lC) * (1 - lB) * lOut);
  const double lIn = KeySlope(pIndex - 1, pIndex);
  return static_cast<float>((1 - lT) * 0.5 * ((1 + lC) * (1 + lB) * lIn + (1 - lC) * (1 - lB) * lOut));
}

// Incoming tangent, with the signs of the continuity swapped against the right side. At continuity
// 0 both agree; at 1, with tension and bias 0, slopes 2 and 4 give a left tangent of 4 and a right
// one of 2, a corner.
float KFCurve::TCBLeftDerivative(int pIndex, int pTcbKey) const {
  const KFCurveKey& lTcb = KeyAt(pTcbKey);
  const double lT = lTcb.GetDataRaw(KFCURVEKEY_TCB_TENSION);
  const double lC = lTcb.GetDataRaw(KFCURVEKEY_TCB_CONTINUITY);
  const double lB = lTcb.GetDataRaw(KFCURVEKEY_TCB_BIAS);
  const double lIn = pIndex > 0 ? KeySlope(pIndex - 1, pIndex) : 0.0;
  // Behind the last key there is no slope to blend in, so the incoming one stands alone.
  if (pIndex >= mKeyCount - 1) return static_cast<float>((1 - lT) * (1 - lC) * (1 + lB) * lIn);
  const double lOut = KeySlope(pIndex, pIndex + 1);
  return static_cast<float>((1 - lT) * 0.5 * ((1 - lC) * (1 + lB) * lIn + (1 + lC) * (1 - lB) * lOut));
}

// Slope leaving the key. The key's own interpolation and tangent mode decide whether it is stored,
// computed from TCB parameters, or converted from an auto value.
float KFCurve::KeyGetRightDerivative(int pIndex) const {
  if (!IsKey(pIndex)) return 0.0f;
  // The last key borrows its left slope, and key 0 borrows its right one in KeyGetLeftDerivative.
  // The test for two keys stops the two methods from calling each other endlessly on a single key.
  if (pIndex >= mKeyCount - 1) return mKeyCount >= 2 ? KeyGetLeftDerivative(pIndex) : 0.0f;
  const KFCurveKey& lKey = KeyAt(pIndex);
  switch (lKey.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_LINEAR:
      return static_cast<float>(KeySlope(pIndex, pIndex + 1));
    case KFCURVE_INTERPOLATION_CUBIC:
      switch (lKey.GetTangentMode()) {
        case KFCURVE_TANGENT_USER:
        case KFCURVE_TANGENT_USER_BREAK:
          return lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
        case KFCURVE_TANGENT_TCB:
          return TCBRightDerivative(pIndex, pIndex);
        case KFCURVE_TANGENT_AUTO:
        case KFCURVE_TANGENT_AUTO_BREAK: {
          bool lLeftFlat, lRightFlat;
          KeyTestAutoClamp(pIndex, lLeftFlat, lRightFlat);
          // A clamped side overrides the stored auto value.
          if (lRightFlat) return 0.0f;
          return KeyAutoToRightDerivative(lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE), *this, pIndex);
        }
        default:
          return 0.0f;
      }
    default:
      return 0.0f;
  }
}

// Slope arriving at the key. The previous key's interpolation comes first, since it shapes the
// segment; then the mode of key pIndex decides how the slope slot in the previous key is to be
// read.
float KFCurve::KeyGetLeftDerivative(int pIndex) const {
  if (!IsKey(pIndex)) return 0.0f;
  if (pIndex <= 0) return mKeyCount >= 2 ? KeyGetRightDerivative(pIndex) : 0.0f;
  const bool lIsLast = pIndex == mKeyCount - 1;
  const KFCurveKey& lPrevious = KeyAt(pIndex - 1);
  const KFCurveKey& lKey = KeyAt(pIndex);
  const uint32_t lPreviousMode = lPrevious.GetTangentMode();

  switch (lPrevious.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_LINEAR:
      return static_cast<float>(KeySlope(pIndex - 1, pIndex));
    case KFCURVE_INTERPOLATION_CUBIC:
      break;
    default:
      return 0.0f;
  }

  const float lPreviousSlot1 = lPrevious.GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
  // A TCB key offers no usable slope for the key after it, so the cases below take one from
  // elsewhere.
  const bool lPreviousTcb = lPreviousMode == KFCURVE_TANGENT_TCB;
  switch (lKey.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CUBIC:
      switch (lKey.GetTangentMode()) {
        case KFCURVE_TANGENT_USER:
          // An unbroken user key has the same slope on both sides, so its own right slot can
          // replace the missing left one.
          if (lPreviousTcb) return lIsLast ? 0.0f : lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
          return lPreviousSlot1;
        case KFCURVE_TANGENT_TCB:
          return TCBLeftDerivative(pIndex, pIndex);
        case KFCURVE_TANGENT_USER_BREAK:
          // Uses the previous key's parameters at the position of pIndex, which is why
          // TCBLeftDerivative takes two indices.
          if (lPreviousTcb) return TCBLeftDerivative(pIndex, pIndex - 1);
          return lPreviousSlot1;
        case KFCURVE_TANGENT_AUTO:
        case KFCURVE_TANGENT_AUTO_BREAK: {
          bool lLeftFlat, lRightFlat;
          KeyTestAutoClamp(pIndex, lLeftFlat, lRightFlat);
          if (lLeftFlat) return 0.0f;
          float lAuto = lPreviousSlot1;
          if (lPreviousTcb) {
            if (lKey.GetTangentMode() & KFCURVE_TANGENT_BREAK) {
              lAuto = 100.0f;
            } else {
              // On an unbroken key the left auto value is the negated right one: 25 on the right
              // is read as -25 on the left. KeyGetLeftAuto uses the same rule.
              lAuto = lIsLast ? 0.0f : -lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
            }
          }
          return KeyAutoToLeftDerivative(lAuto, *this, pIndex);
        }
        default:
          return 0.0f;
      }
    case KFCURVE_INTERPOLATION_LINEAR:
      // A linear key has no tangent mode in force, so the previous key's mode tells whether the
      // slot holds a derivative or an auto value. KeySetLeftDerivative and KeySetLeftAuto write it
      // to match.
      if (IsUserMode(lPreviousMode)) return lPreviousSlot1;
      if (lPreviousTcb) return lIsLast ? 0.0f : KeyGetRightDerivative(pIndex);
      if (IsAutoMode(lPreviousMode)) return KeyAutoToLeftDerivative(lPreviousSlot1, *this, pIndex);
      return 0.0f;
    case KFCURVE_INTERPOLATION_CONSTANT:
      if (IsUserMode(lPreviousMode)) return lPreviousSlot1;
      if (IsAutoMode(lPreviousMode)) return KeyAutoToLeftDerivative(lPreviousSlot1, *this, pIndex);
      return 0.0f;
    default:
      return 0.0f;
  }
}

// Decides which sides of a clamped auto key are flat because a neighbour has the same value. With
// values 2, 2, 5 and a cubic previous key, the middle key is flat on both sides if unbroken, and
// on the left alone if broken.
void KFCurve::KeyTestAutoClamp(int pIndex, bool& pLeftFlat, bool& pRightFlat) const {
  pLeftFlat = false;
  pRightFlat = false;
  if (!IsKey(pIndex)) return;
  const KFCurveKey& lKey = KeyAt(pIndex);
  const uint32_t lMode = lKey.GetTangentMode(true);
  // Both bits are required; an auto key without the clamp bit leaves both results false.
  if ((lMode & (KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP)) !=
      (KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP)) {
    return;
  }
  const bool lBreak = (lMode & KFCURVE_TANGENT_BREAK) != 0;
  const bool lPreviousCubic = pIndex > 0 && IsCubic(KeyAt(pIndex - 1));
  auto lEqual = [&](int pOther) {
    float lDifference = lKey.GetValue() - KeyAt(pOther).GetValue();
    // Tolerance for rounding: 1.00005 still counts as equal to 1.
    return std::fabs(lDifference) <= 0.0001f;
  };
  if (lPreviousCubic && lEqual(pIndex - 1)) {
    pLeftFlat = true;
    if (!lBreak) {
      pRightFlat = true;
      return;
    }
  }
  if (pIndex < mKeyCount - 1 && lEqual(pIndex + 1)) {
    pRightFlat = true;
    // The left side follows only behind a cubic key, as the slope of another segment does not come
    // from this tangent.
    if (!lBreak && lPreviousCubic) pLeftFlat = true;
  }
}

// Gives the right side as an auto value whatever the key's mode: stored for auto keys, converted
// from the slope for others. With pApplyClamp false the stored number is returned even if the side
// is held flat at the moment.
float KFCurve::KeyGetRightAuto(int pIndex, bool pApplyClamp) const {
  if (!IsKey(pIndex)) return 0.0f;
  const KFCurveKey& lKey = KeyAt(pIndex);
  if (IsAutoKey(pIndex)) {
    bool lLeftFlat = false, lRightFlat = false;
    if (pApplyClamp) KeyTestAutoClamp(pIndex, lLeftFlat, lRightFlat);
    if (!lRightFlat) return lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
  } else if (pIndex == mKeyCount - 1) {
    return 0.0f;
  }
  // Also reached by a clamped flat side, whose derivative is 0.
  return KeyRightDerivativeToAuto(KeyGetRightDerivative(pIndex), *this, pIndex);
}

// Left counterpart, reading the slot of the previous key. Behind a constant segment it is 0 and
// behind a linear one 100, whatever the key's own mode.
float KFCurve::KeyGetLeftAuto(int pIndex, bool pApplyClamp) const {
  if (!IsKey(pIndex)) return 0.0f;
  const KFCurveKey& lKey = KeyAt(pIndex);
  // No earlier key holds a left value for key 0, so an auto key answers with its right one.
  if (pIndex == 0) return IsAutoKey(0) ? lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE) : 0.0f;
  const KFCurveKey& lPrevious = KeyAt(pIndex - 1);
  switch (lPrevious.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CONSTANT:
      return 0.0f;
    case KFCURVE_INTERPOLATION_LINEAR:
      return 100.0f;
    default:
      break;
  }
  if (IsAutoKey(pIndex)) {
    bool lLeftFlat = false, lRightFlat = false;
    if (pApplyClamp) KeyTestAutoClamp(pIndex, lLeftFlat, lRightFlat);
    if (!lLeftFlat) {
      if (IsTCBKey(pIndex - 1)) {
        if (lKey.GetTangentMode() & KFCURVE_TANGENT_BREAK) return 100.0f;
        return -lKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE);
      }
      return lPrevious.GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE);
    }
  }
  return KeyLeftDerivativeToAuto(KeyGetLeftDerivative(pIndex), *this, pIndex);
}

float KFCurve::KeyGetRightBezierTangent(int pIndex) const {
  if (mKeyCount == 0 || pIndex < 0) return 0.0f;
  if (mKeyCount == 1) return KeyAt(0).GetValue();
  if (pIndex >= mKeyCount - 1) return KeyAt(mKeyCount - 1).GetValue();
  const KFCurveKey& lKey = KeyAt(pIndex);
  switch (lKey.GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CONSTANT:
      return lKey.GetValue();
    case KFCURVE_INTERPOLATION_LINEAR:
    case KFCURVE_INTERPOLATION_CUBIC:
      return static_cast<float>(
          lKey.GetValue() + KeyGetRightDerivative(pIndex) *
                                SecondsBetween(KeyAt(pIndex + 1).GetTime(), lKey.GetTime()) / 3.0);
    default:
      return 0.0f;
  }
}

// Steps back from the key instead: value 1, slope 6 and a gap of 0.5 seconds give 0. An index past
// the end returns 0 here, unlike the right version.
float KFCurve::KeyGetLeftBezierTangent(int pIndex) const {
  if (mKeyCount == 0 || pIndex < 0 || pIndex >= mKeyCount) return 0.0f;
  if (mKeyCount == 1 || pIndex == 0) return KeyAt(0).GetValue();
  const KFCurveKey& lKey = KeyAt(pIndex);
  switch (KeyAt(pIndex - 1).GetInterpolation()) {
    case KFCURVE_INTERPOLATION_CONSTANT:
      return lKey.GetValue();
    case KFCURVE_INTERPOLATION_LINEAR:
    case KFCURVE_INTERPOLATION_CUBIC:
      return static_cast<float>(
          lKey.GetValue() - KeyGetLeftDerivative(pIndex) *
                                SecondsBetween(lKey.GetTime(), KeyAt(pIndex - 1).GetTime()) / 3.0);
    default:
      return 0.0f;
  }
}

// Weights and velocities ---------------------------------------------------------

bool KFCurve::KeyIsRightTangentWeighted(int pIndex) const {
  if (pIndex < 0 || pIndex >= mKeyCount - 1) return false;
  const KFCurveKey& lKey = KeyAt(pIndex);
  return IsCubic(lKey) && (lKey.GetTangentMode() & 0xD00u) != 0 &&
         (lKey.GetFlags() & KFCURVE_WEIGHTED_RIGHT) != 0;
}

// The flag for this side is kept by the preceding key, which key 0 does not have.
bool KFCurve::KeyIsLeftTangentWeighted(int pIndex) const {
  if (pIndex <= 0 || pIndex >= mKeyCount) return false;
  return (KeyAt(pIndex - 1).GetFlags() & KFCURVE_WEIGHTED_NEXT_LEFT) != 0;
}

// Falls back to the default weight when the flag is clear, even if a number is stored, so callers
// may use the result without testing the flag.
float KFCurve::KeyGetRightTangentWeight(int pIndex) const {
  if (!KeyIsRightTangentWeighted(pIndex)) return KFCURVE_DEFAULT_WEIGHT;
  return KeyAt(pIndex).GetDataFloat(KFCURVEKEY_RIGHT_WEIGHT);
}

float KFCurve::KeyGetLeftTangentWeight(int pIndex) const {
  if (!KeyIsLeftTangentWeighted(pIndex)) return KFCURVE_DEFAULT_WEIGHT;
  return KeyAt(pIndex - 1).GetDataFloat(KFCURVEKEY_NEXT_LEFT_WEIGHT);
}

bool KFCurve::KeyIsRightTangentVelocity(int pIndex) const {
  if (pIndex < 0 || pIndex >= mKeyCount - 1) return false;
  const KFCurveKey& lKey = KeyAt(pIndex);
  return IsCubic(lKey) && (lKey.GetTangentMode() & 0xD00u) != 0 &&
         (lKey.GetFlags() & KFCURVE_VELOCITY_RIGHT) != 0;
}

bool KFCurve::KeyIsLeftTangentVelocity(int pIndex) const {
  if (pIndex <= 0 || pIndex >= mKeyCount) return false;
  return (KeyAt(pIndex - 1).GetFlags() & KFCURVE_VELOCITY_NEXT_LEFT) != 0;
}

// A velocity left in the slot is ignored while the flag is clear, and 0 is returned.
float KFCurve::KeyGetRightTangentVelocity(int pIndex) const {
  if (!KeyIsRightTangentVelocity(pIndex)) return 0.0f;
  return KeyAt(pIndex).GetDataFloat(KFCURVEKEY_RIGHT_VELOCITY);
}

float KFCurve::KeyGetLeftTangentVelocity(int pIndex) const {
  if (!KeyIsLeftTangentVelocity(pIndex)) return 0.0f;
  return KeyAt(pIndex - 1).GetDataFloat(KFCURVEKEY_NEXT_LEFT_VELOCITY);
}

// Snapshot of one tangent side, to be written back with KeySetRightTangentInfo after an edit. The
// values come from the neighbours too, so it must be taken before they change.
KFCurveTangentInfo KFCurve::KeyGetRightTangentInfo(int pIndex) const {
  KFCurveTangentInfo lInfo;
  lInfo.mDerivative = KeyGetRightDerivative(pIndex);
  lInfo.mWeight = KeyGetRightTangentWeight(pIndex);
  lInfo.mWeighted = KeyIsRightTangentWeighted(pIndex);
  lInfo.mVelocity = KeyGetRightTangentVelocity(pIndex);
  lInfo.mHasVelocity = KeyIsRightTangentVelocity(pIndex);
  // Read without clamping, so a temporarily flat side keeps its own stored number when the
  // snapshot is written back. The derivative above does reflect the clamp.
  lInfo.mAuto = KeyGetRightAuto(pIndex, false);
  return lInfo;
}

// Most of this is stored in the preceding key, so take the snapshot before that key is removed,
// replaced or separated from pIndex.
KFCurveTangentInfo KFCurve::KeyGetLeftTangentInfo(int pIndex) const {
  KFCurveTangentInfo lInfo;
  lInfo.mDerivative = KeyGetLeftDerivative(pIndex);
  lInfo.mWeight = KeyGetLeftTangentWeight(pIndex);
  lInfo.mWeighted = KeyIsLeftTangentWeighted(pIndex);
  lInfo.mVelocity = KeyGetLeftTangentVelocity(pIndex);
  lInfo.mHasVelocity = KeyIsLeftTangentVelocity(pIndex);
  lInfo.mAuto = KeyGetLeftAuto(pIndex, false);
  return lInfo;
}

// True for a cubic auto key with both unclamped auto values at exactly 0 and no weight on either
// side. Velocities are not looked at.
bool KFCurve::KeyHasDefaultAutoTangent(int pIndex) const {
  if (!IsKey(pIndex)) return false;
  const KFCurveKey& lKey = KeyAt(pIndex);
  return IsCubic(lKey) && (lKey.GetTangentMode() & KFCURVE_TANGENT_AUTO) != 0 &&
         KeyGetLeftAuto(pIndex, false) == 0.0f && KeyGetRightAuto(pIndex, false) == 0.0f &&
         !KeyIsLeftTangentWeighted(pIndex) && !KeyIsRightTangentWeighted(pIndex);
}

}  // namespace zevude_2006_11_1
