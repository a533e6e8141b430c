// The node trees of the visual scenes: nodes, their transforms, the library
// objects they instance and the materials they bind.
#include <cmath>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

// Reads three reals of an element's text.
KgeTVector ReadVector3(const xmlNode* pElement) {
  KString lText = ColladaGetContent(pElement);
  const char* lCursor = lText.Buffer();
  KgeTVector lVector;
  for (int i = 0; i < 3; ++i) lVector[i] = ColladaParseDouble(&lCursor);
  return lVector;
}

KgeTVector ToVector(const fbxDouble3& pValue) { return KgeTVector(pValue[0], pValue[1], pValue[2], 0.0); }

bool IsOneOf(const KString& pText, std::initializer_list<const char*> pNames) {
  for (const char* lName : pNames) {
    if (pText == lName) return true;
  }
  return false;
}

// Sets Lcl Translation, Rotation (Euler degrees in pOrder) and Scaling from
// the affine part of pMatrix.
void SetTransformFromMatrix(KFbxNode* pNode, const KgeMatrix& pMatrix, int pOrder) {
  KgeTVector lTranslation, lScaling;
  KgeMatrix lRotation;
  KgeMatrixDecompose(lTranslation, lRotation, lScaling, pMatrix);
  if (!KgeMatrixIsRightHanded(pMatrix)) {
    for (int i = 0; i < 3; ++i) {
      lScaling[i] = -lScaling[i];
      for (int c = 0; c < 3; ++c) lRotation.m[4 * i + c] = -lRotation.m[4 * i + c];
    }
  }
  double lAngles[3] = {0.0, 0.0, 0.0};
  KFbxEulerOrder(pOrder * 2).MatrixToEuler(lAngles, lRotation);
  pNode->SetLclTranslation(KgeTVector(lTranslation[0], lTranslation[1], lTranslation[2], 0.0));
  pNode->SetLclRotation(KgeTVector(lAngles[0], lAngles[1], lAngles[2], 0.0));
  pNode->SetLclScaling(KgeTVector(lScaling[0], lScaling[1], lScaling[2], 0.0));
}

}  // namespace

void KFbxReaderColladaImpl::AddChannel(const KString& pKey, const char* pKind, int pAxis) {
  mChannels.push_back(std::unique_ptr<ColladaChannel>(new ColladaChannel{KString(pKind), pAxis}));
  mChannelTable.Add(pKey.Buffer(), reinterpret_cast<kReference>(mChannels.back().get()));
}

bool KFbxReaderColladaImpl::IsImportableNodeId(const KString& pId) {
  if (IsOneOf(pId, {"persp", "top", "bottom", "left", "right", "side", "front", "back"})) {
    ReportWarning("Camera " + pId + " will not be imported.");
    return false;
  }
  return true;
}

