/*
 * Implements an animatable object that has properties and takes but no place in the node
 * hierarchy. Create goes through the manager by class id, and CreateInstance runs the constructor,
 * which builds the core body, then the default take, then the property handles. The body must
 * exist first because the take's channels are derived from its properties.
 */
#include "scene/nodes/kfbxgenericnode.h"

#include <new>

#include "core/engine/kproperty.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKFbxGenericNodeInternalTypeId = 0;

// Registers the plug type during static initialization; the constructor of the body refers to this
// constant.
const bool gKFbxGenericNodeRegistered = [] {
  RegisterPlugType(&KFbxGenericNode_internal::ClassTypeInfo());
  return true;
}();

const char* const kGenericNodeErrors[] = {"Error"};
const char* const kGenericNodeTypeName = "GenericNode";

}  // namespace

KPlugTypeInfo& KFbxGenericNode_internal::ClassTypeInfo() {
  // A function-local static is built on first call, so the registration above can use it whatever
  // the initialization order. The base type's info is completed first, as it is an argument here.
  static KPlugTypeInfo sInfo(&gKFbxGenericNodeInternalTypeId, "KFbxGenericNode_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

KFbxGenericNode_internal::KFbxGenericNode_internal(KFbxGenericNode* pNode)
    : KFbxTakeNodeContainer_internal(pNode), mNode(pNode) {
  (void)gKFbxGenericNodeRegistered;
}

KFbxGenericNode_internal::~KFbxGenericNode_internal() = default;

const KPlugTypeInfo* KFbxGenericNode_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

ZEVUDE_DEFINE_CLASS_ID(KFbxGenericNode, eFbxClassGenericNode);

KFbxGenericNode* KFbxGenericNode::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxGenericNode*>(pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxGenericNode::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxGenericNode* lNode = new (std::nothrow) KFbxGenericNode(pManager, pName);
  // The constructor has already made the body, so this second call keeps it and repeats only the
  // container's step.
  if (lNode) lNode->CreateKObject();
  return lNode;
}

KFbxGenericNode::KFbxGenericNode(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kGenericNodeErrors, 1) {
  // The body holds the properties the default take's channels are made for.
  CreateKObject();
  AddDefaultTakeNode();
  RebuildPropertyHandles();
}

KFbxGenericNode::~KFbxGenericNode() = default;

KFbxClassId KFbxGenericNode::GetClassId() const { return ClassId; }

void KFbxGenericNode::CreateKObject() {
  // The guard keeps repeated calls from replacing a body that is already adopted.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxGenericNode_internal(this));
  KFbxTakeNodeContainer::CreateKObject();
}

int KFbxGenericNode::GetObjectTypeCode() const { return eFbxObjectTypeGenericNode; }

KFbxObject* KFbxGenericNode::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxGenericNode* lClone = Create(GetZevUdeManager(), GetName());
  if (!lClone) return nullptr;
  // The cast selects the container's assignment, which does not cover mError; that member is
  // copied separately below.
  static_cast<KFbxTakeNodeContainer&>(*lClone) = *this;
  // A negative id stands for no error, so the clone's state is cleared instead of being given that
  // id.
  if (mError.GetLastErrorID() < 0) {
    lClone->mError.ClearLastError();
  } else {
    lClone->mError.SetLastError(mError.GetLastErrorID(), mError.GetLastErrorString());
  }
  return lClone;
}

KString KFbxGenericNode::GetTypeName() const { return KString(kGenericNodeTypeName); }

KStringList KFbxGenericNode::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add(kGenericNodeTypeName);
  return lFlags;
}

void KFbxGenericNode::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFbxObject_internal* lBody = GetKObject();
  if (!lBody || !pTakeNode) return;
  const int lCount = lBody->GetPropertyCount();
  for (int i = 0; i < lCount; ++i) {
    KProperty* lProperty = lBody->GetPropertyAt(i);
    // Properties that cannot be animated get no curve node, so the take may hold fewer channels
    // than the body has properties.
    if (lProperty && lProperty->IsAnimatable()) CreateCurveNodeForProperty(lProperty, pTakeNode);
  }
}

}  // namespace zevude_2006_11_1
