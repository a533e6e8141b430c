// Takes found by name without selecting them, so that a reader of a scene
// (a writer walking every take) leaves each object's current take as it
// was, not even changing it for a moment.
#ifndef ZEVUDE_SCENE_KFBXTAKELOOKUP_H
#define ZEVUDE_SCENE_KFBXTAKELOOKUP_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFbxNode;
class KFbxTakeNode;
class KFbxTakeNodeContainer;

// The first take of pContainer named pTakeName (byte for byte); null
// without one or for null. Nothing of the container changes.
KFbxTakeNode* FindTakeNode(KFbxTakeNodeContainer& pContainer, const char* pTakeName);

// The take selecting pTakeName would make current on pContainer: that take,
// else take 0; for null, the current take. Null when there is no such take.
KFbxTakeNode* TakeNodeAsSelected(KFbxTakeNodeContainer& pContainer, const char* pTakeName);

// Widens pStart and pStop to the keys of the take TakeNodeAsSelected gives
// for pTakeName on pNode and on every node below it; false, pStart and pStop
// unchanged, when none of them has a key.
bool GetNodeTakeKeySpan(KFbxNode& pNode, const char* pTakeName, KTime& pStart, KTime& pStop);

}  // namespace zevude_2006_11_1

#endif
