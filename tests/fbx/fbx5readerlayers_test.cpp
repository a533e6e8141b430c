// The FBX 5 reader's geometry links and layers: model textures, mesh UVs,
// texture layers ("GeometryLayer"), completed texture arrays of old files,
// shapes and links, the object layout's layer blocks and generic nodes, over
// the hand-written fixtures tests/data/fbx/fbx5_textures.fbx (FBX 5 layout)
// and fbx5_object_layers.fbx (object layout), each also as a binary file made from
// it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx5readertesthelpers.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The directory comes from a macro set by the build, so the tests do not depend on the working
// directory.
std::string DataFile(const char* pName) {
  return std::string(ZEVUDE_TEST_DATA_DIR) + "/fbx/" + pName;
}

// A minus sign is skipped only when something follows it, so "-12" is an integer while "-" and the
// empty text are not. A plus sign or a point makes the text no integer.
bool IsInteger(const std::string& pText) {
  size_t i = pText.size() > 1 && pText[0] == '-' ? 1 : 0;
  if (i == pText.size()) return false;
  for (; i < pText.size(); ++i) {
    if (pText[i] < '0' || pText[i] > '9') return false;
  }
  return true;
}

// The values of an ASCII tree (texts) typed for a binary file: numbers with
// a point, and every number of the fields of doubles, as 'D'; other whole
// numbers as 'I'; the rest as texts.
std::vector<TField> Typed(const std::vector<TField>& pFields) {
  // In these fields a whole number must still be written as a double. "Vertices" may hold a plain
  // 0 in the ASCII text, and by its look alone it would become an integer, giving a binary array
  // of mixed types.
  static const char* const kDoubles[] = {"Vertices", "Normals", "TextureUV", "UV", "Points",
                                         "KnotVectorU", "KnotVectorV", "Weights", "Transform",
                                         "TransformLink", "TextureAlpha", "Diffuse"};
  std::vector<TField> lTyped;
  for (const TField& lField : pFields) {
    bool lDoubles = false;
    for (const char* lName : kDoubles) lDoubles = lDoubles || lField.mName == lName;
    TField lCopy = Field(lField.mName);
    for (const TValue& lValue : lField.mValues) {
      const std::string& lText = lValue.mText;
      // A number is an integer or a text made up of digits, minus, point and a small e. So "0.5"
      // becomes a double anywhere, "3" a double in "Weights" but an integer in "TextureId", and
      // "ByPolygon" stays text.
      const bool lNumber = IsInteger(lText) || (!lText.empty() && lText.find_first_not_of(
                                                                      "-0123456789.e") == std::string::npos);
      if (lNumber && (lDoubles || !IsInteger(lText))) {
        lCopy.mValues.push_back(D(std::strtod(lText.c_str(), nullptr)));
      } else if (lNumber) {
        lCopy.mValues.push_back(I(std::atoi(lText.c_str())));
      } else {
        lCopy.mValues.push_back(S(lText));
      }
    }
    // The flag is copied apart from the contents, because a block without fields would otherwise
    // be taken for a field without a block.
    lCopy.mHasBlock = lField.mHasBlock;
    // Nested blocks are typed by the same rules, with each field judged by its own name and not by
    // its parent's.
    lCopy.mBlock = Typed(lField.mBlock);
    lTyped.push_back(lCopy);
  }
  return lTyped;
}

// A fixture file: as written by hand, or made binary (of pVersion) from it.
struct Fixture {
  // Becomes the last part of the test's name, so it must be unique in its suite and hold only
  // letters, digits and underscores, as GoogleTest demands.
  const char* mName;
  const char* mFile;
  bool mBinary;
  // Used only when mBinary is set; an ASCII copy keeps the version written in its own text.
  int mVersion;
};

std::string FixtureName(const ::testing::TestParamInfo<Fixture>& pInfo) {
  return pInfo.param.mName;
}

// pFixture at pPath: a copy of the hand-written file, or its fields written
// as a binary file.
void WriteFixture(const Fixture& pFixture, const std::string& pPath) {
  // The ASCII case goes through bytes and not through the parser, so the reader under test sees
  // the file exactly as it was written by hand.
  const FileBytes lText = ReadFileBytes(DataFile(pFixture.mFile));
  if (!pFixture.mBinary) {
    WriteFileBytes(pPath, lText);
    return;
  }
  MemoryReader lReader(lText);
  // A fatal assertion leaves only the function it stands in, which must return void. The caller
  // runs on, and then fails at its import because no file was written.
  ASSERT_TRUE(lReader.Opened());
  std::vector<TField> lTree;
  for (const TField& lField : Typed(ReadTree(lReader.File()))) {
    // Only fields at the top level are filtered; the rest of the tree is passed on in its order.
    if (lField.mName != "FBXHeaderExtension") lTree.push_back(lField);
  }
  WriteFbx5File(pPath, true, pFixture.mVersion, lTree);
}

// A null entry gets a text of its own, so it shows up in a failed comparison instead of crashing
// the test.
std::string TextureName(const KFbxTexture* pTexture) { return pTexture ? pTexture->GetName() : "(null)"; }

