// One scene holding every kind the FBX 5 layout carries, written by the FBX
// 5 writer (through the exporter, writer formats 3 and 4) and read back by
// the FBX 5 reader: the scene read is described the same as the scene
// written, and two writes leave the scene and the file as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/characters/kfbxcontrolset.h"
#include "character/tables/kfbxcharacterparameters.h"
#include "core/base/ktimemode.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx5writertesthelpers.h"
#include "fbx6advancedhelpers.h"
#include "writtentwicehelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnodelimits.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The same slot number indexes the character link and the control set link in BuildCharacters, and
// Describe asks the control set for this slot again.
constexpr int kHipsLink = 0;

// A number as text, to five decimals (ASCII files keep fifteen digits).
std::string Num(double pValue) { return std::to_string(std::llround(pValue * 1e5)); }

// Num scales by 1e5 and rounds, so (1, 2, 3) reads "100000,200000,300000". The fourth component is
// left out, which lets points and directions share this text.
std::string Vec(const KgeTVector& pValue) {
  return Num(pValue[0]) + "," + Num(pValue[1]) + "," + Num(pValue[2]);
}

// Goes through the vector overload, so colours and positions held in properties come out in the
// same form as vectors. The added 0 never reaches the text.
std::string Vec(const fbxDouble3& pValue) { return Vec(KgeTVector(pValue[0], pValue[1], pValue[2], 0)); }

// Skips entries 3, 7, 11 and 15, the last of each group of four, leaving twelve numbers. Each is
// followed by a space, so callers can append the next word directly.
std::string Matrix(const KgeMatrix& pMatrix) {
  std::string lText;
  for (int i = 0; i < 16; ++i) {
    if (i % 4 != 3) lText += Num(pMatrix.m[i]) + " ";
  }
  return lText;
}

// A name, or "-" for no object.
const char* NameOf(const KFbxObject* pObject) { return pObject ? pObject->GetName() : "-"; }

// The caller passes the size of the direct array because that array's type differs with each kind
// of element. A null pIndices gives an empty index list, and a missing element gives just "none".
std::string Element(const KFbxLayerElement* pElement, int pDirect, const KTypedArray<int32_t>* pIndices) {
  if (!pElement) return "none";
  std::string lText = "map " + std::to_string(pElement->GetMappingMode()) + " ref " +
                      std::to_string(pElement->GetReferenceMode()) + " direct " +
                      std::to_string(pDirect) + " indices";
  for (int i = 0; pIndices && i < pIndices->GetCount(); ++i) {
    lText += " " + std::to_string(pIndices->GetAt(i));
  }
  return lText;
}

// The textures an element's indices name, by name; without indices, those
// it holds (the reader keeps each used texture once, in order of first use).
std::string TextureNames(const KFbxLayerElementTexture* pElement) {
  std::string lText;
  // The choice rests on whether indices are present, not on the reference mode. The two loops
  // below exclude each other through this flag, and a null element runs neither and yields an
  // empty text.
  const bool lIndexed = pElement && pElement->GetIndexArray().GetCount() > 0;
  for (int i = 0; pElement && !lIndexed && i < pElement->GetDirectArray().GetCount(); ++i) {
    lText += std::string(" ") + NameOf(pElement->GetDirectArray().GetAt(i));
  }
  for (int i = 0; lIndexed && i < pElement->GetIndexArray().GetCount(); ++i) {
    // Going through the index makes the text independent of how the textures are stored. Textures
    // bark, moss with indices 1, 0 give "moss bark", and so do textures moss, bark with indices 0,
    // 1.
    const int lIndex = pElement->GetIndexArray().GetAt(i);
    // An index outside the direct array is written as "?" instead of being used to read past its
    // end, so a bad index shows up as a difference in the text.
    const bool lIn = lIndex >= 0 && lIndex < pElement->GetDirectArray().GetCount();
    lText += std::string(" ") + (lIn ? NameOf(pElement->GetDirectArray().GetAt(lIndex)) : "?");
  }
  return lText;
}

// Any element of a layer may be missing, so each count, index array and loop below tests its
// pointer first. The layer number is written too, which means that moving an element to another
// layer changes the text.
void DescribeLayers(std::ostream& pOut, KFbxGeometry& pGeometry) {
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    const KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
    const KFbxLayerElementColor* lColors = lLayer->GetVertexColors();
    const KFbxLayerElementUV* lUVs = lLayer->GetDiffuseUV();
    const KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    const KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
    pOut << "  layer " << l << "\n";
    // No index array is handed over for the normals. The word "indices" that Element writes is
    // therefore followed directly by the normals themselves.
    pOut << "   normals " << Element(lNormals, lNormals ? lNormals->GetDirectArray().GetCount() : 0, nullptr);
    for (int i = 0; lNormals && i < lNormals->GetDirectArray().GetCount(); ++i) {
      pOut << " " << Vec(lNormals->GetDirectArray().GetAt(i));
    }
    // Colours contribute their modes, count and indices, while UVs also list their values in the
    // loop that follows.
    pOut << "\n   colours "
         << Element(lColors, lColors ? lColors->GetDirectArray().GetCount() : 0,
                    lColors ? &lColors->GetIndexArray() : nullptr)
         << "\n   uvs "
         << Element(lUVs, lUVs ? lUVs->GetDirectArray().GetCount() : 0, lUVs ? &lUVs->GetIndexArray() : nullptr);
    for (int i = 0; lUVs && i < lUVs->GetDirectArray().GetCount(); ++i) {
      pOut << " (" << Num(lUVs->GetDirectArray().GetAt(i).u) << "," << Num(lUVs->GetDirectArray().GetAt(i).v) << ")";
    }
    // Materials are compared with both modes, the count and the indices. For textures only the
    // mapping mode and the names are written, since the count of stored textures can differ once
    // each used texture is kept a single time.
    pOut << "\n   materials "
         << Element(lMaterials, lMaterials ? lMaterials->GetDirectArray().GetCount() : 0,
                    lMaterials ? &lMaterials->GetIndexArray() : nullptr)
         << "\n   textures " << (lTextures ? std::to_string(lTextures->GetMappingMode()) : "none")
         << TextureNames(lTextures) << "\n";
  }
}

