// The Collada writer's nodes: the "node" element, its transform stack (or one
// matrix), the "-Pivot" node of a geometric transform and the instance of the
// node attribute with its material bindings.
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "collada/internal/kcolladarotation.h"
#include "collada/internal/kcolladawriterimpl.h"
#include "core/base/kgequaternion.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxlayerindices.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

bool IsNonZero(double pValue) { return !(std::fabs(pValue) < 1e-6); }

bool HasNonZeroComponent(const KgeTVector& pVector) {
  return IsNonZero(pVector[0]) || IsNonZero(pVector[1]) || IsNonZero(pVector[2]);
}

bool DiffersFrom(const KgeTVector& pVector, double pValue) {
  return IsNonZero(pVector[0] - pValue) || IsNonZero(pVector[1] - pValue) ||
         IsNonZero(pVector[2] - pValue);
}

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

// pRotation as rotate elements about X, then Y, then Z (document order) with
// the post-rotation sids, or, given pSid, as one rotate about its axis;
// nothing for the identity.
void AddRotation(xmlNode* pParent, const ColladaRotation& pRotation, const char* pSid) {
  if (pRotation.IsIdentity(1e-12)) return;
  if (pSid) {
    // The angle and axis of the rotation.
    const double lTrace = pRotation.m[0][0] + pRotation.m[1][1] + pRotation.m[2][2];
    double lCos = (lTrace - 1.0) * 0.5;
    lCos = lCos > 1.0 ? 1.0 : (lCos < -1.0 ? -1.0 : lCos);
    const double lAngle = std::acos(lCos) * 57.29577951308232;
    KgeTVector lAxis(pRotation.m[2][1] - pRotation.m[1][2], pRotation.m[0][2] - pRotation.m[2][0],
                     pRotation.m[1][0] - pRotation.m[0][1], 0.0);
    const double lLength = std::sqrt(lAxis[0] * lAxis[0] + lAxis[1] * lAxis[1] + lAxis[2] * lAxis[2]);
    if (lLength > 1e-12) {
      for (int i = 0; i < 3; ++i) lAxis[i] /= lLength;
    } else {
      // A half turn: the axis is the column of the largest diagonal term.
      int k = 0;
      for (int i = 1; i < 3; ++i) {
        if (pRotation.m[i][i] > pRotation.m[k][k]) k = i;
      }
      for (int i = 0; i < 3; ++i) lAxis[i] = (pRotation.m[i][k] + (i == k ? 1.0 : 0.0)) * 0.5;
      const double lNorm = std::sqrt(lAxis[0] * lAxis[0] + lAxis[1] * lAxis[1] + lAxis[2] * lAxis[2]);
      for (int i = 0; i < 3; ++i) lAxis[i] = lNorm > 0.0 ? lAxis[i] / lNorm : (i == 0 ? 1.0 : 0.0);
    }
    // A turn about a negative axis is written about the positive one.
    double lSigned = lAngle;
    for (int i = 0; i < 3; ++i) {
      if (lAxis[i] < -0.5 && std::fabs(lAxis[(i + 1) % 3]) < 1e-12 && std::fabs(lAxis[(i + 2) % 3]) < 1e-12) {
        lAxis[i] = 1.0;
        lSigned = -lAngle;
      }
    }
    AddTransform(pParent, "rotate", pSid, VectorText(lAxis) + " " + ColladaNumber(lSigned));
    return;
  }
  static const int kAxes[3] = {0, 1, 2};
  static const char* const kSids[3] = {"post-rotationX", "post-rotationY", "post-rotationZ"};
  double lAngles[3];
  ColladaToAxisAngles(pRotation, kAxes, lAngles);
  for (int i = 0; i < 3; ++i) {
    if (IsNonZero(lAngles[i])) AddRotate(pParent, i, kSids[i], lAngles[i]);
  }
}

// Whether pNode's evaluation turns it with its pre- and post-rotation and
// its rotation order (otherwise with plain XYZ angles).
bool UsesRotationRecord(KFbxNode* pNode) {
  const KFbxNodeTransformData& lData = pNode->GetTransformData();
  return lData.mRotation.mRotationLimits.IsActive() && !lData.mRotationSpaceForLimitOnly;
}

// The turn between the document's view axis and the toolkit's for a node
// holding a camera, or a spot or directional light; false for other nodes
// and for null.
bool ViewTurn(KFbxNode* pNode, ColladaRotation& pTurn) {
  KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
  if (!lAttribute) return false;
  if (lAttribute->GetAttributeType() == KFbxNodeAttribute::eCAMERA) {
    pTurn = ColladaViewTurn(true);
    return true;
  }
  KFbxLight* lLight = lAttribute->GetAttributeType() == KFbxNodeAttribute::eLIGHT ? pNode->GetLight() : nullptr;
  if (lLight && (lLight->GetLightType() == KFbxLight::eSPOT || lLight->GetLightType() == KFbxLight::eDIRECTIONAL)) {
    pTurn = ColladaViewTurn(false);
    return true;
  }
  return false;
}

