// The Collada writer's nodes: the "node" element, its transform stack (or one
// matrix), the "-Pivot" node of a geometric transform and the instance of the
// node attribute with its material bindings.
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "collada/internal/kcolladawriterimpl.h"
#include "core/base/kgequaternion.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const xmlChar* X(const char* pText) { return reinterpret_cast<const xmlChar*>(pText); }

bool IsNonZero(double pValue) { return !(std::fabs(pValue) < 1e-6); }

bool HasNonZeroComponent(const KgeTVector& pVector) {
  return IsNonZero(pVector[0]) || IsNonZero(pVector[1]) || IsNonZero(pVector[2]);
}

bool DiffersFrom(const KgeTVector& pVector, double pValue) {
  return IsNonZero(pVector[0] - pValue) || IsNonZero(pVector[1] - pValue) ||
         IsNonZero(pVector[2] - pValue);
}

KgeTVector Vector(const fbxDouble3& pValue) { return KgeTVector(pValue[0], pValue[1], pValue[2], 0.0); }

KString VectorText(const KgeTVector& pVector) {
  return ColladaNumber(pVector[0]) + " " + ColladaNumber(pVector[1]) + " " + ColladaNumber(pVector[2]);
}

// A transform element under pParent with its text and, when given, its sid.
void AddTransform(xmlNode* pParent, const char* pName, const char* pSid, const KString& pText) {
  xmlNode* lElement = xmlNewTextChild(pParent, nullptr, X(pName), X(pText.Buffer()));
  if (pSid) xmlNewProp(lElement, X("sid"), X(pSid));
}

void AddRotate(xmlNode* pParent, int pAxis, const char* pSid, double pAngle) {
  static const char* const kAxes[3] = {"1 0 0 ", "0 1 0 ", "0 0 1 "};
  AddTransform(pParent, "rotate", pSid, KString(kAxes[pAxis]) + ColladaNumber(pAngle));
}

bool CurveHasKeys(KFCurve* pCurve) { return pCurve && pCurve->KeyGetCount() > 0; }

// pSelect's curves of the node's current take.
template <typename Select>
bool TakeHasKeys(KFbxNode* pNode, Select pSelect) {
  KFbxTakeNode* lTake = pNode ? pNode->GetCurrentTakeNode() : nullptr;
  return lTake && pSelect(*lTake);
}

}  // namespace

int ColladaSkinClusterCount(KFbxGeometry* pGeometry) {
  if (!pGeometry) return 0;
  int lCount = 0;
  for (int i = 0; i < pGeometry->GetDeformerCount(); ++i) {
    KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(pGeometry->GetDeformerOfType(i, KFbxDeformer::eSKIN));
    if (lSkin) lCount += lSkin->GetClusterCount();
  }
  return lCount;
}

bool ColladaHasTranslationKeys(KFbxNode* pNode) {
  return TakeHasKeys(pNode, [](KFbxTakeNode& t) {
    return CurveHasKeys(t.GetTransformTranslationX()) || CurveHasKeys(t.GetTransformTranslationY()) ||
           CurveHasKeys(t.GetTransformTranslationZ());
  });
}

bool ColladaHasScalingKeys(KFbxNode* pNode) {
  return TakeHasKeys(pNode, [](KFbxTakeNode& t) {
    return CurveHasKeys(t.GetTransformScalingX()) || CurveHasKeys(t.GetTransformScalingY()) ||
           CurveHasKeys(t.GetTransformScalingZ());
  });
}

bool ColladaHasRotationKeys(KFbxNode* pNode) {
  return ColladaHasRotationAxisKeys(pNode, 0) || ColladaHasRotationAxisKeys(pNode, 1) ||
         ColladaHasRotationAxisKeys(pNode, 2);
}

bool ColladaHasRotationAxisKeys(KFbxNode* pNode, int pAxis) {
  return TakeHasKeys(pNode, [pAxis](KFbxTakeNode& t) {
    KFCurve* lCurve = pAxis == 0   ? t.GetTransformRotationX()
                      : pAxis == 1 ? t.GetTransformRotationY()
                                   : t.GetTransformRotationZ();
    return CurveHasKeys(lCurve);
  });
}

