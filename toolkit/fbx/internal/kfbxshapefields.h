#ifndef ZEVUDE_FBX_INTERNAL_KFBXSHAPEFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXSHAPEFIELDS_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxGeometry;
class KFbxNurb;
class KFbxNurbsGrid;
class KFbxPatch;
class KFbxShape;
class KZevUdeManager;

// The "Shape" block pName of pShape over pGeometry: "Indexes" lists the
// control points whose x, y or z differ, "Vertices" their pivoted offsets
// (shape minus geometry) and, for a mesh, "Normals" the offsets of their
// normals (zero unless both have by-control-point direct normals, one per
// point). A shape whose point count differs, or that moves no point, writes
// index 0 with zero offsets.
void WriteShape(KFbx& pFile, const char* pName, const KFbxShape& pShape,
                const KFbxGeometry& pGeometry);

// The grid fields of a NURB or NURBS surface: "SurfaceDisplay", the orders
// as pOrderField, "Dimensions", "Step", "Form", "Points" (pivoted x, y, z,
// then the weight with pWeights, else 1.0), for a NURB the multiplicity
// vectors, and the two knot vectors.
void WriteGridFields(KFbx& pFile, KFbxNurbsGrid& pGrid, const char* pOrderField, bool pWeights);

// The copy of pNurb flipped as its flip-UV and flip-links flags ask
// (the caller destroys it); null when neither flag is set or no copy could
// be made. pNurb is not changed.
KFbxNurb* CreateFlippedNurb(KZevUdeManager& pManager, KFbxNurb& pNurb);

// The patch fields from "PatchVersion" to the pivoted "Points".
void WritePatchFields(KFbx& pFile, KFbxPatch& pPatch);

// The name of patch type pType ("Bezier" ... "Linear"; "Linear" for any
// other value) as the next value of the open field.
void WritePatchType(KFbx& pFile, int pType);

}  // namespace zevude_2006_11_1

#endif
