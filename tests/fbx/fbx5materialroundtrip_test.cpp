// FBX 5 files written and read back, binary and ASCII: materials keep their
// names and their reflection, meshes keep their UVs without textures, the
// diffuse textures of every layer come back and the textures of the other
// channels are reported. Writing the scene read back gives the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kfbxusernotification.h"
#include "fbx5binaryrecords.h"
#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// A notification that keeps what is reported to entry 6, where the readers
// and writers report.
class Reports : public KFbxUserNotification {
 public:
  Reports() : KFbxUserNotification("", "") { AddEntry(6, 0, "reports", ""); }
  std::vector<std::string> Texts() {
    std::vector<std::string> lTexts;
    const Entry* lEntry = GetEntry(6);
    for (int i = 0; lEntry && i < lEntry->mDetails.GetCount(); ++i) {
      lTexts.push_back(lEntry->mDetails.GetAt(i)->Buffer());
    }
    return lTexts;
  }
  // Forgets what was reported.
  void Clear() {
    SetActive(true);
    Finish();
    AddEntry(6, 0, "reports", "");
  }
};

// A material as an FBX 5 file holds it: each colour times its factor, the
// opacity, the reflection colour's mean times its factor, the shininess.
struct FlatMaterial {
  std::string mName;
  std::string mShading;
  double mColours[4][3];
  double mShininess;
  double mOpacity;
  double mReflectivity;
};

double Mean(const fbxDouble3& pColour) { return (pColour[0] + pColour[1] + pColour[2]) / 3.0; }

FlatMaterial Flat(KFbxSurfacePhong& pMaterial) {
  FlatMaterial lFlat{pMaterial.GetName(), pMaterial.GetShadingModel().Get().Lower().Buffer(),
                     {}, pMaterial.GetShininessExponent().Get(),
                     1.0 - Mean(pMaterial.GetTransparentColor().Get()) *
                               pMaterial.GetTransparencyFactor().Get(),
                     Mean(pMaterial.GetReflectionColor().Get()) * pMaterial.GetReflectionFactor().Get()};
  const std::pair<fbxDouble3, double> lColours[4] = {
      {pMaterial.GetAmbientColor().Get(), pMaterial.GetAmbientFactor().Get()},
      {pMaterial.GetDiffuseColor().Get(), pMaterial.GetDiffuseFactor().Get()},
      {pMaterial.GetSpecularColor().Get(), pMaterial.GetSpecularFactor().Get()},
      {pMaterial.GetEmissiveColor().Get(), pMaterial.GetEmissiveFactor().Get()}};
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 3; ++i) lFlat.mColours[c][i] = lColours[c].first[i] * lColours[c].second;
  }
  return lFlat;
}

void ExpectSameMaterial(KFbxSurfaceMaterial* pWritten, KFbxSurfaceMaterial* pRead) {
  auto* lWritten = dynamic_cast<KFbxSurfacePhong*>(pWritten);
  auto* lRead = dynamic_cast<KFbxSurfacePhong*>(pRead);
  ASSERT_TRUE(lWritten && lRead);
  const FlatMaterial lA = Flat(*lWritten);
  const FlatMaterial lB = Flat(*lRead);
  SCOPED_TRACE(lA.mName);
  EXPECT_EQ(lB.mName, lA.mName);
  EXPECT_EQ(lB.mShading, lA.mShading);
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(lB.mColours[c][i], lA.mColours[c][i], 1e-12);
  }
  EXPECT_NEAR(lB.mShininess, lA.mShininess, 1e-12);
  EXPECT_NEAR(lB.mOpacity, lA.mOpacity, 1e-12);
  EXPECT_NEAR(lB.mReflectivity, lA.mReflectivity, 1e-12);
}

