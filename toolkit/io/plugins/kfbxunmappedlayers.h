#ifndef ZEVUDE_IO_KFBXUNMAPPEDLAYERS_H
#define ZEVUDE_IO_KFBXUNMAPPEDLAYERS_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxScene;

// Appends to pMessage a warning line for each mesh of pScene (the nodes
// below its root) whose layer 0 lists materials, or diffuse textures, but
// maps them to no polygon: the element's mapping was never set
// (KFbxMesh::InitMaterialIndices, InitTextureIndices), so no file can give
// its polygons one. Nothing changes in the scene.
void ReportUnmappedMaterials(const KFbxScene& pScene, KString& pMessage);

}  // namespace zevude_2006_11_1

#endif
