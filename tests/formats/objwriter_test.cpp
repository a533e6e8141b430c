#include <algorithm>
#include <cmath>
#include <set>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/files/kpath.h"
#include "formats_test_util.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxshape.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"
#include "dxf/kfbxwriterdxf.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

const std::vector<std::array<double, 3>> kQuadPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const char kHeader[] = "# \n# Wavefront OBJ file\n# Created with Zevaraz FBX\n# \n";

class ObjWriterTest : public FormatsTest {
 protected:
  // Writes the fixture's scene to pName in the test folder; the result of
  // Write. The OBJ text is in mText, the writer's message in mMessage.
  bool WriteObj(const std::string& pName = "out.obj", bool pTriangulate = false,
                bool pDeformation = true, KFbxScene* pScene = nullptr) {
    KFbxWriterObj lWriter(*mManager);
    KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
    lOptions->SetBoolOption("TRIANGULATE", pTriangulate);
    lOptions->SetBoolOption("DEFORMATION", pDeformation);
    const std::string lPath = PathOf(pName);
    const bool lResult = WriteWith(lWriter, lPath, lOptions, pScene, &mMessage);
    lOptions->Destroy();
    mText = FileText(lPath);
    return lResult;
  }
  // Gives pMesh UVs by control point (one per point, (i, 10 i)).
  static void AddUVs(KFbxMesh* pMesh) {
    pMesh->InitTextureUV(pMesh->GetControlPointsCount());
    KFbxLayerElementUV* lUVs = pMesh->GetLayer(0)->GetUVs();
    lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
    for (int i = 0; i < pMesh->GetControlPointsCount(); ++i)
      lUVs->GetDirectArray().SetAt(i, KgeVector2(i, 10 * i));
  }
  static void AddNormals(KFbxMesh* pMesh) {
    pMesh->InitNormals(0);
    for (int i = 0; i < pMesh->GetControlPointsCount(); ++i)
      pMesh->GetNormals()[i] = KgeTVector(0, 0, 2, 0);
  }
  KFbxTexture* Texture(const char* pName, const std::string& pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile.c_str());
    return lTexture;
  }
  // The OBJ file pName of the test folder read into a new scene (groups
  // under its root node); null when the read fails.
  KFbxScene* ReadBack(const std::string& pName) {
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxReaderObj lReader(*mManager);
    KFbxStreamOptions* lOptions = lReader.GetReadOptions();
    lOptions->SetBoolOption("REFERENCENODE", false);
    const bool lRead = ReadWith(lReader, PathOf(pName), lOptions, lScene);
    lOptions->Destroy();
    return lRead ? lScene : nullptr;
  }
  // The lines of pText from the first that starts with pFrom, pCount of them.
  static std::string Lines(const std::string& pText, const std::string& pFrom, int pCount) {
    const size_t lStart = pText.find(pFrom);
    if (lStart == std::string::npos) return "";
    size_t lEnd = lStart;
    for (int i = 0; i < pCount && lEnd != std::string::npos; ++i) lEnd = pText.find('\n', lEnd) + 1;
    return pText.substr(lStart, lEnd - lStart);
  }

  std::string mText;
  KString mMessage;
};

TEST_F(ObjWriterTest, MeshesWithoutMaterialsAndTheFourCornerForms) {
  AddMesh("plain", kQuadPoints, {{0, 1, 2}});
  AddUVs(AddMesh("uvs", kQuadPoints, {{0, 1, 2}})->GetMesh());
  AddNormals(AddMesh("normals", kQuadPoints, {{0, 1, 2}})->GetMesh());
  KFbxMesh* lBoth = AddMesh("both", kQuadPoints, {{0, 1, 2, 3}})->GetMesh();
  AddUVs(lBoth);
  AddNormals(lBoth);
  ASSERT_TRUE(WriteObj());
  EXPECT_EQ(mText.substr(0, sizeof(kHeader) - 1), kHeader);
  EXPECT_EQ(mText.find("mtllib"), std::string::npos);
  EXPECT_EQ(mText.find("usemtl"), std::string::npos);
  EXPECT_FALSE(FileExists(PathOf("out.mtl").c_str()));
  EXPECT_EQ(Lines(mText, "g plain", 6),
            "g plain\nv 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
            "v 1.000000 1.000000 0.000000\nv 0.000000 1.000000 0.000000\nf 1 2 3\n");
  EXPECT_NE(mText.find("vt 3.000000 30.000000\nf 5/1 6/2 7/3\n"), std::string::npos);
  // Normals turned by the node's matrix and normalised, numbered on their
  // own; the four alike of a mesh are one.
  EXPECT_NE(mText.find("vn 0.000000 0.000000 1.000000\nf 9//1 10//1 11//1\n"), std::string::npos);
  EXPECT_NE(mText.find("f 13/5/2 14/6/2 15/7/2 16/8/2\n"), std::string::npos);
}

TEST_F(ObjWriterTest, NumbersRunOnAcrossMeshesInWorldSpace) {
  std::vector<std::array<double, 3>> lEight;
  for (int i = 0; i < 8; ++i) lEight.push_back({double(i), 0, 0});
  AddMesh("first", lEight, {{0, 1, 2}});
  KFbxNode* lSecond = AddMesh("second", kQuadPoints, {{0, 1, 2, 3}});
  lSecond->SetLclTranslation(fbxDouble3(0, 0, 5));
  ASSERT_TRUE(WriteObj());
  EXPECT_NE(mText.find("g second\nv 0.000000 0.000000 5.000000\n"), std::string::npos);
  EXPECT_NE(mText.find("f 9 10 11 12\n"), std::string::npos);
}