void ExpectSameUVs(const KFbxLayerElementUV* pWritten, const KFbxLayerElementUV* pRead) {
  ASSERT_TRUE(pWritten && pRead);
  EXPECT_EQ(pRead->GetMappingMode(), pWritten->GetMappingMode());
  EXPECT_EQ(pRead->GetReferenceMode(), pWritten->GetReferenceMode());
  const KTypedArray<KgeVector2>& lWritten = pWritten->GetDirectArray();
  const KTypedArray<KgeVector2>& lRead = pRead->GetDirectArray();
  ASSERT_EQ(lRead.GetCount(), lWritten.GetCount());
  for (int i = 0; i < lWritten.GetCount(); ++i) {
    EXPECT_DOUBLE_EQ(lRead.GetAt(i)[0], lWritten.GetAt(i)[0]) << i;
    EXPECT_DOUBLE_EQ(lRead.GetAt(i)[1], lWritten.GetAt(i)[1]) << i;
  }
  ASSERT_EQ(pRead->GetIndexArray().GetCount(), pWritten->GetIndexArray().GetCount());
  for (int i = 0; i < pWritten->GetIndexArray().GetCount(); ++i) {
    EXPECT_EQ(pRead->GetIndexArray().GetAt(i), pWritten->GetIndexArray().GetAt(i)) << i;
  }
}

void ExpectSameTexture(const KFbxTexture* pWritten, const KFbxTexture* pRead) {
  ASSERT_TRUE(pWritten && pRead);
  SCOPED_TRACE(pWritten->GetName());
  EXPECT_STREQ(pRead->GetName(), pWritten->GetName());
  EXPECT_STREQ(pRead->GetFileName(), pWritten->GetFileName());
  KgeTVector lA, lB;
  pWritten->GetDefaultT(lA);
  pRead->GetDefaultT(lB);
  EXPECT_DOUBLE_EQ(lB[0], lA[0]);
  EXPECT_DOUBLE_EQ(lB[1], lA[1]);
  pWritten->GetDefaultR(lA);
  pRead->GetDefaultR(lB);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(lB[i], lA[i]);
  EXPECT_DOUBLE_EQ(pRead->GetDefaultAlpha(), pWritten->GetDefaultAlpha());
  EXPECT_EQ(pRead->GetMappingType(), pWritten->GetMappingType());
  EXPECT_EQ(pRead->GetTextureUse(), pWritten->GetTextureUse());
  EXPECT_EQ(pRead->GetBlendMode(), pWritten->GetBlendMode());
}

class Fbx5SurfaceRoundTrip : public WriterFbx5Test {
 protected:
  // A mesh node pName of pTriangles triangles in a fan around point 0.
  KFbxMesh* AddFan(const char* pName, int pTriangles) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(pTriangles + 2);
    for (int i = 0; i < pTriangles + 2; ++i) {
      lMesh->GetControlPoints()[i] = KgeTVector(i, i * i * 0.5, 0.0, 1.0);
    }
    for (int t = 0; t < pTriangles; ++t) {
      lMesh->BeginPolygon();
      for (int i : {0, t + 1, t + 2}) lMesh->AddPolygon(i);
    }
    AddNode(pName, lMesh);
    return lMesh;
  }

  KFbxSurfacePhong* AddPhong(const char* pName) {
    KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, pName);
    mScene->ConnectSrcObject(lMaterial);
    return lMaterial;
  }

  KFbxTexture* AddTexture(const char* pName, const char* pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile);
    mScene->ConnectSrcObject(lTexture);
    return lTexture;
  }

  // pScene written as pFormat into pName; the export's result.
  bool ExportScene(KFbxScene& pScene, const std::string& pName, int pFormat) {
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(pFormat);
    bool lResult = lExporter->Initialize(PathOf(pName).c_str());
    if (lResult) lResult = lExporter->Export(pScene);
    lExporter->Destroy();
    return lResult;
  }

  // For each FBX 5 format: the scene written, read back into mRead and
  // checked by pCheck, then the scene read back written again, which must
  // give the same bytes (but for the time of writing).
  template <typename F>
  void RoundTrip(F pCheck) {
    for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
      SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
      const std::string lFirst = "first" + std::to_string(lFormat) + ".fbx";
      const std::string lSecond = "second" + std::to_string(lFormat) + ".fbx";
      ASSERT_TRUE(ExportScene(*mScene, lFirst, lFormat));
      ASSERT_TRUE(Import(lFirst)) << mImportError;
      pCheck();
      ASSERT_TRUE(ExportScene(*mRead, lSecond, lFormat));
      const Bytes lOnce = WithoutWritingTime(ReadFileBytes(PathOf(lFirst)));
      ASSERT_FALSE(lOnce.empty());
      EXPECT_TRUE(lOnce == WithoutWritingTime(ReadFileBytes(PathOf(lSecond))));
    }
  }

  KFbxMesh* ReadMesh(const char* pName) {
    KFbxNode* lNode = Find(mRead->GetRootNode(), pName);
    return lNode ? dynamic_cast<KFbxMesh*>(lNode->GetNodeAttribute()) : nullptr;
  }
};

