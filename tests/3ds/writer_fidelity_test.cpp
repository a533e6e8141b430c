// Scenes through 3DS and back, judged as another program sees them: corner
// UVs, materials and their names, camera optics and view directions, light
// colours, the take's span, visibility and global transforms, or a warning
// naming what 3DS cannot hold.
#include "writer_test_util.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace ftktest {
namespace {

KTime Frame(int pFrame) {
  KTime lTime;
  lTime.SetTime(0, 0, 0, pFrame, 0, 6);
  return lTime;
}

// Keys pValues at frames pFrames of pCurve, with interpolation pMode.
void SetKeys(KFCurve* pCurve, const std::vector<int>& pFrames, const std::vector<float>& pValues,
             uint32_t pMode = KFCURVE_INTERPOLATION_LINEAR) {
  ASSERT_NE(pCurve, nullptr);
  pCurve->KeyModifyBegin();
  pCurve->KeyPreallocate(static_cast<int>(pValues.size()));
  // A constant key holds its own value up to the next key.
  const uint32_t lTangent = pMode == KFCURVE_INTERPOLATION_CONSTANT ? KFCURVE_CONSTANT_STANDARD : KFCURVE_TANGENT_AUTO;
  for (size_t i = 0; i < pValues.size(); ++i)
    pCurve->KeySet(static_cast<int>(i), Frame(pFrames[i]), pValues[i], pMode, lTangent);
  pCurve->KeyModifyEnd();
}

KFbxTakeNode* Animate(KFbxNode* pNode, const char* pTake = "Take") {
  pNode->AddTakeNode(pTake);
  pNode->SetCurrentTakeNode(pTake);
  return pNode->GetCurrentTakeNode();
}

KgeTVector Normalized(const KgeTVector& pV) {
  const double lLength = std::sqrt(pV.x * pV.x + pV.y * pV.y + pV.z * pV.z);
  return KgeTVector(pV.x / lLength, pV.y / lLength, pV.z / lLength, 0.0);
}

// Where a camera (pAxis 0, +X) or a light (pAxis 1, -Y) looks in the world:
// at its look-at target when it has one, else along its global axis.
KgeTVector ViewDirection(KFbxNode* pNode, KTime pTime, int pAxis = 0) {
  const KgeMatrix lGlobal = pNode->GetGlobalMatrixAtTime(pTime);
  if (KFbxNode* lTarget = pNode->GetLookAtTarget()) {
    const KgeMatrix lAt = lTarget->GetGlobalMatrixAtTime(pTime);
    return Normalized(KgeTVector(lAt.m[12] - lGlobal.m[12], lAt.m[13] - lGlobal.m[13], lAt.m[14] - lGlobal.m[14], 0));
  }
  const double lSign = pAxis == 1 ? -1.0 : 1.0;
  return Normalized(KgeTVector(lSign * lGlobal.m[4 * pAxis], lSign * lGlobal.m[4 * pAxis + 1],
                               lSign * lGlobal.m[4 * pAxis + 2], 0));
}

void ExpectNearVector(const KgeTVector& pA, const KgeTVector& pB, double pTolerance, const std::string& pWhat) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pA[i], pB[i], pTolerance) << pWhat << " component " << i;
}

// Global matrices equal within pTolerance (points of the unit cube land
// within it).
void ExpectSameGlobal(KFbxNode* pA, KFbxNode* pB, KTime pTime, double pTolerance, const std::string& pWhat) {
  const KgeMatrix lA = pA->GetGlobalMatrixAtTime(pTime);
  const KgeMatrix lB = pB->GetGlobalMatrixAtTime(pTime);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lA.m[4 * r + c], lB.m[4 * r + c], pTolerance) << pWhat << " " << r << c;
}

void ExpectRelative(double pActual, double pExpected, const std::string& pWhat) {
  EXPECT_NEAR(pActual, pExpected, 1e-4 * std::fabs(pExpected)) << pWhat;
}

class Fidelity3dsTest : public WriterTest {
 public:
  // Writes pScene with the writer's options (rescaling off) changed by
  // pSetOptions through a new writer, and reads the file into a new scene;
  // null when either fails.
  KFbxScene* RoundTrip(KFbxScene* pScene, const std::function<void(KFbxStreamOptions&)>& pSetOptions = {}) {
    mWriter.reset(new KFbxWriter3DS(*mManager));
    KFbxStreamOptions* lOptions = mWriter->GetWriteOptions();
    SetOption(*lOptions, "RESCALING", false);
    if (pSetOptions) pSetOptions(*lOptions);
    const bool lWritten = Write(lOptions, OutputPath(), pScene);
    lOptions->Destroy();
    if (!lWritten) return nullptr;
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    if (!Read(OutputPath(), [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }, lScene))
      return nullptr;
    return lScene;
  }
  static KFbxNode* Find(KFbxScene* pScene, const char* pName) { return pScene->GetRootNode()->FindChild(pName, true); }

  // A textured mesh node: pPoints, pPolygons, and per polygon corner the UV
  // pUVs (in polygon order), mapped by polygon vertex.
  KFbxNode* UVMesh(const char* pName, const std::vector<KgeTVector>& pPoints,
                   const std::vector<std::vector<int>>& pPolygons, const std::vector<KgeVector2>& pUVs) {
    KFbxMesh* lMesh = NewMesh(pPoints, pPolygons);
    KFbxNode* lNode = AddNode(pName, lMesh);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "");
    lTexture->SetFileName("crate.png");
    lTexture->SetMappingType(6);
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Crate"), 0);
    lMesh->AddTexture(lTexture, 0);
    lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    for (size_t i = 0; i < pUVs.size(); ++i) {
      lMesh->AddTextureUV(pUVs[i]);
      lMesh->GetLayer(0)->GetUVs()->GetIndexArray().Add(static_cast<int>(i));
    }
    return lNode;
  }
};

// A triangle as the three (x, y, z, u, v) of its corners, rounded, sorted.
using CornerKey = std::array<long, 5>;
using TriangleKey = std::array<CornerKey, 3>;

TriangleKey MakeTriangle(std::array<CornerKey, 3> pCorners) {
  std::sort(pCorners.begin(), pCorners.end());
  return pCorners;
}