xmlNode* KFbxWriterColladaImpl::ExportNode(xmlNode* pParent, KFbxNode* pNode) {
  xmlNode* lElement = xmlNewChild(pParent, nullptr, X("node"), nullptr);
  if (!lElement) return nullptr;
  KString lId = UniqueId(pNode->GetNameAsString());
  mNodeIds[pNode] = lId;
  xmlNewProp(lElement, X("id"), X(lId.Buffer()));
  xmlNewProp(lElement, X("name"), X(ColladaNameForm(ExactName(pNode).Buffer()).c_str()));
  if (!ExportNodeTransforms(lElement, pNode)) return lElement;

  KgeTVector lTranslation = pNode->GetGeometricTranslation(0);
  KgeTVector lRotation = pNode->GetGeometricRotation(0);
  KgeTVector lScaling = pNode->GetGeometricScaling(0);
  bool lHasGeometric = HasNonZeroComponent(lTranslation) || IsNonZero(lRotation[0]) ||
                       IsNonZero(lRotation[1]) || IsNonZero(lRotation[2]) || DiffersFrom(lScaling, 1.0);
  if (!lHasGeometric) {
    ExportNodeAttribute(lElement, pNode);
    return lElement;
  }
  xmlNode* lPivot = xmlNewChild(lElement, nullptr, X("node"), nullptr);
  KString lPivotName = KString(ColladaNameForm((ExactName(pNode) + "-Pivot").Buffer()).c_str());
  KString lPivotId = UniqueId(lId + "-Pivot");
  xmlNewProp(lPivot, X("id"), X(lPivotId.Buffer()));
  xmlNewProp(lPivot, X("name"), X(lPivotName.Buffer()));
  AddTransform(lPivot, "translate", nullptr, VectorText(lTranslation));
  // The geometric rotation as one axis and angle.
  KgeQuaternion lQuaternion;
  lQuaternion.SetEuler(lRotation[0], lRotation[1], lRotation[2]);
  double lW = lQuaternion[3] > 1.0 ? 1.0 : (lQuaternion[3] < -1.0 ? -1.0 : lQuaternion[3]);
  double lAngle = 2.0 * std::acos(lW) * 57.29577951308232;
  double lLength = std::sqrt(lQuaternion[0] * lQuaternion[0] + lQuaternion[1] * lQuaternion[1] +
                             lQuaternion[2] * lQuaternion[2]);
  KgeTVector lAxis(0.0, 0.0, 0.0, 0.0);
  if (lLength > static_cast<double>(1e-6f)) {
    for (int i = 0; i < 3; ++i) lAxis[i] = static_cast<float>(lQuaternion[i] / lLength);
  }
  AddTransform(lPivot, "rotate", nullptr, VectorText(lAxis) + " " + ColladaNumber(lAngle));
  if (DiffersFrom(lScaling, 1.0)) AddTransform(lPivot, "scale", nullptr, VectorText(lScaling));
  ExportNodeAttribute(lPivot, pNode);
  return lElement;
}

