// What 3DS files cannot hold is said once per kind, and the scene's unit
// travels in the master scale.
#include <algorithm>
#include <cmath>

#include "geometry/deformers/kfbxcluster.h"
#include "geometry/layers/kfbxlayer.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/document/kfbxglobalsettings.h"
#include "writer_test_util.h"

namespace ftktest {
namespace {

// Adds no state of its own: mWriter, mWritten and mScene come from the base fixtures, so each test
// starts with a fresh scene and a fresh writer.
class WriterNotesTest : public WriterTest {};

// Notes are counted per kind, so the two directional lights share one line with the number 2, and
// the single skinned mesh gives a line in the singular.
TEST_F(WriterNotesTest, DirectionalLightsAndSkinsAreSaidOnce) {
  KFbxMesh* lMesh = NewQuad();
  AddNode("skinned", lMesh);
  KFbxNode* lBone = AddNode("bone");
  KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
  lCluster->SetLink(lBone);
  // One control point at full weight is enough for the mesh to count as skinned in the note
  // checked below.
  lCluster->AddControlPointIndex(0, 1.0);
  ASSERT_GE(lMesh->AddCluster(lCluster), 0);
  KFbxNode* lSun = AddNode("sun", NewLight(KFbxLight::eDIRECTIONAL));
  AddNode("moon", NewLight(KFbxLight::eDIRECTIONAL));
  AddNode("bulb", NewLight(KFbxLight::ePOINT));
  // A node below a directional light keeps its parent.
  AddNode("cap", NewQuad(), lSun);
  ASSERT_TRUE(WriteDefault());
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("2 directional lights not written: 3DS holds no directional lights\n"),
            std::string::npos)
      << lMessage;
  EXPECT_NE(lMessage.find("1 skin not written: 3DS holds no skins\n"), std::string::npos)
      << lMessage;
  // The plural line reads "lights not written", which does not contain this text. A match would
  // therefore mean a separate line for one light, for example the point light, which 3DS can hold.
  EXPECT_EQ(lMessage.find("light not written"), std::string::npos) << lMessage;

  KFbxScene* lBack = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(OutputPath(), [](KFbxStreamOptions&) {}, lBack));
  // The light's node comes back as a dummy ("$$$DUMMY" with the node's name
  // as instance name), under its own name.
  KFbxNode* lReadSun = lBack->GetRootNode()->FindChild("sun", true);
  KFbxNode* lReadCap = lBack->GetRootNode()->FindChild("cap", true);
  // Both nodes are asserted before the parent is compared, because GetParent() is called through
  // lReadCap and a null lReadSun would equal the parent of a detached node.
  ASSERT_NE(lReadSun, nullptr);
  ASSERT_NE(lReadCap, nullptr);
  EXPECT_EQ(lReadCap->GetParent(), lReadSun);
}

TEST_F(WriterNotesTest, UnitTravelsInTheMasterScale) {
  // The longest extent is 3 along Z, the value that the check at the end of the test expects to
  // grow to 300.
  AddNode("plate", NewMesh({{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 0, 3, 1}}, {{0, 1, 2}}));
  ASSERT_TRUE(WriteDefault());
  float lCentimetreScale = 0.0f;
  {
    // The settings are read and released in this block because the next write releases the
    // database and closes the file they came from. The scale is kept as a plain float.
    FtkMeshSettings* lSettings = nullptr;
    FtkGetMeshSettings(mContext, Written(), &lSettings);
    ASSERT_NE(lSettings, nullptr);
    lCentimetreScale = lSettings->mMasterScale;
    FtkReleaseMeshSettings(&lSettings);
  }
  // The control points keep their numbers, so what was 3 centimetres is now 3 metres, and the
  // master scale has to carry the difference.
  mScene->GetGlobalSettings()->SetSystemUnit(KFbxUnitScale::Meter);
  ASSERT_TRUE(WriteDefault());
  FtkMeshSettings* lSettings = nullptr;
  FtkGetMeshSettings(mContext, Written(), &lSettings);
  ASSERT_NE(lSettings, nullptr);
  // A metre is 100 centimetres, hence the factor 100 between the two files.
  EXPECT_FLOAT_EQ(lSettings->mMasterScale, lCentimetreScale * 100.0f);
  FtkReleaseMeshSettings(&lSettings);
  // The axis system was not touched, so the note tested in OtherAxesAreSaid must be missing here.
  EXPECT_EQ(WriterMessage().find("axis system"), std::string::npos);

  // Read back with the reference node, which carries the file's scale, the
  // plate is in centimetres: a hundred times longer.
  KFbxScene* lBack = KFbxScene::Create(mManager, "");
  ASSERT_TRUE(Read(
      OutputPath(),
      [](KFbxStreamOptions& pOptions) { ReaderTest::SetOption(pOptions, "REFERENCENODE", true); },
      lBack));
  KFbxNode* lPlate = lBack->GetRootNode()->FindChild("plate", true);
  ASSERT_NE(lPlate, nullptr);
  ASSERT_NE(lPlate->GetMesh(), nullptr);
  // The scale sits on a node above the plate, so the raw control points would not show it. They
  // have to go through the global matrix.
  const KgeMatrix lGlobal = lPlate->GetGlobalMatrix();
  double lMost = 0.0;
  for (int i = 0; i < lPlate->GetMesh()->GetControlPointsCount(); ++i) {
    const KgeTVector lPoint = lGlobal.MultT(lPlate->GetMesh()->GetControlPoints()[i]);
    lMost = std::max(lMost, std::fabs(lPoint.z));
  }
  // 3 units along Z times 100 gives 300. The tolerance leaves room for single-precision rounding
  // in the file.
  EXPECT_NEAR(lMost, 300.0, 1e-3);
}

