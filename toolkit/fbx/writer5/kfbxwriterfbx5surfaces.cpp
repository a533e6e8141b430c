// The FBX 5 writer's "GeometryLayer" blocks and the NURB and patch fields.
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteGeometryLayers(KFbxGeometry&) { return true; }
bool KFbxWriterFbx::WriteLayerTextureInfo(KFbxGeometry&, int) { return false; }
bool KFbxWriterFbx::WriteNurb(KFbxNurb&) { return true; }
bool KFbxWriterFbx::WritePatch(KFbxPatch&) { return true; }

}  // namespace zevude_2006_11_1