TEST_F(ObjWriterTest, MaterialLibraryEntriesAndTextures) {
  WriteFile("wood.png", "wood pixels");
  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "red shiny metal");
  lLambert->GetDiffuseColor().Set(fbxDouble3(1, 0, 0));
  lLambert->GetDiffuseFactor().Set(0.5);
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "phong");
  KFbxMesh* lLambertMesh = AddMesh("lambert", kQuadPoints, {{0, 1, 2}}, {lLambert}, {0})->GetMesh();
  AddMesh("phong", kQuadPoints, {{0, 1, 2}}, {lPhong}, {0});
  AddMesh("again", kQuadPoints, {{0, 1, 2}}, {lLambert}, {0});
  AddMesh("none", kQuadPoints, {{0, 1, 2}});
  // The Lambert material again, with a texture: a second entry.
  KFbxMesh* lTextured = AddMesh("textured", kQuadPoints, {{0, 1, 2}}, {lLambert}, {0})->GetMesh();
  lTextured->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  lTextured->AddTexture(Texture("wood", PathOf("wood.png")));
  KFbxMesh* lMissing = AddMesh("missing", kQuadPoints, {{0, 1, 2}})->GetMesh();
  lMissing->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  lMissing->AddTexture(Texture("lost", PathOf("nowhere/lost.png")));
  (void)lLambertMesh;

  std::filesystem::create_directories(PathOf("Out"));
  ASSERT_TRUE(WriteObj("Out/Scene.OBJ"));
  // The library is named after the file, its letter case kept.
  EXPECT_EQ(mText.substr(sizeof(kHeader) - 1, 18), "mtllib Scene.mtl\n\n");
  const std::string lLibrary = FileText(PathOf("Out/Scene.mtl"));
  EXPECT_EQ(lLibrary.substr(0, 60),
            "# \n# Wavefront material file\n# Created with Zevaraz FBX\n# \n\n");
  EXPECT_NE(mText.find("g lambert\n"), std::string::npos);
  // The blanks of names, which would end them, are made "_".
  EXPECT_NE(Lines(mText, "g lambert", 6).find("usemtl red_shiny_metal\n"), std::string::npos);
  EXPECT_NE(Lines(mText, "g none", 6).find("usemtl default1\n"), std::string::npos);
  // The same material without a texture shares the first entry.
  EXPECT_NE(Lines(mText, "g again", 6).find("usemtl red_shiny_metal\n"), std::string::npos);
  EXPECT_EQ(lLibrary.find("newmtl red_shiny_metal\n"), lLibrary.rfind("newmtl red_shiny_metal\n"));
  EXPECT_NE(Lines(mText, "g textured", 6).find("usemtl red_shiny_metal1\n"), std::string::npos);
  EXPECT_NE(Lines(mText, "g missing", 6).find("usemtl default2\n"), std::string::npos);

  // Opaque materials: dissolve ("d") 1.
  EXPECT_EQ(Lines(lLibrary, "newmtl red_shiny_metal\n", 6),
            "newmtl red_shiny_metal\nKa 0.200000 0.200000 0.200000\nKd 0.500000 0.000000 "
            "0.000000\nillum 1\n"
            "d 1.000000\n\n");
  EXPECT_EQ(Lines(lLibrary, "newmtl phong", 7),
            "newmtl phong\nKa 0.200000 0.200000 0.200000\nKd 0.800000 0.800000 0.800000\n"
            "Ks 0.200000 0.200000 0.200000\nillum 2\nNs 20.000000\nd 1.000000\n");
  EXPECT_EQ(Lines(lLibrary, "newmtl default1", 3), "newmtl default1\nillum 2\n\n");
  EXPECT_EQ(Lines(lLibrary, "newmtl red_shiny_metal1", 2),
            "newmtl red_shiny_metal1\nmap_Kd wood.png\n");
  EXPECT_EQ(Lines(lLibrary, "newmtl default2", 3), "newmtl default2\nmap_Kd lost.png\nillum 2\n");
  // The texture was copied beside the output; the missing one is reported.
  EXPECT_EQ(FileText(PathOf("Out/wood.png")), "wood pixels");
  EXPECT_EQ(std::string(mMessage.Buffer()),
            "Unable to locate texture file \"" + PathOf("nowhere/lost.png") +
                "\".\n1 name changed: OBJ names hold no blanks or control characters and name "
                "one group or material each (\"red shiny metal\" written as \"red_shiny_metal\")\n");
  // A file of that name already there, of other bytes, is not replaced: the
  // copy takes a name of its own.
  WriteFile("Out/wood.png", "other");
  ASSERT_TRUE(WriteObj("Out/Scene.OBJ"));
  EXPECT_EQ(FileText(PathOf("Out/wood.png")), "other");
  EXPECT_EQ(FileText(PathOf("Out/wood1.png")), "wood pixels");
  EXPECT_EQ(Lines(FileText(PathOf("Out/Scene.mtl")), "newmtl red_shiny_metal1", 2),
            "newmtl red_shiny_metal1\nmap_Kd wood1.png\n");
}

// Material names that differ only in letter case are names of their own in
// OBJ and MTL, and stay ("Wood" and "wood"); a name two materials share
// is numbered for the second, and every name written otherwise than the
// object's own is counted in the one line, with those of groups (a reader
// takes group names that differ only in case for one group). Each
// material reads back as itself.
TEST_F(ObjWriterTest, NamesThatDifferOnlyInCaseStayAndEveryRenameIsCounted) {
  const struct {
    const char* mName;
    fbxDouble3 mDiffuse;
    const char* mWritten;
  } kMaterials[] = {{"Wood", fbxDouble3(1, 0, 0), "Wood"},
                    {"wood", fbxDouble3(0, 1, 0), "wood"},
                    {"Wood", fbxDouble3(0, 0, 1), "Wood1"},
                    {"my wood", fbxDouble3(1, 1, 0), "my_wood"}};
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  for (const auto& lEntry : kMaterials) {
    KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, lEntry.mName);
    lMaterial->GetDiffuseColor().Set(lEntry.mDiffuse);
    lMaterials.push_back(lMaterial);
  }
  AddMesh("Box", kQuadPoints, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1, 3}}, lMaterials, {0, 1, 2, 3});
  AddMesh("box", kQuadPoints, {{0, 1, 2}}, {lMaterials[1]}, {0});
  ASSERT_TRUE(WriteObj("names.obj"));
  const std::string lLibrary = FileText(PathOf("names.mtl"));
  for (const auto& lEntry : kMaterials) {
    SCOPED_TRACE(lEntry.mName);
    const std::string lLine = std::string("newmtl ") + lEntry.mWritten + "\n";
    EXPECT_NE(lLibrary.find(lLine), std::string::npos) << lLibrary;
    EXPECT_EQ(lLibrary.find(lLine), lLibrary.rfind(lLine)) << lLibrary;
  }
  EXPECT_NE(mText.find("g Box\n"), std::string::npos) << mText;
  EXPECT_NE(mText.find("g Box_ncl2_ul1\n"), std::string::npos) << mText;
  EXPECT_EQ(std::string(mMessage.Buffer()),
            "3 names changed: OBJ names hold no blanks or control characters and name one group "
            "or material each (\"Wood\" written as \"Wood1\")\n");

  KFbxScene* lBack = ReadBack("names.obj");
  ASSERT_NE(lBack, nullptr);
  KFbxMesh* lRead = lBack->GetRootNode()->FindChild("Box", false)->GetMesh();
  ASSERT_NE(lRead, nullptr);
  ASSERT_EQ(lRead->GetPolygonCount(), 4);
  EXPECT_EQ(lRead->GetMaterialCount(), 4);
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(kMaterials[p].mWritten);
    KFbxSurfaceLambert* lMaterial =
        dynamic_cast<KFbxSurfaceLambert*>(lRead->GetMaterial(lRead->GetMaterialIndices()->GetAt(p)));
    ASSERT_NE(lMaterial, nullptr);
    EXPECT_STREQ(lMaterial->GetName(), kMaterials[p].mWritten);
    EXPECT_TRUE(Vec(lMaterial->GetDiffuseColor().Get()) == Vec(kMaterials[p].mDiffuse));
  }
  // A second write with the same writer names alike.
  ASSERT_TRUE(WriteObj("again.obj"));
  EXPECT_EQ(FileText(PathOf("again.mtl")), lLibrary);
}

