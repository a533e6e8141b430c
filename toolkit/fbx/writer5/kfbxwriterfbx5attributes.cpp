// The FBX 5 writer's node attribute fields inside a model block: the
// dispatch by attribute type, nulls, markers, optical references,
// skeletons, cameras, camera switchers and lights; and the scene's
// top-level "Switcher" block.
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteNodeAttribute(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteNull(const KFbxNull*) { return true; }
bool KFbxWriterFbx::WriteMarker(KFbxNode&) { return true; }
bool KFbxWriterFbx::WriteOptical(const KFbxOpticalReference&) { return true; }
bool KFbxWriterFbx::WriteCamera(const KFbxCamera&, bool) { return true; }
bool KFbxWriterFbx::WriteCameraSwitcher(const KFbxCameraSwitcher&) { return true; }
bool KFbxWriterFbx::WriteLight(const KFbxLight&) { return true; }
bool KFbxWriterFbx::WriteSkeleton(const KFbxSkeleton&) { return true; }
bool KFbxWriterFbx::WriteSkeletonRoot(const KFbxSkeleton&) { return true; }
bool KFbxWriterFbx::WriteSkeletonLimb(const KFbxSkeleton&) { return true; }
bool KFbxWriterFbx::WriteSkeletonLimbNode(const KFbxSkeleton&) { return true; }
bool KFbxWriterFbx::WriteSkeletonEffector(const KFbxSkeleton&) { return true; }
bool KFbxWriterFbx::WriteSceneCameraSwitcher(KFbxScene&) { return true; }

}  // namespace zevude_2006_11_1
