#ifndef ZEVUDE_DXF_INTERNAL_KDXFMESHDATA_H
#define ZEVUDE_DXF_INTERNAL_KDXFMESHDATA_H

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// The vertices and face records gathered for one mesh of a DXF drawing. A
// face record is its corner count (3 or 4), its colour index, then its
// vertex indices. With welding, every vertex is also filed in a grid so that
// the first vertex within 1e-6 of a new point is found without a linear
// search.
class KDxfMeshData {
 public:
  explicit KDxfMeshData(bool pWeld = false) : mWeld(pWeld) {}

  // Appends pPoint; its index.
  int AddVertex(const KgeTVector& pPoint);
  // With welding, the index of the first vertex whose x, y and z each lie
  // within 1e-6 of pPoint's; otherwise (or when none) AddVertex.
  int WeldVertex(const KgeTVector& pPoint);
  // Appends a face record; a colour above 0 marks the colours as used.
  void AddFace(int pColor, const int* pIndices, int pCount);

  int GetVertexCount() const { return static_cast<int>(mVertices.size()); }
  const std::vector<KgeTVector>& GetVertices() const { return mVertices; }
  const std::vector<int>& GetFaces() const { return mFaces; }
  bool HasFaces() const { return !mFaces.empty(); }
  bool ColorsUsed() const { return mColorsUsed; }

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell& pOther) const {
      return x == pOther.x && y == pOther.y && z == pOther.z;
    }
  };
  struct CellHash {
    size_t operator()(const Cell& pCell) const {
      uint64_t lHash = static_cast<uint64_t>(pCell.x) * 0x9E3779B97F4A7C15ull;
      lHash ^= static_cast<uint64_t>(pCell.y) + 0x632BE59BD9B4E019ull + (lHash << 6) + (lHash >> 2);
      lHash ^= static_cast<uint64_t>(pCell.z) + 0x85EBCA77C2B2AE63ull + (lHash << 6) + (lHash >> 2);
      return static_cast<size_t>(lHash);
    }
  };

  static int64_t CellOf(double pValue);

  bool mWeld;
  bool mColorsUsed = false;
  std::vector<KgeTVector> mVertices;
  std::vector<int> mFaces;
  // Grid cell -> the last vertex filed in it; mNextInCell chains to the one
  // filed before (-1 ends the chain).
  std::unordered_map<Cell, int, CellHash> mCellHeads;
  std::vector<int> mNextInCell;
};

}  // namespace zevude_2006_11_1

#endif
