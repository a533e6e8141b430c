// The checks of the duplicate-name finder that look into a node's geometry:
// its layers' materials, textures and the videos of those textures.
#include <cstring>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxnodefinder.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

// The texture channels the checks walk, in this order.
const int kCheckedTextureTypes[] = {
    KFbxLayerElement::eEMISSIVE_TEXTURES,      KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES,
    KFbxLayerElement::eAMBIENT_TEXTURES,       KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES,
    KFbxLayerElement::eDIFFUSE_TEXTURES,       KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES,
    KFbxLayerElement::eSPECULAR_TEXTURES,      KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES,
    KFbxLayerElement::eSHININESS_TEXTURES,     KFbxLayerElement::eBUMP_TEXTURES,
    KFbxLayerElement::eTRANSPARENT_TEXTURES,   KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES,
    KFbxLayerElement::eREFLECTION_TEXTURES,    KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES,
};

// The scene's list of one class, for the name comparisons.
template <typename T>
struct SceneList {
  // Pointers to the scene's count and getter let one check serve materials, textures and videos;
  // both must belong to the same list, since the count bounds the getter's index.
  int (KFbxScene::*mCount)() const;
  T* (KFbxScene::*mGet)(int) const;
};

// One object met in a geometry: when its check is off it is only seen;
// otherwise it clashes with a scene object of its name (not itself) or,
// while nothing clashed yet in this call (pClashed), with a seen object of
// its name (not itself). Returns whether it clashed.
template <typename T>
bool CheckObjectName(T* pObject, bool pCheck, KFbxScene* pScene, SceneList<T> pList,
                     KTypedArray<T*>& pSeen, KTypedArray<T*>& pClashing, bool pClashed) {
  if (!pCheck) {
    // An object seen unchecked can still be compared with later ones if the flag is turned on.
    // This path adds without searching, so one object may be held more than once.
    pSeen.Add(pObject);
    return false;
  }
  const char* lName = pObject->GetName();
  bool lClash = false;
  if (pScene) {
    const int lCount = (pScene->*pList.mCount)();
    for (int i = 0; i < lCount && !lClash; ++i) {
      T* lOther = (pScene->*pList.mGet)(i);
      // The object may be in the scene's list itself, hence the pointer test. Names must match
      // exactly, case included, and two empty names match too.
      lClash = lOther && lOther != pObject && std::strcmp(lOther->GetName(), lName) == 0;
    }
  }
  // With no scene and three different objects named wood met in one call, the second clashes with
  // the first and is recorded; the third finds pClashed true, skips this loop and is only added to
  // the seen list.
  for (int i = 0; !lClash && !pClashed && i < pSeen.GetCount(); ++i) {
    T* lSeen = pSeen.GetAt(i);
    lClash = lSeen != pObject && std::strcmp(lSeen->GetName(), lName) == 0;
  }
  if (lClash) pClashing.Add(pObject);
  // Clashing objects are added as well, so objects met later can be compared with them; the search
  // keeps repeats out.
  if (pSeen.Find(-1, pObject) < 0) pSeen.Add(pObject);
  return lClash;
}

// pCheck (element) on the element of every checked channel of every layer;
// true when some call was.
template <typename Check>
bool ForEachTextureElement(KFbxGeometry* pGeometry, Check pCheck) {
  bool lClashed = false;
  for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
    for (int lType : kCheckedTextureTypes) {
      // The call stands on the left of the or so that it runs for every element; the other way
      // round, the first clash would leave later elements unvisited and their objects unseen. The
      // element may be null, which pCheck has to accept.
      lClashed = pCheck(pGeometry->GetLayer(l)->GetTextures(lType)) || lClashed;
    }
  }
  return lClashed;
}

}  // namespace

