// The Collada writer's controllers: the skin of a mesh deformed by clusters
// and the morph of a mesh with shapes, whose targets become meshes written
// as geometries at the end of the document.
#include <cmath>
#include <string>
#include <vector>

#include "collada/internal/kcolladawriterimpl.h"
#include "core/base/kgematrixops.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// pMatrix transposed: Collada keeps the translation in the last column.
KgeMatrix Transposed(const KgeMatrix& pMatrix) {
  KgeMatrix lResult;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) lResult.m[4 * r + c] = ColladaFinite(pMatrix.m[4 * c + r]);
  }
  return lResult;
}

void AppendNumber(std::string& pText, int pValue) {
  if (!pText.empty()) pText += ' ';
  pText += std::to_string(pValue);
}

// A "controller" with pId under pLibrary holding a pKind element whose
// source is the geometry pGeometryId; returns the pKind element.
xmlNode* AddController(xmlNode* pLibrary, const KString& pId, const char* pKind, const KString& pGeometryId) {
  xmlNode* lController = xmlNewChild(pLibrary, nullptr, X("controller"), nullptr);
  xmlNewProp(lController, X("id"), X(pId.Buffer()));
  xmlNode* lElement = xmlNewChild(lController, nullptr, X(pKind), nullptr);
  xmlNewProp(lElement, X("source"), X(("#" + pGeometryId).Buffer()));
  return lElement;
}

// The number of layer-0 normals of a geometry.
int NormalCount(KFbxGeometryBase* pGeometry) {
  KFbxLayer* lLayer = pGeometry ? pGeometry->GetLayer(0) : nullptr;
  KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  return lNormals ? lNormals->GetDirectArray().GetCount() : 0;
}

// The layer-0 normals of pGeometry at each corner of pMesh's polygons into
// pOut; false when it has none or they cannot be read so (a mapping other
// than by control point or by polygon vertex, an index outside the array).
bool GetCornerNormals(KFbxGeometryBase* pGeometry, const KFbxMesh& pMesh, std::vector<KgeTVector>& pOut) {
  KFbxLayer* lLayer = pGeometry ? pGeometry->GetLayer(0) : nullptr;
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormals) return false;
  const int lMapping = lNormals->GetMappingMode();
  if (lMapping != KFbxLayerElement::eBY_CONTROL_POINT && lMapping != KFbxLayerElement::eBY_POLYGON_VERTEX) return false;
  const KTypedArray<KgeTVector>& lDirect = lNormals->GetDirectArray();
  const KTypedArray<int32_t>& lIndices = lNormals->GetIndexArray();
  const bool lIndexed = lNormals->GetReferenceMode() != KFbxLayerElement::eDIRECT;
  const int lCornerCount = pMesh.GetPolygonVertexCount();
  const int* lCorners = pMesh.GetPolygonVertices();
  pOut.clear();
  pOut.reserve(static_cast<size_t>(lCornerCount));
  for (int c = 0; lCorners && c < lCornerCount; ++c) {
    const int lKey = lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX ? c : lCorners[c];
    const int lIndex = !lIndexed ? lKey : lKey >= 0 && lKey < lIndices.GetCount() ? lIndices.GetAt(lKey) : -1;
    if (lIndex < 0 || lIndex >= lDirect.GetCount()) return false;
    pOut.push_back(lDirect.GetAt(lIndex));
  }
  return true;
}

// Gives pGeometry's layer 0 the normals pNormals, one per corner, direct.
void SetCornerNormals(KZevUdeManager& pManager, KFbxGeometryBase& pGeometry, const std::vector<KgeTVector>& pNormals) {
  if (pGeometry.GetLayerCount() == 0) pGeometry.CreateLayer();
  KFbxLayer* lLayer = pGeometry.GetLayer(0);
  if (!lLayer) return;
  KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
  if (!lNormals) {
    lNormals = pManager.CreateLayerElementNormal("");
    if (!lNormals) return;
    lLayer->SetNormals(lNormals);
  }
  lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
  lNormals->GetIndexArray().Clear();
  KTypedArray<KgeTVector>& lDirect = lNormals->GetDirectArray();
  lDirect.Clear();
  for (const KgeTVector& lNormal : pNormals) lDirect.Add(lNormal);
}

}  // namespace