bool KFbxReaderColladaImpl::ImportVisualScene(xmlNode* pElement) {
  KString lId = ColladaGetAttribute(pElement, "id");
  KFbxScene* lScene = KFbxScene::Create(&mManager, "");
  if (!lScene) return mImportStatus = false;
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "node") {
      KString lNodeName = ColladaGetAttribute(lChild, "name");
      KString lNodeId = ColladaGetAttribute(lChild, "id");
      if (!IsImportableNodeId(lNodeId)) continue;
      KFbxNode* lNode = KFbxNode::Create(&mManager, lNodeId.Buffer());
      if (!lNode) return mImportStatus = false;
      lNode->SetTransformInheritType(1);
      if (!ImportNodeContent(lChild, lNode, lNodeId)) return mImportStatus = false;
      if (!lScene->GetRootNode()->AddChild(lNode)) {
        ReportError("could not add node " + lNodeName + "\nError: " +
                    lScene->GetRootNode()->GetErrorString());
        return mImportStatus = false;
      }
    } else if (lName == "extra") {
      ReportWarning("Extra node is not supported in node " + ColladaElementName(pElement));
    } else if (lName == "boundingbox") {
      WarnOnce(lName, "Bounding boxes are not supported");
    } else {
      ReportError("structure " + lName + " unknown");
      return mImportStatus = false;
    }
  }
  for (KFbxPose* lPose : mInstancePoses) lScene->ConnectSrcObject(lPose);
  mVisualSceneTable.Add(lId.Buffer(), reinterpret_cast<kReference>(lScene));
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportNodeContent(xmlNode* pElement, KFbxNode* pNode,
                                              const KString& pId) {
  (void)pId;
  if (!ImportTransforms(pElement, pNode)) return mImportStatus = false;
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "boundingbox") {
      WarnOnce(lName, "Bounding boxes are not supported");
    } else if (IsOneOf(lName, {"instance", "instance_geometry", "instance_camera",
                               "instance_light", "instance_controller"})) {
      if (!ImportInstance(lChild, pNode)) return mImportStatus = false;
    } else if (lName == "node" || lName == "instance_node") {
      KString lChildId = ColladaGetAttribute(lChild, "id");
      if (!IsImportableNodeId(lChildId)) continue;
      KFbxNode* lNode = KFbxNode::Create(&mManager, lChildId.Buffer());
      if (!lNode) return mImportStatus = false;
      if (!ImportNodeContent(lChild, lNode, lChildId)) return mImportStatus = false;
      pNode->AddChild(lNode);
    }
  }
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportInstance(xmlNode* pInstance, KFbxNode* pNode) {
  ColladaUrl lUrl = ColladaGetUrl(pInstance);
  int lIndex = lUrl.fragment.IsEmpty() ? -1 : mAttributeTable.Find(lUrl.fragment.Buffer());
  if (lIndex >= 0) {
    auto* lAttribute = reinterpret_cast<KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lIndex));
    if (lAttribute) ImportNodeGeometry(pInstance, pNode, lAttribute);
  } else if (ColladaIsElement(pInstance, "instance_camera") ||
             ColladaIsElement(pInstance, "instance_light") ||
             ColladaIsElement(pInstance, "instance_controller")) {
    // Their libraries are passed over (with a warning) for now, so their
    // instances add nothing.
    return mImportStatus = true;
  } else {
    ReportError("Library not found: " + lUrl.url);
    return mImportStatus = false;
  }
  std::vector<xmlNode*> lBindings;
  ColladaFindChildrenByName(pInstance, "bind_material", lBindings);
  for (xmlNode* lBinding : lBindings) {
    if (!ImportBindMaterial(lBinding, pNode)) return mImportStatus = false;
  }
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportBindMaterial(xmlNode* pBindMaterial, KFbxNode* pNode) {
  xmlNode* lTechnique = ColladaFindTechniqueCommon(pBindMaterial);
  if (!lTechnique) {
    ReportError("no <technique_common> node found for bind_material node ");
    return mImportStatus = false;
  }
  std::vector<xmlNode*> lInstances;
  ColladaFindChildrenByName(lTechnique, "instance_material", lInstances);
  KFbxMesh* lMesh = pNode->GetMesh();
  for (xmlNode* lInstance : lInstances) {
    KString lSymbol = ColladaGetAttribute(lInstance, "symbol");
    KString lTarget = ColladaGetAttribute(lInstance, "target");
    int lIndex = lMesh ? lMesh->GetMaterialIndex(lSymbol.Buffer(), 0) : -1;
    if (lIndex < 0) {
      ReportWarning("material of symbol " + lSymbol + " not found for node " + pNode->GetName());
      continue;
    }
    KString lMaterialId = lTarget.Mid(1);
    int lFound = mMaterialTable.Find(lMaterialId.Buffer());
    if (lFound < 0) {
      ReportError("Library not found: " + lMaterialId);
      return mImportStatus = false;
    }
    auto* lMaterial = reinterpret_cast<KFbxSurfaceMaterial*>(mMaterialTable.GetReferenceAt(lFound));
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementMaterial* lElement = lLayer->GetMaterials();
    if (!lElement) {
      lElement = mManager.CreateLayerElementMaterial("");
      if (!lElement) return mImportStatus = false;
      lLayer->SetMaterials(lElement);
    }
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KTypedArray<KFbxSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
    KFbxSurfaceMaterial* lPlaceholder = lDirect.GetAt(lIndex);
    lDirect.RemoveAt(lIndex);
    lDirect.InsertAt(lIndex, &lMaterial);
    if (lPlaceholder) mReplacedMaterials.insert(lPlaceholder);
  }
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::ImportNodeGeometry(xmlNode* pElement, KFbxNode* pNode,
                                               KFbxNodeAttribute* pAttribute) {
  (void)pElement;
  switch (pAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eMESH: {
      KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
      if (!lMesh) return mImportStatus = false;
      pNode->SetNodeAttribute(lMesh);
      CopyMesh(lMesh, static_cast<KFbxMesh*>(pAttribute));
      pNode->SetShadingMode(5);
      return mImportStatus = true;
    }
    case KFbxNodeAttribute::eMARKER:
      ReportError("bad geometry: marker not implemented.");
      return mImportStatus = false;
    case KFbxNodeAttribute::eCAMERA_SWITCHER:
      ReportError("bad node attributed: camera switcher not implemented.");
      return mImportStatus = false;
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      ReportError(KString("bad geometry in node ") + pNode->GetName() +
                  ": nurb and patches not implemented.\n");
      return mImportStatus = false;
    default:
      ReportWarning(KString("unknown geometry for node ") + pNode->GetName());
      return mImportStatus = true;
  }
}

bool KFbxReaderColladaImpl::ImportTransforms(xmlNode* pElement, KFbxNode* pNode) {
  int lPosition[3] = {-1, -1, -1};
  int lCount = 0;
  bool lHasMatrix = false;
  KgeMatrix lMatrix;
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    KString lSid = ColladaGetAttribute(lChild, "sid");
    KString lKey = KString(pNode->GetName()) + "/" + lSid;
    if (lName == "perspective") {
      ReportWarning("<perspective> is not supported.");
    } else if (lName == "matrix") {
      KString lText = ColladaGetContent(lChild);
      const char* lCursor = lText.Buffer();
      lMatrix.SetIdentity();
      ColladaParseMatrix(&lCursor, lMatrix);
      lMatrix.m[3] = lMatrix.m[7] = lMatrix.m[11] = 0.0;
      lMatrix.m[15] = 1.0;
      pNode->SetCachedLocalMatrix(lMatrix);
      lHasMatrix = true;
    } else if (lName == "rotate") {
      int lAxis = -1;
      if (IsOneOf(lSid, {"jointOrientX", "jointOrientY", "jointOrientZ"})) {
        pNode->SetPreRotation(0, ReadRotate(lChild, pNode, lAxis, pNode->GetPreRotation(0)));
        pNode->SetRotationActive(true);
      } else if (IsOneOf(lSid, {"post-rotationX", "post-rotationY", "post-rotationZ"})) {
        pNode->SetPostRotation(0, ReadRotate(lChild, pNode, lAxis, pNode->GetPostRotation(0)));
        pNode->SetRotationActive(true);
      } else {
        KgeTVector lAngles = ReadRotate(lChild, pNode, lAxis, KgeTVector());
        KgeTVector lRotation = ToVector(pNode->GetLclRotation());
        for (int i = 0; i < 3; ++i) lRotation[i] += lAngles[i];
        pNode->SetLclRotation(lRotation);
        pNode->SetRotationActive(true);
        if (lAxis >= 0) lPosition[lAxis] = lCount++;
        AddChannel(lKey, "rotate", lAxis);
      }
    } else if (lName == "scale") {
      pNode->SetLclScaling(ReadVector3(lChild));
      for (int i = 0; i < 3; ++i) AddChannel(lKey, "scale", i);
    } else if (lName == "skew") {
      WarnOnce(lName, "transform is not supported by FBX: " + lName);
    } else if (lName == "translate") {
      KgeTVector lValue = ReadVector3(lChild);
      if (lSid == "rotatePivot") {
        pNode->SetRotationPivot(0, lValue);
      } else if (lSid == "scalePivot") {
        pNode->SetScalingPivot(0, lValue);
      } else if (lSid == "rotatePivotTranslation") {
        pNode->SetRotationOffset(0, lValue);
      } else if (lSid == "scalePivotTranslation") {
        pNode->SetScalingOffset(0, lValue);
      } else if (lSid != "rotatePivotInverse" && lSid != "scalePivotInverse") {
        pNode->SetLclTranslation(lValue);
        for (int i = 0; i < 3; ++i) AddChannel(lKey, "translate", i);
      }
    } else if (lName == "extra") {
      WarnOnce(lName, "Extra node is not supported in node");
    } else if (!IsOneOf(lName, {"instance", "instance_geometry", "instance_camera",
                                "instance_light", "instance_controller", "instance_node",
                                "boundingbox", "node", "lookat"})) {
      ReportError("structure " + lName + " unknown\n");
      return mImportStatus = false;
    }
  }
  int lOrder = ComputeRotationOrder(lPosition, lCount);
  pNode->SetRotationOrder(0, lOrder);
  // A matrix also places the node through its transform properties, so that
  // the copy into the document scene keeps the node where the matrix put it.
  if (lHasMatrix) SetTransformFromMatrix(pNode, lMatrix, lOrder);
  return mImportStatus = true;
}

