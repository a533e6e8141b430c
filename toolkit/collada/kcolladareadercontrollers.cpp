// Skin and morph controllers: the controller records with their clusters,
// placeholder links and bind poses, and the shapes a morph gives the mesh of
// each node that instances it.
#include <algorithm>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/base/kgematrixops.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxpose.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The child of pParent whose id is pReference without its "#".
xmlNode* FindSource(const xmlNode* pParent, const KString& pReference) {
  // The first character is dropped whatever it is, so the reference must have the local form:
  // "#weights" looks for the id "weights".
  return ColladaFindChildById(pParent, pReference.Mid(1));
}

// The layer-0 normals of pGeometry when they hold one direct entry per
// corner of pMesh's polygons; null otherwise.
KFbxLayerElementNormal* CornerNormalElement(KFbxGeometryBase* pGeometry, const KFbxMesh& pMesh) {
  // A null geometry is accepted, so callers can pass what GetShape returns without testing it
  // first.
  KFbxLayer* lLayer = pGeometry ? pGeometry->GetLayer(0) : nullptr;
  KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  // The count test is what lets PointNormals index the normals by corner number without a range
  // check of its own.
  if (!lNormals || lNormals->GetMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX ||
      lNormals->GetReferenceMode() != KFbxLayerElement::eDIRECT ||
      lNormals->GetDirectArray().GetCount() != pMesh.GetPolygonVertexCount()) {
    return nullptr;
  }
  return lNormals;
}

// One normal per control point of pMesh from pCorner's normal per corner;
// false when two corners of a point hold different normals. A point no
// corner uses gets (0, 0, 0).
bool PointNormals(const KFbxMesh& pMesh, const KFbxLayerElementNormal& pCorner, std::vector<KgeTVector>& pPoints) {
  // pCorner must have passed CornerNormalElement for the same mesh, since its array is read at
  // every corner index. pPoints is overwritten, and after a false result it is only partly filled.
  const int lPointCount = pMesh.GetControlPointsCount();
  const int lCornerCount = pMesh.GetPolygonVertexCount();
  const int* lCorners = pMesh.GetPolygonVertices();
  const KgeTVector* lNormals = pCorner.GetDirectArray().GetArray();
  pPoints.assign(static_cast<size_t>(lPointCount), KgeTVector(0.0, 0.0, 0.0, 0.0));
  // Marks the points that already have a normal. The zero vector cannot serve as that mark,
  // because a corner may really hold (0, 0, 0).
  std::vector<char> lSet(static_cast<size_t>(lPointCount), 0);
  for (int c = 0; lCorners && c < lCornerCount; ++c) {
    const int lPoint = lCorners[c];
    // A corner that names no existing point cannot be mapped, so the whole conversion is refused.
    if (lPoint < 0 || lPoint >= lPointCount) return false;
    const KgeTVector& lNormal = lNormals[c];
    KgeTVector& lKept = pPoints[static_cast<size_t>(lPoint)];
    if (!lSet[static_cast<size_t>(lPoint)]) {
      lKept = lNormal;
      // Later corners of the point are compared with this first one exactly, on x, y and z. On a
      // flat-shaded cube a point has corners with (1, 0, 0) and (0, 1, 0), so the result is false;
      // on a smooth surface they agree.
      lSet[static_cast<size_t>(lPoint)] = 1;
    } else if (lKept[0] != lNormal[0] || lKept[1] != lNormal[1] || lKept[2] != lNormal[2]) {
      return false;
    }
  }
  return true;
}

void SetPointNormals(KFbxLayerElementNormal& pNormals, const std::vector<KgeTVector>& pPoints) {
  // Mapping mode and array have to change together, or the normals would be indexed by the wrong
  // thing. The reference mode needs no change, as CornerNormalElement lets through direct elements
  // alone.
  pNormals.SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  KTypedArray<KgeTVector>& lDirect = pNormals.GetDirectArray();
  lDirect.Clear();
  for (const KgeTVector& lNormal : pPoints) lDirect.Add(lNormal);
}

