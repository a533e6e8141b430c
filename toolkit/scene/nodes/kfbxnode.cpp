/*
 * Implements the scene node, whose parents, children and attributes are found through object
 * connections and whose property values live in a core body, mNodeInternal. Construction makes the
 * body, then the limit set, then the default take, and CreateInstance discards a node that lacks
 * one of them. Hierarchy changes pass through ConnectNotify, which refuses loops and makes kept
 * transform results stale. A stored index picks the default attribute among the connected ones,
 * and the type queries start from it. Destruct tells the hooks first and drops the body pointer
 * last.
 */
#include "scene/nodes/kfbxnode.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "core/base/ktransformcache.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kfbxnodeevaluation.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/nodes/kfbxnodeinternal.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {

namespace {

// The error state looks messages up by id, so their order must follow the node error ids.
const char* const kNodeMessages[eFbxNodeErrorCount] = {
    "Take node error",
    "Node name clash",
    "Material name clash",
    "Texture name clash",
    "Target node is not a child of this object",
    "Operation with a target of the entity would generate a cyclic graph",
    "",
    "Index out of range",
    "Attribute not connected",
};

// Both hooks start null, and Destruct skips a hook that is null.
KFbxNodeCharacterLinkHook gCharacterLinkHook = nullptr;
KFbxNodePoseHook gPoseHook = nullptr;

// Whether pAttribute is still a source of some node.
bool IsCarriedByANode(KFbxNodeAttribute* pAttribute) {
  return pAttribute->GetDstObject(KFbxNode::ClassId, 0) != nullptr;
}

}  // namespace

void SetFbxNodeCharacterLinkHook(KFbxNodeCharacterLinkHook pHook) { gCharacterLinkHook = pHook; }

void SetFbxNodePoseHook(KFbxNodePoseHook pHook) { gPoseHook = pHook; }

// --- creation -------------------------------------------------------------------------

KFbxNode::KFbxNode(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError),
      OldModelVersion(false),
      CullingMode(eCULLING_OFF),
      mNodeInternal(nullptr),
      mChildNames(16),
      mShadingMode(eLIGHT_SHADING),
      mMultiLayer(false),
      mMultiTake(1),
      mDeferredTake(),
      mTransformDataShared(false),
      mLimitSet(nullptr),
      mRootMark(false),
      mCharacterLinks(16),
      mError(kNodeMessages, eFbxNodeErrorCount) {
  CreateKObject();
  // The later steps write into the body, so the constructor stops here without one. It cannot
  // report failure itself; CreateInstance tests for the missing parts.
  if (!mNodeInternal) return;
  // The limit set starts with all three limits inactive.
  mLimitSet = new (std::nothrow) KFbxNodeLimitSet(this);
  if (!mLimitSet) return;
  // No ResetTransformDefaults: the node's layout starts every transform
  // property at its reset value, and the pivot sets start reset.
  SetVisibility(true);
  SetShadingMode(eLIGHT_SHADING);
  RebuildPropertyHandles();
  // The default take comes last: its waiting tree takes the values the
  // properties hold now, rather than being told of each one as it is
  // published.
  AddDefaultTakeNode();
}

// After Destruct the name list is empty and mLimitSet is null, so nothing is freed twice here.
KFbxNode::~KFbxNode() {
  ClearChildNames();
  delete mLimitSet;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxNode, eFbxClassNode);

KFbxNode* KFbxNode::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxNode*>(pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxNode::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxNode* lNode = new (std::nothrow) KFbxNode(pManager, pName);
  if (!lNode) return nullptr;
  // A constructor that stopped early leaves a null body, a null limit set or no take, and each of
  // these is tested.
  if (!lNode->mNodeInternal || !lNode->mLimitSet || lNode->GetTakeNodeCount() == 0) {
    delete lNode;  // out of memory part way
    return nullptr;
  }
  return lNode;
}

