// The FBX 6 reader's object dispatch, connections, relations and the passes
// after reading.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character/characters/kfbxcontrolsetplug.h"
#include "core/model/kfbxclassregistry.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx6readertesthelpers.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using Scene = Fbx6ReaderTest;

// A generic object block with one double property "Weight".
TField Generic(const std::string& pType, const std::string& pName, const std::string& pSubType,
               double pWeight) {
  // The object name becomes "Type::Name", the form in which connections and relations refer to it.
  // The property entry runs name, type, flags, value, so pWeight is what tells two objects of one
  // class apart later.
  return Block(pType, {S(pType + "::" + pName), S(pSubType)},
               {Block("Properties60", {},
                      {Field("Property", {S("Weight"), S("double"), S("A"), D(pWeight)})})});
}

// A class is looked up by the pair of object type and sub type. "Geometry" with "Blob" gives one
// class for two objects, and "Gadget" with "Widget" gives another, so three objects lead to two
// classes.
TEST_F(Scene, ObjectsWithoutReaderGetAClassPerTypeAndSubType) {
  const std::string lPath = PathOf("generic.fbx");
  const std::vector<TField> lObjects = {
      Generic("Geometry", "One", "Blob", 1.0),
      Generic("Geometry", "Two", "Blob", 2.0),
      Generic("Gadget", "Three", "Widget", 3.0),
  };
  // The last argument names the object types used by the added blocks. The tests that add only
  // "Model" blocks leave it out.
  WriteFbxFile(lPath, true, TriangleScene({}, lObjects, {}, {"Geometry", "Gadget"}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  const KFbxClassId lBlob = mManager->FindClassByTypeName("Geometry", "Blob");
  ASSERT_TRUE(lBlob.IsValid());
  EXPECT_STREQ(lBlob.GetName(), "Geometry_Blob");
  EXPECT_TRUE(lBlob.Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));
  // Both objects of the pair share the one class, with their properties.
  ASSERT_EQ(mScene->GetSrcObjectCount(lBlob), 2);
  double lWeight = 0.0;
  // Index 1 is the second object in file order, and the count asserted above makes it valid. Its
  // weight must be 2.0, not 1.0: sharing a class does not mean sharing values.
  KFbxObject* lSecond = static_cast<KFbxObject*>(mScene->GetSrcObject(lBlob, 1));
  ASSERT_TRUE(lSecond->FindProperty("Weight").Get(&lWeight, eFbxDouble));
  EXPECT_DOUBLE_EQ(lWeight, 2.0);
  const KFbxClassId lWidget = mManager->FindClassByTypeName("Gadget", "Widget");
  ASSERT_TRUE(lWidget.IsValid());
  EXPECT_STREQ(lWidget.GetName(), "Gadget_Widget");
  EXPECT_EQ(mScene->GetSrcObjectCount(lWidget), 1);
  // A second read finds the classes made by the first.
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // The count is still 2, not 4, because the second read replaces the scene's objects. lBlob comes
  // from before that read and still selects the new objects, so the class itself was kept.
  EXPECT_EQ(mScene->GetSrcObjectCount(lBlob), 2);
}

// The file connects the skin and the texture to "Model::" names, yet each may belong on the node's
// attribute. This checks where each ends up: the skin on the mesh, "Gobo" on the light, "Paint" on
// the node.
TEST_F(Scene, SkinsGoToTheMeshAndTexturesOfALightToTheLight) {
  const std::string lPath = PathOf("skin.fbx");
  const std::vector<TField> lObjects = {
      Block("Deformer", {S("Deformer::Skin"), S("Skin")},
            {Field("Version", {I(101)}), Field("MultiLayer", {I(1)}),
             Field("Link_DeformAcuracy", {D(25)})}),
      Block("Model", {S("Model::Lamp"), S("Light")}, {}),
      Block("Texture", {S("Texture::Gobo"), S("")}, {Field("TextureName", {S("Texture::Gobo")})}),
      Block("Texture", {S("Texture::Paint"), S("")}, {Field("TextureName", {S("Texture::Paint")})}),
  };
  // An "OO" entry names the source first and the destination second. The mesh and the light have
  // no names of their own here, so the reader has to pick between the node and its attribute from
  // the kinds of object it joins.
  const std::vector<TField> lConnections = {
      Field("Connect", {S("OO"), S("Deformer::Skin"), S("Model::Tri")}),
      Field("Connect", {S("OO"), S("Model::Lamp"), S("Model::Scene")}),
      Field("Connect", {S("OO"), S("Texture::Gobo"), S("Model::Lamp")}),
      Field("Connect", {S("OO"), S("Texture::Paint"), S("Model::Tri")}),
      // Names nobody registered are skipped.
      Field("Connect", {S("OO"), S("Deformer::Nobody"), S("Model::Tri")}),
  };
  // Both encodings go to the same path and are read into the same scene, so the second pass also
  // shows that nothing is left over from the first, such as a second deformer on the mesh.
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    WriteFbxFile(lPath, lBinary,
                 TriangleScene({}, lObjects, lConnections, {"Deformer", "Texture"}));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxMesh* lMesh = MeshOf("Tri");
    ASSERT_NE(lMesh, nullptr);
    // Exactly one deformer: the connection from "Deformer::Nobody" must add neither an entry nor
    // an error.
    ASSERT_EQ(lMesh->GetDeformerCount(), 1);
    KFbxSkin* lSkin = dynamic_cast<KFbxSkin*>(lMesh->GetDeformer(0));
    ASSERT_NE(lSkin, nullptr);
    // The 25 is written under the field name "Link_DeformAcuracy", which has to match letter for
    // letter for the value to arrive here.
    EXPECT_DOUBLE_EQ(lSkin->GetDeformAccuracy(), 25.0);
    EXPECT_TRUE(lSkin->GetMultiLayer());
    // The skin must have moved, not been connected twice: the mesh lists it as a deformer and the
    // node does not know it.
    EXPECT_FALSE(Child("Tri")->IsConnectedSrcObject(lSkin));

    KFbxNode* lLamp = Child("Lamp");
    ASSERT_NE(lLamp, nullptr);
    KFbxTexture* lGobo = mScene->FindTextureByName("Gobo");
    ASSERT_NE(lGobo, nullptr);
    // The texture is checked from both sides. The light must have it and the lamp's node must not,
    // so a reader that connected it to both would fail on the next line.
    EXPECT_TRUE(lLamp->GetLight()->IsConnectedSrcObject(lGobo));
    EXPECT_FALSE(lLamp->IsConnectedSrcObject(lGobo));
    // A texture on a model without light stays on the node.
    KFbxTexture* lPaint = mScene->FindTextureByName("Paint");
    EXPECT_TRUE(Child("Tri")->IsConnectedSrcObject(lPaint));
  }
}

