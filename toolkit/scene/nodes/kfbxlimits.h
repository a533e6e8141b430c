#ifndef ZEVUDE_SCENE_KFBXLIMITS_H
#define ZEVUDE_SCENE_KFBXLIMITS_H

#include "core/base/kgevector.h"
#include "core/base/ktransformcache.h"
#include "scene/nodes/kfbxnodetransformdata.h"

namespace zevude_2006_11_1 {

// A view on the limits of one kind (EFbxLimitKind: translation, rotation or
// scaling) inside a node's transform data, through which everything outside
// the node reads and writes them. With a kind outside 0 to 2 every
// operation does nothing (getters give false or zero). Every write makes the
// kept transform results stale (its clock moves); handing the
// data out for writes also marks it shared (SetSharedMark).
class KFbxLimits {
 public:
  // Views pData (not owned); with null, creates its own transform data (all
  // defaults, scaling bounds (1, 1, 1)) and owns it. The kind is pKind.
  explicit KFbxLimits(KFbxNodeTransformData* pData = nullptr, int pKind = eFbxLimitTranslation);
  // Frees the transform data when it is owned.
  virtual ~KFbxLimits();

  KFbxLimits(const KFbxLimits&) = delete;
  // Copies the whole transform data pOther views (every limit block, the
  // pivots and the rotation record) into the data this one views; the kind
  // and the ownership stay.
  KFbxLimits& operator=(const KFbxLimits& pOther);

  int GetKind() const { return mKind; }
  void SetKind(int pKind) { mKind = pKind; }
  // The data, writable: marks it shared.
  KFbxNodeTransformData* GetTransformData() const;
  bool OwnsTransformData() const { return mOwnsData; }
  // The kind's block (writable: marks the data shared); null for a kind
  // outside 0 to 2.
  KFbxLimitBlock* GetLimitBlock() const;
  // The flag set when the data is handed out for writes this view does not
  // see (the node's "shared" mark; null: none).
  void SetSharedMark(bool* pMark) { mSharedMark = pMark; }
  // The clock every write moves (the node's manager's, ktransformcache.h;
  // null: none, for limits of data no node evaluates).
  void SetTransformCacheClock(KTransformCacheClock* pClock) { mClock = pClock; }

  // Switches the kind off: clears the active flag and the six bound flags
  // (SetActive(false) and both SetLimit...Active(false, false, false)).
  void Deactivate();
  // Flag 1 of the kind's block: whether the kind's limits are switched on.
  void SetActive(bool pActive);
  bool GetActive() const;
  // Flags 2, 4, 8 of the kind's block.
  void SetLimitMinActive(bool pX, bool pY, bool pZ);
  void GetLimitMinActive(bool& pX, bool& pY, bool& pZ) const;
  // Flags 16, 32, 64.
  void SetLimitMaxActive(bool pX, bool pY, bool pZ);
  void GetLimitMaxActive(bool& pX, bool& pY, bool& pZ) const;
  // True when any of the six bound flags is set; flag 1 plays no part.
  bool IsLimitActive() const;
  // x, y, z of the minimum (w of the stored bound is kept); the getter gives
  // (x, y, z, 0).
  void SetLimitMin(const KgeTVector& pMin);
  KgeTVector GetLimitMin() const;
  // Likewise for the maximum.
  void SetLimitMax(const KgeTVector& pMax);
  KgeTVector GetLimitMax() const;

 private:
  // The kind's block without marking anything; null for another kind.
  KFbxLimitBlock* Block() const { return mData->GetLimitBlock(mKind); }
  // Marks the data shared and the kept results stale.
  void MarkShared() const;
  // The kind's minimum or maximum; null for a kind outside 0 to 2.
  KgeTVector* GetBound(bool pMaximum) const;
  // Its x, y, z with w 0; zero for a kind outside 0 to 2.
  KgeTVector ReadBound(bool pMaximum) const;

  bool mOwnsData;
  KFbxNodeTransformData* mData;
  int mKind;
  bool* mSharedMark;
  KTransformCacheClock* mClock;
};

}  // namespace zevude_2006_11_1

#endif