// Writes the parts common to geometry, then uses dynamic casts to add what belongs to a mesh, a
// nurb or a patch. DescribeAttribute has already ended its own line before calling this, so each
// item here starts a new one.
void DescribeGeometry(std::ostream& pOut, KFbxGeometry& pGeometry) {
  pOut << "  points";
  for (int i = 0; i < pGeometry.GetControlPointsCount(); ++i) pOut << " " << Vec(pGeometry.GetControlPoints()[i]);
  pOut << "\n";
  if (KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(&pGeometry)) {
    pOut << "  polygons";
    for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
      pOut << " (";
      for (int v = 0; v < lMesh->GetPolygonSize(p); ++v) pOut << " " << lMesh->GetPolygonVertex(p, v);
      // The group follows the closing bracket, so the first triangle of "box" reads "( 0 1 2 )
      // group 0".
      pOut << " ) group " << lMesh->GetPolygonGroup(p);
    }
    pOut << "\n";
  }
  DescribeLayers(pOut, pGeometry);
  for (int m = 0; m < pGeometry.GetMaterialCount(); ++m) {
    // The cast gives null for a material that is not a Phong one. Its name is still written, and
    // only the Phong values are dropped.
    const auto* lMaterial = dynamic_cast<const KFbxSurfacePhong*>(pGeometry.GetMaterial(m));
    pOut << "  material " << NameOf(pGeometry.GetMaterial(m));
    if (lMaterial) {
      pOut << " diffuse " << Vec(lMaterial->GetDiffuseColor().Get()) << " shininess "
           << Num(lMaterial->GetShininessExponent().Get());
    }
    pOut << "\n";
  }
  for (int s = 0; s < pGeometry.GetShapeCount(); ++s) {
    const KFbxShape* lShape = pGeometry.GetShape(s);
    pOut << "  shape " << pGeometry.GetShapeName(s) << " points";
    // A shape that cannot be fetched still leaves its name and an empty point list, so the shape
    // count stays visible in the text.
    for (int i = 0; lShape && i < lShape->GetControlPointsCount(); ++i) {
      pOut << " " << Vec(lShape->GetControlPoints()[i]);
    }
    pOut << "\n";
  }
  for (int d = 0; d < pGeometry.GetDeformerCount(); ++d) {
    auto* lSkin = dynamic_cast<KFbxSkin*>(pGeometry.GetDeformer(d));
    // Deformers of other kinds add nothing to the text.
    if (!lSkin) continue;
    pOut << "  skin\n";
    for (int c = 0; c < lSkin->GetClusterCount(); ++c) {
      KFbxCluster* lCluster = lSkin->GetCluster(c);
      // Both matrix getters below are handed this one variable. That works because C++17 evaluates
      // the operands of << from left to right, so the first matrix is already text when the second
      // getter runs.
      KgeMatrix lMatrix;
      pOut << "   cluster link " << NameOf(lCluster->GetLink()) << " associate "
           << NameOf(lCluster->GetAssociateModel()) << " mode " << lCluster->GetLinkMode() << " points";
      for (int i = 0; i < lCluster->GetControlPointIndicesCount(); ++i) {
        pOut << " " << lCluster->GetControlPointIndices()[i] << ":"
             << Num(lCluster->GetControlPointWeights()[i]);
      }
      pOut << "\n    transform " << Matrix(lCluster->GetTransformMatrix(lMatrix)) << "\n    link "
           << Matrix(lCluster->GetTransformLinkMatrix(lMatrix)) << "\n";
    }
  }
  // The orders, counts, types and steps are integers or enum values and are written as they are,
  // without the scaling of Num. The control points were listed above with those of any geometry.
  if (KFbxNurb* lNurb = dynamic_cast<KFbxNurb*>(&pGeometry)) {
    pOut << "  nurb order " << lNurb->GetUOrder() << "," << lNurb->GetVOrder() << " counts "
         << lNurb->GetUCount() << "," << lNurb->GetVCount() << " types " << lNurb->GetNurbUType() << ","
         << lNurb->GetNurbVType() << " steps " << lNurb->GetUStep() << "," << lNurb->GetVStep() << "\n";
  }
  if (KFbxPatch* lPatch = dynamic_cast<KFbxPatch*>(&pGeometry)) {
    pOut << "  patch types " << lPatch->GetPatchUType() << "," << lPatch->GetPatchVType() << " closed "
         << lPatch->GetUClosed() << lPatch->GetVClosed() << " caps " << lPatch->GetUBottomCap()
         << lPatch->GetUTopCap() << lPatch->GetVBottomCap() << lPatch->GetVTopCap() << "\n";
  }
}

