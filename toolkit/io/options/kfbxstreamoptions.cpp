/*
 * Implements the base of the option sets, where each setting is a property of the object, looked
 * up by its key. A set is made through the manager, which leads to MakeInstance: constructor, core
 * body, then Construct, which creates the options from a table. The order of that table fixes each
 * option's index, and Clone relies on it when it copies values by index. Values pass through
 * untyped pointers with a type tag, so the variable pointed to must match the tag.
 */
#include "io/options/kfbxstreamoptions.h"

#include <cstring>
#include <new>

#include "core/engine/kplugtype.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

ZEVUDE_PLUG_BODY_TYPE(KFbxStreamOptions_internal, "KFbxStreamOptions_internal",
                      KFbxObject_internal)

KFbxStreamOptions_internal::KFbxStreamOptions_internal(KFbxObject* pOptions)
    : KFbxObject_internal(pOptions) {}

KFbxStreamOptions_internal::~KFbxStreamOptions_internal() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxStreamOptions, eFbxClassStreamOptions);

KFbxStreamOptions* KFbxStreamOptions::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxStreamOptions*>(pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

// MakeInstance calls CreateKObject and Construct after the constructor has finished, because both
// are virtual and a call from inside the base constructor would not reach a derived class's
// override.
KFbxPlug* KFbxStreamOptions::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return MakeInstance<KFbxStreamOptions>(pManager, pName);
}

KFbxStreamOptions::KFbxStreamOptions(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName) {}

KFbxStreamOptions::~KFbxStreamOptions() = default;

KFbxClassId KFbxStreamOptions::GetClassId() const { return ClassId; }

