/*
 * Implements the base class that ties a piece of content to a scene node and keeps its animation
 * channels in step with that node's takes. The work is split in two: the implementation object
 * holds the "Color" value behind a property layout, while the public object holds the node
 * pointer. Control arrives mainly through ConnectNotify, which turns connection events into
 * SetNode and UnsetNode; these walk the node's takes and call the virtual channel hooks, empty
 * here. CreateKObject has to run before the property value can be reached, and CreateInstance sees
 * to that.
 */
#include "scene/nodes/kfbxnodeattribute.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gNodeAttributeInternalTypeId = 0;

// The flag exists only so that its initializer runs at load time. The type record is a
// function-local static built on first call, so registration does not depend on the initialization
// order of other source files.
const bool gKFbxNodeAttributeRegistered = [] {
  RegisterPlugType(&KFbxNodeAttribute_internal::ClassTypeInfo());
  return true;
}();

}  // namespace

// --- implementation object ----------------------------------------------------------

KPlugTypeInfo& KFbxNodeAttribute_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gNodeAttributeInternalTypeId, "KFbxNodeAttribute_internal",
                             &KFbxObject_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxNodeAttribute_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

const KPropertyLayout& KFbxNodeAttribute_internal::GetLayout() {
  // Built once, on the first call, and held through a pointer that is not deleted here, so
  // destructors that run late can still pass the layout on.
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder;
    // "Color": an animatable member, (0.8, 0.8, 0.8) at first.
    const int lColor = lBuilder.AddMember("Color", eKTypeColorRGB);
    lBuilder.GetDescriptor(lColor).mDataFlags = kPropertyAnimatable;
    lBuilder.GetDescriptor(lColor).mPublicFlags = 1;
    lBuilder.SetDefaultValue(lColor, KgeRGBVector(0.8, 0.8, 0.8));
    return lBuilder.Build();
  }();
  return *sLayout;
}

KFbxNodeAttribute_internal::KFbxNodeAttribute_internal(KFbxObject* pOwner)
    : KFbxObject_internal(pOwner) {
  SetPropertyLayout(&GetLayout());
}

