// Node attributes of model blocks read by the FBX 6 reader: nulls, markers,
// skeletons, lights, cameras, camera switchers and optical references.

#include <gtest/gtest.h>

#include <cstring>

#include "core/model/kfbxproperty.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx6readertesthelpers.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Builds small scenes as field trees, writes them to disk, imports them and checks the attribute
// objects that end up on the nodes. ReadModels carries most of this: it connects the given model
// blocks to the root, runs the whole cycle once per encoding and calls the test's check after each
// import. Checks look at the fixture's current scene, so they have to run between one import and
// the next. AttributeOf fetches a named node's attribute as an expected class. The producer camera
// test also writes files directly, because it needs models that are not connected to the root.
class Attributes : public Fbx6ReaderTest {
 protected:
  // Reads pModels (binary and ASCII), each connected under the root, and
  // runs pCheck after each read.
  template <typename Check>
  void ReadModels(const std::vector<TField>& pModels, Check pCheck,
                  const std::vector<TField>& pTopLevel = {}) {
    // The first value of a block is its full name, so a block such as Model::N yields the
    // connection OO, Model::N, Model::Scene: child first, parent second. Each block passed in
    // therefore needs its name as the first value.
    std::vector<TField> lConnections;
    for (const TField& lModel : pModels) {
      lConnections.push_back(
          Field("Connect", {S("OO"), lModel.mValues[0], S("Model::Scene")}));
    }
    // The same check runs for both encodings, so its expected values must hold for either one. The
    // trace names the encoding in a failure message, which would otherwise look identical for both
    // passes.
    for (bool lBinary : {true, false}) {
      SCOPED_TRACE(lBinary ? "binary" : "ascii");
      const std::string lPath = PathOf(lBinary ? "models.fbx" : "models-ascii.fbx");
      // The tree is built afresh in each pass, and extra top-level blocks are appended after
      // everything the triangle scene supplies.
      std::vector<TField> lTree = TriangleScene({}, pModels, lConnections);
      lTree.insert(lTree.end(), pTopLevel.begin(), pTopLevel.end());
      WriteFbxFile(lPath, lBinary, lTree);
      // A failed import leaves only this helper, so the check and any remaining encoding are
      // skipped while the calling test carries on. A fatal assertion inside the check likewise
      // leaves just the check, and the next encoding still runs.
      ASSERT_TRUE(Import(lPath)) << mErrorText;
      pCheck();
    }
  }
  template <typename T>
  T* AttributeOf(const char* pName) const {
    KFbxNode* lNode = Child(pName);
    // A null result covers three cases: no such node, a node without an attribute, or an attribute
    // of another class. The tests therefore assert that the pointer is not null before they use
    // it.
    return lNode ? dynamic_cast<T*>(lNode->GetNodeAttribute()) : nullptr;
  }
};

