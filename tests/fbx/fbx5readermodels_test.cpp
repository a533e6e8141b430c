// The FBX 5 reader's model blocks: node fields, limits, pivots, user
// properties, attributes, object-layout properties, default-take channels and
// mesh polygons.

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx5readertesthelpers.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodelimits.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Builds FBX 5 files from trees of TField, writes them to disk, imports them and compares the
// resulting nodes and attributes with literal expectations. The parameterised tests go through
// ReadModels, which writes a list of model blocks as a version 5000 file, imports it and hands
// back one named node; further nodes of the same import are then looked up with Child or MeshOf.
// The object-layout tests write version 5800 files themselves, because there the models sit in an
// "Objects" block and reach the scene through "Connections". Look-ups only make sense after the
// import, and pointers are asserted before they are followed.
TField ModelField(const std::string& pName, std::vector<TField> pBlock = {}) {
  return Block("Model", {S("Model::" + pName)}, std::move(pBlock));
}
// Shorthand for a field with three doubles, the form in which pivots, colours and translations are
// written here.
TField D3(const std::string& pName, double pX, double pY, double pZ) {
  return Field(pName, {D(pX), D(pY), D(pZ)});
}

// Compares the first three components only. The checks are non-fatal, so a mismatch in x still
// lets y and z be reported.
void ExpectVector(const KgeTVector& pVector, double pX, double pY, double pZ) {
  EXPECT_DOUBLE_EQ(pVector[0], pX);
  EXPECT_DOUBLE_EQ(pVector[1], pY);
  EXPECT_DOUBLE_EQ(pVector[2], pZ);
}

// The parameter picks the encoding: true writes a binary file and false an ASCII one, so each
// TEST_P body runs once for both and must not depend on either.
class Fbx5Models : public Fbx5ReaderTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Reads the FBX 5 layout file of pModels; the model pName.
  KFbxNode* ReadModels(const std::vector<TField>& pModels, const char* pName,
                       KFbxStreamOptionsFbxReader* pOptions = nullptr) {
    // The name is the same on each call, so a test that calls ReadModels in a loop replaces its
    // earlier file.
    const std::string lPath = PathOf("models.fbx");
    WriteFbx5File(lPath, GetParam(), 5000, pModels);
    // Taken after writing and before importing, so the later comparison shows whether reading
    // altered the source file.
    const FileSnapshot lBefore(lPath);
    // A fatal ASSERT needs a function returning void, so a failed import is only recorded here and
    // the method goes on. The returned node can then be null, which is why callers check it first.
    EXPECT_TRUE(Import(lPath, nullptr, pOptions)) << mErrorText;
    EXPECT_TRUE(lBefore.Unchanged());
    return Child(pName);
  }
};

// Neither model has anything but a version, so each value checked on A is what the reader leaves
// when the field is absent.
TEST_P(Fbx5Models, VersionAloneGivesTheDefaults) {
  KFbxNode* lNode =
      ReadModels({ModelField("A", {Field("Version", {I(100)})}), ModelField("B", {Field("Version", {I(232)})})},
                 "A");
  ASSERT_NE(lNode, nullptr);
  EXPECT_TRUE(lNode->GetVisibility());
  EXPECT_EQ(lNode->GetShadingMode(), 0);
  EXPECT_EQ(lNode->CullingMode, 0);
  EXPECT_TRUE(lNode->GetMultiLayer());
  EXPECT_EQ(lNode->GetMultiTake(), 0);
  // Version 100 counts as an old model while 232, checked on B below, does not, so the flag
  // follows the number in the block.
  EXPECT_TRUE(lNode->OldModelVersion);
  // A block without a "Type" field becomes a mesh, here one with no polygons, rather than a node
  // without attribute.
  KFbxMesh* lMesh = MeshOf("A");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetPolygonCount(), 0);
  ASSERT_NE(Child("B"), nullptr);
  EXPECT_FALSE(Child("B")->OldModelVersion);
}

TEST_P(Fbx5Models, VisibilityShadingCullingAndMultiTake) {
  // One row gives the fields of a single model and the three node values expected from them. Rows
  // set one field each, so the other two columns hold the defaults: visible, shading 0, culling 0.
  struct Case {
    std::vector<TField> mFields;
    bool mVisible;
    int mShading;
    int mCulling;
  };
  // "Hidden" is the inverse of visibility, and its upper-case "TRUE" is understood. Culling names
  // are matched by exact case: "CullingOnCW" gives 2, while "cullingoncw" is not recognised and
  // leaves 0. Shading letters map to numbers, for example W to 1 and U to 5.
  const Case kCases[] = {
      {{Field("Hidden", {S("TRUE")})}, false, 0, 0},
      {{Field("Hidden", {S("False")})}, true, 0, 0},
      {{Field("Shading", {C('Q')})}, true, 0, 0},
      {{Field("Shading", {C('W')})}, true, 1, 0},
      {{Field("Shading", {C('U')})}, true, 5, 0},
      {{Field("Culling", {S("CullingOnCCW")})}, true, 0, 1},
      {{Field("Culling", {S("CullingOnCW")})}, true, 0, 2},
      {{Field("Culling", {S("cullingoncw")})}, true, 0, 0},
  };
  for (const Case& lCase : kCases) {
    // The trace shows the field's name but not its value, so a failure in one of several "Culling"
    // rows has to be told apart by the values printed.
    SCOPED_TRACE(lCase.mFields[0].mName);
    KFbxNode* lNode = ReadModels({ModelField("A", lCase.mFields)}, "A");
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetVisibility(), lCase.mVisible);
    EXPECT_EQ(lNode->GetShadingMode(), lCase.mShading);
    EXPECT_EQ(lNode->CullingMode, lCase.mCulling);
  }
  // Checked apart from the table, whose rows have no columns for these two. Both values differ
  // from the defaults (true and 0), so a field that was skipped would show.
  KFbxNode* lNode =
      ReadModels({ModelField("A", {Field("MultiLayer", {I(0)}), Field("MultiTake", {I(2)})})}, "A");
  ASSERT_NE(lNode, nullptr);
  EXPECT_FALSE(lNode->GetMultiLayer());
  EXPECT_EQ(lNode->GetMultiTake(), 2);
}

