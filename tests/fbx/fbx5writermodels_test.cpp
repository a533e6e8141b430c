// The FBX 5 writer's model blocks: node fields, limits, targets, animated
// and user properties, the attribute blocks, and the mesh, geometry-layer,
// NURB and patch fields.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/nodes/kfbxnodelimits.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Tests share one pattern: build nodes through the base fixture, export the scene, then parse the
// file back and compare the fields of one model. Because each WrittenModel call exports the scene
// as it then stands, a test can change an element after the first check and call it again to see
// the effect.
class WriterFbx5ModelTest : public WriterFbx5Test {
 protected:
  // The block of model pName in the binary file the scene is written to.
  std::vector<TField> WrittenModel(const std::string& pName, int pFormat = kFbx5Binary) {
    // The counter gives each export in a test its own file, model0.fbx, then model1.fbx, so a
    // second write is not read back from the first one's file.
    const std::string lFile = "model" + std::to_string(mWrites++) + ".fbx";
    EXPECT_TRUE(Export(lFile, pFormat));
    const std::vector<TField> lMain = ReadSection(lFile);
    // lModel points into lMain, which dies with this call, so the block is returned as a copy and
    // stays usable by the caller.
    const TField* lModel = ModelOf(lMain, pName);
    // A fatal ASSERT needs a function returning void, so a missing model is reported here by name
    // and the caller gets an empty block.
    EXPECT_NE(lModel, nullptr) << pName;
    return lModel ? lModel->mBlock : std::vector<TField>();
  }

  // A mesh of two triangles over four points.
  KFbxMesh* TwoTriangles() {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    lMesh->InitNormals(4);
    // The points are (0, 0, 0), (1, 0.5, -1), (2, 1, -2) and (3, 1.5, -3), each with the normal
    // +Z. MeshFields checks the written vertices against these numbers, so a change here must be
    // carried over there.
    for (int i = 0; i < 4; ++i) {
      lMesh->SetControlPointAt(KgeTVector(i, i * 0.5, -i, 1.0), KgeTVector(0, 0, 1, 0), i);
    }
    // The triangles 0-1-2 and 0-2-3 share points 0 and 2. That makes six corners over four points,
    // so data kept by corner and data kept by control point differ in length and cannot pass for
    // each other.
    lMesh->BeginPolygon();
    for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
    lMesh->BeginPolygon();
    for (int i : {0, 2, 3}) lMesh->AddPolygon(i);
    return lMesh;
  }

  // Layer pLayer's diffuse texture element (layers made as needed) with
  // pCount textures, mapping pMapping and the index array pIndices.
  KFbxLayerElementTexture* AddTextureLayer(KFbxGeometry& pGeometry, int pLayer, int pCount,
                                           KFbxLayerElement::EMappingMode pMapping,
                                           std::vector<int> pIndices) {
    while (pGeometry.GetLayerCount() <= pLayer) pGeometry.CreateLayer();
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(pMapping);
    // The index array picks from the textures added below. Nothing here checks it against pCount
    // or the polygon count, which lets tests pass indices that are too few or out of range.
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int i = 0; i < pCount; ++i) {
      // Layer and position both go into the name, as in "t1_0", so textures of different layers
      // keep distinct names.
      const std::string lName = "t" + std::to_string(pLayer) + "_" + std::to_string(i);
      lElement->GetDirectArray().Add(KFbxTexture::Create(mManager, lName.c_str()));
    }
    for (int lIndex : pIndices) lElement->GetIndexArray().Add(lIndex);
    pGeometry.GetLayer(pLayer)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lElement);
    return lElement;
  }

  // Number of exports so far, and the number the next file gets.
  int mWrites = 0;
};

// The texts of a field's values, in file order. A null field gives an empty list, so comparing a
// missing field with expected values fails normally instead of crashing; a field without values
// gives the same empty list.
std::vector<std::string> Values(const TField* pField) {
  std::vector<std::string> lValues;
  if (!pField) return lValues;
  for (const TValue& lValue : pField->mValues) lValues.push_back(TextOf(lValue));
  return lValues;
}

// Two nodes with opposite settings show which fields appear only when needed. Hidden, Shading and
// Children are absent for the visible, childless node with shading mode 0, while Culling is
// written for both, even where the node's mode was never set.
TEST_F(WriterFbx5ModelTest, NodeFieldsFollowTheNode) {
  KFbxNode* lNode = AddNode("shown");
  lNode->SetShadingMode(0);
  lNode->CullingMode = 2;
  KFbxNode* lHidden = AddNode("hidden");
  lHidden->SetVisibility(false);
  lHidden->SetShadingMode(3);
  // The third argument is the parent, so this node must turn up in the Children list of "hidden".
  AddNode("kid", nullptr, lHidden);
  std::vector<TField> lBlock = WrittenModel("shown");
  EXPECT_EQ(ValueOf(One(lBlock, "Version")), "194");
  EXPECT_EQ(One(lBlock, "Hidden"), nullptr);
  EXPECT_EQ(One(lBlock, "Shading"), nullptr);
  EXPECT_EQ(ValueOf(One(lBlock, "Culling")), "CullingOnCW");
  EXPECT_EQ(One(lBlock, "Children"), nullptr);
  lBlock = WrittenModel("hidden");
  EXPECT_EQ(ValueOf(One(lBlock, "Hidden")), "True");
  EXPECT_EQ(ValueOf(One(lBlock, "Shading")), "Y");
  EXPECT_EQ(ValueOf(One(lBlock, "Culling")), "CullingOff");
  EXPECT_EQ(Values(One(lBlock, "Children")), std::vector<std::string>{"Model::kid"});
  // The node's transform travels in its default take's channels.
  const TField* lTransform = One(lBlock, "Channel");
  ASSERT_NE(lTransform, nullptr);
  EXPECT_EQ(ValueOf(lTransform), "Transform");
}