void KFbxStreamOptions::CreateKObject() {
  // The body is adopted before the base version runs, so that the set gets this plug type. A body
  // already present is kept, which makes a second call harmless here.
  if (!GetKObject()) {
    KFbxStreamOptions_internal* lBody = new (std::nothrow) KFbxStreamOptions_internal(this);
    // A body that was not adopted has no owner and must be freed here.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxObject::CreateKObject();
}

void KFbxStreamOptions::Construct() {}

void KFbxStreamOptions::CopyExtraTo(KFbxStreamOptions&) const {}

void KFbxStreamOptions::CreateOptions(const KFbxStreamOptionDef* pDefs, int pCount) {
  for (int i = 0; i < pCount; ++i) {
    // Creation follows the table's order, so two sets of one class have the same option at the
    // same index. Reordering a table therefore changes what an index means.
    KFbxProperty::CreateOrReuse(this, pDefs[i].mKey, *pDefs[i].mDataType, pDefs[i].mLabel, false);
  }
}

KFbxProperty KFbxStreamOptions::GetOption(const char* pKey) const {
  if (!pKey) return KFbxProperty();
  return FindProperty(pKey, true);
}

bool KFbxStreamOptions::SetBoolOption(const char* pKey, bool pValue) {
  KFbxProperty lOption = GetOption(pKey);
  // The type is checked before writing, so an option such as an integer is refused instead of
  // being handed a bool.
  if (!lOption.IsValid() || lOption.GetPropertyDataType().GetType() != eFbxBool) return false;
  return lOption.Set(&pValue, eFbxBool);
}

void KFbxStreamOptions::SetOptionValue(const char* pKey, bool pValue) {
  KFbxProperty lOption = GetOption(pKey);
  if (lOption.IsValid()) lOption.Set(&pValue, eFbxBool);
}

void KFbxStreamOptions::SetOptionValue(const char* pKey, int pValue) {
  KFbxProperty lOption = GetOption(pKey);
  // Set reads through the pointer according to eFbxInt, hence the copy into a variable of exactly
  // 32 bits.
  const int32_t lValue = pValue;
  if (lOption.IsValid()) lOption.Set(&lValue, eFbxInt);
}

void KFbxStreamOptions::SetOptionValue(const char* pKey, double pValue) {
  KFbxProperty lOption = GetOption(pKey);
  if (lOption.IsValid()) lOption.Set(&pValue, eFbxDouble);
}

// Walks every property of the object, not just those of a definition table. The choice is made by
// data-type handle, while CopyOptionProperty compares the underlying value type. Derived sets call
// this first and then put their own defaults on top.
void KFbxStreamOptions::Reset() {
  for (int i = 0; i < GetPropertyCount(); ++i) {
    KFbxProperty lOption = GetProperty(i);
    const KFbxTypeHandle lType = lOption.GetPropertyDataType();
    if (lType == DTBool) {
      const bool lValue = false;
      lOption.Set(&lValue, eFbxBool);
    } else if (lType == DTInteger) {
      const int32_t lValue = 0;
      lOption.Set(&lValue, eFbxInt);
    } else if (lType == DTNumber) {
      const double lValue = 0.0;
      lOption.Set(&lValue, eFbxDouble);
    } else if (lType == DTFloat) {
      const float lValue = 0.0f;
      lOption.Set(&lValue, eFbxFloat);
    } else if (lType == DTString) {
      const KString lValue;
      lOption.Set(&lValue, eFbxString);
    } else if (lType == DTTime) {
      const KTime lValue;
      lOption.Set(&lValue, eFbxTime);
    }
  }
}

namespace {

// Copies one value of type T between two properties of value type pType.
template <typename T>
bool CopyTyped(const KFbxProperty& pSource, KFbxProperty& pTarget, EFbxType pType) {
  T lValue{};
  // The target is written only after the source was read, so a failed read leaves it as it was.
  return pSource.Get(&lValue, pType) && pTarget.Set(&lValue, pType);
}

}  // namespace

bool KFbxStreamOptions::CopyOptionProperty(KFbxStreamOptions* pTarget, int pIndex,
                                           const KFbxProperty& pSource) {
  if (!pTarget || pIndex < 0 || pIndex >= pTarget->GetPropertyCount() || !pSource.IsValid()) {
    return false;
  }
  KFbxProperty lTarget = pTarget->GetProperty(pIndex);
  const int32_t lType = pSource.GetPropertyDataType().GetType();
  // Equal indices do not prove equal options, so the value types must agree as well before
  // anything is copied.
  if (lType != lTarget.GetPropertyDataType().GetType()) return false;
  switch (lType) {
    case eFbxBool:
      return CopyTyped<bool>(pSource, lTarget, eFbxBool);
    case eFbxInt:
      return CopyTyped<int32_t>(pSource, lTarget, eFbxInt);
    case eFbxDouble:
      return CopyTyped<double>(pSource, lTarget, eFbxDouble);
    case eFbxFloat:
      return CopyTyped<float>(pSource, lTarget, eFbxFloat);
    case eFbxString:
      return CopyTyped<KString>(pSource, lTarget, eFbxString);
    case eFbxTime:
      return CopyTyped<KTime>(pSource, lTarget, eFbxTime);
    default:
      return false;
  }
}

KFbxObject* KFbxStreamOptions::Clone(int pCloneType) {
  if (pCloneType != 2 || !GetZevUdeManager()) return nullptr;
  // GetClassId is virtual, so the manager builds the most derived class, with its options already
  // created by Construct. The casts here and in the CopyExtraTo overrides depend on that.
  KFbxObject* lObject = GetZevUdeManager()->CreateClass(GetClassId(), GetName());
  if (!lObject) return nullptr;
  KFbxStreamOptions* lClone = static_cast<KFbxStreamOptions*>(lObject);
  // A failed copy is skipped: the clone keeps its initial value for that option. A property this
  // set has beyond the clone's count is left out, since its index is out of range there.
  for (int i = 0; i < GetPropertyCount(); ++i) CopyOptionProperty(lClone, i, GetProperty(i));
  // Runs last, when the clone's options already hold their values, to bring over members that are
  // not properties.
  CopyExtraTo(*lClone);
  return lClone;
}

bool GetPropertyBool(const KFbxProperty& pProperty) {
  // The initial value is the answer for an invalid handle or a failed Get; the three readers below
  // work the same way.
  bool lValue = false;
  if (pProperty.IsValid()) pProperty.Get(&lValue, eFbxBool);
  return lValue;
}

int GetPropertyInt(const KFbxProperty& pProperty) {
  int32_t lValue = 0;
  if (pProperty.IsValid()) pProperty.Get(&lValue, eFbxInt);
  return lValue;
}

KString GetPropertyString(const KFbxProperty& pProperty) {
  KString lValue;
  if (pProperty.IsValid()) pProperty.Get(&lValue, eFbxString);
  return lValue;
}

KTime GetPropertyTime(const KFbxProperty& pProperty) {
  KTime lValue;
  if (pProperty.IsValid()) pProperty.Get(&lValue, eFbxTime);
  return lValue;
}

}  // namespace zevude_2006_11_1