CornerKey Corner(const KgeTVector& pPoint, const KgeVector2& pUV) {
  return {std::lround(pPoint.x * 1e4), std::lround(pPoint.y * 1e4), std::lround(pPoint.z * 1e4),
          std::lround(pUV.u * 1e4), std::lround(pUV.v * 1e4)};
}

// The triangles of a mesh of triangles with each corner's position and UV.
std::multiset<TriangleKey> Triangles(KFbxMesh* pMesh) {
  std::multiset<TriangleKey> lOut;
  const KFbxLayerElementUV* lUVs = pMesh->GetLayer(0)->GetUVs();
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    std::array<CornerKey, 3> lCorners;
    for (int k = 0; k < 3; ++k) {
      const int lIndex = pMesh->GetTextureUVIndex(p, k);
      const KgeVector2 lUV = lUVs && lIndex >= 0 && lIndex < lUVs->GetDirectArray().GetCount()
                                 ? lUVs->GetDirectArray().GetAt(lIndex)
                                 : KgeVector2(-9, -9);
      lCorners[static_cast<size_t>(k)] = Corner(pMesh->GetControlPoints()[pMesh->GetPolygonVertex(p, k)], lUV);
    }
    lOut.insert(MakeTriangle(lCorners));
  }
  return lOut;
}

// The triangles 3DS makes of polygons (corners 0 1 2, then 2 3 0 ...) with
// their corner UVs pUVs in polygon order.
std::multiset<TriangleKey> ExpectedTriangles(const std::vector<KgeTVector>& pPoints,
                                             const std::vector<std::vector<int>>& pPolygons,
                                             const std::vector<KgeVector2>& pUVs) {
  std::multiset<TriangleKey> lOut;
  size_t lFirst = 0;
  for (const std::vector<int>& lPolygon : pPolygons) {
    auto C = [&](size_t k) { return Corner(pPoints[static_cast<size_t>(lPolygon[k])], pUVs[lFirst + k]); };
    lOut.insert(MakeTriangle({C(0), C(1), C(2)}));
    if (lPolygon.size() == 4) lOut.insert(MakeTriangle({C(2), C(3), C(0)}));
    lFirst += lPolygon.size();
  }
  return lOut;
}

TEST_F(Fidelity3dsTest, EveryCornerOfATexturedCubeAndPyramidReadsBackItsUV) {
  const std::vector<KgeTVector> lCube = {{-1, -1, -1, 1}, {1, -1, -1, 1}, {1, 1, -1, 1}, {-1, 1, -1, 1},
                                         {-1, -1, 1, 1},  {1, -1, 1, 1},  {1, 1, 1, 1},  {-1, 1, 1, 1}};
  const std::vector<std::vector<int>> lCubeFaces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                    {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}};
  std::vector<KgeVector2> lCubeUVs;
  for (size_t f = 0; f < lCubeFaces.size(); ++f) {
    for (const KgeVector2& lUV : {KgeVector2(0, 0), KgeVector2(1, 0), KgeVector2(1, 1), KgeVector2(0, 1)})
      lCubeUVs.push_back(lUV);
  }
  // A pyramid: each side its own strip of the map, the base its own square
  // (a seam along every base edge), one UV off the unit square.
  const std::vector<KgeTVector> lPyramid = {{0, 2, 0, 1}, {-1, 0, -1, 1}, {1, 0, -1, 1}, {1, 0, 1, 1}, {-1, 0, 1, 1}};
  const std::vector<std::vector<int>> lPyramidFaces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 4, 3, 2}};
  std::vector<KgeVector2> lPyramidUVs;
  for (int s = 0; s < 4; ++s) {
    lPyramidUVs.push_back(KgeVector2(0.125 + 0.25 * s, 1.0));
    lPyramidUVs.push_back(KgeVector2(0.25 * s - (s == 0 ? 0.049 : 0.0), 0.5));
    lPyramidUVs.push_back(KgeVector2(0.25 * (s + 1), 0.5));
  }
  for (const KgeVector2& lUV : {KgeVector2(0, 0), KgeVector2(0, 0.5), KgeVector2(0.5, 0.5), KgeVector2(0.5, 0)})
    lPyramidUVs.push_back(lUV);

  for (const bool lCornerOption : {false, true}) {
    SCOPED_TRACE(lCornerOption);
    mScene->Clear();
    UVMesh("Cube", lCube, lCubeFaces, lCubeUVs);
    UVMesh("Pyramid", lPyramid, lPyramidFaces, lPyramidUVs);
    KFbxScene* lRead =
        RoundTrip(mScene, [&](KFbxStreamOptions& pOptions) { SetOption(pOptions, "TEXUVBYPOLY", lCornerOption); });
    ASSERT_NE(lRead, nullptr);
    KFbxMesh* lCubeBack = Find(lRead, "Cube")->GetMesh();
    ASSERT_EQ(lCubeBack->GetPolygonCount(), 12);
    EXPECT_TRUE(Triangles(lCubeBack) == ExpectedTriangles(lCube, lCubeFaces, lCubeUVs));
    KFbxMesh* lPyramidBack = Find(lRead, "Pyramid")->GetMesh();
    ASSERT_EQ(lPyramidBack->GetPolygonCount(), 6);
    EXPECT_TRUE(Triangles(lPyramidBack) == ExpectedTriangles(lPyramid, lPyramidFaces, lPyramidUVs));
    if (!lCornerOption) {
      // A vertex per distinct control point and UV, no more.
      auto Distinct = [](const std::vector<std::vector<int>>& pPolygons, const std::vector<KgeVector2>& pUVs) {
        std::set<std::array<double, 3>> lPairs;
        size_t lCorner = 0;
        for (const std::vector<int>& lPolygon : pPolygons)
          for (int lPoint : lPolygon) lPairs.insert({double(lPoint), pUVs[lCorner].u, pUVs[lCorner++].v});
        return lPairs.size();
      };
      FtkDatabase* lDatabase = Written();
      for (uint32_t i = 0; i < 2; ++i) {
        MeshRecord lRecord(mContext, lDatabase, i);
        const bool lIsCube = std::string(lRecord->mName) == "Cube";
        EXPECT_EQ(lRecord->mVertexCount, lIsCube ? Distinct(lCubeFaces, lCubeUVs) : Distinct(lPyramidFaces, lPyramidUVs))
            << lRecord->mName;
      }
    }
  }
}