KFbxObject* KFbxNode::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxNode* lClone = Create(GetZevUdeManager(), GetName());
  if (lClone) *lClone = *this;
  return lClone;
}

KFbxNode& KFbxNode::operator=(const KFbxNode& pOther) {
  // Self-assignment must stop here: the steps below remove this node's attributes before cloning
  // those of pOther, which would then be gone.
  if (&pOther == this || !mNodeInternal || !pOther.mNodeInternal) return *this;
  // The stored values of the properties (animated values come with the
  // takes at the end; the attribute index is rebuilt below).
  mNodeInternal->CopyPropertyValues(pOther.mNodeInternal);

  SetLookAtTarget(pOther.GetLookAtTarget());
  mPostTargetRotation = pOther.mPostTargetRotation;
  mUpTargetRotation = pOther.mUpTargetRotation;

  // Disconnects every attribute and returns the former default. The others are already destroyed
  // there unless another node carries them, so the default is left to be handled here by the same
  // rule.
  KFbxNodeAttribute* lOld = SetNodeAttribute(nullptr);
  if (lOld && !IsCarriedByANode(lOld)) lOld->Destroy();
  for (int i = 0; i < pOther.GetNodeAttributeCount(); ++i) {
    // Attributes are cloned rather than shared, so editing the copy's attribute leaves the
    // source's alone.
    KFbxObject* lClone = pOther.GetNodeAttributeByIndex(i)->Clone(2);
    if (!lClone) continue;
    if (!lClone->Is(KFbxNodeAttribute::ClassId) ||
        !AddNodeAttribute(static_cast<KFbxNodeAttribute*>(lClone))) {
      // A clone that could not be attached has no node to hold it, so it is destroyed at once.
      lClone->Destroy();
    }
  }

  SetVisibility(pOther.GetVisibility());
  mShadingMode = pOther.mShadingMode;
  mMultiLayer = pOther.mMultiLayer;
  mMultiTake = pOther.mMultiTake;

  // Both pivot sets whole, and the transform data with every limit: a copy
  // evaluates and writes as its source does.
  mPivotSet0 = pOther.mPivotSet0;
  // The second pivot set is optional. If the source has none, the copy drops its own instead of
  // keeping old values.
  if (pOther.mPivotSet1) {
    if (KFbxNodePivotSet* lSet = GetPivotSet(1)) *lSet = *pOther.mPivotSet1;
  } else {
    mPivotSet1.reset();
  }
  mTransformData = pOther.mTransformData;
  // The data was replaced directly and not through a KFbxLimits view, so the clock has to be moved
  // here.
  InvalidateTransformCaches(GetTransformCacheClock());
  CullingMode = pOther.CullingMode;

  // The object part and the takes (KFbxTakeNodeContainer::operator=). A
  // default take of pOther still waiting for its tree gives one that waits
  // here: its tree will be made from this node's values, which become
  // pOther's below, as a copy of pOther's tree would hold them.
  KFbxObject::operator=(pOther);
  CopyTakesFrom(pOther, true);
  // The copied default take's transform curves drive the properties again,
  // and the animated properties take the source's values.
  KFbxTakeNode* lDefault = GetDefaultTakeNode();
  if (lDefault && lDefault->IsTreePending()) {
    mDeferredTake = pOther.mDeferredTake;
  } else if (lDefault) {
    BindTransformChannels(lDefault);
  }
  // This comes after the takes are bound, so what binding the curves does to these four values
  // does not decide the result.
  for (int lIndex : {KFbxNode_internal::kVisibility, KFbxNode_internal::kLclTranslation,
                     KFbxNode_internal::kLclRotation, KFbxNode_internal::kLclScaling}) {
    mNodeInternal->CopyStaticValue(lIndex, pOther.mNodeInternal, lIndex);
  }
  return *this;
}

// --- object operations --------------------------------------------------------------

KFbxClassId KFbxNode::GetClassId() const { return ClassId; }

