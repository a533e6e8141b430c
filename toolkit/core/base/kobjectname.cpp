/*
 * Holds an object's initial name, current name and name space as three strings that change
 * separately, and cuts the name space into parts on request.
 */
#include "core/base/kobjectname.h"

#include <new>

namespace zevude_2006_11_1 {

KObjectName::KObjectName(const char* pName) { SetName(pName); }

KObjectName::KObjectName(const KObjectName& pOther)
    : mInitialName(pOther.mInitialName), mCurrentName(pOther.mCurrentName) {}

KObjectName& KObjectName::operator=(const KObjectName& pOther) {
  mInitialName = pOther.mInitialName;
  mCurrentName = pOther.mCurrentName;
  return *this;
}

void KObjectName::SetName(const char* pName) {
  mInitialName = pName;
  mCurrentName = pName;
}

void KObjectName::SetCurrentName(const char* pName) { mCurrentName = pName; }

void KObjectName::SetNameSpace(const char* pNameSpace) { mNameSpace = pNameSpace; }

KTypedArray<KString*> KObjectName::SplitByChar(char pSeparator) const {
  KTypedArray<KString*> lParts;
  KString lRest(mNameSpace);
  // Without this return the append after the loop would turn an empty name space into one empty
  // part.
  if (lRest.IsEmpty()) return lParts;
  bool lFailed = false;
  auto lAppend = [&](const KString& pPart) {
    KString* lPart = new (std::nothrow) KString(pPart);
    if (!lPart || lParts.Add(lPart) < 0) {
      delete lPart;
      lFailed = true;
    }
  };
  // Cutting from the right yields the last part first: "a:b:c" at ':' gives "c", then "b", and the
  // append after the loop adds "a".
  for (int lPos = lRest.ReverseFind(pSeparator); lPos >= 0 && !lFailed;
       lPos = lRest.ReverseFind(pSeparator)) {
    lAppend(lRest.Mid(lPos + 1));
    lRest = lRest.Left(lPos);
  }
  if (!lFailed) lAppend(lRest);
  if (lFailed) {
    for (int i = 0; i < lParts.GetCount(); ++i) KString::DestroyHeap(lParts.GetAt(i));
    lParts.Clear();
  }
  return lParts;
}

}  // namespace zevude_2006_11_1