TEST_F(Fidelity3dsTest, SharedMaterialsStaySharedUnderTheirNames) {
  // Three materials over five meshes, two textured with the same map; a
  // fourth whose name 3DS cannot hold.
  KFbxSurfacePhong* lCrate = KFbxSurfacePhong::Create(mManager, "CrateMaterial");
  KFbxSurfacePhong* lDefault = KFbxSurfacePhong::Create(mManager, "2 - Default");
  KFbxSurfaceLambert* lPlate = KFbxSurfaceLambert::Create(mManager, "Metal-Plate 01");
  KFbxSurfacePhong* lLong = KFbxSurfacePhong::Create(mManager, "AVeryLongMaterialName");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "");
  lTexture->SetFileName("crate.png");
  lTexture->SetMappingType(6);
  auto Mesh = [&](const char* pName, KFbxSurfaceMaterial* pMaterial, bool pTextured) {
    KFbxMesh* lMesh = NewQuad();
    AddNode(pName, lMesh);
    lMesh->AddMaterial(pMaterial, 0);
    if (pTextured) {
      lMesh->AddTexture(lTexture, 0);
      lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
      lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_CONTROL_POINT);
      for (int i = 0; i < 4; ++i) lMesh->AddTextureUV(KgeVector2(i & 1, i >> 1));
    }
  };
  Mesh("BoxA", lCrate, true);
  Mesh("BoxB", lCrate, true);
  Mesh("Wall", lDefault, false);
  Mesh("Floor", lDefault, false);
  Mesh("Plate", lPlate, false);
  Mesh("Odd", lLong, false);
  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  // The scene keeps its names.
  EXPECT_STREQ(lLong->GetName(), "AVeryLongMaterialName");

  FtkDatabase* lDatabase = Written();
  std::set<std::string> lNames;
  for (uint32_t i = 0; i < FtkGetMaterialCount(mContext, lDatabase); ++i) {
    MaterialRecord lMaterial(mContext, lDatabase, i);
    lNames.insert(lMaterial->mName);
  }
  EXPECT_EQ(lNames.size(), 4u);
  for (const char* lName : {"CrateMaterial", "2 - Default", "Metal-Plate 01"}) EXPECT_EQ(lNames.count(lName), 1u) << lName;
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("Material \"AVeryLongMaterialName\" is written as \"AVeryLongMa"), std::string::npos)
      << lMessage;
  EXPECT_EQ(lMessage.find("Change manually"), std::string::npos) << lMessage;

  // Read back: one material per name, shared by the meshes that shared it.
  auto MaterialOf = [&](const char* pNode) { return Find(lRead, pNode)->GetMesh()->GetMaterial(0, 0); };
  ASSERT_NE(MaterialOf("BoxA"), nullptr);
  EXPECT_STREQ(MaterialOf("BoxA")->GetName(), "CrateMaterial");
  EXPECT_EQ(MaterialOf("BoxA"), MaterialOf("BoxB"));
  EXPECT_STREQ(MaterialOf("Wall")->GetName(), "2 - Default");
  EXPECT_EQ(MaterialOf("Wall"), MaterialOf("Floor"));
  EXPECT_STREQ(MaterialOf("Plate")->GetName(), "Metal-Plate 01");
  EXPECT_STREQ(Find(lRead, "BoxB")->GetMesh()->GetTexture(0)->GetRelativeFileName(), "crate.png");
}

// A mesh listing seven materials whose faces use four keeps all seven, in
// their order: the three no face uses are groups without faces in the
// file, which read back into the list; each face keeps its own material.
TEST_F(Fidelity3dsTest, MaterialsNoFaceUsesStayInTheMeshsList) {
  KFbxMesh* lMesh = NewMesh({KgeTVector(0, 0, 0, 1), KgeTVector(1, 0, 0, 1), KgeTVector(1, 1, 0, 1), KgeTVector(0, 1, 0, 1)},
                            {});
  AddNode("Listed", lMesh);
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  const char* const kNames[] = {"Used 0", "Unused 1", "Used 2", "Unused 3", "Used 4", "Unused 5", "Used 6"};
  for (const char* lName : kNames) lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, lName), 0);
  const int kFaceMaterial[4] = {6, 0, 4, 2};
  const int kFaces[4][3] = {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1, 3}};
  for (int p = 0; p < 4; ++p) {
    lMesh->BeginPolygon(kFaceMaterial[p]);
    for (int lCorner : kFaces[p]) lMesh->AddPolygon(lCorner);
  }

  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  KFbxMesh* lBack = Find(lRead, "Listed")->GetMesh();
  ASSERT_NE(lBack, nullptr);
  ASSERT_EQ(lBack->GetMaterialCount(0), 7);
  for (int m = 0; m < 7; ++m) EXPECT_STREQ(lBack->GetMaterial(m, 0)->GetName(), kNames[m]) << m;
  std::multiset<std::string> lFaceNames, lExpected;
  for (int p = 0; p < lBack->GetPolygonCount(); ++p) {
    lFaceNames.insert(lBack->GetMaterial(lBack->GetMaterialIndices()->GetAt(p), 0)->GetName());
    lExpected.insert(kNames[kFaceMaterial[p]]);
  }
  EXPECT_EQ(lFaceNames, lExpected);
  EXPECT_EQ(WriterMessage().find("material"), std::string::npos) << WriterMessage();
}

