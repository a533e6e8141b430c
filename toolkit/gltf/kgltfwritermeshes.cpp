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
#include "gltf/internal/kgltfwriterimpl.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxmeshesforfile.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// A layer element's values by polygon corner, read from its arrays.
template <typename T>
class CornerValues {
 public:
  // No values at all.
  CornerValues() = default;
  explicit CornerValues(const KFbxLayerElementTemplate<T>& pElement)
      : mMapping(pElement.GetMappingMode()),
        mValues(pElement.GetDirectArray().GetArray()),
        mCount(pElement.GetDirectArray().GetCount()) {
    if (pElement.GetReferenceMode() != KFbxLayerElement::eDIRECT) {
      mIndexed = true;
      mIndices = pElement.GetIndexArray().GetArray();
      mIndexCount = pElement.GetIndexArray().GetCount();
    }
    mPointDirect = mMapping == KFbxLayerElement::eBY_CONTROL_POINT && !mIndexed;
  }
  // The value for polygon pPolygon, corner pCorner (counted over the mesh)
  // on control point pPoint; null where the element holds none.
  const T* At(int pPolygon, int pCorner, int pPoint) const {
    // The most common layout first: a value per point, without indices.
    if (mPointDirect) return pPoint >= 0 && pPoint < mCount ? mValues + pPoint : nullptr;
    int lIndex = -1;
    switch (mMapping) {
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
        return nullptr;
    }
    if (mIndexed) {
      if (lIndex < 0 || lIndex >= mIndexCount) return nullptr;
      lIndex = mIndices[lIndex];
    }
    return lIndex >= 0 && lIndex < mCount ? mValues + lIndex : nullptr;
  }
  // Whether every corner of a point has the point's value.
  bool ByPoint() const {
    return mMapping == KFbxLayerElement::eBY_CONTROL_POINT || mMapping == KFbxLayerElement::eALL_SAME;
  }

 private:
  int mMapping = KFbxLayerElement::eNONE;
  const T* mValues = nullptr;
  int mCount = 0;
  bool mIndexed = false;
  bool mPointDirect = false;
  const int32_t* mIndices = nullptr;
  int mIndexCount = 0;
};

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