// A default take still waiting for its tree is written from its kept
// values just as the made tree is written, in both forms, and the write
// leaves it waiting.
TEST_F(WriterFbx5ModelTest, WaitingDefaultTakeWritesAsItsMadeTree) {
  KFbxNode* lMoved = AddNode("moved");
  // Numbers such as 0.1, 0.3 and 10/3 have no exact binary form, so a conversion or rounding done
  // differently on the two write paths would show in the dumps.
  lMoved->SetLclTranslation(fbxDouble3(0.1, -2, 3.5));
  lMoved->SetLclRotation(fbxDouble3(10.0 / 3.0, 0, 45));
  lMoved->SetLclScaling(fbxDouble3(1, 0.3, 2));
  lMoved->SetVisibility(false);
  KFbxNode* lMesh = AddNode("mesh", TwoTriangles());
  lMesh->SetLclTranslation(fbxDouble3(-1e-3, 1e7, 0.5));
  KFbxNode* const lNodes[] = {lMoved, lMesh};
  std::string lWritten[2][2];  // [tree made][format]
  // Pass 0 writes both formats from the kept values, pass 1 from the made trees. The same nodes
  // serve both passes, so any difference in the text comes from the state of the tree.
  for (int lMade = 0; lMade < 2; ++lMade) {
    for (KFbxNode* lNode : lNodes) {
      // Confirms the state each pass relies on: still pending in pass 0, and made by the end of
      // pass 0 in pass 1. Without it both passes could take the same path and the comparison would
      // prove nothing.
      ASSERT_EQ(lNode->GetDefaultTakeNode()->IsTreePending(), lMade == 0) << lNode->GetName();
    }
    const int kFormats[2] = {kFbx5Binary, kFbx5Ascii};
    for (int f = 0; f < 2; ++f) {
      for (KFbxNode* lNode : lNodes) {
        for (const TField& lField : WrittenModel(lNode->GetName(), kFormats[f])) {
          lWritten[lMade][f] += Dump(lField) + "\n";
        }
      }
    }
    // Asking for the curve node is what makes the tree. It has to follow the writes of pass 0, or
    // that pass would already write made trees. In pass 1 the call changes nothing that is still
    // compared.
    for (KFbxNode* lNode : lNodes) lNode->GetDefaultTakeNode()->GetKFCurveNode();
  }
  for (int f = 0; f < 2; ++f) {
    // Guards the equality below, which two empty or channel-less dumps would also satisfy.
    EXPECT_NE(lWritten[0][f].find("Channel: Transform"), std::string::npos) << lWritten[0][f];
    EXPECT_EQ(lWritten[0][f], lWritten[1][f]);
  }
}

// An unlimited node writes just the three automatic flags, and a held one adds fields only for
// what is set. The Y translation, for example, has no TY fields in the expected list, while X and
// Z have three each.
TEST_F(WriterFbx5ModelTest, LimitsWriteWhatIsNotAutomaticOrNeutral) {
  AddNode("free");
  // The block is a temporary that lives to the end of this statement, which is long enough for the
  // pointer from One. Keeping that pointer for later statements needs a named block, as in the
  // second half of the test.
  EXPECT_EQ(Dump(*One(WrittenModel("free"), "Limits")),
            "Limits: { RAuto: 1 SAuto: 1 TAuto: 1 }");

  AddHeldNode("held", false);
  const std::vector<TField> lBlock = WrittenModel("held");
  const TField* lWritten = One(lBlock, "Limits");
  ASSERT_NE(lWritten, nullptr);
  std::vector<std::string> lNames = Names(lWritten->mBlock);
  // Sorting makes the check independent of the order of the fields. Duplicates survive the sort,
  // so a field written twice still fails the comparison.
  std::sort(lNames.begin(), lNames.end());
  const std::vector<std::string> lExpected = {
      "RAuto", "RClampType", "REnable", "RType", "SAuto", "TAuto",
      "TEnable", "TXDefault", "TXMax", "TXMin", "TZDefault", "TZMax", "TZMin"};
  EXPECT_EQ(lNames, lExpected);
  EXPECT_EQ(ValueOf(One(lWritten->mBlock, "TAuto")), "0");
  EXPECT_EQ(ValueOf(One(lWritten->mBlock, "TEnable")), "1");
  EXPECT_EQ(ValueOf(One(lWritten->mBlock, "TZDefault")), "-2");
  // RType is written although its value is 0, so a zero alone does not make a field neutral.
  EXPECT_EQ(ValueOf(One(lWritten->mBlock, "RType")), "0");
  EXPECT_EQ(ValueOf(One(lWritten->mBlock, "RClampType")), "1");
  // The post-rotation has no field: no FBX 5 reader applies "RYAxis".
  EXPECT_EQ(One(lWritten->mBlock, "RYAxis"), nullptr);
}