TEST_F(Fidelity3dsTest, SurfacesKeepTheirShininessShadingAndOpacity) {
  struct Case {
    const char* mName;
    bool mPhong;
    double mExponent;
  };
  const Case kCases[] = {{"Dull", true, 4.0}, {"Glossy", true, 256.0}, {"Matte", false, 0.0}};
  for (const Case& lCase : kCases) {
    KFbxSurfaceLambert* lMaterial = lCase.mPhong ? KFbxSurfacePhong::Create(mManager, lCase.mName)
                                                 : KFbxSurfaceLambert::Create(mManager, lCase.mName);
    if (lCase.mPhong) static_cast<KFbxSurfacePhong*>(lMaterial)->GetShininessExponent().Set(lCase.mExponent);
    // Opaque as a common exchange format says it: transparency 1 of a
    // black transparent colour.
    lMaterial->GetTransparentColor().Set(fbxDouble3(0, 0, 0));
    lMaterial->GetTransparencyFactor().Set(1.0);
    KFbxMesh* lMesh = NewQuad();
    AddNode(lCase.mName, lMesh);
    lMesh->AddMaterial(lMaterial, 0);
  }
  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  for (const Case& lCase : kCases) {
    KFbxSurfaceMaterial* lBack = Find(lRead, lCase.mName)->GetMesh()->GetMaterial(0, 0);
    ASSERT_NE(lBack, nullptr) << lCase.mName;
    KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(lBack);
    EXPECT_EQ(lPhong != nullptr, lCase.mPhong) << lCase.mName;
    if (lPhong) ExpectRelative(lPhong->GetShininessExponent().Get(), lCase.mExponent, lCase.mName);
    KFbxSurfaceLambert* lLambert = dynamic_cast<KFbxSurfaceLambert*>(lBack);
    ASSERT_NE(lLambert, nullptr) << lCase.mName;
    const fbxDouble3 lColor = lLambert->GetTransparentColor().Get();
    const double lTransparency = (lColor[0] + lColor[1] + lColor[2]) / 3.0 * lLambert->GetTransparencyFactor().Get();
    EXPECT_NEAR(lTransparency, 0.0, 1e-6) << lCase.mName;
  }
}

// A bright colour (a component above 1) is full in the 24-bit colour, one
// below 0 none, and the warning names the clamping; the low 8 bits of the
// scaled component turned 1.5 into a dark grey.
TEST_F(Fidelity3dsTest, ColoursOutsideZeroToOneAreClampedAndSaidSo) {
  KFbxSurfaceLambert* lBright = KFbxSurfaceLambert::Create(mManager, "Bright");
  lBright->GetDiffuseColor().Set(fbxDouble3(1.5, 0.5, -0.25));
  lBright->GetDiffuseFactor().Set(1.0);
  KFbxSurfaceLambert* lBare = KFbxSurfaceLambert::Create(mManager, "Plain");
  lBare->GetDiffuseColor().Set(fbxDouble3(0.2, 0.4, 0.6));
  lBare->GetDiffuseFactor().Set(1.0);
  for (KFbxSurfaceLambert* lMaterial : {lBright, lBare}) {
    KFbxMesh* lMesh = NewQuad();
    AddNode(lMaterial->GetName(), lMesh);
    lMesh->AddMaterial(lMaterial, 0);
  }
  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  const struct {
    const char* mName;
    fbxDouble3 mColor;
  } kBack[] = {{"Bright", fbxDouble3(1.0, 127 / 255.0, 0.0)},
               {"Plain", fbxDouble3(51 / 255.0, 102 / 255.0, 153 / 255.0)}};
  for (const auto& lCase : kBack) {
    KFbxNode* lNode = Find(lRead, lCase.mName);
    ASSERT_NE(lNode, nullptr) << lCase.mName;
    auto* lBack = dynamic_cast<KFbxSurfaceLambert*>(lNode->GetMesh()->GetMaterial(0, 0));
    ASSERT_NE(lBack, nullptr) << lCase.mName;
    const fbxDouble3 lColor = lBack->GetDiffuseColor().Get();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lColor[i], lCase.mColor[i], 1e-6) << lCase.mName << " " << i;
  }
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("1 material with a colour outside 0 to 1 clamped to it: 3DS holds material "
                          "colours of 8 bits a component\n"),
            std::string::npos)
      << lMessage;
}

TEST_F(Fidelity3dsTest, NamesWithBlanksAndHyphensComeBackWhole) {
  KFbxNode* lGroup = AddNode("Group A");
  AddNode("My Box-1", NewQuad(), lGroup);
  AddNode("Door - 01", NewQuad());
  KFbxNode* lBone = AddNode("Bone-1", KFbxSkeleton::Create(mManager, ""), lGroup);
  AddNode("Tip 2", NewQuad(), lBone);
  AddNode("Key-Light", NewLight(KFbxLight::ePOINT));
  AddNode("Sun Light", NewLight(KFbxLight::eDIRECTIONAL));
  AddNode("Cam 1", KFbxCamera::Create(mManager, ""));
  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  for (const char* lName : {"Group A", "My Box-1", "Door - 01", "Bone-1", "Tip 2", "Key-Light", "Sun Light", "Cam 1"}) {
    EXPECT_NE(Find(lRead, lName), nullptr) << lName;
  }
  ASSERT_NE(Find(lRead, "My Box-1"), nullptr);
  EXPECT_STREQ(Find(lRead, "My Box-1")->GetParent()->GetName(), "Group A");
  ASSERT_NE(Find(lRead, "Tip 2"), nullptr);
  EXPECT_STREQ(Find(lRead, "Tip 2")->GetParent()->GetName(), "Bone-1");
  // No name read back carries the dummy prefix.
  std::vector<KFbxNode*> lPending{lRead->GetRootNode()};
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    EXPECT_EQ(std::string(lNode->GetName()).find("$$$DUMMY"), std::string::npos) << lNode->GetName();
    for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
  }
}

TEST_F(Fidelity3dsTest, ACameraKeepsItsFieldOfViewOnEveryPass) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxNode* lNode = AddNode("Cam", lCamera);
  lCamera->SetDefaultFieldOfView(45.0);
  lCamera->SetDefaultFocalLength(lCamera->ComputeFocalLength(45.0));
  KFbxTakeNode* lTake = Animate(lNode);
  SetKeys(lTake->GetFieldOfView(), {0, 15, 30}, {45.0f, 50.0f, 57.8f});
  // 3DS holds the horizontal angle across the picture (a new camera's is
  // 320 x 200): the camera read keeps it as its horizontal field of view.
  ASSERT_EQ(lCamera->GetApertureMode(), KFbxCamera::eVERTICAL);
  const double lPictureAspect = lCamera->GetAspectW() / lCamera->GetAspectH();
  ASSERT_DOUBLE_EQ(lPictureAspect, 1.6);
  auto lHorizontal = [lPictureAspect](double pVertical) {
    return std::atan(std::tan(pVertical * M_PI / 360.0) * lPictureAspect) * 360.0 / M_PI;
  };
  KFbxScene* lScene = mScene;
  for (int lPass = 1; lPass <= 3; ++lPass) {
    SCOPED_TRACE(lPass);
    lScene = RoundTrip(lScene);
    ASSERT_NE(lScene, nullptr);
    KFbxNode* lBack = Find(lScene, "Cam");
    ASSERT_NE(lBack, nullptr);
    KFbxCamera* lOptics = lBack->GetCamera();
    ASSERT_NE(lOptics, nullptr);
    EXPECT_EQ(lOptics->GetApertureMode(), KFbxCamera::eHORIZONTAL);
    ExpectRelative(lOptics->GetDefaultFieldOfView(), lHorizontal(45.0), "field of view");
    // The focal length of that angle across the film's width.
    ExpectRelative(lOptics->GetDefaultFocalLength(), lOptics->ComputeFocalLength(lHorizontal(45.0)), "focal length");
    KFCurve* lCurve = lBack->GetCurrentTakeNode()->GetFieldOfView();
    ASSERT_NE(lCurve, nullptr);
    ExpectRelative(lCurve->Evaluate(Frame(0)), lHorizontal(45.0), "key 0");
    ExpectRelative(lCurve->Evaluate(Frame(15)), lHorizontal(50.0), "key 15");
    ExpectRelative(lCurve->Evaluate(Frame(30)), lHorizontal(57.8), "key 30");
  }
}