TEST_F(Scene, PropertyConnectionsPOAndOPAndPPSkipped) {
  const std::string lPath = PathOf("properties.fbx");
  const std::vector<TField> lObjects = {
      Generic("Gadget", "A", "Widget", 1.0),
      Generic("Gadget", "B", "Widget", 2.0),
  };
  // The letters give the kinds of source and destination, and each "P" adds a property name right
  // after its object. "PO" is source object, source property, destination object; "OP" is source
  // object, destination object, destination property; "PP" has both pairs.
  const std::vector<TField> lConnections = {
      Field("Connect", {S("PO"), S("Gadget::A"), S("Weight"), S("Gadget::B")}),
      Field("Connect", {S("OP"), S("Gadget::B"), S("Gadget::A"), S("Weight")}),
      Field("Connect", {S("PP"), S("Gadget::A"), S("Weight"), S("Gadget::B"), S("Weight")}),
      // A property nobody has connects nothing.
      Field("Connect", {S("OP"), S("Gadget::A"), S("Gadget::B"), S("Missing")}),
  };
  WriteFbxFile(lPath, true, TriangleScene({}, lObjects, lConnections, {"Gadget"}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  const KFbxClassId lClass = mManager->FindClassByTypeName("Gadget", "Widget");
  // The objects come back in file order, so index 0 is "A" and index 1 is "B". The checks below
  // depend on this, since both have the same class and a property of the same name.
  KFbxObject* lA = static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, 0));
  KFbxObject* lB = static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, 1));
  ASSERT_NE(lA, nullptr);
  ASSERT_NE(lB, nullptr);
  KFbxProperty lWeightA = lA->FindProperty("Weight");
  KFbxProperty lWeightB = lB->FindProperty("Weight");
  // From the "PO" entry: A's "Weight" is a source of the object B. The line after it covers the
  // "OP" entry, where the object B is a source of A's "Weight".
  EXPECT_TRUE(lB->IsConnectedSrcProperty(lWeightA));
  EXPECT_TRUE(lWeightA.IsConnectedSrcObject(lB));
  // The "PP" entry would have made A's "Weight" a source of B's "Weight". It is passed over
  // without failing the import.
  EXPECT_FALSE(lWeightB.IsConnectedSrcProperty(lWeightA));
  // The "OP" entry for "Missing" names A as source and B as destination. With no such property it
  // must not fall back to joining the two objects, which is what this would show.
  EXPECT_FALSE(lB->IsConnectedSrcObject(lA));
  // The valid "OP" entry ends at A's property alone and leaves no extra connection to A itself.
  EXPECT_FALSE(lA->IsConnectedSrcObject(lB));
}

