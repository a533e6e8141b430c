// Damaged FBX 5 files with materials, textures, embedded media, skin links,
// poses, gobos, constraints and characters: every prefix, embedded content
// cut short and seeded byte flips give an error or a sound scene, never a
// crash, and leave the file and the images beside it alone. Link ids,
// parameter names and cluster indices outside their tables are skipped or
// refused.

#include <gtest/gtest.h>

#include "character/characters/kfbxcharacter.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "fbx5readertesthelpers.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

std::vector<TField> Identity(const char* pName) {
  return {Field(pName, {D(1), D(0), D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(0), D(1), D(0),
                        D(0), D(0), D(0), D(1)})};
}

// The FBX 5 layout: a mesh with materials, textures and links (one naming
// its control points), the media with an embedded clip, poses, gobos and a
// character whose links and parameters stray outside their tables.
std::vector<TField> Fbx5Layout(const std::string& pTiff) {
  std::vector<TField> lLink = {Field("Mode", {S("Additive")}), Field("Indexes", {I(0), I(5)}),
                               Field("Weights", {D(0.5)})};
  for (const TField& lField : Identity("TransformLink")) lLink.push_back(lField);
  return {
      Block("Model", {S("Model::Box")},
            {Field("Version", {I(232)}),
             Block("Material", {S("Material::M")},
                   {Field("Diffuse", {D(1), D(0), D(0)}), Field("Shininess", {D(9)}),
                    Field("Alpha", {D(0.5)})}),
             Block("Texture", {S("Texture::T")},
                   {Field("Media", {S("Video::Brick")}),
                    Field("Cropping", {I(1), I(2), I(3), I(4)}), Field("TextureAlpha", {D(2)})}),
             Block("Link", {S("Model::Hips")}, lLink),
             Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0)}),
             Field("PolygonVertexIndex", {I(0), I(1), I(-3)})}),
      Block("Model", {S("Model::Hips")}, {Field("Type", {S("LimbNode")})}),
      Block("Model", {S("Model::Lamp")}, {Field("Type", {S("Light")})}),
      Block("Media", {},
            {Block("Video", {}, {Block("Video", {S("Video::Brick")}, EmbeddedClipFields(pTiff))})}),
      Block("SceneGenericPersistence", {},
            {Block("Pose", {S("Pose::Bind")},
                   {Field("Type", {S("BindPose")}), Field("NbPoseNodes", {I(900000)}),
                    Block("PoseNode", {}, Identity("Matrix"))})}),
      Block("GoboManager", {},
            {Block("Gobo", {}, {Field("GoboName", {S("G")}), Field("DrawComponent", {I(1)})}),
             Field("LightGobo", {S("Model::Lamp"), S("G")})}),
      Block("CHARACTER", {},
            {Field("INPUTOUTPUTTYPE", {I(1)}), Field("CHARACTERINDEX", {I(1000)}),
             Block("SPECIAL", {},
                   {Block("LINK", {S("")}, {Field("MODEL", {S("Model::Hips")})}),
                    Block("LINK", {S("")}, {Field("NAME", {S("past the group")})}),
                    Block("LINK", {S("")}, {Field("NAME", {S("further")})})}),
             Block("BASE", {},
                   {Block("LINK", {S("NoSuchBone")}, {Field("NAME", {S("x")})}),
                    Block("LINK", {S("Hips")}, {Field("MODEL", {S("Model::Hips")})})}),
             Block("FILTERSET", {},
                   {Block("PARAM", {}, {Field("NAME", {S("NoSuchParameter")})}),
                    Block("PARAM", {},
                          {Field("NAME", {S("HipsTOffset")}), Field("VALUE0", {D(1)})})}),
             Block("MB_CONTROLSET", {},
                   {Field("TYPE", {I(3)}), Block("EFFECTOR", {},
                                                 {Block("LINK", {},
                                                        {Field("NAME", {S("NoSuchEffector")}),
                                                         Field("MODEL", {S("Model::Hips")})})})})}),
  };
}