TEST_F(Fidelity3dsTest, AFileLensReadsBackAsItsHorizontalFieldOfView) {
  // A 3DS camera of a 48.85 mm lens (3DS gives a lens of L mm the field of
  // view 2400 / L degrees, across the picture's width): the camera read has
  // that horizontal field of view, and writes it back unchanged.
  const double lAngle = 2400.0 / 48.85;
  FileBuilder lFile(mContext);
  lFile.PutCamera("Lens", static_cast<float>(lAngle));
  const std::string lPath = OutputPath("lens.3ds");
  lFile.WriteTo(lPath);
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(lPath, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "RESCALING", false); }, lScene));
  for (int lPass = 0; lPass < 2; ++lPass) {
    SCOPED_TRACE(lPass);
    KFbxNode* lNode = Find(lScene, "Lens");
    ASSERT_NE(lNode, nullptr);
    KFbxCamera* lCamera = lNode->GetCamera();
    ASSERT_NE(lCamera, nullptr);
    EXPECT_EQ(lCamera->GetApertureMode(), KFbxCamera::eHORIZONTAL);
    ExpectRelative(lCamera->GetDefaultFieldOfView(), lAngle, "field of view");
    ExpectRelative(lCamera->ComputeFieldOfView(lCamera->GetDefaultFocalLength()), lAngle, "focal length");
    lScene = RoundTrip(lScene);
    ASSERT_NE(lScene, nullptr);
  }
}

TEST_F(Fidelity3dsTest, CamerasLookWhereTheyLookedWithTheirPlanesAndTargets) {
  // A camera turned by its own rotation and a post-rotation below a turned
  // parent, without target.
  KFbxNode* lRig = AddNode("Rig");
  lRig->SetLclTranslation(fbxDouble3(5, 0, 0));
  lRig->SetLclRotation(fbxDouble3(0, 45, 0));
  KFbxCamera* lFree = KFbxCamera::Create(mManager, "");
  KFbxNode* lFreeNode = AddNode("Free", lFree, lRig);
  lFreeNode->SetLclTranslation(fbxDouble3(0, 2, 0));
  lFreeNode->SetLclRotation(fbxDouble3(10, 20, 30));
  lFreeNode->SetRotationActive(true);
  lFreeNode->SetPostRotation(0, KgeTVector(0, -90, 0, 0));
  lFree->SetNearPlane(0.001);
  lFree->SetFarPlane(25400.0);
  // A camera at the root aiming at a target below another parent.
  KFbxNode* lHolder = AddNode("Holder");
  lHolder->SetLclTranslation(fbxDouble3(-92.7, 63.6, 0.6));
  KFbxNode* lAim = AddNode("Aim", nullptr, lHolder);
  lAim->SetLclTranslation(fbxDouble3(1, 2, 3));
  KFbxNode* lAimed = AddNode("Aimed", KFbxCamera::Create(mManager, ""));
  lAimed->SetLclTranslation(fbxDouble3(0, 0, 10));
  lAimed->SetLookAtTarget(lAim);
  // An orthographic camera.
  KFbxCamera* lFlat = KFbxCamera::Create(mManager, "");
  AddNode("Flat", lFlat);
  lFlat->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);

  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  for (const char* lName : {"Free", "Aimed"}) {
    KFbxNode* lBack = Find(lRead, lName);
    ASSERT_NE(lBack, nullptr) << lName;
    ASSERT_NE(lBack->GetCamera(), nullptr) << lName;
    KFbxNode* lOriginal = Find(mScene, lName);
    ExpectNearVector(ViewDirection(lBack, KTime()), ViewDirection(lOriginal, KTime()), 1e-4, lName);
    const KgeMatrix lA = lOriginal->GetGlobalMatrixAtTime(KTime());
    const KgeMatrix lB = lBack->GetGlobalMatrixAtTime(KTime());
    ExpectNearVector(lB.GetT(), lA.GetT(), 1e-4, lName);
  }
  KFbxCamera* lFreeBack = Find(lRead, "Free")->GetCamera();
  ExpectRelative(lFreeBack->GetNearPlane(), 0.001, "near plane");
  ExpectRelative(lFreeBack->GetFarPlane(), 25400.0, "far plane");
  // The target keeps its parent and its place.
  KFbxNode* lTarget = Find(lRead, "Aimed")->GetLookAtTarget();
  ASSERT_NE(lTarget, nullptr);
  ASSERT_NE(lTarget->GetParent(), nullptr);
  EXPECT_STREQ(lTarget->GetParent()->GetName(), "Holder");
  ExpectNearVector(lTarget->GetGlobalMatrixAtTime(KTime()).GetT(), lAim->GetGlobalMatrixAtTime(KTime()).GetT(), 1e-4,
                   "target");
  // No camera is a dummy; the orthographic one is said.
  EXPECT_EQ(FtkGetCameraCount(mContext, Written()), 3u);
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("1 orthographic projection not written"), std::string::npos) << lMessage;
  EXPECT_NE(lMessage.find("1 target name not written"), std::string::npos) << lMessage;
}

