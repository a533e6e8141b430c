#ifndef ZEVUDE_CORE_KCALLBACKLIST_H
#define ZEVUDE_CORE_KCALLBACKLIST_H

#include "core/base/kinterfaces.h"
#include "core/base/kitemarray.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The head of every event record sent through a KCallbackList: the event id
// and the handled flag. A receiver that sets mHandled stops the delivery of
// that event to the receivers not yet called.
struct KCallbackEvent {
  int32_t mEventId = 0;
  bool mHandled = false;
};

// An ordered list of (receiver, member function) pairs. Dispatch delivers an
// event to every pair in the order they were added, oldest first. The list
// stays consistent when receivers add or remove pairs, clear the list or
// destroy it while an event is being delivered, also from nested deliveries:
// a pair added during a delivery is not called for that event; a removed pair
// is not called again; every other pair is called exactly once.
class KCallbackList {
 public:
  KCallbackList();
  // Clear, then ends every delivery still running on this list after its
  // current call returns.
  ~KCallbackList();

  KCallbackList(const KCallbackList&) = delete;
  KCallbackList& operator=(const KCallbackList&) = delete;

  // Adds the pair (pReceiver, pFunction) with pValue stored alongside (it
  // plays no part in the order). Adding the same pair twice makes two entries.
  // True; false only when memory runs out.
  bool Add(ICallback* pReceiver, KCallbackFunction pFunction, int pValue);
  // Removes the first entry, in storage order (the newest), whose receiver and
  // function both equal the arguments. False when there is none.
  bool Remove(ICallback* pReceiver, KCallbackFunction pFunction);
  // Removes every entry; running deliveries end after their current call.
  // True.
  bool Clear();
  // Calls every entry's function on its receiver with (pSender, pEvent),
  // oldest entry first. pEvent may be null; when it is not, it must start with
  // a KCallbackEvent, and the delivery stops as soon as a receiver has set its
  // mHandled flag. Both arguments stay owned by the caller. True.
  bool Dispatch(void* pSender, KCallbackEvent* pEvent);

  // Number of entries.
  int GetCount() const { return mEntries.GetCount(); }

 private:
  struct Entry {
    ICallback* mReceiver;
    KCallbackFunction mFunction;
    int32_t mReserved;
    int32_t mValue;
  };
  // One per running Dispatch, on its stack; the innermost is mActiveFrame.
  struct Frame {
    Frame* mPrevious;
    KCallbackList* mList;  // null once the list is destroyed
    int mIndex;            // the entry called now or next
    int mLowerBound;       // entries below it were added during the delivery
  };

  void FreeEntries();

  KTypedArray<Entry*> mEntries;
  Frame* mActiveFrame;
};

}  // namespace zevude_2006_11_1

#endif