// The object layout: an embedded video, a texture, a skin with a cluster, a
// pose, constraints, a character and a plug.
std::vector<TField> ObjectLayout(const std::string& pTiff) {
  const std::vector<TField> lVideo = EmbeddedVideoObjectFields(pTiff);
  return {
      Block("Definitions", {},
            {Field("ObjectType", {S("Model")}), Field("ObjectType", {S("Video")}),
             Field("ObjectType", {S("Texture")}), Field("ObjectType", {S("Deformer")}),
             Field("ObjectType", {S("Pose")}), Field("ObjectType", {S("Constraint")}),
             Field("ObjectType", {S("ControlSetPlug")})}),
      Block("Objects", {},
            {Block("Model", {S("Model::Hips"), S("LimbNode")}, {Field("Type", {S("LimbNode")})}),
             Block("Video", {S("Video::Brick"), S("Clip")}, lVideo),
             Block("Texture", {S("Texture::T"), S("")},
                   {Field("Media", {S("Video::Brick")}), Field("Cropping", {I(1), I(2)})}),
             Block("Deformer", {S("Deformer::Skin"), S("Skin")},
                   {Field("Link_DeformAcuracy", {D(5)})}),
             Block("Deformer", {S("SubDeformer::C"), S("Cluster")},
                   {Field("Indexes", {I(0), I(1)}), Field("Weights", {D(1)})}),
             Block("Pose", {S("Pose::P"), S("RestPose")},
                   {Field("NbPoseNodes", {I(2)}),
                    Block("PoseNode", {},
                          {Field("Node", {S("Model::Hips")}), Field("Local", {I(1)})})}),
             Block("Constraint", {S("Constraint::A"), S("Aim")}, {Field("Version", {I(101)})}),
             Block("Constraint", {S("Constraint::Hero"), S("Character")},
                   {Block("BASE", {}, {Block("LINK", {S("Hips")}, {Field("NAME", {S("h")})})})}),
             Block("ControlSetPlug", {S("ControlSetPlug::P"), S("ControlSetPlug")}, {})}),
      Block("Connections", {},
            {Field("Connect", {S("OO"), S("Model::Hips"), S("Model::Scene")}),
             Field("Connect", {S("OO"), S("SubDeformer::C"), S("Deformer::Skin")}),
             Field("Connect", {S("OP"), S("Model::Hips"), S("Constraint::Hero"), S("HipsLink")})}),
  };
}

class Fbx5SceneCorrupt : public Fbx5ReaderTest, public ::testing::WithParamInterface<Sample> {
 protected:
  void SetUp() override {
    Fbx5ReaderTest::SetUp();
    for (const char* lName : {"brick.png", "brick.tif"}) {
      WriteFileBytes(PathOf(lName), TextBytes(std::string("the user's ") + lName));
    }
  }
  void WriteSample(const std::string& pPath) {
    const Sample& lSample = GetParam();
    if (!lSample.mBinary) {
      WriteFileBytes(pPath, ReadFileBytes(CopyFixture("fbx5_scene.fbx")));
      return;
    }
    const std::string lTiff = TiffImageBytes(PathOf("scratch.tif"), 2, 2);
    WriteFbx5File(pPath, true, lSample.mVersion,
                  lSample.mVersion == 5800 ? ObjectLayout(lTiff) : Fbx5Layout(lTiff));
  }
  void ImportDamaged(const FileBytes& pBytes) {
    const std::string lPath = PathOf("damaged.fbx");
    WriteFileBytes(lPath, pBytes);
    const FileSnapshot lBefore(lPath);
    const FileSnapshot lPng(PathOf("brick.png"));
    const FileSnapshot lTif(PathOf("brick.tif"));
    if (!Import(lPath)) {
      EXPECT_GE(mErrorId, 0);
    }
    ASSERT_NE(mScene->GetRootNode(), nullptr);
    EXPECT_LE(mScene->GetRootNode()->GetChildCount(true), 8);
    EXPECT_LE(mScene->GetCharacterCount(), 3);
    EXPECT_TRUE(lBefore.Unchanged());
    EXPECT_TRUE(lPng.Unchanged());
    EXPECT_TRUE(lTif.Unchanged());
  }
};

