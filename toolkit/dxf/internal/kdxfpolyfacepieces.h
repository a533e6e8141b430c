#ifndef ZEVUDE_DXF_INTERNAL_KDXFPOLYFACEPIECES_H
#define ZEVUDE_DXF_INTERNAL_KDXFPOLYFACEPIECES_H

#include <cstddef>
#include <vector>

namespace zevude_2006_11_1 {

class KFbxMesh;

// The face records of a mesh as a polyface mesh holds them: a polygon of up
// to four corners is one record of its corners in reverse order; a larger
// one a fan of (corners - 2) triangles, record j holding the corners j + 2,
// j + 1 and 0.
int DxfRecordCount(int pPolygonSize);
// The control points of record pRecord of polygon pPolygon into pCorners
// (-1 where the mesh names none); their count.
int DxfRecordCorners(const KFbxMesh& pMesh, int pPolygon, int pRecord, int (&pCorners)[4]);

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

  // Plans pMesh, of pRecords face records in all: false, nothing planned,
  // when the whole mesh fits one polyface.
  bool Plan(const KFbxMesh& pMesh, long long pRecords);
  const std::vector<Piece>& GetPieces() const { return mPieces; }
  const std::vector<int>& GetPoints() const { return mPoints; }

 private:
  std::vector<Piece> mPieces;
  std::vector<int> mPoints;
};

}  // namespace zevude_2006_11_1

#endif
