// Creating the properties of core objects.
#include <string>

#include "core/engine/kobject.h"
#include "core/engine/kpropertytemplate.h"

namespace zevude_2006_11_1 {

KProperty* KObject::CreateProperty(const char* pName, int32_t pTypeCode, KDataType* pDataType,
                                   bool pAnimatable, bool pDynamic,
                                   KProperty* pReferenceSource, bool pReturnExisting) {
  if ((mObjectFlags & kObjectNoDynamicProperties) && pDynamic && pTypeCode != eKTypeReference) {
    return nullptr;
  }
  // Names are stored without double quotes, so clashes are looked for
  // without them too.
  std::string lName;
  for (const char* lIn = pName ? pName : ""; *lIn; ++lIn) {
    if (*lIn != '"') lName += *lIn;
  }
  if (KProperty* lExisting = FindPropertyByName(lName.c_str())) {
    if (pReturnExisting) return lExisting;
    const std::string lBase = lName;
    unsigned long lCounter = 0;
    do {
      lName = lBase + " " + std::to_string(lCounter++);
    } while (FindPropertyByName(lName.c_str()));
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
  const int lCount = mProperties.GetCount();
  if (pStart < 0 || pStart >= lCount) pStart = 0;
  const KString lName(pName ? pName : "");
  for (int i = 0; i < lCount; ++i) {
    const int lIndex = (pStart + i) % lCount;
    KProperty* lProperty = mProperties.GetAt(lIndex);
    if (lName == lProperty->GetName()) {
      if (pIndex) *pIndex = lIndex;
      return lProperty;
    }
  }
  if (pIndex) *pIndex = -1;
  return nullptr;
}

}  // namespace zevude_2006_11_1