TEST_P(Fbx5SceneCorrupt, EveryPrefixCutContentAndSeededFlips) {
  const std::string lPath = PathOf("sweep.fbx");
  WriteSample(lPath);
  ASSERT_FALSE(HasFatalFailure());
  const FileBytes lWhole = ReadFileBytes(lPath);
  const bool lIndexPast = GetParam().mBinary && GetParam().mVersion != 5800;
  // The whole file reads, but for the FBX 5 layout's cluster index past the
  // mesh's points, which fails the read naming the cluster.
  EXPECT_EQ(Import(lPath), !lIndexPast) << mErrorText;
  if (lIndexPast) {
    EXPECT_EQ(mErrorId, 0);
    EXPECT_NE(mErrorText.find("Model::Hips"), std::string::npos) << mErrorText;
    EXPECT_NE(mErrorText.find("Indexes"), std::string::npos) << mErrorText;
  }
  // Embedded content cut short, byte run by byte run.
  const size_t lContent = FindText(lWhole, "Content");
  for (size_t lSize = lContent;
       lContent != std::string::npos && lSize < lContent + 300 && lSize < lWhole.size();
       lSize += 7) {
    ImportDamaged(FileBytes(lWhole.begin(), lWhole.begin() + static_cast<long>(lSize)));
    ASSERT_FALSE(HasFatalFailure());
  }
  SweepPrefixesAndFlips(lWhole, 60, 53, 40,
                        [this](const FileBytes& pBytes) { ImportDamaged(pBytes); });
}

INSTANTIATE_TEST_SUITE_P(Files, Fbx5SceneCorrupt,
                         ::testing::Values(Sample{"Fbx5LayoutAscii", false, 5800},
                                           Sample{"Fbx5LayoutBinary", true, 5000},
                                           Sample{"ObjectLayoutBinary", true, 5800}),
                         SampleName);

// Outside their tables: a positional link past the group's elements, a link
// name no group has, a parameter no table row has, an input position past
// the characters and an effector no control set has are skipped; the rest of
// the character reads.
using Fbx5Tables = Fbx5ReaderTest;

TEST_F(Fbx5Tables, CharacterValuesOutsideTheirTablesAreSkipped) {
  std::vector<TField> lTree = Fbx5Layout("");
  // The cluster fits this time.
  lTree[0].mBlock[3].mBlock[1] = Field("Indexes", {I(0), I(1)});
  const std::string lPath = PathOf("tables.fbx");
  WriteFbx5File(lPath, true, 5000, lTree);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetCharacterCount(), 1);
  KFbxCharacter* lCharacter = mScene->GetCharacter(0);
  KFbxCharacterLink lLink;
  ASSERT_TRUE(lCharacter->GetCharacterLink(GetCharacterGroupElementByIndex(4, 0), &lLink));
  EXPECT_STREQ(lLink.mNode->GetName(), "Hips");
  ASSERT_TRUE(lCharacter->GetCharacterLink(0, &lLink));
  EXPECT_NE(lLink.mNode, nullptr);
  EXPECT_EQ(lCharacter->GetInputType(), KFbxCharacter::eInputNone);
  EXPECT_DOUBLE_EQ(lCharacter->GetParameters().GetValue(GetCharacterParameterIndex("HipsTOffsetZ")),
                   1.0);
  EXPECT_EQ(mScene->GetControlSetPlugCount(), 1);
  // The pose's count asks for far more entries than the file holds.
  ASSERT_EQ(mScene->GetPoseCount(), 1);
  EXPECT_EQ(mScene->GetPose(0)->GetCount(), 0);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
