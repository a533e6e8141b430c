#ifndef ZEVUDE_SCENE_KFBXNODEDEFERREDTAKESTORE_H
#define ZEVUDE_SCENE_KFBXNODEDEFERREDTAKESTORE_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxNode;

// While pNode's default take waits for its tree: writes to pFbx the
// "Channel" fields KFCurveNode::FbxStore would write for that tree's
// channels ("Transform" and "Visibility"; short names, no user names,
// colours), from the values the node keeps, without making the tree; true.
// False, nothing written, when the default take's tree stands or there is
// none.
bool StorePendingDefaultTakeChannels(const KFbxNode& pNode, KFbx& pFbx);

}  // namespace zevude_2006_11_1

#endif
