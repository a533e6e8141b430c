#include "io/plugins/kfbxnotwritten.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurve.h"
#include "character/constraints/kfbxconstraint.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The curves of pNode's subtree that hold keys.
int CountKeyedCurves(const KFCurveNode* pNode) {
  if (!pNode) return 0;
  const KFCurve* lCurve = pNode->GetKFCurve();
  int lCount = lCurve && lCurve->KeyGetCount() > 0 ? 1 : 0;
  for (int i = 0; i < pNode->GetCount(); ++i) lCount += CountKeyedCurves(pNode->Get(i));
  return lCount;
}

// The keyed curves of pContainer's takes but the default one.
int CountAnimationCurves(KFbxTakeNodeContainer& pContainer) {
  const KFbxTakeNode* lDefault = pContainer.GetDefaultTakeNode();
  int lCount = 0;
  for (int i = 0; i < pContainer.GetTakeNodeCount(); ++i) {
    KFbxTakeNode* lTake = pContainer.GetTakeNode(i);
    // A tree still to be made would only hold the values kept for it.
    if (!lTake || lTake == lDefault || lTake->IsTreePending()) continue;
    lCount += CountKeyedCurves(lTake->GetKFCurveNode());
  }
  return lCount;
}

// The UV layer elements met, each with whether it has a name; the same
// element may be met more than once (a mesh on several nodes).
struct UVSetSeen {
  const KFbxLayerElementUV* mElement;
  bool mNamed;
};

// The geometries' UV layer elements and textures met; either may be met
// more than once.
struct LayersSeen {
  std::vector<UVSetSeen> mUVSets;
  std::vector<const KFbxTexture*> mTextures;
};

void CountGeometry(KFbxGeometry& pGeometry, LayersSeen& pSeen, KFbxSceneKindCounts& pCounts) {
  pCounts.mDeformers += pGeometry.GetDeformerCount();
  pCounts.mSkins += pGeometry.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN);
  pCounts.mShapes += pGeometry.GetShapeCount();
  const int lLayers = pGeometry.GetLayerCount();
  for (int l = 0; l < lLayers; ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    if (!lLayer) continue;
    for (int lType = KFbxLayerElement::eDIFFUSE_TEXTURES; lType <= KFbxLayerElement::eLAST_ELEMENT_TYPE;
         ++lType) {
      if (lType != KFbxLayerElement::eDIFFUSE_TEXTURES && lType < KFbxLayerElement::eEMISSIVE_TEXTURES)
        continue;
      if (const KFbxLayerElementUV* lUVs = lLayer->GetUVs(lType))
        pSeen.mUVSets.push_back({lUVs, lUVs->GetName()[0] != '\0'});
      if (const KFbxLayerElementTexture* lTextures = lLayer->GetTextures(lType)) {
        const KTypedArray<KFbxTexture*>& lDirect = lTextures->GetDirectArray();
        for (int t = 0; t < lDirect.GetCount(); ++t) {
          if (lDirect.GetAt(t)) pSeen.mTextures.push_back(lDirect.GetAt(t));
        }
      }
    }
  }
}

// Whether pNode's own placement leaves its children where they are: no
// translation, rotation, scaling, offset or pre- and post-rotation, and no
// take but the default one (which could move it).
bool PlacesNothing(KFbxNode& pNode) {
  if (pNode.GetTakeNodeCount() > 1) return false;
  const fbxDouble3 lT = pNode.GetLclTranslation();
  const fbxDouble3 lR = pNode.GetLclRotation();
  const fbxDouble3 lS = pNode.GetLclScaling();
  const KgeTVector* const kOffsets[] = {&pNode.GetRotationOffset(0), &pNode.GetScalingOffset(0),
                                        &pNode.GetPreRotation(0), &pNode.GetPostRotation(0)};
  bool lNothing = true;
  for (int c = 0; c < 3; ++c) {
    lNothing = lNothing && lT[c] == 0.0 && lR[c] == 0.0 && lS[c] == 1.0;
    for (const KgeTVector* lOffset : kOffsets) lNothing = lNothing && (*lOffset)[c] == 0.0;
  }
  return lNothing;
}

// pGathering: pNode is the root, or a null that, with the nodes above it,
// only gathers other nodes and places nothing (PlacesNothing: the node a
// reader makes for a whole file), so that its children stand in world space
// as they are and leaving it out loses nothing.
void CountNodes(KFbxNode& pNode, bool pUnderRoot, bool pGathering, LayersSeen& pSeen,
                KFbxSceneKindCounts& pCounts) {
  const int lChildren = pNode.GetChildCount();
  for (int i = 0; i < lChildren; ++i) {
    KFbxNode* lChild = pNode.GetChild(i);
    if (!lChild) continue;
    if (!pUnderRoot && !pGathering) ++pCounts.mChildNodes;
    KFbxNodeAttribute* lAttribute = lChild->GetNodeAttribute();
    const int lType = lAttribute ? lAttribute->GetAttributeType() : -1;
    const bool lNull = lType == -1 || lType == KFbxNodeAttribute::eNULL;
    const bool lGathering =
        lNull && pGathering && lChild->GetChildCount() > 0 && PlacesNothing(*lChild);
    if (lNull) {
      if (!lGathering) ++pCounts.mNulls;
    } else if (lType == KFbxNodeAttribute::eSKELETON) {
      ++pCounts.mSkeletons;
    } else if (lType == KFbxNodeAttribute::eCAMERA) {
      ++pCounts.mCameras;
    } else if (lType == KFbxNodeAttribute::eLIGHT) {
      ++pCounts.mLights;
      // The class tells the kind of object (no run-time type look-up).
      if (lAttribute->GetClassId().Is(KFbxLight::ClassId) &&
          static_cast<const KFbxLight*>(lAttribute)->GetLightType() == KFbxLight::eDIRECTIONAL)
        ++pCounts.mDirectionalLights;
    } else if (lAttribute->GetClassId().Is(KFbxGeometry::ClassId)) {
      CountGeometry(*static_cast<KFbxGeometry*>(lAttribute), pSeen, pCounts);
    }
    CountNodes(*lChild, false, lGathering, pSeen, pCounts);
  }
}

}  // namespace

