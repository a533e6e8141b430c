#include "dxf/internal/kdxffacefilter.h"

#include <utility>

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

namespace {

// Whether any two of the pCount (3 or 4) corners at pCorners are one point.
bool RepeatsAPoint(const int (&pCorners)[4], int pCount) {
  const int a = pCorners[0], b = pCorners[1], c = pCorners[2];
  if (a == b || a == c || b == c) return true;
  if (pCount < 4) return false;
  const int d = pCorners[3];
  return d == a || d == b || d == c;
}

void Order(int32_t& pA, int32_t& pB) {
  if (pB < pA) std::swap(pA, pB);
}

}  // namespace

bool KDxfFaceFilter::File(const Key& pKey) {
  const uint64_t lHash = (static_cast<uint64_t>(static_cast<uint32_t>(pKey.mCorners[0])) * 0x9E3779B97F4A7C15ull) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(pKey.mCorners[1])) * 0xC2B2AE3D27D4EB4Full) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(pKey.mCorners[2])) * 0x165667B19E3779F9ull) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(pKey.mCorners[3])) * 0x27D4EB2F165667C5ull);
  const size_t lMask = mSlots.size() - 1;
  for (size_t i = static_cast<size_t>(lHash ^ (lHash >> 32)) & lMask;; i = (i + 1) & lMask) {
    Slot& lSlot = mSlots[i];
    if (lSlot.mStamp != mStamp) {
      lSlot.mKey = pKey;
      lSlot.mStamp = mStamp;
      return true;
    }
    const Key& lKey = lSlot.mKey;
    if (lKey.mCorners[0] == pKey.mCorners[0] && lKey.mCorners[1] == pKey.mCorners[1] &&
        lKey.mCorners[2] == pKey.mCorners[2] && lKey.mCorners[3] == pKey.mCorners[3]) {
      return false;
    }
  }
}

void KDxfFaceFilter::Decide(const KFbxMesh& pMesh) {
  mWritten = mDegenerate = mRepeated = mShortened = 0;
  mFates.clear();
  const int lPolygons = pMesh.GetPolygonCount();
  long long lRecords = 0;
  for (int p = 0; p < lPolygons; ++p) lRecords += DxfRecordCount(pMesh.GetPolygonSize(p));
  mFates.reserve(static_cast<size_t>(lRecords));
  // At most half full: twice the records, a power of two; a new stamp
  // empties it (a table made anew, or one whose stamps came round, starts
  // with none in use).
  size_t lSize = mSlots.empty() ? 16 : mSlots.size();
  while (lSize < static_cast<size_t>(lRecords) * 2) lSize *= 2;
  if (lSize != mSlots.size() || ++mStamp == 0) {
    mSlots.assign(lSize, Slot{{{kEmpty, kEmpty, kEmpty, kEmpty}}, 0});
    mStamp = 1;
  }
  KDxfPolygonRecords lFaces(pMesh);
  for (int p = 0; p < lPolygons; ++p) {
    const int lCount = lFaces.MoveTo(p);
    for (int j = 0; j < lCount; ++j) {
      int lCorners[4];
      int lKept = lFaces.Corners(j, lCorners);
      EFate lFate = eWritten;
      // Most records name three or four points: no repeat to take out.
      if (lKept < 3 || RepeatsAPoint(lCorners, lKept)) {
        const int lAll = lKept;
        lKept = Written(lCorners, lAll);
        lFate = lKept < 3 || RepeatsAPoint(lCorners, lKept) ? eDegenerate : eShortened;
      }
      if (lFate != eDegenerate) {
        // The points in order, a sorting network of three or four.
        Key lKey;
        lKey.mCorners[0] = lCorners[0];
        lKey.mCorners[1] = lCorners[1];
        lKey.mCorners[2] = lCorners[2];
        lKey.mCorners[3] = lKept == 4 ? lCorners[3] : kEmpty;
        int32_t* k = lKey.mCorners;
        if (lKept == 4) {
          Order(k[0], k[1]);
          Order(k[2], k[3]);
          Order(k[0], k[2]);
          Order(k[1], k[3]);
          Order(k[1], k[2]);
        } else {
          Order(k[0], k[1]);
          Order(k[1], k[2]);
          Order(k[0], k[1]);
        }
        if (!File(lKey)) lFate = eRepeated;
      }
      switch (lFate) {
        case eDegenerate:
          ++mDegenerate;
          break;
        case eRepeated:
          ++mRepeated;
          break;
        case eShortened:
          ++mShortened;
          ++mWritten;
          break;
        default:
          ++mWritten;
      }
      mFates.push_back(lFate);
    }
  }
}

}  // namespace zevude_2006_11_1
