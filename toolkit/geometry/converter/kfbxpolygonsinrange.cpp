// Polygons whose corners name no control point: counted, and left out of a
// mesh with every layer entry and edge that belongs to them.
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/internal/klayerelementvisit.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

namespace {

// Keeps the entries of pArray whose position pKeep marks (an entry past
// pKeep stays), in order.
template <typename T>
void KeepMarked(KTypedArray<T>& pArray, const std::vector<char>& pKeep) {
  const int lCount = pArray.GetCount();
  T* lValues = pArray.GetArray();
  int lTo = 0;
  for (int i = 0; i < lCount; ++i) {
    if (static_cast<size_t>(i) < pKeep.size() && !pKeep[static_cast<size_t>(i)]) continue;
    if (lTo != i) lValues[lTo] = lValues[i];
    ++lTo;
  }
  pArray.SetCount(lTo);
}

// The same over an array of items of any size.
void KeepMarkedItems(KItemArray& pArray, const std::vector<char>& pKeep) {
  const int lCount = pArray.GetCount();
  const size_t lSize = static_cast<size_t>(pArray.GetItemSize());
  int lTo = 0;
  for (int i = 0; i < lCount; ++i) {
    if (static_cast<size_t>(i) < pKeep.size() && !pKeep[static_cast<size_t>(i)]) continue;
    if (lTo != i) std::memmove(pArray.GetItem(lTo), pArray.GetItem(i), lSize);
    ++lTo;
  }
  pArray.SetCount(lTo);
}

// The marks an element mapped by pMapping follows: those of the polygon
// vertices, the polygons or the edges; null for other mappings.
struct Marks {
  const std::vector<char>* mCorners;
  const std::vector<char>* mPolygons;
  const std::vector<char>* mEdges;
  const std::vector<char>* Of(int pMapping) const {
    switch (pMapping) {
      case KFbxLayerElement::eBY_POLYGON_VERTEX:
        return mCorners;
      case KFbxLayerElement::eBY_POLYGON:
        return mPolygons;
      case KFbxLayerElement::eBY_EDGE:
        return mEdges;
      default:
        return nullptr;
    }
  }
};

// Keeps the marked entries of the array pElement reads its entries from
// (the direct array for direct reference, the index array otherwise).
template <typename T>
void KeepElementEntries(KFbxLayerElementTemplate<T>* pElement, const Marks& pMarks) {
  const std::vector<char>* lKeep = pMarks.Of(pElement->GetMappingMode());
  if (!lKeep) return;
  if (pElement->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
    KeepMarked(pElement->GetDirectArray(), *lKeep);
  } else {
    KeepMarked(pElement->GetIndexArray(), *lKeep);
  }
}

}  // namespace

int KFbxGeometryConverter::CountCornersOutsidePoints(const KFbxMesh* pMesh) {
  if (!pMesh) return 0;
  const int lPoints = pMesh->GetControlPointsCount();
  const int lCorners = pMesh->mPolygonVertices.GetCount();
  const int32_t* lValues = pMesh->mPolygonVertices.GetArray();
  if (lPoints <= 0) return lCorners;
  // Every write asks this of every mesh: sixteen corners a step, each lane
  // counting the corners outside. A corner is outside when it is past the
  // last point as unsigned (negative ones too), which with the sign bits
  // flipped is a signed comparison (the one the processors have). A vector
  // of the compiler's own, so that one body serves every target.
  typedef int32_t Lanes __attribute__((vector_size(16)));
  constexpr int32_t kSign = INT32_MIN;
  const int32_t lLast = (lPoints - 1) ^ kSign;
  const Lanes lFlip = {kSign, kSign, kSign, kSign};
  const Lanes lLimit = {lLast, lLast, lLast, lLast};
  Lanes lCounts = {};
  int i = 0;
  // The lanes at pAt outside, as minus one (a comparison gives minus one in
  // the lanes where it holds).
  auto Outside = [&](int pAt) {
    Lanes lValue;
    std::memcpy(&lValue, lValues + pAt, sizeof(lValue));
    return (lValue ^ lFlip) > lLimit;
  };
  for (; i + 16 <= lCorners; i += 16) {
    lCounts -= (Outside(i) + Outside(i + 4)) + (Outside(i + 8) + Outside(i + 12));
  }
  if (i + 8 <= lCorners) {
    lCounts -= Outside(i) + Outside(i + 4);
    i += 8;
  }
  int lOutside = lCounts[0] + lCounts[1] + lCounts[2] + lCounts[3];
  for (; i < lCorners; ++i) {
    lOutside += static_cast<uint32_t>(lValues[i]) > static_cast<uint32_t>(lPoints - 1) ? 1 : 0;
  }
  return lOutside;
}

