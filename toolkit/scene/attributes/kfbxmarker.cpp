/*
 * Implements two node attributes, the marker and the optical reference. A marker keeps its variant
 * (standard, optical, IK or FK effector) in the public object and its look, size, colour, label
 * flag and pivot in an implementation object. The variant decides which channels are put into a
 * take, so SetType detaches the marker from its node and attaches it again to swap them. IK reach
 * values have no property behind them and live only in curves of the node's default take. The
 * optical reference adds an implementation object and a class identity, with no values of its own.
 */
#include "scene/attributes/kfbxmarker.h"

#include <new>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kdatatype.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kattributesupport.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gMarkerInternalTypeId = 0;
int32_t gOpticalReferenceInternalTypeId = 0;

// Registers both implementation types in one step, which is why the constructors of both mention
// the same flag.
const bool gKFbxMarkerRegistered = [] {
  RegisterPlugType(&KFbxMarker_internal::ClassTypeInfo());
  RegisterPlugType(&KFbxOpticalReference_internal::ClassTypeInfo());
  return true;
}();

// Each string is both the channel's name and the name of its data type, and the lookups go by data
// type. A changed string must therefore still name a known data type.
const char* const kOcclusion = "Occlusion";
const char* const kIKReachTranslation = "IK Reach Translation";
const char* const kIKReachRotation = "IK Reach Rotation";
const float kChannelColor[3] = {0.75f, 0.0f, 0.0f};

// Appends to pRoot a channel named after its data type holding its own
// curve at 0.
void AddMarkerChannel(KFCurveNode* pRoot, const char* pDataType, int pLayerType) {
  KFCurveNode* lNode = KFCurveNodeCreate(pDataType, pDataType, pLayerType);
  if (!lNode) return;
  KFCurve* lCurve = KFCurveCreate();
  // If no curve can be made, the channel is still added, only without a curve set here.
  if (lCurve) {
    lCurve->SetValue(0.0f);
    lCurve->SetColor(kChannelColor);
    lNode->SetKFCurve(lCurve);
  }
  // A negative result means the root did not take the node, so it is still owned here and has to
  // be deleted.
  if (pRoot->Add(lNode) < 0) DeleteCurveObject(lNode);
}

void RemoveMarkerChannel(KFCurveNode* pRoot, const char* pDataType) {
  // The search goes by data type and not by channel name, matching the way IKReachCurve finds its
  // channel.
  KFCurveNode* lNode = pRoot->FindChildByDataType(FindDataTypeByName(pDataType));
  if (lNode) pRoot->DeleteChild(lNode);
}

}  // namespace

// --- implementation objects ------------------------------------------------------------

KPlugTypeInfo& KFbxMarker_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gMarkerInternalTypeId, "KFbxMarker_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxMarker_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

const KPropertyLayout& KFbxMarker_internal::GetLayout() {
  // The lambda runs once, on the first call, and all markers share its result. Size gets its
  // default of 100 here, while the label flag and pivot are given theirs by Reset.
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder(&KFbxNodeAttribute_internal::GetLayout());
    lBuilder.AddEnumMember("Look", &KFbxMarker::GetLookName);
    lBuilder.SetDefaultValue(lBuilder.AddMember<double>("Size"), 100.0);
    lBuilder.AddMember<bool>("ShowLabel");
    lBuilder.AddMember<KgeTVector>("IKPivot");
    return lBuilder.Build();
  }();
  return *sLayout;
}

KFbxMarker_internal::KFbxMarker_internal(KFbxObject* pOwner) : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxMarkerRegistered;
  SetPropertyLayout(&GetLayout());
}

