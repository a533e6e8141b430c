#ifndef ZEVUDE_DXF_INTERNAL_KDXFFACEFILTER_H
#define ZEVUDE_DXF_INTERNAL_KDXFFACEFILTER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zevude_2006_11_1 {

class KFbxMesh;

// The face records of a mesh a polyface writes (KDxfPolygonRecords' records,
// numbered across the mesh in polygon order): DXF readers refuse a whole
// drawing for a face that covers no surface or that repeats another, so
// neither is written. A record's corners are written without the repeats
// of a point next to itself (cyclically: a quad (a, b, c, c) is the
// triangle (a, b, c)); a record left with fewer than three corners, or
// that still visits a point twice, is degenerate; one whose points are
// those of a record written before it (in any order) repeats it.
class KDxfFaceFilter {
 public:
  // Written as it is; written without a repeat of a point next to itself
  // (Written); left out.
  enum EFate : uint8_t { eWritten, eShortened, eDegenerate, eRepeated };
  // Whether a record of this fate is written.
  static bool IsWritten(EFate pFate) { return pFate <= eShortened; }

  // Decides every record of pMesh (which must keep its polygons while this
  // filter is used). Keeps its room from mesh to mesh: a filter that
  // decides many meshes costs one table, as large as the largest.
  void Decide(const KFbxMesh& pMesh);
  // The fate of record pRecord (below the record count of the mesh
  // decided).
  EFate Fate(size_t pRecord) const { return static_cast<EFate>(mFates[pRecord]); }
  // Makes the pCount corners at pCorners those written (repeats of a point
  // next to itself left out); their count.
  static int Written(int (&pCorners)[4], int pCount);

  // The corners written of a record of fate pFate (eWritten or
  // eShortened) whose pCount corners are at pCorners; their count.
  static int WrittenCorners(EFate pFate, int (&pCorners)[4], int pCount) {
    return pFate == eShortened ? Written(pCorners, pCount) : pCount;
  }

  // Of the mesh decided: the records written, those left out as degenerate
  // or repeated, and the records of four corners written with three.
  long long GetWrittenCount() const { return mWritten; }
  long long GetDegenerateCount() const { return mDegenerate; }
  long long GetRepeatedCount() const { return mRepeated; }
  long long GetShortenedCount() const { return mShortened; }

 private:
  // A record's points, sorted (a triangle's fourth kEmpty).
  struct Key {
    int32_t mCorners[4];
  };
  static constexpr int32_t kEmpty = INT32_MIN;
  // A slot of the table: a key, filed for the mesh whose stamp it bears.
  struct Slot {
    Key mKey;
    uint32_t mStamp;
  };
  // Files pKey; false when a record of the same points is filed already.
  bool File(const Key& pKey);

  std::vector<uint8_t> mFates;
  // The records written so far, by their points: open addressing over a
  // power-of-two table at most half full. A slot whose stamp is not the
  // mesh's is empty, so that a new mesh need not clear the table.
  std::vector<Slot> mSlots;
  uint32_t mStamp = 0;
  long long mWritten = 0;
  long long mDegenerate = 0;
  long long mRepeated = 0;
  long long mShortened = 0;
};

}  // namespace zevude_2006_11_1

#endif