void KFbxWriterColladaImpl::SplitMorphedCorners(KFbxNode* pNode) {
  KFbxMesh* lMesh = mMeshesForFile.Find(pNode);
  if (!lMesh || lMesh->GetShapeCount() == 0) return;
  const int lPointCount = lMesh->GetControlPointsCount();
  for (int s = 0; s < lMesh->GetShapeCount(); ++s) {
    const KFbxShape* lShape = lMesh->GetShape(s);
    if (!lShape || lShape->GetControlPointsCount() != lPointCount) return;
  }
  const KFbxLayer* lLayer = lMesh->GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  std::vector<KgeTVector> lCornerNormals;
  if (!lNormals || lNormals->GetMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX ||
      !GetCornerNormals(lMesh, *lMesh, lCornerNormals)) {
    return;
  }
  // Whether two corners of a point hold normals that are written apart.
  const int* lCorners = lMesh->GetPolygonVertices();
  std::vector<int> lFirstCorner(static_cast<size_t>(lPointCount), -1);
  bool lApart = false;
  for (size_t c = 0; lCorners && c < lCornerNormals.size() && !lApart; ++c) {
    const int lPoint = lCorners[c];
    if (lPoint < 0 || lPoint >= lPointCount) return;
    int& lFirst = lFirstCorner[static_cast<size_t>(lPoint)];
    if (lFirst < 0) {
      lFirst = static_cast<int>(c);
      continue;
    }
    const KgeTVector& lA = lCornerNormals[static_cast<size_t>(lFirst)];
    const KgeTVector& lB = lCornerNormals[c];
    for (int i = 0; i < 3; ++i) lApart = lApart || ColladaFinite(lA[i]) != ColladaFinite(lB[i]);
  }
  if (!lApart) return;
  KFbxMesh* lCopy = mMeshesForFile.GetCopy(pNode);
  if (!lCopy) return;
  SetCornerNormals(mManager, *lCopy, lCornerNormals);
  std::vector<KgeTVector> lShapeNormals;
  for (int s = 0; s < lCopy->GetShapeCount(); ++s) {
    KFbxShape* lShape = lCopy->GetShape(s);
    if (!GetCornerNormals(lShape, *lCopy, lShapeNormals)) lShapeNormals = lCornerNormals;
    SetCornerNormals(mManager, *lShape, lShapeNormals);
  }
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&mManager, "");
  const bool lSplit = lConverter && lConverter->SplitPointsPerPolygonVertex(lCopy);
  if (lConverter) lConverter->Destroy();
  if (!lSplit) ReportWarning("The mesh of node " + ExactName(pNode) + " keeps its points: its corners could not be given points of their own");
}