KFbxMarker_internal::~KFbxMarker_internal() {
  // Skipped for an object that has been disposed already; the static properties below are
  // destroyed in either case.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

KPlugTypeInfo& KFbxOpticalReference_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gOpticalReferenceInternalTypeId, "KFbxOpticalReference_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxOpticalReference_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

// No layout is set here, unlike in the marker's constructor, so the object keeps what the base
// constructor gave it.
KFbxOpticalReference_internal::KFbxOpticalReference_internal(KFbxObject* pOwner)
    : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxMarkerRegistered;
}

// --- marker -----------------------------------------------------------------------------

KFbxMarker::KFbxMarker(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mType(eSTANDARD) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxMarker, eFbxClassMarker);

KFbxMarker* KFbxMarker::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxMarker*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxMarker::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxMarker* lMarker = new (std::nothrow) KFbxMarker(pManager, pName);
  if (lMarker) lMarker->CreateKObject();
  return lMarker;
}

KFbxClassId KFbxMarker::GetClassId() const { return ClassId; }

// Reset comes last because its stores are skipped while there is no implementation object. It runs
// on each call, even if the object already existed, so calling this on a marker in use returns its
// type and values to the defaults.
void KFbxMarker::CreateKObject() {
  if (!GetKObject()) {
    KFbxMarker_internal* lBody = new (std::nothrow) KFbxMarker_internal(this);
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
  Reset();
}

KFbxObject* KFbxMarker::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxMarker* lClone = Create(GetZevUdeManager(), "");
  // Copy also brings the variant, so a clone of an optical marker gets its "Occlusion" channel
  // when it is attached.
  if (lClone) lClone->Copy(*this);
  return lClone;
}

// The type name follows the variant, while GetTypeFlags below answers "Marker" for all of them.
KString KFbxMarker::GetTypeName() const {
  switch (mType) {
    case eOPTICAL: return KString("OpticalMarker");
    case eIK_EFFECTOR: return KString("IKEffector");
    case eFK_EFFECTOR: return KString("FKEffector");
    default: return KString("Marker");
  }
}

KStringList KFbxMarker::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Marker");
  return lFlags;
}

// Only optical markers and IK effectors own channels; standard markers and FK effectors leave the
// take as it is.
void KFbxMarker::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  if (!lRoot) return;
  if (mType == eOPTICAL) {
    AddMarkerChannel(lRoot, kOcclusion, 0);
  } else if (mType == eIK_EFFECTOR) {
    AddMarkerChannel(lRoot, kIKReachTranslation, 1);
    AddMarkerChannel(lRoot, kIKReachRotation, 1);
  }
}

// Chooses what to remove by the current mType, so it must run before the type changes. After a
// change it would look for the new variant's channels and leave the old ones behind.
void KFbxMarker::RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  if (!lRoot) return;
  if (mType == eOPTICAL) {
    RemoveMarkerChannel(lRoot, kOcclusion);
  } else if (mType == eIK_EFFECTOR) {
    RemoveMarkerChannel(lRoot, kIKReachTranslation);
    RemoveMarkerChannel(lRoot, kIKReachRotation);
  }
}

void KFbxMarker::SetType(EType pType) {
  // An unchanged type returns at once, which spares the marker's curves from being removed and
  // made anew.
  if (pType == mType) return;
  // The node is remembered first, since the marker no longer knows it after UnsetNode. Going from
  // optical to IK effector, "Occlusion" is removed while mType is still eOPTICAL, then SetNode
  // adds the two reach channels, both starting at 0.
  KFbxNode* lNode = GetNode();
  // The channels of the old type go with it, those of the new come with it.
  if (lNode) UnsetNode();
  mType = pType;
  if (lNode) SetNode(*lNode);
}

// Also names the values of "Look" in the layout. Null stands for a value outside the four looks.
const char* KFbxMarker::GetLookName(int pLook) {
  switch (pLook) {
    case eCUBE: return "Cube";
    case eHARD_CROSS: return "Hard Cross";
    case eLIGHT_CROSS: return "Light Cross";
    case eSPHERE: return "Sphere";
    default: return nullptr;
  }
}

