// Mesh blocks: control points, polygons, edges and the layer elements.

#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

bool KFbxReaderFbx6::ReadMesh(KFbxMesh& pMesh, const char* pName) {
  // "GeometryVersion" changes nothing in what is read: not looked up.
  ReadMeshVertices(*mFbx, pMesh);
  if (!ReadPolygonVertexIndex(pMesh, pName)) return false;
  ReadMeshEdges(pMesh);
  return ReadGeometryTail(pMesh, pName);
}

void KFbxReaderFbx6::ReadMeshEdges(KFbxMesh& pMesh) {
  if (!mFbx->FieldReadBegin("Edges")) return;
  const int lCount = mFbx->FieldReadGetCount();
  if (lCount > 0) {
    pMesh.SetEdgeCount(lCount);
    fbxfields::ReadInts(*mFbx, lCount,
                        [&pMesh](int pEdge, int pValue) { pMesh.SetEdgeValue(pEdge, pValue); });
  }
  mFbx->FieldReadEnd();
}

bool KFbxReaderFbx6::ReadLayers(KFbxLayerContainer& pGeometry, const char* pName) {
  return ReadLayerBlocks(pGeometry, pName, false);
}

}  // namespace zevude_2006_11_1
