/*
 * Implements a skeleton element whose type decides which of its values may be set. Size, limb
 * length and colour are properties of a body object attached by CreateKObject, while the type and
 * the four set flags are plain fields of the attribute. The type therefore has to be set before a
 * limb length or colour, as those setters refuse other types. Each type change passes through
 * StoreSkeletonType, which also updates a flag on the colour property. Reset and Copy build on
 * these rules.
 */
#include "scene/attributes/kfbxskeleton.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kattributesupport.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gSkeletonInternalTypeId = 0;

// Registers the type during static initialisation; fetching the type info here also constructs the
// base class's info first, since it is passed to the constructor.
const bool gKFbxSkeletonRegistered = [] {
  RegisterPlugType(&KFbxSkeleton_internal::ClassTypeInfo());
  return true;
}();

// The core property flag the property reader passes over.
const uint32_t kSkipOnRead = 16;

bool IsLimbOrLimbNode(int pType) {
  return pType == KFbxSkeleton::eLIMB || pType == KFbxSkeleton::eLIMB_NODE;
}

}  // namespace

KPlugTypeInfo& KFbxSkeleton_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gSkeletonInternalTypeId, "KFbxSkeleton_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxSkeleton_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

const KPropertyLayout& KFbxSkeleton_internal::GetLayout() {
  static const KPropertyLayout* const sLayout = [] {
    // Members follow the base layout in the order of EProperty. The defaults given here match
    // GetDefaultSize and GetDefaultLimbLength, which answer when there is no body, so change them
    // together.
    KPropertyLayoutBuilder lBuilder(&KFbxNodeAttribute_internal::GetLayout());
    lBuilder.SetDefaultValue(lBuilder.AddMember<double>("Size"), 100.0);
    lBuilder.SetDefaultValue(lBuilder.AddMember<double>("LimbLength"), 1.0);
    return lBuilder.Build();
  }();
  return *sLayout;
}

KFbxSkeleton_internal::KFbxSkeleton_internal(KFbxObject* pOwner)
    : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxSkeletonRegistered;
  SetPropertyLayout(&GetLayout());
}

KFbxSkeleton_internal::~KFbxSkeleton_internal() {
  // Disposes only if that has not happened yet, and before the properties are destroyed below.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

// No body exists yet at this point, so only the plain fields are set; the property values wait for
// CreateKObject.
KFbxSkeleton::KFbxSkeleton(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName),
      mLimbLengthIsSet(false),
      mSizeIsSet(false),
      mLimbNodeColorIsSet(false),
      mSkeletonTypeIsSet(false),
      mSkeletonType(eROOT) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxSkeleton, eFbxClassSkeleton);

KFbxSkeleton* KFbxSkeleton::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxSkeleton*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxSkeleton::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSkeleton* lSkeleton = new (std::nothrow) KFbxSkeleton(pManager, pName);
  if (lSkeleton) lSkeleton->CreateKObject();
  return lSkeleton;
}

KFbxClassId KFbxSkeleton::GetClassId() const { return ClassId; }

