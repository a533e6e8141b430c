/*
 * Ties weighted control points to a link node and keeps the matrices of that binding. The link is
 * an ordinary source connection of the cluster, while the associate model hangs on a list inside
 * the core body, so that body must exist before either Reset or the associate model calls can work
 * on the list. Indices and weights sit in two parallel arrays that grow together. Matrices are
 * stored as given and rebuilt only when read. Copy starts with Reset and then takes over the other
 * cluster's connections and values.
 */
#include "geometry/deformers/kfbxcluster.h"

#include <new>

#include "core/base/kgematrixops.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gClusterInternalTypeId = 0;

const bool gKFbxClusterRegistered = [] {
  RegisterPlugType(&KFbxCluster_internal::ClassTypeInfo());
  return true;
}();

// Entries are bodies, so each is traced back to its owning object; one with no body, no object or
// an object of another class is passed over. The class check is what makes the cast valid.
KFbxNode* FirstNode(KPropertyObjectList& pList) {
  for (int i = 0; i < pList.GetCount(); ++i) {
    KFbxObject_internal* lBody = KObjectToFbxObjectInternal(pList.GetAt(i));
    KFbxObject* lObject = lBody ? lBody->GetFbxObject() : nullptr;
    if (lObject && lObject->Is(KFbxNode::ClassId)) return static_cast<KFbxNode*>(lObject);
  }
  return nullptr;
}

// A matrix already of translation, rotation and scaling comes back as it
// is: rebuilt every time, its last digits would move at every read and
// write.
KgeMatrix& Rebuilt(const KgeMatrix& pStored, KgeMatrix& pOut) {
  pOut = KgeMatrixRebuiltFromTRS(pStored);
  return pOut;
}

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxCluster_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gClusterInternalTypeId, "KFbxCluster_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

KFbxCluster_internal::KFbxCluster_internal(KFbxObject* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner) {
  (void)gKFbxClusterRegistered;
  KPropertyObjectList* const kLists[2] = {&mSrcModel, &mSrcModelReference};
  const char* const kNames[2] = {"SrcModel", "SrcModelReference"};
  for (int i = 0; i < 2; ++i) {
    // Each list gets its name and type before it is added to the body as a property.
    kLists[i]->Init(this, kNames[i]);
    kLists[i]->SetType(eKTypeObject);
    AddProperty(kLists[i]);
  }
}

KFbxCluster_internal::~KFbxCluster_internal() = default;

const KPlugTypeInfo* KFbxCluster_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxCluster, KFbxSubDeformer, eFbxClassCluster)

// --- construction ---------------------------------------------------------------------------

KFbxCluster::KFbxCluster(KZevUdeManager* pManager, const char* pName)
    : KFbxSubDeformer(pManager, pName), mLinkMode(eADDITIVE), mIndices(256), mWeights(256),
      mParentSet(false) {
  // The body comes first because Reset, at the end, looks for the associate model in it.
  CreateKObject();
  AddDefaultTakeNode();
  RebuildPropertyHandles();
  Reset();
}

KFbxCluster::~KFbxCluster() = default;

KString KFbxCluster::GetTypeName() const { return KString("Cluster"); }

KStringList KFbxCluster::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("SubDeformer");
  return lFlags;
}

int KFbxCluster::GetSubDeformerType() const { return eCLUSTER; }

void KFbxCluster::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  AddBodyPropertyChannels(*this, pTakeNode);
}

KFbxCluster_internal* KFbxCluster::GetClusterInternal() const {
  KFbxObject_internal* lBody = GetKObject();
  // The type is checked before the cast, so a missing body or one of another type gives null,
  // which callers test for.
  if (!lBody || !lBody->IsPlugTypeOf(KFbxCluster_internal::ClassTypeInfo().GetTypeId())) {
    return nullptr;
  }
  return static_cast<KFbxCluster_internal*>(lBody);
}

// --- link and associate model ---------------------------------------------------------------

bool KFbxCluster::SetLink(KFbxNode* pNode) { return pNode && ConnectSrcObject(pNode); }

KFbxNode* KFbxCluster::GetLink() const {
  // Index 0 picks the first node source, so further connected nodes don't change the result.
  return static_cast<KFbxNode*>(GetSrcObject(KFbxNode::ClassId, 0));
}