TEST_F(ObjWriterTest, TexturesByPolygonGiveEachPairTheCornersShowOnce) {
  KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, "m");
  KFbxMesh* lMesh =
      AddMesh("mesh", kQuadPoints, {{0, 1, 2}, {0, 2, 3}}, {lMaterial}, {0, 0})->GetMesh();
  AddUVs(lMesh);
  KFbxTexture* lA = Texture("a", "a.png");
  KFbxTexture* lB = Texture("b", "b.png");
  lB->SetSwapUV(true);
  lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
  lMesh->AddTexture(lA);
  lMesh->AddTexture(lB);
  lMesh->GetTextureIndices()->SetCount(2);
  lMesh->GetTextureIndices()->SetAt(0, 0);
  lMesh->GetTextureIndices()->SetAt(1, 1);
  ASSERT_TRUE(WriteObj());
  // The second polygon's texture swaps its UVs: (0, 0) stays the pair the
  // first shows, the others are new.
  EXPECT_EQ(Lines(mText, "vt", 6),
            "vt 0.000000 0.000000\nvt 1.000000 10.000000\nvt 2.000000 20.000000\n"
            "vt 20.000000 2.000000\nvt 30.000000 3.000000\nusemtl m\n");
  EXPECT_EQ(Lines(mText, "usemtl", 4), "usemtl m\nf 1/1 2/2 3/3\nusemtl m1\nf 1/1 3/4 4/5\n");
  EXPECT_EQ(std::string(mMessage.Buffer()),
            "Unable to locate texture file \"a.png\".\nUnable to locate texture file \"b.png\".\n");
}

// Under a texture mapped by polygon, a corner whose UV index names no UV
// (point 2's) is written without one, and the others keep their pairs,
// each distinct one once.
TEST_F(ObjWriterTest, TexturesByPolygonLeaveCornersWithoutUVOut) {
  KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, "m");
  KFbxMesh* lMesh =
      AddMesh("mesh", kQuadPoints, {{0, 1, 2}, {0, 2, 3}}, {lMaterial}, {0, 0})->GetMesh();
  AddUVs(lMesh);
  KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetUVs();
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  for (const int lIndex : {0, 1, 9, 3}) lUVs->GetIndexArray().Add(lIndex);
  KFbxTexture* lB = Texture("b", "b.png");
  lB->SetSwapUV(true);
  lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
  lMesh->AddTexture(Texture("a", "a.png"));
  lMesh->AddTexture(lB);
  lMesh->GetTextureIndices()->SetCount(2);
  lMesh->GetTextureIndices()->SetAt(0, 0);
  lMesh->GetTextureIndices()->SetAt(1, 1);
  ASSERT_TRUE(WriteObj());
  EXPECT_EQ(Lines(mText, "vt", 4),
            "vt 0.000000 0.000000\nvt 1.000000 10.000000\nvt 30.000000 3.000000\nusemtl m\n");
  EXPECT_EQ(Lines(mText, "usemtl", 4), "usemtl m\nf 1/1 2/2 3\nusemtl m1\nf 1/1 3 4/3\n");
  EXPECT_NE(std::string(mMessage.Buffer())
                .find("(1 of 4, its UV count 4): those corners are written without UV\n"),
            std::string::npos)
      << mMessage.Buffer();
}

TEST_F(ObjWriterTest, TriangulationAndErrors) {
  AddMesh("quad", kQuadPoints, {{0, 1, 2, 3}});
  ASSERT_TRUE(WriteObj("out.obj", true));
  EXPECT_EQ(mText.find("f 1 2 3 4"), std::string::npos);
  EXPECT_NE(mText.find("f 1 2 3\n"), std::string::npos);

  KFbxWriterObj lWriter(*mManager);
  ASSERT_TRUE(lWriter.FileCreate(PathOf("x.obj").c_str()));
  KFbxStreamOptions* lWrong = KFbxStreamOptionsDxfWriter::Create(mManager, "");
  EXPECT_FALSE(lWriter.Write(*mScene, lWrong));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eStreamOptionsNotSet);
  lWrong->Destroy();
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  EXPECT_FALSE(GetPropertyBool(lOptions->GetOption("TRIANGULATE")));
  EXPECT_TRUE(GetPropertyBool(lOptions->GetOption("DEFORMATION")));
  lOptions->Destroy();
  // A missing folder of the output is not made: refused with the reason, as
  // a path through a file is.
  EXPECT_FALSE(lWriter.FileCreate(PathOf("made/here/x.obj").c_str()));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotOpened);
  EXPECT_STREQ(lWriter.GetLastErrorString(), "File not opened: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(PathOf("made")));
  WriteFile("file", "");
  EXPECT_FALSE(lWriter.FileCreate(PathOf("file/x.obj").c_str()));
  EXPECT_EQ(lWriter.GetLastErrorID(), KFbxWriter::eFileNotOpened);
}

TEST_F(ObjWriterTest, WrittenFilesReadBackTheSame) {
  KFbxSurfacePhong* lMaterial = KFbxSurfacePhong::Create(mManager, "paint");
  lMaterial->GetDiffuseColor().Set(fbxDouble3(0.25, 0.5, 0.75));
  KFbxMesh* lMesh = AddMesh("box", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}},
                            {{0, 1, 2, 3}, {0, 4, 1}}, {lMaterial}, {0, 0})
                        ->GetMesh();
  AddUVs(lMesh);
  AddNormals(lMesh);
  AddNormals(AddMesh("tri", {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {{0, 1, 2}})->GetMesh());
  ASSERT_TRUE(WriteObj("round.obj"));

  KFbxScene* lBack = ReadBack("round.obj");
  ASSERT_NE(lBack, nullptr);
  KFbxNode* lBox = lBack->GetRootNode()->FindChild("box", false);
  ASSERT_NE(lBox, nullptr);
  KFbxMesh* lRead = lBox->GetMesh();
  EXPECT_EQ(PolygonText(*lRead), PolygonText(*lMesh));
  for (int i = 0; i < lMesh->GetControlPointsCount(); ++i) {
    EXPECT_TRUE(lRead->GetControlPoints()[i] == lMesh->GetControlPoints()[i]) << i;
    EXPECT_TRUE(lRead->GetNormals()[i] == KgeTVector(0, 0, 1, 0)) << i;
    EXPECT_EQ(lRead->GetLayer(0)->GetUVs()->GetDirectArray().GetAt(i).v, 10.0 * i) << i;
  }
  ASSERT_EQ(lRead->GetMaterialCount(), 1);
  KFbxSurfacePhong* lPaint = dynamic_cast<KFbxSurfacePhong*>(lRead->GetMaterial(0));
  ASSERT_NE(lPaint, nullptr);
  EXPECT_STREQ(lPaint->GetName(), "paint");
  EXPECT_TRUE(Vec(lPaint->GetDiffuseColor().Get()) == KgeTVector(0.25, 0.5, 0.75, 0));
  // The mesh without a material takes the default entry back.
  KFbxMesh* lTri = lBack->GetRootNode()->FindChild("tri", false)->GetMesh();
  EXPECT_STREQ(lTri->GetMaterial(0)->GetName(), "default1");
  EXPECT_TRUE(lTri->GetControlPoints()[1] == KgeTVector(6, 5, 5, 1));
  // Written again, the scene read back gives the same OBJ text.
  const std::string lFirst = mText;
  std::filesystem::create_directory(PathOf("second"));
  ASSERT_TRUE(WriteObj("second/round.obj", false, true, lBack));
  EXPECT_EQ(mText, lFirst);
  // And read once more, the same scene.
  KFbxScene* lThird = ReadBack("second/round.obj");
  ASSERT_NE(lThird, nullptr);
  EXPECT_EQ(SceneDump(*lThird), SceneDump(*lBack));
}

