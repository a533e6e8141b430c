/*
 * Splits a mesh with more than kMost points or records into pieces that each stay within kMost of
 * both. KDxfPolygonRecords walks the polygons forward, and Plan deals their written records out to
 * pieces in order. A piece is a range of records and a range of mPoints; a point that several
 * pieces use is listed in each of them.
 */
#include "dxf/internal/kdxfpolyfacepieces.h"

#include <algorithm>

#include "dxf/internal/kdxffacefilter.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

KDxfPolygonRecords::KDxfPolygonRecords(const KFbxMesh& pMesh)
    : mMesh(pMesh),
      mVertices(pMesh.GetPolygonVertices()),
      mVertexCount(pMesh.GetPolygonVertices() ? pMesh.GetPolygonVertexCount() : 0),
      mPolygonCount(pMesh.GetPolygonCount()),
      mSize(std::max(pMesh.GetPolygonSize(0), 0)) {}

// The start is a running sum of sizes, so polygons can only be passed in order. A negative size
// counts as 0, or the start would move back.
void KDxfPolygonRecords::Step() {
  mStart += mSize;
  ++mPolygon;
  mSize = std::max(mMesh.GetPolygonSize(mPolygon), 0);
}

// Returns false, with no pieces, when the whole mesh fits.
bool KDxfPolyfacePieces::Plan(const KFbxMesh& pMesh, long long pRecords, const KDxfFaceFilter& pFilter) {
  mPieces.clear();
  mPoints.clear();
  const int lPointCount = pMesh.GetControlPointsCount() > 0 ? pMesh.GetControlPointsCount() : 0;
  if (lPointCount <= kMost && pRecords <= kMost) return false;
  // 1 + the piece that last took each point (0: none yet).
  std::vector<int> lTaken(static_cast<size_t>(lPointCount), 0);
  int lPiece = 1;
  int lRecords = 0;
  Piece lOpen{0, 0, 0, 0, 0, 0, 0};
  // Ends the open piece before the given record and opens the next one there. Raising lPiece makes
  // every stamp in lTaken out of date at once, without clearing the array.
  auto Close = [&](int pPolygon, int pRecord) {
    lOpen.mEndPolygon = pPolygon;
    lOpen.mEndRecord = pRecord;
    lOpen.mRecords = lRecords;
    lOpen.mEndPoint = mPoints.size();
    mPieces.push_back(lOpen);
    lOpen = Piece{pPolygon, pRecord, pPolygon, pRecord, 0, mPoints.size(), mPoints.size()};
    ++lPiece;
    lRecords = 0;
  };
  auto Valid = [lPointCount](int pPoint) { return pPoint >= 0 && pPoint < lPointCount; };
  const int lPolygons = pMesh.GetPolygonCount();
  KDxfPolygonRecords lFaces(pMesh);
  size_t lRecord = 0;
  for (int p = 0; p < lPolygons; ++p) {
    const int lCount = lFaces.MoveTo(p);
    for (int j = 0; j < lCount; ++j) {
      // The number advances for unwritten records too, as the filter counts them all.
      const KDxfFaceFilter::EFate lFate = pFilter.Fate(lRecord++);
      if (!KDxfFaceFilter::IsWritten(lFate)) continue;
      int lCorners[4];
      const int lCornerCount = KDxfFaceFilter::WrittenCorners(lFate, lCorners, lFaces.Corners(j, lCorners));
      // The points this record adds to the open piece.
      size_t lNew = 0;
      for (int k = 0; k < lCornerCount; ++k) {
        if (!Valid(lCorners[k]) || lTaken[static_cast<size_t>(lCorners[k])] == lPiece) continue;
        bool lRepeated = false;
        for (int e = 0; e < k; ++e) lRepeated = lRepeated || lCorners[e] == lCorners[k];
        if (!lRepeated) ++lNew;
      }
      // Decided before any point is added, so a record is never split: with two places left, a
      // triangle bringing three new points goes whole into the next piece. There its corners are
      // all listed afresh, since their stamps no longer match.
      if (lRecords == kMost || mPoints.size() - lOpen.mFirstPoint + lNew > static_cast<size_t>(kMost)) Close(p, j);
      for (int k = 0; k < lCornerCount; ++k) {
        if (!Valid(lCorners[k])) continue;
        int& lStamp = lTaken[static_cast<size_t>(lCorners[k])];
        if (lStamp == lPiece) continue;
        lStamp = lPiece;
        mPoints.push_back(lCorners[k]);
      }
      ++lRecords;
    }
  }
  // The points no face uses, so that none is lost.
  for (int c = 0; c < lPointCount; ++c) {
    // Any stamp but 0 means that some piece already lists the point.
    if (lTaken[static_cast<size_t>(c)] != 0) continue;
    if (mPoints.size() - lOpen.mFirstPoint == static_cast<size_t>(kMost)) Close(lPolygons, 0);
    lTaken[static_cast<size_t>(c)] = lPiece;
    mPoints.push_back(c);
  }
  // The last piece is still open here; it is kept only if it holds something.
  if (lRecords > 0 || mPoints.size() > lOpen.mFirstPoint) Close(lPolygons, 0);
  return true;
}

}  // namespace zevude_2006_11_1