KFbxSceneKindCounts CountSceneKinds(KFbxScene& pScene) {
  KFbxSceneKindCounts lCounts;
  LayersSeen lSeen;
  if (KFbxNode* lRoot = pScene.GetRootNode()) CountNodes(*lRoot, true, true, lSeen, lCounts);
  std::vector<UVSetSeen>& lUVSets = lSeen.mUVSets;
  // Each element once.
  std::sort(lUVSets.begin(), lUVSets.end(), [](const UVSetSeen& pA, const UVSetSeen& pB) {
    return std::less<const KFbxLayerElementUV*>()(pA.mElement, pB.mElement);
  });
  for (size_t i = 0; i < lUVSets.size(); ++i) {
    if (i > 0 && lUVSets[i].mElement == lUVSets[i - 1].mElement) continue;
    ++lCounts.mUVSets;
    if (lUVSets[i].mNamed) ++lCounts.mNamedUVSets;
  }
  // One pass over the scene's sources, each told apart by its class as the
  // class queries do (GetSrcObjectCount of a class): objects, among them
  // the animatable ones, the textures and the constraints.
  const int lSources = pScene.GetSrcPlugCount();
  for (int i = 0; i < lSources; ++i) {
    KFbxPlug* lObject = pScene.GetSrcPlugAt(i);
    if (!lObject) continue;
    const KFbxClassId lRuntime = lObject->GetRuntimeClassId();
    if (!lRuntime.Is(KFbxObject::ClassId)) continue;
    if (lRuntime.Is(KFbxTexture::ClassId)) ++lCounts.mTextures;
    if (lRuntime.Is(KFbxConstraint::ClassId)) ++lCounts.mConstraints;
    if (lObject->GetClassId().Is(KFbxTakeNodeContainer::ClassId))
      lCounts.mAnimationCurves += CountAnimationCurves(*static_cast<KFbxTakeNodeContainer*>(lObject));
  }
  // Textures the meshes use without the scene holding them, each once.
  std::sort(lSeen.mTextures.begin(), lSeen.mTextures.end());
  lSeen.mTextures.erase(std::unique(lSeen.mTextures.begin(), lSeen.mTextures.end()),
                        lSeen.mTextures.end());
  for (const KFbxTexture* lTexture : lSeen.mTextures) {
    if (lTexture->GetScene() != &pScene) ++lCounts.mTextures;
  }
  return lCounts;
}

void ReportNotWritten(KString& pMessage, int pCount, const char* pOne, const char* pMany,
                      const char* pFormat, const char* pKind) {
  if (pCount <= 0) return;
  pMessage += pCount;
  pMessage += " ";
  pMessage += pCount == 1 ? pOne : pMany;
  pMessage += " not written: ";
  pMessage += pFormat;
  pMessage += " holds no ";
  pMessage += pKind;
  pMessage += "\n";
}

void ReportGeometryOnlyFormat(KString& pMessage, const KFbxSceneKindCounts& pCounts,
                              const char* pFormat) {
  ReportNotWritten(pMessage, pCounts.mAnimationCurves, "animation curve", "animation curves",
                   pFormat, "animation");
  ReportNotWritten(pMessage, pCounts.mCameras, "camera", "cameras", pFormat, "cameras");
  ReportNotWritten(pMessage, pCounts.mLights, "light", "lights", pFormat, "lights");
  ReportNotWritten(pMessage, pCounts.mDeformers, "deformer", "deformers", pFormat, "deformers");
  ReportNotWritten(pMessage, pCounts.mShapes, "shape", "shapes", pFormat, "shapes");
}

void ReportFlatFormat(KString& pMessage, const KFbxSceneKindCounts& pCounts, const char* pFormat) {
  ReportNotWritten(pMessage, pCounts.mNulls, "null", "nulls", pFormat, "nulls");
  ReportNotWritten(pMessage, pCounts.mSkeletons, "skeleton", "skeletons", pFormat, "skeletons");
  if (pCounts.mChildNodes <= 0) return;
  pMessage += pCounts.mChildNodes;
  pMessage += pCounts.mChildNodes == 1 ? " child node" : " child nodes";
  pMessage += " placed in world space: ";
  pMessage += pFormat;
  pMessage += " holds no node hierarchy\n";
}

bool IsKnownLightType(int pType) {
  return pType == KFbxLight::ePOINT || pType == KFbxLight::eDIRECTIONAL || pType == KFbxLight::eSPOT;
}

KString UnknownLightTypeText(const char* pName, int pType) {
  KString lText("light \"");
  lText += pName ? pName : "";
  lText += "\" has a type the toolkit does not know (";
  lText += KString(pType);
  lText += "): written as a point light";
  return lText;
}

}  // namespace zevude_2006_11_1