void DescribeAttribute(std::ostream& pOut, KFbxNodeAttribute* pAttribute) {
  if (!pAttribute) {
    // The FBX 5 layout stores a node without attribute as a null of size
    // 100.
    pOut << " attribute 1 size " << Num(100.0) << "\n";
    // The text above must keep the form that the lines below produce for a KFbxNull of size 100,
    // because such a node comes back from the file with a real null attribute.
    return;
  }
  // The type number is written for every attribute. A kind without a branch below, such as the
  // optical reference, is compared by this number alone.
  pOut << " attribute " << pAttribute->GetAttributeType();
  if (auto* lNull = dynamic_cast<KFbxNull*>(pAttribute)) pOut << " size " << Num(lNull->GetSize());
  if (auto* lMarker = dynamic_cast<KFbxMarker*>(pAttribute)) {
    pOut << " marker " << lMarker->GetType() << " look " << lMarker->GetLook() << " size "
         << Num(lMarker->GetSize());
  }
  if (auto* lSkeleton = dynamic_cast<KFbxSkeleton*>(pAttribute)) {
    pOut << " skeleton " << lSkeleton->GetSkeletonType() << " size " << Num(lSkeleton->GetSize());
  }
  if (auto* lLight = dynamic_cast<KFbxLight*>(pAttribute)) {
    KgeTVector lColor;
    lLight->GetDefaultColor(lColor);
    // The name may be null, which is written as "-". Otherwise only the last part of the path is
    // used, so a different folder after reading does not count as a change.
    const char* lGobo = lLight->GetGoboFileName();
    pOut << " light " << lLight->GetLightType() << " colour " << Vec(lColor) << " intensity "
         << Num(lLight->GetDefaultIntensity()) << " cone " << Num(lLight->GetDefaultConeAngle()) << " gobo "
         << (lGobo ? std::filesystem::path(lGobo).filename().string() : "-") << " ground "
         << lLight->GetDrawGroundProjection();
  }
  if (auto* lCamera = dynamic_cast<KFbxCamera*>(pAttribute)) {
    pOut << " camera up " << Vec(lCamera->GetUpVector()) << " interest " << Vec(lCamera->GetInterestPosition())
         << " projection " << lCamera->GetCameraProjectionType() << " format " << lCamera->GetCameraFormat()
         << " film " << lCamera->GetFilmFormatIndex() << " planes " << Num(lCamera->GetNearPlane()) << ","
         << Num(lCamera->GetFarPlane()) << " focal " << Num(lCamera->GetDefaultFocalLength());
  }
  pOut << "\n";
  if (auto* lGeometry = dynamic_cast<KFbxGeometry*>(pAttribute)) DescribeGeometry(pOut, *lGeometry);
}

// The path grows with each level, so a node that lands under another parent changes its own line
// and the lines of its whole subtree. The root is called with an empty path and starts with "/".
void DescribeNode(std::ostream& pOut, KFbxNode& pNode, const std::string& pPath) {
  const std::string lPath = pPath + "/" + pNode.GetName();
  const KFbxNodeLimitsIO lLimits(pNode.GetLimits());
  pOut << "node " << lPath << " t " << Vec(pNode.GetLclTranslation()) << " r " << Vec(pNode.GetLclRotation())
       << " s " << Vec(pNode.GetLclScaling()) << " visible " << pNode.GetVisibility() << " shading "
       << pNode.GetShadingMode() << " limits";
  for (int i = 0; i < 3; ++i) {
    pOut << " " << lLimits.IsAuto(i) << lLimits.GetEnable(i) << "(" << Vec(lLimits.GetDefault(i)) << ")";
  }
  DescribeAttribute(pOut, pNode.GetNodeAttribute());
  KFbxGeometry* lGeometry = dynamic_cast<KFbxGeometry*>(pNode.GetNodeAttribute());
  for (int t = 0; t < pNode.GetTakeNodeCount(); ++t) {
    KFbxTakeNode* lTake = pNode.GetTakeNode(t);
    // Starts with the X translation curve and then adds one channel for each shape if the
    // attribute is a geometry. A null take gives a null curve, which the loop below passes over.
    std::vector<std::pair<std::string, KFCurve*>> lCurves = {
        {"tx", lTake ? lTake->GetTransformTranslationX() : nullptr}};
    for (int s = 0; lGeometry && s < lGeometry->GetShapeCount(); ++s) {
      lCurves.emplace_back(lGeometry->GetShapeName(s), lGeometry->GetShapeChannel(lTake, s));
    }
    for (const auto& lCurve : lCurves) {
      // A curve without keys is treated like a missing one, so it makes no difference whether the
      // file recreates empty curves.
      if (!lCurve.second || lCurve.second->KeyGetCount() == 0) continue;
      pOut << " take " << lTake->GetName() << " " << lCurve.first;
      for (int k = 0; k < lCurve.second->KeyGetCount(); ++k) {
        // Key times are written as the raw time value without rounding, and must match exactly.
        // Key values go through Num and match to five decimals.
        pOut << " " << lCurve.second->KeyGetTime(k).Get() << ":" << Num(lCurve.second->KeyGetValue(k));
      }
      pOut << "\n";
    }
  }
  const KFbxProperty lUser = pNode.FindProperty("Range (Number)");
  // Nodes without this property add no line, so losing it in the file shows up as a missing line.
  if (lUser.IsValid()) {
    double lValue = 0.0;
    lUser.Get(&lValue, eFbxDouble);
    pOut << " user " << Num(lValue) << " limits " << Num(lUser.GetMinLimit()) << "," << Num(lUser.GetMaxLimit())
         << "\n";
  }
  // The FBX 5 layout lists the children of every node but the root: the
  // root's children come back in name order.
  std::vector<std::string> lChildren;
  // Each child is written to a stream of its own, so its whole subtree is one string. Sorting then
  // moves complete subtrees and never mixes the lines of different children.
  for (int i = 0; i < pNode.GetChildCount(); ++i) {
    std::ostringstream lChild;
    DescribeNode(lChild, *pNode.GetChild(i), lPath);
    lChildren.push_back(lChild.str());
  }
  // Only the root has no parent. Below it the children stay in their stored order, so a changed
  // order there is a difference.
  if (!pNode.GetParent()) std::sort(lChildren.begin(), lChildren.end());
  for (const std::string& lChild : lChildren) pOut << lChild;
}

