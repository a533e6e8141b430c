// A text dump of a scene for the Collada tests: nodes with their transforms,
// rotation orders and attributes, meshes with their layers, materials,
// textures and take information.
#include <sstream>

#include "collada_test_util.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/base/kgevector.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {

namespace {

// Formats in a stream of its own, so a precision set on the dump's stream does not reach the
// vectors; they use the default of six significant digits.
std::string Vector(const fbxDouble3& pValue) {
  std::ostringstream lText;
  lText << "(" << pValue[0] << " " << pValue[1] << " " << pValue[2] << ")";
  return lText.str();
}

// Leaves out the fourth component, so a difference in it never shows in a dump.
std::string Vector(const KgeTVector& pValue) {
  return Vector(fbxDouble3(pValue[0], pValue[1], pValue[2]));
}

// Writes one line for a layer element, or nothing for a null one. The caller passes the size of
// the direct array, as it holds the element by its own type and this function only by the base.
// Indices 0 0 1 over two direct values end the line with "direct 2 index 0 0 1".
void DumpElement(std::ostringstream& pText, const char* pLabel, const KFbxLayerElement* pElement,
                 int pDirectCount) {
  if (!pElement) return;
  pText << "    " << pLabel << " map " << pElement->GetMappingMode() << " ref "
        << pElement->GetReferenceMode() << " direct " << pDirectCount << " index";
  for (int i = 0; i < pElement->GetIndexArray().GetCount(); ++i) {
    pText << " " << pElement->GetIndexArray().GetAt(i);
  }
  // The name is added only when it is not empty; its first character is read, so GetName must not
  // give null.
  if (*pElement->GetName()) pText << " name " << pElement->GetName();
  pText << "\n";
}

// Writes the polygons as lists of control point indices, so two triangles over four points give
// "mesh points 4 polygons [0 1 2] [0 2 3]". The elements of each layer follow in a fixed order,
// which keeps the dumps of equal meshes equal as text.
void DumpMesh(std::ostringstream& pText, KFbxMesh& pMesh) {
  pText << "  mesh points " << pMesh.GetControlPointsCount() << " polygons";
  for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
    pText << " [";
    for (int c = 0; c < pMesh.GetPolygonSize(p); ++c) pText << (c ? " " : "") << pMesh.GetPolygonVertex(p, c);
    pText << "]";
  }
  pText << "\n";
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    pText << "   layer " << l << "\n";
    if (lLayer->GetNormals()) DumpElement(pText, "normals", lLayer->GetNormals(), lLayer->GetNormals()->GetDirectArray().GetCount());
    if (lLayer->GetVertexColors()) DumpElement(pText, "colors", lLayer->GetVertexColors(), lLayer->GetVertexColors()->GetDirectArray().GetCount());
    if (lLayer->GetUVs()) DumpElement(pText, "uvs", lLayer->GetUVs(), lLayer->GetUVs()->GetDirectArray().GetCount());
    if (const KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials()) {
      DumpElement(pText, "materials", lMaterials, lMaterials->GetDirectArray().GetCount());
      for (int m = 0; m < lMaterials->GetDirectArray().GetCount(); ++m) {
        KFbxSurfaceMaterial* lMaterial = lMaterials->GetDirectArray().GetAt(m);
        // An empty material slot is written out rather than passed over, so the entries keep their
        // positions in the direct array.
        pText << "     material " << (lMaterial ? lMaterial->GetName() : "(null)") << "\n";
      }
    }
    // Goes through the element types by number, as each texture channel has its own.
    // IsTextureChannel is asked first, so GetTextures is called only with types that are channels.
    for (int t = KFbxLayerElement::eDIFFUSE_TEXTURES; t <= KFbxLayerElement::eLAST_ELEMENT_TYPE; ++t) {
      const KFbxLayerElementTexture* lTextures = KFbxLayer::IsTextureChannel(t) ? lLayer->GetTextures(t) : nullptr;
      if (!lTextures) continue;
      // The channel's number in the label keeps two channels with the same textures apart in the
      // dump.
      std::string lLabel = "textures " + std::to_string(t);
      DumpElement(pText, lLabel.c_str(), lTextures, lTextures->GetDirectArray().GetCount());
      for (int i = 0; i < lTextures->GetDirectArray().GetCount(); ++i) {
        KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(i);
        // The file name may hold the folder of the document read. A test that compares dumps from
        // different folders has to replace it first, as the threads test does.
        pText << "     texture " << lTexture->GetName() << " file " << lTexture->GetFileName()
              << " relative " << lTexture->GetRelativeFileName() << " blend "
              << lTexture->GetBlendMode() << "\n";
      }
    }
  }
}

// Shapes, and skins with each cluster's link and number of points.
void DumpDeformers(std::ostringstream& pText, KFbxMesh& pMesh) {
  for (int i = 0; i < pMesh.GetShapeCount(); ++i) {
    pText << "   shape " << pMesh.GetShapeName(i) << " weight " << pMesh.GetShapeChannelDefaultValue(i) << "\n";
  }
  // k counts the skins only, not all deformers, and the same type filter in GetDeformerOfType is
  // what makes the cast to KFbxSkin right.
  for (int k = 0; k < pMesh.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN); ++k) {
    auto* lSkin = static_cast<KFbxSkin*>(pMesh.GetDeformerOfType(k, KFbxGeometry::eDEFORMER_SKIN));
    pText << "   skin";
    for (int c = 0; c < lSkin->GetClusterCount(); ++c) {
      KFbxCluster* lCluster = lSkin->GetCluster(c);
      // A cluster need not have a link; its point count is still written.
      pText << " [" << (lCluster->GetLink() ? lCluster->GetLink()->GetName() : "(none)") << " "
            << lCluster->GetControlPointIndicesCount() << "]";
    }
    pText << "\n";
  }
}