TEST_F(Attributes, NullsMarkersAndTheirOlderFields) {
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::N"), S("Null")},
            {Block("Properties", {}, {Field("Size", {D(42)})})}),
      Block("Model", {S("Model::M"), S("OpticalMarker")},
            {Block("Properties", {},
                   {Field("Look", {I(3)}), Field("Size", {D(7)}),
                    Field("Color", {D(0.25), D(0.5), D(0.75)}),
                    Field("IKPivot", {D(1), D(2), D(3)}), Field("ShowLabel", {I(1)})})}),
      // Older markers keep their colour in the default take's channels.
      Block("Model", {S("Model::C"), S("FKEffector")},
            {Block("Channel", {S("Color")},
                   {Block("Channel", {S("X")}, {Field("Default", {D(0.125)})}),
                    Block("Channel", {S("W")}, {Field("Default", {D(0.9)})}),
                    Block("Channel", {S("Z")}, {Field("Default", {D(0.375)})})})}),
      Block("Model", {S("Model::IK"), S("IKEffector")}, {}),
  };
  ReadModels(lModels, [&] {
    KFbxNull* lNull = AttributeOf<KFbxNull>("N");
    ASSERT_NE(lNull, nullptr);
    EXPECT_DOUBLE_EQ(lNull->GetSize(), 42.0);

    KFbxMarker* lMarker = AttributeOf<KFbxMarker>("M");
    ASSERT_NE(lMarker, nullptr);
    EXPECT_EQ(lMarker->GetType(), KFbxMarker::eOPTICAL);
    // The Look value 3 in the file has to arrive as the sphere look.
    EXPECT_EQ(lMarker->GetLook(), KFbxMarker::eSPHERE);
    EXPECT_DOUBLE_EQ(lMarker->GetSize(), 7.0);
    // The three components differ (0.25, 0.5, 0.75), so reading the middle one also catches a
    // shifted or swapped order. The pivot check on index 2 works the same way with 1, 2, 3.
    EXPECT_DOUBLE_EQ(lMarker->GetDefaultColor().green, 0.5);
    EXPECT_DOUBLE_EQ(lMarker->GetIKPivot()[2], 3.0);
    EXPECT_TRUE(lMarker->GetShowLabel());

    KFbxMarker* lOld = AttributeOf<KFbxMarker>("C");
    ASSERT_NE(lOld, nullptr);
    EXPECT_EQ(lOld->GetType(), KFbxMarker::eFK_EFFECTOR);
    // Channel X supplies red and Z supplies blue. The W channel between them holds 0.9, which must
    // end up in neither. The fractions 0.125 and 0.375 are exact in binary, so they survive the
    // text encoding without rounding.
    EXPECT_DOUBLE_EQ(lOld->GetDefaultColor().red, 0.125);
    EXPECT_DOUBLE_EQ(lOld->GetDefaultColor().blue, 0.375);

    // An IK effector without reach fields: reach 0 and the two properties.
    KFbxMarker* lIK = AttributeOf<KFbxMarker>("IK");
    ASSERT_NE(lIK, nullptr);
    EXPECT_EQ(lIK->GetType(), KFbxMarker::eIK_EFFECTOR);
    EXPECT_DOUBLE_EQ(lIK->GetDefaultIKReachTranslation(), 0.0);
    EXPECT_DOUBLE_EQ(lIK->GetDefaultIKReachRotation(), 0.0);
    // This lookup cannot give null here: the marker asserted above was reached through the node of
    // the same name.
    KFbxNode* lNode = Child("IK");
    EXPECT_TRUE(lNode->FindProperty("IK Reach Translation").IsValid());
    EXPECT_TRUE(lNode->FindProperty("IK Reach Rotation").IsValid());
  });
}

TEST_F(Attributes, SkeletonsByTypeWithOlderSizesAndColours) {
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::Root"), S("Root")},
            {Block("Properties", {}, {Field("Size", {D(3)})})}),
      Block("Model", {S("Model::Limb"), S("Limb")},
            {Field("LimbLength", {D(2.5)}),
             Block("Properties", {}, {Field("Size", {D(4)}), Field("Color", {D(1), D(0), D(0.5)})})}),
      // A limb node without "Properties" keeps its size in hundredths.
      Block("Model", {S("Model::Node"), S("LimbNode")}, {Field("Size", {D(0.5)})}),
      Block("Model", {S("Model::End"), S("Effector")}, {}),
  };
  ReadModels(lModels, [&] {
    KFbxSkeleton* lRoot = AttributeOf<KFbxSkeleton>("Root");
    ASSERT_NE(lRoot, nullptr);
    EXPECT_EQ(lRoot->GetSkeletonType(), KFbxSkeleton::eROOT);
    // A size inside Properties is taken as it stands, 3 staying 3, unlike the bare size of the
    // limb node further down.
    EXPECT_DOUBLE_EQ(lRoot->GetSize(), 3.0);
    KFbxSkeleton* lLimb = AttributeOf<KFbxSkeleton>("Limb");
    ASSERT_NE(lLimb, nullptr);
    EXPECT_EQ(lLimb->GetSkeletonType(), KFbxSkeleton::eLIMB);
    EXPECT_DOUBLE_EQ(lLimb->GetLimbLength(), 2.5);
    EXPECT_DOUBLE_EQ(lLimb->GetSize(), 4.0);
    EXPECT_DOUBLE_EQ(lLimb->GetLimbNodeColor().blue, 0.5);
    // The file gives only three colour components, so the alpha of 1 has to be filled in by the
    // reader.
    EXPECT_DOUBLE_EQ(lLimb->GetLimbNodeColor().alpha, 1.0);
    KFbxSkeleton* lNode = AttributeOf<KFbxSkeleton>("Node");
    ASSERT_NE(lNode, nullptr);
    EXPECT_EQ(lNode->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
    // The bare Size field holds 0.5, and 0.5 times 100 gives 50. Losing the scaling would leave
    // 0.5 here.
    EXPECT_DOUBLE_EQ(lNode->GetSize(), 50.0);
    KFbxSkeleton* lEnd = AttributeOf<KFbxSkeleton>("End");
    ASSERT_NE(lEnd, nullptr);
    EXPECT_EQ(lEnd->GetSkeletonType(), KFbxSkeleton::eEFFECTOR);
  });
}