int KFbxNode::GetObjectTypeCode() const { return eFbxObjectTypeModel; }

// Walks upwards from this node. In a chain root, a, b, asking b about root compares b, then a,
// then root, and gives true at the third step.
bool KFbxNode::IsSelfOrAncestor(const KFbxNode* pNode) const {
  if (!pNode) return false;
  // Most nodes have one parent node at most: their chain is walked without
  // keeping anything. A node with a second parent, or a chain longer than
  // any real hierarchy, takes the full walk below.
  const int kChainSteps = 256;
  const KFbxNode* lLink = this;
  for (int lStep = 0; lStep < kChainSteps; ++lStep) {
    if (lLink == pNode) return true;
    KFbxPlug* lParent = lLink->GetDstObject(KFbxNode::ClassId, 0);
    if (!lParent) return false;
    // A second parent means one chain cannot cover every ancestor, so the full walk starts again
    // from this node.
    if (lLink->GetDstObject(KFbxNode::ClassId, 1)) break;
    lLink = static_cast<const KFbxNode*>(lParent);
  }
  // Every destination node, transitively: a node reached through a second
  // parent counts too, so no connection can close a loop.
  std::vector<const KFbxNode*> lPending(1, this);
  std::unordered_set<const KFbxNode*> lSeen;
  while (!lPending.empty()) {
    const KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    if (lNode == pNode) return true;
    // Two paths can lead to the same ancestor. Skipping nodes already seen avoids repeated work
    // and guarantees that the walk ends.
    if (!lSeen.insert(lNode).second) continue;
    for (int i = 0;; ++i) {
      KFbxPlug* lParent = lNode->GetDstObject(KFbxNode::ClassId, i);
      if (!lParent) break;
      lPending.push_back(static_cast<KFbxNode*>(lParent));
    }
  }
  return false;
}

// Sees connections however they are made, so a loop is refused even when the caller connects
// objects directly instead of using AddChild.
bool KFbxNode::ConnectNotify(const KFbxConnectEvent& pEvent) {
  // A parent may come or go: kept placements may no longer hold.
  InvalidateTransformCaches(GetTransformCacheClock());
  // The source would become a child of this node. If A is the parent of B, a request to put A
  // under B reaches B, which finds A among its own ancestors and answers false.
  if (pEvent.mType == eFbxConnectRequestDst && pEvent.mDst == this && pEvent.mSrc &&
      pEvent.mSrc->Is(KFbxNode::ClassId) && IsSelfOrAncestor(static_cast<KFbxNode*>(pEvent.mSrc))) {
    mError.SetLastErrorID(eFbxNodeCyclicGraph);
    return false;
  }
  return KFbxTakeNodeContainer::ConnectNotify(pEvent);
}

void KFbxNode::CreateKObject() {
  // Runs from the constructor and may run again, so an existing body is kept.
  if (!mNodeInternal && !GetKObject()) {
    KFbxNode_internal* lBody = new (std::nothrow) KFbxNode_internal(this);
    if (lBody && AdoptKObject(lBody)) {
      mNodeInternal = lBody;
    } else {
      // A body that was not adopted has no other owner. The delete also covers a failed
      // allocation, where lBody is null.
      delete lBody;
    }
  }
  KFbxTakeNodeContainer::CreateKObject();
}

void KFbxNode::Destruct(bool pRecursive, bool pDependents) {
  if (gCharacterLinkHook) {
    // A copy: clearing a link may remove its reference from this node.
    std::vector<KFbxNodeCharacterLinkRef> lLinks;
    for (int i = 0; i < mCharacterLinks.GetCount(); ++i) lLinks.push_back(mCharacterLinks.GetAt(i));
    for (const KFbxNodeCharacterLinkRef& lRef : lLinks) gCharacterLinkHook(this, lRef);
  }
  // The hooks run before the container's teardown, while the node still has its body and
  // connections.
  if (gPoseHook) gPoseHook(this);
  delete mLimitSet;
  mLimitSet = nullptr;
  ClearChildNames();
  InvalidateTransformCaches(GetTransformCacheClock());
  KFbxTakeNodeContainer::Destruct(pRecursive, pDependents);
  // Cleared after the container's teardown. From here on, accessors that test the body return
  // their defaults.
  mNodeInternal = nullptr;
}