// The loose node has a rotation offset and an up-vector target but nothing to look at: the offset
// is dropped, the up-vector model is still written. The aiming node has a look-at target, so its
// offset is written unless it amounts to no rotation.
TEST_F(WriterFbx5ModelTest, TargetRotationsNeedALookAtTarget) {
  KFbxNode* lGoal = AddNode("goal");
  KFbxNode* lLoose = AddNode("loose");
  lLoose->SetPostTargetRotation(KgeTVector(0, 0, 5, 0));
  lLoose->SetUpVectorTarget(lGoal);
  KFbxNode* lAiming = AddNode("aiming");
  lAiming->SetLookAtTarget(lGoal);
  lAiming->SetPostTargetRotation(KgeTVector(0, 0, 5, 0));
  // The same orientation as no rotation at all.
  lAiming->SetUpTargetRotation(KgeTVector(180, 180, 180, 0));
  std::vector<TField> lBlock = WrittenModel("loose");
  EXPECT_EQ(One(lBlock, "LookAtModel"), nullptr);
  EXPECT_EQ(One(lBlock, "PostTargetRotation"), nullptr);
  EXPECT_EQ(ValueOf(One(lBlock, "UpVectorModel")), "Model::goal");
  lBlock = WrittenModel("aiming");
  EXPECT_EQ(ValueOf(One(lBlock, "LookAtModel")), "Model::goal");
  // Only the three angles are written; the vector's fourth component is not.
  EXPECT_EQ(Values(One(lBlock, "PostTargetRotation")), (std::vector<std::string>{"0", "0", "5"}));
  EXPECT_EQ(One(lBlock, "UpTargetRotation"), nullptr);
  EXPECT_EQ(One(lBlock, "UpVectorModel"), nullptr);
}

// Euler angles (x, y, z) and (x + 180, 180 - y, z + 180) describe the same orientation, so such a
// pair must not count as different. For example (10, 10, 0) flips to (190, 170, 180).
TEST(Fbx5WriterHelpers, RotationsDifferUnlessEqualOrFlipped) {
  // The second case differs by 1e-7, below the tolerance of 1e-6 used here. The last turns x and z
  // by 180 but leaves y at 0, which is half a flip and therefore a different orientation.
  const struct {
    KgeTVector mA;
    KgeTVector mB;
    bool mDiffer;
  } lCases[] = {
      {KgeTVector(0, 0, 5, 0), KgeTVector(0, 0, 0, 0), true},
      {KgeTVector(0, 0, 1e-7, 0), KgeTVector(0, 0, 0, 0), false},
      {KgeTVector(180, 180, 180, 0), KgeTVector(0, 0, 0, 0), false},
      {KgeTVector(190, 170, 180, 0), KgeTVector(10, 10, 0, 0), false},
      {KgeTVector(180, 0, 180, 0), KgeTVector(0, 0, 0, 0), true},
  };
  for (const auto& lCase : lCases) {
    EXPECT_EQ(RotationsDiffer(lCase.mA, lCase.mB, 1e-6), lCase.mDiffer)
        << lCase.mA[0] << " " << lCase.mA[1] << " " << lCase.mA[2];
  }
}

// The suffix goes only if it matches the given type, that type is one whose suffix is stripped,
// and a name remains in front. "Range (Number)" therefore stays whole for type Real, "Aim
// (Vector)" stays whole even for Vector, and "(Bool)" is not reduced to nothing.
TEST(Fbx5WriterHelpers, TypeSuffixesAreTheOnesTheReaderAppends) {
  const struct {
    const char* mName;
    const char* mType;
    const char* mWritten;
  } lCases[] = {{"Range (Number)", "Number", "Range"},  {"Tint (Color)", "Color", "Tint"},
                {"Range (Number)", "Real", "Range (Number)"}, {"Aim (Vector)", "Vector", "Aim (Vector)"},
                {"Plain", "Number", "Plain"},           {"(Bool)", "Bool", "(Bool)"}};
  for (const auto& lCase : lCases) {
    KString lName(lCase.mName);
    // Edits lName in place, which is why each case starts from a fresh KString.
    StripPropertyTypeSuffix(lName, lCase.mType);
    EXPECT_STREQ(lName.Buffer(), lCase.mWritten) << lCase.mName;
  }
}