bool KFbxCluster::SetAssociateModel(KFbxNode* pNode) {
  KFbxCluster_internal* lBody = GetClusterInternal();
  if (!pNode || !lBody || !pNode->GetKObject()) return false;
  // The current model is taken out before the new one is added; left in front, it would still be
  // the one FirstNode finds.
  if (KFbxNode* lCurrent = FirstNode(lBody->mSrcModelReference)) {
    lBody->mSrcModelReference.Remove(lCurrent->GetKObject());
  }
  return lBody->mSrcModelReference.Add(pNode->GetKObject());
}

KFbxNode* KFbxCluster::GetAssociateModel() const {
  KFbxCluster_internal* lBody = GetClusterInternal();
  return lBody ? FirstNode(lBody->mSrcModelReference) : nullptr;
}

void KFbxCluster::SetUserData(const char* pUserDataID, const char* pUserData) {
  mUserDataID = pUserDataID ? pUserDataID : "";
  mUserData = pUserData ? pUserData : "";
}

void KFbxCluster::AddControlPointIndex(int pIndex, double pWeight) {
  if (pIndex < 0) return;
  if (mIndices.Add(pIndex) < 0) return;
  // Takes the index back when its weight could not be stored, so entry i of one array always
  // belongs to entry i of the other. Repeated indices are not merged: adding 5 with 0.3 and then 5
  // with 0.2 leaves two entries.
  if (mWeights.Add(pWeight) < 0) mIndices.RemoveLast();
}

// --- matrices ------------------------------------------------------------------------------

void KFbxCluster::SetTransformParentMatrix(const KgeMatrix& pMatrix) {
  mTransformParent = pMatrix;
  // Tells a matrix that was set from the identity left by Reset, even when the matrix set is
  // itself the identity.
  mParentSet = true;
}

KgeMatrix& KFbxCluster::GetTransformMatrix(KgeMatrix& pMatrix) const {
  // Only the caller's matrix is written; the stored one keeps its exact values.
  return Rebuilt(mTransform, pMatrix);
}

KgeMatrix& KFbxCluster::GetTransformLinkMatrix(KgeMatrix& pMatrix) const {
  return Rebuilt(mTransformLink, pMatrix);
}

KgeMatrix& KFbxCluster::GetTransformAssociateModelMatrix(KgeMatrix& pMatrix) const {
  return Rebuilt(mTransformAssociate, pMatrix);
}

KgeMatrix& KFbxCluster::GetTransformParentMatrix(KgeMatrix& pMatrix) const {
  return Rebuilt(mTransformParent, pMatrix);
}

// --- reset and copy --------------------------------------------------------------------------

void KFbxCluster::Reset() {
  mUserDataID = "";
  mUserData = "";
  mLinkMode = eADDITIVE;
  mTransform.SetIdentity();
  mTransformLink.SetIdentity();
  mTransformAssociate.SetIdentity();
  mTransformParent.SetIdentity();
  mParentSet = false;
  mIndices.Clear();
  mWeights.Clear();
  mLinkName = "";
  mAssociateModelName = "";
  if (KFbxNode* lLink = GetLink()) DisconnectSrcObject(lLink);
  KFbxCluster_internal* lBody = GetClusterInternal();
  // Without a body there is no associate model to disconnect, and the fields are already reset by
  // now.
  if (!lBody) return;
  if (KFbxNode* lModel = FirstNode(lBody->mSrcModelReference)) {
    lBody->mSrcModelReference.Remove(lModel->GetKObject());
  }
}

KFbxCluster& KFbxCluster::Copy(const KFbxCluster& pOther) {
  // Copying onto itself must stop here, since Reset would wipe the values before they are read.
  if (this == &pOther) return *this;
  Reset();
  // The node itself is shared, not duplicated: both clusters end up connected to the same one.
  if (KFbxNode* lLink = pOther.GetLink()) SetLink(lLink);
  if (KFbxNode* lModel = pOther.GetAssociateModel()) SetAssociateModel(lModel);
  mUserDataID = pOther.mUserDataID;
  mUserData = pOther.mUserData;
  mLinkMode = pOther.mLinkMode;
  // Read from the fields and not through the getters, so parts that a rebuild would drop, such as
  // shear, carry over.
  mTransform = pOther.mTransform;
  mTransformLink = pOther.mTransformLink;
  mTransformAssociate = pOther.mTransformAssociate;
  mTransformParent = pOther.mTransformParent;
  mParentSet = pOther.mParentSet;
  mIndices = pOther.mIndices;
  mWeights = pOther.mWeights;
  return *this;
}

}  // namespace zevude_2006_11_1