// The scene's content as text, one line per item.
std::string Describe(KFbxScene& pScene) {
  std::ostringstream lOut;
  DescribeNode(lOut, *pScene.GetRootNode(), "");
  // Textures by name: the scene lists them in the order they were made.
  std::vector<std::string> lTextures;
  for (int t = 0; t < pScene.GetTextureCount(); ++t) {
    KFbxTexture* lTexture = pScene.GetTexture(t);
    // The name comes right after the fixed word, so the sort below orders by name first. As with
    // the gobo, the folder is dropped, since a medium taken out of the file may lie elsewhere.
    lTextures.push_back(std::string("texture ") + lTexture->GetName() + " file " +
                        std::filesystem::path(lTexture->GetFileName()).filename().string() + " blend " +
                        std::to_string(lTexture->GetBlendMode()) + " alpha " +
                        Num(lTexture->GetDefaultAlpha()) + "\n");
  }
  std::sort(lTextures.begin(), lTextures.end());
  for (const std::string& lTexture : lTextures) lOut << lTexture;
  // Poses are not sorted, so their order in the scene is part of the comparison, as it is for
  // character poses, characters and takes.
  for (int p = 0; p < pScene.GetPoseCount(); ++p) {
    KFbxPose* lPose = pScene.GetPose(p);
    lOut << "pose " << lPose->GetName() << " bind " << lPose->IsBindPose();
    for (int i = 0; i < lPose->GetCount(); ++i) {
      lOut << " [" << NameOf(lPose->GetNode(i)) << " " << Matrix(lPose->GetMatrix(i)) << "local "
           << lPose->IsLocalMatrix(i) << "]";
    }
    lOut << "\n";
  }
  for (int p = 0; p < pScene.GetCharacterPoseCount(); ++p) {
    KFbxCharacterPose* lPose = pScene.GetCharacterPose(p);
    lOut << "character pose " << lPose->GetName() << "\n";
    // A character pose holds its nodes in a scene of its own, so DescribeNode on the main scene
    // does not reach them. Only the direct children of that scene's root are listed.
    if (KFbxScene* lPoseScene = lPose->GetPoseScene()) {
      for (int i = 0; i < lPoseScene->GetRootNode()->GetChildCount(); ++i) {
        KFbxNode* lNode = lPoseScene->GetRootNode()->GetChild(i);
        lOut << " posed " << lNode->GetName() << " t " << Vec(lNode->GetLclTranslation()) << "\n";
      }
    }
  }
  for (int c = 0; c < pScene.GetCharacterCount(); ++c) {
    KFbxCharacter* lCharacter = pScene.GetCharacter(c);
    lOut << "character " << lCharacter->GetName() << " input " << lCharacter->GetInputType();
    // Tries the slots one by one and skips those for which no link is returned. The slot number is
    // part of the text. A link in slot 200 or above would not appear.
    for (int i = 0; i < 200; ++i) {
      KFbxCharacterLink lLink;
      if (!lCharacter->GetCharacterLink(i, &lLink)) continue;
      lOut << " [" << i << " " << NameOf(lLink.mNode) << " " << lLink.mTemplateName.Buffer() << " t "
           << Vec(lLink.mOffsetT) << "]";
    }
    KFbxControlSetLink lControl;
    if (lCharacter->GetControlSet().GetControlSetLink(kHipsLink, &lControl)) {
      lOut << " control " << NameOf(lControl.mNode);
    }
    lOut << " parameter " << Num(lCharacter->GetParameters().GetValue(GetCharacterParameterIndex("HipsTOffsetY")))
         << "\n";
  }
  KTypedArray<KString*> lTakes;
  pScene.FillTakeNameArray(lTakes);
  for (int t = 0; t < lTakes.GetCount(); ++t) {
    const KFbxTakeInfo* lInfo = pScene.GetTakeInfo(*lTakes.GetAt(t));
    lOut << "take " << lTakes.GetAt(t)->Buffer();
    // A take may have a name without further information, and then only the name is written. The
    // span is given as raw time values, like the key times.
    if (lInfo) {
      lOut << " comments " << lInfo->mDescription.Buffer() << " span " << lInfo->mLocalTimeSpan.GetStart().Get()
           << "," << lInfo->mLocalTimeSpan.GetStop().Get();
    }
    lOut << "\n";
  }
  // The loop above reads the names through the pointers in this array, so it can be cleared only
  // after the loop.
  ClearStringArray(lTakes);
  KFbxNode* lSwitcher = pScene.GetCameraSwitcherNode();
  // A missing switcher node, or one with another kind of attribute, ends in a null pointer here
  // and adds no line.
  if (auto* lAttribute = lSwitcher ? dynamic_cast<KFbxCameraSwitcher*>(lSwitcher->GetNodeAttribute()) : nullptr) {
    lOut << "switcher " << lAttribute->GetDefaultCameraIndex() << "\n";
  }
  KFbxGlobalLightSettings& lLight = pScene.GetGlobalLightSettings();
  KFbxGlobalTimeSettings& lTime = pScene.GetGlobalTimeSettings();
  KFbxGlobalCameraSettings& lCameras = pScene.GetGlobalCameraSettings();
  lOut << "settings ambient " << Num(lLight.GetAmbientColor().red) << " fog " << lLight.GetFogEnable()
       << " planes " << lLight.GetShadowPlaneCount() << " mode " << lTime.GetTimeMode() << " markers "
       << lTime.GetTimeMarkerCount() << " camera " << lCameras.GetDefaultCamera() << " top near "
       << Num(lCameras.GetCameraProducerTop()->GetNearPlane()) << "\n";
  return lOut.str();
}