TEST_P(Fbx5Models, LimitsBlock) {
  // Three models share one import: A turns off a single automatic limit, B fills scaling and
  // rotation, and C has an empty block.
  KFbxNode* lNode = ReadModels(
      {ModelField("A", {Block("Limits", {}, {Field("TAuto", {I(0)})})}),
       ModelField("B", {Block("Limits", {}, {Field("SAuto", {I(0)}), Field("SXDefault", {D(2.0)}),
                                        Field("RAuto", {I(0)}), Field("RType", {I(0)}),
                                        Field("RYAxis", {D(30.0)})})}),
       ModelField("C", {Block("Limits", {}, {})})},
      "A");
  ASSERT_NE(lNode, nullptr);
  KFbxNodeLimitsIO lA(lNode->GetLimits());
  // The index picks the transform: "TAuto" acts on 0 and "SAuto" on 2. A says nothing about index
  // 1, which therefore stays automatic.
  EXPECT_FALSE(lA.IsAuto(0));
  EXPECT_TRUE(lA.IsAuto(1));
  ExpectVector(lA.GetDefault(0), 0.0, 0.0, 0.0);

  ASSERT_NE(Child("B"), nullptr);
  KFbxNodeLimitsIO lB(Child("B")->GetLimits());
  EXPECT_FALSE(lB.IsAuto(2));
  // Only the x default is given. Scaling starts from 1 on each axis, so SXDefault 2 yields (2, 1,
  // 1), whereas the untouched translation default of A is (0, 0, 0).
  ExpectVector(lB.GetDefault(2), 2.0, 1.0, 1.0);
  // No maximum is written for B, and it is expected to equal the default vector, including the 2
  // on x.
  ExpectVector(lB.GetMax(2), 2.0, 1.0, 1.0);
  // "RType" 0 selects spheric rotation. C below has no such field and comes out as Euler, so a
  // missing type is not the same as 0.
  EXPECT_TRUE(lB.IsSphericRotation());
  // "RYAxis" supplies just the y component of the post rotation; the axes not named stay 0.
  ExpectVector(lB.GetPostRotation(), 0.0, 30.0, 0.0);

  ASSERT_NE(Child("C"), nullptr);
  KFbxNodeLimitsIO lC(Child("C")->GetLimits());
  EXPECT_TRUE(lC.IsEulerRotation());
}

TEST_P(Fbx5Models, PivotsOnlyWithThePivotOption) {
  // "Package" feeds pivot set 0 and "File" feeds set 1. Each holds a different pivot, so a mix-up
  // of sets or of rotation and scaling would show in the numbers.
  const std::vector<TField> lModels = {ModelField(
      "A", {Block("Pivots", {}, {Field("Version", {I(100)}),
                                 Block("Package", {}, {Field("PivotEnabled", {I(0)}),
                                                       D3("RotationPivot", 1.0, 2.0, 3.0)}),
                                 Block("File", {}, {D3("ScalingPivot", 4.0, 5.0, 6.0)})})})};
  // The same models are read with the option off and on, which shows that the option alone decides
  // whether the block has an effect.
  for (const bool lPivot : {false, true}) {
    SCOPED_TRACE(lPivot ? "PIVOT on" : "PIVOT off");
    KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
    // Set reads the value through a pointer as the type named beside it, so the variable must
    // really be a bool.
    lOptions->GetOption("PIVOT").Set(&lPivot, eFbxBool);
    KFbxNode* lNode = ReadModels(lModels, "A", lOptions);
    // The options are needed only during the import, and are released before the assertion below
    // can leave the test.
    lOptions->Destroy();
    ASSERT_NE(lNode, nullptr);
    if (lPivot) {
      // "PivotEnabled" 0 in the file is expected as state 1, so the number is not passed through
      // unchanged.
      EXPECT_EQ(lNode->GetPivotState(0), 1);
      ExpectVector(lNode->GetRotationPivot(0), 1.0, 2.0, 3.0);
      ExpectVector(lNode->GetScalingPivot(1), 4.0, 5.0, 6.0);
    } else {
      // With the option off both pivots keep their zero defaults although the file holds (1, 2, 3)
      // and (4, 5, 6).
      ExpectVector(lNode->GetRotationPivot(0), 0.0, 0.0, 0.0);
      ExpectVector(lNode->GetScalingPivot(1), 0.0, 0.0, 0.0);
    }
  }
}