// The names of a texture element's textures, and its indices.
std::vector<std::string> TextureNamesOf(const KFbxLayerElementTexture& pElement) {
  // Order and repeated entries are kept, so comparing with a list also checks the position of each
  // texture, which the index arrays refer to.
  std::vector<std::string> lNames;
  const KTypedArray<KFbxTexture*>& lDirect = pElement.GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) lNames.push_back(TextureName(lDirect.GetArray()[i]));
  return lNames;
}
std::vector<int> Indices(const KFbxLayerElement& pElement) {
  // Copied into a vector so that a test can compare the whole array at once and GoogleTest can
  // print both sides when they differ.
  std::vector<int> lIndices;
  const KTypedArray<int32_t>& lArray = pElement.GetIndexArray();
  for (int i = 0; i < lArray.GetCount(); ++i) lIndices.push_back(lArray.GetArray()[i]);
  return lIndices;
}

// The suites below share this class under alias names. An alias gives a suite its own name, so
// each can be instantiated over its own fixture file.
class Fbx5Layers : public Fbx5ReaderTest, public ::testing::WithParamInterface<Fixture> {
 protected:
  // Reads the fixture through the importer (the file never changes).
  void ReadFixture() {
    const std::string lPath = PathOf("fixture.fbx");
    WriteFixture(GetParam(), lPath);
    // Taken after the fixture is written and before the import, so that a change seen afterwards
    // can come only from the reader.
    const FileSnapshot lBefore(lPath);
    // A failure here ends ReadFixture but not the test that called it. That is why the tests check
    // each layer for null before they use it.
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    EXPECT_TRUE(lBefore.Unchanged());
  }
  KFbxLayer* LayerOf(const char* pModel, int pLayer) const {
    // A missing mesh gives null just as a missing layer does, so one check in the test covers
    // both.
    KFbxMesh* lMesh = MeshOf(pModel);
    return lMesh ? lMesh->GetLayer(pLayer) : nullptr;
  }
};

using Fbx5Textures = Fbx5Layers;