// The test parameter is the writer format. BuildScene fills mScene in steps, and the pointers kept
// in the members hand nodes and the mesh from one step to the next. They are set anew for each
// test and are not deleted here.
class WriterFbx5WholeScene : public WriterFbx5Test, public ::testing::WithParamInterface<int> {
 protected:
  // Every kind of the FBX 5 layout at least once.
  void BuildScene() {
    // Hierarchy, transforms, limits, the node fields, a take.
    KFbxNode* lGroup = AddHeldNode("group", true);
    lGroup->SetLclTranslation(KgeTVector(1, 2, 3, 0));
    lGroup->SetLclRotation(KgeTVector(10, 20, 30, 0));
    lGroup->SetLclScaling(KgeTVector(2, 1, 0.5, 0));
    lGroup->SetShadingMode(4);
    AddWalk(*lGroup);
    // A failed ASSERT in a helper returns only from that helper. Without this check the code below
    // would go on with a scene that lacks the take.
    if (HasFatalFailure()) return;
    KFbxTakeInfo* lWalk = mScene->GetTakeInfo(KString("walk"));
    ASSERT_NE(lWalk, nullptr);
    // The local span differs from the reference span at both ends. Describe writes the local one,
    // so mixing up the two while writing or reading would give 0 and 3 seconds instead of 0.5 and
    // 2.
    lWalk->mLocalTimeSpan.Set(Seconds(0.5), Seconds(2.0));
    lWalk->mReferenceTimeSpan.Set(Seconds(0.0), Seconds(3.0));
    AddRangeProperty(*lGroup);

    // Attributes.
    KFbxNull* lNull = KFbxNull::Create(mManager, "");
    // Any size but 100 will do here, as 100 is what a node without attribute is described with.
    lNull->SetSize(25.0);
    AddNode("null", lNull, lGroup);
    KFbxMarker* lMarker = KFbxMarker::Create(mManager, "");
    lMarker->SetType(KFbxMarker::eOPTICAL);
    AddNode("marker", lMarker);
    lMarker->SetLook(KFbxMarker::eSPHERE);
    lMarker->SetSize(7.0);
    KFbxSkeleton* lRoot = KFbxSkeleton::Create(mManager, "");
    lRoot->SetSkeletonType(KFbxSkeleton::eROOT);
    // Kept for BuildRig and BuildCharacters, which link clusters, poses and characters to these
    // two nodes.
    mUpper = AddNode("upper", lRoot);
    KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
    lLimb->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
    lLimb->SetSize(12.0);
    mLower = AddNode("lower", lLimb, mUpper);
    mLower->SetLclTranslation(KgeTVector(0, -4, 0, 0));
    mGobo = PathOf("leaves.tif");
    // Two lights name the same gobo file, so one medium is used twice in the scene. Only its path
    // is set here, and no file is written for it as there is for the texture.
    for (const char* lName : {"key", "fill"}) {
      KFbxLight* lLight = KFbxLight::Create(mManager, "");
      AddNode(lName, lLight);
      lLight->SetLightType(KFbxLight::eSPOT);
      lLight->SetDefaultIntensity(80.0);
      lLight->SetDefaultConeAngle(30.0);
      lLight->SetGoboFileName(mGobo.c_str());
      lLight->SetDrawGroundProjection(true);
    }
    AddEye();
    AddNode("optical", KFbxOpticalReference::Create(mManager, ""));
    KFbxNode* lSwitcher = mScene->GetCameraSwitcherNode();
    ASSERT_NE(lSwitcher, nullptr);
    static_cast<KFbxCameraSwitcher*>(lSwitcher->GetNodeAttribute())->SetDefaultCameraIndex(1);

    // The order matters. BuildMesh looks up "group", made above, and sets mMesh. BuildRig needs
    // mMesh, mUpper and mLower, and BuildCharacters needs the two nodes. An ASSERT failing inside
    // one of them does not stop the others, so the tests check HasFatalFailure after BuildScene.
    BuildMesh();
    AddNurbAndPatch();
    BuildRig();
    BuildCharacters();

    // Settings.
    mScene->GetGlobalLightSettings().SetAmbientColor(KgeRGBAVector(0.1, 0.2, 0.3, 1.0));
    mScene->GetGlobalLightSettings().SetFogEnable(true);
    KFbxShadowPlane lPlane;
    mScene->GetGlobalLightSettings().AddShadowPlane(lPlane);
    mScene->GetGlobalTimeSettings().SetTimeMode(TimeModeFromName("25"));
    KFbxTimeMarker lMarkerTime;
    lMarkerTime.mName = "cue";
    lMarkerTime.mTime = Seconds(1.5);
    mScene->GetGlobalTimeSettings().AddTimeMarker(lMarkerTime);
    mScene->GetGlobalCameraSettings().SetDefaultCamera("Producer Top");
    // Describe reads this value back from the same producer camera, giving "top near 300000".
    mScene->GetGlobalCameraSettings().GetCameraProducerTop()->SetNearPlane(3.0);
  }

