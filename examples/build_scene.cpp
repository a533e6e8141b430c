// build_scene: builds a small scene in code (a textured cube that turns in a
// take "Spin", a camera aimed at it and a light), writes it in three forms
// into the folder its argument names: cube_fbx6.fbx (FBX 6 text),
// cube_fbx5.fbx (FBX 5 binary) and cube.dae (Collada), beside the cube's
// texture image wood.bmp, and reads each file back, printing what came back
// of the cube.
//
//   build_scene FOLDER
//
// The exit status is 0 when every file was written and read back whole, 2
// when a write failed and 3 when a file did not read back whole.
#include <cstdio>
#include <string>

#include "toolkit.h"

using namespace zevude_2006_11_1;

namespace {

// A cube of side 2 around the origin: six quads with a normal and a UV per
// corner; its four sides in material 0 (pPaint), its top and bottom in
// material 1 (pLid), every face with texture 0 (pWood).
KFbxMesh* MakeCube(KZevUdeManager* pManager, KFbxSurfaceMaterial* pPaint, KFbxSurfaceMaterial* pLid,
                   KFbxTexture* pWood) {
  KFbxMesh* lMesh = KFbxMesh::Create(pManager, "cube");
  // A vector is (x, y, z, w): w 1 for a position, 0 for a direction.
  lMesh->InitControlPoints(8);
  for (int i = 0; i < 8; ++i) {
    const KgeTVector lCorner(i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 1.0);
    lMesh->SetControlPointAt(lCorner, KgeTVector(0.0, 0.0, 0.0, 0.0), i);
  }
  // Materials and textures by polygon: the indices BeginPolygon is given
  // are kept only once these mappings are set (AddMaterial and AddTexture
  // below only list the materials and textures).
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
  // A UV per polygon corner: each corner names one of the four UVs.
  lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
  const double lSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& lUV : lSquare) lMesh->AddTextureUV(KgeVector2(lUV[0], lUV[1]));
  // A normal per polygon corner, its face's, in an element the manager makes
  // and layer 0 holds.
  KFbxLayerElementNormal* lNormals = pManager->CreateLayerElementNormal("");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
  lMesh->GetLayer(0)->SetNormals(lNormals);
  // Counter-clockwise seen from outside, each face with its normal.
  const int lFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const double lFaceNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0},
                                     {0, 1, 0},  {-1, 0, 0}, {1, 0, 0}};
  for (int f = 0; f < 6; ++f) {
    const KgeTVector lNormal(lFaceNormals[f][0], lFaceNormals[f][1], lFaceNormals[f][2], 0.0);
    // BeginPolygon(material, texture) starts a polygon and AddPolygon(point,
    // UV) adds a corner to it; the next BeginPolygon ends it (there is no
    // EndPolygon).
    const bool lTopOrBottom = lFaceNormals[f][1] != 0.0;
    lMesh->BeginPolygon(lTopOrBottom ? 1 : 0, 0);
    for (int c = 0; c < 4; ++c) {
      lMesh->AddPolygon(lFaces[f][c], c);
      lNormals->GetDirectArray().Add(lNormal);
    }
  }
  lMesh->AddMaterial(pPaint);
  lMesh->AddMaterial(pLid);
  lMesh->AddTexture(pWood);
  return lMesh;
}

// Keys pCurve with the values pValues at 0, 1, 2 ... seconds.
void KeyCurve(KFCurve* pCurve, std::initializer_list<float> pValues) {
  KTime lTime;
  double lSecond = 0.0;
  for (float lValue : pValues) {
    lTime.SetSecondDouble(lSecond);
    pCurve->KeyAppendFast(lTime, lValue);
    lSecond += 1.0;
  }
}

