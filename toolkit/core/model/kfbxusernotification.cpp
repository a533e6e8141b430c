/*
 * Gathers user messages in two linked structures: entries found by id, each owning its detail
 * texts, and one running list of records that point back into those entries. AddEntry must define
 * an id before AddDetail accepts it. Finish lets the hooks read everything, empties both
 * structures and only then calls Output, so a subclass must save in the hooks what Output is to
 * write.
 */
#include "core/model/kfbxusernotification.h"

#include <cstdint>
#include <new>

#include "os/folders.h"

namespace zevude_2006_11_1 {

namespace {
// Pairs added to the entry map at a time.
const int kEntryMapStep = 20;
}  // namespace

KFbxUserNotification::KFbxUserNotification(const KString& pFirstText, const KString& pSecondText)
    : mFirstText(pFirstText),
      mSecondText(pSecondText),
      mOwnedText(nullptr),
      mActive(false),
      mLastOutputResult(false),
      mEntries(kEntryMapStep),
      mEntryList(16),
      mDetails(16) {}

KFbxUserNotification::~KFbxUserNotification() {
  FreeDetails();
  FreeEntries();
  SetOwnedText(nullptr);
}

KString KFbxUserNotification::GetLogFilePath() {
  return KString(os::GetTemporaryPath().c_str());
}

bool KFbxUserNotification::Output() { return true; }

void KFbxUserNotification::OnBegin() {}

void KFbxUserNotification::OnFinish() {}

void KFbxUserNotification::OnEnd() {}

bool KFbxUserNotification::NotifyItem(bool, KFbxObject*, int) { return true; }

bool KFbxUserNotification::NotifyPairs(bool pFlag, const KTypedArray<ObjectIndex>& pPairs) {
  if (!pFlag) return true;
  bool lResult = true;
  for (int i = 0; i < pPairs.GetCount(); ++i) {
    const ObjectIndex& lPair = pPairs.GetArray()[i];
    // Every item is reported, even after one was refused.
    lResult = NotifyItem(pFlag, lPair.mObject, lPair.mIndex) && lResult;
  }
  return lResult;
}

bool KFbxUserNotification::NotifyItems(bool pFlag, const KTypedArray<KFbxObject*>& pObjects) {
  if (!pFlag) return true;
  bool lResult = true;
  for (int i = 0; i < pObjects.GetCount(); ++i) {
    // The call stands left of &&, so an earlier refusal cannot skip it.
    lResult = NotifyItem(pFlag, pObjects.GetArray()[i], -1) && lResult;
  }
  return lResult;
}

void KFbxUserNotification::OnBeforeFinish() {}

// The two numbers differ: if one entry receives "a", "" and "b" from an empty start, the returned
// positions are 0, 1 and 2, while the detail indexes are 0, -1 and 1.
int KFbxUserNotification::AddDetail(int pEntryId, const KString& pText) {
  Entry* lEntry = GetEntry(pEntryId);
  if (!lEntry) return -1;

  int lDetailIndex = -1;
  if (!pText.IsEmpty()) {
    KString* lCopy = new (std::nothrow) KString(pText);
    if (!lCopy) return -1;
    lDetailIndex = lEntry->mDetails.Add(lCopy);
    if (lDetailIndex < 0) {
      delete lCopy;
      return -1;
    }
  }

  AccumulatedDetail* lRecord = new (std::nothrow) AccumulatedDetail{lEntry, lDetailIndex};
  int lPosition = lRecord ? mDetails.Add(lRecord) : -1;
  if (lPosition < 0) {
    // Take back the text so that a failed report leaves no trace.
    delete lRecord;
    if (lDetailIndex >= 0) delete static_cast<KString*>(lEntry->mDetails.RemoveLast());
    return -1;
  }
  // Reset only once both lists hold the detail, so a failed report leaves the state word alone.
  lEntry->mState = 0;
  return lPosition;
}

void KFbxUserNotification::Finish() {
  if (!mActive) return;
  OnBeforeFinish();
  OnFinish();
  // Records go before the entries they point at. The entries do not come back: after this
  // AddDetail refuses every id until AddEntry defines it again.
  FreeDetails();
  FreeEntries();
  SetOwnedText(nullptr);
  mLastOutputResult = Output();
  mActive = false;
}

bool KFbxUserNotification::AddEntry(int pId, int pKind, const KString& pName,
                                    const KString& pDescription) {
  if (pId < 0 || GetEntry(pId)) return false;
  Entry* lEntry = new (std::nothrow)
      Entry{0, pKind, pName, pDescription, KTypedArray<KString*>(16)};
  if (!lEntry) return false;
  if (mEntryList.Add(lEntry) < 0) {
    delete lEntry;
    return false;
  }
  // The map only finds entries and the list owns them, so a failed insertion takes the entry off
  // the list before deleting it.
  if (!mEntries.Add(static_cast<uintptr_t>(pId), reinterpret_cast<uintptr_t>(lEntry))) {
    mEntryList.RemoveLast();
    delete lEntry;
    return false;
  }
  return true;
}

KFbxUserNotification::Entry* KFbxUserNotification::GetEntry(int pId) {
  if (pId < 0) return nullptr;
  // Relies on the map giving 0 for an unknown id, which becomes the null pointer.
  return reinterpret_cast<Entry*>(mEntries.Find(static_cast<uintptr_t>(pId)));
}

void KFbxUserNotification::SetOwnedText(KString* pText) {
  // Passing the text already held must not free it, since the pointer is stored again below.
  if (mOwnedText != pText) delete mOwnedText;
  mOwnedText = pText;
}

void KFbxUserNotification::FreeDetails() {
  for (int i = 0; i < mDetails.GetCount(); ++i) delete mDetails.GetArray()[i];
  mDetails.Clear();
}

void KFbxUserNotification::FreeEntries() {
  for (int i = 0; i < mEntryList.GetCount(); ++i) {
    Entry* lEntry = mEntryList.GetArray()[i];
    for (int j = 0; j < lEntry->mDetails.GetCount(); ++j) delete lEntry->mDetails.GetArray()[j];
    delete lEntry;
  }
  mEntryList.Clear();
  // The map holds plain addresses of the entries just deleted, so it must be emptied together with
  // the list.
  mEntries.Clear();
}

}  // namespace zevude_2006_11_1