  // "box": two polygons with normals, colours, groups, a material, a
  // texture read from a file, UVs, a second texture layer and a shape.
  void BuildMesh() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    lMesh->InitNormals(4);
    for (int i = 0; i < 4; ++i) {
      lMesh->SetControlPointAt(KgeTVector(i, i * 0.5, -i, 1), KgeTVector(0, 1, 0, 0), i);
    }
    // The third argument is the polygon group, 0 here and 3 for the second triangle. The triangles
    // share points 0 and 2, so four points make six polygon corners.
    lMesh->BeginPolygon(-1, -1, 0);
    for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
    lMesh->BeginPolygon(-1, -1, 3);
    for (int i : {0, 2, 3}) lMesh->AddPolygon(i);
    KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
    lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    lColors->SetReferenceMode(KFbxLayerElement::eDIRECT);
    // One colour for each control point, with red running 0, 0.25, 0.5 and 0.75, in line with the
    // mapping by control point and direct reference set above.
    for (int i = 0; i < 4; ++i) lColors->GetDirectArray().Add({0.25 * i, 0.5, 1.0, 1.0});
    // Layer 0 is used without a null check from here on, relying on the mesh calls above having
    // made it.
    lMesh->GetLayer(0)->SetVertexColors(lColors);
    AddNode("box", lMesh, Find(mScene->GetRootNode(), "group"));

    KFbxSurfacePhong* lShiny = KFbxSurfacePhong::Create(mManager, "shiny");
    lShiny->GetDiffuseColor().Set(fbxDouble3(0.2, 0.4, 0.6));
    lShiny->GetShininessExponent().Set(25.0);
    lMesh->AddMaterial(lShiny);
    mScene->ConnectSrcObject(lShiny);
    KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    lMaterials->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    // With one material for the whole mesh a single index is enough, and 0 names the first
    // material, "shiny".
    lMaterials->GetIndexArray().Add(0);

    mMedium = PathOf("wood.raw");
    // The file must exist before the export, because an embedding writer copies its bytes. All
    // three textures of the mesh point to it.
    WriteFileBytes(mMedium, FileBytes{'w', 'o', 'o', 'd', 1, 2, 3});
    KFbxTexture* lWood = KFbxTexture::Create(mManager, "wood");
    lWood->SetFileName(mMedium.c_str());
    lWood->SetDefaultAlpha(0.75);
    lMesh->AddTexture(lWood);
    // Describe finds a texture both through the mesh layers and through the scene's own list, so
    // it is connected to both.
    mScene->ConnectSrcObject(lWood);
    lMesh->InitTextureUVIndices(2);
    for (int i = 0; i < 3; ++i) lMesh->AddTextureUV(KgeVector2(i * 0.5, 1.0));
    // One index for each of the six polygon corners: 0, 1, 2 for the first triangle and again for
    // the second. They point to three UVs whose u is 0, 0.5 and 1.
    for (int i = 0; i < 6; ++i) lMesh->GetLayer(0)->GetDiffuseUV()->GetIndexArray().Add(i % 3);

