// Replacement of a time span of a curve by the keys of a source curve: the
// verbatim form, the angle form (value offsets and mirroring) and the quaternion
// component form (value scale).
#include <cmath>

#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"

namespace zevude_2006_11_1 {

namespace {

using kfcurve_internal::Saturate;
using kfcurve_internal::Wide;

// The sum is formed in Wide and passed through Saturate, so that a time near either end of the
// tick range does not wrap around when an offset or a single tick is added.
KTime AddTicks(KTime pTime, Wide pTicks) {
  return KTime(Saturate(static_cast<Wide>(pTime.Get()) + pTicks));
}

bool IsUserTangent(const KFCurveKey& pKey) {
  const uint32_t lMode = pKey.GetTangentMode();
  return lMode == KFCURVE_TANGENT_USER || lMode == KFCURVE_TANGENT_USER_BREAK;
}

// Flips both slopes stored in the key: its own right side and the left side of the key after it.
// The key's own left side lives in the previous key, so a caller mirroring a run of keys has to
// flip that one separately.
void NegateSlopes(KFCurveKey& pKey) {
  pKey.SetDataFloat(KFCURVEKEY_RIGHT_SLOPE, -pKey.GetDataFloat(KFCURVEKEY_RIGHT_SLOPE));
  pKey.SetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE, -pKey.GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE));
}

// Offsets of this size or smaller count as zero. The mirror flags are read only when the matching
// offset is larger, so a mirror flag alone changes nothing.
constexpr float kNoOffset = 1e-7f;

}  // namespace

void KFCurve::Replace(KFCurve* pSource, KTime pStart, KTime pStop, bool pExactSpan,
                      bool pPlateau, KTime pOffset) {
  ReplaceSpan(pSource, pStart, pStop, pExactSpan, pPlateau, pOffset, ReplaceValues());
}

// The start offset and mirror act on the copied keys, the end offset and mirror on this curve's
// keys after the last copy. Mirroring replaces a value v by offset - v: with an offset of 180, 30
// becomes 150.
void KFCurve::ReplaceRotationComponent(KFCurve* pSource, KTime pStart, KTime pStop,
                                       float pStartOffset, float pEndOffset, bool pMirrorAtStart,
                                       bool pMirrorAtEnd, bool pExactSpan, bool pPlateau,
                                       KTime pOffset) {
  ReplaceValues lValues;
  lValues.mForm = ReplaceForm::eRotation;
  lValues.mStartOffset = pStartOffset;
  lValues.mEndOffset = pEndOffset;
  lValues.mMirrorAtStart = pMirrorAtStart;
  lValues.mMirrorAtEnd = pMirrorAtEnd;
  ReplaceSpan(pSource, pStart, pStop, pExactSpan, pPlateau, pOffset, lValues);
}

// Only the copied keys are scaled, by a factor running linearly from pStartScale to pEndScale over
// the source span; keys outside the span keep their values.
void KFCurve::ReplaceQuaternionComponent(KFCurve* pSource, KTime pStart, KTime pStop,
                                         float pStartScale, float pEndScale, bool pExactSpan,
                                         bool pPlateau, KTime pOffset) {
  ReplaceValues lValues;
  lValues.mForm = ReplaceForm::eQuaternion;
  lValues.mStartScale = pStartScale;
  lValues.mEndScale = pEndScale;
  ReplaceSpan(pSource, pStart, pStop, pExactSpan, pPlateau, pOffset, lValues);
}