TEST_F(WriterNotesTest, OtherAxesAreSaid) {
  AddNode("plate", NewQuad());
  mScene->GetGlobalSettings()->SetAxisSystem(KFbxAxisSystem(3, -2, false));
  // The write still succeeds: an axis system that cannot be stored gives a message and not a
  // failure.
  ASSERT_TRUE(WriteDefault());
  EXPECT_NE(WriterMessage().find("The scene's axis system is not written: 3DS holds no axis "
                                 "system, the scene's Y axis is written as up\n"),
            std::string::npos)
      << WriterMessage();
}

// 3DS holds maps of the diffuse, specular, shininess, opacity, reflection,
// bump and self-illumination channels: a texture of any other channel is
// named with its kind, each texture once however many meshes use it.
TEST_F(WriterNotesTest, MapsOfChannelsWithoutAChunkAreNamed) {
  auto Texture = [this](const char* pFile) {
    KFbxTexture* lTexture = KFbxTexture::Create(mManager, pFile);
    lTexture->SetFileName(pFile);
    return lTexture;
  };
  // Gives the whole mesh one texture: eALL_SAME leads to index entry 0, which holds 0 and so picks
  // the first texture of the direct array.
  auto Give = [this](KFbxMesh* pMesh, int pChannel, KFbxTexture* pTexture) {
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lElement->GetDirectArray().Add(pTexture);
    lElement->GetIndexArray().Add(0);
    // The layer is made when missing, so a second call for the same mesh adds its channel to layer
    // 0 beside the first one.
    if (pMesh->GetLayerCount() == 0) pMesh->CreateLayer();
    pMesh->GetLayer(0)->SetTextures(pChannel, lElement);
  };
  // Made once outside the loop and shared by both meshes, so the expected count is 1 although it
  // is used twice.
  KFbxTexture* lAmbient = Texture("ambient.png");
  for (const char* lName : {"first", "second"}) {
    KFbxMesh* lMesh = NewQuad();
    AddNode(lName, lMesh);
    lMesh->AddMaterial(KFbxSurfacePhong::Create(mManager, "Shiny"), 0);
    Give(lMesh, KFbxLayerElement::eAMBIENT_TEXTURES, lAmbient);
    // Each mesh gets a specular texture of its own. That channel has a place in 3DS, so neither
    // may be named in the message.
    Give(lMesh, KFbxLayerElement::eSPECULAR_TEXTURES, Texture("specular.png"));
  }
  Give(mScene->GetRootNode()->FindChild("second")->GetMesh(), KFbxLayerElement::eNORMALMAP_TEXTURES,
       Texture("normals.png"));
  ASSERT_TRUE(WriteDefault());
  const std::string lMessage = WriterMessage();
  EXPECT_NE(lMessage.find("1 ambient map not written: 3DS holds no ambient maps\n"), std::string::npos) << lMessage;
  EXPECT_NE(lMessage.find("1 normal map not written: 3DS holds no normal maps\n"), std::string::npos) << lMessage;
  EXPECT_EQ(lMessage.find("specular map"), std::string::npos) << lMessage;
}

}  // namespace
}  // namespace ftktest