TEST_F(Fbx5SurfaceRoundTrip, SameValuedMaterialsKeepTheirNames) {
  // The three polygons of "hull" have three materials of equal values and
  // different names, as programs that number their materials write them.
  KFbxMesh* lHull = AddFan("hull", 3);
  KFbxSurfaceMaterial* lNumbered[3];
  const char* const kNames[] = {"Material #27", "Material #28", "Material #29"};
  for (int i = 0; i < 3; ++i) {
    KFbxSurfacePhong* lMaterial = AddPhong(kNames[i]);
    lMaterial->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.125));
    lHull->AddMaterial(lMaterial);
    lNumbered[i] = lMaterial;
  }
  lHull->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  KTypedArray<int32_t>* lIndices = lHull->GetMaterialIndices();
  ASSERT_NE(lIndices, nullptr);
  ASSERT_TRUE(lIndices->SetCount(3));
  for (int i = 0; i < 3; ++i) lIndices->SetAt(i, 2 - i);
  // One material shared by two meshes is held once per mesh and read back
  // as one again.
  KFbxSurfacePhong* lShared = AddPhong("Shared");
  lShared->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.125));
  AddFan("left", 1)->AddMaterial(lShared);
  AddFan("right", 1)->AddMaterial(lShared);

  RoundTrip([&] {
    EXPECT_EQ(mRead->GetMaterialCount(), 4);
    KFbxMesh* lRead = ReadMesh("hull");
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetMaterialCount(0), 3);
    for (int i = 0; i < 3; ++i) ExpectSameMaterial(lNumbered[i], lRead->GetMaterial(i, 0));
    const KTypedArray<int32_t>* lReadIndices = lRead->GetMaterialIndices();
    ASSERT_NE(lReadIndices, nullptr);
    ASSERT_EQ(lReadIndices->GetCount(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lReadIndices->GetAt(i), 2 - i);
    KFbxMesh* lLeft = ReadMesh("left");
    KFbxMesh* lRight = ReadMesh("right");
    ASSERT_TRUE(lLeft && lRight);
    ASSERT_EQ(lLeft->GetMaterialCount(0), 1);
    ASSERT_EQ(lRight->GetMaterialCount(0), 1);
    EXPECT_EQ(lLeft->GetMaterial(0, 0), lRight->GetMaterial(0, 0));
    ExpectSameMaterial(lShared, lLeft->GetMaterial(0, 0));
  });
}