TEST_F(Attributes, LightsCamerasAndOpticalReferences) {
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::Spot"), S("Light")},
            {Field("LightTypeVersion", {I(202)}), Field("Color", {D(0.5), D(0.25), D(1)}),
             Field("Intensity", {D(80)}), Field("ConeAngle", {D(30)}), Field("Fog", {D(5)}),
             Field("LightType", {I(2)}), Field("CastLight", {I(0)})}),
      // Before version 202 only the type and the cast flag are read.
      Block("Model", {S("Model::Old"), S("Light")},
            {Field("LightTypeVersion", {I(201)}), Field("Intensity", {D(80)}),
             Field("LightType", {I(1)})}),
      Block("Model", {S("Model::Cam"), S("Camera")},
            {Field("Position", {D(7), D(8), D(9)}), Field("Up", {D(0), D(0), D(1)}),
             Field("LookAt", {D(4), D(5), D(6)}),
             Field("ShowInfoOnMoving", {I(0)}), Field("ShowAudio", {I(1)}),
             Field("AudioColor", {D(1), D(0), D(0)}), Field("CameraOrthoZoom", {D(2.5)})}),
      Block("Model", {S("Model::Ref"), S("Optical")}, {}),
      Block("Model", {S("Model::Surface"), S("NurbsSurface")}, {}),
  };
  ReadModels(lModels, [&] {
    KFbxLight* lSpot = AttributeOf<KFbxLight>("Spot");
    ASSERT_NE(lSpot, nullptr);
    // The numeric LightType selects the kind: 2 gives a spot light here, and 1 gives a directional
    // light for the older block below.
    EXPECT_EQ(lSpot->GetLightType(), KFbxLight::eSPOT);
    EXPECT_FALSE(lSpot->GetCastLightOnObject());
    KgeTVector lColor;
    lSpot->GetDefaultColor(lColor);
    // Green is 0.25 while red is 0.5 and blue is 1, so a mixed-up component order would show.
    EXPECT_DOUBLE_EQ(lColor[1], 0.25);
    EXPECT_DOUBLE_EQ(lSpot->GetDefaultIntensity(), 80.0);
    EXPECT_DOUBLE_EQ(lSpot->GetDefaultConeAngle(), 30.0);
    EXPECT_DOUBLE_EQ(lSpot->GetDefaultFog(), 5.0);
    KFbxLight* lOld = AttributeOf<KFbxLight>("Old");
    ASSERT_NE(lOld, nullptr);
    EXPECT_EQ(lOld->GetLightType(), KFbxLight::eDIRECTIONAL);
    // The older block has no CastLight field, so true is the value a light keeps when the file is
    // silent. The spot light above shows that an explicit 0 turns it off.
    EXPECT_TRUE(lOld->GetCastLightOnObject());
    // The block does contain an intensity of 80, which must be ignored at version 201. The check
    // only rules out 80 and does not fix what the default is.
    EXPECT_NE(lOld->GetDefaultIntensity(), 80.0);

    KFbxCamera* lCamera = AttributeOf<KFbxCamera>("Cam");
    ASSERT_NE(lCamera, nullptr);
    EXPECT_DOUBLE_EQ(lCamera->GetUpVector()[2], 1.0);
    // The LookAt field (4, 5, 6) becomes the interest position, so index 1 is 5.
    EXPECT_DOUBLE_EQ(lCamera->GetInterestPosition()[1], 5.0);
    EXPECT_FALSE(lCamera->GetShowInfoOnMoving());
    EXPECT_TRUE(lCamera->GetShowAudio());
    EXPECT_DOUBLE_EQ(lCamera->GetAudioColor().red, 1.0);
    EXPECT_DOUBLE_EQ(lCamera->GetAudioColor().green, 0.0);
    EXPECT_DOUBLE_EQ(lCamera->GetOrthoZoom(), 2.5);
    // "Position" reaches no node: the camera is attached after its fields.
    EXPECT_DOUBLE_EQ(Child("Cam")->GetLclTranslation()[0], 0.0);

    KFbxNode* lReference = Child("Ref");
    ASSERT_NE(lReference, nullptr);
    // Both the node and its attribute are asserted first, since the next check calls through the
    // attribute pointer.
    ASSERT_NE(lReference->GetNodeAttribute(), nullptr);
    EXPECT_EQ(lReference->GetNodeAttribute()->GetAttributeType(),
              KFbxNodeAttribute::eOPTICAL_REFERENCE);
    // Surfaces are geometry objects of their own: the model has none.
    ASSERT_NE(Child("Surface"), nullptr);
    EXPECT_EQ(Child("Surface")->GetNodeAttribute(), nullptr);
  });
}