KString KFbxNode::GetTypeName() const {
  KFbxNodeAttribute* lAttribute = GetNodeAttribute();
  // The type is that of the default attribute, so changing the default also changes the node's
  // type name and flags.
  return lAttribute ? lAttribute->GetTypeName() : KString("Null");
}

KStringList KFbxNode::GetTypeFlags() const {
  if (KFbxNodeAttribute* lAttribute = GetNodeAttribute()) return lAttribute->GetTypeFlags();
  KStringList lFlags;
  lFlags.InsertAt(0, "Null", 0);
  return lFlags;
}

// --- hierarchy ------------------------------------------------------------------------

KFbxNode* KFbxNode::GetParent() const {
  return static_cast<KFbxNode*>(GetDstObject(KFbxNode::ClassId, 0));
}

bool KFbxNode::AddChild(KFbxNode* pChild) {
  if (!pChild) return false;
  // Tested before the child is detached, so a refused child keeps its old parent.
  if (IsSelfOrAncestor(pChild)) {
    mError.SetLastErrorID(eFbxNodeCyclicGraph);
    return false;
  }
  // A child has one parent in this interface, so it leaves its first parent before joining this
  // node.
  if (KFbxNode* lParent = pChild->GetParent()) lParent->RemoveChild(pChild);
  return ConnectSrcObject(pChild);
}

KFbxNode* KFbxNode::RemoveChild(KFbxNode* pChild) {
  // The result is pChild whether or not it was a child here, so it does not tell if something was
  // removed.
  if (pChild) DisconnectSrcObject(pChild);
  return pChild;
}

KFbxNode* KFbxNode::GetChild(int pIndex) const {
  return static_cast<KFbxNode*>(GetSrcObject(KFbxNode::ClassId, pIndex));
}

int KFbxNode::GetChildCount(bool pRecursive) const {
  const int lCount = GetSrcObjectCount(KFbxNode::ClassId);
  if (!pRecursive) return lCount;
  // Adds up the child counts over the subtree, leaving out this node itself. A root with children
  // a and b, where a has child c, gives 2 + 1 + 0 + 0 = 3. A node reached through two parents in
  // the subtree is counted once for each.
  int lTotal = 0;
  std::vector<const KFbxNode*> lPending(1, this);
  while (!lPending.empty()) {
    const KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    const int lChildren = lNode->GetSrcObjectCount(KFbxNode::ClassId);
    lTotal += lChildren;
    for (int i = 0; i < lChildren; ++i) lPending.push_back(lNode->GetChild(i));
  }
  return lTotal;
}

KFbxNode* KFbxNode::FindChild(const char* pName, bool pRecursive, bool pInitialName) const {
  if (!pName) return nullptr;
  const KString lName(pName);
  // Depth first, pre-order: a child, then its subtree, then the next child.
  std::vector<KFbxNode*> lPending;
  // Pushed last to first because the stack pops from the end: children a, b go in as b, a, so a is
  // examined first, and its own children then land above b. This node's own name is not compared.
  for (int i = GetChildCount() - 1; i >= 0; --i) lPending.push_back(GetChild(i));
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    if (!lNode) continue;
    if (lName == (pInitialName ? lNode->GetInitialName() : lNode->GetName())) return lNode;
    if (!pRecursive) continue;
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) lPending.push_back(lNode->GetChild(i));
  }
  return nullptr;
}