// Gives pMesh's layer-0 normals, and those of its shapes that follow its
// corners, one entry per control point when every corner of a point holds
// the same normal; true when the normals are then per point (or absent),
// false (nothing changed) when they cannot be.
bool NormalsToControlPoints(KFbxMesh* pMesh) {
  // Works in two passes: first it gathers the per-point normals of the mesh and its shapes, then
  // it writes them. A conflict found in the last shape thus leaves the mesh and the earlier shapes
  // untouched.
  KFbxLayer* lLayer = pMesh->GetLayer(0);
  if (!lLayer || !lLayer->GetNormals()) return true;
  KFbxLayerElementNormal* lMeshNormals = CornerNormalElement(pMesh, *pMesh);
  // Normals in another layout are not converted; they pass if they are already one per control
  // point.
  if (!lMeshNormals) return lLayer->GetNormals()->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT;
  std::vector<std::vector<KgeTVector>> lPoints(1);
  if (!PointNormals(*pMesh, *lMeshNormals, lPoints[0])) return false;
  std::vector<KFbxLayerElementNormal*> lShapeNormals;
  for (int s = 0; s < pMesh->GetShapeCount(); ++s) {
    KFbxLayerElementNormal* lNormals = CornerNormalElement(pMesh->GetShape(s), *pMesh);
    // A shape whose normals do not follow the mesh's corners is left as it is and does not stop
    // the conversion.
    if (!lNormals) continue;
    lPoints.emplace_back();
    if (!PointNormals(*pMesh, *lNormals, lPoints.back())) return false;
    lShapeNormals.push_back(lNormals);
  }
  SetPointNormals(*lMeshNormals, lPoints[0]);
  // Entry 0 of lPoints belongs to the mesh, so the normals of shape element i are at i + 1.
  for (size_t i = 0; i < lShapeNormals.size(); ++i) SetPointNormals(*lShapeNormals[i], lPoints[i + 1]);
  return true;
}

KString NotFoundInController(const char* pName) {
  return KString("<") + pName + "> node not found in controller" + "\n";
}

}  // namespace

// Calls pRead for the inputs in document order and stops at the first failure. pRead returns a
// positive number when the source was read, 0 when it could not be, and a negative number for a
// semantic it does not take. With no input elements the result is true without a call, so callers
// check for themselves that they got data.
bool KFbxReaderColladaImpl::ReadInputs(xmlNode* pSourceParent, xmlNode* pInputParent,
                                       const std::function<int(const KString&, xmlNode*, xmlNode*)>& pRead) {
  std::vector<xmlNode*> lInputs;
  ColladaFindChildrenByName(pInputParent, "input", lInputs);
  for (xmlNode* lInput : lInputs) {
    KString lSemantic = ColladaGetAttribute(lInput, "semantic");
    KString lSourceId = ColladaGetAttribute(lInput, "source");
    int lResult = pRead(lSemantic, FindSource(pSourceParent, lSourceId), lInput);
    if (lResult < 0) {
      ReportError(lSemantic + " not supported in <input>");
      return false;
    }
    if (lResult == 0) {
      ReportError("reading array in <source>: " + lSourceId);
      return false;
    }
  }
  return true;
}

bool KFbxReaderColladaImpl::ImportController(xmlNode* pElement) {
  // The record is held through a pointer because mControllerTable keeps its address; growing
  // mControllers moves the pointers but not the records.
  mControllers.push_back(std::unique_ptr<ColladaController>(new ColladaController()));
  ColladaController& lRecord = *mControllers.back();
  lRecord.id = ColladaGetAttribute(pElement, "id");
  // A controller that cannot be read deforms nothing: its instances get
  // what its source gives. What stopped it is told in one warning.
  KString lProblem;
  // Points at a local string, so it has to be cleared again before this method returns.
  mDeferredError = &lProblem;
  const bool lRead = ReadController(pElement, lRecord);
  mDeferredError = nullptr;
  if (!lRead) {
    // Drops what a partial read left, such as clusters made before the joints failed. The source
    // references are kept, since the instances still need them to find the geometry.
    lRecord.clusters.clear();
    lRecord.bindPose = nullptr;
    lRecord.morphTargets.clear();
    lRecord.morphWeights.clear();
    ReportWarning("controller " + lRecord.id + " not read" +
                  (lProblem.IsEmpty() ? KString() : " (" + lProblem.Pad(0) + ")") +
                  ": its instances get the geometry it deforms");
  }
  // Filed even after a failed read, so that instances naming this id find a record.
  mControllerTable.Add(lRecord.id.Buffer(), reinterpret_cast<kReference>(&lRecord));
  // ReadController leaves the status false when it fails; setting it to true here keeps one bad
  // controller from failing the whole import.
  return mImportStatus = true;
}

