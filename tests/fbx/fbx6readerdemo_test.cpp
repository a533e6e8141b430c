// A city block as the demo's model loader walks it: meshes under the root
// with normals and UVs by polygon vertex, a Phong material, and diffuse and
// bump textures on layer 0.

#include <gtest/gtest.h>

#include <string>

#include "core/model/kfbxlayerelement.h"
#include "fbx6readertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// A wall of two triangles over four points, facing +z, with its material
// and textures named after pWall.
TField Wall(const std::string& pWall, double pZ) {
  // ByPolygonVertex with Direct needs one normal per polygon corner: two triangles of three
  // corners make six copies of (0, 0, 1), 18 numbers in a flat list. A change to
  // PolygonVertexIndex below must be matched here, and in the count of 6 that the test expects.
  const auto lNormals = [] {
    std::vector<TValue> lValues;
    for (int i = 0; i < 6; ++i) {
      for (double lValue : {0.0, 0.0, 1.0}) lValues.push_back(D(lValue));
    }
    return lValues;
  };
  // One builder serves both the diffuse and the bump element, since they differ only in block name
  // and pId. The ids follow the order in which City lists and connects a wall's textures: 0 for
  // the plain one, 1 for "_bump". The test looks the textures up by name, so swapping either order
  // alone would break it.
  const auto lTextures = [](const char* pField, int pId) {
    return Block(pField, {I(0)},
                 {Field("Version", {I(101)}), Field("Name", {S("")}),
                  Field("MappingInformationType", {S("AllSame")}),
                  Field("ReferenceInformationType", {S("IndexToDirect")}),
                  Field("BlendMode", {S("Translucent")}), Field("TextureAlpha", {D(1)}),
                  Field("TextureId", {I(pId)})});
  };
  // The typed index is fixed at 0 because each element block of a wall is itself numbered 0.
  const auto lEntry = [](const char* pType) {
    return Block("LayerElement", {}, {Field("Type", {S(pType)}), Field("TypedIndex", {I(0)})});
  };
  // The last corner of a polygon is stored as -(index) - 1, which both ends the polygon and names
  // the point: -3 stands for point 2 and -4 for point 3. The triangles are therefore 0, 1, 2 and
  // 0, 2, 3 over a 4 by 3 rectangle, counter-clockwise when seen from +z, in agreement with the
  // normals. UVIndex is a plain index list without that encoding, so its last entry is simply 3.
  return Block(
      "Model", {S("Model::" + pWall), S("Mesh")},
      {Field("Version", {I(232)}),
       Field("Vertices", {D(0), D(0), D(pZ), D(4), D(0), D(pZ), D(4), D(3), D(pZ), D(0), D(3), D(pZ)}),
       Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(0), I(2), I(-4)}),
       Field("GeometryVersion", {I(124)}),
       Block("LayerElementNormal", {I(0)},
             {Field("Version", {I(101)}), Field("Name", {S("")}),
              Field("MappingInformationType", {S("ByPolygonVertex")}),
              Field("ReferenceInformationType", {S("Direct")}), Field("Normals", lNormals())}),
       Block("LayerElementUV", {I(0)},
             {Field("Version", {I(101)}), Field("Name", {S("UVSet::map1")}),
              Field("MappingInformationType", {S("ByPolygonVertex")}),
              Field("ReferenceInformationType", {S("IndexToDirect")}),
              Field("UV", {D(0), D(0), D(1), D(0), D(1), D(1), D(0), D(1)}),
              Field("UVIndex", {I(0), I(1), I(2), I(0), I(2), I(3)})}),
       Block("LayerElementMaterial", {I(0)},
             {Field("Version", {I(101)}), Field("Name", {S("")}),
              Field("MappingInformationType", {S("AllSame")}),
              Field("ReferenceInformationType", {S("IndexToDirect")}), Field("Materials", {I(0)})}),
       lTextures("LayerElementTexture", 0), lTextures("LayerElementBumpTextures", 1),
       Block("Layer", {I(0)},
             {Field("Version", {I(100)}), lEntry("LayerElementNormal"),
              lEntry("LayerElementMaterial"), lEntry("LayerElementTexture"),
              lEntry("LayerElementBumpTextures"), lEntry("LayerElementUV")}),
       Field("MultiLayer", {I(0)}), Field("MultiTake", {I(1)}), Field("Shading", {C('Y')}),
       Field("Culling", {S("CullingOff")})});
}