// Materials whose names hold blanks, or differ only by them or by letter
// case, are written under names of their own and read back each as itself:
// no two merge, and each face keeps its colour.
TEST_F(ObjWriterTest, MaterialNamesWithBlanksReadBackApart) {
  const struct {
    const char* mName;
    fbxDouble3 mDiffuse;
  } kMaterials[] = {{"wood a", fbxDouble3(1, 0, 0)},
                    {"wood_a", fbxDouble3(0, 0, 1)},
                    {"Wood a", fbxDouble3(0, 1, 0)},
                    {"wood b", fbxDouble3(1, 1, 0)}};
  std::vector<KFbxSurfaceMaterial*> lMaterials;
  for (const auto& lEntry : kMaterials) {
    KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, lEntry.mName);
    lMaterial->GetDiffuseColor().Set(lEntry.mDiffuse);
    lMaterials.push_back(lMaterial);
  }
  AddMesh("wall", kQuadPoints, {{0, 1, 2}, {0, 2, 3}, {1, 2, 3}, {0, 1, 3}}, lMaterials, {0, 1, 2, 3});
  ASSERT_TRUE(WriteObj("names.obj"));
  EXPECT_NE(std::string(mMessage.Buffer()).find("OBJ names hold no blanks"), std::string::npos)
      << mMessage.Buffer();

  KFbxScene* lBack = ReadBack("names.obj");
  ASSERT_NE(lBack, nullptr);
  KFbxNode* lWall = lBack->GetRootNode()->FindChild("wall", false);
  ASSERT_NE(lWall, nullptr);
  KFbxMesh* lRead = lWall->GetMesh();
  ASSERT_EQ(lRead->GetPolygonCount(), 4);
  EXPECT_EQ(lRead->GetMaterialCount(), 4);
  std::set<std::string> lNames;
  for (int p = 0; p < 4; ++p) {
    SCOPED_TRACE(kMaterials[p].mName);
    KFbxSurfaceLambert* lMaterial =
        dynamic_cast<KFbxSurfaceLambert*>(lRead->GetMaterial(lRead->GetMaterialIndices()->GetAt(p)));
    ASSERT_NE(lMaterial, nullptr);
    lNames.insert(lMaterial->GetName());
    EXPECT_TRUE(Vec(lMaterial->GetDiffuseColor().Get()) == Vec(kMaterials[p].mDiffuse));
  }
  EXPECT_EQ(lNames.size(), 4u);
}

TEST_F(ObjWriterTest, TexturedMeshesReadBackWithTheirMapsAndSharedCorners) {
  // A quad of two triangles with UVs per corner (equal on the shared
  // corners) and a textured Phong material, no normals.
  WriteFile("crate.png", "crate pixels");
  KFbxSurfacePhong* lCrate = KFbxSurfacePhong::Create(mManager, "crate");
  lCrate->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.0));
  KFbxMesh* lMesh = AddMesh("box", kQuadPoints, {{0, 1, 2}, {0, 2, 3}}, {lCrate}, {0, 0})->GetMesh();
  lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  lMesh->AddTexture(Texture("crate", PathOf("crate.png")));
  lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
  const int kCorners[6] = {0, 1, 2, 0, 2, 3};
  for (int i = 0; i < 4; ++i) lMesh->AddTextureUV(KgeVector2(0.25 * i, 1.0 - 0.25 * i));
  for (int lCorner : kCorners) lMesh->GetLayer(0)->GetUVs()->GetIndexArray().Add(lCorner);
  std::filesystem::create_directories(PathOf("out"));
  ASSERT_TRUE(WriteObj("out/crate.obj"));
  EXPECT_EQ(FileText(PathOf("out/crate.png")), "crate pixels");

  KFbxScene* lBack = ReadBack("out/crate.obj");
  ASSERT_NE(lBack, nullptr);
  KFbxNode* lBox = lBack->GetRootNode()->FindChild("box", false);
  ASSERT_NE(lBox, nullptr);
  KFbxMesh* lRead = lBox->GetMesh();
  // The shared corners stay shared.
  EXPECT_EQ(PolygonText(*lRead), "[0 1 2][0 2 3]");
  EXPECT_EQ(lRead->GetControlPointsCount(), 4);
  for (int p = 0; p < 2; ++p) {
    for (int c = 0; c < 3; ++c) {
      const int lIndex = lRead->GetTextureUVIndex(p, c);
      ASSERT_GE(lIndex, 0);
      const KgeVector2 lUV = lRead->GetLayer(0)->GetUVs()->GetDirectArray().GetAt(lIndex);
      EXPECT_DOUBLE_EQ(lUV.u, 0.25 * kCorners[3 * p + c]);
    }
  }
  ASSERT_EQ(lRead->GetMaterialCount(), 1);
  KFbxSurfacePhong* lMaterial = dynamic_cast<KFbxSurfacePhong*>(lRead->GetMaterial(0));
  ASSERT_NE(lMaterial, nullptr);
  EXPECT_STREQ(lMaterial->GetName(), "crate");
  EXPECT_TRUE(Vec(lMaterial->GetDiffuseColor().Get()) == KgeTVector(0.5, 0.25, 0.0, 0));
  ASSERT_EQ(lRead->GetTextureCount(), 1);
  EXPECT_STREQ(lRead->GetTexture(0)->GetRelativeFileName(), "crate.png");
  EXPECT_EQ(lRead->GetTextureIndices()->GetAt(1), 0);
}

TEST_F(ObjWriterTest, OpacityIsWrittenAsDissolveAndReadBack) {
  // A quarter transparent Lambert and an opaque Phong: "d" holds the
  // opacity, never a "Tr" that other programs would read as transparency.
  KFbxSurfaceLambert* lGlass = KFbxSurfaceLambert::Create(mManager, "glass");
  lGlass->GetTransparentColor().Set(fbxDouble3(1, 1, 1));
  lGlass->GetTransparencyFactor().Set(0.25);
  KFbxSurfacePhong* lSolid = KFbxSurfacePhong::Create(mManager, "solid");
  AddMesh("pane", kQuadPoints, {{0, 1, 2}}, {lGlass}, {0});
  AddMesh("block", kQuadPoints, {{0, 1, 2}}, {lSolid}, {0});
  ASSERT_TRUE(WriteObj("glass.obj"));
  const std::string lLibrary = FileText(PathOf("glass.mtl"));
  EXPECT_NE(Lines(lLibrary, "newmtl glass", 5).find("d 0.750000\n"), std::string::npos) << lLibrary;
  EXPECT_NE(Lines(lLibrary, "newmtl solid", 7).find("d 1.000000\n"), std::string::npos) << lLibrary;
  EXPECT_EQ(lLibrary.find("Tr "), std::string::npos);

  KFbxScene* lBack = ReadBack("glass.obj");
  ASSERT_NE(lBack, nullptr);
  auto Factor = [&](const char* pNode) {
    return static_cast<KFbxSurfaceLambert*>(lBack->GetRootNode()->FindChild(pNode, false)->GetMesh()->GetMaterial(0))
        ->GetTransparencyFactor()
        .Get();
  };
  EXPECT_DOUBLE_EQ(Factor("pane"), 0.25);
  EXPECT_DOUBLE_EQ(Factor("block"), 0.0);
}

