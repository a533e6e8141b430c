#ifndef ZEVUDE_3DS_FTKOBJECTS_MOTION3DS_H
#define ZEVUDE_3DS_FTKOBJECTS_MOTION3DS_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3dsrecords.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>
#include <functional>

namespace zevude_2006_11_1 {

// What the motion records (camera, spotlight, omni-light and object motion)
// share: their tracks and the node header part they start with.

// One track of a motion: pKeyCount key headers and as many values (owned).
template <typename Value>
struct FtkMotionTrack {
  uint32_t mKeyCount;
  uint16_t mFlags;
  FtkKeyHeader* mKeys;
  Value* mValues;
};

// A hide track has key headers only; its values stay null.
using FtkHideMotionTrack = FtkMotionTrack<uint8_t>;

// The node header part: the node's name, its parent's name ("name" or
// "name.instance") and its two flag words.
struct FtkMotionNode {
  char mName[kFtkNameSize];
  char mParent[kFtkParentNameSize];
  uint16_t mFlags1;
  uint16_t mFlags2;
};

// The target part of cameras and spotlights: a target node of the same name.
struct FtkMotionTarget {
  char mParent[kFtkParentNameSize];
  FtkMotionTrack<FtkPoint> mPosition;
  uint16_t mFlags1;
  uint16_t mFlags2;
};

// What the motion getters do for each index from 0 to the count of pTag's
// listed nodes, in one walk of the keyframer: for the index-th listed name,
// the first node of pTag and the first of pTargetTag (none when 0) with that
// NODE_HDR name (FtkFindNodeChunk) are found, and pRead(node, target) is
// called unless the node, or the target that pTargetRequired asks for, is
// missing. Records are loaded in the order the getters load them. Stops at
// the first error.
void FtkForEachMotionNode(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTag, uint32_t pTargetTag,
                          bool pTargetRequired, const std::function<void(FtkChunk* pNode, FtkChunk* pTarget)>& pRead);

}  // namespace zevude_2006_11_1

#endif
