// Materials, textures, UV sets, names, shadows and the take of one scene made
// in code through every output format and back: each value the format can
// hold comes back (a texture by the file its name resolves to from the
// output's folder), and the writer's message names each kind it cannot hold.
#include <cmath>
#include <string>
#include <vector>

#include "../collada/collada_pose_test_util.h"
#include "../collada/collada_schema_util.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "formats_test_util.h"
#include "io/files/kcompanionfile.h"
#include "io/plugins/kfbxioregistry.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace test {
namespace everyoutputmaterials {

// What an output format holds of the scene below.
enum Holds : unsigned {
  kTextures = 1,       // diffuse textures and their files
  kOtherMaps = 2,      // specular, opacity, self-illumination and reflection maps
  kSecondUVSet = 4,    // a second UV set without textures
  kLights = 8,         // lights and whether they cast shadows
  kOmniShadows = 16,   // shadows of omni (point) lights
  kTake = 32,          // the take's span
  kExactNames = 64,    // names with blanks, '-' and letters outside ASCII
  kMaterials = 128,    // materials and their shading
  kConstant = 256,     // constant (unlit) shading
  kShininessZero = 512,
  kRelativeNames = 1024,  // the relative name of a texture not on this machine
  kBumpMap = 2048,     // a bump map
};

struct OutputFormat {
  const char* mName;
  int mWriter;
  const char* mExtension;
  unsigned mHolds;
  // What the writer's message says of what the format cannot hold.
  std::vector<std::string> mWarnings;
};

const unsigned kFbx = kTextures | kOtherMaps | kBumpMap | kSecondUVSet | kLights | kOmniShadows |
                      kTake | kExactNames | kMaterials | kConstant | kShininessZero | kRelativeNames;
const char kOtherMachine[] = "D:/Dev/scenes/textures/checker.png";

const std::vector<OutputFormat>& Outputs() {
  static const std::vector<OutputFormat> kOutputs = {
      {"FBX 6 binary", eFbxWriterFbx6Binary, "fbx", kFbx, {}},
      {"FBX 6 ASCII", eFbxWriterFbx6Ascii, "fbx", kFbx, {}},
      {"FBX 5 ASCII",
       eFbxWriterFbx5Ascii,
       "fbx",
       kFbx & ~(kOtherMaps | kBumpMap | kLights | kOmniShadows),
       {"is not written: FBX 5 files hold diffuse textures only", "UV set name",
        "properties of the Light \"Lamp\" are not written: FBX 5 files cannot hold them (and 1 "
        "more like it)\n  \"CastShadows\""}},
      {"Collada",
       eFbxWriterCollada,
       "dae",
       kFbx & ~(kTake | kBumpMap),
       {"Texture \"bump.png\" of channel Bump is not written: Collada's common profile holds no such map"}},
      {"3DS",
       eFbxWriter3ds,
       "3ds",
       kTextures | kOtherMaps | kBumpMap | kLights | kMaterials,
       {"UV set", "node names shortened", "1 omni light's shadows not written",
        "1 shininess exponent outside 1 to 1024 not written", "constant shading",
        "2 skeleton joints not written", "1 take name not written",
        "take span rounded to whole frames of 1/30 s",
        std::string("Unable to locate texture file \"") + kOtherMachine + "\""}},
      {"OBJ",
       eFbxWriterObj,
       "obj",
       kTextures | kOtherMaps | kBumpMap | kMaterials | kConstant | kShininessZero,
       {"more than one UV set per mesh", "lights not written: OBJ holds no lights",
        "2 skeletons not written: OBJ holds no skeletons",
        "changed: OBJ names hold no blanks",
        "(\"01 - Default\" written as \"01_-_Default\")",
        std::string("Unable to locate texture file \"") + kOtherMachine + "\""}},
      {"DXF",
       eFbxWriterDxf,
       "dxf",
       0,
       {"textures not written: DXF holds no textures", "UV sets not written: DXF holds no UV sets",
        "lights not written: DXF holds no lights", "written as colour indices",
        "2 skeletons not written: DXF holds no skeletons",
        "changed: DXF layer names hold ASCII letters, digits, '-', '_' and '$', one name a layer whatever its case",
        "(\"Terraind\xC3\xA6k\" written as \"Terraindaek\")",
        "reads back as \"Material", "is not written: DXF holds a material's diffuse colour alone",
        "are written as one colour (index 254): DXF tells materials apart by their colour alone"}},
  };
  return kOutputs;
}

// The maps besides the diffuse one: their channel and file.
struct OtherMap {
  int mChannel;
  const char* mFile;
};
const OtherMap kMapFiles[] = {
    {KFbxLayerElement::eSPECULAR_TEXTURES, "spec.png"},
    {KFbxLayerElement::eTRANSPARENT_TEXTURES, "opacity.png"},
    {KFbxLayerElement::eBUMP_TEXTURES, "bump.png"},
    {KFbxLayerElement::eEMISSIVE_TEXTURES, "glow.png"},
    {KFbxLayerElement::eREFLECTION_TEXTURES, "mirror.png"},
};

// The names of the meshes, and as OBJ and DXF write the one with blanks.
const char* const kMeshNames[] = {"Door-01", "Terraind\xC3\xA6k", "01 - Default"};

class EveryOutputMaterialsTest : public FormatsTest {
 protected:
  std::string InputFolder() const { return PathOf("in"); }
  std::string ImagePath(const char* pName) const { return InputFolder() + "/maps/" + pName; }

