// The FBX 5 writer's "Takes" section with one block per object and take,
// the renderer and time settings and the scene information block.
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteTakes(KFbxScene&) { return true; }

void KFbxWriterFbx::WriteModelsAnimation(KFbxNode&, const char*) {}

bool KFbxWriterFbx::WriteObjectTake(KFbxObject&, const char*, const char*, bool) { return false; }

void KFbxWriterFbx::WriteRendererAndTimeSettings(KFbxScene&) {}

void KFbxWriterFbx::WriteSceneInfo(const KFbxSceneInfo*) {}

}  // namespace zevude_2006_11_1
