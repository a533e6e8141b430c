// The glTF writer's meshes: the toolkit's triangulation of each mesh (NURBS
// and patches tessellated), its corners made into glTF vertices (one per
// distinct combination of point, normal, UVs of every set and colours: split
// only where corners differ), one primitive per material and texture set,
// shapes as morph targets and skins as glTF skins.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/base/kutf8.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfvertextable.h"
#include "gltf/internal/kgltfwriterimpl.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxmeshesforfile.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The direct-array index of element pElement's value for polygon pPolygon,
// corner pCorner (counted over the mesh) on control point pPoint; -1 when
// the element holds none there.
template <typename Element>
int ValueIndex(const Element& pElement, int pPolygon, int pCorner, int pPoint) {
  int lIndex = -1;
  switch (pElement.GetMappingMode()) {
    case KFbxLayerElement::eBY_CONTROL_POINT:
      lIndex = pPoint;
      break;
    case KFbxLayerElement::eBY_POLYGON_VERTEX:
      lIndex = pCorner;
      break;
    case KFbxLayerElement::eBY_POLYGON:
      lIndex = pPolygon;
      break;
    case KFbxLayerElement::eALL_SAME:
      lIndex = 0;
      break;
    default:
      return -1;
  }
  if (pElement.GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
    if (lIndex < 0 || lIndex >= lIndices.GetCount()) return -1;
    lIndex = lIndices.GetAt(lIndex);
  }
  return lIndex >= 0 && lIndex < pElement.GetDirectArray().GetCount() ? lIndex : -1;
}

// The entry of an index list by polygon (materials, textures): pMapping's
// rule, pIndices (may be null) read where it has one.
int EntryOf(int pMapping, const KTypedArray<int32_t>* pIndices, int pCount, int pPolygon) {
  if (pCount <= 0) return -1;
  if (pMapping == KFbxLayerElement::eALL_SAME || pMapping == KFbxLayerElement::eNONE) return pCount - 1;
  if (pMapping != KFbxLayerElement::eBY_POLYGON) return -1;
  if (!pIndices || pIndices->GetCount() == 0) return pPolygon < pCount ? pPolygon : -1;
  return pPolygon < pIndices->GetCount() ? pIndices->GetAt(pPolygon) : -1;
}

// The texture channels written, in the order of the material key.
const int kChannels[4] = {KFbxLayerElement::eDIFFUSE_TEXTURES, KFbxLayerElement::eEMISSIVE_TEXTURES,
                          KFbxLayerElement::eNORMALMAP_TEXTURES, KFbxLayerElement::eTRANSPARENT_TEXTURES};

uint32_t FloatBits(float pValue) {
  uint32_t lBits;
  std::memcpy(&lBits, &pValue, sizeof(lBits));
  return lBits;
}

float FloatOf(uint32_t pBits) {
  float lValue;
  std::memcpy(&lValue, &pBits, sizeof(lValue));
  return lValue;
}

// A primitive's polygons: its material and textures, and its triangles'
// corners (absolute corner numbers of the mesh, with their polygons).
struct PrimitiveGroup {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTextures[4] = {};
  std::vector<int> mPolygons;  // each polygon, then its first corner
  size_t mTriangles = 0;
};

void Normalize3(float pVector[3], const float pFallback[3]) {
  const double lLength = std::sqrt(double(pVector[0]) * pVector[0] + double(pVector[1]) * pVector[1] +
                                   double(pVector[2]) * pVector[2]);
  if (!(lLength > 1e-12) || !std::isfinite(lLength)) {
    for (int i = 0; i < 3; ++i) pVector[i] = pFallback[i];
    return;
  }
  for (int i = 0; i < 3; ++i) pVector[i] = static_cast<float>(pVector[i] / lLength);
}

float Clamp01(double pValue) {
  if (!(pValue > 0.0)) return 0.0f;
  return pValue >= 1.0 ? 1.0f : static_cast<float>(pValue);
}

float Finite(double pValue) {
  const float lValue = static_cast<float>(pValue);
  return std::isfinite(lValue) ? lValue : 0.0f;
}