int KFbxNode::AddChildName(const char* pName) {
  // A null name is stored as an empty string. The list holds plain pointers to strings allocated
  // here, which ClearChildNames must free.
  KString* lName = new (std::nothrow) KString(pName ? pName : "");
  if (!lName) return -1;
  const int lIndex = mChildNames.Add(lName);
  if (lIndex < 0) delete lName;
  return lIndex;
}

const char* KFbxNode::GetChildName(int pIndex) const {
  if (pIndex < 0 || pIndex >= mChildNames.GetCount()) return nullptr;
  // The text belongs to the stored string and is valid until ClearChildNames deletes it.
  return mChildNames.GetAt(pIndex)->Buffer();
}

int KFbxNode::GetChildNameCount() const { return mChildNames.GetCount(); }

void KFbxNode::ClearChildNames() {
  // The strings are deleted before Clear because the list would otherwise lose the last pointers
  // to them.
  for (int i = mChildNames.GetCount() - 1; i >= 0; --i) delete mChildNames.GetAt(i);
  mChildNames.Clear();
}

// --- attributes -----------------------------------------------------------------------

int KFbxNode::GetNodeAttributeCount() const { return GetSrcObjectCount(KFbxNodeAttribute::ClassId); }

KFbxNodeAttribute* KFbxNode::GetNodeAttributeByIndex(int pIndex) const {
  return static_cast<KFbxNodeAttribute*>(GetSrcObject(KFbxNodeAttribute::ClassId, pIndex));
}

// Gives -1 for null or an attribute that is not connected, without touching the error state;
// GetNodeAttributeIndex adds the error.
int KFbxNode::FindNodeAttributeIndex(const KFbxNodeAttribute* pAttribute) const {
  if (!pAttribute) return -1;
  for (int i = GetNodeAttributeCount() - 1; i >= 0; --i) {
    if (GetNodeAttributeByIndex(i) == pAttribute) return i;
  }
  return -1;
}

int KFbxNode::GetNodeAttributeIndex(KFbxNodeAttribute* pAttribute) {
  const int lIndex = FindNodeAttributeIndex(pAttribute);
  if (lIndex < 0) mError.SetLastErrorID(eFbxNodeAttributeNotConnected);
  return lIndex;
}

int KFbxNode::GetDefaultNodeAttributeIndex() const {
  return mNodeInternal ? mNodeInternal->DefaultAttributeIndex().GetStoredValue() : -1;
}

// Does no range check, so SetNodeAttribute can store kNoAttribute through it. Outside callers go
// through SetDefaultNodeAttributeIndex.
void KFbxNode::StoreDefaultNodeAttributeIndex(int pIndex) {
  if (!mNodeInternal) return;
  const int32_t lIndex = pIndex;
  mNodeInternal->DefaultAttributeIndex().SetValue(&lIndex);
}

bool KFbxNode::SetDefaultNodeAttributeIndex(int pIndex) {
  // With two attributes, 0 and 1 are accepted; -1 and 2 set the error and leave the stored index
  // alone.
  if (pIndex < 0 || pIndex >= GetNodeAttributeCount()) {
    mError.SetLastErrorID(eFbxNodeIndexOutOfRange);
    return false;
  }
  StoreDefaultNodeAttributeIndex(pIndex);
  return true;
}

KFbxNodeAttribute* KFbxNode::GetNodeAttribute() const {
  return GetNodeAttributeByIndex(GetDefaultNodeAttributeIndex());
}

