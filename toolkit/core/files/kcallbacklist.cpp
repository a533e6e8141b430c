#include "core/files/kcallbacklist.h"

#include <new>

namespace zevude_2006_11_1 {

KCallbackList::KCallbackList() : mEntries(16), mActiveFrame(nullptr) {}

KCallbackList::~KCallbackList() {
  Clear();
  for (Frame* lFrame = mActiveFrame; lFrame; lFrame = lFrame->mPrevious) {
    lFrame->mList = nullptr;
  }
}

bool KCallbackList::Add(ICallback* pReceiver, KCallbackFunction pFunction, int pValue) {
  Entry* lEntry = new (std::nothrow) Entry{pReceiver, pFunction, 0, pValue};
  if (!lEntry) return false;
  // The newest entry goes first; deliveries run from the last entry down to
  // their lower bound, so shifting both past the new entry keeps them on the
  // same entries and leaves the new one out.
  if (mEntries.InsertAt(0, &lEntry) < 0) {
    delete lEntry;
    return false;
  }
  for (Frame* lFrame = mActiveFrame; lFrame; lFrame = lFrame->mPrevious) {
    ++lFrame->mIndex;
    ++lFrame->mLowerBound;
  }
  return true;
}

bool KCallbackList::Remove(ICallback* pReceiver, KCallbackFunction pFunction) {
  for (int i = 0; i < mEntries.GetCount(); ++i) {
    Entry* lEntry = mEntries.GetAt(i);
    if (lEntry->mReceiver != pReceiver || lEntry->mFunction != pFunction) continue;
    mEntries.RemoveAt(i);
    delete lEntry;
    for (Frame* lFrame = mActiveFrame; lFrame; lFrame = lFrame->mPrevious) {
      if (i < lFrame->mIndex) --lFrame->mIndex;
      if (i < lFrame->mLowerBound) --lFrame->mLowerBound;
    }
    return true;
  }
  return false;
}

void KCallbackList::FreeEntries() {
  for (int i = 0; i < mEntries.GetCount(); ++i) delete mEntries.GetAt(i);
  mEntries.Clear();
}

bool KCallbackList::Clear() {
  FreeEntries();
  for (Frame* lFrame = mActiveFrame; lFrame; lFrame = lFrame->mPrevious) {
    lFrame->mIndex = 0;
    lFrame->mLowerBound = 0;
  }
  return true;
}

bool KCallbackList::Dispatch(void* pSender, KCallbackEvent* pEvent) {
  Frame lFrame{mActiveFrame, this, mEntries.GetCount() - 1, 0};
  // The frame lives on this stack only while the dispatch runs: it is unlinked
  // again below, or the list is gone (a receiver destroyed it) and nobody can
  // reach the pointer any more.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  mActiveFrame = &lFrame;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
  while (lFrame.mIndex >= lFrame.mLowerBound) {
    if (!lFrame.mList) return true;  // a receiver destroyed the list
    // After a Clear the frame points at index 0 of an empty list.
    if (lFrame.mIndex >= mEntries.GetCount()) break;
    // Copy the pair: the receiver may remove (and so free) its entry.
    Entry* lEntry = mEntries.GetAt(lFrame.mIndex);
    ICallback* lReceiver = lEntry->mReceiver;
    KCallbackFunction lFunction = lEntry->mFunction;
    (lReceiver->*lFunction)(pSender, pEvent);
    if (!lFrame.mList) return true;
    if (pEvent && pEvent->mHandled) break;
    lFrame.mIndex = lFrame.mIndex - 1;
  }
  mActiveFrame = lFrame.mPrevious;
  return true;
}

}  // namespace zevude_2006_11_1
