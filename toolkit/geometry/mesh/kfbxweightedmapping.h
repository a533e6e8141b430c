#ifndef ZEVUDE_GEOMETRY_MESH_KFBXWEIGHTEDMAPPING_H
#define ZEVUDE_GEOMETRY_MESH_KFBXWEIGHTEDMAPPING_H

#include <vector>

namespace zevude_2006_11_1 {

// A weighted many-to-many correspondence between the elements of a source
// set (side 0) and a destination set (side 1), as the geometry conversions
// record it. Every relation {d, w} of source element s has its mirror {s, w}
// on destination element d (AddRelation makes them in pairs). Sides,
// elements and positions out of range are refused: queries answer 0 or -1
// and writes change nothing.
class KFbxWeightedMapping {
 public:
  enum ESide { eSOURCE = 0, eDESTINATION = 1 };
  // One link: the element on the other side and its weight.
  struct Relation {
    int mIndex;
    double mWeight;
  };

  // pSourceCount and pDestinationCount elements without relations (a
  // negative count reads as 0).
  KFbxWeightedMapping(int pSourceCount, int pDestinationCount);

  // Drops every relation and makes the two sides pSourceCount and
  // pDestinationCount elements long.
  void Reset(int pSourceCount, int pDestinationCount);
  int GetElementCount(int pSide) const;
  int GetRelationCount(int pSide, int pElement) const;
  // The relation at pPosition, writable in place; out of range, a scratch
  // record {-1, 0} that belongs to no element.
  Relation& GetRelation(int pSide, int pElement, int pPosition);
  // The position of the element's first relation to pIndex; -1 when none.
  int GetRelationIndex(int pSide, int pElement, int pIndex) const;
  // The sum of the element's weights (of their absolute values with
  // pAbsolute); 0 without relations.
  double GetRelationSum(int pSide, int pElement, bool pAbsolute) const;
  // Divides each relation of every element of pSide by the element's sum
  // (0 when the sum is 0; the absolute value with pAbsolute) and gives the
  // mirror the same weight (the k-th relation of an element to another has
  // the k-th relation back as its mirror).
  void Normalize(int pSide, bool pAbsolute);
  // Appends {pDestination, pWeight} to source element pSource and
  // {pSource, pWeight} to destination element pDestination; nothing when
  // either is out of range.
  void AddRelation(int pSource, int pDestination, double pWeight);

 private:
  const std::vector<Relation>* Element(int pSide, int pElement) const;
  std::vector<Relation>* Element(int pSide, int pElement);

  std::vector<std::vector<Relation>> mSides[2];
  Relation mScratch;
};

// Writes the corner triples of a triangulation of a polygon of pCount >= 3
// corners into pOut (room for 3 x (pCount - 2) ints): (0, 1, 2), then
// triangles alternating between the two ends of the corner list, keeping the
// polygon's winding. Returns the number of ints written, 0 below 3 corners.
int BuildZigZagTriangles(int* pOut, int pCount);
// The same (second name).
inline int BuildZigzagTriangles(int* pOut, int pCount) { return BuildZigZagTriangles(pOut, pCount); }

}  // namespace zevude_2006_11_1

#endif