TEST_P(Fbx5Models, UserProperties) {
  // The three properties differ in what they leave out: "Tint" has no limits, "Dir" has neither
  // label nor limits, and "Weight" has both a minimum and a maximum.
  KFbxNode* lNode = ReadModels(
      {ModelField("A", {Field("Type", {S("Null")}),
                   Block("UserProperty", {}, {Field("Name", {S("Tint")}), Field("Type", {S("Color")}),
                                              Field("Label", {S("Tint")}),
                                              Field("Value", {D(0.5), D(0.25), D(1.0)})}),
                   Block("UserProperty", {}, {Field("Name", {S("Dir")}), Field("Type", {S("vector")}),
                                              Field("Value", {D(1.0), D(2.0), D(3.0)})}),
                   Block("UserProperty", {}, {Field("Name", {S("Weight")}), Field("Type", {S("Number")}),
                                              Field("Value", {D(7.5)}), Field("Min", {D(-1.0)}),
                                              Field("Max", {D(10.0)})})})},
      "A");
  ASSERT_NE(lNode, nullptr);
  // The property's name is made of the field "Name" and the type in brackets, so "Tint" of type
  // "Color" has to be looked up as "Tint (Color)".
  KFbxProperty lTint = lNode->FindProperty("Tint (Color)");
  ASSERT_TRUE(lTint.IsValid());
  EXPECT_TRUE(lTint.GetFlag(2));
  EXPECT_TRUE(lTint.GetFlag(1));
  // Without "Min" and "Max" the limits are open, expressed as minus and plus HUGE_VAL rather than
  // as 0.
  EXPECT_EQ(lTint.GetMinLimit(), -HUGE_VAL);
  EXPECT_EQ(lTint.GetMaxLimit(), HUGE_VAL);
  const fbxDouble3 lColor = lTint.GetDouble3();
  EXPECT_DOUBLE_EQ(lColor[0], 0.5);
  EXPECT_DOUBLE_EQ(lColor[1], 0.25);
  EXPECT_DOUBLE_EQ(lColor[2], 1.0);

  // A "vector" property is the exception to the naming above: it keeps its bare name, and the form
  // with the type in brackets must not exist.
  EXPECT_TRUE(lNode->FindProperty("Dir").IsValid());
  EXPECT_FALSE(lNode->FindProperty("Dir (vector)").IsValid());

  KFbxProperty lWeight = lNode->FindProperty("Weight (Number)");
  ASSERT_TRUE(lWeight.IsValid());
  // The value and both limits are distinct (7.5, -1, 10), so reading them from one another's field
  // would fail.
  EXPECT_DOUBLE_EQ(lWeight.GetDouble(), 7.5);
  EXPECT_DOUBLE_EQ(lWeight.GetMinLimit(), -1.0);
  EXPECT_DOUBLE_EQ(lWeight.GetMaxLimit(), 10.0);
}

