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
  const char* lText = pName.Buffer();
  const size_t lLength = std::strlen(lText);
  if (lLength <= pLength) return pName;
  // Never inside a UTF-8 character: back to the start of the one cut.
  size_t lCut = pLength;
  while (lCut > 0 && (static_cast<unsigned char>(lText[lCut]) & 0xC0) == 0x80) --lCut;
  return KString(lText, static_cast<int>(lCut));
}

KRenamingStrategy3DS::Entry* KRenamingStrategy3DS::FindEntry(const char* pName) {
  auto lFound = mIndex.find(pName);
  return lFound == mIndex.end() ? nullptr : &mEntries[lFound->second];
}

KRenamingStrategy3DS::Entry& KRenamingStrategy3DS::AddEntry(const KString& pName, bool pReserved) {
  mIndex.emplace(pName.Buffer(), mEntries.size());
  mEntries.push_back(Entry{pName, 0, pReserved});
  return mEntries.back();
}

bool KRenamingStrategy3DS::Reserve(const KString& pName, unsigned pLimit) {
  if (pLimit < 4) pLimit = 4;
  const KString lName = StripNamespace(pName);
  if (std::strlen(lName.Buffer()) > pLimit || FindEntry(lName.Buffer())) return false;
  AddEntry(lName, true);
  return true;
}

bool KRenamingStrategy3DS::MakeUniqueName(KString& pName, unsigned pLimit) {
  if (pLimit < 4) pLimit = 4;
  const KString lName = StripNamespace(pName);
  const bool lFits = std::strlen(lName.Buffer()) <= pLimit;
  if (lFits) {
    // A name that fits stays as it is unless another holder has it.
    Entry* lEntry = FindEntry(lName.Buffer());
    if (!lEntry) {
      AddEntry(lName, false);
      pName = lName;
      return false;
    }
    if (lEntry->mReserved) {
      lEntry->mReserved = false;
      pName = lName;
      return false;
    }
  }
  // Any other name is cut; the first holder of a cut name keeps it when it
  // is free.
  const KString lBase = Truncate(lName, pLimit - 3);
  if (!FindEntry(lBase.Buffer())) {
    AddEntry(lBase, false);
    pName = lBase;
    return false;
  }
  // Number the base until the result is free; a number too long for the
  // limit takes its room from the base.
  const size_t lBaseIndex = static_cast<size_t>(FindEntry(lBase.Buffer()) - mEntries.data());
  for (;;) {
    const int lCount = ++mEntries[lBaseIndex].mCount;
    const std::string lDigits = std::to_string(lCount);
    KString lCandidate = lBase;
    if (std::strlen(lCandidate.Buffer()) + lDigits.size() > pLimit) {
      const size_t lKeep = lDigits.size() >= pLimit ? 0 : pLimit - lDigits.size();
      lCandidate = Truncate(lBase, static_cast<unsigned>(lKeep));
    }
    lCandidate += lDigits.c_str();
    if (FindEntry(lCandidate.Buffer())) continue;
    AddEntry(lCandidate, false);
    pName = lCandidate;
    return true;
  }
}

}  // namespace zevude_2006_11_1
