#include "dxf/internal/kdxfmeshdata.h"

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

int KDxfMeshData::AddVertex(const KgeTVector& pPoint) {
  const int lIndex = static_cast<int>(mVertices.size());
  mVertices.push_back(pPoint);
  if (mWeld) {
    const Cell lCell{CellOf(pPoint[0]), CellOf(pPoint[1]), CellOf(pPoint[2])};
    auto lResult = mCellHeads.emplace(lCell, lIndex);
    mNextInCell.push_back(lResult.second ? -1 : lResult.first->second);
    lResult.first->second = lIndex;
  }
  return lIndex;
}

int KDxfMeshData::WeldVertex(const KgeTVector& pPoint) {
  if (!mWeld) return AddVertex(pPoint);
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
        auto lFound = mCellHeads.find(Cell{x, y, z});
        if (lFound == mCellHeads.end()) continue;
        for (int i = lFound->second; i >= 0; i = mNextInCell[static_cast<size_t>(i)]) {
          if ((lFirst < 0 || i < lFirst) && Near(mVertices[static_cast<size_t>(i)], pPoint))
            lFirst = i;
        }
      }
    }
  }
  return lFirst >= 0 ? lFirst : AddVertex(pPoint);
}

void KDxfMeshData::AddFace(int pColor, const int* pIndices, int pCount) {
  if (pColor > 0) mColorsUsed = true;
  mFaces.push_back(pCount);
  mFaces.push_back(pColor);
  mFaces.insert(mFaces.end(), pIndices, pIndices + pCount);
}

}  // namespace zevude_2006_11_1