TEST_F(WriterFbx5ModelTest, UserPropertiesAndAnimatedChannels) {
  KFbxNode* lLamp = AddNode("lamp", KFbxLight::Create(mManager, ""));
  ASSERT_NE(lLamp->AddTakeNode("glow"), nullptr);
  // The take must be current before the curve is fetched, since GetCurrentTakeNode decides which
  // take receives the key.
  ASSERT_TRUE(lLamp->SetCurrentTakeNode("glow"));
  KFCurve* lIntensity = lLamp->GetCurrentTakeNode()->GetKFCurve("Intensity", nullptr, nullptr);
  ASSERT_NE(lIntensity, nullptr);
  lIntensity->KeyAppendFast(Seconds(1.0), 50.0f);
  // Take 0 is current again before the write, so the Intensity entry is expected although the take
  // holding its key is not the current one.
  ASSERT_TRUE(lLamp->SetCurrentTakeNode(0));
  KFbxProperty lRange = KFbxProperty::CreateOrReuse(lLamp, "Range (Number)", DTNumber, "", true);
  lRange.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
  // Only a lower limit is set, so the written block is expected to hold Min and no Max.
  lRange.SetMinLimit(-1.0);
  KFbxProperty lLabelled = KFbxProperty::CreateOrReuse(lLamp, "Aim", DTVector, "Aim at", true);
  lLabelled.ModifyFlag(eFbxPropertyUser, true);

  const std::vector<TField> lBlock = WrittenModel("lamp");
  // This list and the Animated list run in parallel: entry i of both means the same channel.
  // Built-in properties have two different names, such as "mIntensity" and "Intensity", while user
  // properties use one name in both. Aim is listed too, though only its user flag was set here.
  EXPECT_EQ(Values(One(lBlock, "AnimatedProperty")),
            (std::vector<std::string>{"mTranslationProperty", "mRotationProperty", "mScalingProperty",
                                      "mIntensity", "Range", "Aim"}));
  EXPECT_EQ(Values(One(lBlock, "Animated")),
            (std::vector<std::string>{"Lcl Translation", "Lcl Rotation", "Lcl Scaling", "Intensity",
                                      "Range", "Aim"}));
  const std::vector<const TField*> lUser = All(lBlock, "UserProperty");
  ASSERT_EQ(lUser.size(), 2u);
  // Name loses the type suffix and Label keeps the full text, so the suffix is still found in the
  // file, next to the separate Type field.
  EXPECT_EQ(Dump(*lUser[0]),
            "UserProperty: { Label: Range (Number) Min: -1 Name: Range Type: Number }");
  EXPECT_EQ(Dump(*lUser[1]), "UserProperty: { Label: Aim at Name: Aim Type: Vector }");
}

// One scene holds a node for each kind of attribute, and the expected values show how kinds map to
// the file's types. Some change name on the way: an IK effector marker becomes "IKEffector", and
// an effector skeleton becomes "Root".
TEST_F(WriterFbx5ModelTest, AttributeBlocks) {
  KFbxNull* lNull = KFbxNull::Create(mManager, "");
  lNull->SetSize(25.0);
  AddNode("null", lNull);
  AddNode("bare");
  KFbxMarker* lMarker = KFbxMarker::Create(mManager, "");
  lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
  lMarker->SetDefaultColor(KgeRGBAVector(0.25, 0.5, 0.75, 1.0));
  AddNode("marker", lMarker);
  lMarker->SetDefaultIKReachTranslation(40.0);
  KFbxSkeleton* lEffector = KFbxSkeleton::Create(mManager, "");
  lEffector->SetSkeletonType(KFbxSkeleton::eEFFECTOR);
  AddNode("effector", lEffector);
  KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
  lLimb->SetSkeletonType(KFbxSkeleton::eLIMB);
  lLimb->SetLimbLength(3.0);
  AddNode("limb", lLimb);
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lLight->SetLightType(KFbxLight::eSPOT);
  AddNode("light", lLight);
  AddNode("optical", KFbxOpticalReference::Create(mManager, ""));

  std::vector<TField> lBlock = WrittenModel("null");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Null");
  EXPECT_EQ(Dump(*One(lBlock, "Properties")), "Properties: { Size: 25 Version: 100 }");
  lBlock = WrittenModel("bare");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Null");
  // A node without an attribute is written as a Null as well, with a size of 100; the 25 above
  // belongs to the explicit KFbxNull.
  EXPECT_EQ(ValueOf(One(One(lBlock, "Properties")->mBlock, "Size")), "100");
  lBlock = WrittenModel("marker");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "IKEffector");
  EXPECT_EQ(ValueOf(One(lBlock, "IKReachTranslation")), "40");
  // The marker's colour was set with four components, but the alpha is not written. The same three
  // numbers appear again in the Color channel checked below.
  EXPECT_EQ(Values(One(One(lBlock, "Properties")->mBlock, "Color")),
            (std::vector<std::string>{"0.25", "0.5", "0.75"}));
  // The model may hold several channels, so the loop picks the colour one by name. The flag is
  // needed because a missing Color channel would skip the comparison and let the test pass.
  bool lColorChannel = false;
  for (const TField* lChannel : All(lBlock, "Channel")) {
    if (ValueOf(lChannel) != "Color") continue;
    lColorChannel = true;
    EXPECT_EQ(Dump(*lChannel),
              "Channel: Color { Channel: X { Default: 0.25 } Channel: Y { Default: 0.5 } "
              "Channel: Z { Default: 0.75 } }");
  }
  EXPECT_TRUE(lColorChannel);
  lBlock = WrittenModel("effector");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Root");
  EXPECT_EQ(Values(One(lBlock, "TypeFlags")), (std::vector<std::string>{"Null", "Skeleton", "Root"}));
  lBlock = WrittenModel("limb");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Limb");
  EXPECT_EQ(ValueOf(One(lBlock, "LimbLength")), "3");
  lBlock = WrittenModel("light");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Light");
  EXPECT_EQ(ValueOf(One(lBlock, "LightTypeVersion")), "202");
  // The light type is written as a number, with 2 for the spot light set above.
  EXPECT_EQ(ValueOf(One(lBlock, "LightType")), "2");
  lBlock = WrittenModel("optical");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Optical");
  EXPECT_EQ(ValueOf(One(lBlock, "TypeFlags")), "Marker");
}

