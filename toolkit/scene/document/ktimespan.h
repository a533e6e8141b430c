#ifndef ZEVUDE_SCENE_KTIMESPAN_H
#define ZEVUDE_SCENE_KTIMESPAN_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

// A start and a stop time, as the take descriptions and the time settings
// keep them; no order between the two is enforced.
class KTimeSpan {
 public:
  KTimeSpan() = default;
  KTimeSpan(KTime pStart, KTime pStop) : mStart(pStart), mStop(pStop) {}

  void Set(KTime pStart, KTime pStop) {
    mStart = pStart;
    mStop = pStop;
  }
  void SetStart(KTime pStart) { mStart = pStart; }
  void SetStop(KTime pStop) { mStop = pStop; }
  KTime GetStart() const { return mStart; }
  KTime GetStop() const { return mStop; }

  bool operator==(const KTimeSpan& pOther) const {
    return mStart.Get() == pOther.mStart.Get() && mStop.Get() == pOther.mStop.Get();
  }
  bool operator!=(const KTimeSpan& pOther) const { return !(*this == pOther); }

 private:
  KTime mStart;
  KTime mStop;
};

}  // namespace zevude_2006_11_1

#endif
