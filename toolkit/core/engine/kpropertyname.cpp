// Naming core properties and making names unique among an object's
// properties.
#include <cstring>
#include <string>

#include "core/base/internal/kcatchoutofmemory.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

namespace {

// In bytes, applied to the given text before blanks are trimmed and a number is added, so a
// numbered result can be longer.
constexpr size_t kLongestName = 1023;

bool IsBlank(char pChar) { return pChar == ' ' || pChar == '\t' || pChar == '\r' || pChar == '\n'; }

bool IsTaken(const KObject* pOwner, const std::string& pName, const KProperty* pExcept) {
  if (!pOwner) return false;
  for (int i = 0; i < pOwner->GetPropertyCount(); ++i) {
    // A match with pExcept itself does not end the search, since another property may bear the
    // same name.
    if (pName != pOwner->GetPropertyNameAt(i)) continue;
    // A property whose plug was never made is not pExcept.
    if (!pExcept || pOwner->PeekPropertyAt(i) != pExcept) return true;
  }
  return false;
}

std::string WithoutQuotes(const char* pText) {
  std::string lText;
  for (const char* lIn = pText ? pText : ""; *lIn; ++lIn) {
    if (*lIn != '"') lText += *lIn;
  }
  return lText;
}

}  // namespace

// Cuts and trims the text, returns it if free, and otherwise tries numbers until one is free. With
// "Size9" taken the first try is "Size10"; with "Size" taken it is "Size 1". Leading zeros are
// lost: "Size007" leads to "Size8".
KString KProperty::MakeUniqueName(const KObject* pOwner, const char* pName,
                                  const KProperty* pExcept) {
  std::string lText(pName ? pName : "");
  if (lText.size() > kLongestName) lText.resize(kLongestName);
  size_t lFirst = 0;
  while (lFirst < lText.size() && IsBlank(lText[lFirst])) ++lFirst;
  size_t lEnd = lText.size();
  while (lEnd > lFirst && IsBlank(lText[lEnd - 1])) --lEnd;
  lText = lText.substr(lFirst, lEnd - lFirst);
  // "1" is itself all digits, so when it is taken the base is empty and the next try is "2".
  if (lText.empty()) lText = "1";
  if (!IsTaken(pOwner, lText, pExcept)) return KString(lText.c_str());

  // Trailing digits count on from their value; otherwise " 1", " 2" ...
  size_t lDigits = lText.size();
  while (lDigits > 0 && lText[lDigits - 1] >= '0' && lText[lDigits - 1] <= '9') --lDigits;
  unsigned long long lCounter = 1;
  std::string lBase;
  if (lDigits < lText.size()) {
    unsigned long long lValue = 0;
    for (size_t i = lDigits; i < lText.size(); ++i) {
      const unsigned lDigit = static_cast<unsigned>(lText[i] - '0');
      // The test runs before multiplying. A digit that would overflow sets the value to one below
      // the largest, and later digits keep it there.
      lValue = lValue > (~0ULL - lDigit) / 10 ? ~0ULL - 1 : lValue * 10 + lDigit;
    }
    lCounter = lValue + 1;
    lBase = lText.substr(0, lDigits);
  } else {
    lBase = lText + " ";
  }
  std::string lCandidate;
  do {
    lCandidate = lBase + std::to_string(lCounter++);
  } while (IsTaken(pOwner, lCandidate, pExcept));
  return KString(lCandidate.c_str());
}

bool KProperty::SetName(const char* pName, bool pMakeUnique) {
  KString lNew;
  // The strings built here can run out of memory; that ends the call before an event is sent or
  // the name touched.
  const bool lMade = CatchOutOfMemory(false, [&] {
    const std::string lUnquoted = WithoutQuotes(pName);
    // Passing this as the exception lets a property be given the name it already has without
    // gaining a number.
    lNew = pMakeUnique ? MakeUniqueName(GetOwnerObject(), lUnquoted.c_str(), this)
                       : KString(lUnquoted.c_str());
    return true;
  });
  if (!lMade) return false;
  // Listeners can refuse the new name here, while GetName still gives the old one.
  if (!SendObjectEvent(nullptr, eObjectEventNameChanging, this, lNew.Buffer(), GetName())) {
    return false;
  }
  if (!mData.SetOwnedName(lNew.Buffer())) return false;
  SendObjectEvent(nullptr, eObjectEventNameChanged, this, lNew.Buffer(), GetName());
  return true;
}

}  // namespace zevude_2006_11_1