// Makes pAttribute the node's sole attribute unless it is already connected. The former default is
// disconnected and returned, and from then on the caller has to keep or destroy it.
KFbxNodeAttribute* KFbxNode::SetNodeAttribute(KFbxNodeAttribute* pAttribute) {
  const int lAttached = FindNodeAttributeIndex(pAttribute);
  // An attribute already connected just becomes the default. The others stay connected, and null
  // is returned because nothing was replaced.
  if (lAttached >= 0) {
    SetDefaultNodeAttributeIndex(lAttached);
    return nullptr;
  }
  const int lDefault = GetDefaultNodeAttributeIndex();
  KFbxNodeAttribute* lPrevious = nullptr;
  // Runs backwards so that disconnecting one attribute does not shift those still to visit. With
  // three attributes and default 1, removing index 2 leaves index 1 in place for the comparison
  // with lDefault.
  for (int i = GetNodeAttributeCount() - 1; i >= 0; --i) {
    KFbxNodeAttribute* lAttribute = GetNodeAttributeByIndex(i);
    DisconnectSrcObject(lAttribute);
    if (i == lDefault) {
      lPrevious = lAttribute;
    } else if (!IsCarriedByANode(lAttribute)) {
      // One that another node still carries is only let go.
      lAttribute->Destroy();
    }
  }
  // Reset first, so a null or refused pAttribute leaves no default. A connected one gets index 0,
  // since all others were removed above.
  StoreDefaultNodeAttributeIndex(kNoAttribute);
  if (pAttribute && ConnectSrcObject(pAttribute)) StoreDefaultNodeAttributeIndex(0);

  // Effector markers take several layers; lights, cameras and optical
  // markers are animated in one take only. (A marker names its kind in its
  // type name.)
  KFbxNodeAttribute* lNew = GetNodeAttribute();
  // With no attribute the type counts as unidentified, which leads to no multiple layers and a
  // take mark of 1.
  const int lType = lNew ? lNew->GetAttributeType() : KFbxNodeAttribute::eUNIDENTIFIED;
  const bool lMarker = lType == KFbxNodeAttribute::eMARKER;
  // Only a marker's type name tells anything here.
  const KString lTypeName = lMarker ? lNew->GetTypeName() : KString();
  // Examples: an "IKEffector" marker gives true and 1, an "OpticalMarker" gives false and 0, a
  // camera gives false and 0.
  mMultiLayer = lMarker && (lTypeName == "IKEffector" || lTypeName == "FKEffector");
  mMultiTake = (lType == KFbxNodeAttribute::eLIGHT || lType == KFbxNodeAttribute::eCAMERA ||
                (lMarker && lTypeName == "OpticalMarker"))
                   ? 0
                   : 1;
  return lPrevious;
}

bool KFbxNode::AddNodeAttribute(KFbxNodeAttribute* pAttribute) {
  if (!pAttribute || FindNodeAttributeIndex(pAttribute) >= 0) return false;
  const bool lConnected = ConnectSrcObject(pAttribute);
  // The first attribute added becomes the default; later ones leave an existing default unchanged.
  if (lConnected && GetDefaultNodeAttributeIndex() < 0) StoreDefaultNodeAttributeIndex(0);
  return lConnected;
}

KFbxNodeAttribute* KFbxNode::GetDefaultNodeAttributeOfType(int pAttributeType) const {
  KFbxNodeAttribute* lAttribute = GetNodeAttribute();
  return lAttribute && lAttribute->GetAttributeType() == pAttributeType ? lAttribute : nullptr;
}

KFbxNodeAttribute* KFbxNode::FindNodeAttributeOfType(int pAttributeType) const {
  // The default wins over other attributes of the same type; after it, the lowest index does.
  if (KFbxNodeAttribute* lDefault = GetDefaultNodeAttributeOfType(pAttributeType)) return lDefault;
  for (int i = 0; i < GetNodeAttributeCount(); ++i) {
    KFbxNodeAttribute* lAttribute = GetNodeAttributeByIndex(i);
    if (lAttribute && lAttribute->GetAttributeType() == pAttributeType) return lAttribute;
  }
  return nullptr;
}

KFbxNodeAttribute* KFbxNode::GetGeometryAttribute() const {
  KFbxNodeAttribute* lAttribute = GetNodeAttribute();
  // Looks at the default attribute alone, so geometry attached under another index is not
  // reported.
  return lAttribute && KFbxNodeAttribute::IsGeometryType(lAttribute->GetAttributeType())
             ? lAttribute
             : nullptr;
}