TEST_P(Fbx5Textures, MeshUVs) {
  ReadFixture();
  // "ByPolygon" UVs without an index field: one index per UV.
  KFbxLayer* lLayer = LayerOf("Uv", 0);
  ASSERT_NE(lLayer, nullptr);
  KFbxLayerElementUV* lUVs = lLayer->GetDiffuseUV();
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(lUVs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_EQ(lUVs->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  // Six UVs belong to two triangles with three corners each. With no index field in the file the
  // reader has to make the indices itself, counting from 0 to 5.
  ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 6);
  // Two values are sampled, one u and one v, from different UVs, so swapped components or a
  // shifted array would be noticed.
  EXPECT_DOUBLE_EQ(lUVs->GetDirectArray().GetArray()[2][0], 1.0);
  EXPECT_DOUBLE_EQ(lUVs->GetDirectArray().GetArray()[4][1], 1.0);
  EXPECT_EQ(Indices(*lUVs), (std::vector<int>{0, 1, 2, 3, 4, 5}));

  // Without "MappingInformationType": "UVType" 1 maps by polygon vertex, 2
  // leaves no mapping.
  ASSERT_NE(LayerOf("UvType1", 0), nullptr);
  ASSERT_NE(LayerOf("UvType1", 0)->GetDiffuseUV(), nullptr);
  EXPECT_EQ(LayerOf("UvType1", 0)->GetDiffuseUV()->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_EQ(LayerOf("UvType1", 0)->GetDiffuseUV()->GetDirectArray().GetCount(), 6);
  ASSERT_NE(LayerOf("UvType2", 0), nullptr);
  ASSERT_NE(LayerOf("UvType2", 0)->GetDiffuseUV(), nullptr);
  // The element itself must still exist: an unmapped "UVType" leaves the mapping empty but does
  // not drop the UVs' element.
  EXPECT_EQ(LayerOf("UvType2", 0)->GetDiffuseUV()->GetMappingMode(), KFbxLayerElement::eNONE);

  // A model without "Texture" fields keeps its UVs all the same.
  ASSERT_NE(MeshOf("NoTexture"), nullptr);
  KFbxLayer* lBare = LayerOf("NoTexture", 0);
  ASSERT_NE(lBare, nullptr);
  // The same values as for the textured model are expected, which shows that reading UVs does not
  // hang on finding a texture.
  const KFbxLayerElementUV* lBareUVs = lBare->GetDiffuseUV();
  ASSERT_NE(lBareUVs, nullptr);
  EXPECT_EQ(lBareUVs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_EQ(lBareUVs->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  ASSERT_EQ(lBareUVs->GetDirectArray().GetCount(), 6);
  EXPECT_DOUBLE_EQ(lBareUVs->GetDirectArray().GetArray()[2][0], 1.0);
  EXPECT_DOUBLE_EQ(lBareUVs->GetDirectArray().GetArray()[4][1], 1.0);
  EXPECT_EQ(Indices(*lBareUVs), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_P(Fbx5Textures, MaterialsAndTexturesByPolygon) {
  ReadFixture();
  KFbxLayer* lLayer = LayerOf("ByPolygon", 0);
  ASSERT_NE(lLayer, nullptr);
  KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  EXPECT_EQ(lMaterials->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  EXPECT_EQ(lMaterials->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(lMaterials->GetDirectArray().GetCount(), 2);
  // One index per polygon: the first and third polygon use material 0, the second uses material 1.
  EXPECT_EQ(Indices(*lMaterials), (std::vector<int>{0, 1, 0}));
  // Without "GeometryLayer" layer 0 takes the model's textures.
  KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  EXPECT_EQ(lTextures->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // The textures stay in the order of the model, and the indices choose among them: polygon 0 uses
  // P1, polygon 1 uses P0 and polygon 2 uses P1 again.
  EXPECT_EQ(TextureNamesOf(*lTextures), (std::vector<std::string>{"P0", "P1"}));
  EXPECT_EQ(Indices(*lTextures), (std::vector<int>{1, 0, 1}));
}

// Both layers draw on one list of textures in the model, so what the second layer takes decides
// what the first one may keep.
TEST_P(Fbx5Textures, TextureLayers) {
  ReadFixture();
  // Layer 0: the model's "TextureMode" and "TextureId"; an old geometry
  // version completes its textures from the model's list. T4, which the
  // model lists and no index names, is kept past them.
  KFbxLayer* lLayer = LayerOf("Layers", 0);
  ASSERT_NE(lLayer, nullptr);
  KFbxLayerElementTexture* lFirst = lLayer->GetDiffuseTextures();
  ASSERT_NE(lFirst, nullptr);
  EXPECT_EQ(lFirst->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // T3 and T5 are missing because layer 1 uses them. T4 is used by neither layer and is put last,
  // so that the indices 0, 1 and 2 still point at their own textures.
  EXPECT_EQ(TextureNamesOf(*lFirst), (std::vector<std::string>{"T0", "T1", "T2", "T4"}));
  EXPECT_EQ(Indices(*lFirst), (std::vector<int>{0, 1, 2}));

  // Layer 1: "TextureMode" 6 with "TextureId" 3, 3, 5 uses each texture
  // once; "UVMode" 8 with a "UVId" equal to "UVCount" stores 0.
  KFbxLayer* lSecond = LayerOf("Layers", 1);
  ASSERT_NE(lSecond, nullptr);
  KFbxLayerElementTexture* lTextures = lSecond->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  EXPECT_EQ(lTextures->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  EXPECT_EQ(lTextures->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(lTextures->mBlendMode, 1);
  // The ids are renumbered to the layer's own list: 3, 3, 5 becomes the textures T3 and T5 with
  // the indices 0, 0, 1.
  EXPECT_EQ(TextureNamesOf(*lTextures), (std::vector<std::string>{"T3", "T5"}));
  EXPECT_EQ(Indices(*lTextures), (std::vector<int>{0, 0, 1}));
  KFbxLayerElementUV* lUVs = lSecond->GetDiffuseUV();
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(lUVs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
  EXPECT_EQ(lUVs->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  EXPECT_EQ(lUVs->GetDirectArray().GetCount(), 2);
  // Nine indices stand for the corners of three triangles. With two UVs the valid ids are 0 and 1,
  // so an id of 2 is replaced by 0, and the array keeps its length so that later corners do not
  // shift.
  EXPECT_EQ(Indices(*lUVs), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0}));
}

TEST_P(Fbx5Textures, OldFilesCompleteTheTextureArrays) {
  ReadFixture();
  // Index 4 reaches past the three textures: the array is filled up to it,
  // the positions past the list with the first texture.
  KFbxLayer* lLayer = LayerOf("Old", 0);
  ASSERT_NE(lLayer, nullptr);
  ASSERT_NE(lLayer->GetDiffuseTextures(), nullptr);
  // The largest index is 4, so the array needs five places. The first three hold O0, O1 and O2,
  // and places 3 and 4 both get O0.
  EXPECT_EQ(TextureNamesOf(*lLayer->GetDiffuseTextures()),
            (std::vector<std::string>{"O0", "O1", "O2", "O0", "O0"}));
  // The indices stay as the file gives them. Only the texture array grows, so the polygon with
  // index 4 ends up with O0.
  EXPECT_EQ(Indices(*lLayer->GetDiffuseTextures()), (std::vector<int>{0, 4, 1}));
  ASSERT_NE(LayerOf("Old", 1), nullptr);
  ASSERT_NE(LayerOf("Old", 1)->GetDiffuseTextures(), nullptr);
  // A layer with one texture for the whole mesh needs no filling up, so it holds just O1.
  EXPECT_EQ(LayerOf("Old", 1)->GetDiffuseTextures()->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(TextureNamesOf(*LayerOf("Old", 1)->GetDiffuseTextures()), (std::vector<std::string>{"O1"}));
}

TEST_P(Fbx5Textures, SurfaceLayersShapesAndLinks) {
  ReadFixture();
  ASSERT_NE(Child("Surface"), nullptr);
  // The cast gives null when the node carries another kind of attribute, so the check below also
  // tests the attribute's type.
  KFbxNurb* lNurb = dynamic_cast<KFbxNurb*>(Child("Surface")->GetNodeAttribute());
  ASSERT_NE(lNurb, nullptr);
  ASSERT_EQ(lNurb->GetLayerCount(), 2);
  KFbxLayerElementTexture* lTextures = lNurb->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  EXPECT_EQ(lTextures->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(TextureNamesOf(*lTextures), (std::vector<std::string>{"S0"}));
  ASSERT_NE(lNurb->GetLayer(0)->GetDiffuseUV(), nullptr);
  EXPECT_EQ(lNurb->GetLayer(0)->GetDiffuseUV()->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  // Mapping by control point needs one UV for each of the surface's points, here four.
  EXPECT_EQ(lNurb->GetLayer(0)->GetDiffuseUV()->GetDirectArray().GetCount(), 4);
  // By polygon is for meshes only.
  ASSERT_NE(lNurb->GetLayer(1)->GetDiffuseTextures(), nullptr);
  // The texture element is still made for the second layer; it is just left without a mapping, so
  // code walking the layers cannot take a present element for a mapped one.
  EXPECT_EQ(lNurb->GetLayer(1)->GetDiffuseTextures()->GetMappingMode(), KFbxLayerElement::eNONE);

  KFbxMesh* lMesh = MeshOf("Shaped");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_STREQ(lMesh->GetShapeName(0), "Smile");
  ASSERT_NE(lMesh->GetShape(0), nullptr);
  // A shape stores a position for each point of its mesh, so the count is checked before point 2
  // is read.
  ASSERT_EQ(lMesh->GetShape(0)->GetControlPointsCount(), 4);
  EXPECT_DOUBLE_EQ(lMesh->GetShape(0)->GetControlPoints()[2][1], 1.5);
  ASSERT_EQ(lMesh->GetDeformerCountOfType(KFbxDeformer::eSKIN), 1);
  KFbxSkin* lSkin = static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(0, KFbxDeformer::eSKIN));
  ASSERT_NE(lSkin, nullptr);
  // The link in the same model must give a skin with one cluster beside the shape, so neither kind
  // of geometry link pushes the other out.
  EXPECT_EQ(lSkin->GetClusterCount(), 1);
}

// The binary run writes the same fields under another file version, so the expectations above have
// to hold for both encodings and both versions.
INSTANTIATE_TEST_SUITE_P(Fixtures, Fbx5Textures,
                         ::testing::Values(Fixture{"Ascii", "fbx5_textures.fbx", false, 5800},
                                           Fixture{"Binary3000", "fbx5_textures.fbx", true, 3000}),
                         FixtureName);

using Fbx5ObjectLayers = Fbx5Layers;

TEST_P(Fbx5ObjectLayers, ElementsLayersShapesAndGenericNodes) {
  ReadFixture();
  KFbxMesh* lMesh = MeshOf("Plane");
  ASSERT_NE(lMesh, nullptr);
  // The count must be right before the layers are dereferenced, since layer 1 is used below
  // without a null check of its own.
  ASSERT_EQ(lMesh->GetLayerCount(), 2);
  KFbxLayer* lLayer = lMesh->GetLayer(0);
  ASSERT_NE(lLayer->GetNormals(), nullptr);
  EXPECT_STREQ(lLayer->GetNormals()->GetName(), "Up");
  EXPECT_EQ(lLayer->GetNormals()->GetDirectArray().GetCount(), 4);
  KFbxLayerElementTexture* lTextures = lLayer->GetDiffuseTextures();
  ASSERT_NE(lTextures, nullptr);
  EXPECT_EQ(lTextures->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // The value 3 is what GetBlendModeFromName gives for "Modulate2". The alpha beside it is checked
  // too, because layer 1 expects other values for both.
  EXPECT_EQ(lTextures->mBlendMode, 3);
  EXPECT_DOUBLE_EQ(lTextures->mAlpha, 1.0);
  ASSERT_NE(lLayer->GetDiffuseUV(), nullptr);
  // Two triangles share two of the four UVs: the corners use 0, 1, 2 and then 2, 3, 0.
  EXPECT_EQ(Indices(*lLayer->GetDiffuseUV()), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // FBX 5 files know no smoothing elements and no mapping by edge.
  EXPECT_EQ(lLayer->GetSmoothing(), nullptr);
  KFbxLayerElementTexture* lSecond = lMesh->GetLayer(1)->GetDiffuseTextures();
  ASSERT_NE(lSecond, nullptr);
  // The element stays in the layer without a mapping, with blend mode 0 and alpha 0, in contrast
  // to the values of layer 0.
  EXPECT_EQ(lSecond->GetMappingMode(), KFbxLayerElement::eNONE);
  EXPECT_EQ(lSecond->mBlendMode, 0);
  EXPECT_DOUBLE_EQ(lSecond->mAlpha, 0.0);

  ASSERT_EQ(lMesh->GetShapeCount(), 1);
  EXPECT_STREQ(lMesh->GetShapeName(0), "Up");

  ASSERT_EQ(mScene->GetGenericNodeCount(), 1);
  KFbxGenericNode* lNode = mScene->GetGenericNode(0);
  ASSERT_NE(lNode, nullptr);
  EXPECT_STREQ(lNode->GetName(), "Gizmo");
  KFbxProperty lWeight = lNode->FindProperty("Weight");
  // Must stop the test when the property is missing, because its value is read from it next.
  ASSERT_TRUE(lWeight.IsValid());
  EXPECT_DOUBLE_EQ(lWeight.GetDouble(), 4.5);
}

// Both runs use the same version here, so a difference between them can come only from the
// encoding.
INSTANTIATE_TEST_SUITE_P(Fixtures, Fbx5ObjectLayers,
                         ::testing::Values(Fixture{"Ascii", "fbx5_object_layers.fbx", false, 5800},
                                           Fixture{"Binary", "fbx5_object_layers.fbx", true, 5800}),
                         FixtureName);

// The mode names both readers share.
TEST(Fbx5LayerNames, ModeNames) {
  // Names are matched exactly, and a name that is not known gives 0, as the lower-case spelling
  // shows.
  EXPECT_EQ(GetFbx5MappingModeFromName("ByVertice"), 1);
  EXPECT_EQ(GetFbx5MappingModeFromName("AllSame"), 5);
  EXPECT_EQ(GetFbx5MappingModeFromName("ByEdge"), 0);
  EXPECT_EQ(GetFbx5MappingModeFromName("byvertice"), 0);
  // The two mapping lookups part ways on "ByEdge": the shared one answers 4, the FBX 5 one 0.
  // Replacing one by the other would let edge mappings into FBX 5 scenes.
  EXPECT_EQ(GetMappingModeFromName("ByEdge"), 4);
  EXPECT_EQ(GetReferenceModeFromName("Direct"), 0);
  // An empty name gives the same 0 as "Direct", so a caller cannot tell a missing mode from a
  // direct one by the result.
  EXPECT_EQ(GetReferenceModeFromName(""), 0);
  EXPECT_EQ(GetBlendModeFromName("Translucent"), 0);
  EXPECT_EQ(GetBlendModeFromName("Modulate2"), 3);
}

// Data no rule fits fails the read with error 0 naming the model and the
// field.
using Fbx5LayerErrors = Fbx5ReaderTest;

TField LayeredModel(const std::string& pName, std::vector<TField> pBlock) {
  // The name gets the "Model::" prefix that model records carry, while the tests look the model up
  // and search the messages by the bare name.
  return Block("Model", {S("Model::" + pName)}, std::move(pBlock));
}

// Makes four points joined by two triangles: the corner lists 0, 1, -3 and 2, 3, -1 stand for 0,
// 1, 2 and 2, 3, 0, since a polygon's last corner is stored as its bitwise complement. That gives
// two polygons and six corners, the lengths that the index arrays in the tests are fitted to.
std::vector<TField> Square(int pTextures, std::vector<TField> pMore) {
  std::vector<TField> lFields = {
      Field("GeometryVersion", {I(124)}),
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0), D(0), D(1), D(0)}),
      Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(2), I(3), I(-1)})};
  // The textures are named T0, T1 and so on in the order of the list, so texture id n means the
  // texture Tn.
  for (int i = 0; i < pTextures; ++i) {
    lFields.push_back(Block("Texture", {S("Texture::T" + std::to_string(i))}, {}));
  }
  // The extra fields come last. One that repeats a default field is therefore not the first of its
  // name, and a reader that takes the first would miss it.
  for (TField& lField : pMore) lFields.push_back(std::move(lField));
  return lFields;
}

TEST_F(Fbx5LayerErrors, IndicesOutOfRange) {
  struct Case {
    const char* mField;
    std::vector<TField> mFields;
  };
  // Four UVs, so the valid UV indices are 0 to 3, and the last case below fails on its index 4.
  const TField lUVs = Field("TextureUV", {D(0), D(0), D(1), D(0), D(1), D(1), D(0), D(1)});
  // With two textures the valid ids are 0 and 1, so 2 and -1 lie just outside on either side. In
  // the old version index 99 is refused although the fixture's index 4 on three textures is filled
  // up, so the filling has a limit. A "UVCount" of two billion meets a single UV pair, and must
  // fail instead of leading to an array of that size.
  const Case kCases[] = {
      {"TextureId", Square(2, {Block("GeometryLayer", {}, {Block("LayerTextureInfo", {},
                                                                 {Field("TextureMode", {I(6)}),
                                                                  Field("TextureId", {I(0), I(2)})})})})},
      {"TextureId", Square(2, {Block("GeometryLayer", {}, {Block("LayerTextureInfo", {},
                                                                 {Field("TextureMode", {I(6)}),
                                                                  Field("TextureId", {I(-1), I(0)})})})})},
      {"TextureId", Square(1, {Field("GeometryVersion", {I(100)}), Field("TextureMode", {S("ByPolygon")}),
                               Field("TextureId", {I(0), I(99)}),
                               Block("GeometryLayer", {}, {Block("LayerTextureInfo", {}, {})})})},
      {"TextureId", Square(2, {Field("TextureMode", {S("ByPolygon")}), Field("TextureId", {I(0), I(2)})})},
      {"UVCount", Square(1, {Block("GeometryLayer", {}, {Block("LayerTextureInfo", {},
                                                               {Field("UVMode", {I(3)}),
                                                                Field("UVCount", {I(2000000000)}),
                                                                Field("UV", {D(0), D(1)})})})})},
      {"TextureUVVerticeIndex",
       Square(1, {Field("MappingInformationType", {S("ByPolygon")}), lUVs,
                  Field("TextureUVVerticeIndex", {I(0), I(1), I(4), I(0), I(1), I(2)})})},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mField);
    const std::string lPath = PathOf("errors.fbx");
    // The first field of a name is the one read: the case's GeometryVersion
    // stands after the default one, so the model is written with it first.
    std::vector<TField> lFields = lCase.mFields;
    // Starts at 1 because Square puts its default version at 0. In the case with a second version
    // the two change places, and the other cases pass through unchanged.
    for (size_t i = 1; i < lFields.size(); ++i) {
      if (lFields[i].mName == "GeometryVersion") std::swap(lFields[0], lFields[i]);
    }
    WriteFbx5File(lPath, true, 5000, {LayeredModel("Bad", lFields), LayeredModel("Good", Square(0, {}))});
    EXPECT_FALSE(Import(lPath));
    EXPECT_EQ(mErrorId, 0);
    EXPECT_NE(mErrorText.find("Bad"), std::string::npos) << mErrorText;
    // The table's first column is the field the message must name, so an error raised for another
    // reason, or for another field, does not count as a pass.
    EXPECT_NE(mErrorText.find(lCase.mField), std::string::npos) << mErrorText;
    // What was read before stays in the scene.
    EXPECT_NE(MeshOf("Bad"), nullptr);
  }
}

// A material index past the model's materials (another program's file
// holds them) is read as none, with one line naming the model: the file is
// read, not refused.
TEST_F(Fbx5LayerErrors, MaterialIndicesPastTheModelsMaterialsAreReadAsNone) {
  // One material and two polygons: index 0 names that material, while index 1 is the first past
  // the end.
  const std::vector<TField> lFields =
      Square(0, {Block("Material", {S("Material::M")}, {}), Field("MaterialAssignation", {S("ByPolygon")}),
                 Field("Materials", {I(0), I(1)})});
  const std::string lPath = PathOf("materials.fbx");
  // Both encodings go through the same checks, as both must lead to the same warning and the same
  // indices.
  for (const bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    WriteFbx5File(lPath, lBinary, 5000, {LayeredModel("Bad", lFields), LayeredModel("Good", Square(0, {}))});
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    // The whole text is compared and not searched, so a second warning, or one left over from the
    // round before, would fail the test.
    EXPECT_EQ(mMessage, "Warning: the mesh of \"Bad\" names material 1, which its model does not have "
                        "(it has 1): read as no material\n");
    const KFbxLayerElementMaterial* lMaterials = MeshOf("Bad")->GetLayer(0)->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    ASSERT_EQ(lMaterials->GetIndexArray().GetCount(), 2);
    EXPECT_EQ(lMaterials->GetIndexArray().GetAt(0), 0);
    // The polygon keeps its place in the array with -1 for no material. Removing the entry would
    // move the materials of the polygons after it.
    EXPECT_EQ(lMaterials->GetIndexArray().GetAt(1), -1);
    EXPECT_NE(MeshOf("Good"), nullptr);
  }
}

// Object layout: a "Layer" number past the layers the block's "Layer" fields
// can make, or an index outside its UVs, fails the read.
TEST_F(Fbx5LayerErrors, ObjectLayoutLayers) {
  // Two UVs but an index of 2 among the three given, so the last index lies just outside.
  const TField lUVs = Block("LayerElementUV", {I(0)},
                            {Field("MappingInformationType", {S("ByPolygonVertex")}),
                             Field("ReferenceInformationType", {S("IndexToDirect")}),
                             Field("UV", {D(0), D(0), D(1), D(1)}), Field("UVIndex", {I(0), I(1), I(2)})});
  // The block has a single "Layer" field, which cannot account for a layer numbered 3. Without the
  // check, the number would decide how many layers are made.
  const TField lFarLayer =
      Block("Layer", {I(3)}, {Block("LayerElement", {}, {Field("Type", {S("LayerElementNormal")})})});
  for (const TField& lBad : {lUVs, lFarLayer}) {
    // The bad block's own name tells the two cases apart: a bad layer number is reported under
    // "Layer", a bad UV index under "UVIndex" and not under its enclosing block.
    const char* lField = lBad.mName == "Layer" ? "Layer" : "UVIndex";
    SCOPED_TRACE(lField);
    std::vector<TField> lModel = Square(0, {lBad});
    const std::string lPath = PathOf("objects.fbx");
    // In this layout a model hangs under the scene only through a connection, so the file needs
    // its three sections even for one model.
    WriteFbx5File(lPath, true, 5800,
                  {Block("Definitions", {}, {Field("ObjectType", {S("Model")})}),
                   Block("Objects", {}, {Block("Model", {S("Model::Bad"), S("Mesh")}, lModel)}),
                   Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::Bad"), S("Model::Scene")})})});
    EXPECT_FALSE(Import(lPath));
    EXPECT_EQ(mErrorId, 0);
    EXPECT_NE(mErrorText.find("Bad"), std::string::npos) << mErrorText;
    EXPECT_NE(mErrorText.find(lField), std::string::npos) << mErrorText;
  }
}

// A model without textures (none given, or option "TEXTURE" off) keeps the
// UVs its block holds, and texture ids that name nothing are not kept.
TEST_F(Fbx5LayerErrors, ModelsWithoutTextures) {
  // Two ways to end up without textures: in the first round the model lists none and the option
  // stays on; in the second it lists two and the option is off.
  for (const bool lTextures : {false, true}) {
    SCOPED_TRACE(lTextures ? "TEXTURE off" : "no Texture fields");
    const std::string lPath = PathOf("off.fbx");
    // The ids 7 and 9 would be out of range for a model with textures and fail the read, as in
    // IndicesOutOfRange. With no textures to check them against, they must be dropped without an
    // error.
    WriteFbx5File(lPath, true, 5000,
                  {LayeredModel("A", Square(lTextures ? 2 : 0,
                                     {Field("TextureMode", {S("ByPolygon")}), Field("TextureId", {I(0), I(1)}),
                                      Field("MappingInformationType", {S("ByPolygon")}),
                                      Field("TextureUV", {D(0), D(0), D(1), D(0)}),
                                      Block("GeometryLayer", {}, {Block("LayerTextureInfo", {},
                                                                        {Field("TextureMode", {I(6)}),
                                                                         Field("TextureId", {I(7), I(9)})})})}))});
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    const bool lOn = !lTextures;
    // The option takes a pointer to the value along with its type, so the variable must be a bool
    // to agree with eFbxBool.
    lOptions->GetOption("TEXTURE").Set(&lOn, eFbxBool);
    EXPECT_TRUE(Import(lPath, nullptr, lOptions)) << mErrorText;
    lOptions->Destroy();
    KFbxMesh* lMesh = MeshOf("A");
    ASSERT_NE(lMesh, nullptr);
    ASSERT_GE(lMesh->GetLayerCount(), 1);
    const KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetDiffuseUV();
    ASSERT_NE(lUVs, nullptr);
    EXPECT_EQ(lUVs->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    ASSERT_EQ(lUVs->GetDirectArray().GetCount(), 2);
    EXPECT_DOUBLE_EQ(lUVs->GetDirectArray().GetAt(1)[0], 1.0);
    // With no index field each UV gets its own index, so two UVs give two indices, even though the
    // mesh has six corners.
    EXPECT_EQ(Indices(*lUVs), (std::vector<int>{0, 1}));
    for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
      if (l > 0) {
        // The model's UVs belong to layer 0 alone and must not be repeated in the layers made by
        // "GeometryLayer".
        EXPECT_EQ(lMesh->GetLayer(l)->GetDiffuseUV(), nullptr);
      }
      const KFbxLayerElementTexture* lElement = lMesh->GetLayer(l)->GetDiffuseTextures();
      if (lElement && lElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT) {
        // Indices that point into an empty texture list would mislead a user of the mesh, so none
        // may be left in a layer that works by index.
        EXPECT_EQ(lElement->GetIndexArray().GetCount(), 0);
      }
    }
  }
}

// A first layer the model block gives no texture assignment keeps the model
// textures no further layer took, as it keeps them all without
// "GeometryLayer"; a first layer with its own assignment keeps them too,
// past its own (none here), with its mapping: the file lists them.
TEST_F(Fbx5LayerErrors, TexturesOfAnUnassignedFirstLayer) {
  // Both polygons use texture 2, so the further layer takes T2 and leaves T0 and T1 over.
  const TField lLayer = Block("GeometryLayer", {}, {Block("LayerTextureInfo", {},
                                                          {Field("TextureMode", {I(6)}),
                                                           Field("TextureId", {I(2), I(2)})})});
  // Textures that differ, so that none is merged into another.
  std::vector<TField> lTextures;
  // The alpha values come out as 0, 0.25 and 0.5.
  for (int i = 0; i < 3; ++i) {
    lTextures.push_back(Block("Texture", {S("Texture::T" + std::to_string(i))},
                              {Field("TextureAlpha", {D(0.25 * i)})}));
  }
  std::vector<TField> lFree = lTextures;
  lFree.push_back(lLayer);
  std::vector<TField> lAssigned = lTextures;
  // The one difference between the two models: with this field layer 0 has a mapping of its own,
  // without it the mapping stays empty.
  lAssigned.push_back(Field("TextureMode", {S("ByModel")}));
  lAssigned.push_back(lLayer);
  const std::string lPath = PathOf("unassigned.fbx");
  WriteFbx5File(lPath, true, 5000, {LayeredModel("Free", Square(0, lFree)), LayeredModel("Assigned", Square(0, lAssigned))});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxMesh* lFreeMesh = MeshOf("Free");
  ASSERT_TRUE(lFreeMesh && lFreeMesh->GetLayerCount() == 2);
  const KFbxLayerElementTexture* lFirst = lFreeMesh->GetLayer(0)->GetDiffuseTextures();
  ASSERT_NE(lFirst, nullptr);
  EXPECT_EQ(lFirst->GetMappingMode(), KFbxLayerElement::eNONE);
  // Only the textures left over come back to layer 0, in the order of the model; T2 sits in layer
  // 1 and must not show up twice.
  EXPECT_EQ(TextureNamesOf(*lFirst), (std::vector<std::string>{"T0", "T1"}));
  EXPECT_EQ(TextureNamesOf(*lFreeMesh->GetLayer(1)->GetDiffuseTextures()), (std::vector<std::string>{"T2"}));
  KFbxMesh* lAssignedMesh = MeshOf("Assigned");
  ASSERT_TRUE(lAssignedMesh && lAssignedMesh->GetLayer(0)->GetDiffuseTextures());
  // "ByModel" is read as one texture for the whole mesh, and that mapping must survive when the
  // left-over textures are added.
  EXPECT_EQ(lAssignedMesh->GetLayer(0)->GetDiffuseTextures()->GetMappingMode(), KFbxLayerElement::eALL_SAME);
  EXPECT_EQ(TextureNamesOf(*lAssignedMesh->GetLayer(0)->GetDiffuseTextures()), (std::vector<std::string>{"T0", "T1"}));
}

// ReadLayerTextureInfo's result, which the mesh reader does not pass on.
class Fbx5LayerTextureInfo : public Fbx5ReaderTest {
 protected:
  // Reads the "LayerTextureInfo" block pInfo into a new layer of pGeometry.
  bool ReadInfo(const std::vector<TField>& pInfo, KFbxGeometry& pGeometry) {
    // Writes a file with just this block, then walks the reader by hand down to it, so that the
    // method's own return value can be seen.
    const std::string lPath = PathOf("info.fbx");
    WriteFbx5File(lPath, true, 5000,
                  {LayeredModel("A", {Block("GeometryLayer", {}, {Block("LayerTextureInfo", {}, pInfo)})})});
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lResult = false;
    {
      // The inner scope ends the reader before the importer it was built on is destroyed.
      KFbxReaderFbx lReader(*mManager, *lImporter);
      EXPECT_TRUE(lReader.FileOpen(lPath.c_str()));
      IFbxObject* lFile = lReader.GetFieldFile();
      EXPECT_TRUE(lFile && lFile->ProjectOpenMainSection());
      // Each block has to be found in its parent and then entered, from the outside in, because
      // ReadLayerTextureInfo reads the fields of the block that is open at the time.
      for (const char* lBlock : {"Model", "GeometryLayer", "LayerTextureInfo"}) {
        EXPECT_TRUE(lFile->FieldReadBegin(lBlock) && lFile->FieldReadBlockBegin()) << lBlock;
      }
      // The new layer's number is passed along, so the results land in a layer that exists and was
      // empty before.
      lResult = lReader.ReadLayerTextureInfo(pGeometry, pGeometry.CreateLayer());
      lReader.FileClose();
    }
    lImporter->Destroy();
    return lResult;
  }
  // One polygon with four corners on four points, so ids by corner come in fours. The caller owns
  // the mesh and has to destroy it.
  KFbxMesh* Quad() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    lMesh->BeginPolygon();
    for (int i = 0; i < 4; ++i) lMesh->AddPolygon(i);
    return lMesh;
  }
};

TEST_F(Fbx5LayerTextureInfo, Results) {
  // Two UVs, so the valid ids are 0 and 1; id 2 in the second case is equal to the count and makes
  // the result false.
  const TField lUVs = Field("UV", {D(0), D(0), D(1), D(1)});
  struct Case {
    const char* mName;
    std::vector<TField> mInfo;
    bool mMesh;
    bool mResult;
  };
  // The last column is the result expected. Modes by polygon or by corner need a mesh and give
  // false on a surface, while one value for the whole geometry fits both. Mode 5 is known neither
  // for textures nor for UVs. The ids without UVs fail even though each of them is 0.
  const Case kCases[] = {
      {"uv ids in range", {Field("UVMode", {I(8)}), Field("UVCount", {I(2)}), lUVs,
                           Field("UVId", {I(0), I(1), I(1), I(0)})}, true, true},
      {"uv id equal to the count", {Field("UVMode", {I(8)}), Field("UVCount", {I(2)}), lUVs,
                                    Field("UVId", {I(0), I(2), I(1), I(0)})}, true, false},
      {"uv ids without uvs", {Field("UVMode", {I(4)}), Field("UVId", {I(0), I(0), I(0), I(0)})}, true, false},
      {"unknown texture mode", {Field("TextureMode", {I(5)})}, true, false},
      {"unknown uv mode", {Field("UVMode", {I(5)})}, true, false},
      {"by polygon on a nurb", {Field("TextureMode", {I(6)})}, false, false},
      {"uvs by corner on a nurb", {Field("UVMode", {I(7)})}, false, false},
      {"all same on a nurb", {Field("TextureMode", {I(2)}), Field("UVMode", {I(3)})}, false, true},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    // The two branches are pointers to different classes, so one is cast to the common base to
    // give the expression a type.
    KFbxGeometry* lGeometry = lCase.mMesh ? static_cast<KFbxGeometry*>(Quad())
                                          : KFbxNurb::Create(mManager, "");
    EXPECT_EQ(ReadInfo(lCase.mInfo, *lGeometry), lCase.mResult);
    KFbxLayerElementUV* lUVs = lGeometry->GetLayer(0) ? lGeometry->GetLayer(0)->GetDiffuseUV() : nullptr;
    // A false result may still leave an element behind, so its contents are checked whether or not
    // the block was accepted: the indices must fit the two UVs, and without UVs there may be none.
    if (lUVs && lUVs->GetDirectArray().GetCount() == 2) {
      // An index outside the UVs is stored as 0.
      for (const int lIndex : Indices(*lUVs)) EXPECT_TRUE(lIndex == 0 || lIndex == 1);
    } else if (lUVs) {
      EXPECT_EQ(lUVs->GetIndexArray().GetCount(), 0);
    }
    lGeometry->Destroy();
  }
}

// Damaged copies of both fixtures: an error or a sound partial scene, never
// a crash, and the file is left alone.
class Fbx5LayersCorrupt : public Fbx5ReaderTest, public ::testing::WithParamInterface<Fixture> {};

// No exact scene is expected from a damaged file; each copy just has to be read to an end, and
// reading must leave it unchanged.
TEST_P(Fbx5LayersCorrupt, EveryPrefixAndSeededFlips) {
  const std::string lPath = PathOf("sweep.fbx");
  WriteFixture(GetParam(), lPath);
  const FileBytes lWhole = ReadFileBytes(lPath);
  // The undamaged file has to import first. Otherwise the sweep could pass by failing each time
  // for the same reason, without getting as far as the layers.
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  SweepPrefixesAndFlips(lWhole, 60, 17, 40, [this](const FileBytes& pBytes) {
    const std::string lDamaged = PathOf("damaged.fbx");
    // One file is overwritten for each damaged copy, so the snapshot must be taken after this
    // write and before the import.
    WriteFileBytes(lDamaged, pBytes);
    const FileSnapshot lBefore(lDamaged);
    // Success is accepted too, since a flip may hit a value that does not matter. A failure must
    // come with an error number, so a silent false return is caught.
    if (!Import(lDamaged)) {
      EXPECT_GE(mErrorId, 0);
    }
    EXPECT_TRUE(lBefore.Unchanged());
  });
}

// Each text fixture is swept in both encodings, because a cut or a flipped byte breaks a text file
// in other ways than a binary one.
INSTANTIATE_TEST_SUITE_P(Fixtures, Fbx5LayersCorrupt,
                         ::testing::Values(Fixture{"TexturesAscii", "fbx5_textures.fbx", false, 5800},
                                           Fixture{"TexturesBinary3000", "fbx5_textures.fbx", true, 3000},
                                           Fixture{"ObjectsAscii", "fbx5_object_layers.fbx", false, 5800},
                                           Fixture{"ObjectsBinary", "fbx5_object_layers.fbx", true, 5800}),
                         FixtureName);

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
