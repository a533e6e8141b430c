// The 3DS writer's mesh objects: vertices with the node transform applied,
// UVs, triangles, smoothing groups and material groups; a mesh past the
// 16-bit counts of 3DS is written as several objects.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "3ds/writer/internal/kfbxwriter3dsutil.h"
#include "3ds/writer/kfbxwriter3ds.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "io/plugins/kfbxlayerindices.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const int kDiffuseTextures = KFbxLayerElement::eDIFFUSE_TEXTURES;
// The largest vertex and face count of a 3DS mesh object.
const size_t kMaxCount = 65535;

// Entry pIndex of an element's values through its reference mode; false when
// the index or the entry it refers to does not exist.
template <typename T>
bool ElementValue(const KFbxLayerElementTemplate<T>* pElement, int pIndex, T& pValue) {
  if (!pElement || pIndex < 0) return false;
  if (pElement->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& lIndices = pElement->GetIndexArray();
    if (pIndex >= lIndices.GetCount()) return false;
    pIndex = lIndices.GetAt(pIndex);
  }
  const KTypedArray<T>& lValues = pElement->GetDirectArray();
  if (pIndex < 0 || pIndex >= lValues.GetCount()) return false;
  pValue = lValues.GetAt(pIndex);
  return true;
}

// The UVs the file holds of pMesh: the diffuse UVs of the first layer that
// holds some (textures name no UV set of their own); null when none does.
const KFbxLayerElementUV* WrittenUVs(const KFbxMesh& pMesh) {
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    const KFbxLayerElementUV* lUVs = lLayer ? lLayer->GetUVs(kDiffuseTextures) : nullptr;
    if (lUVs && lUVs->GetDirectArray().GetCount() > 0) return lUVs;
  }
  return nullptr;
}

// A mesh's normals element read in place: its mapping, its index array when
// its reference mode is not direct, and its values.
struct NormalSource {
  int mMapping = -1;  // none
  const int32_t* mIndices = nullptr;
  int mIndexCount = 0;
  bool mIndexed = false;
  const KgeTVector* mValues = nullptr;
  int mValueCount = 0;

  explicit NormalSource(const KFbxLayerElementNormal* pNormals) {
    if (!pNormals) return;
    mMapping = pNormals->GetMappingMode();
    mIndexed = pNormals->GetReferenceMode() != KFbxLayerElement::eDIRECT;
    const KTypedArray<int32_t>& lIndices = pNormals->GetIndexArray();
    mIndexCount = lIndices.GetCount();
    mIndices = mIndexCount > 0 ? static_cast<const int32_t*>(lIndices.GetData()) : nullptr;
    const KTypedArray<KgeTVector>& lValues = pNormals->GetDirectArray();
    mValueCount = lValues.GetCount();
    mValues = mValueCount > 0 ? static_cast<const KgeTVector*>(lValues.GetData()) : nullptr;
  }

  // Entry pIndex through the reference mode; false when the index or the
  // entry it refers to does not exist.
  bool Value(int pIndex, KgeTVector& pValue) const {
    if (pIndex < 0) return false;
    if (mIndexed) {
      if (pIndex >= mIndexCount) return false;
      pIndex = mIndices[pIndex];
    }
    if (pIndex < 0 || pIndex >= mValueCount) return false;
    pValue = mValues[pIndex];
    return true;
  }

  // The normal of a corner of polygon pPolygon (its control point pPoint,
  // its position pCorner in the polygon-vertex array) as the element maps
  // it; false when it has none.
  bool Corner(int pPolygon, int pPoint, int pCorner, KgeTVector& pValue) const {
    switch (mMapping) {
      case KFbxLayerElement::eBY_CONTROL_POINT: return Value(pPoint, pValue);
      case KFbxLayerElement::eBY_POLYGON_VERTEX: return Value(pCorner, pValue);
      case KFbxLayerElement::eBY_POLYGON: return Value(pPolygon, pValue);
      case KFbxLayerElement::eALL_SAME: return Value(0, pValue);
      default: return false;
    }
  }
};

// Entry pIndex of an index array; pDefault outside it.
int IndexAt(const KTypedArray<int32_t>* pArray, int pIndex, int pDefault) {
  if (!pArray || pIndex < 0 || pIndex >= pArray->GetCount()) return pDefault;
  return pArray->GetAt(pIndex);
}