TEST_P(Fbx5Models, AttributesByType) {
  // Given to both the switcher and the unknown type, where it is expected to be dropped. It has no
  // "Value" because only its existence is asked about.
  const TField lUser = Block("UserProperty", {}, {Field("Name", {S("U")}), Field("Type", {S("Number")})});
  // Nine types are read from one file and the returned node is not used; the checks look up each
  // model by name. "Size" appears both directly in a model block and inside "Properties", two
  // places that are treated differently below.
  ReadModels(
      {ModelField("Null", {Field("Type", {S("Null")}), Block("Properties", {}, {Field("Size", {D(42.0)})})}),
       ModelField("LimbNode", {Field("Type", {S("LimbNode")}), Field("Size", {D(0.5)})}),
       ModelField("Limb", {Field("Type", {S("Limb")}), Field("LimbLength", {D(3.0)}),
                      Block("Properties", {}, {Field("Size", {D(7.0)}), D3("Color", 1.0, 0.0, 0.5)})}),
       ModelField("Effector", {Field("Type", {S("Effector")})}),
       ModelField("Light", {Field("Type", {S("Light")}), Field("LightTypeVersion", {I(202)}),
                       Field("LightType", {I(2)}), Field("CastLight", {I(0)}), Field("Intensity", {D(80.0)})}),
       ModelField("Marker", {Field("Type", {S("IKEffector")}), Field("IKReachTranslation", {D(25.0)})}),
       ModelField("Optical", {Field("Type", {S("Optical")})}),
       ModelField("Switcher", {Field("Type", {S("CameraSwitcher")}), Field("CameraId", {I(3)}), lUser}),
       ModelField("Unknown", {Field("Type", {S("Gizmo")}), lUser})},
      "Null");
  KFbxNode* lNode = Child("Null");
  ASSERT_NE(lNode, nullptr);
  ASSERT_NE(lNode->GetNull(), nullptr);
  EXPECT_DOUBLE_EQ(lNode->GetNull()->GetSize(), 42.0);

  ASSERT_NE(Child("LimbNode"), nullptr);
  KFbxSkeleton* lLimbNode = Child("LimbNode")->GetSkeleton();
  ASSERT_NE(lLimbNode, nullptr);
  EXPECT_EQ(lLimbNode->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
  // The "Size" 0.5 written directly in the LimbNode block is expected as 50, a hundred times as
  // large. The 7 in the Limb's "Properties" block further down arrives as 7, unscaled.
  EXPECT_DOUBLE_EQ(lLimbNode->GetSize(), 50.0);

  ASSERT_NE(Child("Limb"), nullptr);
  KFbxSkeleton* lLimb = Child("Limb")->GetSkeleton();
  ASSERT_NE(lLimb, nullptr);
  EXPECT_EQ(lLimb->GetSkeletonType(), KFbxSkeleton::eLIMB);
  EXPECT_DOUBLE_EQ(lLimb->GetLimbLength(), 3.0);
  EXPECT_DOUBLE_EQ(lLimb->GetSize(), 7.0);
  // Blue is checked because its 0.5 differs from the other two components, 1 and 0, so a swapped
  // component would be noticed.
  EXPECT_DOUBLE_EQ(lLimb->GetLimbNodeColor().blue, 0.5);

  ASSERT_NE(Child("Effector"), nullptr);
  ASSERT_NE(Child("Effector")->GetSkeleton(), nullptr);
  EXPECT_EQ(Child("Effector")->GetSkeleton()->GetSkeletonType(), KFbxSkeleton::eEFFECTOR);

  ASSERT_NE(Child("Light"), nullptr);
  KFbxLight* lLight = Child("Light")->GetLight();
  ASSERT_NE(lLight, nullptr);
  EXPECT_EQ(lLight->GetLightType(), 2);
  // "CastLight" 0 turns the object lighting flag off.
  EXPECT_FALSE(lLight->GetCastLightOnObject());

  ASSERT_NE(Child("Marker"), nullptr);
  KFbxMarker* lMarker = Child("Marker")->GetMarker();
  ASSERT_NE(lMarker, nullptr);
  // The file's type "IKEffector" makes a marker, not a skeleton, in contrast to plain "Effector"
  // above.
  EXPECT_EQ(lMarker->GetType(), KFbxMarker::eIK_EFFECTOR);
  EXPECT_TRUE(Child("Marker")->FindProperty("IK Reach Translation").IsValid());
  // The block names only the translation reach, yet both reach properties must exist: the rotation
  // one does not depend on its field being present.
  EXPECT_TRUE(Child("Marker")->FindProperty("IK Reach Rotation").IsValid());

  ASSERT_NE(Child("Optical"), nullptr);
  // Only the presence of an attribute is required here; its kind is left open.
  EXPECT_NE(Child("Optical")->GetNodeAttribute(), nullptr);

  ASSERT_NE(Child("Switcher"), nullptr);
  KFbxCameraSwitcher* lSwitcher = Child("Switcher")->GetCameraSwitcher();
  ASSERT_NE(lSwitcher, nullptr);
  // A camera switcher gets its attribute but not the user property, unlike the null in
  // UserProperties.
  EXPECT_FALSE(Child("Switcher")->FindProperty("U (Number)").IsValid());

  ASSERT_NE(Child("Unknown"), nullptr);
  // An unrecognised type still yields a node, but without attribute and without its user
  // properties. This differs from a missing "Type", which gives a mesh.
  EXPECT_EQ(Child("Unknown")->GetNodeAttribute(), nullptr);
  EXPECT_FALSE(Child("Unknown")->FindProperty("U (Number)").IsValid());
}

// Two sources for the same colour: P lists it as a vector in "Properties", while C has one nested
// channel per component, each with a "Default".
TEST_P(Fbx5Models, MarkerColourFromPropertiesOrChannels) {
  ReadModels(
      {ModelField("P", {Field("Type", {S("Marker")}),
                   Block("Properties", {}, {Field("Size", {D(12.0)}), D3("Color", 0.0, 1.0, 0.0),
                                            Field("ShowLabel", {I(1)})})}),
       ModelField("C", {Field("Type", {S("Marker")}),
                   Block("Channel", {S("Color")}, {Block("Channel", {S("X")}, {Field("Default", {D(0.25)})}),
                                                   Block("Channel", {S("Z")}, {Field("Default", {D(0.75)})})})})},
      "P");
  ASSERT_NE(Child("P"), nullptr);
  KFbxMarker* lP = Child("P")->GetMarker();
  ASSERT_NE(lP, nullptr);
  EXPECT_DOUBLE_EQ(lP->GetSize(), 12.0);
  EXPECT_TRUE(lP->GetShowLabel());
  // Green is the only non-zero component of P's colour, so this also catches a wrong component
  // order.
  EXPECT_DOUBLE_EQ(lP->GetDefaultColor().green, 1.0);
  ASSERT_NE(Child("C"), nullptr);
  KFbxMarker* lC = Child("C")->GetMarker();
  ASSERT_NE(lC, nullptr);
  // C has channels for X and Z only, which map to red and blue. Green has no source in the file
  // and is not checked.
  EXPECT_DOUBLE_EQ(lC->GetDefaultColor().red, 0.25);
  EXPECT_DOUBLE_EQ(lC->GetDefaultColor().blue, 0.75);
}

TEST_P(Fbx5Models, ChildrenWithoutPrefixInOrder) {
  // P names its children before their blocks appear, and mixes names with and without the
  // "Model::" prefix; both forms must find the same kind of node.
  KFbxNode* lNode = ReadModels(
      {ModelField("P", {Field("Children", {S("Model::B"), S("A"), S("Model::C")})}), ModelField("A"),
       ModelField("B"), ModelField("C")},
      "P");
  ASSERT_NE(lNode, nullptr);
  ASSERT_EQ(lNode->GetChildCount(), 3);
  // The expected order B, A, C is that of the "Children" list. The blocks are stored as A, B, C,
  // so linking in file order would fail here.
  EXPECT_STREQ(lNode->GetChild(0)->GetName(), "B");
  EXPECT_STREQ(lNode->GetChild(1)->GetName(), "A");
  EXPECT_STREQ(lNode->GetChild(2)->GetName(), "C");
}

TEST_P(Fbx5Models, TransformFromTheDefaultTakeChannels) {
  // Builds one innermost channel, such as X with a "Default"; the tests nest these below "T" or
  // "S", which sit below "Transform".
  auto lAxis = [](const char* pName, double pValue) {
    return Block("Channel", {S(pName)}, {Field("Default", {D(pValue)})});
  };
  KFbxNode* lNode = ReadModels(
      {ModelField("A", {Block("Channel", {S("Transform")},
                         {Block("Channel", {S("T")}, {lAxis("X", 1.0), lAxis("Y", 2.0), lAxis("Z", 3.0)}),
                          Block("Channel", {S("S")}, {lAxis("X", 2.0), lAxis("Y", 2.0), lAxis("Z", 2.0)})})})},
      "A");
  ASSERT_NE(lNode, nullptr);
  // The translation differs per axis, so each channel must land on its own component. No takes are
  // written; the channel defaults alone give the local transform.
  const fbxDouble3 lTranslation = lNode->GetLclTranslation();
  EXPECT_DOUBLE_EQ(lTranslation[0], 1.0);
  EXPECT_DOUBLE_EQ(lTranslation[1], 2.0);
  EXPECT_DOUBLE_EQ(lTranslation[2], 3.0);
  const fbxDouble3 lScaling = lNode->GetLclScaling();
  EXPECT_DOUBLE_EQ(lScaling[0], 2.0);
  EXPECT_DOUBLE_EQ(lScaling[2], 2.0);
}

TEST_P(Fbx5Models, MeshPolygons) {
  // Twelve numbers make four control points, three coordinates each: the corners of a unit square.
  const TField lVertices =
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0), D(0), D(1), D(0)});
  // A negative index closes a polygon and stands for the point -index - 1: -3 is point 2 and -1 is
  // point 0. So 0, 1, -3, 2, 3, -1 gives (0, 1, 2) and (2, 3, 0). "Open" lacks the last entry and
  // so has no closing mark at its end.
  ReadModels({ModelField("Closed", {lVertices, Field("PolygonVertexIndex",
                                                {I(0), I(1), I(-3), I(2), I(3), I(-1)})}),
              ModelField("Open", {lVertices, Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(2), I(3)})})},
             "Closed");
  KFbxMesh* lMesh = MeshOf("Closed");
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->GetControlPointsCount(), 4);
  ASSERT_EQ(lMesh->GetPolygonCount(), 2);
  const int kExpected[2][3] = {{0, 1, 2}, {2, 3, 0}};
  for (int p = 0; p < 2; ++p) {
    // The size is a fatal check because the corner loop below would otherwise ask for corners that
    // are not there.
    ASSERT_EQ(lMesh->GetPolygonSize(p), 3);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(lMesh->GetPolygonVertex(p, c), kExpected[p][c]);
  }
  KFbxMesh* lOpen = MeshOf("Open");
  ASSERT_NE(lOpen, nullptr);
  ASSERT_EQ(lOpen->GetPolygonCount(), 2);
  // The unfinished tail 2, 3 is kept as a polygon of two corners instead of being dropped or
  // joined to the first.
  EXPECT_EQ(lOpen->GetPolygonSize(1), 2);
}