bool KFbxNodeFinderDuplicateName::CheckNode(KFbxNode* pNode) {
  bool lClash = CheckNodeName(pNode);
  if (KFbxGeometry* lGeometry = pNode->GetGeometry()) {
    // Each check runs before the earlier result is looked at, so a clash of the node's name does
    // not stop its geometry from being searched.
    lClash = CheckMaterials(lGeometry) || lClash;
    lClash = CheckTextures(lGeometry) || lClash;
    // Video clashes go into mClashingVideos but leave the returned answer unchanged.
    CheckVideos(lGeometry);
  }
  return lClash;
}

bool KFbxNodeFinderDuplicateName::CheckMaterials(KFbxGeometry* pGeometry) {
  const SceneList<KFbxSurfaceMaterial> lList{&KFbxScene::GetMaterialCount, &KFbxScene::GetMaterial};
  bool lClashed = false;
  for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
    KFbxLayerElementMaterial* lElement = pGeometry->GetLayer(l)->GetMaterials();
    // An element in index mode is passed over without its direct array being read.
    if (!lElement || lElement->GetReferenceMode() == KFbxLayerElement::eINDEX) continue;
    const KTypedArray<KFbxSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
    for (int i = 0; i < lDirect.GetCount(); ++i) {
      if (KFbxSurfaceMaterial* lMaterial = lDirect.GetAt(i)) {
        // lClashed spans all layers here, so after one clash in this geometry the remaining
        // materials are compared with the scene only.
        lClashed = CheckObjectName(lMaterial, mCheckFlags[eCHECK_MATERIAL_NAME], mScene, lList,
                                   mSeenMaterials, mClashingMaterials, lClashed) || lClashed;
      }
    }
  }
  return lClashed;
}

bool KFbxNodeFinderDuplicateName::CheckTextures(KFbxGeometry* pGeometry) {
  return ForEachTextureElement(pGeometry, [this](KFbxLayerElementTexture* pElement) {
    return CheckTextureElement(pElement);
  });
}

bool KFbxNodeFinderDuplicateName::CheckTextureElement(KFbxLayerElementTexture* pElement) {
  if (!pElement || pElement->GetReferenceMode() == KFbxLayerElement::eINDEX) return false;
  const SceneList<KFbxTexture> lList{&KFbxScene::GetTextureCount, &KFbxScene::GetTexture};
  // Starts again at false for each element, so a clash in one channel does not switch off the
  // comparison with seen textures in the next.
  bool lClashed = false;
  const KTypedArray<KFbxTexture*>& lDirect = pElement->GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    if (KFbxTexture* lTexture = lDirect.GetAt(i)) {
      lClashed = CheckObjectName(lTexture, mCheckFlags[eCHECK_TEXTURE_NAME], mScene, lList,
                                 mSeenTextures, mClashingTextures, lClashed) || lClashed;
    }
  }
  return lClashed;
}

bool KFbxNodeFinderDuplicateName::CheckVideos(KFbxGeometry* pGeometry) {
  return ForEachTextureElement(pGeometry, [this](KFbxLayerElementTexture* pElement) {
    return CheckVideoElement(pElement);
  });
}

bool KFbxNodeFinderDuplicateName::CheckVideoElement(KFbxLayerElementTexture* pElement) {
  if (!pElement || pElement->GetReferenceMode() == KFbxLayerElement::eINDEX) return false;
  const SceneList<KFbxVideo> lList{&KFbxScene::GetVideoCount, &KFbxScene::GetVideo};
  const KFbxClassId& lVideoClass = KFbxVideo::ClassId;
  bool lClashed = false;
  const KTypedArray<KFbxTexture*>& lDirect = pElement->GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    KFbxTexture* lTexture = lDirect.GetAt(i);
    // Only the first video connected to a texture is checked. Textures that share one video give
    // the same pointer here, which does not clash with itself.
    KFbxVideo* lVideo =
        lTexture ? static_cast<KFbxVideo*>(lTexture->GetSrcObject(lVideoClass, 0)) : nullptr;
    if (lVideo) {
      lClashed = CheckObjectName(lVideo, mCheckFlags[eCHECK_VIDEO_NAME], mScene, lList,
                                 mSeenVideos, mClashingVideos, lClashed) || lClashed;
    }
  }
  return lClashed;
}

}  // namespace zevude_2006_11_1