bool SameDirection(const KgeTVector& pA, const KgeTVector& pB) {
  return std::fabs(pA.x - pB.x) <= 1e-6 && std::fabs(pA.y - pB.y) <= 1e-6 &&
         std::fabs(pA.z - pB.z) <= 1e-6;
}

KgeTVector Cross(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA.y * pB.z - pA.z * pB.y, pA.z * pB.x - pA.x * pB.z,
                    pA.x * pB.y - pA.y * pB.x, 0.0);
}

KgeTVector Difference(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA.x - pB.x, pA.y - pB.y, pA.z - pB.z, 0.0);
}

FtkTexVert ToTexVert(const KgeVector2& pUV) {
  return FtkTexVert{static_cast<float>(pUV.u), static_cast<float>(pUV.v)};
}

}  // namespace

bool KFbxWriter3DS::MeshFailed(const char* pName) {
  const KString lText = KString("Mesh \"") + (pName ? pName : "") + "\" could not be written.";
  mError.SetLastError(eUnidentifiedError, lText.Buffer());
  mMessage += lText + "\n";
  return false;
}

void KFbxWriter3DS::CollectTriangles(KFbxMesh* pMesh, const KgeTVector& pT, const KgeTVector& pR,
                                     const KgeTVector& pS, MeshTriangles& pOut) {
  KFbxLayer* lLayer0 = pMesh->GetLayer(0);
  const int lPolygonCount = pMesh->GetPolygonCount();
  const int lPointCount = pMesh->GetControlPointsCount();
  const int lCornerCount = pMesh->GetPolygonVertexCount();
  const KgeTVector* lPoints = pMesh->GetControlPoints();

  const bool lTextured = mTexture && pMesh->GetTextureCount(0, kDiffuseTextures) > 0;
  const KFbxLayerElementUV* lUVs = mTexture ? WrittenUVs(*pMesh) : nullptr;
  const int lUVMode = !lUVs ? -1
                      : lUVs->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT ||
                              lUVs->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX
                          ? lUVs->GetMappingMode()
                          : KFbxLayerElement::eNONE;
  // With "TEXUVBYPOLY", textured UVs by polygon vertex give every corner a
  // vertex of its own. Otherwise a control point whose corners carry several
  // UVs (a seam) becomes one vertex per UV, and each corner names the vertex
  // of its UV: no corner loses its UV.
  const bool lSplit = lTextured && mTexUVByPoly && lUVMode == KFbxLayerElement::eBY_POLYGON_VERTEX;
  const bool lSeams = !lSplit && lUVMode == KFbxLayerElement::eBY_POLYGON_VERTEX;
  // Per written vertex the next vertex copying the same control point (-1:
  // none), and whether a control point's own vertex has its UV yet.
  std::vector<int>& lNextCopy = pOut.mNextCopy;
  std::vector<uint8_t>& lHasUV = pOut.mHasUV;

  // The control points in the 3DS frame, transformed by the node's TRS.
  KgeMatrix lTransform;
  lTransform.SetIdentity();
  KgeMatrixSetTRS(lTransform, pT, pR, pS);
  pOut.mPoints.resize(static_cast<size_t>(lPointCount));
  for (int v = 0; v < lPointCount; ++v) {
    KgeTVector lPoint;
    KgeMatrixMultiplyPoint(lPoint, lTransform, lPoints[v]);
    pOut.mPoints[static_cast<size_t>(v)] = FtkPoint{
        static_cast<float>(lPoint.x), static_cast<float>(-lPoint.z), static_cast<float>(lPoint.y)};
  }

  // The written vertices: the control points, with their UVs when those are
  // by control point; or the corners.
  const int lVertexCount = lSplit ? lCornerCount : lPointCount;
  pOut.mSource.assign(static_cast<size_t>(lVertexCount), 0);
  pOut.mUVs.assign(static_cast<size_t>(lVertexCount), FtkTexVert{0.0f, 0.0f});
  if (lSeams) {
    lNextCopy.assign(static_cast<size_t>(lPointCount), -1);
    lHasUV.assign(static_cast<size_t>(lPointCount), 0);
  }
  if (!lSplit) {
    for (int v = 0; v < lPointCount; ++v) pOut.mSource[static_cast<size_t>(v)] = v;
    if (lUVs && lUVMode == KFbxLayerElement::eBY_CONTROL_POINT) {
      for (int v = 0; v < lPointCount; ++v) {
        KgeVector2 lUV;
        if (ElementValue(lUVs, v, lUV)) pOut.mUVs[static_cast<size_t>(v)] = ToTexVert(lUV);
      }
    }
  }

  // A textured mesh without material names its textures through a grey
  // "Default" material of the file (the scene's mesh is left as it is).
  const int N = pMesh->GetTextureCount(0, kDiffuseTextures);
  const int M = std::max(pMesh->GetMaterialCount(0), N > 0 ? 1 : 0);
  pOut.mMaterials = mMaterial && M > 0 && lLayer0;
  pOut.mTextureCount = N;
  const bool lTwoTextures = pMesh->GetLayerCountOfType(kDiffuseTextures) > 1 && N > 1;
  const KFbxLayerElementNormal* lNormals = lLayer0 ? lLayer0->GetNormals() : nullptr;
  const NormalSource lNormalSource(lNormals);
  const KFbxLayerElementMaterial* lMaterialElement = lLayer0 ? lLayer0->GetMaterials() : nullptr;
  const KFbxLayerElementTexture* lTex0 = lLayer0 ? lLayer0->GetTextures(kDiffuseTextures) : nullptr;
  const KFbxLayer* lLayer1 = pMesh->GetLayer(1);
  const KFbxLayerElementTexture* lTex1 = lLayer1 ? lLayer1->GetTextures(kDiffuseTextures) : nullptr;
  const KTypedArray<int32_t>* L0 = lTex0 ? &lTex0->GetIndexArray() : nullptr;
  const KTypedArray<int32_t>* L1 = lTwoTextures && lTex1 ? &lTex1->GetIndexArray() : nullptr;
  const int lTextureMode = pMesh->GetTextureMappingMode();

  size_t lTriangles = 0;
  for (int p = 0; p < lPolygonCount; ++p) {
    const int lSize = pMesh->GetPolygonSize(p);
    if (lSize >= 3) lTriangles += static_cast<size_t>(lSize - 2);
  }
  pOut.mCorners.clear();
  pOut.mSmoothing.clear();
  pOut.mCombinations.clear();
  pOut.mCorners.reserve(3 * lTriangles);
  pOut.mSmoothing.reserve(lTriangles);
  if (pOut.mMaterials) pOut.mCombinations.reserve(lTriangles);

  int lM = -1, lI = -1, lJ = -1;
  int lFlat = 0;
  int lCorner = 0;  // the polygon-vertex position of the polygon's first corner
  std::vector<int>& lV = pOut.mPolygonPoints;
  std::vector<int>& lVertexOf = pOut.mPolygonVertices;
  std::vector<int>& lTriangleCorners = pOut.mTriangleCorners;
  for (int p = 0; p < lPolygonCount; ++p) {
    const int c = std::max(pMesh->GetPolygonSize(p), 0);
    if (c > 3) ++mOmissions.mPolygons;
    // The swap of the UVs of the polygon's own texture, for corner vertices.
    bool lSwap = false;
    if (lSplit && lTex0 && lTextureMode == KFbxLayerElement::eBY_POLYGON) {
      const KFbxTexture* lMap = pMesh->GetTexture(IndexAt(L0, p, 0), 0, kDiffuseTextures);
      lSwap = lMap && lMap->GetSwapUV();
    }
    // Grown only: every entry used is written below before it is read.
    if (lV.size() < static_cast<size_t>(c)) {
      lV.resize(static_cast<size_t>(c));
      lVertexOf.resize(static_cast<size_t>(c));
    }
    for (int k = 0; k < c; ++k) {
      const int v = pMesh->GetPolygonVertex(p, k);
      lV[static_cast<size_t>(k)] = v;
      lVertexOf[static_cast<size_t>(k)] = lSplit ? lCorner + k : v;
      if (lUVMode != KFbxLayerElement::eBY_POLYGON_VERTEX) continue;
      if (lSplit) pOut.mSource[static_cast<size_t>(lCorner + k)] = v;
      if (v < 0 || v >= lPointCount) continue;
      FtkTexVert lCornerUV{0.0f, 0.0f};
      KgeVector2 lUV;
      if (ElementValue(lUVs, lCorner + k, lUV)) {
        if (lSwap) std::swap(lUV.u, lUV.v);
        lCornerUV = ToTexVert(lUV);
      }
      if (lSplit) {
        pOut.mUVs[static_cast<size_t>(lCorner + k)] = lCornerUV;
        continue;
      }
      // The control point's vertex of this UV, made at its first use.
      if (!lHasUV[static_cast<size_t>(v)]) {
        lHasUV[static_cast<size_t>(v)] = 1;
        pOut.mUVs[static_cast<size_t>(v)] = lCornerUV;
        continue;
      }
      int lVertex = v;
      int lLast = v;
      while (lVertex >= 0 && (pOut.mUVs[static_cast<size_t>(lVertex)].mU != lCornerUV.mU ||
                              pOut.mUVs[static_cast<size_t>(lVertex)].mV != lCornerUV.mV)) {
        lLast = lVertex;
        lVertex = lNextCopy[static_cast<size_t>(lVertex)];
      }
      if (lVertex < 0) {
        lVertex = static_cast<int>(pOut.mSource.size());
        pOut.mSource.push_back(v);
        pOut.mUVs.push_back(lCornerUV);
        lNextCopy.push_back(-1);
        lNextCopy[static_cast<size_t>(lLast)] = lVertex;
      }
      lVertexOf[static_cast<size_t>(k)] = lVertex;
    }
    const int lFirstCorner = lCorner;
    lCorner += c;
    if (c < 3) continue;

    if (pOut.mMaterials && lMaterialElement) {
      const KTypedArray<int32_t>& lIndices = lMaterialElement->GetIndexArray();
      switch (lMaterialElement->GetMappingMode()) {
        case KFbxLayerElement::eALL_SAME: lM = IndexAt(&lIndices, 0, 0); break;
        case KFbxLayerElement::eBY_POLYGON: lM = IndexAt(&lIndices, p, lM); break;
        case KFbxLayerElement::eBY_POLYGON_VERTEX:
          // One material per face: the entry of the polygon's first corner.
          lM = IndexAt(&lIndices, lFirstCorner, lM);
          break;
        default: break;
      }
      if (lM < 0 || lM >= M) lM = 0;
    }
    if (pOut.mMaterials && lM < 0) lM = 0;
    if (pOut.mMaterials && lTextured) {
      if (lTextureMode == KFbxLayerElement::eALL_SAME) {
        lI = IndexAt(L0, 0, lI);
        if (L1) lJ = IndexAt(L1, 0, lJ);
      } else if (lTextureMode == KFbxLayerElement::eBY_POLYGON) {
        lI = IndexAt(L0, p, lI);
        if (L1) {
          lJ = IndexAt(L0, p, lJ);
          lI = IndexAt(L1, p, lI);
        }
      } else {
        lI = IndexAt(L0, lV[0], lI);
        if (L1) lJ = IndexAt(L1, lV[0], lJ);
      }
    }
    // The combination of the polygon's triangles: a missing texture counts
    // as none (N), and a lone second texture as the first.
    uint64_t lCombination = 0;
    if (pOut.mMaterials) {
      const bool lHas0 = lI >= 0 && lI < N && pMesh->GetTexture(lI, 0, kDiffuseTextures);
      const bool lHas1 = lJ >= 0 && lJ < N && pMesh->GetTexture(lJ, 0, kDiffuseTextures);
      const int lFirst = lHas0 ? lI : lHas1 ? lJ : N;
      const int lSecond = lHas0 && lHas1 ? lJ : N;
      lCombination = (static_cast<uint64_t>(lM) * static_cast<uint64_t>(N + 1) + static_cast<uint64_t>(lFirst)) *
                         static_cast<uint64_t>(N + 1) +
                     static_cast<uint64_t>(lSecond);
    }

    if (lTriangleCorners.size() < static_cast<size_t>(3 * (c - 2))) {
      lTriangleCorners.resize(static_cast<size_t>(3 * (c - 2)));
    }
    const int lInts = BuildZigzagTriangles(lTriangleCorners.data(), c);
    for (int n = 0; n + 2 < lInts; n += 3) {
      const int lK[3] = {lTriangleCorners[static_cast<size_t>(n)], lTriangleCorners[static_cast<size_t>(n + 1)],
                         lTriangleCorners[static_cast<size_t>(n + 2)]};
      const int a = lV[static_cast<size_t>(lK[0])], b = lV[static_cast<size_t>(lK[1])],
                cc = lV[static_cast<size_t>(lK[2])];
      const bool lValid = a >= 0 && a < lPointCount && b >= 0 && b < lPointCount && cc >= 0 &&
                          cc < lPointCount;
      // The meshes written hold no corner outside their control points
      // (KFbxMeshesForFile leaves their polygons out, and says so): a
      // triangle with one would be kept collapsed onto vertex 0, so that
      // face numbers still follow the polygons.
      for (int k : lK) pOut.mCorners.push_back(!lValid ? 0 : lVertexOf[static_cast<size_t>(k)]);
      uint32_t lGroup = 1;
      if (lValid && lNormals) {
        KgeTVector lFace = Cross(Difference(lPoints[cc], lPoints[b]), Difference(lPoints[a], lPoints[b]));
        KgeVectorNormalize3(lFace, lFace);
        KgeTVector lNa, lNb, lNc;
        if (lNormalSource.Corner(p, a, lFirstCorner + lK[0], lNa) &&
            lNormalSource.Corner(p, b, lFirstCorner + lK[1], lNb) &&
            lNormalSource.Corner(p, cc, lFirstCorner + lK[2], lNc) && SameDirection(lFace, lNa) &&
            SameDirection(lFace, lNb) && SameDirection(lFace, lNc)) {
          ++lFlat;
          lGroup = lFlat <= 15 ? (1u << (2 * lFlat)) : 0u;
        }
      }
      pOut.mSmoothing.push_back(lGroup);
      if (pOut.mMaterials) pOut.mCombinations.push_back(lCombination);
    }
  }
}

