/*
 * Keeps an ordered list of heap-allocated items, each a text with a reference, and converts it to
 * and from one "~"-separated text. Insertions from Add, SetText and CopyFrom all pass through the
 * virtual InsertAt. The array stores plain pointers, so the list itself deletes items.
 */
#include "core/base/kstringlist.h"

#include <cstring>
#include <new>

namespace zevude_2006_11_1 {

KStringListTemplate::KStringListTemplate() : mItems(16) {}

KStringListTemplate::~KStringListTemplate() { KStringListTemplate::Clear(); }

bool KStringListTemplate::SetStringAt(int pIndex, const char* pText) {
  KStringListItem* lItem = GetItemAt(pIndex);
  if (!lItem) return false;
  // A null pText makes the item's text invalid, yet the call still returns true.
  lItem->mString = pText;
  return true;
}

int KStringListTemplate::InsertAt(int pIndex, const char* pText, kReference pReference) {
  if (pIndex < 0) return -1;
  KStringListItem* lItem = new (std::nothrow) KStringListItem(pText, pReference);
  if (!lItem) return -1;
  int lIndex = mItems.InsertAt(pIndex, &lItem);
  // The array did not take the pointer, so the item is still owned here and would leak.
  if (lIndex < 0) delete lItem;
  return lIndex;
}

void KStringListTemplate::RemoveAt(int pIndex) {
  KStringListItem* lItem = GetItemAt(pIndex);
  if (!lItem) return;
  delete lItem;
  mItems.RemoveAt(pIndex);
}

void KStringListTemplate::Clear() {
  for (int i = 0; i < mItems.GetCount(); ++i) delete mItems.GetAt(i);
  mItems.Clear();
}

void KStringListTemplate::GetText(KString& pText) const {
  for (int i = 0; i < mItems.GetCount(); ++i) {
    if (i > 0) pText += '~';
    // An item with an invalid text makes pText invalid, and later appends are then refused.
    pText += mItems.GetAt(i)->mString;
  }
}

int KStringListTemplate::SetText(const char* pText) {
  // Deletes the items first, so pText must not point into a text of this list.
  Clear();
  if (!pText) return 0;
  int lLast = 0;
  const char* lPart = pText;
  // "a~~b" gives "a", "" and "b" and returns 2; after "a~" the rest is empty and the loop ends
  // with one item.
  while (*lPart) {
    const char* lSeparator = std::strchr(lPart, '~');
    size_t lLength = lSeparator ? static_cast<size_t>(lSeparator - lPart) : std::strlen(lPart);
    KString lText(lPart, static_cast<int>(lLength));
    int lIndex = InsertAt(GetCount(), lText.Buffer(), 0);
    if (lIndex >= 0) lLast = lIndex;
    if (!lSeparator) break;
    lPart = lSeparator + 1;
  }
  return lLast;
}

KStringList::KStringList() = default;

KStringList::KStringList(const KStringList& pOther) : KStringListTemplate() { CopyFrom(pOther); }

KStringList& KStringList::operator=(const KStringList& pOther) {
  CopyFrom(pOther);
  return *this;
}

int KStringList::Add(const char* pText, kReference pReference) {
  return InsertAt(GetCount(), pText, pReference);
}

const char* KStringList::GetStringAt(int pIndex) const {
  KStringListItem* lItem = GetItemAt(pIndex);
  return lItem ? lItem->mString.Buffer() : nullptr;
}

kReference KStringList::GetReferenceAt(int pIndex) const {
  KStringListItem* lItem = GetItemAt(pIndex);
  return lItem ? lItem->mReference : 0;
}

void KStringList::CopyFrom(const KStringList& pOther) {
  // Without this test Clear would delete the items about to be copied.
  if (this == &pOther) return;
  Clear();
  for (int i = 0; i < pOther.GetCount(); ++i) {
    KStringListItem* lItem = pOther.GetItemAt(i);
    Add(lItem->mString.Buffer(), lItem->mReference);
  }
}

int KStringList::Find(const char* pText) const {
  // Comparison treats null as "", which would match an empty item.
  if (!pText) return -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetItemAt(i)->mString == pText) return i;
  }
  return -1;
}

}  // namespace zevude_2006_11_1
