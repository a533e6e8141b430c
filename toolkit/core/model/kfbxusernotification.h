#ifndef ZEVUDE_CORE_KFBXUSERNOTIFICATION_H
#define ZEVUDE_CORE_KFBXUSERNOTIFICATION_H

#include "core/base/kitemarray.h"
#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxObject;

// Collects messages meant for the user: a table of entries (kinds of message,
// each known by a non-negative id) and, under each entry, the detail texts
// reported for it; besides, the list of every detail reported since the last
// Finish, in reporting order.
//
// The base class defines no entry and never turns itself on: AddDetail refuses
// every id and Finish does nothing. A subclass defines entries (AddEntry),
// turns the collector on (SetActive) and writes what it gathered to the user
// (Output and the hooks). The SDK manager owns at most one notification and
// calls Finish before deleting it.
class KFbxUserNotification {
 public:
  // An object that a notification names, with an index inside it (-1 for the
  // whole object).
  struct ObjectIndex {
    KFbxObject* mObject;
    int mIndex;
  };

  // One kind of message and the details reported under it.
  struct Entry {
    // The definer's state word; AddDetail sets it to 0 (so a subclass can
    // mark an entry as written and see when new details arrive).
    int mState;
    // What kind of message the entry stands for, numbered by its definer.
    int mKind;
    KString mName;
    KString mDescription;
    // Owned copies of the non-empty detail texts, in reporting order.
    KTypedArray<KString*> mDetails;
  };

  // One reported detail: its entry, and the index of its text among the
  // entry's details, or -1 when the reported text was empty.
  struct AccumulatedDetail {
    Entry* mEntry;
    int mDetailIndex;
  };

  // Copies both texts; no entry, no detail, not active.
  KFbxUserNotification(const KString& pFirstText, const KString& pSecondText);
  // Releases the entries with their details, the accumulated records, the
  // owned text and both texts. Does not call Output: finishing is the
  // owner's call.
  virtual ~KFbxUserNotification();

  KFbxUserNotification(const KFbxUserNotification&) = delete;
  KFbxUserNotification& operator=(const KFbxUserNotification&) = delete;

  // The virtual operations are declared in the order of the class's operation
  // table (destructor, log path, output, three hooks, the three item
  // notifications, a last hook); hence the alternating access.

  // The folder for the notification's log: the system's temporary folder,
  // ending with "/".
  virtual KString GetLogFilePath();

 protected:
  // Writes what was gathered to the user; true on success. The base writes
  // nothing and returns true. Finish calls it after clearing the entries.
  virtual bool Output();
  // Hooks for subclasses; the base does nothing. Finish calls
  // OnBeforeFinish, then OnFinish, while the entries and accumulated details
  // are still there; nothing in the toolkit calls OnBegin or OnEnd.
  virtual void OnBegin();
  virtual void OnFinish();
  virtual void OnEnd();

 public:
  // Reports one item: a flag, an object (null allowed; never dereferenced by
  // the base) and an index in it. The base accepts everything: true.
  virtual bool NotifyItem(bool pFlag, KFbxObject* pObject, int pIndex);
  // With pFlag false: true, and no item is reported. Otherwise calls
  // NotifyItem(pFlag, object, index) for every pair, in order, and returns
  // true only when every call did (an empty list gives true).
  virtual bool NotifyPairs(bool pFlag, const KTypedArray<ObjectIndex>& pPairs);
  // As NotifyPairs, with index -1 for every object of pObjects.
  virtual bool NotifyItems(bool pFlag, const KTypedArray<KFbxObject*>& pObjects);

 protected:
  virtual void OnBeforeFinish();

 public:
  // Adds a detail to the entry with id pEntryId: sets the entry's state to 0,
  // appends a copy of pText to its details when pText is not empty, and
  // appends a record {entry, detail index (-1 for an empty text)} to the
  // accumulated details. Returns the record's position among the accumulated
  // details; -1, storing nothing, when the id is negative, no entry has it or
  // memory runs out.
  int AddDetail(int pEntryId, const KString& pText);

  // Only when active: calls OnBeforeFinish and OnFinish, frees the
  // accumulated records and every entry, frees the owned text, keeps the
  // result of Output and becomes inactive. When not active nothing changes.
  void Finish();

  // Whether Finish will do its work.
  bool IsActive() const { return mActive; }
  // What Output returned at the last Finish that did its work (false before).
  bool GetLastOutputResult() const { return mLastOutputResult; }

 protected:
  // Defines an entry with id pId (kind, name and description copied, state 0,
  // no details). False, with nothing changed, when the id is negative, an
  // entry already has it or memory runs out.
  bool AddEntry(int pId, int pKind, const KString& pName, const KString& pDescription);
  // The entry with id pId; null when pId is negative or unknown.
  Entry* GetEntry(int pId);
  // The entries in definition order.
  int GetEntryCount() const { return mEntryList.GetCount(); }
  // Entry pIndex in definition order; null when out of range.
  Entry* GetEntryAt(int pIndex) const { return mEntryList.GetAt(pIndex); }

  // The details reported since the last Finish, in reporting order.
  int GetDetailCount() const { return mDetails.GetCount(); }
  // Record pIndex; null when out of range. Valid until the next Finish.
  const AccumulatedDetail* GetDetail(int pIndex) const { return mDetails.GetAt(pIndex); }

  // Turns the collector on or off.
  void SetActive(bool pActive) { mActive = pActive; }

  // A text the notification owns until the next Finish (null by default).
  // SetOwnedText takes pText (null allowed) and frees the previous one.
  KString* GetOwnedText() const { return mOwnedText; }
  void SetOwnedText(KString* pText);

  // The two texts given at creation.
  const KString& GetFirstText() const { return mFirstText; }
  const KString& GetSecondText() const { return mSecondText; }

 private:
  // Frees every accumulated record and empties their list.
  void FreeDetails();
  // Frees every entry with its details, empties the entry list and map.
  void FreeEntries();

  KString mFirstText;
  KString mSecondText;
  KString* mOwnedText;
  bool mActive;
  bool mLastOutputResult;
  // Entry id to Entry*.
  KSortedPointerMap mEntries;
  // The same entries in definition order; owns them.
  KTypedArray<Entry*> mEntryList;
  // Owned records, in reporting order.
  KTypedArray<AccumulatedDetail*> mDetails;
};

}  // namespace zevude_2006_11_1

#endif
