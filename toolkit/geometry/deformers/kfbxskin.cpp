/*
 * Implements the deformer that holds clusters but keeps no list of them: counting, fetching and
 * removing go through the connected source objects of the cluster class. The constructor sets up
 * the body, the default take and the property handles. Cloning builds a fresh skin through the
 * factory and then either sets the accuracy alone or runs Copy, which duplicates clusters instead
 * of sharing them.
 */
#include "geometry/deformers/kfbxskin.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/internal/kgeometrybody.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxSkin_internal, KFbxTakeNodeContainer_internal)

namespace {
const KFbxClassId& ClusterClass() { return KFbxCluster::ClassId; }
}  // namespace

KFbxSkin::KFbxSkin(KZevUdeManager* pManager, const char* pName)
    : KFbxDeformer(pManager, pName), mDeformAccuracy(50.0) {
  // The body must come first: the default channels are made from its properties, and
  // AddBodyPropertyChannels does nothing without one.
  CreateKObject();
  AddDefaultTakeNode();
  RebuildPropertyHandles();
}

KFbxSkin::~KFbxSkin() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxSkin, eFbxClassSkin);

KFbxSkin* KFbxSkin::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxSkin*>(
                        pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxSkin::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  // Unlike the base class, this needs no CreateKObject call, since the constructor makes it.
  return new (std::nothrow) KFbxSkin(pManager, pName);
}

KFbxClassId KFbxSkin::GetClassId() const { return ClassId; }

void KFbxSkin::CreateKObject() {
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxSkin_internal(this));
  KFbxDeformer::CreateKObject();
}

KFbxObject* KFbxSkin::Clone(int pCloneType) {
  if (pCloneType != 0 && pCloneType != 2) return nullptr;
  KFbxSkin* lClone = Create(GetZevUdeManager(), GetName());
  if (!lClone) return nullptr;
  if (pCloneType == 0) {
    lClone->mDeformAccuracy = mDeformAccuracy;
  } else {
    lClone->Copy(*this);
  }
  return lClone;
}

KString KFbxSkin::GetTypeName() const { return KString("Skin"); }

KStringList KFbxSkin::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Deformer");
  return lFlags;
}

int KFbxSkin::GetDeformerType() const { return eSKIN; }

void KFbxSkin::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  AddBodyPropertyChannels(*this, pTakeNode);
}

int KFbxSkin::GetClusterCount() const { return GetSrcObjectCount(ClusterClass()); }

KFbxCluster* KFbxSkin::GetCluster(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetClusterCount()) return nullptr;
  return static_cast<KFbxCluster*>(GetSrcObject(ClusterClass(), pIndex));
}

KFbxCluster* KFbxSkin::RemoveCluster(KFbxCluster* pCluster) {
  if (!pCluster) return nullptr;
  for (int i = 0; i < GetClusterCount(); ++i) {
    // Membership is confirmed before disconnecting, and a failed disconnection also gives null.
    if (GetCluster(i) == pCluster) return DisconnectSrcObject(pCluster) ? pCluster : nullptr;
  }
  return nullptr;
}

KFbxSkin& KFbxSkin::Copy(const KFbxSkin& pOther) {
  mDeformAccuracy = pOther.mDeformAccuracy;
  // Copying a skin with clusters onto itself would connect a new one on each pass and raise the
  // count the loop tests, so the loop would keep running.
  if (this == &pOther) return *this;
  for (int i = 0; i < pOther.GetClusterCount(); ++i) {
    KFbxCluster* lCluster = KFbxCluster::Create(GetZevUdeManager(), "");
    // A cluster that cannot be created is skipped, so fewer may be added than pOther has.
    if (!lCluster) continue;
    lCluster->Copy(*pOther.GetCluster(i));
    ConnectSrcObject(lCluster);
  }
  return *this;
}

}  // namespace zevude_2006_11_1
