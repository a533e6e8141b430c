// The FBX 5 writer's model tree and the fields of a "Model" block: header,
// version, limits, targets, animated and user properties, default-take
// channels, children and the object-layout property block.
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteModelTree(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteModel(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteModelHeader(KFbxObject&) { return true; }
bool KFbxWriterFbx::WriteModelBody(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteModelVersion(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteLimits(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteTargets(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteAnimatedAndUserProperties(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteDefaultTakeChannels(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteChildren(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteNodePropertiesInObjectLayout(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteObjectProperties(KFbxObject&) { return true; }

}  // namespace zevude_2006_11_1
