/*
 * Supplies what the concrete constraints share: a body class with makers for their properties, and
 * a public base class for creation, cloning, copying and default take channels. A concrete
 * constructor hands its new body to AttachBody, which adopts it and builds the property handles. A
 * plain constraint skips that step and receives its body from CreateKObject at the end of
 * CreateInstance. Copying works property by property through the handles, so it serves derived
 * classes without knowing their members.
 */
#include "character/constraints/kfbxconstraint.h"

#include <new>

#include "core/engine/kdatatype.h"
#include "core/engine/kpropertylist.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kConstraintErrors[] = {"Error"};

int32_t gConstraintInternalTypeId = 0;

const bool gKFbxConstraintRegistered = [] {
  RegisterPlugType(&KFbxConstraint_internal::ClassTypeInfo());
  return true;
}();

// Makes pProperty (new, may be null) a property of pOwner that pOwner
// destroys with itself, of type code pTypeCode.
template <typename P>
P* Adopt(KObject* pOwner, P* pProperty, const char* pName, int32_t pTypeCode) {
  // Accepting null here lets callers pass the result of a non-throwing new directly; the null
  // travels back through them as their own result.
  if (!pProperty) return nullptr;
  pProperty->Init(pOwner, pName);
  pProperty->SetType(pTypeCode);
  pProperty->GetData().ModifyFlag(kPropertyCreatedByObject, true);
  pOwner->AddProperty(pProperty);
  return pProperty;
}

}  // namespace

// --- body -------------------------------------------------------------------------

KPlugTypeInfo& KFbxConstraint_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gConstraintInternalTypeId, "KFbxConstraint_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

KFbxConstraint_internal::KFbxConstraint_internal(KFbxObject* pFbxObject)
    : KFbxTakeNodeContainer_internal(pFbxObject) {
  (void)gKFbxConstraintRegistered;
}

KFbxConstraint_internal::~KFbxConstraint_internal() {
  // A body that was already disposed is left alone, so disposal does not run twice. Unselecting
  // comes first, while the body is still intact.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
}

const KPlugTypeInfo* KFbxConstraint_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

KProperty* KFbxConstraint_internal::AddBoolProperty(const char* pName, bool pValue) {
  KProperty* lProperty = CreateProperty(pName, eKTypeBool, nullptr, false, false);
  if (lProperty) lProperty->SetValue(&pValue);
  return lProperty;
}

KPropertyObjectList* KFbxConstraint_internal::AddObjectListProperty(const char* pName,
                                                                    int pMaxCount,
                                                                    bool pSourceList) {
  KPropertyObjectList* lList =
      Adopt(this, new (std::nothrow) KPropertyObjectList(), pName, eKTypeObject);
  if (!lList) return nullptr;
  // Any class of object (plug type filter -1), at most pMaxCount of them.
  lList->SetFilter(pMaxCount, -1);
  // A new list is used as a source list unless this flag is cleared, which turns it into a
  // destination list.
  if (!pSourceList) lList->ModifyFlags(kPlugAcceptsSources, false);
  return lList;
}

KProperty* KFbxConstraint_internal::AdoptEnumProperty(KProperty* pProperty, const char* pName,
                                                      KEnumNameCallback pNames, int pValue) {
  // Adopt replaces the template's initial type code with the enumeration code before the value is
  // written. Working on the base pointer keeps this part out of the header's template.
  KProperty* lProperty = Adopt(this, pProperty, pName, eKTypeEnum);
  if (!lProperty) return nullptr;
  lProperty->SetEnumNameCallback(pNames);
  lProperty->SetInt(pValue);
  return lProperty;
}

KProperty* KFbxConstraint_internal::AddAnimatableProperty(const char* pName, int32_t pTypeCode,
                                                          const char* pDataTypeName) {
  // The fourth argument, true, makes the property animatable, which is the data flag
  // AddDefaultTakeChannels tests. The flag set afterwards is a separate one, kept in another flag
  // word.
  KProperty* lProperty =
      CreateProperty(pName, pTypeCode, FindDataTypeByName(pDataTypeName), true, false);
  if (lProperty) lProperty->ModifyKFlag(eFbxPropertyAnimated, true);
  return lProperty;
}

// --- public object ----------------------------------------------------------------

KFbxConstraint::KFbxConstraint(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kConstraintErrors, 1) {}