// Each "Constraint" entry moves its object to the end of the scene's list. Starting from A, B, C,
// the entry for B gives A, C, B and the entry for A gives C, B, A. The "Device" entry and the
// unknown name change nothing.
TEST_F(Scene, RelationsMoveConstraintsToTheEndInTheirOrder) {
  const std::string lPath = PathOf("relations.fbx");
  const std::vector<TField> lObjects = {
      Generic("Gadget", "A", "Widget", 1.0),
      Generic("Gadget", "B", "Widget", 2.0),
      Generic("Gadget", "C", "Widget", 3.0),
  };
  // "Relations" is a block of its own at the top level, added after everything TriangleScene
  // makes, so the objects it names have been read by the time it is reached.
  std::vector<TField> lTree = TriangleScene({}, lObjects, {}, {"Gadget"});
  lTree.push_back(Block("Relations", {},
                        {Block("Constraint", {S("Gadget::B"), S("Position")}, {}),
                         Field("Device", {S("Gadget::C")}),
                         Field("Constraint", {S("Gadget::Nobody")}),
                         Block("Constraint", {S("Gadget::A"), S("Position")}, {}),
                         // Moving the root node keeps the hierarchy.
                         Field("Constraint", {S("Model::Scene")})}));
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    WriteFbxFile(lPath, lBinary, lTree);
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    const KFbxClassId lClass = mManager->FindClassByTypeName("Gadget", "Widget");
    // Moving must not lose or duplicate an object, so the count is fixed before the order is
    // compared.
    ASSERT_EQ(mScene->GetSrcObjectCount(lClass), 3);
    // C stays where it was; B then A follow it.
    EXPECT_STREQ(static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, 0))->GetName(), "C");
    EXPECT_STREQ(static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, 1))->GetName(), "B");
    EXPECT_STREQ(static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, 2))->GetName(), "A");
    // The last entry moves the root node itself. Taking it out of the scene's list and putting it
    // back must leave it as the root, with "Tri" and its mesh still found below it.
    ASSERT_NE(mScene->GetRootNode(), nullptr);
    EXPECT_NE(MeshOf("Tri"), nullptr);
  }
}

// A triangle whose layer 0 names materials and textures by their position
// among the node's connected ones.
std::vector<TField> IndexedSurfaces(int pMaterialIndex, int pTextureIndex) {
  // "AllSame" with "IndexToDirect" means one index for the whole mesh. The elements carry only
  // that number and no list of materials or textures, so the reader has to fill the list from the
  // node. The "Layer" block then picks each element by its type and its "TypedIndex".
  const std::vector<TField> lMesh = {
      Block("LayerElementMaterial", {I(0)},
            {Field("MappingInformationType", {S("AllSame")}),
             Field("ReferenceInformationType", {S("IndexToDirect")}),
             Field("Materials", {I(pMaterialIndex)})}),
      Block("LayerElementTexture", {I(0)},
            {Field("MappingInformationType", {S("AllSame")}),
             Field("ReferenceInformationType", {S("IndexToDirect")}),
             Field("TextureId", {I(pTextureIndex)})}),
      Block("Layer", {I(0)},
            {Block("LayerElement", {},
                   {Field("Type", {S("LayerElementMaterial")}), Field("TypedIndex", {I(0)})}),
             Block("LayerElement", {},
                   {Field("Type", {S("LayerElementTexture")}), Field("TypedIndex", {I(0)})})}),
  };
  // Red comes before Blue here and in the connections, so position 0 is Red and position 1 is
  // Blue. With two materials and one texture, the indices that name something are 0 and 1 for
  // materials and 0 for textures; -1 stands for none.
  const std::vector<TField> lObjects = {
      Block("Material", {S("Material::Red"), S("")}, {}),
      Block("Material", {S("Material::Blue"), S("")}, {}),
      Block("Texture", {S("Texture::Wood"), S("")}, {Field("TextureName", {S("Texture::Wood")})}),
  };
  const std::vector<TField> lConnections = {
      Field("Connect", {S("OO"), S("Material::Red"), S("Model::Tri")}),
      Field("Connect", {S("OO"), S("Material::Blue"), S("Model::Tri")}),
      Field("Connect", {S("OO"), S("Texture::Wood"), S("Model::Tri")}),
  };
  return TriangleScene(lMesh, lObjects, lConnections, {"Material", "Texture"});
}