int KFbxGeometryConverter::RemovePolygonsOutsidePoints(KFbxMesh* pMesh) {
  if (!pMesh) return 0;
  const int lPoints = pMesh->GetControlPointsCount();
  const int lCorners = pMesh->mPolygonVertices.GetCount();
  const int lPolygons = pMesh->mPolygons.GetCount();
  const int32_t* lValues = pMesh->mPolygonVertices.GetArray();
  KFbxMeshPolygon* lRecords = pMesh->mPolygons.GetArray();
  // The polygons kept, and the polygon vertices that belong to them.
  std::vector<char> lKeptPolygons(static_cast<size_t>(lPolygons), 1);
  std::vector<char> lKeptCorners(static_cast<size_t>(lCorners), 0);
  int lLeftOut = 0;
  for (int p = 0; p < lPolygons; ++p) {
    const KFbxMeshPolygon& lPolygon = lRecords[p];
    bool lInside = lPolygon.mIndex >= 0 && lPolygon.mSize >= 0 &&
                   static_cast<long long>(lPolygon.mIndex) + lPolygon.mSize <= lCorners;
    for (int k = 0; lInside && k < lPolygon.mSize; ++k) {
      const int32_t lPoint = lValues[lPolygon.mIndex + k];
      lInside = lPoint >= 0 && lPoint < lPoints;
    }
    if (!lInside) {
      lKeptPolygons[static_cast<size_t>(p)] = 0;
      ++lLeftOut;
      continue;
    }
    for (int k = 0; k < lPolygon.mSize; ++k) lKeptCorners[static_cast<size_t>(lPolygon.mIndex + k)] = 1;
  }
  if (lLeftOut == 0) return 0;

  // The new position of each polygon vertex kept.
  std::vector<int> lNewCorner(static_cast<size_t>(lCorners), -1);
  int lNext = 0;
  for (int i = 0; i < lCorners; ++i) {
    if (lKeptCorners[static_cast<size_t>(i)]) lNewCorner[static_cast<size_t>(i)] = lNext++;
  }
  // The edges that start at a kept polygon vertex (or name none: they stay
  // as they are), moved with it.
  const int lEdgeCount = pMesh->mEdges.GetCount();
  std::vector<char> lKeptEdges(static_cast<size_t>(lEdgeCount), 1);
  int32_t* lEdges = pMesh->mEdges.GetArray();
  for (int e = 0; e < lEdgeCount; ++e) {
    const int32_t lAt = lEdges[e];
    if (lAt < 0 || lAt >= lCorners) continue;
    const int lMoved = lNewCorner[static_cast<size_t>(lAt)];
    if (lMoved < 0) {
      lKeptEdges[static_cast<size_t>(e)] = 0;
    } else {
      lEdges[e] = lMoved;
    }
  }
  KeepMarked(pMesh->mEdges, lKeptEdges);

  // Every layer element's entries of what is left out.
  const Marks lMarks{&lKeptCorners, &lKeptPolygons, &lKeptEdges};
  std::unordered_set<const void*> lDone;
  for (int l = 0; l < pMesh->GetLayerCount(); ++l) {
    KFbxLayer* lLayer = pMesh->GetLayer(l);
    if (!lLayer) continue;
    VisitValueElements(*lLayer, *lLayer, [&](auto* pElement, const auto*, int) {
      if (lDone.insert(pElement).second) KeepElementEntries(pElement, lMarks);
    });
    KFbxLayerElementUserData* lUserData = lLayer->GetUserData();
    if (!lUserData || !lDone.insert(lUserData).second) continue;
    const std::vector<char>* lKeep = lMarks.Of(lUserData->GetMappingMode());
    if (!lKeep) continue;
    if (lUserData->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
      KeepMarked(lUserData->GetIndexArray(), *lKeep);
      continue;
    }
    for (int a = 0; a < lUserData->GetDataTypeCount(); ++a) {
      if (KItemArray* lData = lUserData->GetDataArray(a)) KeepMarkedItems(*lData, *lKeep);
    }
  }

  // The polygons and polygon vertices themselves.
  int lTo = 0;
  for (int p = 0; p < lPolygons; ++p) {
    if (!lKeptPolygons[static_cast<size_t>(p)]) continue;
    KFbxMeshPolygon lPolygon = lRecords[p];
    if (lPolygon.mSize > 0) lPolygon.mIndex = lNewCorner[static_cast<size_t>(lPolygon.mIndex)];
    lRecords[lTo++] = lPolygon;
  }
  pMesh->mPolygons.SetCount(lTo);
  KeepMarked(pMesh->mPolygonVertices, lKeptCorners);
  return lLeftOut;
}

KFbxMesh* KFbxGeometryConverter::CopySurface(const KFbxMesh* pMesh) {
  if (!pMesh) return nullptr;
  KFbxMesh* lNew = KFbxMesh::Create(mManager, "");
  if (!lNew) return nullptr;
  lNew->KFbxGeometryBase::Copy(*pMesh);
  lNew->CopyPivot(*pMesh);
  lNew->mPolygons = pMesh->mPolygons;
  lNew->mPolygonVertices = pMesh->mPolygonVertices;
  lNew->mEdges = pMesh->mEdges;
  lNew->mGrid = pMesh->mGrid;
  return lNew;
}

}  // namespace zevude_2006_11_1
