/*
 * Builds the control set object in two halves: a body that owns the properties, and a public
 * object that finds them by name and keeps handles to them. The body's constructor makes the two
 * value properties and one node list per named link and per effector. The public constructor
 * adopts that body, rebuilds the handles and then tags each link and effector handle with its
 * slot, so those steps must stay in this order. The getters and setters for the two values go back
 * to the body on each call, while links and effectors are reached through the stored handles.
 */
#include "character/characters/kfbxcontrolsetplug.h"

#include <cstdint>
#include <new>

#include "character/characters/kfbxcontrolset.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "core/engine/kplugtype.h"
#include "core/engine/kpropertylist.h"
#include "core/engine/kpropertytemplate.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kPlugErrors[] = {"Error"};

const char* NoEnumName(int) { return nullptr; }

// Passed by address to the type record. Its constant 0 is in place before the registration further
// down runs, because constant initialization precedes dynamic initialization.
int32_t gPlugInternalTypeId = 0;

}  // namespace

// The plug's body: the two value properties and the node lists of the links
// and effectors.
class KFbxControlSetPlug_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxControlSetPlug_internal(KFbxObject* pFbxObject)
      : KFbxTakeNodeContainer_internal(pFbxObject) {
    // SetValue takes the address of the value, so the default needs a local variable of exactly
    // type bool.
    bool lTrue = true;
    if (KProperty* lUseAxis = CreateProperty("UseAxis", eKTypeBool, nullptr, false, false)) {
      lUseAxis->SetValue(&lTrue);
    }
    if (auto* lType = new (std::nothrow) KPropertyTemplate<KFbxControlSet::EType>()) {
      lType->Init(this, "ControlSetType");
      lType->SetType(eKTypeEnum);
      lType->GetData().ModifyFlag(kPropertyCreatedByObject, true);
      // The callback returns null for every value, which leaves the enumeration without value
      // names.
      lType->SetEnumNameCallback(&NoEnumName);
      AddProperty(lType);
    }
    // An id without a name gets no list, so a position among the lists can differ from the node
    // id. The public constructor skips the same ids.
    for (int i = 0; i < KFbxControlSet::kLinkCount; ++i) {
      const char* lName = nullptr;
      if (GetCharacterNodeNameFromNodeId(i, lName) && lName) AddList(lName);
    }
    for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) {
      AddList(KFbxControlSet::GetEffectorNodeName(i));
    }
  }

  static KPlugTypeInfo& ClassTypeInfo() {
    // A function-local static is built on first call, so a derived record can ask for its base's
    // record during program start whatever the order in which source files are initialized.
    static KPlugTypeInfo sInfo(&gPlugInternalTypeId, "KFbxControlSetPlug_internal",
                               &KFbxTakeNodeContainer_internal::ClassTypeInfo());
    return sInfo;
  }
  const KPlugTypeInfo* GetPlugTypeInfo() const override { return &ClassTypeInfo(); }

 private:
  // A source list of nodes (any number), owned by the body.
  void AddList(const char* pName) {
    auto* lList = new (std::nothrow) KPropertyObjectList();
    // Running out of memory drops just this list; the public constructor then finds no valid
    // handle under the name and leaves the slot out.
    if (!lList) return;
    lList->Init(this, pName);
    lList->SetType(eKTypeObject);
    lList->GetData().ModifyFlag(kPropertyCreatedByObject, true);
    AddProperty(lList);
    // The first -1 sets no limit on the number of objects, the second accepts any class of object.
    lList->SetFilter(-1, -1);
  }
};

namespace {
const bool gKFbxControlSetPlugRegistered = [] {
  RegisterPlugType(&KFbxControlSetPlug_internal::ClassTypeInfo());
  return true;
}();
}  // namespace

KFbxControlSetPlug::KFbxControlSetPlug(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kPlugErrors, 1) {
  (void)gKFbxControlSetPlugRegistered;
  auto* lBody = new (std::nothrow) KFbxControlSetPlug_internal(this);
  // A body that was not adopted has no owner, so it is destroyed here. The code below copes with
  // an object that has no body.
  if (lBody && !AdoptKObject(lBody)) lBody->Destroy();
  if (KFbxObject_internal* lAdopted = GetKObject()) lAdopted->SetInitialName(GetName());
  RebuildPropertyHandles();
  // The handles of the links and effectors, tagged with their slots.
  for (int i = 0; i < KFbxControlSet::kLinkCount; ++i) {
    const char* lName = nullptr;
    if (!GetCharacterNodeNameFromNodeId(i, lName) || !lName) continue;
    KFbxProperty lProperty = FindProperty(lName);
    if (!lProperty.IsValid()) continue;
    // The offset keeps id 0 distinct from a null pointer, which means no user data: id 0 is stored
    // as 1000, id 5 as 1005. The tag is needed because skipped ids make the index in mLinks differ
    // from the id.
    lProperty.SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1000)));
    mLinks.push_back(lProperty);
  }
  for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) {
    KFbxProperty lProperty = FindProperty(KFbxControlSet::GetEffectorNodeName(i));
    if (!lProperty.IsValid()) continue;
    // Effectors use the same range as links, so effector 3 and link 3 both carry 1003. The slot
    // alone does not tell which kind a property is.
    lProperty.SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>(i + 1000)));
    mEffectors.push_back(lProperty);
  }
}