// The up direction of a camera aimed at its look-at target, as a program
// reading the file turns it: the world's +Y made square to the view, turned
// about the view (right-handed) by the camera's roll at pTime.
KgeTVector AimedUp(KFbxNode* pNode, KTime pTime) {
  const KgeTVector lView = ViewDirection(pNode, pTime);
  KgeTVector lRight(-lView.z, 0.0, lView.x, 0.0);  // view x +Y
  lRight = Normalized(lRight);
  const KgeTVector lUp(lRight.y * lView.z - lRight.z * lView.y, lRight.z * lView.x - lRight.x * lView.z,
                       lRight.x * lView.y - lRight.y * lView.x, 0.0);
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  KFCurve* lCurve = lTake ? lTake->GetRoll() : nullptr;
  const double lRoll = (lCurve && lCurve->KeyGetCount() > 0 ? lCurve->Evaluate(pTime)
                                                             : pNode->GetCamera()->GetDefaultRoll()) *
                       M_PI / 180.0;
  return KgeTVector(std::cos(lRoll) * lUp.x + std::sin(lRoll) * lRight.x,
                    std::cos(lRoll) * lUp.y + std::sin(lRoll) * lRight.y,
                    std::cos(lRoll) * lUp.z + std::sin(lRoll) * lRight.z, 0.0);
}

TEST_F(Fidelity3dsTest, CamerasKeepTheirUpForEveryViewDirection) {
  // Cameras (looking along their +X) turned to look along each axis but the
  // up one, half a degree off it both ways, and tilted and rolled: read
  // back aimed at a target, each looks the same way with the same up.
  const struct {
    const char* mName;
    KgeTVector mRotation;
  } kCases[] = {{"AlongX", KgeTVector(0, 0, 0, 0)},      {"BackX", KgeTVector(0, 180, 0, 0)},
                {"AlongZ", KgeTVector(0, -90, 0, 0)},    {"BackZ", KgeTVector(0, 90, 0, 0)},
                {"NearUp", KgeTVector(0, 0, 89.5, 0)},   {"NearDown", KgeTVector(0, 0, -89.5, 0)},
                {"RolledUp", KgeTVector(25, 0, 89.5, 0)}, {"Rolled", KgeTVector(40, 30, 20, 0)},
                {"Upside", KgeTVector(170, 10, 0, 0)}};
  for (const auto& lCase : kCases) {
    KFbxNode* lNode = AddNode(lCase.mName, KFbxCamera::Create(mManager, ""));
    lNode->SetLclTranslation(fbxDouble3(1, 2, 3));
    lNode->SetLclRotation(fbxDouble3(lCase.mRotation.x, lCase.mRotation.y, lCase.mRotation.z));
  }
  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  for (const auto& lCase : kCases) {
    KFbxNode* lBack = Find(lRead, lCase.mName);
    ASSERT_NE(lBack, nullptr) << lCase.mName;
    ASSERT_NE(lBack->GetLookAtTarget(), nullptr) << lCase.mName;
    const KgeMatrix lGlobal = Find(mScene, lCase.mName)->GetGlobalMatrixAtTime(KTime());
    const KgeTVector lView = Normalized(KgeTVector(lGlobal.m[0], lGlobal.m[1], lGlobal.m[2], 0));
    const KgeTVector lUp = Normalized(KgeTVector(lGlobal.m[4], lGlobal.m[5], lGlobal.m[6], 0));
    ExpectNearVector(ViewDirection(lBack, KTime()), lView, 1e-4, std::string(lCase.mName) + " view");
    ExpectNearVector(AimedUp(lBack, KTime()), lUp, 1e-4, std::string(lCase.mName) + " up");
  }
}

TEST_F(Fidelity3dsTest, UVsOfALaterLayerAreWritten) {
  // A textured quad whose UVs sit in layer 1 only (as a Collada reader may
  // leave them): its corners read back with those UVs, not (0, 0).
  const std::vector<KgeVector2> kUVs = {{0.1, 0.2}, {0.9, 0.2}, {0.9, 0.8}, {0.1, 0.8}};
  for (const bool lCornerUVs : {true, false}) {
    SCOPED_TRACE(lCornerUVs);
    mScene->Clear();
    KFbxMesh* lMesh = NewQuad();
    AddNode("Late", lMesh);
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, "");
    lTexture->SetFileName("crate.png");
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Crate"), 0);
    lMesh->AddTexture(lTexture, 0);
    lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
    ASSERT_GE(lMesh->CreateLayer(), 1);
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV("");
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < 4; ++i) {
      lUVs->GetDirectArray().Add(kUVs[static_cast<size_t>(i)]);
      lUVs->GetIndexArray().Add(i);
    }
    lMesh->GetLayer(1)->SetUVs(lUVs);
    KFbxScene* lRead = RoundTrip(mScene, [lCornerUVs](KFbxStreamOptions& pOptions) {
      SetOption(pOptions, "TEXUVBYPOLY", lCornerUVs);
    });
    ASSERT_NE(lRead, nullptr);
    KFbxNode* lBack = Find(lRead, "Late");
    ASSERT_NE(lBack, nullptr);
    EXPECT_EQ(Triangles(lBack->GetMesh()),
              ExpectedTriangles({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}, {{0, 1, 2, 3}}, kUVs));
    EXPECT_EQ(WriterMessage().find("UV set past"), std::string::npos) << WriterMessage();
  }
}