// A Collada <constant> surface of emission 0.5 0.25 0 (a material of no
// class of its own, shading "constant"): the library shows its colour unlit
// ("Kd" and "illum 0", as programs show such a surface) and keeps it as the
// emission ("Ke"); read back, the material is constant with that emission.
TEST_F(ObjWriterTest, ConstantEmissionIsWrittenAsKeAndReadBack) {
  WriteFile("glow.dae",
            "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\">\n"
            "<asset><up_axis>Y_UP</up_axis></asset>\n"
            "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><constant>"
            "<emission><color>0.5 0.25 0 1</color></emission></constant></technique>"
            "</profile_COMMON></effect></library_effects>\n"
            "<library_materials><material id=\"glow\" name=\"glow\"><instance_effect "
            "url=\"#fx\"/></material></library_materials>\n"
            "<library_geometries><geometry id=\"g\"><mesh>"
            "<source id=\"p\"><float_array count=\"9\">0 0 0 1 0 0 0 1 0</float_array>"
            "<technique_common><accessor count=\"3\" stride=\"3\"/></technique_common></source>"
            "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
            "<triangles material=\"m\" count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
            "offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry></library_geometries>\n"
            "<library_visual_scenes><visual_scene id=\"s\"><node id=\"lamp\" name=\"lamp\">"
            "<instance_geometry url=\"#g\"><bind_material><technique_common><instance_material "
            "symbol=\"m\" target=\"#glow\"/></technique_common></bind_material></instance_geometry>"
            "</node></visual_scene></library_visual_scenes>\n"
            "<scene><instance_visual_scene url=\"#s\"/></scene>\n</COLLADA>\n");
  KFbxScene* lSource = ImportFile(PathOf("glow.dae"));
  ASSERT_NE(lSource, nullptr);
  ASSERT_TRUE(WriteObj("glow.obj", false, true, lSource));
  EXPECT_STREQ(mMessage.Buffer(), "");
  const std::string lLibrary = FileText(PathOf("glow.mtl"));
  EXPECT_NE(lLibrary.find("\nKd 0.500000 0.250000 0.000000\nKe 0.500000 0.250000 0.000000\n"
                          "illum 0\n"),
            std::string::npos)
      << lLibrary;

  KFbxScene* lBack = ReadBack("glow.obj");
  ASSERT_NE(lBack, nullptr);
  KFbxNode* lLamp = lBack->GetRootNode()->FindChild("lamp", false);
  ASSERT_TRUE(lLamp && lLamp->GetMesh());
  KFbxSurfaceLambert* lGlow = dynamic_cast<KFbxSurfaceLambert*>(lLamp->GetMesh()->GetMaterial(0));
  ASSERT_NE(lGlow, nullptr);
  EXPECT_EQ(KString(lGlow->GetShadingModel().Get()).CompareNoCase("constant"), 0);
  EXPECT_TRUE(Vec(lGlow->GetEmissiveColor().Get()) == KgeTVector(0.5, 0.25, 0, 0));
  EXPECT_EQ(lGlow->GetEmissiveFactor().Get(), 1.0);
}

TEST_F(ObjWriterTest, TheExporterWritesThroughTheRegistry) {
  AddMesh("tri", kQuadPoints, {{0, 1, 2}});
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  const int lFormat = GetIOPluginRegistry()->FindWriterByExtension("obj");
  EXPECT_EQ(lFormat, 7);
  lExporter->SetFileFormat(lFormat);
  ASSERT_TRUE(lExporter->Initialize(PathOf("exported.obj").c_str()));
  EXPECT_TRUE(lExporter->Export(*mScene));
  lExporter->Destroy();
  EXPECT_NE(FileText(PathOf("exported.obj")).find("f 1 2 3\n"), std::string::npos);
}

TEST_F(ObjWriterTest, NormalsByPolygonVertexAreWrittenOncePerValue) {
  KFbxMesh* lMesh = AddMesh("corners", kQuadPoints, {{0, 1, 2}, {0, 2, 3}})->GetMesh();
  lMesh->InitNormals(6);
  ASSERT_EQ(lMesh->GetNormalsMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  for (int i = 0; i < 6; ++i) lMesh->GetNormals()[i] = KgeTVector(0, i < 3 ? 1 : -1, 0, 0);
  ASSERT_TRUE(WriteObj());
  EXPECT_EQ(Lines(mText, "vn", 4),
            "vn 0.000000 1.000000 0.000000\nvn 0.000000 -1.000000 0.000000\n"
            "f 1//1 2//1 3//1\nf 1//2 3//2 4//2\n");
}

TEST_F(ObjWriterTest, FailuresOfTheStreamsAreReported) {
  KFbxSurfaceLambert* lMaterial = KFbxSurfaceLambert::Create(mManager, "m");
  AddMesh("mesh", kQuadPoints, {{0, 1, 2}}, {lMaterial}, {0});
  // A library that cannot be made fails the write, with the reason: the
  // file would name materials it has no library for.
  std::filesystem::create_directories(PathOf("out.mtl"));
  KFbxWriterObj lLibraryWriter(*mManager);
  KFbxStreamOptions* lOptions = lLibraryWriter.GetWriteOptions();
  EXPECT_FALSE(WriteWith(lLibraryWriter, PathOf("out.obj"), lOptions));
  lOptions->Destroy();
  EXPECT_EQ(lLibraryWriter.GetLastErrorID(), KFbxWriter::eFileNotCreated);
  EXPECT_EQ(std::string(lLibraryWriter.GetLastErrorString()),
            "Unable to create material file \"" + PathOf("out.mtl") + "\": Is a directory");
  // A full disk fails the write.
  KFbxWriterObj lWriter(*mManager);
  ExpectFullDiskFails(lWriter);
}

// Deformations baked into the written points.
class DeformationTest : public ObjWriterTest {
 protected:
  // A mesh node "skinned" of one point at the origin and, when pLinkMode is
  // not -1, a cluster of link mode pLinkMode weighing it 0.25 towards a bone
  // at x = 4.
  KFbxMesh* Skinned(int pLinkMode) {
    KFbxMesh* lMesh = AddMesh("skinned", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}})->GetMesh();
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    lBone->SetLclTranslation(fbxDouble3(4, 0, 0));
    Root()->AddChild(lBone);
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(lBone);
    lCluster->SetLinkMode(pLinkMode);
    lCluster->AddControlPointIndex(0, 0.25);
    lCluster->AddControlPointIndex(99, 1.0);  // outside the points: passed over
    lMesh->AddCluster(lCluster);
    return lMesh;
  }
};