KFbxNodeAttribute_internal::~KFbxNodeAttribute_internal() {
  // Disposal may already have happened before deletion; the flag keeps it from running twice. The
  // static properties are destroyed in either case.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

KgeRGBVector KFbxNodeAttribute_internal::GetColor() { return Color().GetStoredValue(); }

void KFbxNodeAttribute_internal::SetColor(const KgeRGBVector& pColor) { Color().StoreValue(pColor); }

// --- attribute ------------------------------------------------------------------------

bool KFbxNodeAttribute::IsGeometryType(int pAttributeType) {
  switch (pAttributeType) {
    case eMESH:
    case eNURB:
    case ePATCH:
    case eNURBS_CURVE:
    case eTRIM_NURBS_SURFACE:
    case eBOUNDARY:
    case eNURBS_SURFACE:
      return true;
    default:
      return false;
  }
}

KFbxNodeAttribute::KFbxNodeAttribute(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mNode(nullptr) {}

KFbxNodeAttribute::~KFbxNodeAttribute() = default;

KFbxNodeAttribute* KFbxNodeAttribute::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxNodeAttribute*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxNodeAttribute::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxNodeAttribute* lAttribute = new (std::nothrow) KFbxNodeAttribute(pManager, pName);
  // Called after construction because the body takes the finished attribute as its owner. If the
  // body cannot be allocated, the attribute is still returned, which is why
  // GetNodeAttributeInternal can give null.
  if (lAttribute) lAttribute->CreateKObject();
  return lAttribute;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxNodeAttribute, eFbxClassNodeAttribute);

KFbxClassId KFbxNodeAttribute::GetClassId() const { return ClassId; }

bool KFbxNodeAttribute::ConnectNotify(const KFbxConnectEvent& pEvent) {
  // Only a finished connection or disconnection to a node concerns it: the
  // class of the other end is asked for those alone.
  if ((pEvent.mType == eFbxConnectedSrc || pEvent.mType == eFbxDisconnectedSrc) &&
      pEvent.mSrc == this && pEvent.mDst && pEvent.mDst->Is(KFbxNode::ClassId)) {
    KFbxNode* lNode = static_cast<KFbxNode*>(pEvent.mDst);
    if (pEvent.mType == eFbxConnectedSrc) {
      SetNode(*lNode);
    } else if (pEvent.mType == eFbxDisconnectedSrc && lNode == mNode) {
      UnsetNode();
      // Another node that still carries the attribute has its channels from
      // when it attached it: the attribute belongs to that node again.
      KFbxPlug* lOther = GetDstObject(KFbxNode::ClassId, 0);
      if (lOther) mNode = static_cast<KFbxNode*>(lOther);
    }
  }
  return KFbxObject::ConnectNotify(pEvent);
}

void KFbxNodeAttribute::CreateKObject() {
  if (!GetKObject()) {
    KFbxNodeAttribute_internal* lBody = new (std::nothrow) KFbxNodeAttribute_internal(this);
    // Ownership passes only when adoption succeeds; a refused body is still ours to delete.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxObject::CreateKObject();
  RebuildPropertyHandles();
}

KFbxObject* KFbxNodeAttribute::GetTakeNodeContainer() { return mNode; }

KString KFbxNodeAttribute::GetTypeName() const { return KString("NodeAttribute"); }

int KFbxNodeAttribute::GetObjectTypeCode() const { return eFbxObjectTypeNodeAttribute; }

KFbxObject* KFbxNodeAttribute::Clone(int pCloneType) {
  // The exact class test makes a derived class without its own Clone return null instead of a copy
  // cut down to the base.
  if (pCloneType != 2 || GetRuntimeClassId() != KFbxNodeAttribute::ClassId) {
    return nullptr;
  }
  KFbxNodeAttribute* lClone = Create(GetZevUdeManager(), GetName());
  if (!lClone) return nullptr;
  KFbxNodeAttribute_internal* lFrom = GetNodeAttributeInternal();
  KFbxNodeAttribute_internal* lTo = lClone->GetNodeAttributeInternal();
  if (lFrom && lTo) lTo->Color().StoreValue(lFrom->Color().GetStoredValue());
  return lClone;
}

void KFbxNodeAttribute::AddDefaultTakeChannels(KFbxTakeNode*) {}

KFbxNode* KFbxNodeAttribute::GetNode() const { return mNode; }

int KFbxNodeAttribute::GetAttributeType() const { return eUNIDENTIFIED; }

void KFbxNodeAttribute::SetNode(KFbxNode& pNode) {
  // Set before the loop, so GetNode and GetTakeNodeContainer already answer with pNode while the
  // channels are made and bound.
  mNode = &pNode;
  for (int i = 0; i < pNode.GetTakeNodeCount(); ++i) {
    KFbxTakeNode* lTake = pNode.GetTakeNode(i);
    AddDefaultTakeChannels(lTake);
    BindPropertiesToTakeNode(lTake);
  }
}

void KFbxNodeAttribute::UnsetNode() {
  if (!mNode) return;
  for (int i = 0; i < mNode->GetTakeNodeCount(); ++i) {
    RemoveDefaultTakeChannels(mNode->GetTakeNode(i));
  }
  // Cleared last, since the loop reads the takes through it.
  mNode = nullptr;
}

void KFbxNodeAttribute::RemoveDefaultTakeChannels(KFbxTakeNode*) {}

KFbxNodeAttribute_internal* KFbxNodeAttribute::GetNodeAttributeInternal() const {
  KFbxObject_internal* lBody = GetKObject();
  // The type test makes the cast below valid; bodies of derived implementation types pass it too.
  if (!lBody || !lBody->IsPlugTypeOf(KFbxNodeAttribute_internal::ClassTypeInfo().GetTypeId())) {
    return nullptr;
  }
  return static_cast<KFbxNodeAttribute_internal*>(lBody);
}

}  // namespace zevude_2006_11_1