TEST_F(Fbx5SurfaceRoundTrip, ReflectionReadsBackAsWritten) {
  // A material as made (a black reflection at factor 1: not reflective), a
  // grey reflection at half strength, a white one, and every other value
  // set as well.
  KFbxMesh* lMesh = AddFan("box", 3);
  KFbxSurfacePhong* lBare = AddPhong("plain");
  KFbxSurfacePhong* lGrey = AddPhong("grey");
  lGrey->GetReflectionColor().Set(fbxDouble3(0.6, 0.6, 0.6));
  lGrey->GetReflectionFactor().Set(0.5);
  KFbxSurfacePhong* lMirror = AddPhong("mirror");
  lMirror->GetShadingModel().Set(KString("Phong"));
  lMirror->GetReflectionColor().Set(fbxDouble3(1.0, 1.0, 1.0));
  lMirror->GetReflectionFactor().Set(0.75);
  lMirror->GetAmbientColor().Set(fbxDouble3(0.1, 0.2, 0.3));
  lMirror->GetDiffuseColor().Set(fbxDouble3(0.4, 0.5, 0.6));
  lMirror->GetDiffuseFactor().Set(0.5);
  lMirror->GetSpecularColor().Set(fbxDouble3(0.7, 0.8, 0.9));
  lMirror->GetEmissiveColor().Set(fbxDouble3(0.05, 0.0, 0.5));
  lMirror->GetShininessExponent().Set(42.0);
  lMirror->GetTransparentColor().Set(fbxDouble3(1.0, 1.0, 1.0));
  lMirror->GetTransparencyFactor().Set(0.25);
  KFbxSurfacePhong* const lWritten[] = {lBare, lGrey, lMirror};
  for (KFbxSurfacePhong* lMaterial : lWritten) lMesh->AddMaterial(lMaterial);
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  ASSERT_TRUE(lMesh->GetMaterialIndices()->SetCount(3));
  for (int i = 0; i < 3; ++i) lMesh->GetMaterialIndices()->SetAt(i, i);

  RoundTrip([&] {
    KFbxMesh* lRead = ReadMesh("box");
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetMaterialCount(0), 3);
    for (int i = 0; i < 3; ++i) ExpectSameMaterial(lWritten[i], lRead->GetMaterial(i, 0));
    // Read back, a reflection is the factor of a white colour.
    auto* lReadBare = dynamic_cast<KFbxSurfacePhong*>(lRead->GetMaterial(0, 0));
    ASSERT_NE(lReadBare, nullptr);
    EXPECT_EQ(lReadBare->GetReflectionFactor().Get(), 0.0);
    auto* lReadGrey = dynamic_cast<KFbxSurfacePhong*>(lRead->GetMaterial(1, 0));
    ASSERT_NE(lReadGrey, nullptr);
    EXPECT_NEAR(lReadGrey->GetReflectionFactor().Get(), 0.3, 1e-12);
  });
}

TEST_F(Fbx5SurfaceRoundTrip, ColouredReflectionAndTransparencyAreReported) {
  Reports* lReports = new Reports();
  ASSERT_TRUE(mManager->AdoptUserNotification(lReports));
  // "tinted" has a red reflection and a blue transparency, and is on two
  // meshes; "grey" has grey colours; "dull" a coloured reflection of factor
  // 0, which reflects nothing.
  KFbxSurfacePhong* lTinted = AddPhong("tinted");
  lTinted->GetReflectionColor().Set(fbxDouble3(0.9, 0.3, 0.3));
  lTinted->GetReflectionFactor().Set(0.5);
  lTinted->GetTransparentColor().Set(fbxDouble3(0.0, 0.0, 0.6));
  lTinted->GetTransparencyFactor().Set(1.0);
  KFbxSurfacePhong* lGrey = AddPhong("grey");
  lGrey->GetReflectionColor().Set(fbxDouble3(0.4, 0.4, 0.4));
  lGrey->GetTransparentColor().Set(fbxDouble3(0.3, 0.3, 0.3));
  lGrey->GetTransparencyFactor().Set(0.5);
  KFbxSurfacePhong* lDull = AddPhong("dull");
  lDull->GetReflectionColor().Set(fbxDouble3(1.0, 0.0, 0.0));
  lDull->GetReflectionFactor().Set(0.0);
  KFbxMesh* lFirst = AddFan("first", 1);
  lFirst->AddMaterial(lTinted);
  lFirst->AddMaterial(lGrey);
  KFbxMesh* lSecond = AddFan("second", 1);
  lSecond->AddMaterial(lDull);
  lSecond->AddMaterial(lTinted);
  ASSERT_TRUE(ExportScene(*mScene, "tinted.fbx", kFbx5Binary));
  EXPECT_EQ(lReports->Texts(),
            (std::vector<std::string>{
                "Warning: the TransparentColor of material \"tinted\" is written as the mean of "
                "its components: FBX 5 files hold one alpha",
                "Warning: the ReflectionColor of material \"tinted\" is written as the mean of its "
                "components: FBX 5 files hold one reflectivity"}));
  // What the file holds is the mean of each colour times its factor.
  ASSERT_TRUE(Import("tinted.fbx")) << mImportError;
  KFbxMesh* lRead = ReadMesh("first");
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->GetMaterialCount(0), 2);
  for (int i = 0; i < 2; ++i) ExpectSameMaterial(lFirst->GetMaterial(i, 0), lRead->GetMaterial(i, 0));
}