    // A second texture layer, one texture per polygon.
    lMesh->CreateLayer();
    KFbxLayerElementTexture* lSecond = mManager->CreateLayerElementTexture("");
    lSecond->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lSecond->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (const char* lName : {"bark", "moss"}) {
      KFbxTexture* lTexture = KFbxTexture::Create(mManager, lName);
      lTexture->SetFileName(mMedium.c_str());
      lSecond->GetDirectArray().Add(lTexture);
      mScene->ConnectSrcObject(lTexture);
    }
    // The first polygon gets index 1, "moss", and the second gets index 0, "bark". The order is
    // crossed on purpose against the stored one, so ignoring the indices would give "bark moss"
    // instead of "moss bark".
    lSecond->GetIndexArray().Add(1);
    lSecond->GetIndexArray().Add(0);
    lMesh->GetLayer(1)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lSecond);

    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(4);
    // Only point 2 differs from the mesh: it moves from (2, 1, -2) to (2, 1, 1). The other three
    // repeat the mesh points.
    for (int i = 0; i < 4; ++i) lShape->GetControlPoints()[i] = KgeTVector(i, i * 0.5, i == 2 ? 1.0 : -i, 1);
    lMesh->AddShape(lShape, "grin");
    mMesh = lMesh;
    // The shape animated in the take "walk".
    KFbxNode* lBox = Find(mScene->GetRootNode(), "box");
    ASSERT_NE(lBox->AddTakeNode("walk"), nullptr);
    // Index 1 relies on the node already having a take node at index 0 when "walk" is added. The
    // shape must have been added to the mesh before, as the channel is asked for by shape number
    // 0.
    KFCurve* lChannel = lMesh->GetShapeChannel(lBox->GetTakeNode(1), 0);
    ASSERT_NE(lChannel, nullptr);
    lChannel->KeyAppendFast(Seconds(1.0), 0.0f);
    lChannel->KeyAppendFast(Seconds(1.5), 100.0f);
  }

  // A skin on "box" with two clusters, a bind and a rest pose.
  void BuildRig() {
    KFbxSkin* lSkin = KFbxSkin::Create(mManager, "skin");
    mMesh->AddDeformer(lSkin);
    const KgeMatrix lTransform = Trs(KgeTVector(1, 2, 3, 0), KgeTVector(10, 20, 30, 0));
    // Rotation and a scale of 2 make this matrix clearly different from lTransform, so exchanging
    // the two cluster matrices would show in the text.
    const KgeMatrix lLink = Trs(KgeTVector(0, 1, 0, 0), KgeTVector(0, 0, 45, 0), KgeTVector(2, 2, 2, 0));
    KFbxCluster* lFirst = KFbxCluster::Create(mManager, "first");
    lFirst->SetLink(mUpper);
    lFirst->SetLinkMode(KFbxCluster::eTOTAL1);
    lFirst->SetAssociateModel(mLower);
    lFirst->AddControlPointIndex(0, 0.25);
    lFirst->AddControlPointIndex(3, 0.5);
    lFirst->SetTransformMatrix(lTransform);
    lFirst->SetTransformLinkMatrix(lLink);
    lSkin->ConnectSrcObject(lFirst);
    KFbxCluster* lSecond = KFbxCluster::Create(mManager, "second");
    lSecond->SetLink(mLower);
    // This cluster sets no mode, associate or matrices, so the defaults of a cluster go through
    // the file as well. Point 2 belongs to neither cluster.
    lSecond->AddControlPointIndex(1, 1.0);
    lSkin->ConnectSrcObject(lSecond);

    KFbxPose* lBind = KFbxPose::Create(mManager, "bind");
    lBind->SetIsBindPose(true);
    // Uses the same matrix as the link matrix of the first cluster, which is bound to the same
    // node.
    lBind->Add(mUpper, lLink);
    mScene->ConnectSrcObject(lBind);
    KFbxPose* lRest = KFbxPose::Create(mManager, "rest");
    lRest->SetIsBindPose(false);
    // The last argument marks the matrix as local, so Describe ends this entry with "local 1",
    // while the bind pose entry is added without it.
    lRest->Add(mLower, lTransform, true);
    mScene->ConnectSrcObject(lRest);
  }

  // A character on the skeleton, a second one driven by it, and a character
  // pose with its own scene.
  void BuildCharacters() {
    KFbxCharacter* lHero = mScene->GetCharacter(mScene->CreateCharacter("hero"));
    KFbxCharacter* lDouble = mScene->GetCharacter(mScene->CreateCharacter("double"));
    // Both characters are used through their pointers below, so the function stops here if either
    // was not made.
    ASSERT_TRUE(lHero && lDouble);
    KFbxCharacterLink lLink;
    lLink.mNode = mUpper;
    lLink.mTemplateName = "pelvis";
    lLink.mOffsetT = KgeTVector(1, 2, 3, 0);
    ASSERT_TRUE(lHero->SetCharacterLink(kHipsLink, lLink, true));
    lHero->GetParameters().SetValue(GetCharacterParameterIndex("HipsTOffsetY"), 12.5);
    KFbxControlSetLink lControl;
    lControl.mNode = mLower;
    ASSERT_TRUE(lHero->GetControlSet().SetControlSetLink(kHipsLink, lControl));
    // "double" takes its motion from "hero", which gives the two characters different input types
    // in the text.
    lDouble->SetInput(KFbxCharacter::eInputCharacter, lHero);

    const int lIndex = mScene->CreateCharacterPose("stance");
    ASSERT_GE(lIndex, 0);
    KFbxScene* lPoseScene = mScene->GetCharacterPose(lIndex)->GetPoseScene();
    ASSERT_NE(lPoseScene, nullptr);
    KFbxNode* lPosed = KFbxNode::Create(mManager, "posed hips");
    lPosed->SetLclTranslation(KgeTVector(0, 95, 0, 0));
    // The node goes under the root of the pose's own scene, not that of mScene, and is described
    // there with a Y translation of 9500000.
    lPoseScene->GetRootNode()->AddChild(lPosed);
  }

  // Writes mScene in the format of the running test with media embedded. The option is set in a
  // callback because the base class makes the writer options.
  bool ExportEmbedded(const std::string& pName) {
    return ExportWith(pName, GetParam(), [](KFbxStreamOptionsFbxWriter& pOptions) {
      pOptions.SetBoolOption("EMBEDDED", true);
    });
  }

  KFbxNode* mUpper = nullptr;
  KFbxNode* mLower = nullptr;
  KFbxMesh* mMesh = nullptr;
  // Path of the texture file written by BuildMesh. The binary test deletes this file before
  // reading.
  std::string mMedium;
  std::string mGobo;
};

