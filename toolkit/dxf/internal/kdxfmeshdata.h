#ifndef ZEVUDE_DXF_INTERNAL_KDXFMESHDATA_H
#define ZEVUDE_DXF_INTERNAL_KDXFMESHDATA_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// The vertices and face records gathered for one mesh of a DXF drawing. A
// face record is its corner count (3 or 4), its colour index, then its
// vertex indices. With welding, the vertices are also filed in a grid, from
// the first WeldVertex on, so that the first vertex within 1e-6 of a new
// point is found without a linear search.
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
  // Room for pVertices more vertices and pFaces more face records of up to
  // four corners (counts below 1 reserve nothing); the room grows at least
  // twofold, so that many small reservations stay linear.
  void Reserve(int pVertices, int pFaces);

  int GetVertexCount() const { return static_cast<int>(mVertices.size()); }
  // The steps welding took so far: grid slots probed and vertices compared.
  // Linear in the points welded while the grid spreads them; a test pins
  // the growth of a read by it, whatever the machine's speed.
  uint64_t GetWeldSteps() const { return mWeldSteps; }
  const std::vector<KgeTVector>& GetVertices() const { return mVertices; }
  const std::vector<int>& GetFaces() const { return mFaces; }
  bool ColorsUsed() const { return mColorsUsed; }

 private:
  struct Cell {
    int64_t x, y, z;
    bool operator==(const Cell& pOther) const {
      return x == pOther.x && y == pOther.y && z == pOther.z;
    }
  };
  // A grid cell and the last vertex filed in it (-1: an empty slot).
  struct Slot {
    Cell mCell;
    int mHead;
  };

  static int64_t CellOf(double pValue);
  static size_t Hash(const Cell& pCell);
  // The slot of pCell: its own, or the empty one where it would go.
  Slot& SlotOf(const Cell& pCell);
  // Files vertex pIndex in the grid.
  void File(int pIndex);

  bool mWeld;
  bool mColorsUsed = false;
  std::vector<KgeTVector> mVertices;
  std::vector<int> mFaces;
  // The grid, made by the first WeldVertex: open addressing over a
  // power-of-two table at most half full; mNextInCell chains each vertex
  // to the one filed before it in its cell (-1 ends the chain).
  std::vector<Slot> mSlots;
  size_t mUsedSlots = 0;
  std::vector<int> mNextInCell;
  uint64_t mWeldSteps = 0;
};

}  // namespace zevude_2006_11_1

#endif