TEST_F(Fbx5SurfaceRoundTrip, MeshesWithoutTexturesKeepTheirUVs) {
  // UVs by polygon vertex through indices, and UVs by control point, on
  // meshes that have no texture.
  KFbxMesh* lCorners = AddFan("corners", 2);
  lCorners->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
  for (int i = 0; i < 4; ++i) lCorners->AddTextureUV(KgeVector2(i * 0.25, 1.0 - i * 0.125));
  KFbxLayerElementUV* lCornerUVs = lCorners->GetLayer(0)->GetDiffuseUV();
  for (int i : {0, 1, 2, 0, 2, 3}) lCornerUVs->GetIndexArray().Add(i);
  KFbxMesh* lPoints = AddFan("points", 2);
  lPoints->InitTextureUVIndices(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 4; ++i) lPoints->AddTextureUV(KgeVector2(0.5 + i * 0.1, i * 0.2));

  RoundTrip([&] {
    for (KFbxMesh* lWritten : {lCorners, lPoints}) {
      KFbxMesh* lRead = ReadMesh(lWritten == lCorners ? "corners" : "points");
      ASSERT_NE(lRead, nullptr);
      ASSERT_GE(lRead->GetLayerCount(), 1);
      ExpectSameUVs(lWritten->GetLayer(0)->GetDiffuseUV(), lRead->GetLayer(0)->GetDiffuseUV());
      EXPECT_EQ(lRead->GetTextureCount(0), 0);
    }
  });
}

TEST_F(Fbx5SurfaceRoundTrip, LayersTheBlockCannotHoldAreNamed) {
  Reports* lReports = new Reports();
  ASSERT_TRUE(mManager->AdoptUserNotification(lReports));
  // Layer 0 holds UVs and colours by control point; layer 1 a second UV set,
  // which a texture-less layer block holds, and a second colour set, which
  // an FBX 5 mesh has no field for.
  KFbxMesh* lMesh = AddFan("sheet", 2);
  lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 4; ++i) lMesh->AddTextureUV(KgeVector2(i * 0.25, 0.5));
  ASSERT_EQ(lMesh->CreateLayer(), 1);
  KFbxLayer* lSecond = lMesh->GetLayer(1);
  KFbxLayerElementUV* lDetail = mManager->CreateLayerElementUV("detail");
  lDetail->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 4; ++i) lDetail->GetDirectArray().Add(KgeVector2(i, i));
  lSecond->SetUVs(lDetail);
  for (int l : {0, 1}) {
    KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor(l == 0 ? "paint" : "dirt");
    lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    for (int i = 0; i < 4; ++i) lColors->GetDirectArray().Add(KFbxLayerElementColorValue{l * 1.0, 0.5, 0.25, 1.0});
    lMesh->GetLayer(l)->SetVertexColors(lColors);
  }
  // A texture given by control point, which no texture mode expresses.
  KFbxTexture* lPaper = AddTexture("paper", "/art/paper.png");
  ASSERT_EQ(lMesh->AddTexture(lPaper, 0, KFbxLayerElement::eDIFFUSE_TEXTURES), 0);
  KFbxLayerElementTexture* lPaperLayer = lMesh->GetLayer(0)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
  lPaperLayer->SetName("paperwork");
  lPaperLayer->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  // The texture's file, which is nowhere, is named first.
  const std::vector<std::string> lExpected = {
      "Warning: Unable to locate texture file \"/art/paper.png\".",
      "Warning: texture assignment \"paperwork\" (layer 0) of \"sheet\" not written: FBX 5 files assign "
      "textures by polygon or to the whole mesh only",
      "Warning: vertex colour set \"dirt\" (layer 1) of \"sheet\" not written: FBX 5 files hold one "
      "vertex colour set per mesh"};
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "layers" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(ExportScene(*mScene, lName, lFormat));
    EXPECT_EQ(lReports->Texts(), lExpected);
    lReports->Clear();
    // What the blocks hold comes back: layer 0's UVs and colours, layer 1's
    // UVs.
    ASSERT_TRUE(Import(lName)) << mImportError;
    KFbxMesh* lRead = ReadMesh("sheet");
    ASSERT_NE(lRead, nullptr);
    ExpectSameUVs(lMesh->GetLayer(0)->GetDiffuseUV(), lRead->GetLayer(0)->GetDiffuseUV());
    ASSERT_GE(lRead->GetLayerCount(), 2);
    ExpectSameUVs(lDetail, lRead->GetLayer(1)->GetDiffuseUV());
    EXPECT_EQ(lRead->GetTextureCount(1), 0);
    const KFbxLayer* lReadLayer = lRead->GetLayerOfType(0, KFbxLayerElement::eVERTEX_COLOR);
    ASSERT_NE(lReadLayer, nullptr);
    EXPECT_EQ(lReadLayer->GetVertexColors()->GetDirectArray().GetCount(), 4);
  }
}