KFbxMarker_internal* KFbxMarker::GetMarkerInternal() const { return BodyOf<KFbxMarker_internal>(*this); }

void KFbxMarker::SetLook(ELook pLook) {
  if (KFbxMarker_internal* lBody = GetMarkerInternal()) lBody->Look().StoreValue(pLook);
}

KFbxMarker::ELook KFbxMarker::GetLook() const {
  KFbxMarker_internal* lBody = GetMarkerInternal();
  return static_cast<ELook>(lBody ? lBody->Look().GetStoredValue() : eCUBE);
}

void KFbxMarker::SetSize(double pSize) {
  if (KFbxMarker_internal* lBody = GetMarkerInternal()) lBody->Size().StoreValue(pSize);
}

double KFbxMarker::GetSize() const {
  KFbxMarker_internal* lBody = GetMarkerInternal();
  // The fallbacks used without an implementation object (size 100, cube, no label, red) match what
  // Reset stores, so they need to change together.
  return lBody ? lBody->Size().GetStoredValue() : 100.0;
}

void KFbxMarker::SetShowLabel(bool pShowLabel) {
  if (KFbxMarker_internal* lBody = GetMarkerInternal()) lBody->ShowLabel().StoreValue(pShowLabel);
}

bool KFbxMarker::GetShowLabel() const {
  KFbxMarker_internal* lBody = GetMarkerInternal();
  return lBody && lBody->ShowLabel().GetStoredValue();
}

void KFbxMarker::SetDefaultColor(const KgeRGBAVector& pColor) {
  if (KFbxMarker_internal* lBody = GetMarkerInternal()) {
    // Only three components are stored, so alpha is lost: (0.2, 0.4, 0.6, 0.5) comes back from
    // GetDefaultColor with alpha 1.
    lBody->Color().StoreValue(KgeRGBVector(pColor.red, pColor.green, pColor.blue));
  }
}

KgeRGBAVector KFbxMarker::GetDefaultColor() const {
  KFbxMarker_internal* lBody = GetMarkerInternal();
  if (!lBody) return KgeRGBAVector(1.0, 0.0, 0.0, 1.0);
  const KgeRGBVector lColor = lBody->Color().GetStoredValue();
  return KgeRGBAVector(lColor.red, lColor.green, lColor.blue, 1.0);
}

void KFbxMarker::SetIKPivot(const KgeTVector& pPivot) {
  if (KFbxMarker_internal* lBody = GetMarkerInternal()) lBody->IKPivot().StoreValue(pPivot);
}

KgeTVector KFbxMarker::GetIKPivot() const {
  KFbxMarker_internal* lBody = GetMarkerInternal();
  const KgeTVector lPivot = lBody ? lBody->IKPivot().GetStoredValue() : KgeTVector();
  // The fourth component is forced to 1 whatever was stored, so a pivot set as (1, 2, 3, 0) reads
  // as (1, 2, 3, 1).
  return KgeTVector(lPivot.x, lPivot.y, lPivot.z, 1.0);
}

namespace {

// The IK reach curve pDataType of pMarker's node's take 0; null for other
// marker types, an unattached marker or a missing channel.
KFCurve* IKReachCurve(const KFbxMarker& pMarker, const char* pDataType) {
  // The type is tested before the take is searched, so a marker of another variant gets null even
  // if its node has such a channel.
  if (pMarker.GetType() != KFbxMarker::eIK_EFFECTOR || !pMarker.GetNode()) return nullptr;
  KFCurveNode* lRoot = TakeRoot(pMarker.GetNode()->GetDefaultTakeNode());
  KFCurveNode* lNode = lRoot ? lRoot->FindChildByDataType(FindDataTypeByName(pDataType)) : nullptr;
  return lNode ? lNode->GetKFCurve() : nullptr;
}

}  // namespace