// Takes at most one skin and one morph. Each stores its own source, while the common source field
// holds that of whichever came last. A false return can leave pRecord partly filled;
// ImportController clears it.
bool KFbxReaderColladaImpl::ReadController(xmlNode* pElement, ColladaController& pRecord) {
  bool lHasSkin = false, lHasMorph = false;
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "skin") {
      if (lHasSkin) {
        ReportError("more than one skin defined for library " + pRecord.id);
        return mImportStatus = false;
      }
      lHasSkin = true;
      pRecord.source = ColladaGetAttribute(lChild, "source");
      pRecord.skinSource = pRecord.source;
      // An absent bind shape matrix is the identity.
      if (xmlNode* lBindShape = ColladaFindChildByName(lChild, "bind_shape_matrix")) {
        KString lText = ColladaGetContent(lBindShape);
        const char* lCursor = lText.Buffer();
        KgeMatrix lMatrix;
        ColladaParseMatrix(&lCursor, lMatrix);
        // The record's matrix is written only when the element is present.
        pRecord.bindShapeMatrix.CopyAffine(lMatrix);
      }
      // The order matters: ImportVertexWeights creates the clusters, ImportSkinJoints then gives
      // them matrices and links by index, and the bind shape matrix goes to the finished list.
      if (!ImportVertexWeights(lChild, pRecord.clusters)) return mImportStatus = false;
      if (!ImportSkinJoints(lChild, pRecord.clusters)) return mImportStatus = false;
      for (KFbxCluster* lCluster : pRecord.clusters) lCluster->SetTransformMatrix(pRecord.bindShapeMatrix);
    } else if (lName == "morph") {
      if (lHasMorph) {
        ReportError("more than one morph defined for library " + pRecord.id);
        return mImportStatus = false;
      }
      lHasMorph = true;
      KString lMethod = ColladaGetAttribute(lChild, "method");
      // Any other method is only warned about, and the targets are read in the same way.
      if (lMethod != "RELATIVE") {
        // A morph without a method has the schema's default, NORMALIZED.
        if (lMethod.IsEmpty()) lMethod = "NORMALIZED (the default: it gives none)";
        ReportWarning("Morph " + pRecord.id + " has method " + lMethod + ", which is not supported." +
                      " Morph will be read as RELATIVE: its targets become shapes of the mesh with"
                      " their weights, and the toolkit's shapes keep no blending method");
      }
      pRecord.source = ColladaGetAttribute(lChild, "source");
      pRecord.morphSource = pRecord.source;
      if (!ImportMorphTargets(lChild, pRecord.morphTargets, &pRecord.morphWeightsSourceId, pRecord.morphWeights)) {
        return mImportStatus = false;
      }
    } else {
      ReportWarning("unknown structure in controller: <" + lName + ">");
    }
  }
  // Checked after the loop because the source is an attribute of the skin or morph child; a
  // controller with neither child fails here too.
  if (pRecord.source.IsEmpty()) {
    ReportError("Controller is missing a source");
    return mImportStatus = false;
  }
  if (lHasSkin) {
    // A bind pose is made for skins only, once the clusters have their links.
    pRecord.bindPose = KFbxPose::Create(&mManager, pRecord.id.Buffer());
    if (!pRecord.bindPose) return mImportStatus = false;
    pRecord.bindPose->SetIsBindPose(true);
    for (KFbxCluster* lCluster : pRecord.clusters) {
      KFbxNode* lLink = lCluster->GetLink();
      // ImportSkinJoints has set the link's transform from the inverted bind matrix, so the global
      // matrix read here is the joint's placement at bind time.
      if (lLink) pRecord.bindPose->Add(lLink, KgeMatrix(lLink->GetGlobalMatrix(0)), false);
    }
    mLinkPoses.push_back(pRecord.bindPose);
  }
  return mImportStatus = true;
}