FtkMeshObject* KFbxWriter3DS::BuildMeshPart(KFbxMesh* pMesh, MeshTriangles& pTriangles,
                                            size_t pFirst, size_t pEnd, const char* pName,
                                            const KgeTVector& pT, const KgeTVector& pR,
                                            const KgeTVector& pS) {
  // The vertices of the object: all of the mesh's when it holds every
  // triangle and they fit, else those its triangles use, in order of first
  // use.
  const size_t lAll = pTriangles.mSource.size();
  const bool lWhole = pFirst == 0 && pEnd == pTriangles.TriangleCount() && lAll <= kMaxCount;
  std::vector<int>& lLocal = pTriangles.mPartVertex;
  std::vector<int>& lVertices = pTriangles.mPartVertices;
  lVertices.clear();
  if (!lWhole) {
    lLocal.assign(lAll, -1);
    for (size_t t = pFirst; t < pEnd; ++t) {
      for (size_t k = 0; k < 3; ++k) {
        const int lVertex = pTriangles.mCorners[3 * t + k];
        if (lLocal[static_cast<size_t>(lVertex)] >= 0) continue;
        lLocal[static_cast<size_t>(lVertex)] = static_cast<int>(lVertices.size());
        lVertices.push_back(lVertex);
      }
    }
  }
  const size_t lVertexCount = lWhole ? lAll : lVertices.size();
  const size_t lFaceCount = pEnd - pFirst;
  if (lVertexCount > kMaxCount || lFaceCount > kMaxCount) return nullptr;

  FtkMeshObject* lRecord = nullptr;
  FtkInitMeshObject(mContext, &lRecord, static_cast<uint16_t>(lVertexCount), static_cast<uint16_t>(lFaceCount),
                    FTK_ARRAY_ALL);
  if (!lRecord || !lRecord->mVertices || !lRecord->mFaces || !lRecord->mTexVertices ||
      !lRecord->mSmoothingGroups) {
    FtkReleaseMeshObject(&lRecord);
    return nullptr;
  }
  CopyName3ds(lRecord->mName, kObjectNameSize3ds, pName);

  KgeMatrix lLocalMatrix;
  lLocalMatrix.SetIdentity();
  KgeMatrixSetTRS(lLocalMatrix, ConvertPoint(pT), ConvertRotation(pR), ConvertScale(pS));
  const int kRows[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
  for (int i = 0; i < 12; ++i) lRecord->mMeshMatrix[i] = static_cast<float>(lLocalMatrix.m[kRows[i]]);

  for (size_t v = 0; v < lVertexCount; ++v) {
    const size_t lVertex = lWhole ? v : static_cast<size_t>(lVertices[v]);
    const int lSource = pTriangles.mSource[lVertex];
    lRecord->mVertices[v] = lSource >= 0 && static_cast<size_t>(lSource) < pTriangles.mPoints.size()
                                ? pTriangles.mPoints[static_cast<size_t>(lSource)]
                                : FtkPoint{0.0f, 0.0f, 0.0f};
    lRecord->mTexVertices[v] = pTriangles.mUVs[lVertex];
  }
  for (size_t t = pFirst; t < pEnd; ++t) {
    uint16_t lCorners[3];
    for (size_t k = 0; k < 3; ++k) {
      const int lVertex = pTriangles.mCorners[3 * t + k];
      lCorners[k] = static_cast<uint16_t>(lWhole ? lVertex : lLocal[static_cast<size_t>(lVertex)]);
    }
    lRecord->mFaces[t - pFirst] = FtkFace{lCorners[0], lCorners[1], lCorners[2], 7};
    lRecord->mSmoothingGroups[t - pFirst] = pTriangles.mSmoothing[t];
  }

  if (pTriangles.mMaterials) {
    // The object's combinations in order (material, then first texture,
    // then second), each with its faces in triangle order.
    // Neighbouring faces mostly share their combination: only the first of
    // each run of one combination is sorted in and looked up.
    std::vector<uint64_t>& lCombinations = pTriangles.mPartCombinations;
    const uint64_t* lFaceCombinations = pTriangles.mCombinations.data();
    lCombinations.clear();
    for (size_t t = pFirst; t < pEnd; ++t) {
      if (t == pFirst || lFaceCombinations[t] != lFaceCombinations[t - 1]) {
        lCombinations.push_back(lFaceCombinations[t]);
      }
    }
    const uint64_t N = static_cast<uint64_t>(pTriangles.mTextureCount);
    if (pFirst == 0) {
      // The mesh's materials no face uses keep their places in its list
      // as groups without faces, in the first part: the list reads back
      // whole, in its order.
      const size_t lMaterialCount = static_cast<size_t>(std::max(pMesh->GetMaterialCount(0), 0));
      std::vector<uint8_t> lUsed(lMaterialCount, 0);
      for (const uint64_t lKey : pTriangles.mCombinations) {
        const uint64_t m = lKey / (N + 1) / (N + 1);
        if (m < lMaterialCount) lUsed[static_cast<size_t>(m)] = 1;
      }
      for (size_t m = 0; m < lMaterialCount; ++m) {
        if (!lUsed[m]) lCombinations.push_back((static_cast<uint64_t>(m) * (N + 1) + N) * (N + 1) + N);
      }
    }
    std::sort(lCombinations.begin(), lCombinations.end());
    lCombinations.erase(std::unique(lCombinations.begin(), lCombinations.end()), lCombinations.end());
    std::vector<uint16_t>& lCounts = pTriangles.mGroupCounts;
    lCounts.assign(lCombinations.size(), 0);
    std::vector<uint16_t>& lGroupOf = pTriangles.mGroupOf;
    lGroupOf.resize(lFaceCount);
    size_t lGroup = 0;
    for (size_t t = pFirst; t < pEnd; ++t) {
      if (t == pFirst || lFaceCombinations[t] != lFaceCombinations[t - 1]) {
        lGroup = static_cast<size_t>(
            std::lower_bound(lCombinations.begin(), lCombinations.end(), lFaceCombinations[t]) -
            lCombinations.begin());
      }
      lGroupOf[t - pFirst] = static_cast<uint16_t>(lGroup);
      ++lCounts[lGroup];
    }
    lRecord->mMaterialGroupCount = static_cast<uint16_t>(lCombinations.size());
    FtkAllocMeshArrays(mContext, lRecord, 0xFFF);
    if (!lRecord->mMaterialGroups && !lCombinations.empty()) {
      FtkReleaseMeshObject(&lRecord);
      return nullptr;
    }
    std::vector<uint16_t*>& lNext = pTriangles.mGroupNext;
    lNext.resize(lCombinations.size());
    for (size_t k = 0; k < lCombinations.size(); ++k) {
      const uint64_t lKey = lCombinations[k];
      // Meshes that share a material and its textures share its 3DS
      // material, written once.
      const int j = static_cast<int>(lKey % (N + 1));
      const int i = static_cast<int>(lKey / (N + 1) % (N + 1));
      const int m = static_cast<int>(lKey / (N + 1) / (N + 1));
      const std::vector<const void*> lShared = MaterialKey(pMesh, m, i, j);
      auto lName = mWrittenMaterials.find(lShared);
      if (lName == mWrittenMaterials.end()) {
        FtkMaterial* lMaterial = ExportMaterial(pMesh, m, i, j);
        std::string lWritten;
        if (lMaterial) {
          lWritten = lMaterial->mName;
          FtkPutMaterial(mContext, mDatabase, lMaterial);
          FtkReleaseMaterial(&lMaterial);
        }
        lName = mWrittenMaterials.emplace(lShared, lWritten).first;
      }
      FtkMaterialGroup& lGroup = lRecord->mMaterialGroups[k];
      CopyName3ds(lGroup.mName, 16, lName->second.c_str());
      if (lCounts[k] > 0) {
        FtkInitMeshMaterialFaces(mContext, lRecord, static_cast<uint16_t>(k), lCounts[k]);
        if (!lGroup.mFaces) {
          FtkReleaseMeshObject(&lRecord);
          return nullptr;
        }
      }
      lGroup.mFaceCount = lCounts[k];
      lNext[k] = lGroup.mFaces;
    }
    // Each group's faces in face order.
    for (size_t f = 0; f < lFaceCount; ++f) *lNext[lGroupOf[f]]++ = static_cast<uint16_t>(f);
  }
  lRecord->mFast = 1;
  return lRecord;
}

bool KFbxWriter3DS::ExportMeshObject(KFbxMesh* pMesh, const KgeTVector& pT, const KgeTVector& pR,
                                     const KgeTVector& pS, const char* pName,
                                     std::vector<FtkMeshObject*>& pRecords) {
  if (!pMesh) return true;
  if (pMesh->GetPolygonCount() <= 0 || pMesh->GetControlPointsCount() <= 0) return true;

  // What 3DS holds no field for: normals (the reader rebuilds them from the
  // smoothing groups) and the names of UV sets.
  KFbxLayer* lLayer0 = pMesh->GetLayer(0);
  if (lLayer0 && lLayer0->GetNormals()) ++mOmissions.mNormalSets;
  NoteUnheldMaps(*pMesh);
  // One UV set per mesh: the first that holds UVs.
  const KFbxLayerElementUV* lWrittenUVs = WrittenUVs(*pMesh);
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    const KFbxLayerElementUV* lUVs = pMesh->GetLayer(l) ? pMesh->GetLayer(l)->GetUVs(kDiffuseTextures) : nullptr;
    if (lUVs && *lUVs->GetName()) ++mOmissions.mUVSetNames;
    if (lUVs && lUVs != lWrittenUVs && (l > 0 || lUVs->GetDirectArray().GetCount() > 0)) ++mOmissions.mUVSets;
    // Indices that name no UV, in the set written (3DS gives every vertex a
    // UV: (0, 0) for those corners) or in the first layer's set left out for
    // having no UVs.
    const bool lChecked =
        lUVs && (lUVs == lWrittenUVs || (l == 0 && lUVs->GetDirectArray().GetCount() == 0));
    if (const int lOutside = mTexture && lChecked ? CountUVIndicesOutside(*lUVs, 0) : 0) {
      mMessage += UVIndicesOutsideText(pName, *lUVs, lOutside,
                                       lUVs == lWrittenUVs ? "those corners are written with the UV (0, 0)"
                                                           : "the set is not written") +
                  "\n";
    }
  }

  MeshTriangles& lTriangles = mTriangles;
  CollectTriangles(pMesh, pT, pR, pS, lTriangles);
  const size_t lTriangleCount = lTriangles.TriangleCount();
  if (lTriangleCount == 0) {
    mMessage += "Mesh \"";
    mMessage += pName ? pName : "";
    mMessage += "\" has no triangle: not written.\n";
    return true;
  }
  ++mMeshCounter;

  // The objects: the whole mesh when it fits the 16-bit counts, else runs of
  // triangles, each closed before its vertices or faces would pass them.
  std::vector<size_t> lEnds;
  if (lTriangles.mSource.size() <= kMaxCount && lTriangleCount <= kMaxCount) {
    lEnds.push_back(lTriangleCount);
  } else {
    std::vector<size_t> lPartOf(lTriangles.mSource.size(), 0);  // 1 + the part that last used a vertex
    size_t lVertices = 0;
    size_t lFirst = 0;
    for (size_t t = 0; t < lTriangleCount; ++t) {
      size_t lNew = 0;
      for (size_t k = 0; k < 3; ++k) {
        const size_t lVertex = static_cast<size_t>(lTriangles.mCorners[3 * t + k]);
        bool lSeen = lPartOf[lVertex] == lEnds.size() + 1;
        for (size_t e = 0; e < k && !lSeen; ++e)
          lSeen = lTriangles.mCorners[3 * t + e] == lTriangles.mCorners[3 * t + k];
        if (!lSeen) ++lNew;
      }
      if (lVertices + lNew > kMaxCount || t - lFirst == kMaxCount) {
        lEnds.push_back(t);
        lFirst = t;
        lVertices = 0;
      }
      for (size_t k = 0; k < 3; ++k) {
        const size_t lVertex = static_cast<size_t>(lTriangles.mCorners[3 * t + k]);
        if (lPartOf[lVertex] == lEnds.size() + 1) continue;
        lPartOf[lVertex] = lEnds.size() + 1;
        ++lVertices;
      }
    }
    lEnds.push_back(lTriangleCount);
  }

  size_t lFirst = 0;
  const char* lNodeName = pName ? pName : "";
  for (size_t lEnd : lEnds) {
    // The first object takes the node's name; piece k of the others is
    // named "<name>#k" (the name cut to leave room in 10 characters), which
    // reads as no other node of a numbered series, and is made unique by
    // the node renaming should it clash all the same.
    KString lName(lNodeName);
    if (!pRecords.empty()) {
      const KString lSuffix = KString("#") + static_cast<int>(pRecords.size() + 1);
      lName = KRenamingStrategy3DS::Truncate(KRenamingStrategy3DS::StripNamespace(lName),
                                             10 - static_cast<unsigned>(lSuffix.GetLen())) +
              lSuffix;
      mNodeNames.Reserve(lName, 10);
      mNodeNames.MakeUniqueName(lName, 10);
    }
    FtkMeshObject* lRecord = BuildMeshPart(pMesh, lTriangles, lFirst, lEnd, lName.Buffer(), pT, pR, pS);
    if (!lRecord) {
      for (FtkMeshObject*& lMade : pRecords) FtkReleaseMeshObject(&lMade);
      pRecords.clear();
      return MeshFailed(pName);
    }
    pRecords.push_back(lRecord);
    lFirst = lEnd;
  }
  if (pRecords.size() > 1) {
    // The pieces counted, and named by the first, the second and the last
    // (the others are numbered between them), however many there are.
    auto Quoted = [&pRecords](size_t pIndex) { return KString("\"") + pRecords[pIndex]->mName + "\""; };
    mMessage += "Mesh \"";
    mMessage += lNodeName;
    mMessage += "\" written as ";
    mMessage += static_cast<int>(pRecords.size());
    mMessage += " objects (";
    mMessage += Quoted(0) + ", " + Quoted(1);
    if (pRecords.size() > 2) mMessage += " to " + Quoted(pRecords.size() - 1);
    mMessage += "): 3DS counts the points and faces of an object in 16 bits (65,535 at most)\n";
  }
  return true;
}

}  // namespace zevude_2006_11_1