TEST_F(Fidelity3dsTest, ASmoothRoofStaysSmoothAcrossAUVSeam) {
  // Two quads meeting at a ridge along z, one smooth surface (their
  // corners' normals shared), each with UVs of its own: the ridge's points
  // are split for their UVs, and still read back with the one normal the
  // same roof without a seam reads back with, between the two slopes'.
  const std::vector<KgeTVector> kPoints = {{-1, 0, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1},
                                           {-1, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}};
  const std::vector<std::vector<int>> kQuads = {{0, 3, 2, 1}, {1, 2, 5, 4}};
  const std::vector<KgeVector2> kSeam = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const std::vector<KgeVector2> kNoSeam = {{0, 0}, {0, 1}, {0.5, 1}, {0.5, 0}, {0.5, 0}, {0.5, 1}, {1, 1}, {1, 0}};
  // The normal read back at each position (x, z) of the roof without seam.
  std::map<std::pair<long, long>, KgeTVector> lWithoutSeam;
  for (const auto* lUVs : {&kNoSeam, &kSeam}) {
    const bool lSeam = lUVs == &kSeam;
    SCOPED_TRACE(lSeam ? "seam" : "no seam");
    mScene->Clear();
    KFbxNode* lNode = UVMesh("Roof", kPoints, kQuads, *lUVs);
    KFbxMesh* lMesh = lNode->GetMesh();
    // Smooth normals by control point: the ridge's the mean of the slopes'.
    lMesh->InitNormals(6);
    const double s = std::sqrt(0.5);
    const KgeTVector kNormals[6] = {{-s, s, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {-s, s, 0, 1}, {s, s, 0, 1}, {s, s, 0, 1}};
    for (int i = 0; i < 6; ++i) lMesh->GetNormals()[i] = kNormals[i];
    KFbxScene* lRead = RoundTrip(mScene, [](KFbxStreamOptions& pOptions) { SetOption(pOptions, "TEXUVBYPOLY", false); });
    ASSERT_NE(lRead, nullptr);
    KFbxMesh* lBack = Find(lRead, "Roof")->GetMesh();
    ASSERT_NE(lBack, nullptr);
    const KgeTVector* lNormals = lBack->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    int lRidge = 0;
    for (int i = 0; i < lBack->GetControlPointsCount(); ++i) {
      const KgeTVector& lPoint = lBack->GetControlPoints()[i];
      const std::pair<long, long> lAt(std::lround(lPoint.x * 1e4), std::lround(lPoint.z * 1e4));
      if (!lSeam) {
        lWithoutSeam[lAt] = lNormals[i];
        continue;
      }
      ASSERT_EQ(lWithoutSeam.count(lAt), 1u) << "point " << i;
      ExpectNearVector(lNormals[i], lWithoutSeam[lAt], 1e-4, "point " + std::to_string(i));
      // On the ridge: between the slopes, not either slope's.
      if (std::fabs(lPoint.x) < 1e-6) {
        ++lRidge;
        EXPECT_GT(lNormals[i].y, 0.9) << "point " << i;
      }
    }
    // The seam split the ridge's two points.
    if (lSeam) {
      EXPECT_EQ(lRidge, 4);
    }
  }
}

TEST_F(Fidelity3dsTest, LightsKeepTheirColourAndSayWhatIsLeft) {
  KFbxLight* lLamp = NewLight(KFbxLight::ePOINT);
  KFbxNode* lLampNode = AddNode("Lamp", lLamp);
  lLamp->SetDefaultColor(KgeTVector(0.148, 0.095, 0.44, 1));
  lLamp->SetDefaultIntensity(80.0);
  lLamp->SetDecayType(2);
  SetKeys(Animate(lLampNode)->GetIntensity(), {0, 30}, {80.0f, 20.0f});
  KFbxLight* lSpot = NewLight(KFbxLight::eSPOT);
  KFbxNode* lSpotNode = AddNode("Spot", lSpot);
  lSpotNode->SetLclRotation(fbxDouble3(30, 0, 0));
  lSpot->SetDefaultConeAngle(30.0);
  KFbxTakeNode* lTake = Animate(lSpotNode);
  SetKeys(lTake->GetColorX(), {0, 30}, {1.0f, 0.0f});
  SetKeys(lTake->GetColorY(), {0, 30}, {0.5f, 0.5f});
  SetKeys(lTake->GetColorZ(), {0, 30}, {0.0f, 1.0f});

  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  KFbxNode* lLampBack = Find(lRead, "Lamp");
  ASSERT_NE(lLampBack, nullptr);
  KFbxLight* lLight = lLampBack->GetLight();
  ASSERT_NE(lLight, nullptr);
  KgeTVector lColor;
  lLight->GetDefaultColor(lColor);
  ExpectNearVector(lColor, KgeTVector(0.148, 0.095, 0.44, 1), 1e-6, "colour");
  ExpectRelative(lLight->GetDefaultIntensity(), 80.0, "intensity");

  KFbxNode* lSpotBack = Find(lRead, "Spot");
  ASSERT_NE(lSpotBack, nullptr);
  ExpectRelative(lSpotBack->GetLight()->GetDefaultConeAngle(), 30.0, "cone angle");
  KFbxTakeNode* lBackTake = lSpotBack->GetCurrentTakeNode();
  EXPECT_NEAR(lBackTake->GetColorX()->Evaluate(Frame(15)), 0.5, 1e-4);
  EXPECT_NEAR(lBackTake->GetColorZ()->Evaluate(Frame(30)), 1.0, 1e-4);
  ExpectNearVector(ViewDirection(lSpotBack, KTime(), 1), ViewDirection(lSpotNode, KTime(), 1), 1e-4, "spot");
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("1 light intensity curve not written: 3DS holds no intensity curves"), std::string::npos)
      << lMessage;
  EXPECT_NE(lMessage.find("1 light decay not written: 3DS holds no light decays"), std::string::npos) << lMessage;
}

TEST_F(Fidelity3dsTest, ALightOfAFileWithoutKeyframerKeepsItsColour) {
  FileBuilder lFile(mContext);
  FtkLight* lLight = nullptr;
  FtkInitLight(mContext, &lLight);
  FtkCopyName(lLight->mName, sizeof(lLight->mName), "Blue");
  lLight->mColor = FtkColor{0.2f, 0.4f, 0.6f};
  FtkPutLight(mContext, lFile.Database(), lLight);
  FtkReleaseLight(mContext, &lLight);
  lFile.WriteTo(mFolder / "light.3ds");
  ASSERT_TRUE(Read(mFolder / "light.3ds"));
  KFbxNode* lNode = Node("Blue");
  ASSERT_NE(lNode, nullptr);
  KgeTVector lColor;
  lNode->GetLight()->GetDefaultColor(lColor);
  ExpectNearVector(lColor, KgeTVector(0.2, 0.4, 0.6, 1), 1e-6, "colour");
}