TEST_F(WriterFbx5ModelTest, CameraFormatsAndApertures) {
  // Format and aperture are named independently of each other. The last case pairs format 9, which
  // falls back to "Custom", with an aperture that does have its own name. The enumerators are cast
  // from numbers, so the table depends on their numeric values.
  const struct {
    KFbxCamera::ECameraFormat mFormat;
    KFbxCamera::ECameraApertureFormat mAperture;
    const char* mFormatName;
    const char* mApertureName;
  } lCases[] = {{KFbxCamera::ECameraFormat(2), KFbxCamera::ECameraApertureFormat(11), "NTSC", "Imax"},
                {KFbxCamera::ECameraFormat(0), KFbxCamera::ECameraApertureFormat(0), "Custom", "Custom"},
                {KFbxCamera::ECameraFormat(9), KFbxCamera::ECameraApertureFormat(3), "Custom",
                 "35mm Academy"}};
  int lIndex = 0;
  for (const auto& lCase : lCases) {
    // The increment happens here, so from this line on lIndex is one ahead of the name: lIndex ==
    // 1 below means camera "eye0".
    const std::string lName = "eye" + std::to_string(lIndex++);
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    AddNode(lName.c_str(), lCamera);
    lCamera->SetCameraFormat(lCase.mFormat);
    lCamera->SetApertureFormat(lCase.mAperture);
    // The media section names the background after its file.
    if (lIndex == 1) lCamera->SetBackgroundFileName(PathOf("sky.png").c_str());
    // Cameras from earlier passes are still in the scene and are exported again, so the block has
    // to be looked up by this pass's name.
    const std::vector<TField> lBlock = WrittenModel(lName);
    EXPECT_EQ(ValueOf(One(lBlock, "FormatName")), lCase.mFormatName);
    EXPECT_EQ(ValueOf(One(lBlock, "ApertureFormat")), lCase.mApertureName);
    // The string "Type" names the attribute; the int one is the projection.
    const std::vector<const TField*> lTypes = All(lBlock, "Type");
    // Both fields share one name, so only their order tells them apart. The checks below rely on
    // the attribute name coming first and the projection second.
    ASSERT_EQ(lTypes.size(), 2u);
    EXPECT_EQ(ValueOf(lTypes[0]), "Camera");
    EXPECT_EQ(ValueOf(lTypes[1]), "0");
    EXPECT_EQ(ValueOf(One(lBlock, "Name")), "Model::" + lName);
    EXPECT_EQ(One(lBlock, "Media") != nullptr, lIndex == 1);
    EXPECT_NE(One(lBlock, "CameraAndLens"), nullptr);
  }
}

// The test adds no nodes: the producer cameras come from the writer itself and sit in the Settings
// section rather than among the models.
TEST_F(WriterFbx5ModelTest, ProducerCamerasAreWrittenHiddenWithoutTheirType) {
  ASSERT_TRUE(Export("producers.fbx", kFbx5Binary));
  const std::vector<TField> lMain = ReadSection("producers.fbx");
  const TField* lSettings = One(lMain, "Settings");
  ASSERT_NE(lSettings, nullptr);
  std::vector<std::string> lCameras;
  for (const TField* lCamera : All(lSettings->mBlock, "Camera")) {
    lCameras.push_back(ValueOf(lCamera));
    const std::vector<const TField*> lTypes = All(lCamera->mBlock, "Type");
    ASSERT_EQ(lTypes.size(), 1u);
    // 'I' is the binary format's code for a 32-bit integer, so the one Type left is the numeric
    // projection and not the string naming the attribute.
    EXPECT_EQ(lTypes[0]->mValues[0].mLetter, 'I');
    EXPECT_EQ(ValueOf(One(lCamera->mBlock, "Hidden")), "True");
    EXPECT_EQ(ValueOf(One(lCamera->mBlock, "Shading")), "W");
  }
  // Compared as a list, so the order of the cameras counts as well as their names.
  EXPECT_EQ(lCameras, (std::vector<std::string>{"Producer Perspective", "Producer Top",
                                                "Producer Front", "Producer Right", "Producer Left",
                                                "Producer Back", "Producer Bottom"}));
  for (const char* lField : {"TimeMode", "FrameRate", "TimeFormat", "SnapOnFrames", "ReferenceTimeIndex"}) {
    EXPECT_NE(One(lSettings->mBlock, lField), nullptr) << lField;
  }
}