// The TANGENT values of the vertices of pTable (normals in words 1 to 3,
// the normal map's UV set pUVSet in the words after them), whose triangles
// are pIndices, on the points pPoints.
std::vector<float> Tangents(const GltfVertexTable& pTable, const std::vector<uint32_t>& pIndices, const KgeTVector* pPoints,
                            size_t pUVSet) {
  // Each triangle's direction of growing u in the plane of its UVs, summed
  // at its vertices, made orthogonal to the vertex normal; w the side the
  // growing v lies on.
  const size_t lCount = pTable.Count();
  std::vector<double> lU(lCount * 3, 0.0), lV(lCount * 3, 0.0);
  const size_t lUVWord = 4 + 2 * pUVSet;
  auto Position = [&](uint32_t v, int i) {
    const KgeTVector& lPoint = pPoints[pTable.Key(v)[0]];
    return static_cast<double>(static_cast<float>(i == 0 ? lPoint.x : i == 1 ? lPoint.y : lPoint.z));
  };
  for (size_t t = 0; t + 2 < pIndices.size(); t += 3) {
    const uint32_t a = pIndices[t], b = pIndices[t + 1], c = pIndices[t + 2];
    double e1[3], e2[3];
    for (int i = 0; i < 3; ++i) {
      e1[i] = Position(b, i) - Position(a, i);
      e2[i] = Position(c, i) - Position(a, i);
    }
    const double du1 = FloatOf(pTable.Key(b)[lUVWord]) - FloatOf(pTable.Key(a)[lUVWord]);
    const double dv1 = FloatOf(pTable.Key(b)[lUVWord + 1]) - FloatOf(pTable.Key(a)[lUVWord + 1]);
    const double du2 = FloatOf(pTable.Key(c)[lUVWord]) - FloatOf(pTable.Key(a)[lUVWord]);
    const double dv2 = FloatOf(pTable.Key(c)[lUVWord + 1]) - FloatOf(pTable.Key(a)[lUVWord + 1]);
    const double lDeterminant = du1 * dv2 - du2 * dv1;
    if (!(std::fabs(lDeterminant) > 1e-20)) continue;
    const double r = 1.0 / lDeterminant;
    for (uint32_t v : {a, b, c}) {
      for (int i = 0; i < 3; ++i) {
        lU[3 * v + static_cast<size_t>(i)] += (e1[i] * dv2 - e2[i] * dv1) * r;
        lV[3 * v + static_cast<size_t>(i)] += (e2[i] * du1 - e1[i] * du2) * r;
      }
    }
  }
  std::vector<float> lTangents(lCount * 4);
  for (size_t v = 0; v < lCount; ++v) {
    const double n[3] = {FloatOf(pTable.Key(v)[1]), FloatOf(pTable.Key(v)[2]), FloatOf(pTable.Key(v)[3])};
    double* u = &lU[3 * v];
    const double lDot = u[0] * n[0] + u[1] * n[1] + u[2] * n[2];
    double lTangent[3] = {u[0] - n[0] * lDot, u[1] - n[1] * lDot, u[2] - n[2] * lDot};
    double lLength = std::sqrt(lTangent[0] * lTangent[0] + lTangent[1] * lTangent[1] + lTangent[2] * lTangent[2]);
    if (!(lLength > 1e-12) || !std::isfinite(lLength)) {
      // Any direction across the normal.
      const double lAxis[3] = {std::fabs(n[0]) < 0.9 ? 1.0 : 0.0, std::fabs(n[0]) < 0.9 ? 0.0 : 1.0, 0.0};
      const double lAlong = lAxis[0] * n[0] + lAxis[1] * n[1];
      for (int i = 0; i < 3; ++i) lTangent[i] = lAxis[i] - n[i] * lAlong;
      lLength = std::sqrt(lTangent[0] * lTangent[0] + lTangent[1] * lTangent[1] + lTangent[2] * lTangent[2]);
    }
    for (int i = 0; i < 3; ++i) lTangents[4 * v + static_cast<size_t>(i)] = static_cast<float>(lTangent[i] / lLength);
    // The bitangent glTF derives, cross(normal, tangent) * w, along v.
    const double b[3] = {n[1] * lTangent[2] - n[2] * lTangent[1], n[2] * lTangent[0] - n[0] * lTangent[2],
                         n[0] * lTangent[1] - n[1] * lTangent[0]};
    const double* lAlongV = &lV[3 * v];
    lTangents[4 * v + 3] = b[0] * lAlongV[0] + b[1] * lAlongV[1] + b[2] * lAlongV[2] < 0.0 ? -1.0f : 1.0f;
  }
  return lTangents;
}

}  // namespace

