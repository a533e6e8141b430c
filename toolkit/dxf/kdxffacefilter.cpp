#include "dxf/internal/kdxffacefilter.h"

#include <algorithm>

#include "dxf/internal/kdxfpolyfacepieces.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

int KDxfFaceFilter::Written(int (&pCorners)[4], int pCount) {
  int lCount = 0;
  for (int k = 0; k < pCount; ++k) {
    if (lCount == 0 || pCorners[k] != pCorners[lCount - 1]) pCorners[lCount++] = pCorners[k];
  }
  // The last corner next to the first, around the face.
  while (lCount > 1 && pCorners[lCount - 1] == pCorners[0]) --lCount;
  return lCount;
}

bool KDxfFaceFilter::File(const Key& pKey) {
  // FNV-1a over the four corners.
  uint64_t lHash = 1469598103934665603ull;
  for (int32_t lCorner : pKey.mCorners) {
    lHash = (lHash ^ static_cast<uint32_t>(lCorner)) * 1099511628211ull;
  }
  const size_t lMask = mSlots.size() - 1;
  for (size_t i = static_cast<size_t>(lHash ^ (lHash >> 29)) & lMask;; i = (i + 1) & lMask) {
    Key& lSlot = mSlots[i];
    if (lSlot.mCorners[0] == kEmpty) {
      lSlot = pKey;
      return true;
    }
    if (std::equal(std::begin(lSlot.mCorners), std::end(lSlot.mCorners), std::begin(pKey.mCorners))) return false;
  }
}

void KDxfFaceFilter::Decide(const KFbxMesh& pMesh) {
  mWritten = mDegenerate = mRepeated = mShortened = 0;
  mFates.clear();
  const int lPolygons = pMesh.GetPolygonCount();
  long long lRecords = 0;
  for (int p = 0; p < lPolygons; ++p) lRecords += DxfRecordCount(pMesh.GetPolygonSize(p));
  mFates.reserve(static_cast<size_t>(lRecords));
  // At most half full: twice the records, a power of two.
  size_t lSize = 16;
  while (lSize < static_cast<size_t>(lRecords) * 2) lSize *= 2;
  Key lEmpty;
  std::fill(std::begin(lEmpty.mCorners), std::end(lEmpty.mCorners), kEmpty);
  mSlots.assign(lSize, lEmpty);
  KDxfPolygonRecords lFaces(pMesh);
  for (int p = 0; p < lPolygons; ++p) {
    const int lCount = lFaces.MoveTo(p);
    for (int j = 0; j < lCount; ++j) {
      int lCorners[4];
      const int lAll = lFaces.Corners(j, lCorners);
      const int lKept = Written(lCorners, lAll);
      Key lKey = lEmpty;
      std::copy(lCorners, lCorners + lKept, lKey.mCorners);
      std::sort(lKey.mCorners, lKey.mCorners + lKept);
      const bool lTwice = std::adjacent_find(lKey.mCorners, lKey.mCorners + lKept) != lKey.mCorners + lKept;
      EFate lFate = eWritten;
      if (lKept < 3 || lTwice) {
        lFate = eDegenerate;
        ++mDegenerate;
      } else if (!File(lKey)) {
        lFate = eRepeated;
        ++mRepeated;
      } else {
        ++mWritten;
        if (lKept < lAll) ++mShortened;
      }
      mFates.push_back(lFate);
    }
  }
}

}  // namespace zevude_2006_11_1
