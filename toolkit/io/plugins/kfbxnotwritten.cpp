#include "io/plugins/kfbxnotwritten.h"

#include <unordered_set>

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

void CountGeometry(KFbxGeometry& pGeometry, std::unordered_set<const void*>& pUVSets,
                   std::unordered_set<const void*>& pNamedUVSets, KFbxSceneKindCounts& pCounts) {
  pCounts.mDeformers += pGeometry.GetDeformerCount();
  pCounts.mSkins += pGeometry.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN);
  pCounts.mShapes += pGeometry.GetShapeCount();
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    if (!lLayer) continue;
    for (int lType = KFbxLayerElement::eDIFFUSE_TEXTURES; lType <= KFbxLayerElement::eLAST_ELEMENT_TYPE;
         ++lType) {
      if (lType != KFbxLayerElement::eDIFFUSE_TEXTURES && lType < KFbxLayerElement::eEMISSIVE_TEXTURES)
        continue;
      if (const KFbxLayerElementUV* lUVs = lLayer->GetUVs(lType)) {
        pUVSets.insert(lUVs);
        if (lUVs->GetName()[0]) pNamedUVSets.insert(lUVs);
      }
    }
  }
}

void CountNodes(KFbxNode& pNode, bool pUnderRoot, std::unordered_set<const void*>& pUVSets,
                std::unordered_set<const void*>& pNamedUVSets, KFbxSceneKindCounts& pCounts) {
  for (int i = 0; i < pNode.GetChildCount(); ++i) {
    KFbxNode* lChild = pNode.GetChild(i);
    if (!lChild) continue;
    if (!pUnderRoot) ++pCounts.mChildNodes;
    KFbxNodeAttribute* lAttribute = lChild->GetNodeAttribute();
    const int lType = lAttribute ? lAttribute->GetAttributeType() : -1;
    if (lType == -1 || lType == KFbxNodeAttribute::eNULL) {
      ++pCounts.mNulls;
    } else if (lType == KFbxNodeAttribute::eSKELETON) {
      ++pCounts.mSkeletons;
    } else if (lType == KFbxNodeAttribute::eCAMERA) {
      ++pCounts.mCameras;
    } else if (lType == KFbxNodeAttribute::eLIGHT) {
      ++pCounts.mLights;
      const KFbxLight* lLight = dynamic_cast<const KFbxLight*>(lAttribute);
      if (lLight && lLight->GetLightType() == KFbxLight::eDIRECTIONAL) ++pCounts.mDirectionalLights;
    } else if (KFbxGeometry* lGeometry = dynamic_cast<KFbxGeometry*>(lAttribute)) {
      CountGeometry(*lGeometry, pUVSets, pNamedUVSets, pCounts);
    }
    CountNodes(*lChild, false, pUVSets, pNamedUVSets, pCounts);
  }
}

}  // namespace

KFbxSceneKindCounts CountSceneKinds(KFbxScene& pScene) {
  KFbxSceneKindCounts lCounts;
  std::unordered_set<const void*> lUVSets, lNamedUVSets;
  if (KFbxNode* lRoot = pScene.GetRootNode()) CountNodes(*lRoot, true, lUVSets, lNamedUVSets, lCounts);
  lCounts.mUVSets = static_cast<int>(lUVSets.size());
  lCounts.mNamedUVSets = static_cast<int>(lNamedUVSets.size());
  const int lObjects = pScene.GetSrcObjectCount();
  for (int i = 0; i < lObjects; ++i) {
    KFbxPlug* lObject = pScene.GetSrcObject(KFbxClassId(), i);
    if (KFbxTakeNodeContainer* lContainer = dynamic_cast<KFbxTakeNodeContainer*>(lObject))
      lCounts.mAnimationCurves += CountAnimationCurves(*lContainer);
  }
  lCounts.mTextures = pScene.GetSrcObjectCount(KFbxTexture::ClassId);
  lCounts.mConstraints = pScene.GetSrcObjectCount(KFbxConstraint::ClassId);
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

}  // namespace zevude_2006_11_1