KgeTVector KFbxReaderColladaImpl::ReadRotate(xmlNode* pElement, KFbxNode* pNode, int& pAxis,
                                             KgeTVector pAngles) {
  (void)pNode;
  KString lText = ColladaGetContent(pElement);
  const char* lCursor = lText.Buffer();
  double lX = ColladaParseDouble(&lCursor);
  double lY = ColladaParseDouble(&lCursor);
  double lZ = ColladaParseDouble(&lCursor);
  double lAngle = ColladaParseDouble(&lCursor);
  KgeTVector lAxisVector(lX, lY, lZ, 0.0);
  for (int i = 0; i < 3; ++i) {
    KgeTVector lUnit;
    lUnit[i] = 1.0;
    if (lAxisVector == lUnit) {
      pAxis = i;
      pAngles[i] = lAngle;
      return pAngles;
    }
  }
  double lHalf = lAngle * 0.5 * 0.017453292519943295;
  double lSin = std::sin(lHalf);
  KgeTVector lEuler;
  KgeMatrixToEulerViaQuaternion(lEuler, KgeQuaternion(lX * lSin, lY * lSin, lZ * lSin, std::cos(lHalf)));
  pAngles[0] = lEuler[0];
  pAngles[1] = lEuler[1];
  pAngles[2] = lEuler[2];
  return pAngles;
}