// With material index 1 and texture index 0, the layer must end up with Blue and Wood, held as
// real objects in its direct arrays.
TEST_F(Scene, MaterialAndTextureIndicesBecomeLayerContents) {
  const std::string lPath = PathOf("baked.fbx");
  WriteFbxFile(lPath, true, IndexedSurfaces(1, 0));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxLayer* lLayer = MeshOf("Tri")->GetLayer(0);
  KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
  ASSERT_NE(lMaterials, nullptr);
  // The index stays an index: filling the direct array must not turn the element into one that
  // maps directly.
  EXPECT_EQ(lMaterials->GetReferenceMode(), KFbxLayerElement::eINDEX_TO_DIRECT);
  // The mesh lists the node's materials, the one no polygon uses too.
  ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 2);
  EXPECT_STREQ(lMaterials->GetDirectArray().GetAt(0)->GetName(), "Red");
  EXPECT_STREQ(lMaterials->GetDirectArray().GetAt(1)->GetName(), "Blue");
  // Because the unused Red is kept at position 0, the file's index 1 still means Blue and needs no
  // renumbering. Dropping Red would make this 0.
  EXPECT_EQ(lMaterials->GetIndexArray().GetAt(0), 1);
  // A plain "LayerElementTexture" lands in the diffuse channel, so this is the channel to ask for.
  KFbxLayerElementTexture* lTextures = lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
  ASSERT_NE(lTextures, nullptr);
  ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
  EXPECT_STREQ(lTextures->GetDirectArray().GetAt(0)->GetName(), "Wood");
  // -1 stays "no material".
  WriteFbxFile(lPath, true, IndexedSurfaces(-1, -1));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // The element has to be fetched again. The second import destroyed the objects of the first,
  // mesh included, so the earlier lMaterials pointer must not be used any more.
  lMaterials = MeshOf("Tri")->GetLayer(0)->GetMaterials();
  EXPECT_EQ(lMaterials->GetIndexArray().GetAt(0), -1);
}

// An index naming a material or texture the node does not have (another
// program's file holds them) is read as none, with one line naming the
// model: the file is read, not refused.
TEST_F(Scene, IndicesPastTheNodesMaterialsOrTexturesAreReadAsNone) {
  const std::string lPath = PathOf("past.fbx");
  // Each row has exactly one bad index and the full text expected for it, line end included. Row
  // one is just past the end (2 of 2), row two is negative but not the -1 that means none, and row
  // three is the same limit for textures (1 of 1).
  const struct {
    int mMaterial;
    int mTexture;
    const char* mLine;
  } lCases[] = {
      {2, 0, "Warning: the mesh of \"Tri\" names material 2, which its model does not have (it has 2): "
             "read as no material\n"},
      {-3, 0, "Warning: the mesh of \"Tri\" names material -3, which its model does not have (it has 2): "
              "read as no material\n"},
      {0, 1, "Warning: the mesh of \"Tri\" names texture 1, which its model does not have (it has 1): "
             "read as no texture\n"}};
  for (const auto& lCase : lCases) {
    SCOPED_TRACE(lCase.mLine);
    for (const bool lBinary : {true, false}) {
      WriteFbxFile(lPath, lBinary, IndexedSurfaces(lCase.mMaterial, lCase.mTexture));
      ASSERT_TRUE(Import(lPath)) << mErrorText;
      // The whole message is compared, not searched, so a repeated warning or one about the index
      // that is valid would fail too.
      EXPECT_EQ(mMessage, lCase.mLine);
      KFbxLayer* lLayer = MeshOf("Tri")->GetLayer(0);
      // Only the bad index turns into -1. The third row has a valid material 0, which must stay 0
      // while its texture is dropped; the first two rows have it the other way round.
      EXPECT_EQ(lLayer->GetMaterials()->GetIndexArray().GetAt(0),
                lCase.mMaterial == 0 ? 0 : -1);
      // The direct array still lists both of the node's materials, even when the one index that
      // pointed into it was dropped.
      EXPECT_EQ(lLayer->GetMaterials()->GetDirectArray().GetCount(), 2);
      EXPECT_EQ(lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES)->GetIndexArray().GetAt(0),
                lCase.mTexture == 0 ? 0 : -1);
    }
  }
}

