/*
 * Builds animation curves from times in seconds and counts the events that a curve sends to its
 * listeners. The append helpers write at the index equal to the current key count and do not
 * compare times, so callers add keys in rising order.
 */
#ifndef ZEVUDE_TESTS_ANIMATION_CURVETESTHELPERS_H
#define ZEVUDE_TESTS_ANIMATION_CURVETESTHELPERS_H

#include <cstdint>

#include "animation/curves/kfcurve.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {
namespace testing_curves {

inline KTime Sec(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// Appends a key (room is made first).
inline int Append(KFCurve& pCurve, double pSeconds, float pValue,
                  uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR,
                  uint32_t pTangentMode = KFCURVE_TANGENT_AUTO, float pData0 = 0.0f,
                  float pData1 = 0.0f) {
  // The count before the append is the index of the new key, which is also the return value.
  const int lIndex = pCurve.KeyGetCount();
  pCurve.KeyPreallocate(lIndex + 1);
  pCurve.KeySet(lIndex, Sec(pSeconds), pValue, pInterpolation, pTangentMode, pData0, pData1);
  return lIndex;
}

inline int AppendTCB(KFCurve& pCurve, double pSeconds, float pValue, float pTension = 0.0f,
                     float pContinuity = 0.0f, float pBias = 0.0f) {
  const int lIndex = pCurve.KeyGetCount();
  pCurve.KeyPreallocate(lIndex + 1);
  pCurve.KeySetTCB(lIndex, Sec(pSeconds), pValue, pTension, pContinuity, pBias);
  return lIndex;
}

// Records every callback delivery.
struct EventLog {
  int mCalls = 0;
  KFCurveEvent mLast;
  static void Callback(KFCurve*, KFCurveEvent* pEvent, void* pObject) {
    // pObject must be the EventLog that was passed when the callback was registered.
    EventLog* lLog = static_cast<EventLog*>(pObject);
    ++lLog->mCalls;
    // The event is copied, so mLast can still be read after the callback has returned.
    lLog->mLast = *pEvent;
  }
};

}  // namespace testing_curves
}  // namespace zevude_2006_11_1

#endif