bool KFbxWriterColladaImpl::ExportSkinController(KFbxMesh* pMesh, KFbxNode* pNode, const KString& pGeometryId) {
  KString lName = NodeId(pNode);
  KFbxSkin* lFirstSkin = dynamic_cast<KFbxSkin*>(pMesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
  KFbxCluster* lFirstCluster = lFirstSkin && lFirstSkin->GetClusterCount() > 0 ? lFirstSkin->GetCluster(0) : nullptr;
  if (!lFirstCluster) {
    ReportWarning("The first skin of mesh " + Quoted(lName) + " has no cluster: the skin is not written");
    return true;
  }
  // The joints: the linked clusters of every skin, in order.
  std::vector<KFbxCluster*> lJoints;
  bool lWarned = false;
  for (int d = 0; d < pMesh->GetDeformerCount(); ++d) {
    KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(pMesh->GetDeformerOfType(d, KFbxDeformer::eSKIN));
    for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c) {
      KFbxCluster* lCluster = lSkin->GetCluster(c);
      if (!lCluster || !lCluster->GetLink()) {
        if (!lWarned) ReportWarning("Not able to export all links for mesh " + Quoted(lName));
        lWarned = true;
        continue;
      }
      lJoints.push_back(lCluster);
    }
  }
  // A skin without joints deforms nothing: readers drop it.
  if (lJoints.empty()) {
    ReportWarning("The skins of mesh " + Quoted(lName) + " have no linked cluster: the skin is not written");
    return true;
  }

  KString lId = UniqueId(lName + "Controller");
  mSkinIds[pNode] = lId;
  xmlNode* lSkinElement = AddController(Library(eControllers), lId, "skin", pGeometryId);
  KgeMatrix lBindShape;
  lFirstCluster->GetTransformMatrix(lBindShape);
  KString lText;
  for (double& lValue : lBindShape.m) lValue = ColladaFinite(lValue);
  ColladaMatrixToText(lBindShape, lText);
  xmlNewTextChild(lSkinElement, nullptr, X("bind_shape_matrix"), X(lText.Buffer()));

  KStringList lNames;
  std::vector<KgeMatrix> lMatrices;
  for (KFbxCluster* lCluster : lJoints) {
    lNames.Add(mFileNames.NameOf(*lCluster->GetLink()));
    KgeMatrix lLink;
    lCluster->GetTransformLinkMatrix(lLink);
    // Inverted whole (a link read from an inverse bind matrix is a scaled
    // rotation only to its last bits) and rounded in its last bits: read
    // back, inverted and inverted again, it is written the same.
    KgeMatrix lInverse;
    KgeMatrixInverseAnyAffine(lInverse, lLink);
    lMatrices.push_back(Transposed(KgeMatrixRoundedForFile(lInverse)));
  }
  KString lJointsId = UniqueId(lId + "-Joints");
  KString lMatricesId = UniqueId(lId + "-Matrices");
  KString lWeightsId = UniqueId(lId + "-Weights");
  ColladaAddNameSource(lSkinElement, lJointsId.Buffer(), lNames, "name", true);
  ColladaAddMatrixSourceFull(lSkinElement, lMatricesId.Buffer(), lMatrices);

  // Weights and influences; weight 0 is a 1 no influence uses.
  std::vector<double> lWeights(1, 1.0);
  std::string lCounts;
  std::string lPairs;
  const int lPointCount = pMesh->GetControlPointsCount();
  // The points some joint weighs whose weights do not sum to 1.
  int lUneven = 0;
  for (int v = 0; v < lPointCount; ++v) {
    int lInfluences = 0;
    double lTotal = 0.0;
    for (size_t j = 0; j < lJoints.size(); ++j) {
      KFbxCluster* lCluster = lJoints[j];
      const int* lIndices = lCluster->GetControlPointIndices();
      const double* lClusterWeights = lCluster->GetControlPointWeights();
      if (!lIndices || !lClusterWeights) continue;
      int lFound = -1;
      for (int k = 0; k < lCluster->GetControlPointIndicesCount(); ++k) {
        if (lIndices[k] == v) lFound = k;
      }
      if (lFound < 0) continue;
      lWeights.push_back(ColladaFinite(lClusterWeights[lFound]));
      lTotal += lWeights.back();
      AppendNumber(lPairs, static_cast<int>(j));
      AppendNumber(lPairs, static_cast<int>(lWeights.size()) - 1);
      ++lInfluences;
    }
    AppendNumber(lCounts, lInfluences);
    // Weights as a file holds them, in single precision.
    if (lInfluences > 0 && std::fabs(lTotal - 1.0) > 1e-6) ++lUneven;
  }
  // Collada skins hold no link mode: their weights act as they stand. The
  // first joint's mode, which governs the skin, is lost where it changes
  // what the weights do: always for Additive, which chains the links'
  // moves; for Normalize (which divides by a point's total weight) and
  // Total1 (which keeps what weight is missing on the point's own place)
  // only at points whose weights do not sum to 1.
  const int lMode = lJoints.front()->GetLinkMode();
  if (lMode == KFbxCluster::eADDITIVE || lUneven > 0) {
    const char* lModeName = lMode == KFbxCluster::eADDITIVE ? "Additive"
                            : lMode == KFbxCluster::eTOTAL1 ? "Total1"
                                                            : "Normalize";
    KString lLine = "link " + Quoted(mFileNames.NameOf(*lJoints.front()->GetLink())) + "'s mode " + lModeName +
                    " is not written: Collada skins hold no link mode, and the skin of mesh " + Quoted(lName) +
                    " is written with its weights as they stand";
    if (lMode != KFbxCluster::eADDITIVE) lLine += ", which do not sum to 1 at " + KString(lUneven) + (lUneven == 1 ? " point" : " points");
    ReportWarning(lLine);
  }
  // A weight a float holds exactly in that float's shortest text.
  ColladaAddFloatArraySource(lSkinElement, lWeightsId.Buffer(), KStringList(), lWeights, true, true);
  xmlNode* lJointsElement = xmlNewChild(lSkinElement, nullptr, X("joints"), nullptr);
  ColladaAddInput(lJointsElement, "JOINT", lJointsId.Buffer(), -1, -1);
  ColladaAddInput(lJointsElement, "INV_BIND_MATRIX", lMatricesId.Buffer(), -1, -1);
  xmlNode* lVertexWeights = xmlNewChild(lSkinElement, nullptr, X("vertex_weights"), nullptr);
  xmlNewProp(lVertexWeights, X("count"), X(KString(lPointCount).Buffer()));
  ColladaAddInput(lVertexWeights, "JOINT", lJointsId.Buffer(), 0, -1);
  ColladaAddInput(lVertexWeights, "WEIGHT", lWeightsId.Buffer(), 1, -1);
  ColladaAddNumberTextChild(lVertexWeights, "vcount", lCounts.data(), lCounts.size());
  ColladaAddNumberTextChild(lVertexWeights, "v", lPairs.data(), lPairs.size());
  return true;
}

