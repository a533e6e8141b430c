// The end of every read: what the read made and the caller's scene does not
// own (the library objects, the visual scenes the document's scene was
// copied from, the scene information of a failed read) is destroyed, so
// that the manager holds only the caller's scene and what it now owns.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

typedef std::unordered_set<const KFbxObject*> ObjectSet;

bool IsA(const KFbxObject* pObject, const KFbxClassId& pClass) {
  return pObject && pClass.IsValid() && pObject->Is(pClass);
}

// Everything destroying pScene destroys with it: its sources, and theirs as
// far as a dying object takes its sources along; and its scene information.
ObjectSet OwnedBy(KZevUdeManager& pManager, KFbxScene& pScene) {
  ObjectSet lOwned{&pScene};
  std::vector<KFbxObject*> lPending{&pScene};
  if (KFbxSceneInfo* lInfo = pScene.GetSceneInfo()) {
    lOwned.insert(lInfo);
    lPending.push_back(lInfo);
  }
  while (!lPending.empty()) {
    KFbxObject* lObject = lPending.back();
    lPending.pop_back();
    for (int i = 0; i < lObject->GetSrcObjectCount(); ++i) {
      auto* lSource = static_cast<KFbxObject*>(lObject->GetSrcObject(KFbxClassId(), i));
      if (!lSource || lOwned.count(lSource) || !pManager.ShouldDestroySource(lObject, lSource, true)) continue;
      lOwned.insert(lSource);
      lPending.push_back(lSource);
    }
  }
  return lOwned;
}

// pObject becomes a source of pScene, leaving any other scene; true when
// that changed a connection.
bool MoveToScene(KFbxObject* pObject, KFbxScene& pScene) {
  if (!pObject || pObject->GetScene() == &pScene) return false;
  for (KFbxObject* lOther = pObject->GetScene(); lOther && lOther != &pScene; lOther = pObject->GetScene()) {
    if (!lOther->DisconnectSrcObject(pObject)) return true;
  }
  if (!pObject->GetScene()) pScene.ConnectSrcObject(pObject);
  return true;
}

// What the scene's geometries hold by pointer rather than by connection
// belongs to the scene: the materials and textures of their layers, their
// shapes, and the links of their clusters. True when an object moved.
bool AdoptReferences(KFbxScene& pScene, const std::vector<KFbxObject*>& pObjects, const ObjectSet& pOwned) {
  bool lMoved = false;
  for (KFbxObject* lObject : pObjects) {
    if (!pOwned.count(lObject)) continue;
    if (IsA(lObject, KFbxCluster::ClassId)) {
      lMoved = MoveToScene(static_cast<KFbxCluster*>(lObject)->GetLink(), pScene) || lMoved;
      continue;
    }
    if (!IsA(lObject, KFbxGeometry::ClassId)) continue;
    auto* lGeometry = static_cast<KFbxGeometry*>(lObject);
    for (int s = 0; s < lGeometry->GetShapeCount(); ++s) lMoved = MoveToScene(lGeometry->GetShape(s), pScene) || lMoved;
    for (int l = 0; l < lGeometry->GetLayerCount(); ++l) {
      const KFbxLayer* lLayer = lGeometry->GetLayer(l);
      if (const KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials()) {
        for (int m = 0; m < lMaterials->GetDirectArray().GetCount(); ++m) {
          lMoved = MoveToScene(lMaterials->GetDirectArray().GetAt(m), pScene) || lMoved;
        }
      }
      for (int c = 0; c < KFbxLayer::kChannelCount; ++c) {
        const KFbxLayerElementTexture* lTextures = lLayer->GetTextures(KFbxLayer::GetChannelType(c));
        for (int t = 0; lTextures && t < lTextures->GetDirectArray().GetCount(); ++t) {
          lMoved = MoveToScene(lTextures->GetDirectArray().GetAt(t), pScene) || lMoved;
        }
      }
    }
  }
  return lMoved;
}

}  // namespace

