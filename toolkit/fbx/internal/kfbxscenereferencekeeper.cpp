/*
 * Works as a scope guard around one write: the constructor copies the state that the connect
 * passes may change, then runs those passes, and the destructor undoes them from the copies.
 * Members link the two halves: lists of sources, elements and media names hold the old state,
 * while the list of owners without a video tells which videos to destroy. Objects are held by raw
 * pointer, so the recorded nodes, textures and layer elements must still exist when the keeper
 * goes.
 */
#include "fbx/internal/kfbxscenereferencekeeper.h"

#include <algorithm>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The texture channels, diffuse first and the others in type order.
const int kTextureTypes[] = {3, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

}  // namespace

KFbxSceneReferenceKeeper::KFbxSceneReferenceKeeper(KFbxScene& pScene) : mScene(pScene) {
  const int lSources = pScene.GetSrcObjectCount();
  // Kept as a set because the destructor looks up each source of the scene in it once.
  for (int i = 0; i < lSources; ++i) mSceneSources.insert(pScene.GetSrcObject(KFbxClassId(), i));

  const KFbxClassId lMaterialClass = KFbxSurfaceMaterial::ClassId;
  const KFbxClassId lTextureClass = KFbxTexture::ClassId;
  const KFbxClassId lVideoClass = KFbxVideo::ClassId;
  const int lGeometries = pScene.GetGeometryCount();
  std::unordered_set<const KFbxNode*> lKnownNodes;
  lKnownNodes.reserve(static_cast<size_t>(lGeometries));
  for (int g = 0; g < lGeometries; ++g) {
    KFbxGeometry* lGeometry = pScene.GetGeometry(g);
    KFbxNode* lNode = lGeometry ? lGeometry->GetNode() : nullptr;
    if (!lNode) continue;
    // Several geometries can share a node; its sources are recorded for the first one, while the
    // layers below are still read for each geometry.
    if (lKnownNodes.insert(lNode).second) {
      // Its materials and textures, in one pass over its sources.
      NodeSources lEntry{lNode, {}};
      const int lSources = lNode->GetSrcPlugCount();
      for (int i = 0; i < lSources; ++i) {
        KFbxPlug* lSource = lNode->GetSrcPlugAt(i);
        if (lSource && (lSource->IsRuntime(lMaterialClass) || lSource->IsRuntime(lTextureClass))) {
          lEntry.mSources.push_back(lSource);
        }
      }
      mNodes.push_back(std::move(lEntry));
    }
    for (int l = 0; l < lGeometry->GetLayerCount(); ++l) {
      KFbxLayer* lLayer = lGeometry->GetLayer(l);
      // One slot for the materials and one for each texture type: 1 + 15 = 16. The size follows
      // kTextureTypes, so adding a type there needs no change here.
      KFbxLayerElement* lElements[1 + sizeof(kTextureTypes) / sizeof(kTextureTypes[0])];
      size_t lCount = 0;
      lElements[lCount++] = lLayer->GetMaterials();
      for (int lType : kTextureTypes) lElements[lCount++] = lLayer->GetTextures(lType);
      for (size_t e = 0; e < lCount; ++e) {
        KFbxLayerElement* lElement = lElements[e];
        if (!lElement) continue;
        // The index array is copied by value, so later edits to the element leave the record as it
        // was.
        mElements.push_back({lElement, lElement->GetReferenceMode(), lElement->GetIndexArray()});
      }
    }
  }
  for (int i = 0; i < pScene.GetTextureCount(); ++i) {
    KFbxTexture* lTexture = pScene.GetTexture(i);
    if (!lTexture) continue;
    mMediaNames.push_back({lTexture, lTexture->GetMediaName()});
    // An owner that already has a video stays off this list, so the destructor leaves its videos
    // alone.
    if (lTexture->GetSrcObjectCount(lVideoClass) == 0) mWithoutVideo.push_back(lTexture);
  }
  const KFbxClassId lNodeClass = KFbxNode::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lNodeClass); ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(pScene.GetSrcObject(lNodeClass, i));
    if (lNode && lNode->GetLight() && lNode->GetSrcObjectCount(lVideoClass) == 0) {
      mWithoutVideo.push_back(lNode);
    }
  }

  // These calls must come after all the recording above; a snapshot taken later would hold the new
  // connections and the destructor would keep them.
  pScene.ConnectMaterials();
  pScene.ConnectTextures();
  pScene.ConnectVideos();
}

KFbxSceneReferenceKeeper::~KFbxSceneReferenceKeeper() {
  // The videos made for the file.
  const KFbxClassId lVideoClass = KFbxVideo::ClassId;
  for (KFbxObject* lOwner : mWithoutVideo) {
    // Asks for index 0 each time, as destroying a video is expected to take it out of the owner's
    // sources. If the same pointer is still there afterwards, the break prevents an endless loop.
    while (KFbxPlug* lVideo = lOwner->GetSrcObject(lVideoClass, 0)) {
      lVideo->Destroy(false, false);
      if (lOwner->GetSrcObject(lVideoClass, 0) == lVideo) break;
    }
  }
  // GetMediaName gives a reference, so the assignment writes straight into the texture.
  for (const MediaName& lEntry : mMediaNames) lEntry.mTexture->GetMediaName() = lEntry.mName;
  // The materials and textures connected to nodes since, then the elements
  // (last recorded first, so an element held twice ends as it was).
  const KFbxClassId lMaterialClass = KFbxSurfaceMaterial::ClassId;
  const KFbxClassId lTextureClass = KFbxTexture::ClassId;
  for (const NodeSources& lEntry : mNodes) {
    for (const KFbxClassId& lClass : {lMaterialClass, lTextureClass}) {
      // Counts down so that a disconnect does not shift the sources still to be visited. With
      // three sources, dropping index 2 leaves 0 and 1 in place.
      for (int i = lEntry.mNode->GetSrcObjectCount(lClass); i-- > 0;) {
        KFbxPlug* lSource = lEntry.mNode->GetSrcObject(lClass, i);
        // Sources recorded before the passes stay connected; the others are disconnected, not
        // destroyed.
        if (std::find(lEntry.mSources.begin(), lEntry.mSources.end(), lSource) ==
            lEntry.mSources.end()) {
          lEntry.mNode->DisconnectSrcObject(lSource);
        }
      }
    }
  }
  for (auto lEntry = mElements.rbegin(); lEntry != mElements.rend(); ++lEntry) {
    lEntry->mElement->SetReferenceMode(
        static_cast<KFbxLayerElement::EReferenceMode>(lEntry->mReferenceMode));
    lEntry->mElement->GetIndexArray() = lEntry->mIndices;
  }
  // Objects that joined the scene through those connections leave it.
  for (int i = mScene.GetSrcObjectCount(); i-- > 0;) {
    KFbxPlug* lSource = mScene.GetSrcObject(KFbxClassId(), i);
    // Also a backward walk, for the same reason. The object is taken out of the scene's sources
    // but not destroyed.
    if (lSource && mSceneSources.count(lSource) == 0) mScene.DisconnectSrcObject(lSource);
  }
}

}  // namespace zevude_2006_11_1