// --- targets --------------------------------------------------------------------------

namespace {
bool SetTarget(KPropertyObjectList& pList, KFbxNode* pNode) {
  // Emptying the list first keeps it to one target at most.
  pList.Clear();
  // For null the clearing was the whole request, so the answer is true. A node without a body
  // cannot be stored: the answer is false, and the former target is already gone.
  if (!pNode || !pNode->GetKObject()) return pNode == nullptr;
  if (pList.Find(pNode->GetKObject()) >= 0) return true;
  return pList.Add(pNode->GetKObject());
}

KFbxNode* GetTarget(KPropertyObjectList& pList) {
  for (int i = 0; i < pList.GetCount(); ++i) {
    // The list stores core bodies, so an entry is led back to its object and skipped if that is
    // missing or not a node.
    KFbxObject_internal* lBody = KObjectToFbxObjectInternal(pList.GetAt(i));
    KFbxObject* lObject = lBody ? lBody->GetFbxObject() : nullptr;
    if (lObject && lObject->Is(KFbxNode::ClassId)) return static_cast<KFbxNode*>(lObject);
  }
  return nullptr;
}
}  // namespace

// A target list that was never made holds nothing: clearing or reading it
// does not make it.
bool KFbxNode::SetLookAtTarget(KFbxNode* pNode) {
  if (!mNodeInternal) return false;
  if (!pNode && !mNodeInternal->FindLookAtProperty()) return true;
  return SetTarget(*mNodeInternal->LookAtProperty(), pNode);
}

bool KFbxNode::SetUpVectorTarget(KFbxNode* pNode) {
  if (!mNodeInternal) return false;
  if (!pNode && !mNodeInternal->FindUpVectorProperty()) return true;
  return SetTarget(*mNodeInternal->UpVectorProperty(), pNode);
}

KFbxNode* KFbxNode::GetLookAtTarget() const {
  KPropertyObjectList* lList = mNodeInternal ? mNodeInternal->FindLookAtProperty() : nullptr;
  return lList ? GetTarget(*lList) : nullptr;
}

KFbxNode* KFbxNode::GetUpVectorTarget() const {
  KPropertyObjectList* lList = mNodeInternal ? mNodeInternal->FindUpVectorProperty() : nullptr;
  return lList ? GetTarget(*lList) : nullptr;
}

// --- local values and display ---------------------------------------------------------

namespace {
// Writes through the property's value operation, so the change events
// reach the curves of the takes.
bool WriteVector(const KStaticSlot<KgeTVector>& pProperty, double pX, double pY, double pZ) {
  // The fourth component is fixed at 1, and ReadVector leaves it out again.
  const KgeTVector lValue(pX, pY, pZ, 1.0);
  return pProperty.SetValue(&lValue);
}

fbxDouble3 ReadVector(const KStaticSlot<KgeTVector>& pProperty) {
  // Reads the value stored in the property; no take is evaluated at any time.
  const KgeTVector& lValue = pProperty.GetStoredValue();
  return fbxDouble3(lValue.x, lValue.y, lValue.z);
}
}  // namespace

bool KFbxNode::SetLclTranslation(const fbxDouble3& pValue) {
  return mNodeInternal &&
         WriteVector(mNodeInternal->LclTranslationValue(), pValue[0], pValue[1], pValue[2]);
}

bool KFbxNode::SetLclRotation(const fbxDouble3& pValue) {
  return mNodeInternal &&
         WriteVector(mNodeInternal->LclRotationValue(), pValue[0], pValue[1], pValue[2]);
}

bool KFbxNode::SetLclScaling(const fbxDouble3& pValue) {
  return mNodeInternal &&
         WriteVector(mNodeInternal->LclScalingValue(), pValue[0], pValue[1], pValue[2]);
}

