#include "3ds/writer/krenamingstrategy3ds.h"

#include <cstring>
#include <new>

namespace zevude_2006_11_1 {

KRenamingStrategy3DS::KRenamingStrategy3DS() = default;

KRenamingStrategy3DS::~KRenamingStrategy3DS() = default;

void KRenamingStrategy3DS::Clear() {
  mEntries.clear();
  mIndex.clear();
}

bool KRenamingStrategy3DS::Rename(KObjectName& pName) {
  KString lName(pName.GetCurrentName());
  const bool lNumbered = MakeUniqueName(lName, 10);
  pName.SetCurrentName(lName.Buffer());
  return lNumbered;
}

KRenamingStrategy* KRenamingStrategy3DS::Clone() { return new (std::nothrow) KRenamingStrategy3DS(); }

KString KRenamingStrategy3DS::StripNamespace(const KString& pName) {
  const char* lText = pName.Buffer();
  const char* lSeparator = std::strstr(lText, "::");
  return lSeparator ? KString(lSeparator + 2) : pName;
}

KString KRenamingStrategy3DS::Truncate(const KString& pName, unsigned pLength) {
  const size_t lLength = std::strlen(pName.Buffer());
  if (lLength <= pLength) return pName;
  return KString(pName.Buffer(), static_cast<int>(pLength));
}

KRenamingStrategy3DS::Entry* KRenamingStrategy3DS::FindEntry(const char* pName) {
  auto lFound = mIndex.find(pName);
  return lFound == mIndex.end() ? nullptr : &mEntries[lFound->second];
}

void KRenamingStrategy3DS::AddEntry(const KString& pName) {
  mIndex.emplace(pName.Buffer(), mEntries.size());
  mEntries.push_back(Entry{pName, 0});
}

bool KRenamingStrategy3DS::MakeUniqueName(KString& pName, unsigned pLimit) {
  if (pLimit < 4) pLimit = 4;
  KString lBase = Truncate(StripNamespace(pName), pLimit - 3);
  Entry* lEntry = FindEntry(lBase.Buffer());
  if (!lEntry) {
    AddEntry(lBase);
    pName = lBase;
    return false;
  }
  // Number the base until the result is free; a number too long for the
  // limit takes its room from the base.
  const KString lEntryName = lEntry->mName;
  for (;;) {
    const int lCount = ++FindEntry(lEntryName.Buffer())->mCount;
    const std::string lDigits = std::to_string(lCount);
    KString lCandidate = lEntryName;
    if (std::strlen(lCandidate.Buffer()) + lDigits.size() > pLimit) {
      const size_t lKeep = lDigits.size() >= pLimit ? 0 : pLimit - lDigits.size();
      lCandidate = Truncate(lEntryName, static_cast<unsigned>(lKeep));
    }
    lCandidate += lDigits.c_str();
    if (FindEntry(lCandidate.Buffer())) continue;
    AddEntry(lCandidate);
    pName = lCandidate;
    return true;
  }
}

}  // namespace zevude_2006_11_1
