// build_scene: builds a small scene in code (a textured cube that turns in a
// take "Spin", a camera aimed at it and a light) and writes it in three forms
// into the folder its argument names: cube_fbx6.fbx (FBX 6 text),
// cube_fbx5.fbx (FBX 5 binary) and cube.dae (Collada), beside the cube's
// texture image wood.bmp.
//
//   build_scene FOLDER
//
// The exit status is 0 when every file was written.
#include <cstdio>
#include <string>

#include "toolkit.h"

using namespace zevude_2006_11_1;

namespace {

// A cube of side 2 around the origin, one UV square per face, with
// pMaterial and pTexture everywhere.
KFbxMesh* MakeCube(KZevUdeManager* pManager, KFbxSurfaceMaterial* pMaterial, KFbxTexture* pTexture) {
  KFbxMesh* lMesh = KFbxMesh::Create(pManager, "cube");
  lMesh->InitControlPoints(8);
  for (int i = 0; i < 8; ++i) {
    const KgeTVector lCorner(i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0, 1.0);
    lMesh->SetControlPointAt(lCorner, KgeTVector(0.0, 0.0, 0.0, 0.0), i);
  }
  // One material and one texture for the whole mesh, and a UV per polygon
  // corner (index-to-direct: each corner names one of the four UVs).
  lMesh->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
  lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
  const double lSquare[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const auto& lUV : lSquare) lMesh->AddTextureUV(KgeVector2(lUV[0], lUV[1]));
  // Counter-clockwise seen from outside.
  const int lFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                            {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& lFace : lFaces) {
    lMesh->BeginPolygon();
    for (int c = 0; c < 4; ++c) lMesh->AddPolygon(lFace[c], c);
  }
  lMesh->AddMaterial(pMaterial);
  lMesh->AddTexture(pTexture);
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
  if (!lExporter->GetMessage().IsEmpty()) std::printf("%s", lExporter->GetMessage().Buffer());
  lExporter->Destroy();
  return lWritten;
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

  // The cube, red, with a texture image beside the files (written here, so
  // that every writer finds the file the texture names).
  KFbxSurfacePhong* lPaint = KFbxSurfacePhong::Create(lManager, "paint");
  lPaint->GetDiffuseColor().Set(fbxDouble3(0.8, 0.1, 0.1));
  const std::string lImage = lFolder + "/wood.bmp";
  if (!WriteWoodImage(lImage)) {
    std::fprintf(stderr, "cannot write %s\n", lImage.c_str());
    lManager->Destroy();
    return 2;
  }
  KFbxTexture* lWood = KFbxTexture::Create(lManager, "wood");
  lWood->SetFileName(lImage.c_str());
  KFbxNode* lCube = KFbxNode::Create(lManager, "cube");
  lCube->SetNodeAttribute(MakeCube(lManager, lPaint, lWood));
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
  lManager->Destroy();
  return lWritten ? 0 : 2;
}