TEST_F(Fidelity3dsTest, TheTakeKeepsItsSpanAndVisibility) {
  KFbxNode* lBlink = AddNode("Blink", NewQuad());
  SetKeys(Animate(lBlink)->GetVisibility(), {0, 60, 150}, {1.0f, 0.0f, 1.0f}, KFCURVE_INTERPOLATION_CONSTANT);
  KFbxTakeInfo lInfo;
  lInfo.mName = "Take";
  lInfo.mLocalTimeSpan.Set(KTime(), Frame(312));  // 10.4 s
  lInfo.mReferenceTimeSpan = lInfo.mLocalTimeSpan;
  ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
  mScene->SetCurrentTake("Take");
  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  const KFbxTakeInfo* lBack = lRead->GetTakeInfo(KString(lRead->GetCurrentTakeName()));
  ASSERT_NE(lBack, nullptr);
  EXPECT_EQ(lBack->mLocalTimeSpan.GetStart().Get(), 0);
  EXPECT_EQ(lBack->mLocalTimeSpan.GetStop().Get(), Frame(312).Get());
  KFbxNode* lNode = Find(lRead, "Blink");
  ASSERT_NE(lNode, nullptr);
  KFCurve* lVisibility = lNode->GetCurrentTakeNode()->GetVisibility();
  ASSERT_NE(lVisibility, nullptr);
  for (const auto& lAt : std::vector<std::pair<int, float>>{{0, 1}, {59, 1}, {60, 0}, {149, 0}, {150, 1}, {300, 1}})
    EXPECT_EQ(lVisibility->Evaluate(Frame(lAt.first)), lAt.second) << lAt.first;

  // A take without curves keeps its span too.
  mScene->Clear();
  AddNode("Still", NewQuad());
  KFbxNode* lStill = Find(mScene, "Still");
  Animate(lStill);
  ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
  mScene->SetCurrentTake("Take");
  lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  lBack = lRead->GetTakeInfo(KString(lRead->GetCurrentTakeName()));
  ASSERT_NE(lBack, nullptr);
  EXPECT_EQ(lBack->mLocalTimeSpan.GetStop().Get(), Frame(312).Get());
}

TEST_F(Fidelity3dsTest, GlobalTransformsHoldThroughRootsPreRotationsAndKeys) {
  // A file's root null that moves and turns its mesh.
  KFbxNode* lRoot = AddNode("Fbx_Root");
  lRoot->SetLclTranslation(fbxDouble3(1, 2, 3));
  lRoot->SetLclRotation(fbxDouble3(0, 90, 0));
  KFbxNode* lBox = AddNode("Box", NewQuad(), lRoot);
  lBox->SetLclTranslation(fbxDouble3(1, 0, 0));
  // A skeleton whose joints keep their orientation in pre-rotations, the
  // last turning over the take.
  KFbxNode* lJoint1 = AddNode("joint1", KFbxSkeleton::Create(mManager, ""));
  lJoint1->SetRotationActive(true);
  lJoint1->SetPreRotation(0, KgeTVector(0, 0, 90, 0));
  KFbxNode* lJoint2 = AddNode("joint2", KFbxSkeleton::Create(mManager, ""), lJoint1);
  lJoint2->SetLclTranslation(fbxDouble3(0, 1, 0));
  lJoint2->SetRotationActive(true);
  lJoint2->SetPreRotation(0, KgeTVector(30, 0, 0, 0));
  KFbxNode* lJoint3 = AddNode("joint3", NewQuad(), lJoint2);
  lJoint3->SetLclTranslation(fbxDouble3(0, 1, 0));
  SetKeys(Animate(lJoint3)->GetTransformRotationZ(), {0, 30}, {0.0f, 45.0f});
  for (KFbxNode* lNode : {lRoot, lBox, lJoint1, lJoint2}) Animate(lNode);
  // A node whose place only its take holds: curves without keys whose
  // values differ from the node's own.
  KFbxNode* lHeld = AddNode("Held", NewQuad());
  KFbxTakeNode* lHeldTake = Animate(lHeld);
  lHeldTake->GetTransformTranslationX()->SetValue(7.0f);
  lHeldTake->GetTransformRotationY()->SetValue(30.0f);
  ASSERT_EQ(lHeld->GetLclTranslation()[0], 0.0);

  KFbxScene* lRead = RoundTrip(mScene);
  ASSERT_NE(lRead, nullptr);
  EXPECT_NEAR(lHeld->GetGlobalMatrixAtTime(KTime()).m[12], 7.0, 1e-9);
  for (const char* lName : {"Fbx_Root", "Box", "joint1", "joint2", "joint3", "Held"}) {
    KFbxNode* lBack = Find(lRead, lName);
    ASSERT_NE(lBack, nullptr) << lName;
    for (int lFrame : {0, 15, 30}) ExpectSameGlobal(lBack, Find(mScene, lName), Frame(lFrame), 1e-4, lName);
  }
}

TEST_F(Fidelity3dsTest, WhatMeshesLoseIsSaidOncePerKind) {
  for (const char* lName : {"First", "Second"}) {
    KFbxMesh* lMesh = NewQuad();
    AddNode(lName, lMesh);
    lMesh->InitNormals(4);
    for (int i = 0; i < 4; ++i) lMesh->GetNormals()[i] = KgeTVector(0, 0, 1, 1);
    lMesh->InitTextureUV(4);
    lMesh->GetLayer(0)->GetUVs()->SetName("map1");
  }
  // A second UV set on layer 1.
  KFbxMesh* lSecond = Find(mScene, "Second")->GetMesh();
  ASSERT_GE(lSecond->CreateLayer(), 0);
  KFbxLayerElementUV* lMore = mManager->CreateLayerElementUV("");
  lSecond->GetLayer(1)->SetUVs(lMore);
  ASSERT_NE(RoundTrip(mScene), nullptr);
  const std::string lMessage = WriterMessage();
  for (const char* lLine : {"2 polygons of more than three corners triangulated: 3DS holds triangles only\n",
                            "2 meshes' normals not written: 3DS holds no normals",
                            "2 UV set names not written: 3DS holds no UV set names\n",
                            "1 UV set past a mesh's first not written: 3DS holds no more than one UV set per mesh\n"}) {
    const size_t lAt = lMessage.find(lLine);
    EXPECT_NE(lAt, std::string::npos) << lLine << "\n" << lMessage;
    if (lAt != std::string::npos) {
      EXPECT_EQ(lMessage.find(lLine, lAt + 1), std::string::npos) << lLine;
    }
  }
}

}  // namespace
}  // namespace ftktest