KFbxConstraint::~KFbxConstraint() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxConstraint, eFbxClassConstraint);

KFbxConstraint* KFbxConstraint::Create(KZevUdeManager* pManager, const char* pName) {
  return static_cast<KFbxConstraint*>(
      CreateConstraintOfClass(pManager, eFbxClassConstraint, pName));
}

KFbxPlug* KFbxConstraint::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return FinishInstance(new (std::nothrow) KFbxConstraint(pManager, pName));
}

KFbxObject* KFbxConstraint::CreateConstraintOfClass(KZevUdeManager* pManager,
                                                    EFbxBuiltInClass pClass, const char* pName) {
  return pManager ? pManager->CreateClass(GetFbxBuiltInClassId(pClass), pName) : nullptr;
}

KFbxPlug* KFbxConstraint::FinishInstance(KFbxConstraint* pConstraint) {
  // Runs after the constructor has finished, so a concrete class has already attached its own body
  // by now and just an object without one gets a body here.
  if (pConstraint) pConstraint->CreateKObject();
  return pConstraint;
}

KFbxClassId KFbxConstraint::GetClassId() const { return ClassId; }

int KFbxConstraint::GetObjectTypeCode() const { return eFbxObjectTypeConstraint; }

KString KFbxConstraint::GetTypeName() const { return KString("Constraint"); }

KStringList KFbxConstraint::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("");
  return lFlags;
}

KFbxConstraint::EConstraintType KFbxConstraint::GetConstraintType() const {
  // Clone refuses objects of this type, so a concrete class must override this method to be
  // cloneable.
  return eUnidentified;
}

void KFbxConstraint::SetOffset(const KgeTVector&) {}

void KFbxConstraint::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFbxObject_internal* lBody = GetKObject();
  if (!pTakeNode || !lBody) return;
  for (int i = 0; i < lBody->GetPropertyCount(); ++i) {
    // Only an animatable property's plug is made (its curves are bound).
    if (!(lBody->GetPropertyDataFlagsAt(i) & kPropertyAnimatable)) continue;
    if (KProperty* lProperty = lBody->GetPropertyAt(i)) CreateCurveNodeForProperty(lProperty, pTakeNode);
  }
}

KFbxObject* KFbxConstraint::Clone(int pCloneType) {
  if (pCloneType != 2 || GetConstraintType() == eUnidentified) return nullptr;
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lManager) return nullptr;
  // Uses the virtual class id, so a clone made through a base pointer still has the concrete
  // class.
  KFbxObject* lClone = lManager->CreateClass(GetClassId(), GetName());
  // The class check protects the cast below. An object of some other class is returned as made,
  // without copied values.
  if (!lClone || !lClone->Is(KFbxConstraint::ClassId)) return lClone;
  static_cast<KFbxConstraint*>(lClone)->Copy(*this);
  return lClone;
}

KFbxConstraint& KFbxConstraint::Copy(const KFbxConstraint& pSource) {
  if (&pSource == this) return *this;
  KFbxTakeNodeContainer::operator=(pSource);
  if (pSource.mError.GetLastErrorID() < 0) {
    mError.ClearLastError();
  } else {
    mError.SetLastError(pSource.mError.GetLastErrorID(), pSource.mError.GetLastErrorString());
  }
  // Source properties are matched by name and data type together. A "Weight" of another data type
  // here, or one missing altogether, is skipped and keeps its state, as do properties that only
  // this constraint has.
  for (int i = 0; i < pSource.GetPropertyCount(); ++i) {
    const KFbxProperty lFrom = pSource.GetProperty(i);
    KFbxProperty lTo = FindPropertyOfType(lFrom.GetName(), lFrom.GetPropertyDataType());
    if (lTo.IsValid()) lTo.CopyValue(lFrom);
  }
  return *this;
}

void KFbxConstraint::AttachBody(KFbxConstraint_internal* pBody) {
  // A refused body is destroyed at once, as nothing else owns it. With a null or refused body the
  // object may have none, hence the check before naming it.
  if (pBody && !AdoptKObject(pBody)) pBody->Destroy();
  AddDefaultTakeNode();
  if (KFbxObject_internal* lBody = GetKObject()) lBody->SetInitialName(GetName());
  // Must follow the adoption, because the handles are built from the body's properties. Handles
  // that a concrete constructor binds afterwards can then share them.
  RebuildPropertyHandles();
}

}  // namespace zevude_2006_11_1
