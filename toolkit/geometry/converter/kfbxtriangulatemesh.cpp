// Mesh triangulation: every polygon becomes the triangles of the zig-zag
// pattern of its corners, with its layer data, material and edges carried.
#include <vector>

#include "core/base/kalloc.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/internal/klayerelementvisit.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"

namespace zevude_2006_11_1 {

namespace {

// The pattern buffer of one polygon: on the stack for the common sizes, on
// the heap for polygons of more than 172 corners.
class PatternBuffer {
 public:
  explicit PatternBuffer(int pCorners) : mHeap(nullptr), mData(mStack) {
    const int lInts = 3 * (pCorners - 2);
    if (lInts >= kStackInts) {
      mHeap = static_cast<int*>(KCalloc(static_cast<size_t>(lInts), sizeof(int)));
      mData = mHeap;
    }
  }
  ~PatternBuffer() { KFree(mHeap); }
  PatternBuffer(const PatternBuffer&) = delete;
  PatternBuffer& operator=(const PatternBuffer&) = delete;
  // Null when the heap buffer could not be made.
  int* Get() { return mData; }

 private:
  static const int kStackInts = 512;
  int mStack[kStackInts];
  int* mHeap;
  int* mData;
};

bool MapsPolygons(const KFbxLayerElement* pElement) {
  const int lMode = pElement->GetMappingMode();
  return lMode == KFbxLayerElement::eBY_POLYGON_VERTEX || lMode == KFbxLayerElement::eBY_POLYGON;
}

// Empties the array an element mapped by polygon vertex or by polygon reads
// its entries from (the direct array for direct reference, the index array
// otherwise).
template <typename T>
void EmptyPolygonEntries(KFbxLayerElementTemplate<T>* pElement) {
  if (!MapsPolygons(pElement)) return;
  if (pElement->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
    pElement->GetDirectArray().Clear();
  } else {
    pElement->GetIndexArray().Clear();
  }
}

// Appends pSource's entry pEntry to pTarget: a direct value (zero when the
// source has none there) or an index (-1 when the source has none there).
template <typename T>
void AppendEntry(KFbxLayerElementTemplate<T>* pTarget, const KFbxLayerElementTemplate<T>* pSource,
                 int pEntry) {
  if (pSource->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
    pTarget->GetDirectArray().Add(pSource->GetDirectArray().GetAt(pEntry));
  } else {
    const KTypedArray<int32_t>& lIndices = pSource->GetIndexArray();
    pTarget->GetIndexArray().Add(pEntry >= 0 && pEntry < lIndices.GetCount() ? lIndices.GetAt(pEntry)
                                                                              : -1);
  }
}

// What one source polygon contributes to the polygon-mapped layer data:
// its index, its first polygon vertex, and the corners (relative to the
// first) in the order of the new polygon vertices.
struct PolygonCorners {
  int mPolygon;
  int mFirst;
  const int* mCorners;  // null: the corners 0 .. mCount - 1 in order
  int mCount;
  int mPolygonCopies;  // entries appended for a by-polygon element
};

// Carries one polygon's entries of every polygon-mapped element of every
// layer of pTarget from the same-index layer of pSource. The materials of
// layer 0 mapped by polygon with an index array are left out: beginning
// each polygon stored them already.
void CopyPolygonLayers(KFbxMesh* pTarget, const KFbxMesh* pSource, const PolygonCorners& pData) {
  for (int l = 0; l < pTarget->GetLayerCount(); ++l) {
    KFbxLayer* lTargetLayer = pTarget->GetLayer(l);
    const KFbxLayer* lSourceLayer = pSource->GetLayer(l);
    if (!lTargetLayer || !lSourceLayer) continue;
    VisitPolygonElements(*lTargetLayer, *lSourceLayer, [&](auto* pTo, const auto* pFrom, int pType) {
      if (pFrom->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX) {
        for (int k = 0; k < pData.mCount; ++k) {
          const int lCorner = pData.mCorners ? pData.mCorners[k] : k;
          AppendEntry(pTo, pFrom, pData.mFirst + lCorner);
        }
      } else if (pFrom->GetMappingMode() == KFbxLayerElement::eBY_POLYGON) {
        if (l == 0 && pType == KFbxLayerElement::eMATERIAL &&
            pFrom->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
          return;
        }
        for (int k = 0; k < pData.mPolygonCopies; ++k) AppendEntry(pTo, pFrom, pData.mPolygon);
      }
    });
  }
}

// The new position of each source edge of a polygon of pCount >= 4 corners
// whose first triangle starts at new polygon vertex pFirst: the corner k of
// the one triangle in which k is directly followed by k + 1.
void MapPolygonEdges(std::vector<int>& pMap, int pFirstSource, int pCount, int pFirst) {
  auto lSet = [&](int pCorner, int pValue) {
    const long long lAt = static_cast<long long>(pFirstSource) + pCorner;
    if (lAt >= 0 && lAt < static_cast<long long>(pMap.size())) pMap[static_cast<size_t>(lAt)] = pValue;
  };
  const int lHalf = (pCount + 1) / 2;
  lSet(0, pFirst);
  lSet(1, pFirst + 1);
  for (int k = 2; k <= lHalf - 1; ++k) lSet(k, pFirst + 3 + 6 * (k - 2));
  int lBack;
  int lFrom;
  if (pCount % 2 == 1) {
    lSet(lHalf, pFirst + 3 * (pCount - 3) + 1);
    lBack = pCount - 3;
    lFrom = lHalf + 1;
  } else {
    lSet(lHalf, pFirst + 3 * (pCount - 3));
    lSet(lHalf + 1, pFirst + 3 * (pCount - 3) + 1);
    lBack = pCount - 4;
    lFrom = lHalf + 2;
  }
  for (int k = lFrom; k <= pCount - 1; ++k) lSet(k, pFirst + 3 * lBack + 2 - 6 * (k - lFrom));
}

}  // namespace

// The control point of polygon vertex pAt of pMesh; -1 outside the array.
int KFbxGeometryConverter::CornerPoint(const KFbxMesh& pMesh, long long pAt) {
  if (pAt < 0 || pAt >= pMesh.mPolygonVertices.GetCount()) return -1;
  return pMesh.mPolygonVertices.GetAt(static_cast<int>(pAt));
}

KFbxMesh* KFbxGeometryConverter::TriangulateMesh(KFbxMesh* pMesh) {
  if (!pMesh) return nullptr;
  KFbxMesh* lNew = KFbxMesh::Create(mManager, "");
  if (!lNew) return nullptr;
  lNew->Copy(*pMesh);
  lNew->mPolygons.Clear();
  lNew->mPolygonVertices.Clear();
  for (int l = 0; l < lNew->GetLayerCount(); ++l) {
    KFbxLayer* lLayer = lNew->GetLayer(l);
    if (!lLayer) continue;
    VisitPolygonElements(*lLayer, *lLayer, [](auto* pTo, const auto*, int) { EmptyPolygonEntries(pTo); });
  }

  const int lSourceVertexCount = pMesh->GetPolygonVertexCount();
  const int lSourceEdgeCount = pMesh->GetEdgeCount();
  std::vector<int> lEdgeMap;
  if (lSourceEdgeCount > 0) lEdgeMap.assign(static_cast<size_t>(lSourceVertexCount), 0);

  // Layer 0's materials mapped by polygon with an index array give each
  // polygon its material.
  const KFbxLayer* lSourceLayer0 = pMesh->GetLayer(0);
  const KFbxLayerElementMaterial* lMaterials = lSourceLayer0 ? lSourceLayer0->GetMaterials() : nullptr;
  const bool lMaterialByPolygon = lMaterials &&
                                  lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON &&
                                  lMaterials->GetReferenceMode() != KFbxLayerElement::eDIRECT;

  const int lPolygonCount = pMesh->GetPolygonCount();
  for (int i = 0; i < lPolygonCount; ++i) {
    const KFbxMeshPolygon& lPolygon = pMesh->mPolygons.GetArray()[i];
    // A record reaching past the polygon vertices keeps the corners there are.
    const int lFirst = lPolygon.mIndex;
    const long long lRoom =
        lFirst >= 0 && lFirst <= lSourceVertexCount ? lSourceVertexCount - lFirst : 0;
    const int lSize = static_cast<int>(lPolygon.mSize <= 0 ? 0 : (lPolygon.mSize < lRoom ? lPolygon.mSize : lRoom));
    int lMaterial = -1;
    if (lMaterialByPolygon && i < lMaterials->GetIndexArray().GetCount()) {
      lMaterial = lMaterials->GetIndexArray().GetAt(i);
    }
    const int lStart = lNew->GetPolygonVertexCount();

    if (lSize <= 3) {
      // A triangle, or a polygon too small to split, is copied as it is.
      lNew->BeginPolygon(lMaterial, -1, -1, false);
      for (int k = 0; k < lSize; ++k) lNew->AddPolygon(CornerPoint(*pMesh, static_cast<long long>(lFirst) + k), -1);
      for (int k = 0; k < lSize && !lEdgeMap.empty(); ++k) {
        const long long lAt = static_cast<long long>(lFirst) + k;
        if (lAt >= 0 && lAt < lSourceVertexCount) lEdgeMap[static_cast<size_t>(lAt)] = lStart + k;
      }
      CopyPolygonLayers(lNew, pMesh, {i, lFirst, nullptr, lSize, 1});
      continue;
    }

    PatternBuffer lBuffer(lSize);
    int* lPattern = lBuffer.Get();
    if (!lPattern) continue;
    const int lInts = BuildZigZagTriangles(lPattern, lSize);
    for (int t = 0; t + 2 < lInts; t += 3) {
      lNew->BeginPolygon(lMaterial, -1, -1, false);
      for (int c = 0; c < 3; ++c) {
        lNew->AddPolygon(CornerPoint(*pMesh, static_cast<long long>(lFirst) + lPattern[t + c]), -1);
      }
    }
    if (!lEdgeMap.empty()) {
      // The inner edges: from the first triangle's third corner back to its
      // first, then the edge leaving the middle corner of each triangle
      // from the second to the last but one.
      int lEdge = lNew->GetEdgeCount();
      const int lDiagonals = lSize - 3;
      lNew->SetEdgeCount(lEdge + lDiagonals);
      lNew->SetEdgeValue(lEdge++, lStart + 2);
      for (int t = 1; t <= lSize - 4; ++t) lNew->SetEdgeValue(lEdge++, lStart + 3 * t + 1);
      MapPolygonEdges(lEdgeMap, lFirst, lSize, lStart);
    }
    CopyPolygonLayers(lNew, pMesh, {i, lFirst, lPattern, lInts, lSize - 2});
  }

  // The source's edges move to their new positions; the inner edges follow.
  for (int e = 0; e < lSourceEdgeCount && !lEdgeMap.empty(); ++e) {
    const int lValue = lNew->GetEdgeValue(e);
    lNew->SetEdgeValue(e, lValue >= 0 && lValue < lSourceVertexCount
                              ? lEdgeMap[static_cast<size_t>(lValue)]
                              : -1);
  }
  return lNew;
}

}  // namespace zevude_2006_11_1