TEST_F(Attributes, CameraSwitcherModelsAndTheSceneSwitcherBlock) {
  // An empty type string on a model named "Camera Switcher" makes a switcher.
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::Camera Switcher"), S("")},
            {Field("CameraId", {I(2)}),
             Field("CameraIndexName", {S("Model::Left"), S("Right")})}),
  };
  ReadModels(lModels, [&] {
    // The switcher is fetched through the scene and not by a child lookup, which shows that the
    // imported model has become the scene's switcher node.
    KFbxNode* lNode = mScene->GetCameraSwitcherNode();
    ASSERT_NE(lNode, nullptr);
    EXPECT_STREQ(lNode->GetName(), "Camera Switcher");
    KFbxCameraSwitcher* lSwitcher = lNode->GetCameraSwitcher();
    ASSERT_NE(lSwitcher, nullptr);
    EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 2);
    ASSERT_EQ(lSwitcher->GetCameraNameCount(), 2);
    // One name is stored with the Model:: prefix and the other without it; both must come out bare
    // and in file order.
    EXPECT_STREQ(lSwitcher->GetCameraName(0), "Left");
    EXPECT_STREQ(lSwitcher->GetCameraName(1), "Right");
  });
  // A top-level "Switcher" block fills the scene's own switcher.
  ReadModels({}, [&] {
    // No switcher model is passed in this time, so the values can come only from the top-level
    // block. The single name Top also shows that the two names of the previous import did not
    // carry over.
    KFbxCameraSwitcher* lSwitcher = mScene->GetCameraSwitcherNode()->GetCameraSwitcher();
    ASSERT_NE(lSwitcher, nullptr);
    EXPECT_EQ(lSwitcher->GetDefaultCameraIndex(), 1);
    ASSERT_EQ(lSwitcher->GetCameraNameCount(), 1);
    EXPECT_STREQ(lSwitcher->GetCameraName(0), "Top");
  }, {Block("Switcher", {}, {Field("CameraId", {I(1)}), Field("CameraIndexName", {S("Model::Top")})})});
}

TEST_F(Attributes, TheLaterOfTwoSwitchersStaysAndTheEarlierIsGone) {
  // The blocks are deliberately in the opposite of name order. If file order decided, A would stay
  // and the index would be 1; with name order B stays and the index is 2.
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::B"), S("CameraSwitcher")}, {Field("CameraId", {I(2)})}),
      Block("Model", {S("Model::A"), S("CameraSwitcher")}, {Field("CameraId", {I(1)})}),
  };
  // "A" comes first in name order, so "B" stays; "A" is destroyed and its
  // connection to the root finds nothing.
  ReadModels(lModels, [&] {
    KFbxNode* lNode = mScene->GetCameraSwitcherNode();
    ASSERT_NE(lNode, nullptr);
    EXPECT_STREQ(lNode->GetName(), "B");
    EXPECT_EQ(lNode->GetCameraSwitcher()->GetDefaultCameraIndex(), 2);
    EXPECT_EQ(Child("A"), nullptr);
    EXPECT_EQ(Child("AB&x01&"), nullptr);
    // Searching the scene by name must fail as well, so the destroyed node is not merely detached
    // from the root.
    EXPECT_EQ(mScene->FindNodeByName(KString("A")), nullptr);
  });
}

TEST_F(Attributes, TwoSwitchersOfOneNameLeaveNoStaleName) {
  // Each block has its own CameraId, so the index tells which one survived: 3 belongs to B alone.
  // Connections are made for all four blocks, which means three of them refer to switchers that
  // are gone by the end of the import.
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::A"), S("CameraSwitcher")}, {Field("CameraId", {I(1)})}),
      Block("Model", {S("Model::A"), S("CameraSwitcher")}, {Field("CameraId", {I(2)})}),
      // A name with a "&xxx&" suffix is found without it.
      Block("Model", {S("Model::AB&x01&"), S("CameraSwitcher")}, {Field("CameraId", {I(4)})}),
      Block("Model", {S("Model::B"), S("CameraSwitcher")}, {Field("CameraId", {I(3)})}),
  };
  // The connections name every model: only the switcher that stays can be
  // found, the destroyed ones never.
  ReadModels(lModels, [&] {
    KFbxNode* lNode = mScene->GetCameraSwitcherNode();
    ASSERT_NE(lNode, nullptr);
    EXPECT_STREQ(lNode->GetName(), "B");
    EXPECT_EQ(lNode->GetCameraSwitcher()->GetDefaultCameraIndex(), 3);
    EXPECT_EQ(Child("A"), nullptr);
    EXPECT_EQ(Child("AB&x01&"), nullptr);
  });
}