// A square split into three polygons: (0, 1, 2), (2, 3, 0), (0, 2, 3).
std::vector<TField> ThreeTriangles(std::vector<TField> pMore) {
  // The closing entries -3, -1 and -4 stand for points 2, 0 and 3. The extra fields are appended
  // behind the geometry, so a test adds only what it is about; three polygons and four points are
  // the counts that per-polygon and per-point lists have to match.
  std::vector<TField> lFields = {
      Field("Vertices", {D(0), D(0), D(0), D(1), D(0), D(0), D(1), D(1), D(0), D(0), D(1), D(0)}),
      Field("PolygonVertexIndex", {I(0), I(1), I(-3), I(2), I(3), I(-1), I(0), I(2), I(-4)})};
  for (TField& lField : pMore) lFields.push_back(std::move(lField));
  return lFields;
}

TEST_P(Fbx5Models, MeshGroupsNormalsAndGrid) {
  // "Grouped" has one group per polygon. "Short" has two groups for three polygons, and
  // "Ungrouped" has no list, so the three cover matching, too short and absent.
  ReadModels({ModelField("Grouped", ThreeTriangles({Field("PolygonGroup", {I(4), I(5), I(4)}),
                                               Field("Normals", {D(0), D(0), D(1), D(0), D(1), D(0)}),
                                               Field("UCount", {I(3)}), Field("VClosed", {I(1)}),
                                               Field("UClosed", {I(2)})})),
              ModelField("Short", ThreeTriangles({Field("PolygonGroup", {I(4), I(5)})})),
              ModelField("Ungrouped", ThreeTriangles({}))},
             "Grouped");
  KFbxMesh* lMesh = MeshOf("Grouped");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_EQ(lMesh->GetPolygonCount(), 3);
  EXPECT_EQ(lMesh->GetPolygonGroup(0), 4);
  EXPECT_EQ(lMesh->GetPolygonGroup(1), 5);
  EXPECT_EQ(lMesh->GetPolygonGroup(2), 4);
  ASSERT_NE(lMesh->GetLayer(0), nullptr);
  KFbxLayerElementPolygonGroup* lGroups = lMesh->GetLayer(0)->GetPolygonGroups();
  ASSERT_NE(lGroups, nullptr);
  EXPECT_EQ(lGroups->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
  // One entry per polygon, in line with the by-polygon mapping.
  EXPECT_EQ(lGroups->GetIndexArray().GetCount(), 3);
  ASSERT_NE(lMesh->GetNormals(), nullptr);
  // Six numbers hold two normals, (0, 0, 1) and (0, 1, 0), and this is the y of the second. The
  // list is shorter than the four control points, so just the normals given are looked at.
  EXPECT_DOUBLE_EQ(lMesh->GetNormals()[1][1], 1.0);
  EXPECT_EQ(lMesh->GetGridInfo().mUCount, 3);
  EXPECT_TRUE(lMesh->GetGridInfo().mVClosed);
  // "UClosed" is 2 and must read as false, while "VClosed" 1 reads as true: a non-zero value alone
  // does not mean closed.
  EXPECT_FALSE(lMesh->GetGridInfo().mUClosed);

  KFbxMesh* lShort = MeshOf("Short");
  ASSERT_NE(lShort, nullptr);
  // A list that is too short is discarded as a whole. Polygons 0 and 1 do not keep 4 and 5, but
  // fall back to group 0 with the third.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(lShort->GetPolygonGroup(p), 0);
  // Either outcome is accepted: no layer was made at all, or there is one without a group element.
  EXPECT_TRUE(lShort->GetLayer(0) == nullptr || lShort->GetLayer(0)->GetPolygonGroups() == nullptr);
  // Without a group list every polygon is in group 0 too.
  KFbxMesh* lUngrouped = MeshOf("Ungrouped");
  ASSERT_NE(lUngrouped, nullptr);
  ASSERT_EQ(lUngrouped->GetPolygonCount(), 3);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(lUngrouped->GetPolygonGroup(p), 0);
}

TEST_P(Fbx5Models, MeshMaterialsAndColours) {
  // Sixteen numbers are four RGBA colours, one for each control point. The last one, (2, 2, -1,
  // 1), lies outside the range 0 to 1 on purpose.
  const TField lColors =
      Block("VertexColorInfo", {}, {Field("MappingInformationType", {S("ByVertice")}),
                                    Field("Colors", {D(1), D(0), D(0), D(1), D(0), D(1), D(0), D(1),
                                                     D(0), D(0), D(1), D(1), D(2), D(2), D(-1), D(1)})});
  // Eight numbers are two colours, too few for the four control points that "ByVertice" calls for.
  const TField lEight =
      Block("VertexColorInfo", {}, {Field("MappingInformationType", {S("ByVertice")}),
                                    Field("Colors", {D(1), D(0), D(0), D(1), D(0), D(1), D(0), D(1)})});
  ReadModels({ModelField("Colours", ThreeTriangles({lColors, Field("MaterialAssignation", {S("ByPolygon")}),
                                               Field("Materials", {I(0), I(1), I(0)})})),
              ModelField("Dropped", ThreeTriangles({lEight}))},
             "Colours");
  KFbxMesh* lMesh = MeshOf("Colours");
  ASSERT_NE(lMesh, nullptr);
  ASSERT_NE(lMesh->GetLayer(0), nullptr);
  KFbxLayerElementColor* lColours = lMesh->GetLayer(0)->GetVertexColors();
  ASSERT_NE(lColours, nullptr);
  // The file's "ByVertice" becomes mapping by control point. As no "ColorIndex" is given, the
  // colours are used directly.
  EXPECT_EQ(lColours->GetMappingMode(), KFbxLayerElement::eBY_CONTROL_POINT);
  EXPECT_EQ(lColours->GetReferenceMode(), KFbxLayerElement::eDIRECT);
  ASSERT_EQ(lColours->GetDirectArray().GetCount(), 4);
  // Components are clamped to the range 0 to 1: entry 3 was written with red 2 and blue -1 and
  // reads as 1 and 0.
  EXPECT_DOUBLE_EQ(lColours->GetDirectArray().GetArray()[3].red, 1.0);
  EXPECT_DOUBLE_EQ(lColours->GetDirectArray().GetArray()[3].blue, 0.0);
  // Without "Material" fields the indices lead nowhere: no material element.
  EXPECT_EQ(lMesh->GetLayer(0)->GetMaterials(), nullptr);

  KFbxMesh* lDropped = MeshOf("Dropped");
  ASSERT_NE(lDropped, nullptr);
  ASSERT_NE(lDropped->GetLayer(0), nullptr);
  ASSERT_NE(lDropped->GetLayer(0)->GetVertexColors(), nullptr);
  // With the wrong number of colours the element itself remains but its array is empty, so its
  // presence does not mean that there are colours to read.
  EXPECT_EQ(lDropped->GetLayer(0)->GetVertexColors()->GetDirectArray().GetCount(), 0);
}

TEST_P(Fbx5Models, CameraFields) {
  // Puts the model's own two fields in front of the camera's. The order matters because both use
  // the same names.
  auto lCamera = [](std::vector<TField> pMore) {
    // The model's own "Version" and "Type" come first; the camera's are the
    // second fields of those names.
    std::vector<TField> lFields = {Field("Version", {I(194)}), Field("Type", {S("Camera")})};
    for (TField& lField : pMore) lFields.push_back(std::move(lField));
    return lFields;
  };
  // The four cameras differ in their own version and in what they specify: integer picture sizes,
  // double ones, two background textures, and a format name without a size.
  ReadModels({ModelField("Int", lCamera({Field("Version", {I(116)}), Field("Type", {I(1)}),
                                    Field("AspectW", {I(640)}), Field("AspectH", {I(480)}),
                                    Field("FormatName", {S("PAL")}), Field("ApertureFormat", {S("")})})),
              ModelField("Double", lCamera({Field("Version", {I(117)}), Field("AspectW", {D(320.5)}),
                                       Field("AspectH", {D(200.0)}), Field("FormatName", {S("pal")}),
                                       Field("CameraAperture", {D(1.0), D(0.5)}),
                                       Field("ApertureFormat", {S("x::Imax")})})),
              ModelField("Background", lCamera({Field("Version", {I(150)}), Field("BackgroundTexture", {S("a.tif")}),
                                           Field("VideoClipTexture", {S("b.tif")})})),
              ModelField("Pal", lCamera({Field("Version", {I(220)}), Field("FormatName", {S("PAL")}),
                                    Field("ApertureFormat", {S("35mm TV Projection")})}))},
             "Int");
  ASSERT_NE(Child("Int"), nullptr);
  KFbxCamera* lInt = Child("Int")->GetCamera();
  ASSERT_NE(lInt, nullptr);
  // The camera's own "Type" 1 selects the orthogonal projection; the first "Type" only said that
  // the model is a camera.
  EXPECT_EQ(lInt->GetCameraProjectionType(), KFbxCamera::eORTHOGONAL);
  EXPECT_EQ(lInt->GetCameraFormat(), 3);
  EXPECT_EQ(lInt->GetFilmFormatIndex(), 4);
  // Neither the zoom nor the frame colour is in the block, so these are the values a camera keeps
  // by default.
  EXPECT_DOUBLE_EQ(lInt->GetOrthoZoom(), 1.0);
  EXPECT_DOUBLE_EQ(lInt->GetFrameColor().red, 0.3);

  ASSERT_NE(Child("Double"), nullptr);
  KFbxCamera* lDouble = Child("Double")->GetCamera();
  ASSERT_NE(lDouble, nullptr);
  // The fraction survives, so a picture size stored as a double is not cut to an integer.
  EXPECT_DOUBLE_EQ(lDouble->GetAspectW(), 320.5);
  // Format names are matched by exact case: "PAL" gave 3 above, but "pal" is unknown and gives 0.
  EXPECT_EQ(lDouble->GetCameraFormat(), 0);
  // The part up to "::" is ignored, so "x::Imax" is found as "Imax", whose index is 11.
  EXPECT_EQ(lDouble->GetFilmFormatIndex(), 11);
  // "CameraAperture" asks for a width of 1, but with a film format also named, the width must not
  // stay at that number.
  EXPECT_NE(lDouble->GetFilmWidth(), 1.0);

  ASSERT_NE(Child("Background"), nullptr);
  KFbxCamera* lBackground = Child("Background")->GetCamera();
  ASSERT_NE(lBackground, nullptr);
  // Both texture fields are present, and the file name is expected from "VideoClipTexture".
  EXPECT_STREQ(lBackground->GetBackgroundFileName(), "b.tif");
  // A block without a picture size shows its film back's 4:3: the camera
  // keeps that as its aspect, not the 320 x 200 it is made with.
  EXPECT_NEAR(lBackground->GetAspectW() / lBackground->GetAspectH(), 0.816 / 0.612, 1e-9);

  // A block that names a format without a picture size takes the format's.
  ASSERT_NE(Child("Pal"), nullptr);
  KFbxCamera* lPal = Child("Pal")->GetCamera();
  ASSERT_NE(lPal, nullptr);
  EXPECT_EQ(lPal->GetCameraFormat(), 3);
  // These numbers do not occur in the file. They follow from "PAL", which is format 3 with a
  // picture of 570 by 486.
  EXPECT_EQ(lPal->GetAspectW(), 570.0);
  EXPECT_EQ(lPal->GetAspectH(), 486.0);
}

// Bool() supplies false and true, and the lambda turns them into readable test name endings. Such
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, Fbx5Models, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

using Fbx5ObjectModels = Fbx5ReaderTest;

// A 5.8 file with "Definitions": the model's "Properties" block is read onto
// its properties, then the pivot properties reach pivot set 0; animatable
// properties and user properties of the FBX 5 layout are not read.
TEST_F(Fbx5ObjectModels, PropertiesThenPivots) {
  const std::string lPath = PathOf("objects.fbx");
  // In this layout a model is attached by an "OO" connection to "Model::Scene", not by its
  // position in the file. Each value is distinctive (9, 33, 77), so one that was read by mistake
  // would stand out.
  WriteFbx5File(
      lPath, true, 5800,
      {Block("Definitions", {}, {Field("ObjectType", {S("Model")})}),
       Block("Objects", {},
             {Block("Model", {S("Model::A"), S("")},
                    {Field("Type", {S("Null")}),
                     Block("Properties", {}, {Field("Version", {I(100)}), D3("RotationPivot", 1.0, 2.0, 3.0),
                                              D3("Lcl Translation", 9.0, 9.0, 9.0), Field("Size", {D(33.0)})}),
                     Block("UserProperty", {}, {Field("Name", {S("U")}), Field("Type", {S("Number")})})}),
              Block("Model", {S("Model::C"), S("")},
                    {Field("Type", {S("Camera")}), Field("ShowAudio", {I(1)}), Field("CameraOrthoZoom", {D(2.5)}),
                     Field("NearPlane", {D(77.0)}), Field("ApertureFormat", {S("Imax")})})}),
       Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::A"), S("Model::Scene")}),
                                 Field("Connect", {S("OO"), S("Model::C"), S("Model::Scene")})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxNode* lNode = Child("A");
  ASSERT_NE(lNode, nullptr);
  ExpectVector(lNode->GetRotationPivot(0), 1.0, 2.0, 3.0);
  // The block holds 9 for the translation, but it is animatable and therefore skipped, leaving 0.
  EXPECT_DOUBLE_EQ(lNode->GetLclTranslation()[0], 0.0);
  ASSERT_NE(lNode->GetNull(), nullptr);
  // "Size" sits in the node's "Properties" block, yet it reaches the null attribute.
  EXPECT_DOUBLE_EQ(lNode->GetNull()->GetSize(), 33.0);
  EXPECT_FALSE(lNode->FindProperty("U (Number)").IsValid());

  // A camera of the object layout reads only its position fields, the info
  // and audio flags, the audio colour and the ortho zoom.
  ASSERT_NE(Child("C"), nullptr);
  KFbxCamera* lCamera = Child("C")->GetCamera();
  ASSERT_NE(lCamera, nullptr);
  EXPECT_TRUE(lCamera->GetShowAudio());
  EXPECT_DOUBLE_EQ(lCamera->GetOrthoZoom(), 2.5);
  // Index 11 is what "Imax" gives in the older layout, as CameraFields shows. Here the field is in
  // the block but must have no effect.
  EXPECT_NE(lCamera->GetFilmFormatIndex(), 11);
}

// Models written by the object layout's own writers (the scenes of character
// poses inside FBX 6 files): the kind in the "Objects" header, the
// properties in "Properties60", the node's first and then its attribute's.
TEST_F(Fbx5ObjectModels, HeaderKindsAndPropertyLists) {
  // Lays out one property row: name, type and flags as strings, followed by its values. A number
  // with limits has three values in the order value, minimum, maximum, as in 4, 0, 10 for "Range".
  auto lEntry = [](const char* pName, const char* pType, const char* pFlags, std::vector<TValue> pValues) {
    std::vector<TValue> lValues = {S(pName), S(pType), S(pFlags)};
    lValues.insert(lValues.end(), pValues.begin(), pValues.end());
    return Field("Property", lValues);
  };
  const std::string lPath = PathOf("properties60.fbx");
  WriteFbx5File(
      lPath, true, 5800,
      {Block("Definitions", {}, {Field("ObjectType", {S("Model")})}),
       Block("Objects", {},
             {Block("Model", {S("Model::Bone"), S("LimbNode")},
                    {Block("Properties60", {},
                           {lEntry("Lcl Translation", "Lcl Translation", "A+", {D(1), D(2), D(3)}),
                            lEntry("Range", "Number", "AU", {D(4), D(0), D(10)}),
                            lEntry("Size", "double", "", {D(7)})})}),
              Block("Model", {S("Model::Typed"), S("LimbNode")}, {Field("Type", {S("Null")})}),
              Block("Model", {S("Model::Shape"), S("Mesh")}, {}),
              // "Properties" wins over "Properties60".
              Block("Model", {S("Model::Both"), S("Null")},
                    {Block("Properties", {}, {Field("Version", {I(100)}), D3("RotationPivot", 1.0, 0.0, 0.0)}),
                     Block("Properties60", {}, {lEntry("Lcl Translation", "Lcl Translation", "A", {D(5), D(5), D(5)})})})}),
       Block("Connections", {},
             {Field("Connect", {S("OO"), S("Model::Bone"), S("Model::Scene")}),
              Field("Connect", {S("OO"), S("Model::Typed"), S("Model::Scene")}),
              Field("Connect", {S("OO"), S("Model::Shape"), S("Model::Scene")}),
              Field("Connect", {S("OO"), S("Model::Both"), S("Model::Scene")})})});
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  KFbxNode* lBone = Child("Bone");
  ASSERT_NE(lBone, nullptr);
  EXPECT_DOUBLE_EQ(lBone->GetLclTranslation()[2], 3.0);
  KFbxSkeleton* lSkeleton = lBone->GetSkeleton();
  ASSERT_NE(lSkeleton, nullptr);
  EXPECT_EQ(lSkeleton->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
  EXPECT_DOUBLE_EQ(lSkeleton->GetSize(), 7.0);
  // "Size" is consumed by the skeleton and must not also appear as a property of the node.
  EXPECT_FALSE(lBone->FindProperty("Size").IsValid());
  // Unlike the "UserProperty" blocks, this list keeps the bare name: it is "Range", not "Range
  // (Number)".
  const KFbxProperty lRange = lBone->FindProperty("Range");
  ASSERT_TRUE(lRange.IsValid());
  // Starts at a value other than the expected 4, so a Get that writes nothing fails the check.
  double lValue = 0.0;
  lRange.Get(&lValue, eFbxDouble);
  EXPECT_DOUBLE_EQ(lValue, 4.0);
  EXPECT_DOUBLE_EQ(lRange.GetMaxLimit(), 10.0);

  ASSERT_NE(Child("Typed"), nullptr);
  // The header says LimbNode but the block's "Type" says Null, and the field wins over the header.
  EXPECT_NE(Child("Typed")->GetNull(), nullptr);
  ASSERT_NE(Child("Shape"), nullptr);
  // The block is empty, so the mesh can only come from the kind in the header.
  EXPECT_NE(Child("Shape")->GetMesh(), nullptr);
  KFbxNode* lBoth = Child("Both");
  ASSERT_NE(lBoth, nullptr);
  ExpectVector(lBoth->GetRotationPivot(0), 1.0, 0.0, 0.0);
  // The 5 stands only in "Properties60", which is passed over once "Properties" exists, so the
  // translation stays 0.
  EXPECT_DOUBLE_EQ(lBoth->GetLclTranslation()[0], 0.0);
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