// Shared body of the three forms. It works out the spans, reads the old slopes at both ends,
// removes the old keys, copies the source keys shifted by pOffset and then repairs the joins. The
// slopes have to be read before the removal, because the shape they describe is gone afterwards.
// With an empty source the span is only cleared, or filled with a flat stretch if pPlateau is set.
void KFCurve::ReplaceSpan(KFCurve* pSource, KTime pStart, KTime pStop, bool pExactSpan,
                          bool pPlateau, KTime pOffset, const ReplaceValues& pValues) {
  // A curve cannot be its own source, since the removal below would delete keys that are still to
  // be copied.
  if (!pSource || pSource == this) return;
  KFCurve& lSource = *pSource;
  const bool lQuaternion = pValues.mForm == ReplaceForm::eQuaternion;
  const bool lStartOpen = pStart == KTIME_MINUS_INFINITE;
  const bool lStopOpen = pStop == KTIME_INFINITE;
  const int lSourceCount = lSource.KeyGetCount();
  KeyModifyBegin();

  // Target span, and the source span of the copy.
  KTime lStart = pStart, lStop = pStop, lTargetStart = pStart, lTargetStop = pStop;
  if (lSourceCount > 0) {
    // An open end takes the time of the source's first or last key, so keys of this curve beyond
    // the source's range are not removed.
    if (lStartOpen) lStart = lSource.KeyGetTime(0);
    if (lStopOpen) lStop = lSource.KeyGetTime(lSourceCount - 1);
    lTargetStart = AddTicks(lStart, pOffset.Get());
    lTargetStop = AddTicks(lStop, pOffset.Get());

    int lFirst, lLast;
    if (lQuaternion) {
      lFirst = 0;
      lSource.KeyFind(AddTicks(lStart, -1), &lFirst);
      lLast = 0;
      lSource.KeyFind(lStop, &lLast);
    } else {
      // The ends are rounded inward to whole keys: a position of 2.4 for the start gives key 3,
      // and 5.7 for the stop gives key 5. The quaternion form instead uses the integer KeyFind
      // writes back.
      lFirst = static_cast<int>(std::ceil(lSource.KeyFind(lStart)));
      lLast = static_cast<int>(std::floor(lSource.KeyFind(lStop)));
    }
    if (lLast > lSourceCount - 1) lLast = lSourceCount - 1;
    if (!pExactSpan) {
      // A search that found no key inside the source leaves that end alone.
      if (lFirst >= 0 && lFirst < lSourceCount) lStart = lSource.KeyGetTime(lFirst);
      if (lLast >= 0) lStop = lSource.KeyGetTime(lLast);
    }
  }

  // This curve before anything changes.
  const int lW = mKeyCount > 0 ? static_cast<int>(std::ceil(KeyFind(lTargetStart))) : 0;
  const float lLeftSlope = EvaluateLeftDerivative(lTargetStart);
  const float lRightSlope = EvaluateRightDerivative(lTargetStop);

  KeyRemoveTimeSpan(lQuaternion ? lTargetStart : AddTicks(lTargetStart, -1),
                    AddTicks(lTargetStop, 1));

  if (lSourceCount > 0) {
    ResetEvaluationCache();
    const bool lShiftStart = std::fabs(pValues.mStartOffset) > kNoOffset;
    const double lSpanTicks = static_cast<double>(static_cast<Wide>(lStop.Get()) - lStart.Get());
    int k = -1;
    int lFirstCopy = -1;
    for (int i = static_cast<int>(std::ceil(lSource.KeyFind(lStart)));
         i >= 0 && i < lSourceCount && lSource.KeyGetTime(i) <= lStop; ++i) {
      KFCurveKey lKey = lSource.KeyGet(i);
      if (pValues.mForm == ReplaceForm::eRotation && lShiftStart) {
        if (pValues.mMirrorAtStart) {
          lKey.SetValue(pValues.mStartOffset - lKey.GetValue());
          if (IsUserTangent(lKey)) NegateSlopes(lKey);
        } else {
          lKey.SetValue(lKey.GetValue() + pValues.mStartOffset);
        }
      } else if (lQuaternion) {
        // Position of the key within the source span, from 0 to 1. For a span of 0 to 100 ticks, a
        // key at 25 gives f = 0.25, and scales 1 and -1 give 0.75 * 1 + 0.25 * -1 = 0.5. A span of
        // zero length uses the start scale and avoids dividing by zero.
        const double lRatio =
            lSpanTicks == 0.0
                ? 0.0
                : static_cast<double>(static_cast<Wide>(lKey.GetTime().Get()) - lStart.Get()) /
                      lSpanTicks;
        const float f = static_cast<float>(lRatio);
        lKey.SetValue(lKey.GetValue() *
                      ((1.0f - f) * pValues.mStartScale + f * pValues.mEndScale));
      }
      // After the loop k is the index of the last copied key, or -1 if nothing was copied; the
      // join and end offset steps below test it with IsKey.
      k = KeyAdd(AddTicks(lKey.GetTime(), pOffset.Get()), lKey);
      if (lFirstCopy < 0) lFirstCopy = k;
    }

    // The first copy's left side lives in the key before it: mirror it too.
    if (pValues.mForm == ReplaceForm::eRotation && lShiftStart && pValues.mMirrorAtStart &&
        lFirstCopy > 0 && IsUserTangent(KeyAt(lFirstCopy - 1))) {
      KeySetDataFloat(lFirstCopy - 1, KFCURVEKEY_NEXT_LEFT_SLOPE,
                      -KeyAt(lFirstCopy - 1).GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE));
    }

    // Gives the first key in the span the left slope the old curve had there, so the segment
    // leading into the span keeps its arrival slope. An open start has no such join and is
    // skipped.
    if (!lStartOpen && mKeyCount > 0) {
      int j = lW;
      if (j < mKeyCount && KeyAt(j).GetTime() < lTargetStart) j = lW + 1;
      if (j < mKeyCount && KeyAt(j).GetTime() <= lTargetStop &&
          (lQuaternion || (KeyAt(j).GetTangentMode() &
                           (KFCURVE_TANGENT_USER | KFCURVE_TANGENT_AUTO)))) {
        KeySetLeftDerivative(j, lLeftSlope);
      }
    }
    // The same at the far end: the last copied key leaves the span with the old curve's right
    // slope. The mask also accepts the break variants, since 0x900 and 0xC00 contain the auto and
    // user bits, while TCB (0x200) fails it.
    if (!lStopOpen && mKeyCount > 0 && IsKey(k) &&
        (KeyAt(k).GetTangentMode() & (KFCURVE_TANGENT_USER | KFCURVE_TANGENT_AUTO))) {
      KeySetRightDerivative(k, lRightSlope);
    }

    if (pValues.mForm == ReplaceForm::eRotation && IsKey(k) &&
        std::fabs(pValues.mEndOffset) > kNoOffset) {
      for (int i = k + 1; i < mKeyCount; ++i) {
        KFCurveKey& lKey = KeyAt(i);
        if (pValues.mMirrorAtEnd) {
          lKey.SetValue(pValues.mEndOffset - lKey.GetValue());
          if (IsUserTangent(lKey)) NegateSlopes(lKey);
        } else {
          lKey.SetValue(lKey.GetValue() + pValues.mEndOffset);
        }
        // The key was changed through a reference, without a KeySet call, so the edit event is
        // added by hand for each one.
        CallbackAddEvent(KFCURVEEVENT_EDITKEY, i);
      }
      // The left slope of the first mirrored key is stored in key k, which the loop did not touch.
      if (pValues.mMirrorAtEnd && IsUserTangent(KeyAt(k))) {
        KeySetDataFloat(k, KFCURVEKEY_NEXT_LEFT_SLOPE,
                        -KeyAt(k).GetDataFloat(KFCURVEKEY_NEXT_LEFT_SLOPE));
      }
    }
  } else if (pPlateau) {
    // A flat stretch at the source's default value, joined to the old shape
    // one tick outside the span.
    if (!lStartOpen) {
      // Both outer keys are made before the plateau keys, so their values come from the remaining
      // old curve and not from a curve already bent towards the plateau.
      EvaluateCached(AddTicks(lTargetStart, -1));
      KeyInsertAtCachedTime(nullptr, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
    }
    if (!lStopOpen) {
      EvaluateCached(AddTicks(lTargetStop, 1));
      KeyInsertAtCachedTime(nullptr, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
    }
    int g = -1, h = -1;
    if (!lStartOpen) {
      SetEvaluationCache(lTargetStart, lSource.GetValue());
      KeyInsertAtCachedTime(&g, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
    }
    if (!lStopOpen) {
      SetEvaluationCache(lTargetStop, lSource.GetValue());
      KeyInsertAtCachedTime(&h, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_USER);
    }
    // A left slope is stored in the preceding key, so flattening both sides of g and h also writes
    // to g - 1 and h - 1. The index g stays valid after h is inserted, because h lies later in
    // time.
    if (IsKey(g)) {
      if (g > 0) KeySetDataFloat(g - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
      KeySetDataFloat(g, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
    }
    if (IsKey(h)) {
      KeySetDataFloat(h, KFCURVEKEY_RIGHT_SLOPE, 0.0f);
      if (h > 0) KeySetDataFloat(h - 1, KFCURVEKEY_NEXT_LEFT_SLOPE, 0.0f);
    }
  }
  KeyModifyEnd();
}

}  // namespace zevude_2006_11_1
