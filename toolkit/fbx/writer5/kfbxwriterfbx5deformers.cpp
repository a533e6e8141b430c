// The FBX 5 writer's clusters, poses and character poses
// ("SceneGenericPersistence"), gobos ("GoboManager") and the "Constraints"
// section.
// (Built by the deformers and characters work.)
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteCluster(KFbxCluster&) { return false; }
bool KFbxWriterFbx::WriteSceneGenericPersistence(KFbxScene&) { return true; }
bool KFbxWriterFbx::WriteCharacterPoses(KFbxScene&) { return true; }
bool KFbxWriterFbx::WritePoses(KFbxScene&) { return true; }
bool KFbxWriterFbx::WritePoseNodes(KFbxPose&) { return true; }
bool KFbxWriterFbx::WriteGoboManager(KFbxScene&) { return true; }
bool KFbxWriterFbx::WriteGobos(KFbxScene&) { return true; }
bool KFbxWriterFbx::WriteGobo(const Gobo&) { return true; }
bool KFbxWriterFbx::WriteConstraints(KFbxScene&) { return true; }

}  // namespace zevude_2006_11_1