// Writes a 4 by 4 wood-brown image with darker grain as a 24-bit BMP file at
// pPath, the texture the cube names; false when it cannot be written.
bool WriteWoodImage(const std::string& pPath) {
  const int kSide = 4;
  const int kRow = kSide * 3;  // a multiple of 4: no padding
  unsigned char lFile[54 + kRow * kSide] = {'B', 'M'};
  const auto Put32 = [&lFile](int pAt, unsigned pValue) {
    for (int i = 0; i < 4; ++i) lFile[pAt + i] = static_cast<unsigned char>(pValue >> (8 * i));
  };
  Put32(2, sizeof(lFile));
  Put32(10, 54);  // where the pixels start
  Put32(14, 40);  // the size of the information header
  Put32(18, kSide);
  Put32(22, kSide);
  lFile[26] = 1;   // planes
  lFile[28] = 24;  // bits per pixel
  Put32(34, kRow * kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool lGrain = (x + y) % 3 == 0;
      unsigned char* lPixel = lFile + 54 + y * kRow + x * 3;  // blue, green, red
      lPixel[0] = lGrain ? 20 : 40;
      lPixel[1] = lGrain ? 50 : 90;
      lPixel[2] = lGrain ? 90 : 150;
    }
  }
  std::FILE* lOut = std::fopen(pPath.c_str(), "wb");
  if (!lOut) return false;
  const bool lWritten = std::fwrite(lFile, 1, sizeof(lFile), lOut) == sizeof(lFile);
  return std::fclose(lOut) == 0 && lWritten;
}

// Writes pScene to pPath with the registry's writer pFormat; prints what the
// writer reports.
bool Write(KZevUdeManager* pManager, KFbxScene& pScene, int pFormat, const std::string& pPath) {
  KFbxExporter* lExporter = KFbxExporter::Create(pManager, "");
  lExporter->SetFileFormat(pFormat);
  const bool lWritten = lExporter->Initialize(pPath.c_str()) && lExporter->Export(pScene);
  if (lWritten) {
    std::printf("written %s\n", pPath.c_str());
  } else {
    std::fprintf(stderr, "cannot write %s: %s\n", pPath.c_str(), lExporter->GetLastErrorString());
  }
  // Warnings (what the format cannot hold) are in the message, one a line.
  // GetMessage() is a KString: printf takes its Buffer().
  if (!lExporter->GetMessage().IsEmpty()) std::printf("%s", lExporter->GetMessage().Buffer());
  lExporter->Destroy();
  return lWritten;
}

// The material layer 0 of pMesh gives polygon pPolygon; null when none.
KFbxSurfaceMaterial* MaterialOf(KFbxMesh& pMesh, int pPolygon) {
  const KFbxLayerElementMaterial* lElement = pMesh.GetLayer(0)->GetMaterials();
  if (!lElement) return nullptr;
  int lIndex = 0;  // one material for the whole mesh
  if (lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON) {
    lIndex = pPolygon;
  } else if (lElement->GetMappingMode() != KFbxLayerElement::eALL_SAME) {
    return nullptr;
  }
  // "Index" and "IndexToDirect" go through the index array.
  if (lElement->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    if (lIndex >= lElement->GetIndexArray().GetCount()) return nullptr;
    lIndex = lElement->GetIndexArray().GetAt(lIndex);
  }
  return pMesh.GetMaterial(lIndex);
}

// The polygon of pMesh whose corners all lie at the cube's top (y = 1),
// whatever order a file keeps the polygons in; -1 when none does.
int TopPolygon(KFbxMesh& pMesh) {
  const KgeTVector* lPoints = pMesh.GetControlPoints();
  for (int p = 0; p < pMesh.GetPolygonCount(); ++p) {
    bool lTop = pMesh.GetPolygonSize(p) > 0;
    for (int c = 0; c < pMesh.GetPolygonSize(p); ++c) {
      lTop = lTop && lPoints[pMesh.GetPolygonVertex(p, c)][1] > 0.5;
    }
    if (lTop) return p;
  }
  return -1;
}