TEST_F(Scene, OldLimbNodesUnderNonSkeletonsInheritLikeTheirVersion) {
  // Three things have to hold together: the low "Version", a parent without a skeleton, and the
  // inherit type 2. The parent here is "Tri", whose attribute is a mesh.
  const std::string lPath = PathOf("skeleton.fbx");
  // An old limb node whose parent has no skeleton and whose inherit type is
  // 2 gets inherit type 1.
  const std::vector<TField> lObjects = {
      Block("Model", {S("Model::Bone"), S("LimbNode")},
            {Field("Version", {I(100)}),
             Block("Properties60", {},
                   {Field("Property", {S("InheritType"), S("enum"), S(""), I(2)})})}),
  };
  const std::vector<TField> lConnections = {
      Field("Connect", {S("OO"), S("Model::Bone"), S("Model::Tri")}),
  };
  WriteFbxFile(lPath, true, TriangleScene({}, lObjects, lConnections));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxNode* lBone = Child("Tri")->GetChild(0);
  ASSERT_NE(lBone, nullptr);
  // The start value of -1 is neither the type in the file nor the expected one, so a getter that
  // wrote nothing would be noticed.
  int lInherit = -1;
  lBone->GetTransformInheritType(lInherit);
  EXPECT_EQ(lInherit, 1);
}

TEST_F(Scene, CamerasTakeTheAspectLaterFilesHoldUnderOtherNames) {
  // Later FBX 6 files name a camera's picture size "AspectWidth" and
  // "AspectHeight" with "AspectRatioMode": the camera shows 1920 x 1080,
  // not the 320 x 200 it is made with; a camera without them keeps its own.
  const std::string lPath = PathOf("aspect.fbx");
  // Both cameras get a "FieldOfView", so both have a property list that is read. They differ only
  // in the three aspect properties, which pins any difference in the result on those.
  auto lCamera = [](const char* pName, bool pAspect) {
    std::vector<TField> lProperties = {
        Field("Property", {S("FieldOfView"), S("FieldOfView"), S("A+"), D(32.3)})};
    if (pAspect) {
      lProperties.push_back(Field("Property", {S("AspectRatioMode"), S("enum"), S(""), I(2)}));
      lProperties.push_back(Field("Property", {S("AspectWidth"), S("double"), S(""), D(1920.0)}));
      lProperties.push_back(Field("Property", {S("AspectHeight"), S("double"), S(""), D(1080.0)}));
    }
    return Block("Model", {S(std::string("Model::") + pName), S("Camera")},
                 {Field("Version", {I(232)}), Block("Properties60", {}, lProperties)});
  };
  const std::vector<TField> lObjects = {lCamera("wide", true), lCamera("plain", false)};
  const std::vector<TField> lConnections = {
      Field("Connect", {S("OO"), S("Model::wide"), S("Model::Scene")}),
      Field("Connect", {S("OO"), S("Model::plain"), S("Model::Scene")}),
  };
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ascii");
    WriteFbxFile(lPath, lBinary, TriangleScene({}, lObjects, lConnections));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    KFbxNode* lWide = Child("wide");
    ASSERT_NE(lWide, nullptr);
    ASSERT_NE(lWide->GetCamera(), nullptr);
    // The 2 stored as "AspectRatioMode" has to come back as the fixed resolution mode, which the
    // camera reports under a different name than the file does.
    EXPECT_EQ(lWide->GetCamera()->GetResolutionMode(), KFbxCamera::eFIXED_RESOLUTION);
    EXPECT_DOUBLE_EQ(lWide->GetCamera()->GetAspectW(), 1920.0);
    EXPECT_DOUBLE_EQ(lWide->GetCamera()->GetAspectH(), 1080.0);
    KFbxNode* lBare = Child("plain");
    ASSERT_NE(lBare, nullptr);
    ASSERT_NE(lBare->GetCamera(), nullptr);
    // "plain" comes after "wide" in the file, so this also shows that the size read for one camera
    // is not carried over to the next.
    EXPECT_DOUBLE_EQ(lBare->GetCamera()->GetAspectW(), 320.0);
    EXPECT_DOUBLE_EQ(lBare->GetCamera()->GetAspectH(), 200.0);
  }
}

