// DXF drawings in the forms CAD programs write them: layer names in a code
// page other than UTF-8, and the meshes the reader makes of them written to
// other formats.
#include <functional>

#include "core/base/kutf8.h"
#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "formats_test_util.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// A 3DFACE entity on pLayer with colour pColor (none when 0).
std::string Face(const std::string& pLayer, int pColor, double pZ) {
  std::string lFace = "  0\n3DFACE\n  8\n" + pLayer + "\n";
  if (pColor) lFace += " 62\n" + std::to_string(pColor) + "\n";
  const std::string lZ = std::to_string(pZ);
  lFace += " 10\n0.0\n 20\n0.0\n 30\n" + lZ + "\n 11\n1.0\n 21\n0.0\n 31\n" + lZ +
           "\n 12\n1.0\n 22\n1.0\n 32\n" + lZ + "\n 13\n0.0\n 23\n1.0\n 33\n" + lZ + "\n";
  return lFace;
}

// A drawing of faces with and without colours, on layers with and without
// a colour of their own, written with the code page's bytes as older CAD
// programs write them ("Terraindæk" with the byte 0xE6).
std::string Drawing() {
  return "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n"
         "  0\nENDSEC\n"
         "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n2\n"
         "  0\nLAYER\n  2\nTerraind\xE6k\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n"
         "  0\nLAYER\n  2\nPlain\n 70\n0\n 62\n7\n  6\nCONTINUOUS\n"
         "  0\nENDTAB\n  0\nENDSEC\n"
         "  0\nSECTION\n  2\nENTITIES\n" +
         Face("Terraind\xE6k", 0, 0.0) + Face("Terraind\xE6k", 1, 1.0) + Face("Plain", 256, 2.0) +
         Face("Unlisted", 0, 3.0) + "  0\nENDSEC\n  0\nEOF\n";
}

class DxfFileFormsTest : public FormatsTest {
 protected:
  bool ReadDxf(const std::string& pPath, int pDerivation = 0) {
    KFbxReaderDxf lReader(*mManager);
    KFbxStreamOptions* lOptions = lReader.GetReadOptions(false);
    lOptions->SetBoolOption("REFERENCENODE", false);
    lOptions->GetOption("OBJECT DERIVATION").Set(&pDerivation, eFbxInt);
    const bool lResult = ReadWith(lReader, pPath, lOptions);
    lReader.GetMessage(mMessage);
    lOptions->Destroy();
    return lResult;
  }
  KString mMessage;
};

TEST_F(DxfFileFormsTest, Latin1TextReadAsUtf8AndWrittenAsUtf8) {
  const std::string lText = Drawing();
  ASSERT_FALSE(IsValidUtf8(lText.data(), lText.size()));
  ASSERT_TRUE(ReadDxf(WriteFile("terrain.dxf", lText)));
  EXPECT_STREQ(mMessage.Buffer(),
               ("File \"" + PathOf("terrain.dxf") +
                "\" is not UTF-8: its text was read as Latin-1\n")
                   .c_str());
  KFbxNode* lNode = Child("Terraind\xC3\xA6k");
  ASSERT_NE(lNode, nullptr) << ChildNames(Root());
  ASSERT_NE(lNode->GetMesh(), nullptr);
  EXPECT_EQ(lNode->GetMesh()->GetPolygonCount(), 2);

  KFbxWriterDxf lWriter(*mManager);
  KFbxStreamOptions* lOptions = lWriter.GetWriteOptions();
  ASSERT_TRUE(WriteWith(lWriter, PathOf("out.dxf"), lOptions));
  const std::string lWritten = FileText(PathOf("out.dxf"));
  EXPECT_TRUE(IsValidUtf8(lWritten.data(), lWritten.size()));
  EXPECT_NE(lWritten.find("  2\nTerraind"), std::string::npos);

  // A node name that is not UTF-8 in the scene is written as UTF-8.
  lNode->SetName("Br\xFC" "cke");
  ASSERT_TRUE(WriteWith(lWriter, PathOf("bridge.dxf"), lOptions));
  lOptions->Destroy();
  const std::string lBridge = FileText(PathOf("bridge.dxf"));
  EXPECT_TRUE(IsValidUtf8(lBridge.data(), lBridge.size()));
  EXPECT_NE(lBridge.find("  8\nBr"), std::string::npos);
}