void KFbxWriterColladaImpl::CopyMesh(KFbxMesh* pDestination, KFbxMesh* pSource) {
  pDestination->KFbxGeometryBase::Copy(*pSource);
  for (int p = 0; p < pSource->GetPolygonCount(); ++p) {
    pDestination->BeginPolygon(-1, -1, -1);
    for (int v = 0; v < pSource->GetPolygonSize(p); ++v) pDestination->AddPolygon(pSource->GetPolygonVertex(p, v), -1);
  }
}

bool KFbxWriterColladaImpl::ExportMorphController(KFbxMesh* pMesh, KFbxNode* pNode, const KString& pGeometryId) {
  KString lName = NodeId(pNode);
  const int lPointCount = pMesh->GetControlPointsCount();
  const int lShapeCount = pMesh->GetShapeCount();
  // Every target must give every point of the mesh a position.
  for (int i = 0; i < lShapeCount; ++i) {
    KFbxShape* lShape = pMesh->GetShape(i);
    if (!lShape || lShape->GetControlPointsCount() < lPointCount) {
      ReportWarning("Badly formed mesh or shape; the morph of " + Quoted(lName) + " is not written");
      return true;
    }
  }
  KString lId = UniqueId(lName + "-lib-morph");
  mMorphIds[pNode] = lId;
  xmlNode* lMorph = AddController(Library(eControllers), lId, "morph", pGeometryId);
  xmlNewProp(lMorph, X("method"), X("RELATIVE"));

  KStringList lTargetIds;
  std::vector<double> lWeights;
  const bool lNormalsByPoint = NormalCount(pMesh) == lPointCount;
  for (int i = 0; i < lShapeCount; ++i) {
    KFbxShape* lShape = pMesh->GetShape(i);
    KString lShapeName = pMesh->GetShapeName(i);
    ColladaMorphTarget lTarget;
    lTarget.id = UniqueId(lShapeName + "-lib");
    lTarget.shapeName = lShapeName;
    int lCut = lShapeName.Find("-lib");
    lTarget.baseName = lCut >= 0 ? lShapeName.Left(lCut) : lShapeName;
    lTarget.mesh = KFbxMesh::Create(&mManager, "");
    if (!lTarget.mesh) return false;
    CopyMesh(lTarget.mesh, pMesh);
    // The shape's points, and its normals where it has one per point and
    // the mesh's normals are per point.
    const bool lShapeNormals = lNormalsByPoint && NormalCount(lShape) >= lPointCount;
    KgeTVector* lPoints = lShape->GetControlPoints();
    KgeTVector* lShapeNormalArray = lShape->GetNormals();
    KgeTVector* lMeshNormals = lTarget.mesh->GetNormals();
    for (int j = 0; j < lPointCount; ++j) {
      KgeTVector lNormal = lShapeNormals ? lShapeNormalArray[j] : (lMeshNormals ? lMeshNormals[j] : KgeTVector());
      if (lNormalsByPoint) {
        lTarget.mesh->SetControlPointAt(lPoints[j], lNormal, j);
      } else {
        lTarget.mesh->GetControlPoints()[j] = lPoints[j];
      }
    }
    mMorphTargets.push_back(lTarget);
    lTargetIds.Add(lTarget.id.Buffer());
    // Shape weights are percentages; Collada's are fractions. The node's own
    // geometry holds them (a mesh made for the file belongs to no node).
    lWeights.push_back(ColladaFinite(ShapeWeightInScene(pNode, pMesh, i) / 100.0));
  }
  KString lTargetsId = UniqueId(lId + "-targets");
  KString lWeightsId = UniqueId(lId + "-weights");
  mMorphWeightIds[pNode] = lWeightsId;
  KStringList lWeightNames;
  lWeightNames.Add("WEIGHT");
  // The targets are the ids of their geometries: an IDREF array, as
  // Collada has a morph name them.
  ColladaAddNameSource(lMorph, lTargetsId.Buffer(), lTargetIds, "IDREF", true);
  ColladaAddFloatArraySource(lMorph, lWeightsId.Buffer(), lWeightNames, lWeights, true, true);
  xmlNode* lTargets = xmlNewChild(lMorph, nullptr, X("targets"), nullptr);
  ColladaAddInput(lTargets, "MORPH_TARGET", lTargetsId.Buffer(), -1, -1);
  ColladaAddInput(lTargets, "MORPH_WEIGHT", lWeightsId.Buffer(), -1, -1);
  return true;
}

}  // namespace zevude_2006_11_1