TEST_F(Attributes, ProducerCameraModelsFillTheCameraSettings) {
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::Producer Front"), S("Camera")},
            {Field("CameraOrthoZoom", {D(3.5)})}),
  };
  ReadModels(lModels, [&] {
    // The camera is read from the global settings, so the zoom of 3.5 shows that the model's
    // fields were copied there. The node itself also stays, because this file connects it to the
    // root.
    KFbxCamera* lFront = mScene->GetGlobalCameraSettings().GetCameraProducerFront();
    ASSERT_NE(lFront, nullptr);
    EXPECT_DOUBLE_EQ(lFront->GetOrthoZoom(), 3.5);
    EXPECT_NE(Child("Producer Front"), nullptr);
  });
  // A producer model outside the node tree (as the writer leaves it) is not
  // kept as a loose node, which a later write would add a second time; one
  // in the tree stays.
  const std::string lPath = PathOf("loose.fbx");
  // The empty last argument means no connections, so this time the producer model hangs under
  // nothing.
  WriteFbxFile(lPath, true, TriangleScene({}, lModels, {}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  // The settings must still receive the zoom, even though the node that carried it is dropped.
  EXPECT_DOUBLE_EQ(mScene->GetGlobalCameraSettings().GetCameraProducerFront()->GetOrthoZoom(), 3.5);
  for (int i = 0; i < mScene->GetSrcNodeCount(); ++i) {
    EXPECT_STRNE(mScene->GetSrcNode(i)->GetName(), "Producer Front");
  }
  // One a connection reaches (a node put under it) goes too, its camera
  // copied first; the node stays in the scene.
  std::vector<TField> lWithChild = lModels;
  lWithChild.push_back(Block("Model", {S("Model::Under"), S("Null")}, {}));
  // The connection puts Under beneath the producer model, which itself still has no link to the
  // root. The producer node is thus a parent that a connection resolves to, yet remains outside
  // the tree.
  WriteFbxFile(lPath, true,
               TriangleScene({}, lWithChild,
                             {Field("Connect", {S("OO"), S("Model::Under"),
                                                S("Model::Producer Front")})}));
  ASSERT_TRUE(Import(lPath)) << mErrorText;
  EXPECT_DOUBLE_EQ(mScene->GetGlobalCameraSettings().GetCameraProducerFront()->GetOrthoZoom(), 3.5);
  // The flag gathers over the whole loop: once Under is seen it stays true, while the producer
  // name is still checked against every remaining node.
  bool lUnder = false;
  for (int i = 0; i < mScene->GetSrcNodeCount(); ++i) {
    EXPECT_STRNE(mScene->GetSrcNode(i)->GetName(), "Producer Front");
    lUnder = lUnder || std::strcmp(mScene->GetSrcNode(i)->GetName(), "Under") == 0;
  }
  // Dropping the producer node must not take its child along.
  EXPECT_TRUE(lUnder);
}

TEST_F(Attributes, ModelFieldsVisibilityShadingCullingAndVersion) {
  // The two blocks differ in version, 100 against 232, and in their Hidden, Shading and Culling
  // fields. Old has no Shading field at all, so it also covers the default.
  const std::vector<TField> lModels = {
      Block("Model", {S("Model::Old"), S("Null")},
            {Field("Version", {I(100)}), Field("Hidden", {S("true")}),
             Field("Culling", {S("CullingOnCW")})}),
      Block("Model", {S("Model::New"), S("Null")},
            {Field("Version", {I(232)}), Field("Hidden", {S("False")}), Field("Shading", {C('T')}),
             Field("Culling", {S("cullingoff")})}),
  };
  ReadModels(lModels, [&] {
    KFbxNode* lOld = Child("Old");
    ASSERT_NE(lOld, nullptr);
    EXPECT_TRUE(lOld->OldModelVersion);
    // Hidden is the inverse of visibility: true in the file gives an invisible node, and False
    // gives a visible one.
    EXPECT_FALSE(lOld->GetVisibility());
    EXPECT_EQ(lOld->GetShadingMode(), 0);
    // The text CullingOnCW maps to mode 2, while cullingoff on the other node gives 0.
    EXPECT_EQ(lOld->CullingMode, 2);
    KFbxNode* lNew = Child("New");
    ASSERT_NE(lNew, nullptr);
    EXPECT_FALSE(lNew->OldModelVersion);
    EXPECT_TRUE(lNew->GetVisibility());
    // Shading is stored as a single character, and T maps to mode 4.
    EXPECT_EQ(lNew->GetShadingMode(), 4);
    EXPECT_EQ(lNew->CullingMode, 0);
  });
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