TEST_P(WriterFbx5WholeScene, ReadsBackAsWritten) {
  BuildScene();
  if (HasFatalFailure()) return;
  // Taken before the first export, this text is the reference for both the unchanged scene and the
  // scene read back.
  const std::string lBefore = Describe(*mScene);

  const std::string lName = GetParam() == kFbx5Binary ? "whole.fbx" : "whole_ascii.fbx";
  ASSERT_TRUE(ExportEmbedded("first_" + lName));
  ASSERT_TRUE(ExportEmbedded(lName));
  // Writing changed nothing in the scene, and both files hold the same
  // content, the creation stamps aside.
  EXPECT_EQ(Describe(*mScene), lBefore);
  const std::vector<TField> lFirst = ReadSection("first_" + lName);
  const std::vector<TField> lSecond = ReadSection(lName);
  // Has to stop the test on a mismatch: equal name lists mean equal lengths, which keeps
  // lSecond[i] in range in the loop below.
  ASSERT_EQ(Names(lFirst), Names(lSecond));
  for (size_t i = 0; i < lFirst.size(); ++i) {
    const std::string& lField = lFirst[i].mName;
    // These fields change from one write to the next, so they are left out, while the other
    // top-level fields are compared in full.
    if (lField == "FBXHeaderExtension" || lField == "CreationTime" || lField == "FileId") continue;
    EXPECT_EQ(Dump(lFirst[i]), Dump(lSecond[i])) << lFirst[i].mName;
  }

  // A binary file carries the medium: reading finds it without the
  // original.
  if (GetParam() == kFbx5Binary) std::filesystem::remove(mMedium);
  ASSERT_TRUE(Import(lName)) << mImportError;
  EXPECT_EQ(Describe(*mRead), lBefore);
  // Without at least one texture the loop below would check nothing and still pass.
  ASSERT_GT(mRead->GetTextureCount(), 0);
  for (int t = 0; t < mRead->GetTextureCount(); ++t) {
    // The description compares file names only, so this checks that the full path leads to a file.
    // In the binary case the original is gone, and the file must come from the embedded copy.
    EXPECT_TRUE(std::filesystem::exists(mRead->GetTexture(t)->GetFileName()))
        << mRead->GetTexture(t)->GetFileName();
  }
}

// The enum values are cast because the fixture's parameter is a plain int. The last argument
// replaces the default numeric test suffix with a readable one.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, WriterFbx5WholeScene,
                         ::testing::Values(static_cast<int>(kFbx5Binary), static_cast<int>(kFbx5Ascii)),
                         [](const ::testing::TestParamInfo<int>& pInfo) {
                           return pInfo.param == kFbx5Binary ? "Binary" : "Ascii";
                         });

// The same scene written as FBX 6 ASCII (writer format 1) and as FBX 5
// ASCII, then each file converted again three times (read, written in its
// own format): the conversions give the same file, time stamps aside.
class WholeSceneConversions : public WriterFbx5WholeScene {};

TEST_P(WholeSceneConversions, ConvertingTheOutputAgainGivesTheSameFile) {
  BuildScene();
  if (HasFatalFailure()) return;
  const int lFormat = GetParam();
  // The format number goes into each file name, so the runs for the two formats do not overwrite
  // each other's files.
  const std::string lTag = std::to_string(lFormat);
  // Written without embedding, so the media stay beside the files and the texture path still leads
  // to the original during the conversions.
  ASSERT_TRUE(Export("source" + lTag + ".fbx", lFormat));
  std::string lPrevious = "source" + lTag + ".fbx";
  std::vector<FileBytes> lConverted;
  for (int lPass = 1; lPass <= 3; ++lPass) {
    SCOPED_TRACE("pass " + std::to_string(lPass));
    ASSERT_TRUE(Import(lPrevious)) << mImportError;
    const std::string lNext = "pass" + std::to_string(lPass) + "_" + lTag + ".fbx";
    // Export writes mScene, so the scene just read takes its place for the write.
    std::swap(mScene, mRead);
    const bool lWritten = Export(lNext, lFormat);
    // Swapped back before the result is checked, because a failing ASSERT returns at once and
    // would leave the two members exchanged.
    std::swap(mScene, mRead);
    ASSERT_TRUE(lWritten);
    lConverted.push_back(WithoutWritingTime(PathOf(lNext)));
    // Two empty results would compare as equal below, so an empty one ends the test here.
    ASSERT_FALSE(lConverted.back().empty());
    lPrevious = lNext;
  }
  // The list holds passes 1 to 3 at indices 0 to 2. The source file is not compared, so the first
  // conversion may still change it. After that the output has to stay the same byte for byte,
  // apart from the time stamps.
  EXPECT_TRUE(lConverted[1] == lConverted[2]) << "the third conversion changed the file";
  EXPECT_TRUE(lConverted[0] == lConverted[1]) << "the second conversion changed the file";
}

// Runs the conversions once for each ASCII format. The test of the base fixture is not repeated
// here, since tests belong to the fixture named in TEST_P.
INSTANTIATE_TEST_SUITE_P(Fbx6AndFbx5Ascii, WholeSceneConversions,
                         ::testing::Values(1, static_cast<int>(kFbx5Ascii)),
                         [](const ::testing::TestParamInfo<int>& pInfo) {
                           return pInfo.param == 1 ? "Fbx6Ascii" : "Fbx5Ascii";
                         });

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