TEST_F(DeformationTest, ShapeWeightsArePercent) {
  KFbxNode* lNode = AddMesh("morph", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  KFbxMesh* lMesh = lNode->GetMesh();
  const double kTargets[2][3] = {{2, 0, 0}, {0, 0, 4}};
  for (int s = 0; s < 2; ++s) {
    KFbxShape* lShape = KFbxShape::Create(mManager, "");
    lShape->InitControlPoints(3);
    for (int i = 0; i < 3; ++i) {
      lShape->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
      lShape->GetControlPoints()[i][s == 0 ? 0 : 2] += kTargets[s][s == 0 ? 0 : 2];
    }
    ASSERT_EQ(lMesh->AddShape(lShape, s == 0 ? "wide" : "deep"), s);
    KFCurve* lCurve = lMesh->GetShapeChannel(lNode->GetDefaultTakeNode(), s);
    ASSERT_NE(lCurve, nullptr);
    lCurve->SetValue(s == 0 ? 100.0f : 50.0f);
  }
  // 100 moves by the whole offset, 50 by half; each taken against the
  // points as given.
  std::vector<KgeTVector> lPoints(lMesh->GetControlPoints(), lMesh->GetControlPoints() + 3);
  const KgeTVector lOwn = lPoints[1];
  ApplyShapeDeformation(lNode, lMesh, lPoints.data());
  EXPECT_TRUE(lPoints[1] == KgeTVector(3, 0, 2, 1));
  // Through the writer, the file holds the deformed points and the scene
  // keeps its own.
  ASSERT_TRUE(WriteObj());
  EXPECT_NE(mText.find("v 3.000000 0.000000 2.000000\n"), std::string::npos);
  EXPECT_TRUE(lMesh->GetControlPoints()[1] == lOwn);
}

TEST_F(DeformationTest, SkinLinkModes) {
  // Mode 2 keeps 0.75 of the point's own position; mode 1 adds the weighted
  // move; mode 0 divides by the weight, so the one cluster moves it fully.
  const double kExpected[3] = {4.0, 1.0, 1.0};
  for (int lMode = 0; lMode < 3; ++lMode) {
    mScene->Clear();
    KFbxMesh* lMesh = Skinned(lMode);
    std::vector<KgeTVector> lPoints(lMesh->GetControlPoints(), lMesh->GetControlPoints() + 3);
    ApplySkinDeformation(KgeMatrix(), lMesh, lPoints.data());
    EXPECT_NEAR(lPoints[0][0], kExpected[lMode], 1e-9) << lMode;
    EXPECT_TRUE(lPoints[1] == KgeTVector(0, 1, 0, 1)) << lMode;  // not weighed: stays
  }
  // A mesh without a skin keeps its points.
  KFbxMesh* lBare = AddMesh("plain", kQuadPoints, {{0, 1, 2}})->GetMesh();
  std::vector<KgeTVector> lPoints(lBare->GetControlPoints(), lBare->GetControlPoints() + 4);
  ApplySkinDeformation(KgeMatrix(), lBare, lPoints.data());
  EXPECT_TRUE(lPoints[1] == KgeTVector(1, 0, 0, 1));
}

TEST_F(DeformationTest, SkinPlacesJointsAsEvaluationDoes) {
  // A joint at (1, 0, 0) turned by a pre-rotation of 90 degrees about Z, its
  // bind placement (that pre-rotation included) kept by the cluster. Posed
  // by 90 degrees about X, the point (2, 0, 0) one unit along the joint's x
  // axis moves to (1, 0, -1); without the pre-rotation it would not move.
  KFbxMesh* lMesh = AddMesh("skinned", {{2, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{0, 1, 2}})->GetMesh();
  KFbxNode* lJoint = KFbxNode::Create(mManager, "joint");
  Root()->AddChild(lJoint);
  lJoint->SetLclTranslation(fbxDouble3(1, 0, 0));
  lJoint->SetRotationActive(true);
  lJoint->SetPreRotation(0, KgeTVector(0, 0, 90, 0));
  KgeMatrix lBind;
  lBind.SetTRS(KgeTVector(1, 0, 0, 0), KgeTVector(0, 0, 90, 0), KgeTVector(1, 1, 1, 0));
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
  lCluster->SetLink(lJoint);
  lCluster->SetLinkMode(0);
  lCluster->SetTransformLinkMatrix(lBind);
  lCluster->AddControlPointIndex(0, 1.0);
  lMesh->AddCluster(lCluster);
  lJoint->SetLclRotation(fbxDouble3(90, 0, 0));

  std::vector<KgeTVector> lPoints(lMesh->GetControlPoints(), lMesh->GetControlPoints() + 3);
  ApplySkinDeformation(KgeMatrix(), lMesh, lPoints.data());
  const double kPosed[3] = {1, 0, -1};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(lPoints[0][c], kPosed[c], 1e-9) << c;
  // The file holds the posed point; the scene keeps the bind one.
  ASSERT_TRUE(WriteObj());
  EXPECT_NE(mText.find("v 1.000000 0.000000 -1.000000\n"), std::string::npos) << mText;
  EXPECT_TRUE(lMesh->GetControlPoints()[0] == KgeTVector(2, 0, 0, 1));
}

// A joint turned and scaled unevenly, off the origin, skins a triangle of a
// mesh node that is itself placed off the origin and turned: the bind
// placement of the link then has rows that are not at right angles once
// inverted, and the move of the skin is the inverse of such a product. Each
// point is given in the joint's own space (its bind place the joint's
// evaluated global matrix times it), so where the posed joint carries it
// is the scene's own evaluation of the joint times the same point, with
// no inverse taken by the test. OBJ and DXF, which bake the skin through
// one piece, both write the points there.
TEST_F(DeformationTest, AJointTurnedAndScaledUnevenlyCarriesThePointsWhereTheSceneDoes) {
  const KgeTVector kInJoint[3] = {KgeTVector(0, 0, 0, 1), KgeTVector(2, 0, 0, 1),
                                  KgeTVector(0, 1, 1, 1)};
  KFbxWriterObj lObj(*mManager);
  KFbxWriterDxf lDxf(*mManager);
  const struct {
    const char* mName;
    KFbxWriter* mWriter;
    const char* mFile;
  } kWriters[] = {{"OBJ", &lObj, "posed.obj"}, {"DXF", &lDxf, "posed.dxf"}};
  for (const auto& lWriter : kWriters) {
    SCOPED_TRACE(lWriter.mName);
    mScene->Clear();
    KFbxNode* lJoint = KFbxNode::Create(mManager, "joint");
    Root()->AddChild(lJoint);
    lJoint->SetLclTranslation(fbxDouble3(3, -2, 5));
    lJoint->SetLclRotation(fbxDouble3(20, 40, 70));
    lJoint->SetLclScaling(fbxDouble3(1, 3, 0.5));
    KFbxNode* lNode = AddMesh("skinned", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {{0, 1, 2}});
    lNode->SetLclTranslation(fbxDouble3(1, 2, 3));
    lNode->SetLclRotation(fbxDouble3(0, 30, 0));
    const KgeMatrix lMeshGlobal = lNode->GetGlobalMatrix();
    const KgeMatrix lBind = lJoint->GetGlobalMatrix();
    // The mesh's own points: the bind places, brought into the mesh node's
    // space by its turn and move undone (the node is not scaled).
    const KgeTVector lMeshOrigin = lMeshGlobal.GetT();
    KFbxMesh* lMesh = lNode->GetMesh();
    for (int i = 0; i < 3; ++i) {
      const KgeTVector lWorld = lBind.MultT(kInJoint[i]);
      const double lOffset[3] = {lWorld.x - lMeshOrigin.x, lWorld.y - lMeshOrigin.y,
                                 lWorld.z - lMeshOrigin.z};
      KgeTVector& lPoint = lMesh->GetControlPoints()[i];
      for (int c = 0; c < 3; ++c) {
        // Row c of the node's turn is the image of axis c: the transposed
        // turn takes the offset back.
        lPoint[c] = lOffset[0] * lMeshGlobal.m[4 * c] + lOffset[1] * lMeshGlobal.m[4 * c + 1] +
                    lOffset[2] * lMeshGlobal.m[4 * c + 2];
      }
      lPoint.w = 1.0;
    }
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(lJoint);
    lCluster->SetLinkMode(0);
    lCluster->SetTransformMatrix(lMeshGlobal);
    lCluster->SetTransformLinkMatrix(lBind);
    for (int i = 0; i < 3; ++i) lCluster->AddControlPointIndex(i, 1.0);
    lMesh->AddCluster(lCluster);
    // Posed: turned otherwise and moved.
    lJoint->SetLclRotation(fbxDouble3(-35, 10, 55));
    lJoint->SetLclTranslation(fbxDouble3(4, -1, 6));
    const KgeMatrix lPosed = lJoint->GetGlobalMatrix();

    KFbxStreamOptions* lOptions = lWriter.mWriter->GetWriteOptions();
    lOptions->SetBoolOption("DEFORMATION", true);
    const bool lWritten = WriteWith(*lWriter.mWriter, PathOf(lWriter.mFile), lOptions);
    lOptions->Destroy();
    ASSERT_TRUE(lWritten);
    KFbxScene* lBack = ImportFile(PathOf(lWriter.mFile));
    ASSERT_NE(lBack, nullptr);
    // The one mesh read, wherever the reader hangs its node.
    KFbxMesh* lRead = nullptr;
    std::vector<KFbxNode*> lNodes = {lBack->GetRootNode()};
    while (!lNodes.empty() && !lRead) {
      KFbxNode* lNext = lNodes.back();
      lNodes.pop_back();
      lRead = lNext->GetMesh();
      for (int i = 0; i < lNext->GetChildCount(); ++i) lNodes.push_back(lNext->GetChild(i));
    }
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetControlPointsCount(), 3);
    for (int i = 0; i < 3; ++i) {
      const KgeTVector lExpected = lPosed.MultT(kInJoint[i]);
      // Each expected point is among those read, in whatever order.
      double lNearest = 1e300;
      for (int k = 0; k < 3; ++k) {
        const KgeTVector& lGot = lRead->GetControlPoints()[k];
        const double lDistance = std::fabs(lGot.x - lExpected.x) +
                                 std::fabs(lGot.y - lExpected.y) + std::fabs(lGot.z - lExpected.z);
        lNearest = std::min(lNearest, lDistance);
      }
      EXPECT_LT(lNearest, 1e-4) << i << ": " << lExpected.x << " " << lExpected.y << " "
                                << lExpected.z;
    }
  }
}

// A posed skin turns the normals with their points, however the mesh holds
// them (by point or by corner, directly or through an index array): the
// triangle's normals face +z in the bind pose, and its joint, turned by 90
// degrees about X, faces them to -y. The caller's normals stay as they are.
TEST_F(DeformationTest, SkinTurnsTheNormalsOfEveryLayout) {
  const struct {
    const char* mLabel;
    KFbxLayerElement::EMappingMode mMapping;
    KFbxLayerElement::EReferenceMode mReference;
  } kLayouts[] = {
      {"ByPointDirect", KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eDIRECT},
      {"ByPointIndexed", KFbxLayerElement::eBY_CONTROL_POINT, KFbxLayerElement::eINDEX_TO_DIRECT},
      {"ByCornerDirect", KFbxLayerElement::eBY_POLYGON_VERTEX, KFbxLayerElement::eDIRECT},
      {"ByCornerIndexed", KFbxLayerElement::eBY_POLYGON_VERTEX,
       KFbxLayerElement::eINDEX_TO_DIRECT},
  };
  for (const auto& lLayout : kLayouts) {
    SCOPED_TRACE(lLayout.mLabel);
    mScene->Clear();
    KFbxMesh* lMesh = AddMesh("skinned", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}})->GetMesh();
    KFbxLayerElementNormal* lNormals = mManager->CreateLayerElementNormal("");
    lNormals->SetMappingMode(lLayout.mMapping);
    lNormals->SetReferenceMode(lLayout.mReference);
    if (lLayout.mReference == KFbxLayerElement::eDIRECT) {
      for (int k = 0; k < 3; ++k) lNormals->GetDirectArray().Add(KgeTVector(0, 0, 1, 0));
    } else {
      lNormals->GetDirectArray().Add(KgeTVector(0, 0, 1, 0));
      for (int k = 0; k < 3; ++k) lNormals->GetIndexArray().Add(0);
    }
    lMesh->GetLayer(0)->SetNormals(lNormals);
    KFbxNode* lJoint = KFbxNode::Create(mManager, "joint");
    Root()->AddChild(lJoint);
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(lJoint);
    lCluster->SetLinkMode(0);
    for (int i = 0; i < 3; ++i) lCluster->AddControlPointIndex(i, 1.0);
    lMesh->AddCluster(lCluster);
    lJoint->SetLclRotation(fbxDouble3(90, 0, 0));

    ASSERT_TRUE(WriteObj());
    EXPECT_EQ(Lines(mText, "v ", 3),
              "v 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
              "v 0.000000 0.000000 1.000000\n");
    EXPECT_EQ(Lines(mText, "vn", 2), "vn 0.000000 -1.000000 0.000000\nf 1//1 2//1 3//1\n");
    EXPECT_TRUE(lNormals->GetDirectArray().GetAt(0) == KgeTVector(0, 0, 1, 0));
  }
}

