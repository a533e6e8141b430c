#ifndef ZEVUDE_SCENE_KFBXCURRENTTAKE_H
#define ZEVUDE_SCENE_KFBXCURRENTTAKE_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbxScene;

// The time at which a scene shows itself: the start of its current take, as
// the take description of the current take's name holds it (its local time
// span's start). KTime 0 when the scene has no current take name or no
// description of that name. Writers of formats that hold one placement per
// node evaluate the nodes there (KFbxNode::GetGlobalMatrixAtTime, which uses
// each node's current take), so that a node whose transform lives only in the
// current take's values is written where the scene shows it. Changes nothing.
KTime GetCurrentTakeStart(const KFbxScene& pScene);

}  // namespace zevude_2006_11_1

#endif