// Reads pPath into a scene of its own and prints what came back of the
// cube: its polygons, materials and textures, normals and UVs, the polygons
// in each material, and its turn at 1 s in the take "Spin". False when the
// file cannot be read or the cube is not whole.
bool ReadBack(KZevUdeManager* pManager, const std::string& pPath) {
  KFbxScene* lScene = KFbxScene::Create(pManager, "");
  KFbxImporter* lImporter = KFbxImporter::Create(pManager, "");
  const bool lRead = lImporter->Initialize(pPath.c_str()) && lImporter->Import(*lScene);
  if (!lRead) {
    std::fprintf(stderr, "cannot read %s: %s\n", pPath.c_str(), lImporter->GetLastErrorString());
  }
  lImporter->Destroy();
  KFbxNode* lCube = lRead ? lScene->FindNodeByName("cube") : nullptr;
  KFbxMesh* lMesh = lCube ? lCube->GetMesh() : nullptr;
  KFbxLayer* lLayer = lMesh ? lMesh->GetLayer(0) : nullptr;
  if (!lLayer) {
    if (lRead) std::fprintf(stderr, "%s holds no cube mesh\n", pPath.c_str());
    lScene->Destroy();
    return false;
  }
  const KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
  const int lNormalCount = lNormals ? lNormals->GetDirectArray().GetCount() : 0;
  std::printf("read back %s: polygons %d, materials %d, textures %d, normals %d, UVs %d\n",
              pPath.c_str(), lMesh->GetPolygonCount(), lMesh->GetMaterialCount(),
              lMesh->GetTextureCount(), lNormalCount, lMesh->GetTextureUVCount());
  // The materials the polygons have, and the top's.
  int lPaintCount = 0;
  for (int p = 0; p < lMesh->GetPolygonCount(); ++p) {
    const KFbxSurfaceMaterial* lMaterial = MaterialOf(*lMesh, p);
    if (lMaterial && std::string(lMaterial->GetName()) == "paint") ++lPaintCount;
  }
  const int lTopPolygon = TopPolygon(*lMesh);
  const KFbxSurfaceMaterial* lTop = lTopPolygon >= 0 ? MaterialOf(*lMesh, lTopPolygon) : nullptr;
  std::printf("read back %s: %d polygons in paint, the top in %s\n", pPath.c_str(), lPaintCount,
              lTop ? lTop->GetName() : "no material");
  // The turn, where the file keeps the take (Collada holds one, named after
  // its first animation clip).
  float lTurn = 0.0f;
  KFCurve* lCurve = lScene->SetCurrentTake("Spin") && lCube->GetCurrentTakeNode()
                        ? lCube->GetCurrentTakeNode()->GetTransformRotationY()
                        : nullptr;
  if (lCurve) {
    KTime lOneSecond;
    lOneSecond.SetSecondDouble(1.0);
    lTurn = lCurve->Evaluate(lOneSecond);
    std::printf("read back %s: take Spin turns the cube %g degrees at 1 s\n", pPath.c_str(), lTurn);
  }
  const bool lWhole = lMesh->GetPolygonCount() == 6 && lMesh->GetMaterialCount() == 2 &&
                      lMesh->GetTextureCount() == 1 && lNormalCount > 0 && lPaintCount == 4 &&
                      lTop && std::string(lTop->GetName()) == "lid" && lCurve;
  lScene->Destroy();
  return lWhole;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: build_scene FOLDER\n");
    return 1;
  }
  const std::string lFolder = argv[1];
  KZevUdeManager* lManager = CreateKZevUdeManager();
  if (!lManager) return 1;
  KFbxScene* lScene = KFbxScene::Create(lManager, "cube scene");

  // The cube, its sides red and its top and bottom grey, with a texture
  // image beside the files (written here, so that every writer finds the
  // file the texture names). A colour property takes an fbxDouble3.
  KFbxSurfacePhong* lPaint = KFbxSurfacePhong::Create(lManager, "paint");
  lPaint->GetDiffuseColor().Set(fbxDouble3(0.8, 0.1, 0.1));
  KFbxSurfacePhong* lLid = KFbxSurfacePhong::Create(lManager, "lid");
  lLid->GetDiffuseColor().Set(fbxDouble3(0.5, 0.5, 0.5));
  const std::string lImage = lFolder + "/wood.bmp";
  if (!WriteWoodImage(lImage)) {
    std::fprintf(stderr, "cannot write %s\n", lImage.c_str());
    lManager->Destroy();
    return 2;
  }
  KFbxTexture* lWood = KFbxTexture::Create(lManager, "wood");
  lWood->SetFileName(lImage.c_str());
  KFbxNode* lCube = KFbxNode::Create(lManager, "cube");
  lCube->SetNodeAttribute(MakeCube(lManager, lPaint, lLid, lWood));
  lScene->GetRootNode()->AddChild(lCube);

  // A camera 8 units away, aimed at the cube: a vertical field of view of
  // 45 degrees (the aperture mode of a new camera is vertical).
  KFbxNode* lEye = KFbxNode::Create(lManager, "eye");
  KFbxCamera* lCamera = KFbxCamera::Create(lManager, "eye");
  lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
  lEye->SetNodeAttribute(lCamera);
  lCamera->SetDefaultFieldOfView(45.0);
  lEye->SetLclTranslation(fbxDouble3(0.0, 3.0, 8.0));
  lEye->SetLookAtTarget(lCube);
  lScene->GetRootNode()->AddChild(lEye);

  // A white point light above.
  KFbxNode* lLamp = KFbxNode::Create(lManager, "lamp");
  KFbxLight* lLight = KFbxLight::Create(lManager, "lamp");
  lLight->SetLightType(KFbxLight::ePOINT);
  lLamp->SetNodeAttribute(lLight);
  lLight->SetDefaultColor(KgeTVector(1.0, 1.0, 1.0, 1.0));
  lLight->SetDefaultIntensity(100.0);
  lLamp->SetLclTranslation(fbxDouble3(4.0, 6.0, 4.0));
  lScene->GetRootNode()->AddChild(lLamp);

  // The take "Spin": the cube turns once about Y in two seconds. A take
  // lives in each animated object (here the cube's node); the scene keeps
  // its description, with the span.
  lCube->AddTakeNode("Spin");
  lCube->SetCurrentTakeNode("Spin");
  KeyCurve(lCube->GetCurrentTakeNode()->GetTransformRotationY(), {0.0f, 180.0f, 360.0f});
  KFbxTakeInfo lSpin;
  lSpin.mName = "Spin";
  lSpin.mImportName = "Spin";
  KTime lStop;
  lStop.SetSecondDouble(2.0);
  lSpin.mLocalTimeSpan.Set(KTime(), lStop);
  lScene->SetTakeInfo(lSpin);
  lScene->SetCurrentTake("Spin");

  // The writers: by index for the FBX forms, which share the extension.
  bool lWritten = Write(lManager, *lScene, eFbxWriterFbx6Ascii, lFolder + "/cube_fbx6.fbx");
  lWritten = Write(lManager, *lScene, eFbxWriterFbx5Binary, lFolder + "/cube_fbx5.fbx") && lWritten;
  lWritten = Write(lManager, *lScene, eFbxWriterCollada, lFolder + "/cube.dae") && lWritten;
  if (!lWritten) {
    lManager->Destroy();
    return 2;
  }

  // Each file read back, as another program would read it.
  bool lReadBack = true;
  for (const char* lName : {"/cube_fbx6.fbx", "/cube_fbx5.fbx", "/cube.dae"}) {
    lReadBack = ReadBack(lManager, lFolder + lName) && lReadBack;
  }
  lManager->Destroy();
  return lReadBack ? 0 : 3;
}