// Builds the whole field tree: for each wall a model, a material and two textures, then the
// connections that tie them together. Objects refer to each other by their full "Type::Name"
// string, so a name changed in one place must change in the connections too.
std::vector<TField> City() {
  std::vector<TField> lObjects;
  std::vector<TField> lConnections;
  for (const std::string& lWall : {std::string("Brick"), std::string("Glass")}) {
    // The two walls differ in depth, 0 for Brick and 5 for Glass, so the test can tell whether a
    // mesh landed on the wrong node.
    lObjects.push_back(Wall(lWall, lWall == "Brick" ? 0.0 : 5.0));
    // The diffuse components 0.5, 0.25 and 0.125 all differ, so a reader that mixed up their order
    // would fail the check for 0.25 at index 1.
    lObjects.push_back(Block(
        "Material", {S("Material::" + lWall + "Paint"), S("")},
        {Field("Version", {I(102)}), Field("ShadingModel", {S("phong")}), Field("MultiLayer", {I(0)}),
         Block("Properties60", {},
               {Field("Property", {S("ShadingModel"), S("KString"), S(""), S("Phong")}),
                Field("Property", {S("DiffuseColor"), S("ColorRGB"), S("A"), D(0.5), D(0.25), D(0.125)}),
                Field("Property", {S("SpecularColor"), S("ColorRGB"), S("A"), D(1), D(1), D(1)}),
                Field("Property", {S("ShininessExponent"), S("double"), S("A"), D(16)})})}));
    // The suffix gives each wall two textures, such as "Brick" and "Brick_bump", with the plain
    // one first to fit the texture ids in Wall.
    for (const std::string& lKind : {std::string(""), std::string("_bump")}) {
      const std::string lName = lWall + lKind;
      lObjects.push_back(Block("Texture", {S("Texture::" + lName), S("TextureVideoClip")},
                               {Field("Type", {S("TextureVideoClip")}), Field("Version", {I(202)}),
                                Field("TextureName", {S("Texture::" + lName)}),
                                Field("Media", {S("Video::" + lName)}),
                                Field("FileName", {S("")}),
                                Field("RelativeFilename", {S("textures\\" + lName + ".png")})}));
    }
    const std::string lModel = "Model::" + lWall;
    // The child is named first and the parent second. This link puts the wall directly under the
    // scene root, where the test looks for it; the next three attach the material and the textures
    // to the wall's model.
    lConnections.push_back(Field("Connect", {S("OO"), S(lModel), S("Model::Scene")}));
    lConnections.push_back(Field("Connect", {S("OO"), S("Material::" + lWall + "Paint"), S(lModel)}));
    lConnections.push_back(Field("Connect", {S("OO"), S("Texture::" + lWall), S(lModel)}));
    lConnections.push_back(Field("Connect", {S("OO"), S("Texture::" + lWall + "_bump"), S(lModel)}));
  }
  // These counts are kept by hand: 2 models, 2 materials and 4 textures make the 8 in Count.
  // Adding a wall or a texture kind means updating them.
  return {Block("Definitions", {},
                {Field("Version", {I(100)}), Field("Count", {I(8)}),
                 Block("ObjectType", {S("Model")}, {Field("Count", {I(2)})}),
                 Block("ObjectType", {S("Material")}, {Field("Count", {I(2)})}),
                 Block("ObjectType", {S("Texture")}, {Field("Count", {I(4)})})}),
          Block("Objects", {}, lObjects), Block("Connections", {}, lConnections)};
}

// The bool parameter is passed to WriteFbxFile and picks one of the two file encodings.
class DemoWalk : public Fbx6ReaderTest, public ::testing::WithParamInterface<bool> {};