// The "v" or "vn" lines of an OBJ text, as numbers.
std::vector<std::array<double, 3>> TripleLines(const std::string& pText, const char* pKey) {
  std::vector<std::array<double, 3>> lTriples;
  std::istringstream lLines(pText);
  std::string lLine;
  const std::string lStart = std::string(pKey) + " ";
  while (std::getline(lLines, lLine)) {
    if (lLine.compare(0, lStart.size(), lStart) != 0) continue;
    std::array<double, 3> lTriple{};
    std::istringstream lValues(lLine.substr(lStart.size()));
    lValues >> lTriple[0] >> lTriple[1] >> lTriple[2];
    lTriples.push_back(lTriple);
  }
  return lTriples;
}

double Dot(const std::array<double, 3>& pA, const std::array<double, 3>& pB) {
  return pA[0] * pB[0] + pA[1] * pB[1] + pA[2] * pB[2];
}

std::array<double, 3> Minus(const std::array<double, 3>& pA, const std::array<double, 3>& pB) {
  return {pA[0] - pB[0], pA[1] - pB[1], pA[2] - pB[2]};
}

// The normals a file holds stand at right angles to its triangle, as
// another program sees it, wherever the joint and however the node is
// scaled: a triangle in the plane y = 0 of its mesh, its normals (0, -1, 0)
// by point, on a node scaled unevenly (itself, or through its parent under
// a turn of its own), bound to a joint at (0, 0, 500) that is then turned
// (or no skin at all).
TEST_F(DeformationTest, NormalsStayAtRightAnglesOffTheOriginAndUnderUnevenScale) {
  const struct {
    const char* mLabel;
    std::array<double, 3> mScaling;
    std::array<double, 3> mRotation;
    std::array<double, 3> mParentScaling;
    bool mSkin;
    std::array<double, 3> mJointTurn;
    std::array<double, 3> mNormal;  // the written normal expected
  } kCases[] = {
      {"TurnedJointOffTheOrigin", {1, 3, 1}, {0, 0, 0}, {1, 1, 1}, true, {90, 0, 0}, {0, 0, -1}},
      {"TurnedNodeAndJoint", {1, 3, 1}, {0, 0, 45}, {1, 1, 1}, true, {0, 0, 30},
       {0.96592582628906831, -0.25881904510252074, 0}},
      {"TurnedChildOfAScaledParent", {1, 1, 1}, {0, 0, 45}, {1, 3, 1}, false, {0, 0, 0},
       {0.70710678118654757, -0.70710678118654757, 0}},
      // Bound where the parent's scaling shears the child's turn (the
      // bind matrix the affine product of the two): the normal of the
      // sheared triangle, turned by the joint.
      {"TurnedChildOfAScaledParentSkinned", {1, 1, 1}, {0, 0, 45}, {1, 3, 1}, true, {30, 0, 0},
       {0.94868329805051377, -0.27386127875258304, -0.15811388300841897}},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mLabel);
    mScene->Clear();
    KFbxNode* lParent = KFbxNode::Create(mManager, "parent");
    Root()->AddChild(lParent);
    lParent->SetLclScaling(fbxDouble3(lCase.mParentScaling[0], lCase.mParentScaling[1],
                                      lCase.mParentScaling[2]));
    KFbxNode* lNode =
        AddMesh("skinned", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 2}}, {}, {}, lParent);
    lNode->SetLclScaling(fbxDouble3(lCase.mScaling[0], lCase.mScaling[1], lCase.mScaling[2]));
    lNode->SetLclRotation(fbxDouble3(lCase.mRotation[0], lCase.mRotation[1], lCase.mRotation[2]));
    KFbxMesh* lMesh = lNode->GetMesh();
    lMesh->InitNormals(0);
    for (int i = 0; i < 3; ++i) lMesh->GetNormals()[i] = KgeTVector(0, -1, 0, 0);
    if (lCase.mSkin) BindToJoint(lNode, {0, 0, 500}, lCase.mJointTurn);

    ASSERT_TRUE(WriteObj());
    const auto lPoints = TripleLines(mText, "v");
    const auto lNormals = TripleLines(mText, "vn");
    ASSERT_EQ(lPoints.size(), 3u);
    ASSERT_EQ(lNormals.size(), 1u) << mText;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(lNormals[0][c], lCase.mNormal[c], 1e-5) << c;
    EXPECT_NEAR(Dot(lNormals[0], Minus(lPoints[1], lPoints[0])), 0.0, 1e-5);
    EXPECT_NEAR(Dot(lNormals[0], Minus(lPoints[2], lPoints[0])), 0.0, 1e-5);
    // The caller's normals stay as they are.
    EXPECT_TRUE(lMesh->GetNormals()[0] == KgeTVector(0, -1, 0, 0));
    // The first case's triangle turned about the joint, as the file
    // places it.
    if (lCase.mJointTurn[0] == 90) {
      const std::array<double, 3> kTurned[3] = {{0, 500, 500}, {1, 500, 500}, {0, 499, 500}};
      for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(lPoints[i][c], kTurned[i][c], 1e-5) << i << c;
      }
    }
  }
}