// With models switched off, the nodes of meshes, NURBs and patches are still written, so the
// hierarchy keeps them, but as Nulls without points. Cameras and lights keep their own type.
TEST_F(WriterFbx5ModelTest, ModelOffWritesGeometriesAsNulls) {
  AddNode("mesh", TwoTriangles());
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
  lNurb->SetOrder(2, 2);
  lNurb->InitControlPoints(2, KFbxNurb::eOPEN, 2, KFbxNurb::eOPEN);
  AddNode("nurb", lNurb);
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "");
  lPatch->InitControlPoints(2, KFbxPatch::eLINEAR, 2, KFbxPatch::eLINEAR);
  AddNode("patch", lPatch);
  AddNode("eye", KFbxCamera::Create(mManager, ""));
  AddNode("lamp", KFbxLight::Create(mManager, ""));
  // The option has to be set for this export, so the test calls ExportWith and reads five models
  // from one file instead of using WrittenModel.
  ASSERT_TRUE(ExportWith("off.fbx", kFbx5Binary,
                         [](KFbxStreamOptionsFbxWriter& pOptions) { pOptions.SetBoolOption("MODEL", false); }));
  const std::vector<TField> lMain = ReadSection("off.fbx");
  for (const char* lName : {"mesh", "nurb", "patch"}) {
    const TField* lModel = ModelOf(lMain, lName);
    ASSERT_NE(lModel, nullptr);
    EXPECT_EQ(ValueOf(One(lModel->mBlock, "Type")), "Null") << lName;
    // A mesh keeps its points in Vertices, a NURB or patch in Points. Checking both for each name
    // covers the three geometries with one loop.
    EXPECT_EQ(One(lModel->mBlock, "Vertices"), nullptr);
    EXPECT_EQ(One(lModel->mBlock, "Points"), nullptr);
  }
  EXPECT_EQ(ValueOf(One(ModelOf(lMain, "eye")->mBlock, "Type")), "Camera");
  EXPECT_EQ(ValueOf(One(ModelOf(lMain, "lamp")->mBlock, "Type")), "Light");
}

TEST_F(WriterFbx5ModelTest, MeshFields) {
  KFbxMesh* lMesh = TwoTriangles();
  KgeMatrix lPivot;
  // Element 12 is the x translation, so the pivot moves points by +1 in x. It is applied to the
  // written vertices: point 1 at (1, 0.5, -1) comes out as (2, 0.5, -1).
  lPivot.m[12] = 1.0;
  lMesh->SetPivot(lPivot);
  // Materials by polygon, with an index array one entry short.
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  // Two null entries give the material list a length of two, which makes index 1 below a valid
  // choice without creating any material.
  lMesh->GetLayer(0)->GetMaterials()->GetDirectArray().Add(nullptr);
  lMesh->GetLayer(0)->GetMaterials()->GetDirectArray().Add(nullptr);
  lMesh->GetMaterialIndices()->Clear();
  lMesh->GetMaterialIndices()->Add(1);
  AddNode("box", lMesh);
  std::vector<TField> lBlock = WrittenModel("box");
  // Unlike the NURB and patch blocks, a mesh block carries no Type field.
  EXPECT_EQ(One(lBlock, "Type"), nullptr);
  EXPECT_EQ(ValueOf(One(lBlock, "GeometryVersion")), "123");
  EXPECT_EQ(Values(One(lBlock, "Vertices")),
            (std::vector<std::string>{"1", "0", "0", "2", "0.5", "-1", "3", "1", "-2", "4", "1.5", "-3"}));
  // The last corner of each polygon is written as -(index + 1), which marks where the polygon
  // ends: 0, 1, 2 becomes 0, 1, -3 and 0, 2, 3 becomes 0, 2, -4.
  EXPECT_EQ(Values(One(lBlock, "PolygonVertexIndex")),
            (std::vector<std::string>{"0", "1", "-3", "0", "2", "-4"}));
  EXPECT_EQ(Values(One(lBlock, "Normals")).size(), 12u);
  EXPECT_EQ(ValueOf(One(lBlock, "MaterialAssignation")), "ByPolygon");
  // Two polygons need two entries; the one missing from the index array is written as 0.
  EXPECT_EQ(Values(One(lBlock, "Materials")), (std::vector<std::string>{"1", "0"}));
  EXPECT_EQ(One(lBlock, "PolygonGroup"), nullptr);
  EXPECT_EQ(One(lBlock, "TextureMode"), nullptr);
  // The UV block is present even when the mesh has no UVs, and then says so in its mapping type.
  // Groups, texture mode, colours and grid counts are left out instead.
  EXPECT_EQ(Dump(*One(lBlock, "GeometryUVInfo")),
            "GeometryUVInfo: { MappingInformationType: NoMappingInformation Version: 240 }");
  EXPECT_EQ(One(lBlock, "VertexColorInfo"), nullptr);
  EXPECT_EQ(One(lBlock, "UCount"), nullptr);
}