  KFbxTexture* Texture(const char* pName, const std::string& pFile, const char* pRelative) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pName);
    lTexture->SetFileName(pFile.c_str());
    if (pRelative) lTexture->SetRelativeFileName(pRelative);
    return lTexture;
  }
  // Puts pTexture on every polygon of pMesh's layer pLayer in pChannel.
  void SetTexture(KFbxMesh* pMesh, int pLayer, int pChannel, KFbxTexture* pTexture) {
    ASSERT_EQ(pMesh->GetLayer(pLayer)->GetTextures(pChannel), nullptr);
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lElement->GetDirectArray().Add(pTexture);
    lElement->GetIndexArray().Add(0);
    pMesh->GetLayer(pLayer)->SetTextures(pChannel, lElement);
  }
  // UVs by polygon vertex on pMesh's layer pLayer, each corner its own.
  void SetUVs(KFbxMesh* pMesh, int pLayer, const char* pName, double pShift) {
    while (pMesh->GetLayerCount() <= pLayer) pMesh->CreateLayer();
    KFbxLayerElementUV* lUVs = mManager->CreateLayerElementUV(pName);
    lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
    for (int c = 0; c < pMesh->GetPolygonVertexCount(); ++c) {
      lUVs->GetDirectArray().Add(KgeVector2(0.25 * c + pShift, 0.5 - 0.125 * c));
    }
    pMesh->GetLayer(pLayer)->SetUVs(lUVs, KFbxLayerElement::eDIFFUSE_TEXTURES);
  }

  // Three meshes named with '-', a letter outside ASCII and blanks; a
  // constant, a Lambert and four Phong materials (shininess 0, 2, 20 and
  // 200) named likewise; a diffuse texture made on another machine
  // ("D:/Dev/...", relative name "textures\checker.png") and one beside the
  // input ("maps/here.png"); specular, opacity, bump, self-illumination and
  // reflection maps; a second UV set "map2" without textures; a spot and an
  // omni light casting shadows; a skeleton of two joints; "Take 001" from
  // 1/24 s to 2 s.
  void BuildScene() {
    std::filesystem::create_directories(InputFolder() + "/maps");
    for (const char* lImage : {"here.png", "spec.png", "opacity.png", "bump.png", "glow.png",
                               "mirror.png"}) {
      std::ofstream(ImagePath(lImage), std::ios::binary) << "image " << lImage;
    }
    KFbxSurfacePhong* lFlat = KFbxSurfacePhong::Create(mManager, "Flat");
    lFlat->GetShadingModel().Set(KString("constant"));
    lFlat->GetDiffuseColor().Set(fbxDouble3(0.2, 0.4, 0.6));
    KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "Matte-01");
    lMatte->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.125));
    KFbxSurfacePhong* lDefault = KFbxSurfacePhong::Create(mManager, "01 - Default");
    lDefault->GetShininessExponent().Set(2.0);
    std::vector<KFbxSurfaceMaterial*> lShiny;
    for (double lExponent : {0.0, 20.0, 200.0}) {
      KFbxSurfacePhong* lPhong =
          KFbxSurfacePhong::Create(mManager, ("Shine" + std::to_string(int(lExponent))).c_str());
      lPhong->GetShininessExponent().Set(lExponent);
      lShiny.push_back(lPhong);
    }
    const std::vector<std::array<double, 3>> lPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 1}};
    const std::vector<std::vector<int>> lTriangles = {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
    KFbxMesh* lDoor = AddMesh(kMeshNames[0], lPoints, lTriangles, {lFlat, lMatte, lDefault}, {0, 1, 2})->GetMesh();
    SetUVs(lDoor, 0, "", 0.0);
    SetUVs(lDoor, 1, "map2", 0.5);
    SetTexture(lDoor, 0, KFbxLayerElement::eDIFFUSE_TEXTURES,
               Texture("Check", kOtherMachine, "textures\\checker.png"));
    for (const OtherMap& lMap : kMapFiles) {
      SetTexture(lDoor, 0, lMap.mChannel, Texture(lMap.mFile, ImagePath(lMap.mFile), nullptr));
    }
    KFbxMesh* lTerrain = AddMesh(kMeshNames[1], lPoints, lTriangles, lShiny, {0, 1, 2})->GetMesh();
    SetUVs(lTerrain, 0, "", 0.25);
    SetTexture(lTerrain, 0, KFbxLayerElement::eDIFFUSE_TEXTURES,
               Texture("Here", ImagePath("here.png"), "maps/here.png"));
    AddMesh(kMeshNames[2], lPoints, {{0, 1, 2}}, {lMatte}, {0});

    for (KFbxLight::ELightType lType : {KFbxLight::eSPOT, KFbxLight::ePOINT}) {
      KFbxLight* lLight = KFbxLight::Create(mManager, "");
      lLight->SetLightType(lType);
      lLight->SetCastShadows(true);
      KFbxNode* lNode = KFbxNode::Create(mManager, lType == KFbxLight::eSPOT ? "Lamp" : "Bulb");
      lNode->SetNodeAttribute(lLight);
      lNode->SetLclTranslation(KgeTVector(0, 5, lType == KFbxLight::eSPOT ? 1 : -1, 0));
      Root()->AddChild(lNode);
    }

    KFbxNode* lParent = Root();
    for (const char* lName : {"hip", "knee"}) {
      KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(mManager, "");
      lSkeleton->SetSkeletonType(lParent == Root() ? KFbxSkeleton::eROOT : KFbxSkeleton::eLIMB_NODE);
      KFbxNode* lJoint = KFbxNode::Create(mManager, lName);
      lJoint->SetNodeAttribute(lSkeleton);
      lJoint->SetLclTranslation(KgeTVector(0, 1, 0, 0));
      lParent->AddChild(lJoint);
      lJoint->AddTakeNode("Take 001");
      lJoint->SetCurrentTakeNode("Take 001");
      KFCurve* lCurve = lJoint->GetCurrentTakeNode()->GetTransformRotationZ();
      lCurve->KeyAppendFast(SecondsTime(1.0 / 24.0), 0.0f);
      lCurve->KeyAppendFast(SecondsTime(2.0), 45.0f);
      lParent = lJoint;
    }
    KFbxTakeInfo lInfo;
    lInfo.mName = "Take 001";
    lInfo.mLocalTimeSpan.Set(SecondsTime(1.0 / 24.0), SecondsTime(2.0));
    lInfo.mReferenceTimeSpan = lInfo.mLocalTimeSpan;
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    mScene->SetCurrentTake("Take 001");
  }

  // The node of pBack written for the mesh pName: by its name, else by the
  // name OBJ and DXF give it (blanks made "_"; DXF: "ae" for the letter
  // "\xC3\xA6"), else by the shortened one 3DS gives it (the start of the
  // name).
  static KFbxNode* BackNode(KFbxScene& pBack, const std::string& pName) {
    std::string lUnderscored = pName;
    for (char& lChar : lUnderscored) {
      if (lChar == ' ') lChar = '_';
    }
    std::string lAscii = lUnderscored;
    for (size_t lAt = lAscii.find("\xC3\xA6"); lAt != std::string::npos; lAt = lAscii.find("\xC3\xA6")) {
      lAscii.replace(lAt, 2, "ae");
    }
    for (const std::string& lName : {pName, lUnderscored, lAscii}) {
      if (KFbxNode* lNode = pBack.FindNodeByName(lName.c_str())) return lNode;
    }
    std::vector<KFbxNode*> lPending{pBack.GetRootNode()};
    while (!lPending.empty()) {
      KFbxNode* lNode = lPending.back();
      lPending.pop_back();
      for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
      const std::string lName = lNode->GetName();
      if (lName.size() >= 4 && pName.compare(0, lName.size(), lName) == 0 && lNode->GetMesh()) return lNode;
    }
    return nullptr;
  }
  static KFbxSurfaceMaterial* BackMaterial(KFbxScene& pBack, const std::string& pName) {
    std::string lUnderscored = pName;
    for (char& lChar : lUnderscored) {
      if (lChar == ' ') lChar = '_';
    }
    for (int i = 0; i < pBack.GetMaterialCount(); ++i) {
      KFbxSurfaceMaterial* lMaterial = pBack.GetMaterial(i);
      const std::string lName = lMaterial ? lMaterial->GetName() : "";
      if (lName == pName || lName == lUnderscored) return lMaterial;
    }
    return nullptr;
  }
  // The texture of pMesh's layer 0 in pChannel whose file holds the bytes
  // of pImage; null when none.
  static KFbxTexture* TextureWithBytes(KFbxMesh* pMesh, int pChannel, const std::string& pImage) {
    const KFbxLayerElementTexture* lElement =
        pMesh && pMesh->GetLayer(0) ? pMesh->GetLayer(0)->GetTextures(pChannel) : nullptr;
    for (int i = 0; lElement && i < lElement->GetDirectArray().GetCount(); ++i) {
      KFbxTexture* lTexture = lElement->GetDirectArray().GetAt(i);
      if (lTexture && FilesHoldSameBytes(lTexture->GetFileName(), pImage.c_str())) return lTexture;
    }
    return nullptr;
  }
  static int UVSetCount(KFbxMesh* pMesh) {
    int lSets = 0;
    for (int l = 0; pMesh && l < pMesh->GetLayerCount(); ++l) {
      if (pMesh->GetLayer(l) && pMesh->GetLayer(l)->GetDiffuseUV()) ++lSets;
    }
    return lSets;
  }
  static bool CastsShadows(KFbxNode* pNode) {
    KFbxLight* lLight = pNode ? pNode->GetLight() : nullptr;
    bool lShadows = false;
    const KFbxProperty lProperty = lLight ? lLight->FindProperty("CastShadows") : KFbxProperty();
    return lProperty.IsValid() && lProperty.Get(&lShadows, eFbxBool) && lShadows;
  }

  // pBack, read from a file of pFormat, holds what the format holds.
  void ExpectHeldValues(const OutputFormat& pFormat, KFbxScene& pBack) {
    const unsigned lHolds = pFormat.mHolds;
    // Names.
    for (const char* lName : kMeshNames) {
      if (lHolds & kExactNames) {
        EXPECT_NE(pBack.FindNodeByName(lName), nullptr) << lName;
      } else {
        EXPECT_NE(BackNode(pBack, lName), nullptr) << lName;
      }
    }
    if (lHolds & kExactNames) {
      EXPECT_NE(BackMaterial(pBack, "01 - Default"), nullptr);
    }
    KFbxNode* lDoor = BackNode(pBack, kMeshNames[0]);
    KFbxNode* lTerrain = BackNode(pBack, kMeshNames[1]);
    ASSERT_TRUE(lDoor && lDoor->GetMesh() && lTerrain && lTerrain->GetMesh());

    // Materials: shading and shininess.
    if (lHolds & kMaterials) {
      KFbxSurfaceMaterial* lFlat = BackMaterial(pBack, "Flat");
      ASSERT_NE(lFlat, nullptr);
      if (lHolds & kConstant) {
        EXPECT_EQ(KString(lFlat->GetShadingModel().Get()).CompareNoCase("constant"), 0)
            << lFlat->GetShadingModel().Get().Buffer();
      }
      KFbxSurfaceMaterial* lMatte = BackMaterial(pBack, "Matte-01");
      ASSERT_NE(lMatte, nullptr);
      EXPECT_TRUE(KString(lMatte->GetShadingModel().Get()).CompareNoCase("lambert") == 0 ||
                  !dynamic_cast<KFbxSurfacePhong*>(lMatte))
          << lMatte->GetShadingModel().Get().Buffer();
      const struct {
        const char* mName;
        double mExponent;
      } kShininess[] = {{"01 - Default", 2.0}, {"Shine0", 0.0}, {"Shine20", 20.0}, {"Shine200", 200.0}};
      for (const auto& lShine : kShininess) {
        if (lShine.mExponent == 0.0 && !(lHolds & kShininessZero)) continue;
        KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(BackMaterial(pBack, lShine.mName));
        ASSERT_NE(lPhong, nullptr) << lShine.mName;
        EXPECT_NEAR(lPhong->GetShininessExponent().Get(), lShine.mExponent, 1e-4) << lShine.mName;
      }
    }

    // Textures: the one on this machine by the file its name resolves to,
    // the other machine's by its relative name.
    if (lHolds & kTextures) {
      EXPECT_NE(TextureWithBytes(lTerrain->GetMesh(), KFbxLayerElement::eDIFFUSE_TEXTURES,
                                 ImagePath("here.png")),
                nullptr);
    }
    if (lHolds & kRelativeNames) {
      const KFbxLayerElementTexture* lDiffuse = lDoor->GetMesh()->GetLayer(0)->GetDiffuseTextures();
      ASSERT_TRUE(lDiffuse && lDiffuse->GetDirectArray().GetCount() > 0);
      std::string lRelative = lDiffuse->GetDirectArray().GetAt(0)->GetRelativeFileName();
      for (char& lChar : lRelative) {
        if (lChar == '\\') lChar = '/';
      }
      EXPECT_EQ(lRelative, "textures/checker.png");
    }
    for (const OtherMap& lMap : kMapFiles) {
      const bool lBump = lMap.mChannel == KFbxLayerElement::eBUMP_TEXTURES;
      if (!(lHolds & (lBump ? kBumpMap : kOtherMaps))) continue;
      EXPECT_NE(TextureWithBytes(lDoor->GetMesh(), lMap.mChannel, ImagePath(lMap.mFile)), nullptr)
          << lMap.mFile;
    }
    if (lHolds & kSecondUVSet) {
      EXPECT_EQ(UVSetCount(lDoor->GetMesh()), 2);
    }

    // Lights and their shadows.
    if (lHolds & kLights) {
      EXPECT_TRUE(CastsShadows(pBack.FindNodeByName("Lamp")));
      if (lHolds & kOmniShadows) {
        EXPECT_TRUE(CastsShadows(pBack.FindNodeByName("Bulb")));
      }
    }
    // The take's span.
    if (lHolds & kTake) {
      const KFbxTakeInfo* lInfo = pBack.GetTakeInfo(KString("Take 001"));
      ASSERT_NE(lInfo, nullptr);
      EXPECT_NEAR(lInfo->mLocalTimeSpan.GetStart().GetSecondDouble(), 1.0 / 24.0, 1e-9);
    }
  }
};