// Regroups weights stored per vertex into one cluster per joint. The indices are first sorted into
// a list per joint, and the clusters are made only after the whole list has been walked.
bool KFbxReaderColladaImpl::ImportVertexWeights(xmlNode* pSkin, std::vector<KFbxCluster*>& pClusters) {
  xmlNode* lWeightsElement = ColladaFindChildByName(pSkin, "vertex_weights");
  if (!lWeightsElement) {
    ReportError(NotFoundInController("vertex_weights"));
    return mImportStatus = false;
  }
  std::vector<xmlNode*> lInputs;
  ColladaFindChildrenByName(lWeightsElement, "input", lInputs);
  // One entry of the value list holds one index per input, so the number of inputs is the step
  // from entry to entry. Both offsets start at that number, which the range test below refuses; a
  // missing JOINT or WEIGHT input is caught that way.
  const int lStride = static_cast<int>(lInputs.size());
  int lJointOffset = lStride, lWeightOffset = lStride;
  std::vector<KString> lJointNames;
  std::vector<double> lWeights;
  bool lRead = ReadInputs(pSkin, lWeightsElement, [&](const KString& pSemantic, xmlNode* pSource, xmlNode* pInput) {
    if (pSemantic == "JOINT") {
      lJointOffset = ColladaGetInputOffset(pInput);
      return ColladaReadNameSource(pSource, lJointNames) ? 1 : 0;
    }
    if (pSemantic == "WEIGHT") {
      lWeightOffset = ColladaGetInputOffset(pInput);
      return ColladaReadDoubleSource(pSource, lWeights) ? 1 : 0;
    }
    return -1;
  });
  if (!lRead) return mImportStatus = false;
  if (lJointOffset < 0 || lJointOffset >= lStride || lWeightOffset < 0 || lWeightOffset >= lStride) {
    ReportError(KString("Controller: could not find ") + "JOINT" + " or " + "WEIGHT");
    return mImportStatus = false;
  }
  // The first "vcount" and "v": as the document read parsed them, or their
  // text.
  std::vector<int32_t> lCountText, lValueText;
  const std::vector<int32_t>* lCountList = &lCountText;
  const std::vector<int32_t>* lValueList = &lValueText;
  // The pointers select one of two sources, so lists that were parsed already are used without a
  // copy and the text is parsed only when there are none.
  if (const ColladaNumbers* lNumbers = ColladaGetNumbers(lWeightsElement)) {
    lCountList = &lNumbers->counts;
    lValueList = &lNumbers->integers;
  } else {
    ColladaAppendIntList(ColladaGetContent(ColladaFindChildByName(lWeightsElement, "vcount")).Buffer(), lCountText);
    ColladaAppendIntList(ColladaGetContent(ColladaFindChildByName(lWeightsElement, "v")).Buffer(), lValueText);
  }
  const std::vector<int32_t>& lCounts = *lCountList;
  const std::vector<int32_t>& lValues = *lValueList;
  if (lWeights.empty() || lJointNames.empty()) {
    ReportError("Unable to find weight or jointIds for controller");
    return mImportStatus = false;
  }

  // The (vertex, weight index) pairs of each joint, in vertex order.
  const int lJointCount = static_cast<int>(lJointNames.size());
  // With JOINT at offset 0, WEIGHT at offset 1, a vcount of "2" and a v of "0 3 1 4", vertex 0 is
  // listed under joint 0 with weight index 3 and under joint 1 with weight index 4.
  std::vector<std::vector<std::pair<int, int>>> lPairs(lJointNames.size());
  bool lDropped = false;
  size_t lPosition = 0;
  for (size_t lVertex = 0; lVertex < lCounts.size(); ++lVertex) {
    // A negative count is taken as 0, so the vertex gets no weights and consumes no values.
    const int lCount = std::max(lCounts[lVertex], 0);
    for (int k = 0; k < lCount; ++k) {
      // lPosition moves only after this test has passed, so it cannot exceed the list's size and
      // the unsigned subtraction cannot wrap. Once the values run out, later vertices with a
      // positive count end here as well.
      if (lValues.size() - lPosition < static_cast<size_t>(lStride)) {
        lDropped = true;
        break;
      }
      const int lJoint = lValues[lPosition + lJointOffset];
      const int lWeight = lValues[lPosition + lWeightOffset];
      // Advances before the entry is judged, so that a skipped or dropped entry does not shift the
      // ones after it.
      lPosition += lStride;
      // Joint -1 binds to the bind shape itself: nothing to add.
      if (lJoint == -1) continue;
      // Both indices are checked here because they are used below without a further test. Joint -1
      // has left the loop before this and is not reported as dropped.
      if (lJoint < 0 || lJoint >= lJointCount || lWeight < 0 ||
          lWeight >= static_cast<int>(lWeights.size())) {
        lDropped = true;
        continue;
      }
      lPairs[lJoint].emplace_back(static_cast<int>(lVertex), lWeight);
    }
  }
  // One warning covers the whole skin, however many entries were dropped.
  if (lDropped) {
    ReportWarning("skin of " + ColladaGetAttribute(pSkin, "source") +
                  ": vertex weights outside the joints, the weights or the <v> list were dropped");
  }
  // A joint without weights still gets an empty cluster: ImportSkinJoints matches clusters to
  // joints by position and compares their numbers.
  for (int j = 0; j < lJointCount; ++j) {
    KFbxCluster* lCluster = KFbxCluster::Create(&mManager, "");
    if (!lCluster) return mImportStatus = false;
    lCluster->SetLinkMode(KFbxCluster::eNORMALIZE);
    for (const auto& lPair : lPairs[j]) lCluster->AddControlPointIndex(lPair.first, lWeights[lPair.second]);
    pClusters.push_back(lCluster);
    mClusters.push_back(lCluster);
  }
  return mImportStatus = true;
}