// A material that shows opaque comes back opaque: a Lambert with a black
// transparent colour and a factor of 1, and a material of another shading
// model (a Blinn read from Collada) that has the factor 1 without a colour,
// whose transparency is then a Lambert's black one.
TEST_F(Fbx5SurfaceRoundTrip, OpaqueMaterialsStayOpaque) {
  KFbxMesh* lMesh = AddFan("panel", 2);
  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "opaque_lambert");
  lLambert->GetTransparentColor().Set(fbxDouble3(0.0, 0.0, 0.0));
  lLambert->GetTransparencyFactor().Set(1.0);
  KFbxSurfaceMaterial* lBlinn = KFbxSurfaceMaterial::Create(mManager, "opaque_blinn");
  lBlinn->GetShadingModel().Set(KString("blinn"));
  const double lFactor = 1.0;
  KFbxProperty::CreateOrReuse(lBlinn, "TransparencyFactor", DTNumber, "", false)
      .Set(&lFactor, eFbxDouble);
  for (KFbxSurfaceMaterial* lMaterial : {static_cast<KFbxSurfaceMaterial*>(lLambert), lBlinn}) {
    mScene->ConnectSrcObject(lMaterial);
    lMesh->AddMaterial(lMaterial);
  }
  RoundTrip([&] {
    KFbxMesh* lRead = ReadMesh("panel");
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetMaterialCount(0), 2);
    for (int i = 0; i < 2; ++i) {
      KFbxSurfaceLambert* lMaterial = dynamic_cast<KFbxSurfaceLambert*>(lRead->GetMaterial(i, 0));
      ASSERT_NE(lMaterial, nullptr) << i;
      const fbxDouble3 lColor = lMaterial->GetTransparentColor().Get();
      const double lTransparency =
          (lColor[0] + lColor[1] + lColor[2]) / 3.0 * lMaterial->GetTransparencyFactor().Get();
      EXPECT_DOUBLE_EQ(lTransparency, 0.0) << lMaterial->GetName();
    }
  });
}