// Shapes move points and turn no normal: a shape at its whole weight
// (100), which would have made every normal null, keeps them.
TEST_F(DeformationTest, AWholeShapeKeepsTheNormals) {
  KFbxNode* lNode = AddMesh("morph", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  KFbxMesh* lMesh = lNode->GetMesh();
  AddNormals(lMesh);
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) {
    lShape->GetControlPoints()[i] = lMesh->GetControlPoints()[i];
    lShape->GetControlPoints()[i][2] += 1.0;
  }
  ASSERT_EQ(lMesh->AddShape(lShape, "lift"), 0);
  KFCurve* lCurve = lMesh->GetShapeChannel(lNode->GetDefaultTakeNode(), 0);
  ASSERT_NE(lCurve, nullptr);
  lCurve->SetValue(100.0f);
  ASSERT_TRUE(WriteObj());
  EXPECT_NE(mText.find("v 1.000000 0.000000 1.000000\n"), std::string::npos) << mText;
  EXPECT_EQ(Lines(mText, "vn", 2), "vn 0.000000 0.000000 1.000000\nf 1//1 2//1 3//1\n");
}

TEST_F(DeformationTest, MatrixHelpers) {
  KgeMatrix lMatrix;
  AddToDiagonal(lMatrix, 2.0);
  EXPECT_EQ(lMatrix.m[0], 3.0);
  EXPECT_EQ(lMatrix.m[15], 3.0);
  EXPECT_EQ(lMatrix.m[1], 0.0);
  ScaleMatrix(lMatrix, 0.5);
  EXPECT_EQ(lMatrix.m[5], 1.5);
  AddMatrix(lMatrix, KgeMatrix());
  EXPECT_EQ(lMatrix.m[10], 2.5);
  KFbxNode* lParent = KFbxNode::Create(mManager, "parent");
  KFbxNode* lChild = KFbxNode::Create(mManager, "child");
  lParent->AddChild(lChild);
  lParent->SetLclTranslation(fbxDouble3(1, 0, 0));
  lParent->SetLclScaling(fbxDouble3(2, 2, 2));
  lChild->SetLclTranslation(fbxDouble3(0, 1, 0));
  const KgeTVector lOrigin = GetNodeDefaultGlobalMatrix(lChild).MultT(KgeTVector(0, 0, 0, 1));
  EXPECT_TRUE(lOrigin == KgeTVector(1, 2, 0, 0));
  EXPECT_TRUE(GetNodeLocalMatrix(lChild).GetT() == KgeTVector(0, 1, 0, 0));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