TEST_F(WriterFbx5ModelTest, MeshLayersAtModelLevel) {
  KFbxMesh* lMesh = TwoTriangles();
  // The third argument is the polygon's group. The two earlier triangles keep -1, and one polygon
  // with a group is enough for PolygonGroup to list a value for each of the three.
  lMesh->BeginPolygon(-1, -1, 2);
  for (int i : {1, 2, 3}) lMesh->AddPolygon(i);
  // Two indices for three polygons, so the last polygon has no texture index of its own.
  AddTextureLayer(*lMesh, 0, 2, KFbxLayerElement::eBY_POLYGON, {1, 0});
  lMesh->InitTextureUVIndices(2);
  // Three triangles have nine corners, so there are nine UVs and, below, nine indices.
  for (int i = 0; i < 9; ++i) lMesh->AddTextureUV(KgeVector2(i * 0.1, 1.0 - i * 0.1));
  // The indices run backwards, from 8 to 0. The first written index must then be 8, which numbers
  // simply counted up from 0 would not give.
  for (int i = 0; i < 9; ++i) lMesh->GetLayer(0)->GetDiffuseUV()->GetIndexArray().Add(8 - i);
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lColors->SetReferenceMode(KFbxLayerElement::eDIRECT);
  for (int i = 0; i < 4; ++i) lColors->GetDirectArray().Add({0.5, 0.25, 1.0, 1.0});
  lMesh->GetLayer(0)->SetVertexColors(lColors);
  KFbxMeshGridInfo lGrid;
  lGrid.mUCount = 2;
  lGrid.mVCount = 3;
  lGrid.mUClosed = true;
  lMesh->SetGridInfo(lGrid);
  AddNode("box", lMesh);

  std::vector<TField> lBlock = WrittenModel("box");
  EXPECT_EQ(ValueOf(One(lBlock, "TextureMode")), "ByPolygon");
  // One entry per polygon; the missing third written as 0.
  EXPECT_EQ(Values(One(lBlock, "TextureId")), (std::vector<std::string>{"1", "0", "0"}));
  EXPECT_EQ(Values(One(lBlock, "PolygonGroup")), (std::vector<std::string>{"-1", "-1", "2"}));
  const TField* lUVs = One(lBlock, "GeometryUVInfo");
  ASSERT_NE(lUVs, nullptr);
  EXPECT_EQ(ValueOf(One(lUVs->mBlock, "MappingInformationType")), "ByPolygon");
  // Nine UVs of two numbers each.
  EXPECT_EQ(Values(One(lUVs->mBlock, "TextureUV")).size(), 18u);
  EXPECT_EQ(ValueOf(One(lUVs->mBlock, "TextureUVVerticeIndex")), "8");
  const TField* lColorInfo = One(lBlock, "VertexColorInfo");
  ASSERT_NE(lColorInfo, nullptr);
  // Mapping by control point is called "ByVertice" in the file, and UVs mapped by polygon vertex
  // are called "ByPolygon".
  EXPECT_EQ(ValueOf(One(lColorInfo->mBlock, "MappingInformationType")), "ByVertice");
  // Four colours of four components each, one colour per control point. Being direct, they need no
  // ColorIndex.
  EXPECT_EQ(Values(One(lColorInfo->mBlock, "Colors")).size(), 16u);
  EXPECT_EQ(One(lColorInfo->mBlock, "ColorIndex"), nullptr);
  EXPECT_EQ(ValueOf(One(lBlock, "UCount")), "2");
  EXPECT_EQ(ValueOf(One(lBlock, "UClosed")), "1");
  EXPECT_EQ(ValueOf(One(lBlock, "VCount")), "3");
  // The first layer's textures, UVs and colours go into the model block itself, so a mesh with one
  // layer writes no GeometryLayer.
  EXPECT_EQ(One(lBlock, "GeometryLayer"), nullptr);

  // Colours that do not cover every control point are left out.
  lColors->GetDirectArray().RemoveLast();
  lBlock = WrittenModel("box");
  EXPECT_EQ(One(lBlock, "VertexColorInfo"), nullptr);
}

