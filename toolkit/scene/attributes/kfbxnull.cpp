/*
 * Implements a node attribute whose only own values are a size and a look, kept as properties of a
 * separate body object. The manager's class factory reaches CreateInstance, which constructs the
 * attribute and calls CreateKObject to attach the body and reset it. Getters and setters go
 * through GetNullInternal and tolerate a missing body, getters then answering the defaults. The
 * size-set flag lives in the attribute itself, so it has to be kept in step with the stored size
 * by hand.
 */
#include "scene/attributes/kfbxnull.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kattributesupport.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gNullInternalTypeId = 0;

// Runs during static initialisation. ClassTypeInfo holds a function-local static, so the record is
// ready whatever order the source files initialise in.
const bool gKFbxNullRegistered = [] {
  RegisterPlugType(&KFbxNull_internal::ClassTypeInfo());
  return true;
}();

}  // namespace

KPlugTypeInfo& KFbxNull_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gNullInternalTypeId, "KFbxNull_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxNull_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

const KPropertyLayout& KFbxNull_internal::GetLayout() {
  static const KPropertyLayout* const sLayout = [] {
    // Starts from the base attribute's layout; the members follow in the order of EProperty, so
    // change both together.
    KPropertyLayoutBuilder lBuilder(&KFbxNodeAttribute_internal::GetLayout());
    lBuilder.SetDefaultValue(lBuilder.AddMember<double>("Size"), 100.0);
    lBuilder.SetDefaultValue(lBuilder.AddEnumMember("Look", &KFbxNull::GetLookName), int32_t{1});
    return lBuilder.Build();
  }();
  return *sLayout;
}

KFbxNull_internal::KFbxNull_internal(KFbxObject* pOwner) : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxNullRegistered;
  SetPropertyLayout(&GetLayout());
}

KFbxNull_internal::~KFbxNull_internal() {
  // The flag check keeps a body that was already disposed from being disposed twice. The
  // properties go last, once disposal is over.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

KFbxNull::KFbxNull(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mSizeIsSet(false) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxNull, eFbxClassNull);

KFbxNull* KFbxNull::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxNull*>(pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxNull::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxNull* lNull = new (std::nothrow) KFbxNull(pManager, pName);
  if (lNull) lNull->CreateKObject();
  return lNull;
}

KFbxClassId KFbxNull::GetClassId() const { return ClassId; }

void KFbxNull::CreateKObject() {
  if (!GetKObject()) {
    KFbxNull_internal* lBody = new (std::nothrow) KFbxNull_internal(this);
    // A refused body still belongs to this function and is freed here; the attribute then works
    // without one.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
  // Comes last because the defaults can only be stored once a body is attached.
  Reset();
}

KFbxObject* KFbxNull::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxNull* lClone = Create(GetZevUdeManager(), GetName());
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KStringList KFbxNull::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Null");
  return lFlags;
}

const char* KFbxNull::GetLookName(int pLook) {
  switch (pLook) {
    case eNONE: return "None";
    case eCROSS: return "Cross";
    default: return nullptr;
  }
}

KFbxNull_internal* KFbxNull::GetNullInternal() const { return BodyOf<KFbxNull_internal>(*this); }

void KFbxNull::SetLook(ELook pLook) {
  if (KFbxNull_internal* lBody = GetNullInternal()) lBody->Look().StoreValue(pLook);
}

KFbxNull::ELook KFbxNull::GetLook() const {
  KFbxNull_internal* lBody = GetNullInternal();
  return static_cast<ELook>(lBody ? lBody->Look().GetStoredValue() : eCROSS);
}

void KFbxNull::SetSize(double pSize) {
  if (KFbxNull_internal* lBody = GetNullInternal()) lBody->Size().StoreValue(pSize);
  // Set even when there is no body to take the value.
  mSizeIsSet = true;
}

double KFbxNull::GetSize() const {
  KFbxNull_internal* lBody = GetNullInternal();
  return lBody ? lBody->Size().GetStoredValue() : GetDefaultSize();
}

void KFbxNull::Reset() {
  if (KFbxNull_internal* lBody = GetNullInternal()) {
    lBody->Size().StoreValue(GetDefaultSize());
    lBody->Look().StoreValue(eCROSS);
  }
  // The size above was stored directly, not through SetSize, so the reset counts as no size given.
  mSizeIsSet = false;
}

KFbxNull& KFbxNull::Copy(const KFbxNull& pOther) {
  // Without this check, Reset would wipe the source before it is read.
  if (&pOther == this) return *this;
  Reset();
  SetLook(pOther.GetLook());
  SetSize(pOther.GetSize());
  // SetSize has just raised the flag. A source left at its default gives size 100 and flag true,
  // which this line turns back to false.
  mSizeIsSet = pOther.mSizeIsSet;
  return *this;
}

KFbxNull* KFbxNode::GetNull() {
  return static_cast<KFbxNull*>(GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eNULL));
}

}  // namespace zevude_2006_11_1