// Writes the city, imports it and follows the same path for each wall: node, mesh, layer 0, then
// the elements on that layer. Pointers and counts are checked with ASSERT before they are used, so
// a bad read stops the test there instead of going on to a null pointer or an index out of range.
TEST_P(DemoWalk, MeshesLayersMaterialsAndTexturesAsTheLoaderTakesThem) {
  const std::string lPath = PathOf("city.fbx");
  WriteFbxFile(lPath, GetParam(), City());
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxNode* lRoot = mScene->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 2);
  for (int c = 0; c < lRoot->GetChildCount(); ++c) {
    KFbxNode* lNode = lRoot->GetChild(c);
    // The node's name supplies the expected depth, material and texture names, so the check
    // doesn't depend on the order of the children.
    const std::string lWall = lNode->GetName();
    SCOPED_TRACE(lWall);
    KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lNode->GetNodeAttribute());
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 4);
    EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[2][0], 4.0);
    EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[2][2], lWall == "Brick" ? 0.0 : 5.0);
    ASSERT_EQ(lMesh->GetPolygonCount(), 2);
    EXPECT_EQ(lMesh->GetPolygonSize(1), 3);
    // The last corner of the second triangle was written as -4 and must come back decoded as point
    // 3.
    EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 3);
    ASSERT_GE(lMesh->GetLayerCount(), 1);
    KFbxLayer* lLayer = lMesh->GetLayer(0);

    // Normals by polygon vertex, direct.
    KFbxLayerElementNormal* lNormals = lLayer->GetNormals();
    ASSERT_NE(lNormals, nullptr);
    EXPECT_EQ(lNormals->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(lNormals->GetReferenceMode(), KFbxLayerElement::eDIRECT);
    ASSERT_EQ(lNormals->GetDirectArray().GetCount(), 6);
    EXPECT_DOUBLE_EQ(lNormals->GetDirectArray().GetAt(5)[2], 1.0);

    // UVs by polygon vertex through their index array.
    KFbxLayerElementUV* lUVs = lLayer->GetUVs();
    ASSERT_NE(lUVs, nullptr);
    // The file holds "UVSet::map1"; the prefix is gone from the name once read.
    EXPECT_STREQ(lUVs->GetName(), "map1");
    EXPECT_EQ(lUVs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    EXPECT_EQ(lUVs->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    ASSERT_EQ(lUVs->GetIndexArray().GetCount(), 6);
    // Index entry 5 is 3, and UV pair 3 is (0, 1), so the v checked next is 1. Reading the direct
    // array at 5 would be out of range, as it was written with four pairs.
    const int lLast = lUVs->GetIndexArray().GetAt(5);
    EXPECT_DOUBLE_EQ(lUVs->GetDirectArray().GetAt(lLast)[1], 1.0);

    // The Phong material through the material element.
    KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    ASSERT_EQ(lMaterials->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
    // AllSame needs a single index entry for the whole mesh. It is followed into the direct array
    // to reach the material itself.
    ASSERT_EQ(lMaterials->GetIndexArray().GetCount(), 1);
    KFbxSurfaceMaterial* lMaterial =
        lMaterials->GetDirectArray().GetAt(lMaterials->GetIndexArray().GetAt(0));
    KFbxSurfacePhong* lPhong = dynamic_cast<KFbxSurfacePhong*>(lMaterial);
    ASSERT_NE(lPhong, nullptr);
    EXPECT_EQ(std::string(lPhong->GetName()), lWall + "Paint");
    EXPECT_DOUBLE_EQ(lPhong->GetDiffuseColor().Get()[1], 0.25);
    EXPECT_DOUBLE_EQ(lPhong->GetSpecularColor().Get()[0], 1.0);

    // Diffuse and bump textures with their relative file names.
    const struct {
      int mChannel;
      std::string mName;
    } lChannels[] = {{KFbxLayerElement::eDIFFUSE_TEXTURES, lWall},
                     {KFbxLayerElement::eBUMP_TEXTURES, lWall + "_bump"}};
    // Both textures take the same route through an index entry, but from different channels of the
    // layer, so a bump texture filed as diffuse fails on its name.
    for (const auto& lChannel : lChannels) {
      SCOPED_TRACE(lChannel.mName);
      KFbxLayerElementTexture* lElement = lLayer->GetTextures(lChannel.mChannel);
      ASSERT_NE(lElement, nullptr);
      ASSERT_EQ(lElement->GetIndexArray().GetCount(), 1);
      const int lIndex = lElement->GetIndexArray().GetAt(0);
      // The index comes from the file, so its range is checked before it is used on the direct
      // array.
      ASSERT_GE(lIndex, 0);
      ASSERT_LT(lIndex, lElement->GetDirectArray().GetCount());
      KFbxTexture* lTexture = lElement->GetDirectArray().GetAt(lIndex);
      ASSERT_NE(lTexture, nullptr);
      EXPECT_EQ(std::string(lTexture->GetName()), lChannel.mName);
      EXPECT_EQ(std::string(lTexture->GetRelativeFileName()),
                "textures\\" + lChannel.mName + ".png");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, DemoWalk, ::testing::Bool());

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