double KFbxMarker::GetDefaultIKReachTranslation() const {
  KFCurve* lCurve = IKReachCurve(*this, kIKReachTranslation);
  // A result of 0 can mean a curve at 0 or no curve at all; the two cannot be told apart here.
  return lCurve ? lCurve->GetValue() : 0.0;
}

double KFbxMarker::GetDefaultIKReachRotation() const {
  KFCurve* lCurve = IKReachCurve(*this, kIKReachRotation);
  return lCurve ? lCurve->GetValue() : 0.0;
}

// There is no property to hold the value in the meantime, so it is dropped unless the marker is an
// IK effector, is attached and has the channel. Call SetType and attach the marker first.
void KFbxMarker::SetDefaultIKReachTranslation(double pValue) {
  if (KFCurve* lCurve = IKReachCurve(*this, kIKReachTranslation)) {
    lCurve->SetValue(static_cast<float>(pValue));
  }
}

void KFbxMarker::SetDefaultIKReachRotation(double pValue) {
  if (KFCurve* lCurve = IKReachCurve(*this, kIKReachRotation)) {
    lCurve->SetValue(static_cast<float>(pValue));
  }
}

// Assigns mType directly, without the detaching and attaching that SetType does, so the channels
// in the takes are not touched.
void KFbxMarker::Reset() {
  mType = eSTANDARD;
  if (KFbxMarker_internal* lBody = GetMarkerInternal()) {
    lBody->Look().StoreValue(eCUBE);
    lBody->Size().StoreValue(100.0);
    lBody->Color().StoreValue(KgeRGBVector(1.0, 0.0, 0.0));
    lBody->ShowLabel().StoreValue(false);
    lBody->IKPivot().StoreValue(KgeTVector(0.0, 0.0, 0.0, 1.0));
  }
}

// Covers the variant and the values of the implementation object. IK reach values belong to the
// curves and are not carried over, and mType is again assigned without swapping channels.
KFbxMarker& KFbxMarker::Copy(const KFbxMarker& pOther) {
  if (&pOther == this) return *this;
  mType = pOther.mType;
  SetLook(pOther.GetLook());
  SetSize(pOther.GetSize());
  SetDefaultColor(pOther.GetDefaultColor());
  SetShowLabel(pOther.GetShowLabel());
  SetIKPivot(pOther.GetIKPivot());
  return *this;
}

KFbxMarker* KFbxNode::GetMarker() {
  // The request for eMARKER is what makes the cast valid; an optical reference is a class of its
  // own and not a KFbxMarker.
  return static_cast<KFbxMarker*>(GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eMARKER));
}

// --- optical reference --------------------------------------------------------------------

KFbxOpticalReference::KFbxOpticalReference(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxOpticalReference, eFbxClassOpticalReference);

KFbxOpticalReference* KFbxOpticalReference::Create(KZevUdeManager* pManager,
                                                   const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxOpticalReference*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxOpticalReference::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxOpticalReference* lReference = new (std::nothrow) KFbxOpticalReference(pManager, pName);
  if (lReference) lReference->CreateKObject();
  return lReference;
}

KFbxClassId KFbxOpticalReference::GetClassId() const { return ClassId; }

void KFbxOpticalReference::CreateKObject() {
  if (!GetKObject()) {
    KFbxOpticalReference_internal* lBody = new (std::nothrow) KFbxOpticalReference_internal(this);
    // Ownership passes on only if the object is adopted; otherwise it is deleted here.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
}

KFbxObject* KFbxOpticalReference::Clone(int pCloneType) {
  // A fresh object with an empty name is the whole clone, with no Copy step like the marker's.
  return pCloneType == 2 ? Create(GetZevUdeManager(), "") : nullptr;
}

KStringList KFbxOpticalReference::GetTypeFlags() const {
  KStringList lFlags;
  // The same flag as a marker's, so code that must tell the two apart needs GetClassId.
  lFlags.Add("Marker");
  return lFlags;
}

}  // namespace zevude_2006_11_1