void GltfWriterImpl::WriteMesh(GltfNodePlan& pPlan, KFbxMesh& pMesh, int pHolder) {
  const int lPointCount = pMesh.GetControlPointsCount();
  const KgeTVector* lPoints = pMesh.GetControlPoints();
  const int lPolygonCount = pMesh.GetPolygonCount();
  const int* lCorners = pMesh.GetPolygonVertices();
  const int lCornerCount = pMesh.GetPolygonVertexCount();
  if (lPointCount <= 0 || lPolygonCount <= 0 || !lPoints || !lCorners) {
    Note("mesh without points or polygons not written (glTF has no empty mesh)");
    return;
  }
  const KFbxLayer* lLayer0 = pMesh.GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer0 ? lLayer0->GetNormals() : nullptr;
  // The UV sets of every layer and channel, each once; TEXCOORD_n is the
  // n-th.
  std::vector<const KFbxLayerElementUV*> lUVSets;
  std::vector<std::pair<int, int>> lUVOwners;  // (layer, channel) of each set's first use
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    if (!lLayer) continue;
    for (int lChannel = KFbxLayerElement::eDIFFUSE_TEXTURES; lChannel <= KFbxLayerElement::eLAST_ELEMENT_TYPE;
         ++lChannel) {
      if (lChannel == KFbxLayerElement::eDIFFUSE_TEXTURES + 1) lChannel = KFbxLayerElement::eEMISSIVE_TEXTURES;
      const KFbxLayerElementUV* lUVs = lLayer->GetUVs(lChannel);
      if (!lUVs || std::find(lUVSets.begin(), lUVSets.end(), lUVs) != lUVSets.end()) continue;
      lUVSets.push_back(lUVs);
      lUVOwners.push_back({l, lChannel});
    }
  }
  std::vector<const KFbxLayerElementColor*> lColorSets;
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    const KFbxLayerElementColor* lColors = lLayer ? lLayer->GetVertexColors() : nullptr;
    if (lColors && std::find(lColorSets.begin(), lColorSets.end(), lColors) == lColorSets.end())
      lColorSets.push_back(lColors);
  }
  // The UV set a channel's texture reads: its own set on layer 0, else the
  // diffuse one, else set 0.
  int lTexCoords[4] = {0, 0, 0, 0};
  for (int c = 0; c < 4; ++c) {
    const KFbxLayerElementUV* lOwn = lLayer0 ? lLayer0->GetUVs(kChannels[c]) : nullptr;
    if (!lOwn && lLayer0) lOwn = lLayer0->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    const auto lAt = std::find(lUVSets.begin(), lUVSets.end(), lOwn);
    lTexCoords[c] = lAt == lUVSets.end() ? 0 : static_cast<int>(lAt - lUVSets.begin());
  }

  // The polygons by material and textures, each split into triangles as
  // the toolkit's triangulation splits it (BuildZigZagTriangles, the
  // pattern of KFbxGeometryConverter::TriangulateMesh), without a copy of
  // the mesh. A polygon with a corner that names no control point is left
  // out (and named); one of fewer than three corners has no triangle.
  const int lMaterialCount = pMesh.GetMaterialCount(0);
  const int lMaterialMapping = pMesh.GetMaterialMappingMode();
  const KTypedArray<int32_t>* lMaterialIndices = pMesh.GetMaterialIndices();
  const KFbxLayerElementTexture* lTextureElements[4] = {};
  int lTextureCounts[4] = {};
  for (int c = 0; c < 4; ++c) {
    lTextureElements[c] = lLayer0 ? lLayer0->GetTextures(kChannels[c]) : nullptr;
    lTextureCounts[c] = pMesh.GetTextureCount(0, kChannels[c]);
  }
  std::vector<PrimitiveGroup> lGroups;
  int lLastEntry = -2;
  KFbxSurfaceMaterial* lLastMaterial = nullptr;
  int lCorner = 0;
  int lOutside = 0;
  int lShort = 0;
  for (int p = 0; p < lPolygonCount; ++p) {
    const int lSize = pMesh.GetPolygonSize(p);
    if (lSize < 0 || lCorner + lSize > lCornerCount) break;
    bool lInside = true;
    for (int c = 0; c < lSize; ++c) {
      const int lPoint = lCorners[lCorner + c];
      if (lPoint < 0 || lPoint >= lPointCount) {
        ++lOutside;
        lInside = false;
      }
    }
    if (!lInside || lSize < 3) {
      if (lInside) ++lShort;
      lCorner += lSize;
      continue;
    }
    PrimitiveGroup lKey;
    const int lMaterialEntry = EntryOf(lMaterialMapping, lMaterialIndices, lMaterialCount, p);
    // The material of an entry, looked up again only when the entry changes.
    if (lMaterialEntry != lLastEntry) {
      lLastEntry = lMaterialEntry;
      lLastMaterial = lMaterialEntry >= 0 ? pMesh.GetMaterial(lMaterialEntry, 0) : nullptr;
    }
    lKey.mMaterial = lLastMaterial;
    for (int c = 0; c < 4; ++c) {
      if (!lTextureElements[c] || lTextureCounts[c] <= 0) continue;
      const KTypedArray<int32_t>& lIndices = lTextureElements[c]->GetIndexArray();
      const int lEntry = EntryOf(lTextureElements[c]->GetMappingMode(),
                                 lTextureElements[c]->GetReferenceMode() == KFbxLayerElement::eDIRECT ? nullptr : &lIndices,
                                 lTextureCounts[c], p);
      lKey.mTextures[c] = lEntry >= 0 ? pMesh.GetTexture(lEntry, 0, kChannels[c]) : nullptr;
    }
    PrimitiveGroup* lGroup = nullptr;
    for (PrimitiveGroup& lCandidate : lGroups) {
      if (lCandidate.mMaterial == lKey.mMaterial &&
          std::equal(lCandidate.mTextures, lCandidate.mTextures + 4, lKey.mTextures)) {
        lGroup = &lCandidate;
        break;
      }
    }
    if (!lGroup) {
      lGroups.push_back(lKey);
      lGroup = &lGroups.back();
    }
    lGroup->mPolygons.push_back(p);
    lGroup->mPolygons.push_back(lCorner);
    lGroup->mTriangles += static_cast<size_t>(lSize - 2);
    lCorner += lSize;
  }
  if (lOutside > 0) {
    mMessage += CornersOutsideText(Utf8OrLatin1(pPlan.mNode->GetName()).c_str(), pMesh, lOutside) + "\n";
  }
  if (lShort > 0) Note("polygon of fewer than three corners not written (glTF draws triangles)");

  // Morph targets: the shapes whose points match the mesh's.
  std::vector<const KFbxShape*> lShapes;
  std::vector<std::string> lShapeNames;
  for (int s = 0; s < pMesh.GetShapeCount(); ++s) {
    const KFbxShape* lShape = pMesh.GetShape(s);
    if (!lShape || lShape->GetControlPointsCount() != lPointCount || !lShape->GetControlPoints()) {
      Note("shape whose points do not match its mesh's not written");
      continue;
    }
    lShapes.push_back(lShape);
    lShapeNames.push_back(Utf8OrLatin1(pMesh.GetShapeName(s)));
  }
  // Skin: every cluster of the mesh's skins, in order; the weights of each
  // point as (joint, weight) pairs, merged per joint.
  std::vector<KFbxCluster*> lClusters;
  for (int d = 0; d < pMesh.GetDeformerCount(); ++d) {
    KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(pMesh.GetDeformerOfType(d, KFbxDeformer::eSKIN));
    for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c) {
      KFbxCluster* lCluster = lSkin->GetCluster(c);
      if (lCluster && lCluster->GetLink() && mPlanOf.count(lCluster->GetLink())) lClusters.push_back(lCluster);
    }
  }
  std::vector<std::vector<std::pair<int, double>>> lInfluences;
  bool lUnbound = false;
  size_t lSets = 0;
  if (!lClusters.empty()) {
    lInfluences.resize(static_cast<size_t>(lPointCount));
    for (size_t c = 0; c < lClusters.size(); ++c) {
      KFbxCluster& lCluster = *lClusters[c];
      const int lCount = lCluster.GetControlPointIndicesCount();
      const int* lIndices = lCluster.GetControlPointIndices();
      const double* lWeights = lCluster.GetControlPointWeights();
      for (int i = 0; lIndices && lWeights && i < lCount; ++i) {
        const int lPoint = lIndices[i];
        const double lWeight = lWeights[i];
        if (lPoint < 0 || lPoint >= lPointCount || !(lWeight > 0.0) || !std::isfinite(lWeight)) continue;
        auto& lList = lInfluences[static_cast<size_t>(lPoint)];
        // Two clusters of one link are one joint.
        const int lJoint = static_cast<int>(c);
        bool lMerged = false;
        for (auto& lEntry : lList) {
          if (lClusters[static_cast<size_t>(lEntry.first)]->GetLink() == lCluster.GetLink()) {
            lEntry.second += lWeight;
            lMerged = true;
            break;
          }
        }
        if (!lMerged) lList.push_back({lJoint, lWeight});
      }
    }
    // The link mode of the first cluster governs all (as the toolkit's
    // deformation reads them): "Total1" leaves the weight a point lacks
    // on its own place, which the mesh's own node (the skin's last joint)
    // holds; "Normalize" divides by the total, as glTF's normalised
    // weights do; "Additive" has no glTF form and is normalised, named.
    const int lMode = lClusters.front()->GetLinkMode();
    const int lOwnJoint = static_cast<int>(lClusters.size());
    bool lAboveOne = false;
    for (auto& lList : lInfluences) {
      if (lList.empty()) {
        lUnbound = true;
        continue;
      }
      double lTotal = 0.0;
      for (const auto& lEntry : lList) lTotal += lEntry.second;
      if (lMode == KFbxCluster::eTOTAL1 && lTotal < 1.0 - 1e-9) {
        lList.push_back({lOwnJoint, 1.0 - lTotal});
        lUnbound = true;
      } else if (lMode == KFbxCluster::eTOTAL1 && lTotal > 1.0 + 1e-9) {
        lAboveOne = true;
      }
      std::sort(lList.begin(), lList.end(), [](const std::pair<int, double>& a, const std::pair<int, double>& b) {
        return a.second > b.second || (a.second == b.second && a.first < b.first);
      });
      lSets = std::max(lSets, (lList.size() + 3) / 4);
    }
    if (lSets == 0) lSets = 1;
    if (lMode == KFbxCluster::eADDITIVE) Note("additive skin written with normalised weights (glTF blends joints by weights summing to 1)");
    if (lAboveOne) Note("skinned point weighed above 1 in all written with normalised weights (glTF's weights sum to 1)");
  }
  const int lUnboundJoint = static_cast<int>(lClusters.size());

  // The words of a vertex key: point, normal (3), UV sets (2 each), colour
  // sets (4 each).
  const size_t lWords = 1 + (lNormals ? 3 : 0) + 2 * lUVSets.size() + 4 * lColorSets.size();
  std::vector<uint32_t> lKey(lWords);
  GltfVertexTable lTable;
  tinygltf::Mesh lGltfMesh;
  // The mesh's own name (often empty); its node carries the node's.
  lGltfMesh.name = Utf8OrLatin1(pMesh.GetName());
  const float kUp[3] = {0.0f, 0.0f, 1.0f};
  // Per vertex: the corner and polygon it was first made from.
  std::vector<int> lVertexCorner, lVertexPolygon, lCornerVertex;
  // The triangulation pattern of each polygon size met, made once.
  std::vector<std::vector<int>> lPatterns;
  for (PrimitiveGroup& lGroup : lGroups) {
    if (lGroup.mTriangles == 0) continue;
    lTable.Start(lWords, 3 * lGroup.mTriangles);
    mIndices.clear();
    mIndices.reserve(3 * lGroup.mTriangles);
    lVertexCorner.clear();
    lVertexPolygon.clear();
    lVertexCorner.reserve(3 * lGroup.mTriangles);
    lVertexPolygon.reserve(3 * lGroup.mTriangles);
    for (size_t g = 0; g + 1 < lGroup.mPolygons.size(); g += 2) {
      const int p = lGroup.mPolygons[g];
      const int lFirst = lGroup.mPolygons[g + 1];
      const int lSize = pMesh.GetPolygonSize(p);
      // The polygon's normal (Newell's), made only for a corner whose
      // normal is missing or zero.
      float lFace[3] = {0.0f, 0.0f, 1.0f};
      bool lFaceMade = false;
      auto Face = [&]() -> const float* {
        if (lFaceMade) return lFace;
        double n[3] = {0.0, 0.0, 0.0};
        for (int c = 0; c < lSize; ++c) {
          const KgeTVector& a = lPoints[lCorners[lFirst + c]];
          const KgeTVector& b = lPoints[lCorners[lFirst + (c + 1) % lSize]];
          n[0] += (a.y - b.y) * (a.z + b.z);
          n[1] += (a.z - b.z) * (a.x + b.x);
          n[2] += (a.x - b.x) * (a.y + b.y);
        }
        for (int k = 0; k < 3; ++k) lFace[k] = static_cast<float>(n[k]);
        Normalize3(lFace, kUp);
        lFaceMade = true;
        return lFace;
      };
      if (lCornerVertex.size() < static_cast<size_t>(lSize)) lCornerVertex.resize(static_cast<size_t>(lSize));
      for (int c = 0; c < lSize; ++c) {
        const int lAt = lFirst + c;
        const int lPoint = lCorners[lAt];
        size_t w = 0;
        lKey[w++] = static_cast<uint32_t>(lPoint);
        if (lNormals) {
          const int lIndex = ValueIndex(*lNormals, p, lAt, lPoint);
          float lNormal[3];
          if (lIndex >= 0) {
            const KgeTVector& lValue = lNormals->GetDirectArray().GetAt(lIndex);
            lNormal[0] = Finite(lValue.x);
            lNormal[1] = Finite(lValue.y);
            lNormal[2] = Finite(lValue.z);
            const double lLength2 = double(lNormal[0]) * lNormal[0] + double(lNormal[1]) * lNormal[1] +
                                    double(lNormal[2]) * lNormal[2];
            // Unit already (to a float's precision): kept as it is.
            if (!(std::fabs(lLength2 - 1.0) < 1e-7)) Normalize3(lNormal, lLength2 > 1e-24 ? lNormal : Face());
          } else {
            const float* lFallback = Face();
            for (int k = 0; k < 3; ++k) lNormal[k] = lFallback[k];
          }
          for (float lComponent : lNormal) lKey[w++] = FloatBits(lComponent);
        }
        for (const KFbxLayerElementUV* lUVs : lUVSets) {
          const int lIndex = ValueIndex(*lUVs, p, lAt, lPoint);
          KgeVector2 lUV(0.0, 0.0);
          if (lIndex >= 0) lUV = lUVs->GetDirectArray().GetAt(lIndex);
          // glTF's images start at their top row: v turned over.
          lKey[w++] = FloatBits(Finite(lUV.u));
          lKey[w++] = FloatBits(Finite(1.0 - lUV.v));
        }
        for (const KFbxLayerElementColor* lColors : lColorSets) {
          const int lIndex = ValueIndex(*lColors, p, lAt, lPoint);
          KFbxLayerElementColorValue lColor{1.0, 1.0, 1.0, 1.0};
          if (lIndex >= 0) lColor = lColors->GetDirectArray().GetAt(lIndex);
          lKey[w++] = FloatBits(Clamp01(lColor.red));
          lKey[w++] = FloatBits(Clamp01(lColor.green));
          lKey[w++] = FloatBits(Clamp01(lColor.blue));
          lKey[w++] = FloatBits(Clamp01(lColor.alpha));
        }
        const uint32_t lVertex = lTable.Find(lKey.data());
        if (lVertex == lVertexCorner.size()) {
          lVertexCorner.push_back(lAt);
          lVertexPolygon.push_back(p);
        }
        lCornerVertex[static_cast<size_t>(c)] = static_cast<int>(lVertex);
      }
      // The triangles, as the toolkit's triangulation splits the polygon.
      if (lPatterns.size() <= static_cast<size_t>(lSize)) lPatterns.resize(static_cast<size_t>(lSize) + 1);
      std::vector<int>& lPattern = lPatterns[static_cast<size_t>(lSize)];
      if (lPattern.empty()) {
        lPattern.resize(3 * static_cast<size_t>(lSize - 2));
        BuildZigZagTriangles(lPattern.data(), lSize);
      }
      for (int lCornerAt : lPattern) mIndices.push_back(static_cast<uint32_t>(lCornerVertex[static_cast<size_t>(lCornerAt)]));
    }
    const size_t lVertexCount = lTable.Count();
    tinygltf::Primitive lPrimitive;
    // Triangles (libtinygltf writes the mode it is given, even -1).
    lPrimitive.mode = TINYGLTF_MODE_TRIANGLES;
    // Tangents where a normal map is laid on the primitive: glTF viewers
    // would make their own otherwise (and the validator warns).
    std::vector<float> lTangents;
    if (lGroup.mTextures[2]) {
      if (!lNormals || lUVSets.empty()) {
        Note("normal map of a mesh without normals or UVs not written");
        lGroup.mTextures[2] = nullptr;
      } else {
        lTangents = Tangents(lTable, mIndices, lPoints, static_cast<size_t>(lTexCoords[2]));
      }
    }
    // The vertex attributes side by side in one view (position, normal,
    // each UV set, each colour set, tangent), each an accessor at its
    // offset in the vertex; in views of their own when a vertex would be
    // longer than glTF's largest stride.
    const size_t lStride = 12 + (lNormals ? 12 : 0) + 8 * lUVSets.size() + 16 * lColorSets.size() +
                           (lTangents.empty() ? 0 : 16);
    const bool lInterleaved = lStride <= 252;
    unsigned char* lBlock = nullptr;
    int lBlockView = -1;
    if (lInterleaved) {
      lBlock = AddView(lStride * lVertexCount, TINYGLTF_TARGET_ARRAY_BUFFER, lBlockView);
      mModel.bufferViews[static_cast<size_t>(lBlockView)].byteStride = lStride;
    }
    size_t lOffset = 0;
    // Adds the attribute pName of pComponents floats per vertex given by
    // pValue(vertex, component): into the block, or a view of its own.
    auto Attribute = [&](const std::string& pName, int pComponents, int pType, bool pBounds, auto pValue) {
      int lAccessor = -1;
      if (lInterleaved) {
        lAccessor = AddAccessor(lBlockView, TINYGLTF_COMPONENT_TYPE_FLOAT, pType, lVertexCount);
        tinygltf::Accessor& lMade = mModel.accessors[static_cast<size_t>(lAccessor)];
        lMade.byteOffset = lOffset;
        std::vector<double> lMin(static_cast<size_t>(pComponents), 0.0), lMax(static_cast<size_t>(pComponents), 0.0);
        for (size_t v = 0; v < lVertexCount; ++v) {
          unsigned char* lOut = lBlock + v * lStride + lOffset;
          for (int c = 0; c < pComponents; ++c) {
            const float lValue = pValue(v, c);
            std::memcpy(lOut + 4 * c, &lValue, sizeof(float));
            if (pBounds) {
              if (v == 0 || lValue < lMin[static_cast<size_t>(c)]) lMin[static_cast<size_t>(c)] = lValue;
              if (v == 0 || lValue > lMax[static_cast<size_t>(c)]) lMax[static_cast<size_t>(c)] = lValue;
            }
          }
        }
        if (pBounds) {
          lMade.minValues = std::move(lMin);
          lMade.maxValues = std::move(lMax);
        }
        lOffset += 4 * static_cast<size_t>(pComponents);
      } else {
        mFloats.resize(lVertexCount * static_cast<size_t>(pComponents));
        for (size_t v = 0; v < lVertexCount; ++v) {
          for (int c = 0; c < pComponents; ++c) mFloats[v * static_cast<size_t>(pComponents) + static_cast<size_t>(c)] = pValue(v, c);
        }
        lAccessor = AddFloatAccessor(mFloats, pType, TINYGLTF_TARGET_ARRAY_BUFFER, pBounds);
      }
      lPrimitive.attributes[pName] = lAccessor;
    };
    Attribute("POSITION", 3, TINYGLTF_TYPE_VEC3, true, [&](size_t v, int c) {
      const KgeTVector& lPoint = lPoints[lTable.Key(v)[0]];
      return Finite(c == 0 ? lPoint.x : c == 1 ? lPoint.y : lPoint.z);
    });
    size_t lWord = 1;
    if (lNormals) {
      Attribute("NORMAL", 3, TINYGLTF_TYPE_VEC3, false,
                [&](size_t v, int c) { return FloatOf(lTable.Key(v)[1 + static_cast<size_t>(c)]); });
      lWord += 3;
    }
    for (size_t s = 0; s < lUVSets.size(); ++s, lWord += 2) {
      Attribute("TEXCOORD_" + std::to_string(s), 2, TINYGLTF_TYPE_VEC2, false,
                [&](size_t v, int c) { return FloatOf(lTable.Key(v)[lWord + static_cast<size_t>(c)]); });
    }
    for (size_t s = 0; s < lColorSets.size(); ++s, lWord += 4) {
      Attribute("COLOR_" + std::to_string(s), 4, TINYGLTF_TYPE_VEC4, false,
                [&](size_t v, int c) { return FloatOf(lTable.Key(v)[lWord + static_cast<size_t>(c)]); });
    }
    if (!lTangents.empty()) {
      Attribute("TANGENT", 4, TINYGLTF_TYPE_VEC4, false,
                [&](size_t v, int c) { return lTangents[4 * v + static_cast<size_t>(c)]; });
    }
    // Joints and weights, four influences a set, the largest first; a
    // point no cluster weighs follows the mesh's own node (its joint last).
    if (lSets > 0) {
      // Every set's joints and weights first: the largest weight of a
      // vertex (in set 0) takes what the others leave, so that the float
      // weights sum to 1 as the validator adds them.
      std::vector<uint16_t> lJoints(lVertexCount * 4 * lSets, 0);
      std::vector<float> lWeights(lVertexCount * 4 * lSets, 0.0f);
      for (size_t v = 0; v < lVertexCount; ++v) {
        const auto& lList = lInfluences[lTable.Key(v)[0]];
        if (lList.empty()) {
          // A point no cluster weighs follows the mesh's own node.
          lJoints[4 * lSets * v] = static_cast<uint16_t>(lUnboundJoint);
          lWeights[4 * lSets * v] = 1.0f;
          continue;
        }
        double lSum = 0.0;
        for (const auto& lEntry : lList) lSum += lEntry.second;
        float lOthers = 0.0f;
        for (size_t i = 0; i < lList.size(); ++i) {
          const float lWeight = static_cast<float>(lList[i].second / lSum);
          lJoints[4 * lSets * v + i] = static_cast<uint16_t>(lList[i].first);
          lWeights[4 * lSets * v + i] = lWeight;
          if (i > 0) lOthers += lWeight;
        }
        lWeights[4 * lSets * v] = 1.0f - lOthers;
      }
      for (size_t lSet = 0; lSet < lSets; ++lSet) {
        int lJointView = -1;
        uint16_t* lOut = reinterpret_cast<uint16_t*>(
            AddView(lVertexCount * 4 * sizeof(uint16_t), TINYGLTF_TARGET_ARRAY_BUFFER, lJointView));
        mFloats.resize(lVertexCount * 4);
        for (size_t v = 0; v < lVertexCount; ++v) {
          for (size_t i = 0; i < 4; ++i) {
            lOut[4 * v + i] = lJoints[4 * lSets * v + 4 * lSet + i];
            mFloats[4 * v + i] = lWeights[4 * lSets * v + 4 * lSet + i];
          }
        }
        lPrimitive.attributes["JOINTS_" + std::to_string(lSet)] =
            AddAccessor(lJointView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, lVertexCount);
        lPrimitive.attributes["WEIGHTS_" + std::to_string(lSet)] =
            AddFloatAccessor(mFloats, TINYGLTF_TYPE_VEC4, TINYGLTF_TARGET_ARRAY_BUFFER, false);
      }
    }
    // Morph targets: position deltas, and normal deltas where the shape has
    // normals and the mesh too.
    for (const KFbxShape* lShape : lShapes) {
      std::map<std::string, int> lTarget;
      const KgeTVector* lShapePoints = lShape->GetControlPoints();
      mFloats.resize(lVertexCount * 3);
      for (size_t v = 0; v < lVertexCount; ++v) {
        const uint32_t lPoint = lTable.Key(v)[0];
        const float lBase[3] = {Finite(lPoints[lPoint].x), Finite(lPoints[lPoint].y), Finite(lPoints[lPoint].z)};
        mFloats[3 * v] = Finite(lShapePoints[lPoint].x) - lBase[0];
        mFloats[3 * v + 1] = Finite(lShapePoints[lPoint].y) - lBase[1];
        mFloats[3 * v + 2] = Finite(lShapePoints[lPoint].z) - lBase[2];
      }
      lTarget["POSITION"] = AddFloatAccessor(mFloats, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, true);
      const KFbxLayer* lShapeLayer = lShape->GetLayer(0);
      const KFbxLayerElementNormal* lShapeNormals = lShapeLayer ? lShapeLayer->GetNormals() : nullptr;
      if (lNormals && lShapeNormals) {
        // The delta of each vertex: the shape's normal at the first corner
        // the vertex stands for, minus the vertex's own.
        const std::vector<int>& lFirstCorner = lVertexCorner;
        const std::vector<int>& lFirstPolygon = lVertexPolygon;
        for (size_t v = 0; v < lVertexCount; ++v) {
          const uint32_t* lVertexKey = lTable.Key(v);
          const int lIndex = ValueIndex(*lShapeNormals, lFirstPolygon[v], lFirstCorner[v], static_cast<int>(lVertexKey[0]));
          float lNormal[3] = {FloatOf(lVertexKey[1]), FloatOf(lVertexKey[2]), FloatOf(lVertexKey[3])};
          if (lIndex >= 0) {
            const KgeTVector lValue = lShapeNormals->GetDirectArray().GetAt(lIndex);
            float lShaped[3] = {Finite(lValue.x), Finite(lValue.y), Finite(lValue.z)};
            Normalize3(lShaped, lNormal);
            for (int i = 0; i < 3; ++i) lNormal[i] = lShaped[i];
          }
          for (int i = 0; i < 3; ++i) mFloats[3 * v + static_cast<size_t>(i)] = lNormal[i] - FloatOf(lVertexKey[1 + i]);
        }
        lTarget["NORMAL"] = AddFloatAccessor(mFloats, TINYGLTF_TYPE_VEC3, TINYGLTF_TARGET_ARRAY_BUFFER, false);
      }
      lPrimitive.targets.push_back(std::move(lTarget));
    }
    // Indices: 16 bits where the vertices fit (65535 is the restart mark).
    int lIndexView = -1;
    if (lVertexCount <= 65535) {
      uint16_t* lOut = reinterpret_cast<uint16_t*>(AddView(mIndices.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, lIndexView));
      for (size_t i = 0; i < mIndices.size(); ++i) lOut[i] = static_cast<uint16_t>(mIndices[i]);
      lPrimitive.indices = AddAccessor(lIndexView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, mIndices.size());
    } else {
      unsigned char* lOut = AddView(mIndices.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER, lIndexView);
      std::memcpy(lOut, mIndices.data(), mIndices.size() * 4);
      lPrimitive.indices = AddAccessor(lIndexView, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, mIndices.size());
    }
    lPrimitive.material = MaterialFor(lGroup.mMaterial, lGroup.mTextures, lTexCoords);
    lGltfMesh.primitives.push_back(std::move(lPrimitive));
  }
  if (lGltfMesh.primitives.empty()) {
    Note("mesh without polygons not written (glTF has no empty mesh)");
    return;
  }
  if (!lShapes.empty()) {
    tinygltf::Value::Array lNames;
    for (const std::string& lName : lShapeNames) lNames.push_back(tinygltf::Value(lName));
    tinygltf::Value::Object lExtras;
    lExtras["targetNames"] = tinygltf::Value(std::move(lNames));
    lGltfMesh.extras = tinygltf::Value(std::move(lExtras));
    KFbxGeometry* lOwn = pPlan.mNode->GetGeometry();
    for (size_t s = 0; s < lShapes.size(); ++s) {
      double lWeight = lOwn ? lOwn->GetShapeChannelDefaultValue(static_cast<int>(s)) / 100.0 : 0.0;
      if (!std::isfinite(lWeight)) lWeight = 0.0;
      lGltfMesh.weights.push_back(lWeight);
    }
  }
  mModel.meshes.push_back(std::move(lGltfMesh));
  const int lMeshIndex = static_cast<int>(mModel.meshes.size()) - 1;
  int lHolder = pHolder;
  if (!lClusters.empty()) {
    // A skinned mesh stands at the scene's root without a transform, as
    // glTF asks; its joints place it.
    lHolder = AddNode(Utf8OrLatin1(pPlan.mNode->GetName()), -1, kGltfRoleSkinnedMesh, pPlan.mNode);
    PendingSkin lSkin;
    lSkin.mPlan = static_cast<int>(&pPlan - mPlans.data());
    lSkin.mGltfNode = lHolder;
    lSkin.mMesh = &pMesh;
    lSkin.mClusters = lClusters;
    lSkin.mUnbound = lUnbound;
    mSkins.push_back(std::move(lSkin));
  }
  mModel.nodes[static_cast<size_t>(lHolder)].mesh = lMeshIndex;
  if (!lShapes.empty()) mMorphs.push_back({pPlan.mNode, lHolder, static_cast<int>(lShapes.size())});
}

