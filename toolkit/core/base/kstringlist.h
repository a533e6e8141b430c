#ifndef ZEVUDE_CORE_KSTRINGLIST_H
#define ZEVUDE_CORE_KSTRINGLIST_H

#include <cstdint>

#include "core/base/kitemarray.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The reference a string-list item carries beside its text: a number or the
// address of an object the list does not own.
typedef intptr_t kReference;

// One item of a string list: a text and a reference.
struct KStringListItem {
  KStringListItem(const char* pText, kReference pReference)
      : mString(pText), mReference(pReference) {}

  KString mString;
  kReference mReference;
};

// The base of string lists: an ordered list of owned items (16 item pointers
// per block). Deleting the list deletes its items, never what their
// references point to. Indexes out of range are refused with the failure
// value of the operation.
class KStringListTemplate {
 public:
  KStringListTemplate();
  // Deletes every item, then the item array.
  virtual ~KStringListTemplate();

  KStringListTemplate(const KStringListTemplate&) = delete;
  KStringListTemplate& operator=(const KStringListTemplate&) = delete;

  // Replaces the text of item pIndex with a copy of pText; false when pIndex
  // is not in 0 .. count - 1.
  virtual bool SetStringAt(int pIndex, const char* pText);
  // Makes a new item with a copy of pText and pReference and inserts it at
  // pIndex (past the end appends). Returns the index where it went; -1 when
  // pIndex is negative or the item cannot be stored.
  virtual int InsertAt(int pIndex, const char* pText, kReference pReference);
  // Deletes the item at pIndex and closes the gap; nothing when pIndex is
  // out of range.
  virtual void RemoveAt(int pIndex);
  // Deletes every item; the list is empty.
  virtual void Clear();
  // Appends the texts of all items to pText, separated by "~" (none after the
  // last).
  virtual void GetText(KString& pText) const;
  // Clears the list, then appends one item with reference 0 for each part of
  // pText between "~" separators: an empty part before a separator gives an
  // empty item, a separator at the very end gives no item, an empty or null
  // text gives an empty list. Returns the index of the last item appended,
  // 0 when none.
  virtual int SetText(const char* pText);

  int GetCount() const { return mItems.GetCount(); }
  // The item at pIndex, or null when out of range.
  KStringListItem* GetItemAt(int pIndex) const { return mItems.GetAt(pIndex); }

 private:
  KTypedArray<KStringListItem*> mItems;
};

// The toolkit's list of strings with references: enumeration names, type
// flags, id tables.
class KStringList : public KStringListTemplate {
 public:
  KStringList();
  // A copy of every item of pOther (texts and references).
  KStringList(const KStringList& pOther);
  // CopyFrom; returns the list.
  KStringList& operator=(const KStringList& pOther);

  // Appends an item (InsertAt at the count); returns its index or -1.
  int Add(const char* pText, kReference pReference = 0);
  // The text of item pIndex; null when out of range.
  const char* GetStringAt(int pIndex) const;
  // The reference of item pIndex; 0 when out of range.
  kReference GetReferenceAt(int pIndex) const;
  // Clears this list, then adds a copy of every item of pOther in order.
  void CopyFrom(const KStringList& pOther);
  // The index of the first item whose text equals pText exactly
  // (case-sensitive); -1 when none or pText is null.
  int Find(const char* pText) const;
};

}  // namespace zevude_2006_11_1

#endif
