// Creating the properties of core objects.
#include <cstring>
#include <string>

#include "core/engine/kobject.h"
#include "core/engine/kpropertylayout.h"
#include "core/engine/kpropertytemplate.h"

namespace zevude_2006_11_1 {

KProperty* KObject::CreateProperty(const char* pName, int32_t pTypeCode, KDataType* pDataType,
                                   bool pAnimatable, bool pDynamic,
                                   KProperty* pReferenceSource, bool pReturnExisting) {
  // An object with this flag takes no dynamic properties except references.
  if ((mObjectFlags & kObjectNoDynamicProperties) && pDynamic && pTypeCode != eKTypeReference) {
    return nullptr;
  }
  // Names are stored without double quotes, so clashes are looked for
  // without them too.
  std::string lName;
  for (const char* lIn = pName ? pName : ""; *lIn; ++lIn) {
    if (*lIn != '"') lName += *lIn;
  }
  if (FindPropertyIndex(lName.c_str()) >= 0) {
    // The property found is returned as it is: the type, flags and range asked for are not applied
    // to it.
    if (pReturnExisting) return FindPropertyByName(lName.c_str());
    const std::string lBase = lName;
    // The number goes on the unchanged base name, so tries do not pile up: with "Size" and "Size
    // 0" taken, the result is "Size 1".
    unsigned long lCounter = 0;
    do {
      lName = lBase + " " + std::to_string(lCounter++);
    } while (FindPropertyIndex(lName.c_str()) >= 0);
  }
  KProperty* lProperty = NewPropertyOfType(this, lName.c_str(), pTypeCode, pDataType, pDynamic,
                                           pTypeCode == eKTypeReference ? pReferenceSource
                                                                        : nullptr);
  if (!lProperty) return nullptr;
  lProperty->SetMinMax(0.0, 100.0);
  if (pAnimatable) lProperty->GetData().ModifyFlag(kPropertyAnimatable, true);
  return lProperty;
}

KProperty* KObject::FindPropertyFrom(const char* pName, int pStart, int* pIndex) const {
  const int lCount = GetPropertyCount();
  // A start outside the list means a search from the beginning. With matches at 2 and 7, a start
  // of 5 gives 7 and a start of 8 gives 2.
  if (pStart < 0 || pStart >= lCount) pStart = 0;
  if (!pName) pName = "";
  // The first match from pStart on, else the first one.
  int lFirst = -1;
  int lFound = -1;
  const int lStatics = StaticListCount();
  // The layout's name chains hold while no static plug was renamed; after that the current names
  // are compared one by one. The first listed hit counts as the lowest, so a chain must run in
  // rising slot order.
  if (GetPropertyLayout() && !mStaticNamesChanged) {
    for (int lSlot = GetPropertyLayout()->Find(pName); lSlot >= 0 && lFound < 0;
         lSlot = GetStaticDescriptor(lSlot).mNextSameName) {
      const int lAt = GetListIndexOfStatic(lSlot);
      if (lAt < 0) continue;
      if (lFirst < 0) lFirst = lAt;
      if (lAt >= pStart) lFound = lAt;
    }
  } else {
    for (int i = 0; i < lStatics && lFound < 0; ++i) {
      if (std::strcmp(GetPropertyNameAt(i), pName) != 0) continue;
      if (lFirst < 0) lFirst = i;
      if (i >= pStart) lFound = i;
    }
  }
  // Runs even when lFirst is set, because a later property at or after pStart takes precedence
  // over an earlier match.
  for (int i = lStatics; i < lCount && lFound < 0; ++i) {
    if (std::strcmp(GetPropertyNameAt(i), pName) != 0) continue;
    if (lFirst < 0) lFirst = i;
    if (i >= pStart) lFound = i;
  }
  if (lFound < 0) lFound = lFirst;
  if (pIndex) *pIndex = lFound;
  return lFound < 0 ? nullptr : GetPropertyAt(lFound);
}

}  // namespace zevude_2006_11_1