TEST_F(EveryOutputMaterialsTest, EachValueComesBackOrTheMessageNamesIt) {
  BuildScene();
  const std::string lOutput = PathOf("out");
  std::filesystem::create_directories(lOutput);
  for (const OutputFormat& lFormat : Outputs()) {
    SCOPED_TRACE(lFormat.mName);
    const std::string lPath =
        lOutput + "/scene" + std::to_string(lFormat.mWriter) + "." + lFormat.mExtension;
    std::string lMessage;
    ASSERT_TRUE(ExportAs(lFormat.mWriter, lPath, lMessage)) << lMessage;
    for (const std::string& lWarning : lFormat.mWarnings) {
      EXPECT_NE(lMessage.find(lWarning), std::string::npos) << lWarning << "\n" << lMessage;
    }
    if (lFormat.mWriter == eFbxWriterCollada && HaveColladaSchema()) {
      EXPECT_EQ(ValidateCollada(lPath), 0);
    }
    KFbxScene* lBack = ImportFile(lPath);
    ASSERT_NE(lBack, nullptr);
    ExpectHeldValues(lFormat, *lBack);
    lBack->Destroy();
  }
}

// OBJ and DXF names keep every character the format holds (DXF: a Latin
// letter outside ASCII as the ASCII letters it reads as, never the "\U+"
// escape a common DXF library refuses the whole drawing for); what it cannot
// hold becomes "_", and one message line gives the count and an example.
TEST_F(EveryOutputMaterialsTest, NamesKeepTheCharactersTheFormatHolds) {
  const char* const kNames[] = {"Door-01", "Terraind\xC3\xA6k", "01 - Default", "Gr\xC3\xA6s 2"};
  for (const char* lName : kNames) AddMesh(lName, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
  const struct {
    int mWriter;
    const char* mFile;
    std::vector<std::string> mWritten;  // in the file
    std::vector<std::string> mRead;     // the read nodes' names
    const char* mMessage;
  } kCases[] = {
      {eFbxWriterObj,
       "names.obj",
       {"g Door-01\n", "g Terraind\xC3\xA6k\n", "g 01_-_Default\n", "g Gr\xC3\xA6s_2\n"},
       {"Door-01", "Terraind\xC3\xA6k", "01_-_Default", "Gr\xC3\xA6s_2"},
       "2 names changed: OBJ names hold no blanks or control characters and name one group or "
       "material each (\"01 - Default\" written as \"01_-_Default\")\n"},
      {eFbxWriterDxf,
       "names.dxf",
       {"\nDoor-01\n", "\nTerraindaek\n", "\n01_-_Default\n", "\nGraes_2\n"},
       {"Door-01", "Terraindaek", "01_-_Default", "Graes_2"},
       "3 names changed: DXF layer names hold ASCII letters, digits, '-', '_' and '$', one name a layer "
       "whatever its case (\"Terraind\xC3\xA6k\" written as \"Terraindaek\")\n"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mFile);
    std::string lMessage;
    ASSERT_TRUE(ExportAs(lCase.mWriter, PathOf(lCase.mFile), lMessage));
    EXPECT_NE(lMessage.find(lCase.mMessage), std::string::npos) << lMessage;
    const std::string lText = FileText(PathOf(lCase.mFile));
    for (const std::string& lWritten : lCase.mWritten) {
      EXPECT_NE(lText.find(lWritten), std::string::npos) << lWritten;
    }
    KFbxScene* lBack = ImportFile(PathOf(lCase.mFile));
    ASSERT_NE(lBack, nullptr);
    for (const std::string& lName : lCase.mRead) {
      EXPECT_NE(lBack->FindNodeByName(lName.c_str()), nullptr) << lName;
    }
    lBack->Destroy();
  }
  // The scene keeps its own names.
  for (const char* lName : kNames) EXPECT_NE(mScene->FindNodeByName(lName), nullptr) << lName;
}

}  // namespace everyoutputmaterials
}  // namespace test
}  // namespace zevude_2006_11_1