void KFbxSkeleton::CreateKObject() {
  // A body that is already attached is kept, though its values are still reset below.
  if (!GetKObject()) {
    KFbxSkeleton_internal* lBody = new (std::nothrow) KFbxSkeleton_internal(this);
    // Ownership passes only when the body is adopted; otherwise it is deleted here.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
  Reset();
}

KFbxObject* KFbxSkeleton::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxSkeleton* lClone = Create(GetZevUdeManager(), "");
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KString KFbxSkeleton::GetTypeName() const {
  // Roots and effectors share one name, so the name alone cannot tell types 0 and 3 apart; use
  // GetSkeletonType for that.
  switch (mSkeletonType) {
    case eROOT:
    case eEFFECTOR: return KString("Root");
    case eLIMB: return KString("Limb");
    case eLIMB_NODE: return KString("LimbNode");
    default: return KString("");
  }
}

KStringList KFbxSkeleton::GetTypeFlags() const {
  KStringList lFlags;
  if (mSkeletonType == eROOT || mSkeletonType == eEFFECTOR) {
    lFlags.Add("Null");
    lFlags.Add("Skeleton");
    lFlags.Add("Root");
  } else if (IsLimbOrLimbNode(mSkeletonType)) {
    lFlags.Add("Skeleton");
  }
  return lFlags;
}

KFbxSkeleton_internal* KFbxSkeleton::GetSkeletonInternal() const { return BodyOf<KFbxSkeleton_internal>(*this); }

// Shared by SetSkeletonType and Reset; leaves the type-set flag alone so that each caller decides
// it.
void KFbxSkeleton::StoreSkeletonType(ESkeletonType pType) {
  mSkeletonType = pType;
  if (KFbxSkeleton_internal* lBody = GetSkeletonInternal()) {
    // Sets the flag for types without a limb colour and clears it for the others: eROOT turns it
    // on, a later change to eLIMB turns it off again. The stored colour itself is not touched.
    lBody->Color().GetProperty()->ModifyKFlag(kSkipOnRead, !IsLimbOrLimbNode(pType));
  }
}

void KFbxSkeleton::SetSkeletonType(ESkeletonType pType) {
  StoreSkeletonType(pType);
  mSkeletonTypeIsSet = true;
}

bool KFbxSkeleton::SetLimbLength(double pLength) {
  // Stricter than the colour setter: a limb node is refused here too.
  if (mSkeletonType != eLIMB) return false;
  if (KFbxSkeleton_internal* lBody = GetSkeletonInternal()) lBody->LimbLength().StoreValue(pLength);
  mLimbLengthIsSet = true;
  return true;
}

// Reads whatever is stored, for any type. A limb given length 5 and then turned into a root still
// answers 5 until Reset.
double KFbxSkeleton::GetLimbLength() const {
  KFbxSkeleton_internal* lBody = GetSkeletonInternal();
  return lBody ? lBody->LimbLength().GetStoredValue() : GetDefaultLimbLength();
}

bool KFbxSkeleton::SetSize(double pSize) {
  if (KFbxSkeleton_internal* lBody = GetSkeletonInternal()) lBody->Size().StoreValue(pSize);
  mSizeIsSet = true;
  return true;
}

double KFbxSkeleton::GetSize() const {
  KFbxSkeleton_internal* lBody = GetSkeletonInternal();
  return lBody ? lBody->Size().GetStoredValue() : GetDefaultSize();
}

bool KFbxSkeleton::SetLimbNodeColor(const KgeRGBAVector& pColor) {
  // Checked before anything is written, so a refused call leaves both colour and flag as they
  // were.
  if (!IsLimbOrLimbNode(mSkeletonType)) return false;
  if (KFbxSkeleton_internal* lBody = GetSkeletonInternal()) {
    // Alpha is dropped here, which is why GetLimbNodeColor answers a fixed 1: (0.2, 0.4, 0.6, 0.5)
    // reads back as (0.2, 0.4, 0.6, 1).
    lBody->Color().StoreValue(KgeRGBVector(pColor.red, pColor.green, pColor.blue));
  }
  mLimbNodeColorIsSet = true;
  return true;
}

KgeRGBAVector KFbxSkeleton::GetLimbNodeColor() const {
  KFbxSkeleton_internal* lBody = GetSkeletonInternal();
  if (!lBody) return GetDefaultLimbNodeColor();
  const KgeRGBVector lColor = lBody->Color().GetStoredValue();
  return KgeRGBAVector(lColor.red, lColor.green, lColor.blue, 1.0);
}

void KFbxSkeleton::Reset() {
  if (KFbxSkeleton_internal* lBody = GetSkeletonInternal()) {
    // Written straight to the properties because the setters would refuse a root's colour or
    // length and would raise the set flags.
    lBody->Color().StoreValue(KgeRGBVector(0.8, 0.8, 0.8));
    lBody->Size().StoreValue(GetDefaultSize());
    lBody->LimbLength().StoreValue(GetDefaultLimbLength());
  }
  // Goes through StoreSkeletonType so that the colour property's flag follows the return to root.
  StoreSkeletonType(eROOT);
  mLimbLengthIsSet = mSizeIsSet = mLimbNodeColorIsSet = mSkeletonTypeIsSet = false;
}

KFbxSkeleton& KFbxSkeleton::Copy(const KFbxSkeleton& pOther) {
  // Copying onto itself must stop here, as Reset would destroy the values about to be read.
  if (&pOther == this) return *this;
  Reset();
  // Has to come before the length and colour: after Reset this is a root, and both setters would
  // return false.
  SetSkeletonType(pOther.GetSkeletonType());
  SetSize(pOther.GetSize());
  if (pOther.GetSkeletonType() == eLIMB) SetLimbLength(pOther.GetLimbLength());
  if (IsLimbOrLimbNode(pOther.GetSkeletonType())) SetLimbNodeColor(pOther.GetLimbNodeColor());
  // The setters above raised flags for values the source may never have been given, so its own
  // flags are copied last. A limb with an untouched length copies as length 1 with its flag false.
  mLimbLengthIsSet = pOther.mLimbLengthIsSet;
  mSizeIsSet = pOther.mSizeIsSet;
  mLimbNodeColorIsSet = pOther.mLimbNodeColorIsSet;
  mSkeletonTypeIsSet = pOther.mSkeletonTypeIsSet;
  return *this;
}

KFbxSkeleton* KFbxNode::GetSkeleton() {
  // The cast relies on the lookup by eSKELETON, the value this class returns from
  // GetAttributeType.
  return static_cast<KFbxSkeleton*>(GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eSKELETON));
}

}  // namespace zevude_2006_11_1