// Cameras, lights and skeletons with their main values.
void DumpAttribute(std::ostringstream& pText, KFbxNode* pNode) {
  if (KFbxCamera* lCamera = pNode->GetCamera()) {
    pText << "  camera projection " << lCamera->GetCameraProjectionType() << " aperture "
          << lCamera->GetApertureMode() << " fov " << lCamera->GetDefaultFieldOfView() << "\n";
  }
  if (KFbxLight* lLight = pNode->GetLight()) {
    pText << "  light type " << lLight->GetLightType() << " intensity " << lLight->GetDefaultIntensity()
          << " cone " << lLight->GetDefaultConeAngle() << "\n";
  }
  if (KFbxSkeleton* lSkeleton = pNode->GetSkeleton()) {
    pText << "  skeleton " << lSkeleton->GetSkeletonType() << "\n";
  }
}

// The key counts of the node's curves in "Take 001" that have keys.
void DumpKeys(std::ostringstream& pText, KFbxNode* pNode) {
  // The current take is remembered because the curves can only be reached by making "Take 001"
  // current. Both ways out put it back, so that dumping leaves the scene as it was and the take
  // line at the end of SceneDump is not affected.
  int lCurrent = pNode->GetCurrentTakeNodeIndex();
  // Fails for a node without this take, which then gets no key lines at all.
  if (!pNode->SetCurrentTakeNode("Take 001")) {
    pNode->SetCurrentTakeNode(lCurrent);
    return;
  }
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  // The curves are fetched here, while "Take 001" is current; a channel without a curve gives a
  // null entry.
  const struct {
    const char* label;
    KFCurve* curve;
  } kCurves[] = {{"TX", lTake->GetTransformTranslationX()}, {"TY", lTake->GetTransformTranslationY()},
                 {"TZ", lTake->GetTransformTranslationZ()}, {"RX", lTake->GetTransformRotationX()},
                 {"RY", lTake->GetTransformRotationY()},    {"RZ", lTake->GetTransformRotationZ()},
                 {"SX", lTake->GetTransformScalingX()},     {"SY", lTake->GetTransformScalingY()},
                 {"SZ", lTake->GetTransformScalingZ()}};
  for (const auto& lCurve : kCurves) {
    // Missing curves and curves without keys are both left out, so the dump cannot tell one from
    // the other.
    if (lCurve.curve && lCurve.curve->KeyGetCount() > 0) {
      pText << "  keys " << lCurve.label << " " << lCurve.curve->KeyGetCount() << "\n";
    }
  }
  pNode->SetCurrentTakeNode(lCurrent);
}

// Writes a node and then its children depth first, in child order. Only the node's own line is
// indented by its depth, so a grandchild of the root starts with two spaces; the lines on
// attributes, meshes and keys have fixed indents and belong to the last node line above them.
void DumpNode(std::ostringstream& pText, KFbxNode* pNode, int pDepth) {
  int lOrder = 0;
  pNode->GetRotationOrder(0, lOrder);
  pText << std::string(pDepth, ' ') << "node " << pNode->GetName() << " T "
        << Vector(pNode->GetLclTranslation()) << " R " << Vector(pNode->GetLclRotation()) << " S "
        << Vector(pNode->GetLclScaling()) << " order " << lOrder;
  // Written only when rotation is active, so a pre-rotation set on a node without it leaves no
  // trace in the dump.
  if (pNode->GetRotationActive()) pText << " pre " << Vector(pNode->GetPreRotation(0));
  pText << " pivot " << Vector(pNode->GetRotationPivot(0));
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  // 0 stands for a node without an attribute.
  pText << " attribute " << (lAttribute ? lAttribute->GetAttributeType() : 0) << "\n";
  DumpAttribute(pText, pNode);
  if (KFbxMesh* lMesh = pNode->GetMesh()) {
    DumpMesh(pText, *lMesh);
    DumpDeformers(pText, *lMesh);
  }
  DumpKeys(pText, pNode);
  for (int i = 0; i < pNode->GetChildCount(); ++i) DumpNode(pText, pNode->GetChild(i), pDepth + 1);
}

}  // namespace

// Starts at the root, which must exist, and closes with the scene's counts and its current take.
// Tests compare the whole text, so any change in wording or order here changes what they compare.
std::string SceneDump(KFbxScene& pScene) {
  std::ostringstream lText;
  // Six significant digits hide rounding noise: 0.30000000000000004 is written as 0.3. This covers
  // the numbers written straight to the dump, such as fields of view and weights.
  lText.precision(6);
  DumpNode(lText, pScene.GetRootNode(), 0);
  lText << "materials " << pScene.GetMaterialCount() << " textures " << pScene.GetTextureCount()
        << "\n";
  lText << "takes " << pScene.GetTakeInfoCount() << " current " << pScene.GetCurrentTakeName()
        << "\n";
  // Without take information under the current take's name the last line is left out.
  if (KFbxTakeInfo* lInfo = pScene.GetTakeInfo(KString(pScene.GetCurrentTakeName()))) {
    // The times are the plain numbers of Get, not turned into seconds, so they are compared as
    // exact values.
    lText << "take " << lInfo->mName.Buffer() << " " << lInfo->mLocalTimeSpan.GetStart().Get()
          << " " << lInfo->mLocalTimeSpan.GetStop().Get() << "\n";
  }
  return lText.str();
}

}  // namespace test
}  // namespace zevude_2006_11_1
