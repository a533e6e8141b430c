/*
 * Allocates, refills and frees two kinds of owned lists: name lists, sized once per init, and
 * string lists, which also grow as strings are appended. An init call on an existing list first
 * frees its strings and array, so one pointer can be reused. The release calls free strings, then
 * array, then record, and null the caller's pointer.
 */
#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/internal/kfhelpers.h"
#include "3ds/ftk/strdup.h"

#include <cstring>

namespace zevude_2006_11_1 {

void FtkInitNameList(FtkContext& pContext, FtkNameList** pList, uint32_t pCount) {
  if (!FtkEnsureRecord(pContext, pList)) return;
  for (uint32_t i = 0; i < (*pList)->mCount; ++i) FtkFree((*pList)->mEntries[i].mName);
  FtkFree((*pList)->mEntries);
  (*pList)->mCount = 0;
  (*pList)->mEntries = nullptr;
  if (pCount == 0) return;
  (*pList)->mEntries =
      static_cast<FtkNameEntry*>(FtkCalloc(__FILE__, __LINE__, pCount, sizeof(FtkNameEntry)));
  // The count is still 0 here, so a failed allocation leaves an empty list that can be released or
  // initialised again.
  if (!(*pList)->mEntries) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  (*pList)->mCount = pCount;
}

void FtkReleaseNameList(FtkNameList** pList) {
  if (!pList || !*pList) return;
  for (uint32_t i = 0; i < (*pList)->mCount; ++i) FtkFree((*pList)->mEntries[i].mName);
  FtkFree((*pList)->mEntries);
  FtkFree(*pList);
  *pList = nullptr;
}

void FtkInitStringList(FtkContext& pContext, FtkStringList** pList, uint32_t pCount) {
  if (!FtkEnsureRecord(pContext, pList)) return;
  for (uint32_t i = 0; i < (*pList)->mCapacity; ++i) FtkFree((*pList)->mStrings[i]);
  FtkFree((*pList)->mStrings);
  FtkStringList* lList = *pList;
  lList->mCount = 0;
  lList->mCapacity = 0;
  // A count of 0 still reserves five slots. A count of 3 gives three null strings that already
  // count as used, so the first append grows the capacity to 8 and fills slot 3.
  uint32_t lCapacity = pCount ? pCount : 5;
  lList->mStrings = static_cast<char**>(FtkCalloc(__FILE__, __LINE__, lCapacity, sizeof(char*)));
  if (!lList->mStrings) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  lList->mCount = pCount;
  lList->mCapacity = lCapacity;
}

void FtkAddToStringList(FtkContext& pContext, FtkStringList* pList, const char* pString) {
  if (!pList || !pString) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (pList->mCount >= pList->mCapacity) {
    uint32_t lCapacity = pList->mCapacity + 5;
    // Zeroed memory matters: init and release walk the whole capacity, so unused slots must be
    // null.
    char** lStrings = static_cast<char**>(FtkCalloc(__FILE__, __LINE__, lCapacity, sizeof(char*)));
    if (!lStrings) {
      FtkPushError(pContext, ERR_NO_MEM);
      return;
    }
    if (pList->mStrings) std::memcpy(lStrings, pList->mStrings, pList->mCapacity * sizeof(char*));
    // Only the array goes; the strings now belong to the new one.
    FtkFree(pList->mStrings);
    pList->mStrings = lStrings;
    pList->mCapacity = lCapacity;
  }
  // Copying before the count rises keeps a failed append from adding an entry.
  char* lCopy = FtkStrDup(pString);
  if (!lCopy) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  pList->mStrings[pList->mCount++] = lCopy;
}

void FtkReleaseStringList(FtkContext& pContext, FtkStringList** pList) {
  if (!pList) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!*pList) return;
  for (uint32_t i = 0; i < (*pList)->mCapacity; ++i) FtkFree((*pList)->mStrings[i]);
  FtkFree((*pList)->mStrings);
  FtkFree(*pList);
  *pList = nullptr;
}

}  // namespace zevude_2006_11_1