bool KFbxWriterColladaImpl::ExportNodeTransforms(xmlNode* pElement, KFbxNode* pNode) {
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH &&
      ColladaSkinClusterCount(mMeshesForFile.Find(pNode)) > 0) {
    return true;  // a skinned mesh is placed by its controller
  }
  if (mSingleMatrix) {
    KgeMatrix lLocal = pNode->GetGlobalMatrix();
    if (KFbxNode* lParent = pNode->GetParent()) lLocal = lParent->GetGlobalMatrix().Inverse() * lLocal;
    static const int kOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    bool lIdentity = true;
    for (int i = 0; i < 16; ++i) {
      if (i == 3 || i == 7 || i == 11 || i == 15) continue;
      double lExpected = (i % 5 == 0) ? 1.0 : 0.0;
      if (!(std::fabs(lLocal.m[i] - lExpected) <= 1e-6)) lIdentity = false;
    }
    if (lIdentity) return true;
    lLocal.m[3] = lLocal.m[7] = lLocal.m[11] = 0.0;
    lLocal.m[15] = 1.0;
    KString lText;
    for (int i = 0; i < 16; ++i) {
      if (i > 0) lText += " ";
      lText += ColladaNumber(lLocal.m[kOrder[i]]);
    }
    AddTransform(pElement, "matrix", "matrix", lText);
    return true;
  }

  KgeTVector lT = Vector(pNode->GetLclTranslation());
  KgeTVector lR = Vector(pNode->GetLclRotation());
  KgeTVector lS = Vector(pNode->GetLclScaling());
  KgeTVector lRotationPivot = pNode->GetRotationPivot(0);
  KgeTVector lScalingPivot = pNode->GetScalingPivot(0);
  KgeTVector lRotationOffset = pNode->GetRotationOffset(0);
  KgeTVector lScalingOffset = pNode->GetScalingOffset(0);
  KgeTVector lPre(0.0, 0.0, 0.0, 0.0);
  KgeTVector lPost(0.0, 0.0, 0.0, 0.0);
  if (!pNode->GetRotationSpaceForLimitOnly(0)) {
    lPre = pNode->GetPreRotation(0);
    lPost = pNode->GetPostRotation(0);
  }
  auto Negated = [](const KgeTVector& v) { return KgeTVector(-v[0], -v[1], -v[2], 0.0); };

  if (HasNonZeroComponent(lT) || ColladaHasTranslationKeys(pNode)) {
    AddTransform(pElement, "translate", "translate", VectorText(lT));
  }
  if (HasNonZeroComponent(lRotationOffset)) {
    AddTransform(pElement, "translate", "rotatePivotTranslation", VectorText(lRotationOffset));
  }
  if (HasNonZeroComponent(lRotationPivot)) {
    AddTransform(pElement, "translate", "rotatePivot", VectorText(lRotationPivot));
  }
  if (IsNonZero(lPre[2])) AddRotate(pElement, 2, "jointOrientZ", lPre[2]);
  if (IsNonZero(lPre[1])) AddRotate(pElement, 1, "jointOrientY", lPre[1]);
  if (IsNonZero(lPre[0])) AddRotate(pElement, 0, "jointOrientX", lPre[0]);

  // Collada applies the listed transforms last to first: the rotations are
  // listed in the reverse of the node's order.
  static const int kAxes[7][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1},
                                  {1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
  static const char* const kSids[3] = {"rotateX", "rotateY", "rotateZ"};
  int lOrder = 0;
  pNode->GetRotationOrder(0, lOrder);
  if (lOrder < 0 || lOrder > 6) lOrder = 6;
  for (int lAxis : kAxes[lOrder]) {
    if (IsNonZero(lR[lAxis]) || ColladaHasRotationAxisKeys(pNode, lAxis)) {
      AddRotate(pElement, lAxis, kSids[lAxis], lR[lAxis]);
    }
  }

  if (IsNonZero(lPost[2])) AddRotate(pElement, 2, "post-rotationZ", lPost[2]);
  if (IsNonZero(lPost[1])) AddRotate(pElement, 1, "post-rotationY", lPost[1]);
  if (IsNonZero(lPost[0])) AddRotate(pElement, 0, "post-rotationX", lPost[0]);
  if (HasNonZeroComponent(lRotationPivot)) {
    AddTransform(pElement, "translate", "rotatePivotInverse", VectorText(Negated(lRotationPivot)));
  }
  if (HasNonZeroComponent(lScalingOffset)) {
    AddTransform(pElement, "translate", "scalePivotTranslation", VectorText(lScalingOffset));
  }
  if (HasNonZeroComponent(lScalingPivot)) {
    AddTransform(pElement, "translate", "scalePivot", VectorText(lScalingPivot));
  }
  if (DiffersFrom(lS, 1.0) || ColladaHasScalingKeys(pNode)) {
    AddTransform(pElement, "scale", "scale", VectorText(lS));
  }
  if (HasNonZeroComponent(lScalingPivot)) {
    AddTransform(pElement, "translate", "scalePivotInverse", VectorText(Negated(lScalingPivot)));
  }
  return true;
}

