#include "dxf/internal/kdxfmeshdata.h"

#include <algorithm>
#include <cmath>

namespace zevude_2006_11_1 {

namespace {

// Points closer than this on every axis are one vertex.
const double kWeldTolerance = 1e-6;
// The grid's cell size: above twice the tolerance, so the box of a point
// spans at most two cells per axis.
const double kCellSize = 1e-5;
// Cells are clamped to this index so that huge or invalid coordinates stay
// in range (they share border cells; the exact comparison still decides).
const double kCellLimit = 1e15;

bool Near(const KgeTVector& pA, const KgeTVector& pB) {
  return std::fabs(pA[0] - pB[0]) <= kWeldTolerance && std::fabs(pA[1] - pB[1]) <= kWeldTolerance &&
         std::fabs(pA[2] - pB[2]) <= kWeldTolerance;
}

}  // namespace

int64_t KDxfMeshData::CellOf(double pValue) {
  double lCell = std::floor(pValue / kCellSize);
  if (!(lCell > -kCellLimit)) lCell = -kCellLimit;  // NaN too
  if (lCell > kCellLimit) lCell = kCellLimit;
  return static_cast<int64_t>(lCell);
}

size_t KDxfMeshData::Hash(const Cell& pCell) {
  uint64_t lHash = static_cast<uint64_t>(pCell.x) * 0x9E3779B97F4A7C15ull;
  lHash ^= static_cast<uint64_t>(pCell.y) + 0x632BE59BD9B4E019ull + (lHash << 6) + (lHash >> 2);
  lHash ^= static_cast<uint64_t>(pCell.z) + 0x85EBCA77C2B2AE63ull + (lHash << 6) + (lHash >> 2);
  return static_cast<size_t>(lHash ^ (lHash >> 29));
}

KDxfMeshData::Slot& KDxfMeshData::SlotOf(const Cell& pCell) {
  const size_t lMask = mSlots.size() - 1;
  for (size_t i = Hash(pCell) & lMask;; i = (i + 1) & lMask) {
    ++mWeldSteps;
    Slot& lSlot = mSlots[i];
    if (lSlot.mHead < 0 || lSlot.mCell == pCell) return lSlot;
  }
}

void KDxfMeshData::File(int pIndex) {
  if (2 * (mUsedSlots + 1) > mSlots.size()) {
    // Twice the room, every cell filed again.
    std::vector<Slot> lOld;
    lOld.swap(mSlots);
    mSlots.assign(lOld.empty() ? 64 : 2 * lOld.size(), Slot{Cell{0, 0, 0}, -1});
    for (const Slot& lSlot : lOld) {
      if (lSlot.mHead >= 0) SlotOf(lSlot.mCell) = lSlot;
    }
  }
  const KgeTVector& lPoint = mVertices[static_cast<size_t>(pIndex)];
  const Cell lCell{CellOf(lPoint[0]), CellOf(lPoint[1]), CellOf(lPoint[2])};
  Slot& lSlot = SlotOf(lCell);
  if (lSlot.mHead < 0) {
    lSlot.mCell = lCell;
    ++mUsedSlots;
  }
  mNextInCell.push_back(lSlot.mHead);
  lSlot.mHead = pIndex;
}

int KDxfMeshData::AddVertex(const KgeTVector& pPoint) {
  const int lIndex = static_cast<int>(mVertices.size());
  mVertices.push_back(pPoint);
  if (!mSlots.empty()) File(lIndex);
  return lIndex;
}

int KDxfMeshData::WeldVertex(const KgeTVector& pPoint) {
  if (!mWeld) return AddVertex(pPoint);
  if (mSlots.empty()) {
    // The grid is made at the first weld, over the vertices added before.
    mNextInCell.reserve(mVertices.size());
    for (size_t i = 0; i < mVertices.size(); ++i) File(static_cast<int>(i));
    if (mSlots.empty()) mSlots.assign(64, Slot{Cell{0, 0, 0}, -1});
  }
  int64_t lLow[3], lHigh[3];
  for (int c = 0; c < 3; ++c) {
    lLow[c] = CellOf(pPoint[c] - kWeldTolerance);
    lHigh[c] = CellOf(pPoint[c] + kWeldTolerance);
    if (lHigh[c] < lLow[c]) lHigh[c] = lLow[c];  // NaN
  }
  int lFirst = -1;
  for (int64_t x = lLow[0]; x <= lHigh[0]; ++x) {
    for (int64_t y = lLow[1]; y <= lHigh[1]; ++y) {
      for (int64_t z = lLow[2]; z <= lHigh[2]; ++z) {
        const Slot& lSlot = SlotOf(Cell{x, y, z});
        for (int i = lSlot.mHead; i >= 0; i = mNextInCell[static_cast<size_t>(i)]) {
          ++mWeldSteps;
          if ((lFirst < 0 || i < lFirst) && Near(mVertices[static_cast<size_t>(i)], pPoint))
            lFirst = i;
        }
      }
    }
  }
  return lFirst >= 0 ? lFirst : AddVertex(pPoint);
}

namespace {

// Room for pMore items after those pItems holds.
template <typename T>
void ReserveMore(std::vector<T>& pItems, size_t pMore) {
  const size_t lNeeded = pItems.size() + pMore;
  if (lNeeded > pItems.capacity()) pItems.reserve(std::max(lNeeded, 2 * pItems.capacity()));
}

}  // namespace

void KDxfMeshData::Reserve(int pVertices, int pFaces) {
  if (pVertices > 0) ReserveMore(mVertices, static_cast<size_t>(pVertices));
  // A face record: its corner count, its colour and up to four corners.
  if (pFaces > 0) ReserveMore(mFaces, 6 * static_cast<size_t>(pFaces));
}

void KDxfMeshData::AddFace(int pColor, const int* pIndices, int pCount) {
  if (pColor > 0) mColorsUsed = true;
  mFaces.push_back(pCount);
  mFaces.push_back(pColor);
  mFaces.insert(mFaces.end(), pIndices, pIndices + pCount);
}

}  // namespace zevude_2006_11_1