TEST_F(Scene, ADamagedInnerBlockFailsTheImportAndReachesTheMessage) {
  const std::string lPath = PathOf("inner.fbx");
  const std::vector<TField> lMesh = {
      Block("Layer", {I(0)},
            {Block("LayerElement", {},
                   {Field("Type", {S("LayerElementMaterial")}), Field("TypedIndex", {I(0)})})}),
  };
  // The file is written in binary because the damage is done to a record's end offset.
  WriteFbxFile(lPath, true, TriangleScene(lMesh));
  FileBytes lBytes = ReadFileBytes(lPath);
  // The end offset of the "LayerElement" record points before its start.
  const std::string lName = "\x0cLayerElement";
  const auto lAt = std::search(lBytes.begin(), lBytes.end(), lName.begin(), lName.end());
  ASSERT_NE(lAt, lBytes.end());
  // The match starts at the length byte. Three 32-bit values come before it, 3 x 4 = 12 bytes, and
  // the first of them is the end offset, so this is where the record starts.
  const size_t lRecord = static_cast<size_t>(lAt - lBytes.begin()) - 12;
  // The four bytes become 1, 0, 0, 0, which is the little-endian number 1. That is an offset
  // inside the file's header, ahead of any record.
  for (int i = 0; i < 4; ++i) lBytes[lRecord + static_cast<size_t>(i)] = i == 0 ? 1 : 0;
  WriteFileBytes(lPath, lBytes);
  // The importer is made by hand here because its error and its message are both examined after
  // the import has failed.
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  // The rest of the file is read, but the import fails: the error names
  // the damaged block, the message also the object being read.
  EXPECT_FALSE(lImporter->Import(*mScene, lOptions));
  // The failed import reports error ID 0, so a caller must go by the return value of Import and
  // not take a zero ID for success.
  EXPECT_EQ(lImporter->GetLastErrorID(), 0);
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test. The text stops before the offset, which depends on how the file is laid out.
  EXPECT_EQ(std::string(lImporter->GetLastErrorString())
                .rfind("File is corrupted: the block of \"Layer\", record \"LayerElement\" at offset ", 0),
            0u)
      << lImporter->GetLastErrorString();
  // The damage costs only the block it is in: the triangle around it is still in the scene
  // although Import returned false.
  EXPECT_NE(MeshOf("Tri"), nullptr);
  const std::string lMessage = lImporter->GetMessage().Buffer();
  EXPECT_NE(lMessage.find("File is corrupted"), std::string::npos) << lMessage;
  EXPECT_NE(lMessage.find("Model::Tri"), std::string::npos) << lMessage;
  lOptions->Destroy();
  lImporter->Destroy();
}