// A mesh whose only UV set sits on layer 1 (a Collada set="1") has it
// written; the set's name, which FBX 5 files cannot hold, is counted in one
// warning of the write.
TEST_F(Fbx5SurfaceRoundTrip, TheOnlyUVSetIsWrittenWhateverLayerHoldsIt) {
  Reports* lReports = new Reports();
  ASSERT_TRUE(mManager->AdoptUserNotification(lReports));
  KFbxMesh* lMesh = AddFan("decal", 2);
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  ASSERT_EQ(lMesh->CreateLayer(), 1);
  KFbxLayerElementUV* lSet = mManager->CreateLayerElementUV("map1");
  lSet->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lSet->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  for (int i = 0; i < 4; ++i) lSet->GetDirectArray().Add(KgeVector2(i * 0.25, 1.0 - i * 0.125));
  for (int i : {0, 1, 2, 0, 2, 3}) lSet->GetIndexArray().Add(i);
  lMesh->GetLayer(1)->SetUVs(lSet);
  ASSERT_EQ(lMesh->GetLayer(0)->GetDiffuseUV(), nullptr);
  KFbxMesh* lNamed = AddFan("named", 1);
  lNamed->InitTextureUVIndices(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 3; ++i) lNamed->AddTextureUV(KgeVector2(i, 0.5));
  lNamed->GetLayer(0)->GetDiffuseUV()->SetName("uvs");
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "decal" + std::to_string(lFormat) + ".fbx";
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(lFormat);
    ASSERT_TRUE(lExporter->Initialize(PathOf(lName).c_str()));
    ASSERT_TRUE(lExporter->Export(*mScene));
    const std::string lMessage = lExporter->GetMessage().Buffer();
    lExporter->Destroy();
    EXPECT_NE(lMessage.find("2 UV set names not written: FBX 5 holds no UV set names"),
              std::string::npos)
        << lMessage;
    for (const std::string& lText : lReports->Texts()) {
      EXPECT_EQ(lText.find("UV set"), std::string::npos) << lText;
    }
    lReports->Clear();
    ASSERT_TRUE(Import(lName)) << mImportError;
    KFbxMesh* lRead = ReadMesh("decal");
    ASSERT_NE(lRead, nullptr);
    ASSERT_GE(lRead->GetLayerCount(), 1);
    ExpectSameUVs(lSet, lRead->GetLayer(0)->GetDiffuseUV());
  }
}

// "wall", two triangles with UVs by polygon vertex and two texture layers:
// brick for the whole mesh on layer 0, moss and brick by polygon on layer 1
// (listed in the order of their first use, as the reader lists them).
class Fbx5TextureLayers : public Fbx5SurfaceRoundTrip {
 protected:
  void SetUp() override {
    Fbx5SurfaceRoundTrip::SetUp();
    mWall = AddFan("wall", 2);
    mWall->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    for (int i = 0; i < 6; ++i) mWall->AddTextureUV(KgeVector2(i * 0.125, 0.5));
    for (int i = 0; i < 6; ++i) mWall->GetLayer(0)->GetDiffuseUV()->GetIndexArray().Add(5 - i);
    mBrick = AddTexture("brick", "/art/brick.png");
    mBrick->SetDefaultAlpha(0.5);
    mBrick->SetMappingType(KFbxTexture::eUV);
    mBrick->SetDefaultTVector(KgeTVector(0.25, 0.5, 0.0, 0.0));
    mMoss = AddTexture("moss", "/art/moss.png");
    mMoss->SetBlendMode(KFbxTexture::eADDITIVE);
    ASSERT_EQ(mWall->AddTexture(mBrick, 0), 0);
    KFbxLayerElementTexture* lWhole = mWall->GetLayer(0)->GetDiffuseTextures();
    lWhole->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lWhole->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lWhole->GetIndexArray().Add(0);
    mWall->CreateLayer();
    ASSERT_EQ(mWall->GetLayerCount(), 2);
    KFbxLayerElementTexture* lSecond = mManager->CreateLayerElementTexture("");
    lSecond->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lSecond->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lSecond->GetDirectArray().Add(mMoss);
    lSecond->GetDirectArray().Add(mBrick);
    lSecond->GetIndexArray().Add(0);
    lSecond->GetIndexArray().Add(1);
    mWall->GetLayer(1)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lSecond);
  }

  // The read-back wall holds both texture layers as written, and no other
  // channel.
  void ExpectWallRead() {
    KFbxMesh* lRead = ReadMesh("wall");
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetLayerCount(), 2);
    ExpectSameUVs(mWall->GetLayer(0)->GetDiffuseUV(), lRead->GetLayer(0)->GetDiffuseUV());
    const KFbxLayerElementTexture* lFirst = lRead->GetLayer(0)->GetDiffuseTextures();
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(lFirst->GetMappingMode(), KFbxLayerElement::eALL_SAME);
    ASSERT_EQ(lFirst->GetIndexArray().GetCount(), 1);
    ExpectSameTexture(mBrick, lFirst->GetDirectArray().GetAt(lFirst->GetIndexArray().GetAt(0)));
    const KFbxLayerElementTexture* lSecond = lRead->GetLayer(1)->GetDiffuseTextures();
    ASSERT_NE(lSecond, nullptr);
    EXPECT_EQ(lSecond->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
    ASSERT_EQ(lSecond->GetIndexArray().GetCount(), 2);
    const KTypedArray<KFbxTexture*>& lDirect = lSecond->GetDirectArray();
    // Polygon 0 shows moss, polygon 1 brick.
    ExpectSameTexture(mMoss, lDirect.GetAt(lSecond->GetIndexArray().GetAt(0)));
    ExpectSameTexture(mBrick, lDirect.GetAt(lSecond->GetIndexArray().GetAt(1)));
    for (int l = 0; l < 2; ++l) {
      for (int c = 0; c < KFbxLayer::kChannelCount; ++c) {
        const int lChannel = KFbxLayer::GetChannelType(c);
        if (lChannel != KFbxLayerElement::eDIFFUSE_TEXTURES) {
          EXPECT_EQ(lRead->GetLayer(l)->GetTextures(lChannel), nullptr) << l << " " << lChannel;
        }
      }
    }
  }

  KFbxMesh* mWall = nullptr;
  KFbxTexture* mBrick = nullptr;
  KFbxTexture* mMoss = nullptr;
};