// The vector overloads drop w and pass through the fbxDouble3 versions, which hold the test for a
// missing body.
bool KFbxNode::SetLclTranslation(const KgeTVector& pValue) {
  return SetLclTranslation(fbxDouble3(pValue.x, pValue.y, pValue.z));
}

bool KFbxNode::SetLclRotation(const KgeTVector& pValue) {
  return SetLclRotation(fbxDouble3(pValue.x, pValue.y, pValue.z));
}

bool KFbxNode::SetLclScaling(const KgeTVector& pValue) {
  return SetLclScaling(fbxDouble3(pValue.x, pValue.y, pValue.z));
}

fbxDouble3 KFbxNode::GetLclTranslation() const {
  return mNodeInternal ? ReadVector(mNodeInternal->LclTranslationValue()) : fbxDouble3();
}

fbxDouble3 KFbxNode::GetLclRotation() const {
  return mNodeInternal ? ReadVector(mNodeInternal->LclRotationValue()) : fbxDouble3();
}

fbxDouble3 KFbxNode::GetLclScaling() const {
  return mNodeInternal ? ReadVector(mNodeInternal->LclScalingValue()) : fbxDouble3();
}

void KFbxNode::SetVisibility(bool pVisible) {
  if (!mNodeInternal) return;
  // Visibility is kept twice, as the Show flag and as a number. Both are written here so that they
  // agree, while GetVisibility reads the number.
  mNodeInternal->Show().SetValue(&pVisible);
  const double lVisibility = pVisible ? 1.0 : 0.0;
  mNodeInternal->VisibilityValue().SetValue(&lVisibility);
}

bool KFbxNode::GetVisibility() const {
  // Any value other than zero counts as visible, so 0.25 gives true.
  return mNodeInternal && mNodeInternal->VisibilityValue().GetStoredValue() != 0.0;
}

// --- back-references and marks ----------------------------------------------------------

void KFbxNode::AddCharacterLinkRef(KFbxObject* pCharacter, int pKind, int pIndex,
                                   int pSubIndex) {
  // Equal records are not filtered out, so adding the same link twice takes two removals to undo.
  mCharacterLinks.Add(KFbxNodeCharacterLinkRef{pCharacter, pKind, pIndex, pSubIndex});
}

int KFbxNode::RemoveCharacterLinkRef(KFbxObject* pCharacter, int pKind, int pIndex,
                                     int pSubIndex) {
  const int lIndex = FindCharacterLinkRef(pCharacter, pKind, pIndex, pSubIndex);
  // Removes the first match and returns the index it had; later records may then be found at other
  // indices.
  if (lIndex >= 0) mCharacterLinks.RemoveAt(lIndex);
  return lIndex;
}

int KFbxNode::FindCharacterLinkRef(KFbxObject* pCharacter, int pKind, int pIndex,
                                   int pSubIndex) const {
  if (!pCharacter) return -1;
  const KFbxNodeCharacterLinkRef lRef{pCharacter, pKind, pIndex, pSubIndex};
  for (int i = 0; i < mCharacterLinks.GetCount(); ++i) {
    if (mCharacterLinks.GetAt(i) == lRef) return i;
  }
  return -1;
}

bool KFbxNode::GetCharacterLinkRef(int pIndex, KFbxNodeCharacterLinkRef& pRef) const {
  // pRef is left untouched when the index is out of range.
  if (pIndex < 0 || pIndex >= mCharacterLinks.GetCount()) return false;
  pRef = mCharacterLinks.GetAt(pIndex);
  return true;
}

bool KFbxNode::HasRootMark(bool pRecursive) const {
  if (!pRecursive) return mRootMark;
  // The recursive form goes down through the children, not up to the parents. It tests this node
  // first and stops at the first mark it finds.
  std::vector<const KFbxNode*> lPending(1, this);
  while (!lPending.empty()) {
    const KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    if (lNode->mRootMark) return true;
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) lPending.push_back(lNode->GetChild(i));
  }
  return false;
}

}  // namespace zevude_2006_11_1