// Every mesh the reader makes that has materials maps them by polygon or
// all alike; meshes of faces without any colour have none. An FBX 6 file
// written from them holds no material element without a mapping.
TEST_F(DxfFileFormsTest, MaterialsOfReadMeshesHaveAMapping) {
  for (int lDerivation = 0; lDerivation <= 2; ++lDerivation) {
    SCOPED_TRACE(lDerivation);
    mScene->Destroy();
    mScene = KFbxScene::Create(mManager, "");
    ASSERT_TRUE(ReadDxf(WriteFile("faces.dxf", Drawing()), lDerivation));
    int lMeshes = 0;
    std::function<void(KFbxNode*)> lVisit = [&](KFbxNode* pNode) {
      if (KFbxMesh* lMesh = pNode->GetMesh()) {
        ++lMeshes;
        SCOPED_TRACE(pNode->GetName());
        for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
          const KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(l)->GetMaterials();
          if (!lMaterials) continue;
          EXPECT_TRUE(lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON ||
                      lMaterials->GetMappingMode() == KFbxLayerElement::eALL_SAME)
              << lMaterials->GetMappingMode();
          // Every polygon's material exists, or it has none (-1: a face
          // without a colour beside faces with one).
          for (int p = 0; p < lMaterials->GetIndexArray().GetCount(); ++p) {
            const int lIndex = lMaterials->GetIndexArray().GetAt(p);
            EXPECT_TRUE(lIndex >= -1 && lIndex < lMesh->GetMaterialCount()) << p << ": " << lIndex;
          }
        }
      }
      for (int i = 0; i < pNode->GetChildCount(); ++i) lVisit(pNode->GetChild(i));
    };
    lVisit(Root());
    EXPECT_GT(lMeshes, 0);
    if (lDerivation == 0) {
      // Colour 256 is "by layer": the face on "Plain" takes its layer's
      // white; the faces of a layer missing from the table have no colour
      // and their mesh no material.
      KFbxMesh* lBare = Child("Plain") ? Child("Plain")->GetMesh() : nullptr;
      ASSERT_NE(lBare, nullptr);
      ASSERT_EQ(lBare->GetMaterialCount(), 1);
      EXPECT_EQ(lBare->GetMaterial(0)->FindProperty("DiffuseColor").GetDouble3(),
                fbxDouble3(1.0, 1.0, 1.0));
      KFbxMesh* lUnlisted = Child("Unlisted") ? Child("Unlisted")->GetMesh() : nullptr;
      ASSERT_NE(lUnlisted, nullptr);
      EXPECT_EQ(lUnlisted->GetMaterialCount(), 0);
      EXPECT_EQ(lUnlisted->GetLayer(0) ? lUnlisted->GetLayer(0)->GetMaterials() : nullptr, nullptr);
    }

    const std::string lPath = PathOf("faces" + std::to_string(lDerivation) + ".fbx");
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(GetIOPluginRegistry()->FindWriterByExtension("fbx") + 1);
    ASSERT_TRUE(lExporter->Initialize(lPath.c_str()));
    ASSERT_TRUE(lExporter->Export(*mScene)) << lExporter->GetLastErrorString();
    lExporter->Destroy();
    const std::string lFbx = FileText(lPath);
    EXPECT_NE(lFbx.find("LayerElementMaterial"), std::string::npos);
    EXPECT_EQ(lFbx.find("NoMappingInformation"), std::string::npos);
  }
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