// pSelect's curves of the node's current take. A take still waiting for its
// tree has no keys: it is not asked, so that its tree is not made (a write
// adds nothing to the scene).
template <typename Select>
bool TakeHasKeys(KFbxNode* pNode, Select pSelect) {
  KFbxTakeNode* lTake = pNode ? pNode->GetCurrentTakeNode() : nullptr;
  return lTake && !lTake->IsTreePending() && pSelect(*lTake);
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
  // A node named like a default view ("front") takes another id, lest
  // readers skip it; its name stays in the document.
  const KString lWanted(mFileNames.NameOf(*pNode));
  const std::string lForm = ColladaNameForm(Utf8Text(lWanted.Buffer()).Buffer());
  if (ColladaIsDefaultCameraId(lForm.c_str())) mUsedIds.insert(lForm);
  KString lId = UniqueId(lWanted);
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
  if (mSingleMatrix) {
    KgeMatrix lLocal = DocumentLocalMatrix(pNode, &mShownTime);
    static const int kOrder[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    bool lIdentity = true;
    for (int i = 0; i < 16; ++i) {
      if (i == 3 || i == 7 || i == 11 || i == 15) continue;
      double lExpected = (i % 5 == 0) ? 1.0 : 0.0;
      if (!(std::fabs(lLocal.m[i] - lExpected) <= 1e-6)) lIdentity = false;
    }
    if (lIdentity) return true;
    KString lText;
    for (int i = 0; i < 16; ++i) {
      if (i > 0) lText += " ";
      lText += ColladaNumber(lLocal.m[kOrder[i]]);
    }
    AddTransform(pElement, "matrix", "matrix", lText);
    return true;
  }

  // The pose the scene shows: the current take at its start (the static
  // values where the take has no curve, its curves' default values where
  // they have no keys), read without the node's own evaluation storage.
  double lShown[9];
  pNode->GetLocalTRSValues(mShownTime, lShown, false);
  KgeTVector lT(lShown[0], lShown[1], lShown[2], 0.0);
  KgeTVector lR(lShown[3], lShown[4], lShown[5], 0.0);
  KgeTVector lS(lShown[6], lShown[7], lShown[8], 0.0);
  KgeTVector lRotationPivot = pNode->GetRotationPivot(0);
  KgeTVector lScalingPivot = pNode->GetScalingPivot(0);
  KgeTVector lRotationOffset = pNode->GetRotationOffset(0);
  KgeTVector lScalingOffset = pNode->GetScalingOffset(0);
  // Pre- and post-rotation and the rotation order count only where the
  // node's evaluation uses them.
  const bool lRecord = UsesRotationRecord(pNode);
  KgeTVector lPre(0.0, 0.0, 0.0, 0.0);
  KgeTVector lPost(0.0, 0.0, 0.0, 0.0);
  if (lRecord) {
    lPre = pNode->GetPreRotation(0);
    lPost = pNode->GetPostRotation(0);
  }
  auto Negated = [](const KgeTVector& v) { return KgeTVector(-v[0], -v[1], -v[2], 0.0); };

  // A child of a camera or light undoes the turn its parent's document
  // matrix carries (ViewTurn).
  ColladaRotation lParentTurn;
  if (ViewTurn(pNode->GetParent(), lParentTurn)) {
    AddRotation(pElement, lParentTurn.Transposed(), kColladaParentTurnSid);
  }
  if (HasNonZeroComponent(lT) || ColladaHasTranslationKeys(pNode)) {
    AddTransform(pElement, "translate", "translate", VectorText(lT));
  }
  if (HasNonZeroComponent(lRotationOffset)) {
    AddTransform(pElement, "translate", "rotatePivotTranslation", VectorText(lRotationOffset));
  }
  if (HasNonZeroComponent(lRotationPivot)) {
    AddTransform(pElement, "translate", "rotatePivot", VectorText(lRotationPivot));
  }
  // The pre-rotation turns X first, then Y, then Z.
  if (IsNonZero(lPre[2])) AddRotate(pElement, 2, "jointOrientZ", lPre[2]);
  if (IsNonZero(lPre[1])) AddRotate(pElement, 1, "jointOrientY", lPre[1]);
  if (IsNonZero(lPre[0])) AddRotate(pElement, 0, "jointOrientX", lPre[0]);

  // Collada applies the listed transforms last to first: the rotations are
  // listed in the reverse of the node's order.
  static const int kAxes[7][3] = {{2, 1, 0}, {1, 2, 0}, {0, 2, 1}, {2, 0, 1},
                                  {1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
  static const char* const kSids[3] = {"rotateX", "rotateY", "rotateZ"};
  int lOrder = 0;
  if (lRecord) pNode->GetRotationOrder(0, lOrder);
  if (lOrder < 0 || lOrder > 6) lOrder = 6;
  for (int lAxis : kAxes[lOrder]) {
    if (IsNonZero(lR[lAxis]) || ColladaHasRotationAxisKeys(pNode, lAxis)) {
      AddRotate(pElement, lAxis, kSids[lAxis], lR[lAxis]);
    }
  }

  // The node's matrix holds the inverse of the post-rotation: its turns
  // undone in the reverse order.
  const ColladaRotation lPostInverse = ColladaEulerXYZ(lPost).Transposed();
  ColladaRotation lTurn;
  const bool lTurned = ViewTurn(pNode, lTurn);
  // A camera or light looks down -Z in the document: its matrix is turned
  // last. Where nothing but rotations follows the post-rotation, the turn
  // joins it (and a view turned by its post-rotation as Collada's needs no
  // element at all); otherwise it closes the list.
  const bool lNothingAfter = !HasNonZeroComponent(lRotationPivot) && !HasNonZeroComponent(lScalingOffset) &&
                             !HasNonZeroComponent(lScalingPivot) && !ColladaHasScalingKeys(pNode) &&
                             !IsNonZero(lS[1] - lS[0]) && !IsNonZero(lS[2] - lS[0]);
  const bool lJoined = lTurned && lNothingAfter;
  AddRotation(pElement, lJoined ? lPostInverse * lTurn : lPostInverse, nullptr);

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
  if (lTurned && !lJoined) AddRotation(pElement, lTurn, kColladaViewTurnSid);
  return true;
}

KgeMatrix KFbxWriterColladaImpl::DocumentLocalMatrix(KFbxNode* pNode, const KTime* pTime) {
  // At a time, computed in this call's storage: the node's own evaluation
  // storage, which a caller may hold, stays as it was.
  auto Global = [pTime](KFbxNode* pOf) -> KgeMatrix {
    if (!pTime) return pOf->GetGlobalMatrix();
    KgeMatrix lAt;
    pOf->GetGlobalMatricesAtTimes(pTime, 1, &lAt);
    return lAt;
  };
  KgeMatrix lLocal = Global(pNode);
  KFbxNode* lParent = pNode->GetParent();
  if (lParent) lLocal = Global(lParent).Inverse() * lLocal;
  // The turn of the node's view acts first, its parent's undoing last.
  ColladaRotation lTurn;
  if (ViewTurn(pNode, lTurn)) {
    KgeMatrix lTurnMatrix;
    ColladaStoreRotation(lTurnMatrix, lTurn);
    lLocal = lLocal * lTurnMatrix;
  }
  if (ViewTurn(lParent, lTurn)) {
    KgeMatrix lUndo;
    ColladaStoreRotation(lUndo, lTurn.Transposed());
    lLocal = lUndo * lLocal;
  }
  lLocal.m[3] = lLocal.m[7] = lLocal.m[11] = 0.0;
  lLocal.m[15] = 1.0;
  return lLocal;
}

bool KFbxWriterColladaImpl::ExportNodeAttribute(xmlNode* pHolder, KFbxNode* pNode) {
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  if (!lAttribute) return true;
  const char* const lName = mFileNames.NameOf(*pNode);
  // The warning of an attribute the document has no place for, made only
  // when there is one (not for every node).
  auto WarnLost = [&](const char* pWhat) {
    ReportWarning(KString(pWhat) + "Node " + Quoted(lName) + " will lose its geometric information." +
                  " The node transforms will be saved.");
  };
  int lType = lAttribute->GetAttributeType();
  switch (lType) {
    case KFbxNodeAttribute::eNULL:
      // A node without instance reads as a null: only what such a null
      // does not hold is lost.
      if (!mReadNull) mReadNull = KFbxNull::Create(&mManager, "");
      if (mReadNull) WarnUnheldProperties(*lAttribute, *mReadNull);
      return true;
    case KFbxNodeAttribute::eMARKER:
      WarnLost("Marker not supported by COLLADA. ");
      return true;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      WarnLost("Camera switcher not supported by COLLADA. ");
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
    case KFbxNodeAttribute::eMESH: {
      // The mesh for the document: its triangulation, or a copy without
      // the polygons whose corners name no control point, when either is
      // needed.
      int lOutside = 0;
      mMeshesForFile.Get(pNode, mTriangulate, &lOutside);
      if (lOutside > 0) ReportWarning(CornersOutsideText(lName, *pNode->GetMesh(), lOutside));
      SplitMorphedCorners(pNode);
      break;
    }
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      ReportWarning("Nurbs and Patches not supported by COLLADA. Node " + Quoted(lName) + " will be triangulated.");
      // Collada holds meshes only: the surface is written as its
      // triangulation, made for the document.
      if (const KString lChange = SurfaceAsMeshText(*pNode, lName, mMeshesForFile.Get(pNode, true));
          !lChange.IsEmpty()) {
        ReportWarning(lChange);
      }
      // A surface that gives no mesh keeps its node, without geometry.
      if (!mMeshesForFile.Find(pNode)) return true;
      break;
    default:
      WarnLost("Unknown geometry. ");
      return true;
  }

  if (SkipEmptyMesh(pNode)) return true;
  // Geometry instancing.
  KString lGeometryId;
  if (!ExportLibraryGeometries(pNode, lGeometryId)) return false;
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
    xmlNewProp(lInstance, X("url"), X(("#" + lGeometryId).Buffer()));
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