TEST_F(Scene, PropertyListsCreateFlagAndLimitProperties) {
  const std::string lPath = PathOf("propertylist.fbx");
  // After name, type and flags comes the value, and after that whatever the type allows: a lower
  // and an upper limit for numbers, or the names of an enum joined by "~". "Fire" has nothing
  // after its flags, and "After" follows it to show that the reader is still in step.
  const std::vector<TField> lObjects = {Block(
      "Gadget", {S("Gadget::P"), S("Widget")},
      {Block("Properties60", {},
             {Field("Property", {S("Count"), S("int"), S("A+U"), I(5), D(1), D(9)}),
              Field("Property", {S("Gain"), S("double"), S("U"), D(2), D(2), D(2)}),
              Field("Property", {S("Bare"), S("double"), S("U"), D(3)}),
              Field("Property", {S("Mode"), S("enum"), S("U"), I(2), S("Low~Mid~High")}),
              Field("Property", {S("Fire"), S("event"), S("")}),
              Field("Property", {S("After"), S("KString"), S(""), S("text")})})})};
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary);
    WriteFbxFile(lPath, lBinary, TriangleScene({}, lObjects, {}, {"Gadget"}));
    ASSERT_TRUE(Import(lPath)) << mErrorText;
    const KFbxClassId lClass = mManager->FindClassByTypeName("Gadget", "Widget");
    KFbxObject* lObject = static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, 0));
    ASSERT_NE(lObject, nullptr);

    // The flag text "A+U" holds three separate marks, one for each of the flags checked below. The
    // limits are stored as doubles even though the property is an int.
    KFbxProperty lCount = lObject->FindProperty("Count");
    ASSERT_TRUE(lCount.IsValid());
    EXPECT_TRUE(lCount.GetFlag(1));  // animatable
    EXPECT_TRUE(lCount.GetFlag(2));  // user-defined
    EXPECT_TRUE(lCount.GetFlag(8));  // animated
    int32_t lInt = 0;
    ASSERT_TRUE(lCount.Get(&lInt, eFbxInt));
    EXPECT_EQ(lInt, 5);
    EXPECT_DOUBLE_EQ(lCount.GetMinLimit(), 1.0);
    EXPECT_DOUBLE_EQ(lCount.GetMaxLimit(), 9.0);

    // Limits equal to the value mean none; no limits leave them unset.
    for (const char* lName : {"Gain", "Bare"}) {
      // "Gain" has the value 2 with limits 2 and 2, "Bare" has no limits at all, and both must end
      // up with an open range. Their flag text is "U" alone, so neither can be animated.
      KFbxProperty lProperty = lObject->FindProperty(lName);
      ASSERT_TRUE(lProperty.IsValid()) << lName;
      EXPECT_FALSE(lProperty.GetFlag(1));
      EXPECT_EQ(lProperty.GetMinLimit(), -HUGE_VAL) << lName;
      EXPECT_EQ(lProperty.GetMaxLimit(), HUGE_VAL) << lName;
    }

    KFbxProperty lMode = lObject->FindProperty("Mode");
    ASSERT_TRUE(lMode.IsValid());
    // "Low~Mid~High" splits into three names counted from 0, so the stored value 2 stands for
    // "High".
    ASSERT_EQ(lMode.GetEnumCount(), 3);
    EXPECT_STREQ(lMode.GetEnumValue(2), "High");
    // lInt still holds the 5 read from "Count", so a 2 here can only come from this property.
    ASSERT_TRUE(lMode.Get(&lInt, eFbxInt));
    EXPECT_EQ(lInt, 2);

    // An event carries no value; the next property still reads.
    EXPECT_TRUE(lObject->FindProperty("Fire").IsValid());
    KFbxProperty lAfter = lObject->FindProperty("After");
    ASSERT_TRUE(lAfter.IsValid());
    EXPECT_EQ(lAfter.GetString(), "text");
  }
}

TEST_F(Scene, ASecondImportFindsOnlyItsOwnObjects) {
  const std::string lPath = PathOf("twice.fbx");
  WriteFbxFile(lPath, true, IndexedSurfaces(1, 0));
  // One importer is initialized once and then used for three reads. Each Import has to start again
  // from the beginning of the file and must not find objects that an earlier read registered by
  // name.
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(lPath.c_str()));
  KFbxScene* lOther = KFbxScene::Create(mManager, "");
  // The same scene twice (its objects of the first read are destroyed by
  // the second), then another scene.
  for (KFbxScene* lScene : {mScene, mScene, lOther}) {
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    ASSERT_TRUE(lImporter->Import(*lScene, lOptions)) << lImporter->GetLastErrorString();
    lOptions->Destroy();
  }
  for (KFbxScene* lScene : {mScene, lOther}) {
    // One child, not two: the second read into mScene replaced the first triangle instead of
    // adding another.
    ASSERT_EQ(lScene->GetRootNode()->GetChildCount(), 1);
    KFbxNode* lTri = lScene->GetRootNode()->GetChild(0);
    KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lTri->GetNodeAttribute());
    ASSERT_NE(lMesh, nullptr);
    KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(0)->GetMaterials();
    ASSERT_EQ(lMaterials->GetDirectArray().GetCount(), 2);
    // The materials are those of the same scene.
    EXPECT_EQ(lMaterials->GetDirectArray().GetAt(0), lScene->FindMaterialByName("Red"));
    EXPECT_EQ(lMaterials->GetDirectArray().GetAt(1), lScene->FindMaterialByName("Blue"));
  }
  EXPECT_NE(mScene->GetRootNode()->GetChild(0), lOther->GetRootNode()->GetChild(0));
  lImporter->Destroy();
}

