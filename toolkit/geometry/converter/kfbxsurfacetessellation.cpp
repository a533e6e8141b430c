// Surface tessellation into triangle meshes.
#include "geometry/converter/kfbxgeometryconverter.h"

namespace zevude_2006_11_1 {

KFbxMesh* KFbxGeometryConverter::TriangulatePatch(KFbxPatch*) { return nullptr; }

KFbxMesh* KFbxGeometryConverter::TriangulateNurb(KFbxNurb*) { return nullptr; }

}  // namespace zevude_2006_11_1
