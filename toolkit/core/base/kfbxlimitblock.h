#ifndef ZEVUDE_CORE_KFBXLIMITBLOCK_H
#define ZEVUDE_CORE_KFBXLIMITBLOCK_H

#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

// The limits of one kind of a node's local values (translation, rotation in
// degrees, or scaling): per axis an optional lower and an optional upper
// bound, and an active flag that tells the node whether the kind's limits
// (and, for rotation, its rotation order and pre- and post-rotation) are
// switched on. A plain value record, copied by value.
class KFbxLimitBlock {
 public:
  enum {
    eActiveFlag = 1,
    eMinXFlag = 2,
    eMinYFlag = 4,
    eMinZFlag = 8,
    eMaxXFlag = 16,
    eMaxYFlag = 32,
    eMaxZFlag = 64,
    eMinFlags = eMinXFlag | eMinYFlag | eMinZFlag,
    eMaxFlags = eMaxXFlag | eMaxYFlag | eMaxZFlag,
    eBoundFlags = eMinFlags | eMaxFlags  // 126
  };

  // The flags above.
  int mFlags;
  // Lower and upper bounds; x, y, z are used.
  KgeTVector mMinimum;
  KgeTVector mMaximum;
  // Carried along with the block; nothing reads it.
  KgeTVector mSpare;

  // Inactive, no bound set, every vector (0, 0, 0, 1).
  KFbxLimitBlock();
  // Inactive, no bound set, minimum and maximum (pBound, pBound, pBound, 1)
  // (1 for scaling limits), spare (0, 0, 0, 1).
  explicit KFbxLimitBlock(double pBound);

  // The active flag (1).
  bool IsActive() const { return (mFlags & eActiveFlag) != 0; }
  void SetActive(bool pActive) { SetFlags(eActiveFlag, pActive); }
  // True when any of the six bound flags is set; the active flag plays no
  // part.
  bool HasBounds() const { return (mFlags & eBoundFlags) != 0; }
  // Flags 2, 4, 8 and 16, 32, 64 from three axis switches each.
  void SetMinimumActive(bool pX, bool pY, bool pZ);
  void SetMaximumActive(bool pX, bool pY, bool pZ);
  void GetMinimumActive(bool& pX, bool& pY, bool& pZ) const;
  void GetMaximumActive(bool& pX, bool& pY, bool& pZ) const;
  // Sets (pOn) or clears the bits of pFlags.
  void SetFlags(int pFlags, bool pOn) { mFlags = pOn ? (mFlags | pFlags) : (mFlags & ~pFlags); }
};

// Clamps x, y and z of pValue (w is kept) by the bounds whose flags are set:
// per axis, a value below a set minimum becomes the minimum, then a value
// above a set maximum becomes the maximum (so a minimum above the maximum
// gives the maximum). Without bound flags the value passes unchanged; the
// active flag is not consulted. NaN components pass unchanged.
KgeTVector ApplyLimits(const KFbxLimitBlock& pBlock, const KgeTVector& pValue);
// The same on three doubles in place.
void ApplyLimits(const KFbxLimitBlock& pBlock, double pValue[3]);

}  // namespace zevude_2006_11_1

#endif