TEST_F(Fbx5TextureLayers, DiffuseTexturesOfEveryLayerComeBack) {
  RoundTrip([&] { ExpectWallRead(); });
}

TEST_F(Fbx5TextureLayers, TexturesOfOtherChannelsAreReported) {
  Reports* lReports = new Reports();
  ASSERT_TRUE(mManager->AdoptUserNotification(lReports));
  // gloss is specular on layer 0 of the wall and of the floor, dent the
  // bump of the wall's layer 1.
  KFbxTexture* lGloss = AddTexture("gloss", "/art/gloss.png");
  KFbxTexture* lDent = AddTexture("dent", "/art/dent.png");
  ASSERT_EQ(mWall->AddTexture(lGloss, 0, KFbxLayerElement::eSPECULAR_TEXTURES), 0);
  ASSERT_EQ(mWall->AddTexture(lDent, 1, KFbxLayerElement::eBUMP_TEXTURES), 0);
  ASSERT_EQ(AddFan("floor", 1)->AddTexture(lGloss, 0, KFbxLayerElement::eSPECULAR_TEXTURES), 0);
  // The texture files, which are nowhere, are named first.
  const std::vector<std::string> lOnce = {
      "Warning: Unable to locate texture file \"/art/brick.png\".",
      "Warning: Unable to locate texture file \"/art/moss.png\".",
      "Warning: Unable to locate texture file \"/art/gloss.png\".",
      "Warning: Unable to locate texture file \"/art/dent.png\".",
      "Warning: texture \"gloss\" (file \"/art/gloss.png\") of channel \"Specular\" is not "
      "written: FBX 5 files hold diffuse textures only",
      "Warning: texture \"dent\" (file \"/art/dent.png\") of channel \"Bump\" is not written: "
      "FBX 5 files hold diffuse textures only"};
  for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
    SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
    const std::string lName = "channels" + std::to_string(lFormat) + ".fbx";
    ASSERT_TRUE(ExportScene(*mScene, lName, lFormat));
    // Once per texture and channel left out, whatever the meshes using it.
    EXPECT_EQ(lReports->Texts(), lOnce);
    lReports->Clear();
    // The diffuse textures are all there still.
    ASSERT_TRUE(Import(lName)) << mImportError;
    ExpectWallRead();
    EXPECT_EQ(mRead->GetTextureCount(), 2);
  }
  // Without the option "TEXTURE" no texture is written and none is
  // reported.
  ASSERT_TRUE(ExportWith("none.fbx", kFbx5Binary, [](KFbxStreamOptionsFbxWriter& pOptions) {
    pOptions.SetBoolOption("TEXTURE", false);
  }));
  EXPECT_TRUE(lReports->Texts().empty());
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