void GltfWriterImpl::WriteSkins() {
  for (const PendingSkin& lPending : mSkins) {
    tinygltf::Skin lSkin;
    const GltfNodePlan& lMeshPlan = mPlans[static_cast<size_t>(lPending.mPlan)];
    lSkin.name = Utf8OrLatin1(lMeshPlan.mNode->GetName());
    std::vector<float> lMatrices;
    KgeMatrix lMeshBind;
    auto AddJoint = [&](int pGltfNode, const GltfMatrix& pInverseBind) {
      lSkin.joints.push_back(pGltfNode);
      for (int i = 0; i < 16; ++i) lMatrices.push_back(Finite(pInverseBind.m[i]));
      // The fourth row exactly (0, 0, 0, 1).
      float* lLast = &lMatrices[lMatrices.size() - 16];
      lLast[3] = lLast[7] = lLast[11] = 0.0f;
      lLast[15] = 1.0f;
    };
    for (KFbxCluster* lCluster : lPending.mClusters) {
      KgeMatrix lLink, lMesh;
      lCluster->GetTransformLinkMatrix(lLink);
      lCluster->GetTransformMatrix(lMesh);
      lMeshBind = lMesh;
      const GltfNodePlan& lJointPlan = mPlans[static_cast<size_t>(mPlanOf[lCluster->GetLink()])];
      AddJoint(lJointPlan.mMain, GltfFromKge(lLink).Inverse() * GltfFromKge(lMesh));
    }
    // The last joint is the mesh's own node: the points no cluster weighs
    // follow it, as the toolkit leaves them on the mesh.
    (void)lMeshBind;
    AddJoint(lMeshPlan.mMain, GltfMatrix());
    lSkin.inverseBindMatrices = AddFloatAccessor(lMatrices, TINYGLTF_TYPE_MAT4, 0, false);
    mModel.skins.push_back(std::move(lSkin));
    mModel.nodes[static_cast<size_t>(lPending.mGltfNode)].skin = static_cast<int>(mModel.skins.size()) - 1;
  }
}

}  // namespace zevude_2006_11_1