bool KFbxWriterColladaImpl::ExportNodeAttribute(xmlNode* pHolder, KFbxNode* pNode) {
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  if (!lAttribute) return true;
  KString lName = pNode->GetNameAsString();
  KString lLost = "Node " + lName + " will lose its geometric information." +
                  " The node transforms will be saved.";
  int lType = lAttribute->GetAttributeType();
  switch (lType) {
    case KFbxNodeAttribute::eNULL:
      ReportWarning("Null not supported by COLLADA. " + lLost);
      return true;
    case KFbxNodeAttribute::eMARKER:
      ReportWarning("Marker not supported by COLLADA. " + lLost);
      return true;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      ReportWarning("Camera switcher not supported by COLLADA. " + lLost);
      return true;
    case KFbxNodeAttribute::eSKELETON:
      xmlNewProp(pHolder, X("type"), X("JOINT"));
      return true;
    case KFbxNodeAttribute::eCAMERA:
    case KFbxNodeAttribute::eLIGHT: {
      bool lCamera = lType == KFbxNodeAttribute::eCAMERA;
      xmlNode* lElement = lCamera ? ExportLibraryCameras(pNode) : ExportLibraryLights(pNode);
      if (!lElement) return false;
      xmlNode* lInstance =
          xmlNewChild(pHolder, nullptr, X(lCamera ? "instance_camera" : "instance_light"), nullptr);
      xmlNewProp(lInstance, X("url"), X(("#" + ColladaGetAttribute(lElement, "id")).Buffer()));
      return true;
    }
    case KFbxNodeAttribute::eMESH:
      if (mTriangulate) mMeshesForFile.Get(pNode, true);
      break;
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      ReportWarning("Nurbs and Patches not supported by COLLADA. Node " + lName + " will be triangulated.");
      // Collada holds meshes only: the surface is written as its
      // triangulation, made for the document.
      mMeshesForFile.Get(pNode, true);
      break;
    default:
      ReportWarning("Warning: Unknown geometry. " + lLost);
      return true;
  }

  // A mesh without points (a damaged file's) would give empty arrays that
  // no reader takes: the node is written without it, and the user told.
  const KFbxMesh* lWritten = mMeshesForFile.Find(pNode);
  if (lWritten && lWritten->GetControlPointsCount() == 0) {
    ReportWarning("Mesh of node " + lName + " has no points: its geometry is not written.");
    return true;
  }

  // Geometry instancing.
  xmlNode* lGeometry = ExportLibraryGeometries(pNode);
  if (!lGeometry) return false;
  KFbxMesh* lMesh = mMeshesForFile.Find(pNode);
  xmlNode* lInstance = nullptr;
  if (mSkinIds.count(pNode)) {
    lInstance = xmlNewChild(pHolder, nullptr, X("instance_controller"), nullptr);
    xmlNewProp(lInstance, X("url"), X(("#" + mSkinIds[pNode]).Buffer()));
  } else if (mMorphIds.count(pNode)) {
    lInstance = xmlNewChild(pHolder, nullptr, X("instance_controller"), nullptr);
    xmlNewProp(lInstance, X("url"), X(("#" + mMorphIds[pNode]).Buffer()));
  } else {
    lInstance = xmlNewChild(pHolder, nullptr, X("instance_geometry"), nullptr);
    xmlNewProp(lInstance, X("url"), X(("#" + ColladaGetAttribute(lGeometry, "id")).Buffer()));
  }

  // Material bindings: one per polygon group the mesh was written with.
  auto lGroups = mGroupMaterials.find(lMesh);
  if (lGroups == mGroupMaterials.end() || lGroups->second.empty()) return true;
  xmlNode* lBind = xmlNewChild(lInstance, nullptr, X("bind_material"), nullptr);
  xmlNode* lCommon = xmlNewChild(lBind, nullptr, X("technique_common"), nullptr);
  std::set<std::string> lSymbols;
  for (const auto& lGroup : lGroups->second) {
    if (!lGroup.second || !lSymbols.insert(lGroup.first.Buffer()).second) continue;
    xmlNode* lElement = xmlNewChild(lCommon, nullptr, X("instance_material"), nullptr);
    xmlNewProp(lElement, X("symbol"), X(lGroup.first.Buffer()));
    xmlNewProp(lElement, X("target"), X(("#" + MaterialId(lGroup.second)).Buffer()));
  }
  // A binding element needs at least one material.
  if (!ColladaNextElement(lCommon->children)) {
    xmlUnlinkNode(lBind);
    xmlFreeNode(lBind);
  }
  return true;
}

}  // namespace zevude_2006_11_1
