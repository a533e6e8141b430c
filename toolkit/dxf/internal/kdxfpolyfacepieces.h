#ifndef ZEVUDE_DXF_INTERNAL_KDXFPOLYFACEPIECES_H
#define ZEVUDE_DXF_INTERNAL_KDXFPOLYFACEPIECES_H

#include <cstddef>
#include <vector>

namespace zevude_2006_11_1 {

class KDxfFaceFilter;
class KFbxMesh;

// The face records of a mesh as a polyface mesh holds them: a polygon of up
// to four corners is one record of its corners in reverse order; a larger
// one a fan of (corners - 2) triangles, record j holding the corners j + 2,
// j + 1 and 0.
inline int DxfRecordCount(int pPolygonSize) { return pPolygonSize > 4 ? pPolygonSize - 2 : 1; }

// The face records of a mesh's polygons, read in place from its
// polygon-vertex array, which holds the corners polygon after polygon. The
// polygons are visited in increasing order (a polygon may be visited again),
// so finding where one starts costs nothing per record.
class KDxfPolygonRecords {
 public:
  // Starts at polygon 0. pMesh must outlive this object and keep its
  // polygons while it is used.
  explicit KDxfPolygonRecords(const KFbxMesh& pMesh);

  // Moves to polygon pPolygon, at or after the one moved to last (from 0
  // to the polygon count); returns its record count.
  int MoveTo(int pPolygon) {
    while (mPolygon < pPolygon && mPolygon < mPolygonCount) Step();
    return DxfRecordCount(mSize);
  }
  // The control points of record pRecord of the polygon moved to into
  // pCorners (-1 where the mesh names none); their count.
  int Corners(int pRecord, int (&pCorners)[4]) const {
    if (mSize <= 4) {
      if (mStart + mSize <= mVertexCount) {
        for (int k = 0; k < mSize; ++k) pCorners[k] = mVertices[mStart + mSize - 1 - k];
      } else {
        for (int k = 0; k < mSize; ++k) pCorners[k] = Corner(mSize - 1 - k);
      }
      return mSize;
    }
    pCorners[0] = Corner(pRecord + 2);
    pCorners[1] = Corner(pRecord + 1);
    pCorners[2] = Corner(0);
    return 3;
  }

 private:
  // Moves to the next polygon.
  void Step();
  // Corner pCorner of the polygon moved to; -1 outside it or the array.
  int Corner(int pCorner) const {
    return pCorner >= 0 && pCorner < mSize && mStart + pCorner < mVertexCount ? mVertices[mStart + pCorner] : -1;
  }

  const KFbxMesh& mMesh;
  const int* mVertices;
  int mVertexCount;
  int mPolygonCount;
  // The polygon moved to: its number, where its corners start, how many.
  int mPolygon = 0;
  int mStart = 0;
  int mSize = 0;
};

// A polyface counts its vertices, its face records and the vertex numbers
// of its faces in 16-bit groups: a mesh beyond that is written as several
// polyfaces, each a run of the mesh's face records with the control points
// they use (numbered in the order they first come), the points no face uses
// in the last ones.
class KDxfPolyfacePieces {
 public:
  // The most vertices and face records of one polyface.
  static const int kMost = 32767;

  // One polyface: its face records from (mFirstPolygon, mFirstRecord) up to,
  // not including, (mEndPolygon, mEndRecord), mRecords of them, and its
  // vertices, the control points of GetPoints() from mFirstPoint up to
  // mEndPoint.
  struct Piece {
    int mFirstPolygon;
    int mFirstRecord;
    int mEndPolygon;
    int mEndRecord;
    int mRecords;
    size_t mFirstPoint;
    size_t mEndPoint;
  };

  // Plans the records of pMesh that pFilter (which decided pMesh) writes,
  // pRecords of them: false, nothing planned, when the whole mesh fits one
  // polyface. The pieces' record ranges hold the records left out too
  // (mRecords counts those written).
  bool Plan(const KFbxMesh& pMesh, long long pRecords, const KDxfFaceFilter& pFilter);
  const std::vector<Piece>& GetPieces() const { return mPieces; }
  const std::vector<int>& GetPoints() const { return mPoints; }

 private:
  std::vector<Piece> mPieces;
  std::vector<int> mPoints;
};

}  // namespace zevude_2006_11_1

#endif
