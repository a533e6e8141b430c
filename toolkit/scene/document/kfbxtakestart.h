// Where a scene's current take begins: the time at which the scene shows
// it, for writers that hold one pose (a static transform) beside or instead
// of the take's curves.
#ifndef ZEVUDE_SCENE_KFBXTAKESTART_H
#define ZEVUDE_SCENE_KFBXTAKESTART_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbxScene;

// Widens pStart and pStop to the keys of the takes current on pScene's
// camera switcher node and on the nodes below its root (each node's current
// take node). False, pStart and pStop unchanged, when none of them has a
// key. Nothing of the scene changes.
bool GetCurrentTakeKeySpan(KFbxScene& pScene, KTime& pStart, KTime& pStop);
// The same for the take pTakeName as if the scene had selected it (on each
// node, that take, else its take 0), without selecting it: nothing of the
// scene changes, not even for a moment. Null reads as the current takes.
bool GetTakeKeySpan(KFbxScene& pScene, const char* pTakeName, KTime& pStart, KTime& pStop);

// The time at which pScene shows its current take: the start of the take's
// local time span as its take information holds it; for a take without
// information, or with an empty span (start and stop both 0), the time of
// its first key (GetCurrentTakeKeySpan); 0 when it has none. A node's
// transform "as the scene shows it" is its current take evaluated at this
// time (KFbxNode::GetLocalTRS), which gives the curves' default values for
// curves without keys, and the static values for a node whose current take
// is the default one.
KTime GetCurrentTakeStartTime(KFbxScene& pScene);

}  // namespace zevude_2006_11_1

#endif