// UVs by polygon vertex always come with their corners' indices: a set of
// one UV a corner (no indices) gets those a read gives it, so that the file
// written from that read is the same.
TEST_F(WriterFbx5ModelTest, UVsByCornerWithoutIndicesAreWrittenWithTheirCornersIndices) {
  KFbxMesh* lMesh = TwoTriangles();
  lMesh->CreateLayer();
  // The element has to be attached to the layer first, because the next line fetches it back
  // through the layer to fill it.
  lMesh->GetLayer(0)->SetUVs(mManager->CreateLayerElementUV(""));
  KFbxLayerElementUV* lUVs = lMesh->GetLayer(0)->GetDiffuseUV();
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eDIRECT);
  // Six UVs match the six corners of the two triangles, so corner i uses UV i and the expected
  // indices simply count from 0 to 5.
  for (int i = 0; i < 6; ++i) lUVs->GetDirectArray().Add(KgeVector2(i * 0.1, 1.0));
  AddNode("box", lMesh);
  const std::vector<TField> lBlock = WrittenModel("box");
  const TField* lInfo = One(lBlock, "GeometryUVInfo");
  ASSERT_NE(lInfo, nullptr);
  EXPECT_EQ(ValueOf(One(lInfo->mBlock, "MappingInformationType")), "ByPolygon");
  EXPECT_EQ(Values(One(lInfo->mBlock, "TextureUVVerticeIndex")),
            (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
}

// Layer 0 is written at model level as before, and layer 1 becomes a GeometryLayer block. Both
// layers index textures, but the block counts positions across the whole model, so layer 1's
// indices are shifted by the two textures of layer 0.
TEST_F(WriterFbx5ModelTest, EveryFurtherTextureLayerIsAGeometryLayer) {
  KFbxMesh* lMesh = TwoTriangles();
  AddTextureLayer(*lMesh, 0, 2, KFbxLayerElement::eALL_SAME, {1});
  AddTextureLayer(*lMesh, 1, 3, KFbxLayerElement::eBY_POLYGON, {2, 7});
  lMesh->GetLayer(1)->SetUVs(mManager->CreateLayerElementUV(""));
  KFbxLayerElementUV* lUVs = lMesh->GetLayer(1)->GetDiffuseUV();
  lUVs->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lUVs->GetDirectArray().Add(KgeVector2(0.5, 0.5));
  // Index 3 lies outside the single UV of the direct array and is expected back as 0 in UVId.
  for (int lIndex : {0, 0, 3, 0}) lUVs->GetIndexArray().Add(lIndex);
  AddNode("box", lMesh);
  std::vector<TField> lBlock = WrittenModel("box");
  EXPECT_EQ(ValueOf(One(lBlock, "TextureMode")), "ByModel");
  const std::vector<const TField*> lLayers = All(lBlock, "GeometryLayer");
  ASSERT_EQ(lLayers.size(), 1u);
  // Further layers are numbered from 0 on their own, so mesh layer 1 is written as LayerIndex 0.
  EXPECT_EQ(ValueOf(One(lLayers[0]->mBlock, "LayerIndex")), "0");
  const TField* lInfo = One(lLayers[0]->mBlock, "LayerTextureInfo");
  ASSERT_NE(lInfo, nullptr);
  // Inside a geometry layer the mapping modes are numbers, not names as at model level: 6 here for
  // textures by polygon, and 4 below for UVs by control point.
  EXPECT_EQ(ValueOf(One(lInfo->mBlock, "TextureMode")), "6");
  EXPECT_EQ(ValueOf(One(lInfo->mBlock, "TextureIdCount")), "2");
  // Positions in the model's texture list: layer 0's two textures come
  // first; an index past the layer's textures is its first one.
  EXPECT_EQ(Values(One(lInfo->mBlock, "TextureId")), (std::vector<std::string>{"4", "2"}));
  EXPECT_EQ(ValueOf(One(lInfo->mBlock, "UVMode")), "4");
  EXPECT_EQ(ValueOf(One(lInfo->mBlock, "UVCount")), "1");
  EXPECT_EQ(Values(One(lInfo->mBlock, "UVId")), (std::vector<std::string>{"0", "0", "0", "0"}));

  // A by-polygon layer one index short cannot be expressed.
  lMesh->GetLayer(1)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES)->GetIndexArray().RemoveLast();
  lBlock = WrittenModel("box");
  const std::vector<const TField*> lShort = All(lBlock, "GeometryLayer");
  ASSERT_EQ(lShort.size(), 1u);
  // The layer block is kept but reduced to its index, and the UVs go too although they were not
  // changed. At model level, by contrast, missing texture indices are filled with 0.
  EXPECT_EQ(Names(lShort[0]->mBlock), std::vector<std::string>{"LayerIndex"});
}

TEST_F(WriterFbx5ModelTest, NurbAndPatchFields) {
  KFbxNurb* lNurb = KFbxNurb::Create(mManager, "");
  lNurb->SetOrder(2, 3);
  lNurb->InitControlPoints(2, KFbxNurb::eCLOSED, 3, KFbxNurb::eOPEN);
  // Makes the writer exchange U and V on a copy, so the orders, counts and forms set above are
  // expected in reverse.
  lNurb->SetApplyFlipUV(true);
  AddNode("nurb", lNurb);
  KFbxPatch* lPatch = KFbxPatch::Create(mManager, "");
  lPatch->InitControlPoints(2, KFbxPatch::eBEZIER, 2, KFbxPatch::eBSPLINE);
  lPatch->SetClosed(true, false);
  AddNode("patch", lPatch);

  std::vector<TField> lBlock = WrittenModel("nurb");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Nurb");
  // The flipped copy: U and V exchanged; the scene's NURB stays.
  EXPECT_EQ(Values(One(lBlock, "NurbOrder")), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(Values(One(lBlock, "Dimensions")), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(Values(One(lBlock, "Form")), (std::vector<std::string>{"Open", "Closed"}));
  // Two by three control points with four numbers each make 24.
  EXPECT_EQ(Values(One(lBlock, "Points")).size(), 24u);
  // After the exchange U has three control points, hence three multiplicities.
  EXPECT_EQ(Values(One(lBlock, "MultiplicityU")).size(), 3u);
  EXPECT_EQ(ValueOf(One(lBlock, "Materials")), "0");
  // Read from the scene after the export: U still has order 2, so the exchange did not touch the
  // original.
  EXPECT_EQ(lNurb->GetUOrder(), 2);
  lBlock = WrittenModel("patch");
  EXPECT_EQ(ValueOf(One(lBlock, "Type")), "Patch");
  EXPECT_EQ(Values(One(lBlock, "PatchType")), (std::vector<std::string>{"Bezier", "BSpline"}));
  EXPECT_EQ(Values(One(lBlock, "Closed")), (std::vector<std::string>{"1", "0"}));
  // Two by two control points at three numbers each; unlike the NURB's, a patch's points are
  // written without a fourth number.
  EXPECT_EQ(Values(One(lBlock, "Points")).size(), 12u);
  // Neither surface was given a material, yet the field is written with 0, as for the NURB above.
  EXPECT_EQ(ValueOf(One(lBlock, "Materials")), "0");
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