// Name i, matrix i and cluster i are taken to be the same joint. Only the counts are compared, so
// the joints element must list its joints in the order used by the vertex weights.
bool KFbxReaderColladaImpl::ImportSkinJoints(xmlNode* pSkin, std::vector<KFbxCluster*>& pClusters) {
  xmlNode* lJoints = ColladaFindChildByName(pSkin, "joints");
  if (!lJoints) {
    ReportError(NotFoundInController("joints"));
    return mImportStatus = false;
  }
  std::vector<KString> lNames;
  std::vector<KgeMatrix> lMatrices;
  bool lRead = ReadInputs(pSkin, lJoints, [&](const KString& pSemantic, xmlNode* pSource, xmlNode*) {
    if (pSemantic == "JOINT") return ColladaReadNameSource(pSource, lNames) ? 1 : 0;
    if (pSemantic == "INV_BIND_MATRIX") return ColladaReadMatrixSource(pSource, lMatrices) ? 1 : 0;
    return -1;
  });
  if (!lRead) return mImportStatus = false;
  const int lMatrixCount = static_cast<int>(lMatrices.size());
  const int lNameCount = static_cast<int>(lNames.size());
  const int lClusterCount = static_cast<int>(pClusters.size());
  if (lMatrixCount == 0 || lNameCount == 0) {
    ReportError("Unable to find weight or bind matrices for controller");
    return mImportStatus = false;
  }
  // These two count tests let the loop below index names, matrices and clusters with one counter.
  if (lNameCount != lMatrixCount) {
    ReportError("in controller, number of joints " + KString(lNameCount) +
                " is different than number of bind pose matrices " + KString(lMatrixCount));
    return mImportStatus = false;
  }
  if (lClusterCount != lMatrixCount) {
    ReportError("in controller, number of links " + KString(lClusterCount) +
                " is different than number of bind pose matrices " + KString(lMatrixCount));
    return mImportStatus = false;
  }
  for (int i = 0; i < lMatrixCount; ++i) {
    KgeMatrix lAffine;
    lAffine.SetAffine(lMatrices[i]);
    // The whole inverse: an inverse bind matrix scales after it turns, so
    // its rows are not orthogonal where the joint scales unevenly.
    KgeMatrix lWorld;
    // Inverting the inverse bind matrix gives the joint's own placement at bind time: one that
    // moves by (0, -5, 0) yields a joint at (0, 5, 0).
    KgeMatrixInverseAnyAffine(lWorld, lAffine);
    pClusters[i]->SetTransformLinkMatrix(lWorld);
    // The link is a new node that carries the joint's name as the controller gives it.
    KFbxNode* lLink = KFbxNode::Create(&mManager, lNames[i].Buffer());
    if (!lLink) return mImportStatus = false;
    // ReadController reads this transform back for the bind pose, so it has to be set before the
    // pose is built.
    SetNodeTransform(lLink, lWorld);
    pClusters[i]->SetLink(lLink);
  }
  return mImportStatus = true;
}

void KFbxReaderColladaImpl::SetNodeTransform(KFbxNode* pNode, const KgeMatrix& pMatrix) {
  // Splits the matrix into translation, rotation and scaling. These three vectors have no place
  // for shear; a cluster keeps the whole matrix through SetTransformLinkMatrix.
  pNode->SetLclTranslation(pMatrix.GetT());
  pNode->SetLclRotation(pMatrix.GetR());
  pNode->SetLclScaling(pMatrix.GetS());
}

