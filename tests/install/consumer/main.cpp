// A program outside the tree that uses the installed toolkit: it builds a
// cube, writes it as OBJ to the file its argument names, reads the file back
// and prints what it read. Exit code 0 when the cube's six faces came back.
#include <cstdio>

#include "toolkit.h"

using namespace zevude_2006_11_1;

namespace {

// Adds the polygons and control points of the meshes under pNode.
void CountMeshes(KFbxNode& pNode, int& pPolygons, int& pPoints) {
  if (KFbxMesh* lMesh = pNode.GetMesh()) {
    pPolygons += lMesh->GetPolygonCount();
    pPoints += lMesh->GetControlPointsCount();
  }
  for (int i = 0; i < pNode.GetChildCount(); ++i) CountMeshes(*pNode.GetChild(i), pPolygons, pPoints);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: consumer FILE.obj\n");
    return 2;
  }
  KZevUdeManager* lManager = CreateKZevUdeManager();
  if (!lManager) return 1;
  KFbxScene* lScene = KFbxScene::Create(lManager, "");
  KFbxMesh* lMesh = KFbxMesh::Create(lManager, "Cube");
  const double lCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                 {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  lMesh->InitControlPoints(8);
  for (int i = 0; i < 8; ++i) {
    lMesh->SetControlPointAt(KgeTVector(lCorners[i][0], lCorners[i][1], lCorners[i][2], 1.0),
                             KgeTVector(), i);
  }
  const int lFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                            {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  for (const auto& lFace : lFaces) {
    lMesh->BeginPolygon();
    for (int lCorner : lFace) lMesh->AddPolygon(lCorner);
  }
  KFbxNode* lNode = KFbxNode::Create(lManager, "Cube");
  lNode->SetNodeAttribute(lMesh);
  lScene->GetRootNode()->AddChild(lNode);

  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  KFbxExporter* lExporter = KFbxExporter::Create(lManager, "");
  lExporter->SetFileFormat(lRegistry->FindWriterByExtension("obj"));
  const bool lWritten = lExporter->Initialize(argv[1]) && lExporter->Export(*lScene);
  if (!lWritten) std::fprintf(stderr, "write: %s\n", lExporter->GetLastErrorString());

  KFbxScene* lRead = KFbxScene::Create(lManager, "");
  KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
  lImporter->SetFileFormat(lRegistry->FindReaderByExtension("obj"));
  const bool lImported = lWritten && lImporter->Initialize(argv[1]) && lImporter->Import(*lRead);
  if (lWritten && !lImported) std::fprintf(stderr, "read: %s\n", lImporter->GetLastErrorString());

  int lPolygons = 0;
  int lPoints = 0;
  if (lImported) CountMeshes(*lRead->GetRootNode(), lPolygons, lPoints);
  std::printf("read back %d polygons on %d points\n", lPolygons, lPoints);
  lManager->Destroy();
  return lImported && lPolygons == 6 && lPoints > 0 ? 0 : 1;
}