KFbxControlSetPlug::~KFbxControlSetPlug() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxControlSetPlug, eFbxClassControlSetPlug);

KFbxControlSetPlug* KFbxControlSetPlug::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxControlSetPlug*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxControlSetPlug::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxControlSetPlug* lPlug = new (std::nothrow) KFbxControlSetPlug(pManager, pName);
  if (lPlug) lPlug->CreateKObject();
  return lPlug;
}

KFbxClassId KFbxControlSetPlug::GetClassId() const { return ClassId; }

int KFbxControlSetPlug::GetObjectTypeCode() const { return eFbxObjectTypeControlSetPlug; }

KString KFbxControlSetPlug::GetTypeName() const { return KString("ControlSetPlug"); }

KStringList KFbxControlSetPlug::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("ControlSetPlug");
  return lFlags;
}

KFbxObject* KFbxControlSetPlug::Clone(int pCloneType) {
  // 2 is the one clone type that yields an object; other values return null before anything is
  // made.
  if (pCloneType != 2) return nullptr;
  KFbxControlSetPlug* lClone = Create(GetZevUdeManager(), GetName());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KFbxControlSetPlug& KFbxControlSetPlug::Copy(const KFbxControlSetPlug& pSource) {
  if (&pSource == this) return *this;
  KFbxTakeNodeContainer::operator=(pSource);
  // A negative id means the source holds no error, so an older error here is cleared instead of
  // being kept.
  if (pSource.mError.GetLastErrorID() < 0) {
    mError.ClearLastError();
  } else {
    mError.SetLastError(pSource.mError.GetLastErrorID(), pSource.mError.GetLastErrorString());
  }
  // The getters fall back to true and 0 when the source lacks a property, so those defaults are
  // what gets written here in that case.
  SetUseAxis(pSource.GetUseAxis());
  SetControlSetType(pSource.GetControlSetType());
  return *this;
}

void KFbxControlSetPlug::AddDefaultTakeChannels(KFbxTakeNode*) {}

void KFbxControlSetPlug::Destruct(bool pRecursive, bool pDependents) {
  // The handles go before the base takes the object apart, so neither vector refers to the body's
  // properties during that step. Both counts read 0 afterwards.
  mLinks.clear();
  mEffectors.clear();
  KFbxTakeNodeContainer::Destruct(pRecursive, pDependents);
}

int KFbxControlSetPlug::GetControlSetType() const {
  KProperty* lProperty = GetKObject() ? GetKObject()->FindPropertyByName("ControlSetType") : nullptr;
  return lProperty ? lProperty->GetInt() : 0;
}

void KFbxControlSetPlug::SetControlSetType(int pType) {
  KProperty* lProperty = GetKObject() ? GetKObject()->FindPropertyByName("ControlSetType") : nullptr;
  if (lProperty) lProperty->SetInt(pType);
}

bool KFbxControlSetPlug::GetUseAxis() const {
  KProperty* lProperty = GetKObject() ? GetKObject()->FindPropertyByName("UseAxis") : nullptr;
  // Stays true when the body or the property is missing, matching the default the body's
  // constructor stores.
  bool lValue = true;
  if (lProperty) lProperty->GetValue(&lValue);
  return lValue;
}

void KFbxControlSetPlug::SetUseAxis(bool pUseAxis) {
  KProperty* lProperty = GetKObject() ? GetKObject()->FindPropertyByName("UseAxis") : nullptr;
  if (lProperty) lProperty->SetValue(&pUseAxis);
}

int KFbxControlSetPlug::GetPropertySlot(const KFbxProperty& pProperty) {
  void* lData = pProperty.GetUserData();
  // Reverses the tagging in the constructor: 1005 gives 5 and 1000 gives 0, while null gives -1.
  return lData ? static_cast<int>(reinterpret_cast<intptr_t>(lData)) - 1000 : -1;
}

}  // namespace zevude_2006_11_1