int KFbxReaderColladaImpl::ComputeRotationOrder(const int pPosition[3], int pCount) {
  if (pCount < 2) return 0;
  int lPosition[3] = {pPosition[0], pPosition[1], pPosition[2]};
  if (pCount == 2) {
    if (lPosition[0] == 1 || (lPosition[0] < 0 && lPosition[1] == 1)) return 0;
  }
  int lNext = pCount;
  for (int i = 0; i < 3; ++i) {
    if (lPosition[i] < 0) lPosition[i] = lNext++;
  }
  // The axes in document order (equal positions: the lower axis first).
  int lAxes[3] = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    for (int j = i + 1; j < 3; ++j) {
      if (lPosition[lAxes[j]] < lPosition[lAxes[i]]) std::swap(lAxes[i], lAxes[j]);
    }
  }
  static const int kTable[6][4] = {{2, 1, 0, 0}, {1, 2, 0, 1}, {0, 2, 1, 2},
                                   {2, 0, 1, 3}, {1, 0, 2, 4}, {0, 1, 2, 5}};
  for (const auto& lRow : kTable) {
    if (lRow[0] == lAxes[0] && lRow[1] == lAxes[1] && lRow[2] == lAxes[2]) return lRow[3];
  }
  return 0;
}

}  // namespace zevude_2006_11_1
