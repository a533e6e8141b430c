#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERMODELFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERMODELFIELDS_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxCamera;
class KFbxMesh;
class KFbxNode;

// Model and mesh fields both FBX writers write the same way.

// pCamera's field of view and focal length as a file written into pFile is
// to hold them (KFbxCamera::ComputeLens): the one its aperture mode leads
// with (the focal length in the focal-length mode, else the field of view)
// as a read of pFile gives it back, the other as the lens gives it from
// that and from the film back as a read of pFile gives it back. A read then
// finds the two agreeing, and the file it writes again holds the same two
// values.
void ComputeFileLens(KFbx& pFile, const KFbxCamera& pCamera, double& pFieldOfView,
                     double& pFocalLength);

// "Hidden" "True" for a node that is not visible; "Shading" with the letter
// of shading modes 1 to 5 ('W', 'F', 'Y', 'T', 'U'), nothing for others.
void WriteHiddenAndShading(KFbx& pFile, const KFbxNode& pNode);
// The same fields for visibility pVisible and shading mode pShading.
void WriteHiddenAndShading(KFbx& pFile, bool pVisible, int pShading);
// "MultiLayer" (0 or 1) and "MultiTake".
void WriteMultiLayerAndMultiTake(KFbx& pFile, const KFbxNode& pNode);
// "Culling": "CullingOnCCW" for mode 1, "CullingOnCW" for 2, else
// "CullingOff".
void WriteCulling(KFbx& pFile, const KFbxNode& pNode);
// Ends the block of an object field and the field.
void CloseObjectBlock(KFbx& pFile);
// "Vertices": every control point through the mesh's pivot matrix, x, y, z.
// Nothing without control points.
void WriteMeshVertices(KFbx& pFile, const KFbxMesh& pMesh);
// "PolygonVertexIndex": the polygon-vertex array, the last vertex v of each
// polygon written as -v - 1. Nothing without polygons.
void WritePolygonVertexIndex(KFbx& pFile, const KFbxMesh& pMesh);

}  // namespace zevude_2006_11_1

#endif