int KFbxReaderColladaImpl::CountObjects(const KFbxObject** pLast) {
  const int lCount = mManager.GetSrcObjectCount();
  *pLast = lCount > 0 ? mManager.GetSrcObject(KFbxClassId(), lCount - 1) : nullptr;
  return lCount;
}

void KFbxReaderColladaImpl::ReleaseReadObjects(KFbxScene& pScene, int pOldCount, const KFbxObject* pLastOld) {
  const KFbxClassId lAll;
  // The manager lists its objects in the order they were made: the new ones
  // follow the last old one, which moved down as far as old objects went
  // (a scene information replaced, say).
  int lFirstNew = std::min(pOldCount, mManager.GetSrcObjectCount(lAll));
  for (int i = lFirstNew - 1; pLastOld && i >= 0; --i) {
    if (mManager.GetSrcObject(lAll, i) == pLastOld) {
      lFirstNew = i + 1;
      break;
    }
  }
  std::vector<KFbxObject*> lNew;
  for (int i = lFirstNew; i < mManager.GetSrcObjectCount(lAll); ++i) lNew.push_back(mManager.GetSrcObject(lAll, i));
  const ObjectSet lIsNew(lNew.begin(), lNew.end());
  ObjectSet lOwned = OwnedBy(mManager, pScene);
  // What the scene owns grew only when a reference moved into it.
  if (AdoptReferences(pScene, lNew, lOwned)) lOwned = OwnedBy(mManager, pScene);

  // An owned object leaves whatever would take it along when destroyed,
  // and an owned pose keeps only the nodes that stay.
  for (KFbxObject* lObject : lNew) {
    if (!lOwned.count(lObject)) continue;
    for (int i = 0;;) {
      auto* lHolder = static_cast<KFbxObject*>(lObject->GetDstObject(lAll, i));
      if (!lHolder) break;
      if (!lOwned.count(lHolder) && mManager.ShouldDestroySource(lHolder, lObject, true) &&
          lHolder->DisconnectSrcObject(lObject)) {
        continue;
      }
      ++i;
    }
    if (IsA(lObject, KFbxPose::ClassId)) {
      auto* lPose = static_cast<KFbxPose*>(lObject);
      for (int i = lPose->GetCount() - 1; i >= 0; --i) {
        KFbxNode* lNode = lPose->GetNode(i);
        if (!lOwned.count(lNode) && lIsNew.count(lNode)) lPose->Remove(i);
      }
    }
  }

  // The objects made here that are not owned go, the last made first (the
  // manager finds an object from its end of the list): destroying one may
  // take others along, but those after it only move down to places already
  // passed, and those before it stay before it. The scenes go last, with
  // the producer cameras their settings hold.
  ObjectSet lLast;
  std::vector<KFbxScene*> lScenes;
  for (KFbxObject* lObject : lNew) {
    if (lOwned.count(lObject) || !IsA(lObject, KFbxScene::ClassId)) continue;
    auto* lScene = static_cast<KFbxScene*>(lObject);
    lScenes.push_back(lScene);
    lLast.insert(lScene);
    KFbxGlobalCameraSettings& lCameras = lScene->GetGlobalCameraSettings();
    for (int c = 0; c < KFbxGlobalCameraSettings::eProducerCount; ++c) {
      lLast.insert(lCameras.GetNode(c));
      lLast.insert(lCameras.GetCamera(c));
    }
  }
  for (int i = mManager.GetSrcObjectCount(lAll) - 1; i >= lFirstNew;) {
    KFbxObject* lObject = mManager.GetSrcObject(lAll, i);
    if (!lOwned.count(lObject) && !lLast.count(lObject)) lObject->Destroy(false, false);
    i = std::min(i, mManager.GetSrcObjectCount(lAll)) - 1;
  }
  for (KFbxScene* lScene : lScenes) lScene->Destroy(false, false);
  mReplacedMaterials.clear();
}

}  // namespace zevude_2006_11_1