// Target i goes with weight i, so the two lists must be of equal length and not empty. The
// caller's vectors are filled directly and may hold data after a false return.
bool KFbxReaderColladaImpl::ImportMorphTargets(xmlNode* pMorph, std::vector<KString>& pTargets,
                                               KString* pWeightsSourceId, std::vector<double>& pWeights) {
  xmlNode* lTargets = ColladaFindChildByName(pMorph, "targets");
  if (!lTargets) {
    ReportError(NotFoundInController("targets"));
    return mImportStatus = false;
  }
  bool lRead = ReadInputs(pMorph, lTargets, [&](const KString& pSemantic, xmlNode* pSource, xmlNode* pInput) {
    if (pSemantic == "MORPH_TARGET") return ColladaReadNameSource(pSource, pTargets) ? 1 : 0;
    if (pSemantic != "MORPH_WEIGHT") return -1;
    if (!ColladaReadDoubleSource(pSource, pWeights)) return 0;
    // The id without its "#" is the key under which ConvertShape collects the morph channels. A
    // caller that does not need it may pass null.
    if (pWeightsSourceId) *pWeightsSourceId = ColladaGetAttribute(pInput, "source").Mid(1);
    return 1;
  });
  if (!lRead) return mImportStatus = false;
  const int lTargetCount = static_cast<int>(pTargets.size());
  const int lWeightCount = static_cast<int>(pWeights.size());
  if (lTargetCount == 0 || lWeightCount == 0) {
    ReportError("Unable to find weight or bind matrices for controller");
    return mImportStatus = false;
  }
  if (lTargetCount != lWeightCount) {
    ReportError("in controller, number of targets " + KString(lTargetCount) +
                " is different than number of weights " + KString(lWeightCount));
    return mImportStatus = false;
  }
  return mImportStatus = true;
}