TEST_F(Scene, AReadFromAnotherFieldFileLeavesItsNamesAsTheyWere) {
  const std::string lPath = PathOf("external.fbx");
  WriteFbxFile(lPath, true, IndexedSurfaces(1, 0));
  IFbxObject* lFile = IFbxObject::Create();
  ASSERT_NE(lFile, nullptr);
  // The caller opens the file and hands it to the reader, so the file and its table of names
  // outlive the read and stay the caller's to close.
  ASSERT_TRUE(lFile->ProjectOpenDirect(lPath.c_str(), false, true, nullptr));
  // The caller's own names: one of them is a name the file uses too.
  KFbxObject* lMine = KFbxObject::Create(mManager, "Mine");
  // This name clashes with the triangle in the file. During the read "Model::Tri" has to mean the
  // new node, and afterwards lMine again.
  lFile->AddObject("Model::Tri", lMine);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
  {
    // The inner scope ends the reader before the checks, so the names are looked at once the
    // reader is completely gone.
    KFbxReaderFbx6 lReader(*mManager, *lImporter);
    ASSERT_TRUE(lReader.ReadFromFile(*mScene, lOptions, lFile)) << lReader.GetLastErrorString();
  }
  ASSERT_NE(MeshOf("Tri"), nullptr);
  // The two lookups cover both kinds of name: one the caller had already, which must lead to its
  // own object again, and one that only the file uses, which must be gone.
  EXPECT_EQ(lFile->FindObject("Model::Tri"), lMine);
  EXPECT_EQ(lFile->FindObject("Material::Blue"), nullptr);
  lOptions->Destroy();
  lImporter->Destroy();
  lFile->ProjectClose();
  lFile->Destroy();
}

TEST_F(Scene, ControlSetPlugsOfTheirOwnSubTypeOnly) {
  const std::string lPath = PathOf("plugs.fbx");
  // Both blocks have the type "ControlSetPlug", but only the first repeats it as its sub type. The
  // second, with "Something", must not become a plug.
  const std::vector<TField> lObjects = {
      Block("ControlSetPlug", {S("ControlSetPlug::Rig"), S("ControlSetPlug")},
            {Field("Version", {I(100)}),
             Block("Properties60", {},
                   {Field("Property", {S("Reach"), S("double"), S("U"), D(0.5)})})}),
      Block("ControlSetPlug", {S("ControlSetPlug::Other"), S("Something")}, {}),
  };
  WriteFbxFile(lPath, true, TriangleScene({}, lObjects, {}, {"ControlSetPlug"}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  ASSERT_EQ(mScene->GetControlSetPlugCount(), 1);
  KFbxControlSetPlug* lPlug = mScene->GetControlSetPlug(0);
  ASSERT_NE(lPlug, nullptr);
  EXPECT_STREQ(lPlug->GetName(), "Rig");
  double lReach = 0.0;
  // A plug reads its "Properties60" list too, so a user property that the class does not define
  // itself is created on it.
  ASSERT_TRUE(lPlug->FindProperty("Reach").Get(&lReach, eFbxDouble));
  EXPECT_DOUBLE_EQ(lReach, 0.5);
}

TEST_F(Scene, AHierarchyViewBlockBecomesAnObjectOfTheScene) {
  const std::string lPath = PathOf("view.fbx");
  std::vector<TField> lTree = TriangleScene();
  // The block has no name of its own, so the object made from it is known by the block's name,
  // "HierarchyView".
  lTree.push_back(Block("HierarchyView", {}, {Field("Expanded", {I(1)})}));
  WriteFbxFile(lPath, false, lTree);
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  const KFbxClassId& lClass = GetFbxBuiltInClassId(eFbxClassObject);
  KFbxObject* lView = nullptr;
  // The view is searched for by name among the scene's source objects of the general object class,
  // so the test does not rely on its position among them.
  for (int i = 0; i < mScene->GetSrcObjectCount(lClass); ++i) {
    KFbxObject* lObject = static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, i));
    if (KString(lObject->GetName()) == KString("HierarchyView")) lView = lObject;
  }
  ASSERT_NE(lView, nullptr);
  // No section copy is kept.
  EXPECT_FALSE(lView->FindProperty("HierarchyView").IsValid());
  // Without the block there is none.
  WriteFbxFile(lPath, false, TriangleScene());
  // This reads into the same scene again, so it also shows that the view from the first file does
  // not survive the second import.
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  for (int i = 0; i < mScene->GetSrcObjectCount(lClass); ++i) {
    EXPECT_STRNE(static_cast<KFbxObject*>(mScene->GetSrcObject(lClass, i))->GetName(),
                 "HierarchyView");
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
