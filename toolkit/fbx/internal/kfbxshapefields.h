#ifndef ZEVUDE_FBX_INTERNAL_KFBXSHAPEFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXSHAPEFIELDS_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxGeometry;
class KFbxShape;

// The "Shape" block pName of pShape over pGeometry: "Indexes" lists the
// control points whose x, y or z differ, "Vertices" their pivoted offsets
// (shape minus geometry) and, for a mesh, "Normals" the offsets of their
// normals (zero unless both have by-control-point direct normals, one per
// point). A shape whose point count differs, or that moves no point, writes
// index 0 with zero offsets.
void WriteShape(KFbx& pFile, const char* pName, const KFbxShape& pShape,
                const KFbxGeometry& pGeometry);

// The name of patch type pType ("Bezier" ... "Linear"; "Linear" for any
// other value) as the next value of the open field.
void WritePatchType(KFbx& pFile, int pType);

}  // namespace zevude_2006_11_1

#endif