// Adds the morph targets to one mesh as shapes, records a channel for each shape added, then
// brings the normals of mesh and shapes into a layout they can share. A target that cannot be used
// is dropped with a warning and the others go on.
bool KFbxReaderColladaImpl::ConvertShape(KFbxGeometry* pBase, const KString& pBaseName,
                                         const std::vector<KString>* pTargets, const KString& pWeightsSourceId,
                                         const std::vector<double>* pWeights) {
  // Nothing to morph counts as success.
  if (!pTargets || pTargets->empty() || !pWeights || !pBase) return mImportStatus = true;
  std::vector<ColladaMorphChannel>* lChannels = nullptr;
  // The list of channels belongs to the weights source and not to the mesh: when several meshes
  // use the same weights, their shapes gather in one list.
  int lFound = mMorphChannelTable.Find(pWeightsSourceId.Buffer());
  if (lFound >= 0) {
    lChannels = reinterpret_cast<std::vector<ColladaMorphChannel>*>(mMorphChannelTable.GetReferenceAt(lFound));
  } else {
    // Held through a pointer so that the address put in the table stays valid when mMorphChannels
    // grows.
    mMorphChannels.push_back(std::unique_ptr<std::vector<ColladaMorphChannel>>(new std::vector<ColladaMorphChannel>()));
    lChannels = mMorphChannels.back().get();
    mMorphChannelTable.Add(pWeightsSourceId.Buffer(), reinterpret_cast<kReference>(lChannels));
  }
  for (size_t i = 0; i < pTargets->size(); ++i) {
    const KString& lTargetId = (*pTargets)[i];
    int lIndex = mAttributeTable.Find(lTargetId.Buffer());
    auto* lTarget = lIndex >= 0 ? reinterpret_cast<KFbxNodeAttribute*>(mAttributeTable.GetReferenceAt(lIndex))
                                : nullptr;
    // The null test also covers ids filed without an attribute, as ImportLight does for ambient
    // lights. The type test has to precede the cast to a mesh below.
    if (!lTarget || lTarget->GetAttributeType() != KFbxNodeAttribute::eMESH) {
      ReportWarning("morph target " + lTargetId + " not found for mesh " + pBaseName + "; target dropped");
      continue;
    }
    auto* lTargetMesh = static_cast<KFbxMesh*>(lTarget);
    UseMesh(lTargetMesh);
    KFbxShape* lShape = KFbxShape::Create(&mManager, "");
    if (!lShape) return mImportStatus = false;
    CopyControlPoints(lShape, lTargetMesh);
    // A target with a normal per polygon corner, as the base has corners,
    // gives its shape those normals: the shapes can then follow the mesh to
    // a point per corner.
    const KFbxLayer* lTargetLayer = lTargetMesh->GetLayer(0);
    const KFbxLayerElementNormal* lTargetNormals = lTargetLayer ? lTargetLayer->GetNormals() : nullptr;
    KFbxLayerElementNormal* lShapeNormals = lShape->GetLayer(0) ? lShape->GetLayer(0)->GetNormals() : nullptr;
    // The type test on pBase comes before the cast further along the same condition. The corner
    // count must equal the base's, because the shape's normals will be read by the base's corner
    // numbers.
    if (lTargetNormals && lShapeNormals && pBase->GetAttributeType() == KFbxNodeAttribute::eMESH &&
        lTargetNormals->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX &&
        lTargetNormals->GetReferenceMode() == KFbxLayerElement::eDIRECT &&
        lTargetNormals->GetDirectArray().GetCount() == static_cast<KFbxMesh*>(pBase)->GetPolygonVertexCount()) {
      // The mapping mode changes together with the array, since the copied normals are one per
      // corner and not one per point.
      lShapeNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
      lShapeNormals->GetDirectArray() = lTargetNormals->GetDirectArray();
    }
    // The shape's name as the toolkit wrote it, else the target's id.
    const auto lExact = mShapeNames.find(lTargetId.Buffer());
    const char* lShapeName = lExact != mShapeNames.end() ? lExact->second.Buffer() : lTargetId.Buffer();
    int lShapeIndex = pBase->AddShape(lShape, lShapeName);
    // A negative index means the mesh did not take the shape, so it is destroyed here after the
    // message is built.
    if (lShapeIndex < 0) {
      ReportError("could not add shape " + lTargetId + " to mesh " + pBaseName + ";" + "\n" +
                  "Error code is " + pBase->GetLastErrorString());
      lShape->Destroy();
      return mImportStatus = false;
    }
    // Shape weights are percent across the toolkit.
    const double lWeight = i < pWeights->size() ? (*pWeights)[i] : 0.0;
    // A document weight of 0.25 is set as 25.
    SetShapeDefault(pBase, lShapeIndex, lWeight * 100.0);
    // Stores the index AddShape returned, as the position in the target list differs from it once
    // a target has been dropped.
    lChannels->push_back(ColladaMorphChannel{pWeightsSourceId, pBaseName, lTargetId, lShapeIndex});
  }
  // Shapes carry one normal per control point. A mesh whose normals are
  // the same at every corner of a point, as are its shapes', keeps its
  // points and gets its normals per point; otherwise it gets a point per
  // corner where it can. A mesh without normals has nothing to convert; a
  // shape with another number of points than its mesh is told of.
  if (pBase->GetAttributeType() != KFbxNodeAttribute::eMESH) return mImportStatus = true;
  auto* lMesh = static_cast<KFbxMesh*>(pBase);
  // Stays true only if every shape of the mesh, earlier ones included, has as many control points
  // as the mesh. Both conversions below need that match.
  bool lFits = true;
  for (int s = 0; s < lMesh->GetShapeCount(); ++s) {
    const KFbxShape* lShape = lMesh->GetShape(s);
    lFits = lFits && lShape && lShape->GetControlPointsCount() == lMesh->GetControlPointsCount();
  }
  // Tried first because it leaves the control points as they are; splitting, the fallback, changes
  // the mesh itself.
  if (lFits && NormalsToControlPoints(lMesh)) return mImportStatus = true;
  bool lSplit = false;
  // With unequal point counts no converter is made, lSplit stays false and the warning below is
  // given.
  KFbxGeometryConverter* lConverter = lFits ? KFbxGeometryConverter::Create(&mManager, "") : nullptr;
  if (lConverter) {
    lSplit = lConverter->SplitPointsPerPolygonVertex(lMesh);
    lConverter->Destroy();
  }
  if (!lSplit) ReportWarning("Badly formed mesh or shape; Could not convert shape normals to polygon vertex.");
  // A failed split is not an error: the mesh keeps the shapes added above and the import goes on.
  return mImportStatus = true;
}

}  // namespace zevude_2006_11_1