// A primitive's polygons: its material and textures, where its polygons
// start in the writer's list of them (mPolygonList: four numbers each) and
// how many there are, and their triangles.
struct PrimitiveGroup {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTextures[4] = {};
  size_t mFirst = 0;
  size_t mPolygons = 0;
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

// The TANGENT of each of the pCount vertices pRows (pRowFloats floats a
// vertex: the normal at 3, the normal map's UV set at pUV) on the points
// pPoints (pVertexPoint: each vertex's), whose triangles are the pIndexCount
// pIndices, into the four floats at pTangent of each vertex.
void Tangents(float* pRows, size_t pRowFloats, size_t pCount, size_t pUV, size_t pTangent, const uint32_t* pIndices,
              size_t pIndexCount, const KgeTVector* pPoints, const int* pVertexPoint) {
  // Each triangle's direction of growing u in the plane of its UVs, summed
  // at its vertices, made orthogonal to the vertex normal; w the side the
  // growing v lies on.
  std::vector<double> lU(pCount * 3, 0.0), lV(pCount * 3, 0.0);
  auto Row = [&](uint32_t v) { return pRows + v * pRowFloats; };
  auto Position = [&](uint32_t v, int i) {
    const KgeTVector& lPoint = pPoints[pVertexPoint[v]];
    return static_cast<double>(static_cast<float>(i == 0 ? lPoint.x : i == 1 ? lPoint.y : lPoint.z));
  };
  for (size_t t = 0; t + 2 < pIndexCount; t += 3) {
    const uint32_t a = pIndices[t], b = pIndices[t + 1], c = pIndices[t + 2];
    double e1[3], e2[3];
    for (int i = 0; i < 3; ++i) {
      e1[i] = Position(b, i) - Position(a, i);
      e2[i] = Position(c, i) - Position(a, i);
    }
    const double du1 = Row(b)[pUV] - Row(a)[pUV];
    const double dv1 = Row(b)[pUV + 1] - Row(a)[pUV + 1];
    const double du2 = Row(c)[pUV] - Row(a)[pUV];
    const double dv2 = Row(c)[pUV + 1] - Row(a)[pUV + 1];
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
  for (size_t v = 0; v < pCount; ++v) {
    const float* lNormal = Row(static_cast<uint32_t>(v)) + 3;
    const double n[3] = {lNormal[0], lNormal[1], lNormal[2]};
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
    float* lOut = Row(static_cast<uint32_t>(v)) + pTangent;
    for (int i = 0; i < 3; ++i) lOut[i] = static_cast<float>(lTangent[i] / lLength);
    // The bitangent glTF derives, cross(normal, tangent) * w, along v.
    const double b[3] = {n[1] * lTangent[2] - n[2] * lTangent[1], n[2] * lTangent[0] - n[0] * lTangent[2],
                         n[0] * lTangent[1] - n[1] * lTangent[0]};
    const double* lAlongV = &lV[3 * v];
    lOut[3] = b[0] * lAlongV[0] + b[1] * lAlongV[1] + b[2] * lAlongV[2] < 0.0 ? -1.0f : 1.0f;
  }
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
  bool lTextured = false;
  for (int c = 0; c < 4; ++c) lTextured = lTextured || (lTextureElements[c] && lTextureCounts[c] > 0);
  // Each polygon written as four numbers: its group, the polygon, its
  // first corner and its size; then the same sorted by group.
  std::vector<PrimitiveGroup> lGroups;
  mPolygonList.resize(4 * static_cast<size_t>(lPolygonCount));
  size_t lWritten = 0;
  int lLastEntry = -2;
  KFbxSurfaceMaterial* lLastMaterial = nullptr;
  size_t lLastGroup = 0;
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
    const int lMaterialEntry = EntryOf(lMaterialMapping, lMaterialIndices, lMaterialCount, p);
    // The material of an entry, looked up again only when the entry changes.
    if (lMaterialEntry != lLastEntry) {
      lLastEntry = lMaterialEntry;
      lLastMaterial = lMaterialEntry >= 0 ? pMesh.GetMaterial(lMaterialEntry, 0) : nullptr;
    }
    KFbxTexture* lTextures[4] = {};
    for (int c = 0; lTextured && c < 4; ++c) {
      if (!lTextureElements[c] || lTextureCounts[c] <= 0) continue;
      const KTypedArray<int32_t>& lIndices = lTextureElements[c]->GetIndexArray();
      const int lEntry = EntryOf(lTextureElements[c]->GetMappingMode(),
                                 lTextureElements[c]->GetReferenceMode() == KFbxLayerElement::eDIRECT ? nullptr : &lIndices,
                                 lTextureCounts[c], p);
      lTextures[c] = lEntry >= 0 ? pMesh.GetTexture(lEntry, 0, kChannels[c]) : nullptr;
    }
    // The group of the polygon before, or another.
    auto Same = [&](const PrimitiveGroup& pGroup) {
      return pGroup.mMaterial == lLastMaterial && (!lTextured || std::equal(lTextures, lTextures + 4, pGroup.mTextures));
    };
    if (lGroups.empty() || !Same(lGroups[lLastGroup])) {
      lLastGroup = 0;
      while (lLastGroup < lGroups.size() && !Same(lGroups[lLastGroup])) ++lLastGroup;
      if (lLastGroup == lGroups.size()) {
        lGroups.emplace_back();
        lGroups.back().mMaterial = lLastMaterial;
        std::copy(lTextures, lTextures + 4, lGroups.back().mTextures);
      }
    }
    PrimitiveGroup& lGroup = lGroups[lLastGroup];
    ++lGroup.mPolygons;
    lGroup.mTriangles += static_cast<size_t>(lSize - 2);
    int* lEntry = &mPolygonList[4 * lWritten++];
    lEntry[0] = static_cast<int>(lLastGroup);
    lEntry[1] = p;
    lEntry[2] = lCorner;
    lEntry[3] = lSize;
    lCorner += lSize;
  }
  // The polygons of each group one after the other (in their order).
  for (size_t g = 1; g < lGroups.size(); ++g) lGroups[g].mFirst = lGroups[g - 1].mFirst + lGroups[g - 1].mPolygons;
  if (lGroups.size() > 1) {
    mPolygonSorted.resize(4 * lWritten);
    std::vector<size_t> lNext(lGroups.size());
    for (size_t g = 0; g < lGroups.size(); ++g) lNext[g] = lGroups[g].mFirst;
    for (size_t i = 0; i < lWritten; ++i) {
      const int* lEntry = &mPolygonList[4 * i];
      std::copy(lEntry, lEntry + 4, &mPolygonSorted[4 * lNext[static_cast<size_t>(lEntry[0])]++]);
    }
    mPolygonList.swap(mPolygonSorted);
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

  // A vertex: its attributes as they are written, side by side (position,
  // normal, each UV set, each colour set, then the tangent where a normal
  // map asks for one). The floats after the position are what tells two
  // vertices of one point apart: a corner becomes the vertex of its point
  // with the same floats, found through the point's list of vertices, or
  // a new one. Where every layer holds values by point, a point's corners
  // have its first vertex's floats (a corner whose normal is missing or
  // zero excepted, which takes its polygon's: whether it does is the
  // point's too), and a corner after the first is that vertex at once.
  const size_t lKeyFloats = (lNormals ? 3 : 0) + 2 * lUVSets.size() + 4 * lColorSets.size();
  // Whether a shape has normals, whose deltas want each vertex's first
  // corner and polygon.
  bool lShapeNormalsWanted = false;
  for (const KFbxShape* lShape : lShapes) {
    const KFbxLayer* lShapeLayer = lShape->GetLayer(0);
    lShapeNormalsWanted = lShapeNormalsWanted || (lNormals && lShapeLayer && lShapeLayer->GetNormals());
  }
  std::vector<CornerValues<KgeVector2>> lUVValues;
  std::vector<CornerValues<KFbxLayerElementColorValue>> lColorValues;
  bool lByPoint = true;
  for (const KFbxLayerElementUV* lUVs : lUVSets) {
    lUVValues.emplace_back(*lUVs);
    lByPoint = lByPoint && lUVValues.back().ByPoint();
  }
  for (const KFbxLayerElementColor* lColors : lColorSets) {
    lColorValues.emplace_back(*lColors);
    lByPoint = lByPoint && lColorValues.back().ByPoint();
  }
  const CornerValues<KgeTVector> lNormalValues = lNormals ? CornerValues<KgeTVector>(*lNormals) : CornerValues<KgeTVector>();
  lByPoint = lByPoint && (!lNormals || lNormalValues.ByPoint());
  tinygltf::Mesh lGltfMesh;
  // The mesh's own name (often empty); its node carries the node's.
  lGltfMesh.name = Utf8OrLatin1(pMesh.GetName());
  const float kUp[3] = {0.0f, 0.0f, 1.0f};
  // Per point its first vertex in the primitive being made: -1 for none,
  // v for vertex v, -2 - v for vertex v made with its polygon's normal.
  mFirstOfPoint.assign(static_cast<size_t>(lPointCount), -1);
  for (PrimitiveGroup& lGroup : lGroups) {
    if (lGroup.mTriangles == 0) continue;
    // Tangents where a normal map is laid on the primitive: glTF viewers
    // would make their own otherwise (and the validator warns).
    bool lTangents = false;
    if (lGroup.mTextures[2]) {
      if (!lNormals || lUVSets.empty()) {
        Note("normal map of a mesh without normals or UVs not written");
        lGroup.mTextures[2] = nullptr;
      } else {
        lTangents = true;
      }
    }
    const size_t lRowFloats = 3 + lKeyFloats + (lTangents ? 4 : 0);
    // A vertex per corner at most, and the row a corner's floats are made
    // in before they are found or kept.
    const size_t lMostVertices = 3 * lGroup.mTriangles;
    const size_t lIndexTotal = 3 * lGroup.mTriangles;
    if (mRows.size() < (lMostVertices + 1) * lRowFloats) mRows.resize((lMostVertices + 1) * lRowFloats);
    for (std::vector<int>* lList : {&mVertexPoint, &mVertexCorner, &mVertexPolygon, &mNextOfPoint}) {
      if (lList->size() < lMostVertices) lList->resize(lMostVertices);
    }
    // The indices: 16 bits where the vertices fit (65535 is the restart
    // mark), straight into their view when they surely do; else, and for
    // the tangents, as 32 bits first.
    const bool lSurelyShort = lMostVertices <= 65535;
    int lIndexView = -1;
    size_t lIndexOffset = 0;
    uint16_t* const lShortIndices =
        lSurelyShort ? reinterpret_cast<uint16_t*>(AddData(Data::eIndices, 0, 2 * lIndexTotal, lIndexView, lIndexOffset))
                     : nullptr;
    const bool lLongIndices = !lSurelyShort || lTangents;
    if (lLongIndices && mIndices.size() < lIndexTotal) mIndices.resize(lIndexTotal);
    float* const lRows = mRows.data();
    int* const lFirstOfPoint = mFirstOfPoint.data();
    int* const lNextOfPoint = mNextOfPoint.data();
    int* const lVertexPoint = mVertexPoint.data();
    int* const lVertexCorner = mVertexCorner.data();
    int* const lVertexPolygon = mVertexPolygon.data();
    uint32_t* const lIndices = mIndices.data();
    size_t lVertexCount = 0;
    size_t lIndexCount = 0;
    for (size_t g = lGroup.mFirst; g < lGroup.mFirst + lGroup.mPolygons; ++g) {
      const int p = mPolygonList[4 * g + 1];
      const int lFirst = mPolygonList[4 * g + 2];
      const int lSize = mPolygonList[4 * g + 3];
      // The polygon's normal (Newell's), made only for a corner whose
      // normal is missing or zero.
      float lFace[3] = {0.0f, 0.0f, 1.0f};
      bool lFaceMade = false;
      bool lFaceUsed = false;
      auto Face = [&]() -> const float* {
        lFaceUsed = true;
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
      if (mCornerVertex.size() < static_cast<size_t>(lSize)) mCornerVertex.resize(static_cast<size_t>(lSize));
      int* const lCornerVertex = mCornerVertex.data();
      for (int c = 0; c < lSize; ++c) {
        const int lAt = lFirst + c;
        const int lPoint = lCorners[lAt];
        const int lHead = lFirstOfPoint[lPoint];
        if (lByPoint && lHead >= 0) {
          lCornerVertex[c] = lHead;
          continue;
        }
        // The corner's floats, in the row after the vertices made so far.
        float* const lRow = lRows + lVertexCount * lRowFloats;
        float* w = lRow + 3;
        lFaceUsed = false;
        if (lNormals) {
          if (const KgeTVector* lValue = lNormalValues.At(p, lAt, lPoint)) {
            w[0] = Finite(lValue->x);
            w[1] = Finite(lValue->y);
            w[2] = Finite(lValue->z);
            const double lLength2 = double(w[0]) * w[0] + double(w[1]) * w[1] + double(w[2]) * w[2];
            // Unit already (to a float's precision): kept as it is.
            if (!(std::fabs(lLength2 - 1.0) < 1e-7)) Normalize3(w, lLength2 > 1e-24 ? w : Face());
          } else {
            const float* lFallback = Face();
            for (int k = 0; k < 3; ++k) w[k] = lFallback[k];
          }
          w += 3;
        }
        for (const CornerValues<KgeVector2>& lUVs : lUVValues) {
          const KgeVector2* lUV = lUVs.At(p, lAt, lPoint);
          // glTF's images start at their top row: v turned over.
          w[0] = lUV ? Finite(lUV->u) : 0.0f;
          w[1] = Finite(1.0 - (lUV ? lUV->v : 0.0));
          w += 2;
        }
        for (const CornerValues<KFbxLayerElementColorValue>& lColors : lColorValues) {
          const KFbxLayerElementColorValue* lColor = lColors.At(p, lAt, lPoint);
          w[0] = lColor ? Clamp01(lColor->red) : 1.0f;
          w[1] = lColor ? Clamp01(lColor->green) : 1.0f;
          w[2] = lColor ? Clamp01(lColor->blue) : 1.0f;
          w[3] = lColor ? Clamp01(lColor->alpha) : 1.0f;
          w += 4;
        }
        const int lFound = lHead >= 0 ? lHead : -2 - lHead;
        int lVertex = lFound;
        while (lVertex >= 0 && std::memcmp(lRows + static_cast<size_t>(lVertex) * lRowFloats + 3, lRow + 3,
                                           lKeyFloats * sizeof(float)) != 0)
          lVertex = lNextOfPoint[lVertex];
        if (lVertex < 0) {
          // A new vertex: the row is kept, with the point's position.
          lVertex = static_cast<int>(lVertexCount);
          const KgeTVector& lPosition = lPoints[lPoint];
          lRow[0] = Finite(lPosition.x);
          lRow[1] = Finite(lPosition.y);
          lRow[2] = Finite(lPosition.z);
          lNextOfPoint[lVertexCount] = lFound;
          lFirstOfPoint[lPoint] = lFaceUsed ? -2 - lVertex : lVertex;
          lVertexPoint[lVertexCount] = lPoint;
          if (lShapeNormalsWanted) {
            lVertexCorner[lVertexCount] = lAt;
            lVertexPolygon[lVertexCount] = p;
          }
          ++lVertexCount;
        }
        lCornerVertex[c] = lVertex;
      }
      // The triangles, as the toolkit's triangulation splits the polygon.
      if (mPatterns.size() <= static_cast<size_t>(lSize)) mPatterns.resize(static_cast<size_t>(lSize) + 1);
      std::vector<int>& lPattern = mPatterns[static_cast<size_t>(lSize)];
      if (lPattern.empty()) {
        lPattern.resize(3 * static_cast<size_t>(lSize - 2));
        BuildZigZagTriangles(lPattern.data(), lSize);
      }
      for (int lCornerAt : lPattern) {
        const int lVertex = lCornerVertex[lCornerAt];
        if (lShortIndices) lShortIndices[lIndexCount] = static_cast<uint16_t>(lVertex);
        if (lLongIndices) lIndices[lIndexCount] = static_cast<uint32_t>(lVertex);
        ++lIndexCount;
      }
    }
    // The points' lists of vertices empty again for the next primitive;
    // the bounds of the positions.
    for (size_t v = 0; v < lVertexCount; ++v) lFirstOfPoint[lVertexPoint[v]] = -1;
    float lMin[3] = {0.0f, 0.0f, 0.0f}, lMax[3] = {0.0f, 0.0f, 0.0f};
    for (size_t v = 0; v < lVertexCount; ++v) {
      const float* lPosition = lRows + v * lRowFloats;
      for (int k = 0; k < 3; ++k) {
        lMin[k] = v == 0 ? lPosition[k] : std::min(lMin[k], lPosition[k]);
        lMax[k] = v == 0 ? lPosition[k] : std::max(lMax[k], lPosition[k]);
      }
    }
    if (lTangents) {
      const size_t lUV = 3 + 3 + 2 * static_cast<size_t>(lTexCoords[2]);
      Tangents(mRows.data(), lRowFloats, lVertexCount, lUV, 3 + lKeyFloats, mIndices.data(), lIndexCount, lPoints,
               mVertexPoint.data());
    }
    tinygltf::Primitive lPrimitive;
    // Triangles (libtinygltf writes the mode it is given, even -1).
    lPrimitive.mode = TINYGLTF_MODE_TRIANGLES;
    // The vertices as they are, one accessor per attribute at its offset
    // in the vertex; each attribute in a view of its own stride when a
    // vertex would be longer than glTF's largest stride.
    const size_t lStride = sizeof(float) * lRowFloats;
    const bool lInterleaved = lStride <= 252;
    int lBlockView = -1;
    size_t lBlockOffset = 0;
    if (lInterleaved) {
      unsigned char* lBlock = AddData(Data::eVertices, lStride, lStride * lVertexCount, lBlockView, lBlockOffset);
      std::memcpy(lBlock, mRows.data(), lStride * lVertexCount);
    }
    size_t lFloatAt = 0;
    // Adds the attribute pName, pComponents floats of the vertex after
    // those of the attributes before it.
    auto Attribute = [&](const std::string& pName, int pComponents, int pType) -> tinygltf::Accessor& {
      const size_t lBytes = sizeof(float) * static_cast<size_t>(pComponents);
      int lAccessor = -1;
      if (lInterleaved) {
        lAccessor = AddAccessor(lBlockView, lBlockOffset + sizeof(float) * lFloatAt, TINYGLTF_COMPONENT_TYPE_FLOAT, pType,
                                lVertexCount);
      } else {
        int lView = -1;
        size_t lOffset = 0;
        unsigned char* lOut = AddData(Data::eVertices, lBytes, lBytes * lVertexCount, lView, lOffset);
        for (size_t v = 0; v < lVertexCount; ++v) std::memcpy(lOut + v * lBytes, &mRows[v * lRowFloats + lFloatAt], lBytes);
        lAccessor = AddAccessor(lView, lOffset, TINYGLTF_COMPONENT_TYPE_FLOAT, pType, lVertexCount);
      }
      lFloatAt += static_cast<size_t>(pComponents);
      lPrimitive.attributes[pName] = lAccessor;
      return mModel.accessors[static_cast<size_t>(lAccessor)];
    };
    tinygltf::Accessor& lPositions = Attribute("POSITION", 3, TINYGLTF_TYPE_VEC3);
    lPositions.minValues = {lMin[0], lMin[1], lMin[2]};
    lPositions.maxValues = {lMax[0], lMax[1], lMax[2]};
    if (lNormals) Attribute("NORMAL", 3, TINYGLTF_TYPE_VEC3);
    for (size_t s = 0; s < lUVSets.size(); ++s) Attribute("TEXCOORD_" + std::to_string(s), 2, TINYGLTF_TYPE_VEC2);
    for (size_t s = 0; s < lColorSets.size(); ++s) Attribute("COLOR_" + std::to_string(s), 4, TINYGLTF_TYPE_VEC4);
    if (lTangents) Attribute("TANGENT", 4, TINYGLTF_TYPE_VEC4);
    // Joints and weights, four influences a set, the largest first; a
    // point no cluster weighs follows the mesh's own node (its joint last).
    if (lSets > 0) {
      // Every set's joints and weights first: the largest weight of a
      // vertex (in set 0) takes what the others leave, so that the float
      // weights sum to 1 as the validator adds them.
      std::vector<uint16_t> lJoints(lVertexCount * 4 * lSets, 0);
      std::vector<float> lWeights(lVertexCount * 4 * lSets, 0.0f);
      for (size_t v = 0; v < lVertexCount; ++v) {
        const auto& lList = lInfluences[static_cast<size_t>(mVertexPoint[v])];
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
        size_t lJointOffset = 0;
        unsigned char* lOut = AddData(Data::eVertices, 4 * sizeof(uint16_t), lVertexCount * 4 * sizeof(uint16_t),
                                      lJointView, lJointOffset);
        mFloats.resize(lVertexCount * 4);
        for (size_t v = 0; v < lVertexCount; ++v) {
          std::memcpy(lOut + 4 * sizeof(uint16_t) * v, &lJoints[4 * lSets * v + 4 * lSet], 4 * sizeof(uint16_t));
          for (size_t i = 0; i < 4; ++i) mFloats[4 * v + i] = lWeights[4 * lSets * v + 4 * lSet + i];
        }
        lPrimitive.attributes["JOINTS_" + std::to_string(lSet)] = AddAccessor(
            lJointView, lJointOffset, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, lVertexCount);
        lPrimitive.attributes["WEIGHTS_" + std::to_string(lSet)] =
            AddFloatAccessor(mFloats, TINYGLTF_TYPE_VEC4, Data::eVertices, false);
      }
    }
    // Morph targets: position deltas, and normal deltas where the shape has
    // normals and the mesh too.
    for (const KFbxShape* lShape : lShapes) {
      std::map<std::string, int> lTarget;
      const KgeTVector* lShapePoints = lShape->GetControlPoints();
      mFloats.resize(lVertexCount * 3);
      for (size_t v = 0; v < lVertexCount; ++v) {
        const int lPoint = mVertexPoint[v];
        const float lBase[3] = {Finite(lPoints[lPoint].x), Finite(lPoints[lPoint].y), Finite(lPoints[lPoint].z)};
        mFloats[3 * v] = Finite(lShapePoints[lPoint].x) - lBase[0];
        mFloats[3 * v + 1] = Finite(lShapePoints[lPoint].y) - lBase[1];
        mFloats[3 * v + 2] = Finite(lShapePoints[lPoint].z) - lBase[2];
      }
      lTarget["POSITION"] = AddFloatAccessor(mFloats, TINYGLTF_TYPE_VEC3, Data::eVertices, true);
      const KFbxLayer* lShapeLayer = lShape->GetLayer(0);
      const KFbxLayerElementNormal* lShapeNormals = lShapeLayer ? lShapeLayer->GetNormals() : nullptr;
      if (lNormals && lShapeNormals) {
        // The delta of each vertex: the shape's normal at the first corner
        // the vertex stands for, minus the vertex's own.
        const CornerValues<KgeTVector> lShapeNormalValues(*lShapeNormals);
        for (size_t v = 0; v < lVertexCount; ++v) {
          const float* lOwn = &mRows[v * lRowFloats + 3];
          const KgeTVector* lValue = lShapeNormalValues.At(mVertexPolygon[v], mVertexCorner[v], mVertexPoint[v]);
          float lNormal[3] = {lOwn[0], lOwn[1], lOwn[2]};
          if (lValue) {
            float lShaped[3] = {Finite(lValue->x), Finite(lValue->y), Finite(lValue->z)};
            Normalize3(lShaped, lNormal);
            for (int i = 0; i < 3; ++i) lNormal[i] = lShaped[i];
          }
          for (int i = 0; i < 3; ++i) mFloats[3 * v + static_cast<size_t>(i)] = lNormal[i] - lOwn[i];
        }
        lTarget["NORMAL"] = AddFloatAccessor(mFloats, TINYGLTF_TYPE_VEC3, Data::eVertices, false);
      }
      lPrimitive.targets.push_back(std::move(lTarget));
    }
    // The indices, where they are not in their view yet.
    const bool lShort = lVertexCount <= 65535;
    if (!lShortIndices) {
      unsigned char* lOut = AddData(Data::eIndices, 0, lIndexCount * (lShort ? 2 : 4), lIndexView, lIndexOffset);
      for (size_t i = 0; i < lIndexCount; ++i) {
        if (lShort) {
          const uint16_t lIndex = static_cast<uint16_t>(mIndices[i]);
          std::memcpy(lOut + 2 * i, &lIndex, sizeof lIndex);
        } else {
          std::memcpy(lOut + 4 * i, &mIndices[i], sizeof(uint32_t));
        }
      }
    }
    lPrimitive.indices = AddAccessor(lIndexView, lIndexOffset,
                                     lShort ? TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT : TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                                     TINYGLTF_TYPE_SCALAR, lIndexCount);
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
    lSkin.inverseBindMatrices = AddFloatAccessor(lMatrices, TINYGLTF_TYPE_MAT4, Data::eBindMatrices, false);
    mModel.skins.push_back(std::move(lSkin));
    mModel.nodes[static_cast<size_t>(lPending.mGltfNode)].skin = static_cast<int>(mModel.skins.size()) - 1;
  }
}

}  // namespace zevude_2006_11_1
