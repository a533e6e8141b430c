// The FBX 5 writer's mesh fields and the links every geometry block starts
// with: materials, textures, clusters and shapes.
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteMesh(KFbxMesh&) { return true; }
bool KFbxWriterFbx::WriteGeometryLinks(KFbxGeometry&) { return true; }
bool KFbxWriterFbx::WriteNormals(KFbxMesh&) { return true; }
bool KFbxWriterFbx::WriteMaterialAssignation(KFbxMesh&) { return true; }
bool KFbxWriterFbx::WriteTextureMode(KFbxMesh&) { return true; }
bool KFbxWriterFbx::WritePolygonGroups(KFbxMesh&) { return true; }
bool KFbxWriterFbx::WriteGeometryUVInfo(KFbxMesh&) { return true; }
bool KFbxWriterFbx::WriteVertexColorInfo(KFbxMesh&) { return true; }

}  // namespace zevude_2006_11_1
