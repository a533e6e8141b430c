// Scenes written by the FBX 5 writer and read back by the FBX 5 reader,
// binary and ASCII: hierarchy, transforms, limits, targets, attributes,
// cameras, user properties, meshes, NURBs, patches, takes and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "../animation/curvetesthelpers.h"
#include "animation/curves/kfcurve.h"
#include "core/base/ktimemode.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx5writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxwriter.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxglobalcamerasettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnodelimits.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Builds a scene in each test, sends it through the FBX 5 writer and compares what the reader
// makes of it with the values that went in. RoundTrip exports mScene and imports the file into
// mRead once for each format, calling the test's check after each import; Read and ReadAttribute
// look things up in mRead for that check. A scene therefore has to be complete before RoundTrip is
// called, and pointers into mRead last only until the next import clears it. Two tests step
// outside that path: the pivot test drives its own exporter to set a file version, and the curve
// test also writes FBX 6 files to compare the key forms. Expected values come from the test body,
// from helpers of the base fixture such as AddEye and AddWalk, or from the source object itself.
class WriterFbx5RoundTripTest : public WriterFbx5Test {
 protected:
  // Writes the scene in both formats and runs pCheck on each read-back.
  template <typename F>
  void RoundTrip(F pCheck) {
    // The same scene is written twice, so a check must not change mScene. The format number goes
    // into the file name, giving trip3.fbx and trip4.fbx, so one pass cannot read the other's
    // file.
    for (int lFormat : {kFbx5Binary, kFbx5Ascii}) {
      SCOPED_TRACE(lFormat == kFbx5Binary ? "binary" : "ascii");
      const std::string lName = "trip" + std::to_string(lFormat) + ".fbx";
      // A failed export or import ends RoundTrip at once, skipping the check and any later format.
      // An ASSERT inside pCheck leaves just the lambda, so the other format still runs.
      ASSERT_TRUE(Export(lName, lFormat));
      ASSERT_TRUE(Import(lName)) << mImportError;
      pCheck();
    }
  }

  // Find walks depth first and returns the first match, so node names within a test's scene need
  // to be unique. The result is null when no node has the name.
  KFbxNode* Read(const char* pName) { return Find(mRead->GetRootNode(), pName); }

  template <typename T>
  T* ReadAttribute(const char* pName) {
    // Null comes back in three cases: the node is missing, it has no attribute, or its attribute
    // is of another type. Callers assert on the result before using it, which makes that assertion
    // a type check as well.
    KFbxNode* lNode = Read(pName);
    // EXPECT is used because the fatal ASSERT macros need a function that returns void; the
    // missing node is reported here and the null return lets the caller stop.
    EXPECT_NE(lNode, nullptr) << pName;
    return lNode ? dynamic_cast<T*>(lNode->GetNodeAttribute()) : nullptr;
  }
};

// Compares each component on its own with an absolute tolerance, so a failure names the axis that
// is off and small rounding in the conversions does not count.
void ExpectVector(const fbxDouble3& pValue, double pX, double pY, double pZ) {
  EXPECT_NEAR(pValue[0], pX, 1e-6);
  EXPECT_NEAR(pValue[1], pY, 1e-6);
  EXPECT_NEAR(pValue[2], pZ, 1e-6);
}

void ExpectVector(const KgeTVector& pValue, double pX, double pY, double pZ) {
  // The fourth component is dropped here, so a difference in w goes unnoticed by callers of this
  // overload.
  ExpectVector(fbxDouble3(pValue[0], pValue[1], pValue[2]), pX, pY, pZ);
}

TEST_F(WriterFbx5RoundTripTest, HierarchyTransformsAndNodeFields) {
  KFbxNode* lGroup = AddNode("group");
  lGroup->SetLclTranslation(KgeTVector(1.0, 2.0, 3.0, 0.0));
  lGroup->SetLclRotation(KgeTVector(10.0, 20.0, 30.0, 0.0));
  lGroup->SetLclScaling(KgeTVector(2.0, 1.0, 0.5, 0.0));
  lGroup->SetVisibility(false);
  lGroup->SetShadingMode(4);
  lGroup->CullingMode = 1;
  lGroup->SetMultiLayer(true);
  lGroup->SetMultiTake(2);
  // "first" and "second" are added in this order because the check also covers the order of the
  // children, and "deep" adds a third level below the root.
  AddNode("first", nullptr, lGroup);
  KFbxNode* lSecond = AddNode("second", nullptr, lGroup);
  AddNode("deep", nullptr, lSecond);
  AddNode("goal");
  // One target lies outside the group and the other is a sibling, so links are tested both across
  // branches and within one.
  lSecond->SetLookAtTarget(Find(mScene->GetRootNode(), "goal"));
  lSecond->SetUpVectorTarget(Find(mScene->GetRootNode(), "first"));
  lSecond->SetPostTargetRotation(KgeTVector(0.0, 90.0, 0.0, 0.0));
  RoundTrip([&] {
    KFbxNode* lRead = Read("group");
    ASSERT_NE(lRead, nullptr);
    EXPECT_EQ(lRead->GetParent(), mRead->GetRootNode());
    ExpectVector(lRead->GetLclTranslation(), 1.0, 2.0, 3.0);
    ExpectVector(lRead->GetLclRotation(), 10.0, 20.0, 30.0);
    ExpectVector(lRead->GetLclScaling(), 2.0, 1.0, 0.5);
    EXPECT_FALSE(lRead->GetVisibility());
    EXPECT_EQ(lRead->GetShadingMode(), 4);
    EXPECT_EQ(lRead->CullingMode, 1);
    EXPECT_TRUE(lRead->GetMultiLayer());
    EXPECT_EQ(lRead->GetMultiTake(), 2);
    // Stops here on a wrong count, since the lines below index children 0 and 1.
    ASSERT_EQ(lRead->GetChildCount(), 2);
    EXPECT_STREQ(lRead->GetChild(0)->GetName(), "first");
    EXPECT_STREQ(lRead->GetChild(1)->GetName(), "second");
    KFbxNode* lDeep = Read("deep");
    ASSERT_NE(lDeep, nullptr);
    EXPECT_EQ(lDeep->GetParent(), lRead->GetChild(1));
    KFbxNode* lAiming = Read("second");
    ASSERT_NE(lAiming, nullptr);
    // Compares node pointers within mRead, not names: the reader must have tied the target to the
    // node it created in its own scene.
    EXPECT_EQ(lAiming->GetLookAtTarget(), Read("goal"));
    EXPECT_EQ(lAiming->GetUpVectorTarget(), Read("first"));
    ExpectVector(lAiming->GetPostTargetRotation(), 0.0, 90.0, 0.0);
  });
}

TEST_F(WriterFbx5RoundTripTest, Limits) {
  // With true the helper also sets the scaling limits, so all three groups (0 translation, 1
  // rotation, 2 scaling) differ from those of the untouched node.
  AddHeldNode("held", true);
  AddNode("free");
  RoundTrip([&] {
    KFbxNode* lRead = Read("held");
    ASSERT_NE(lRead, nullptr);
    const KFbxNodeLimitsIO lReadLimits(lRead->GetLimits());
    EXPECT_FALSE(lReadLimits.IsAuto(0));
    EXPECT_TRUE(lReadLimits.GetEnable(0));
    ExpectVector(lReadLimits.GetDefault(0), 1.5, 0.0, -2.0);
    EXPECT_FALSE(lReadLimits.IsAuto(1));
    // The helper asked for this by switching Euler rotation off.
    EXPECT_TRUE(lReadLimits.IsSphericRotation());
    // The post-rotation, which the node's transform does not apply (its
    // rotation limits keep their own space), has no field a reader applies.
    ExpectVector(lReadLimits.GetPostRotation(), 0.0, 0.0, 0.0);
    EXPECT_FALSE(lReadLimits.IsAuto(2));
    ExpectVector(lReadLimits.GetDefault(2), 2.0, 1.0, 1.0);
    const KFbxNodeLimitsIO lFree(Read("free")->GetLimits());
    // A node whose limits were never touched must come back automatic in all three groups, which
    // shows that the settings of "held" do not leak to its neighbour.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(lFree.IsAuto(i));
  });
}

TEST_F(WriterFbx5RoundTripTest, PivotsAreBakedForTheExportVersion) {
  // The FBX 5 layout has no pivots: for the export version "ZIZ53_OZ55" the
  // writer first moves them into the animation, other writes leave them.
  for (bool lExportVersion : {false, true}) {
    SCOPED_TRACE(lExportVersion);
    // Both passes share mScene. Without this the second pass would add a second "pivoted" node
    // beside the first, and the first may already have been altered by an export.
    mScene->Clear();
    KFbxNode* lNode = AddNode("pivoted");
    lNode->SetLclTranslation(KgeTVector(1.0, 0.0, 0.0, 0.0));
    lNode->SetPivotState(0, 0);
    // An offset along Y, while the translation lies along X, keeps the two contributions apart in
    // the result.
    lNode->SetRotationOffset(0, KgeTVector(0.0, 2.0, 0.0, 0.0));
    // The exporter is made by hand instead of through Export because the version has to be set on
    // its writer after Initialize and before Export.
    KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
    lExporter->SetFileFormat(kFbx5Binary);
    ASSERT_TRUE(lExporter->Initialize(PathOf("pivots.fbx").c_str()));
    if (lExportVersion) {
      lExporter->GetWriter()->mFileVersion = "ZIZ53_OZ55";
      lExporter->GetWriter()->mFileVersionValue = 30.0;
    }
    ASSERT_TRUE(lExporter->Export(*mScene));
    lExporter->Destroy();
    ASSERT_TRUE(Import("pivots.fbx")) << mImportError;
    KFbxNode* lRead = Read("pivoted");
    ASSERT_NE(lRead, nullptr);
    // With no rotation the offset simply adds to the translation: (1, 0, 0) + (0, 2, 0) = (1, 2,
    // 0) when baked, and (1, 0, 0) when not.
    ExpectVector(lRead->GetLclTranslation(), 1.0, lExportVersion ? 2.0 : 0.0, 0.0);
    // Zero in both passes, for different reasons: baking has moved the offset into the
    // translation, and the plain write has no place to store it.
    ExpectVector(lRead->GetRotationOffset(0), 0.0, 0.0, 0.0);
  }
}

TEST_F(WriterFbx5RoundTripTest, Attributes) {
  KFbxNull* lNull = KFbxNull::Create(mManager, "");
  lNull->SetSize(25.0);
  AddNode("null", lNull);
  KFbxMarker* lMarker = KFbxMarker::Create(mManager, "");
  lMarker->SetType(KFbxMarker::eIK_EFFECTOR);
  AddNode("marker", lMarker);
  lMarker->SetLook(KFbxMarker::eSPHERE);
  lMarker->SetSize(7.0);
  lMarker->SetShowLabel(true);
  lMarker->SetDefaultColor(KgeRGBAVector(0.25, 0.5, 0.75, 1.0));
  lMarker->SetDefaultIKReachTranslation(40.0);
  lMarker->SetDefaultIKReachRotation(60.0);
  KFbxSkeleton* lRoot = KFbxSkeleton::Create(mManager, "");
  lRoot->SetSkeletonType(KFbxSkeleton::eROOT);
  lRoot->SetSize(3.0);
  AddNode("root", lRoot);
  KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
  lLimb->SetSkeletonType(KFbxSkeleton::eLIMB);
  // A limb is described by its length, while the root and limb node of this test are given a size;
  // each kind is checked on the field it was given.
  lLimb->SetLimbLength(0.75);
  AddNode("limb", lLimb);
  KFbxSkeleton* lLimbNode = KFbxSkeleton::Create(mManager, "");
  lLimbNode->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
  lLimbNode->SetSize(12.0);
  lLimbNode->SetLimbNodeColor(KgeRGBAVector(0.1, 0.2, 0.3, 1.0));
  AddNode("limbnode", lLimbNode);
  KFbxSkeleton* lEffector = KFbxSkeleton::Create(mManager, "");
  lEffector->SetSkeletonType(KFbxSkeleton::eEFFECTOR);
  AddNode("effector", lEffector);
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  AddNode("light", lLight);
  lLight->SetLightType(KFbxLight::eSPOT);
  lLight->SetCastLightOnObject(false);
  lLight->SetDefaultColor(KgeTVector(0.5, 0.25, 1.0, 1.0));
  lLight->SetDefaultIntensity(80.0);
  lLight->SetDefaultConeAngle(30.0);
  lLight->SetDefaultFog(20.0);
  AddNode("optical", KFbxOpticalReference::Create(mManager, ""));
  KFbxCameraSwitcher* lSwitcher = KFbxCameraSwitcher::Create(mManager, "");
  // This switcher hangs under the root like any other node, unlike the scene's own switcher node
  // used in CamerasAndTheSwitcher.
  AddNode("switcher", lSwitcher);
  // The test adds no cameras, so the index is expected back as a plain stored number and not
  // fitted to a list of cameras.
  lSwitcher->SetDefaultCameraIndex(3);
  RoundTrip([&] {
    KFbxNull* lReadNull = ReadAttribute<KFbxNull>("null");
    ASSERT_NE(lReadNull, nullptr);
    EXPECT_DOUBLE_EQ(lReadNull->GetSize(), 25.0);
    KFbxMarker* lReadMarker = ReadAttribute<KFbxMarker>("marker");
    ASSERT_NE(lReadMarker, nullptr);
    EXPECT_EQ(lReadMarker->GetType(), KFbxMarker::eIK_EFFECTOR);
    EXPECT_EQ(lReadMarker->GetLook(), KFbxMarker::eSPHERE);
    EXPECT_DOUBLE_EQ(lReadMarker->GetSize(), 7.0);
    EXPECT_TRUE(lReadMarker->GetShowLabel());
    // The channels were given different values (0.25, 0.5, 0.75), so 0.5 here shows that green
    // came back from its own place.
    EXPECT_DOUBLE_EQ(lReadMarker->GetDefaultColor().green, 0.5);
    EXPECT_DOUBLE_EQ(lReadMarker->GetDefaultIKReachTranslation(), 40.0);
    EXPECT_DOUBLE_EQ(lReadMarker->GetDefaultIKReachRotation(), 60.0);
    KFbxSkeleton* lReadRoot = ReadAttribute<KFbxSkeleton>("root");
    ASSERT_NE(lReadRoot, nullptr);
    EXPECT_EQ(lReadRoot->GetSkeletonType(), KFbxSkeleton::eROOT);
    EXPECT_DOUBLE_EQ(lReadRoot->GetSize(), 3.0);
    KFbxSkeleton* lReadLimb = ReadAttribute<KFbxSkeleton>("limb");
    ASSERT_NE(lReadLimb, nullptr);
    EXPECT_EQ(lReadLimb->GetSkeletonType(), KFbxSkeleton::eLIMB);
    EXPECT_DOUBLE_EQ(lReadLimb->GetLimbLength(), 0.75);
    KFbxSkeleton* lReadLimbNode = ReadAttribute<KFbxSkeleton>("limbnode");
    ASSERT_NE(lReadLimbNode, nullptr);
    EXPECT_EQ(lReadLimbNode->GetSkeletonType(), KFbxSkeleton::eLIMB_NODE);
    EXPECT_DOUBLE_EQ(lReadLimbNode->GetSize(), 12.0);
    EXPECT_DOUBLE_EQ(lReadLimbNode->GetLimbNodeColor().blue, 0.3);
    // The FBX 5 layout stores an effector as a root.
    KFbxSkeleton* lReadEffector = ReadAttribute<KFbxSkeleton>("effector");
    ASSERT_NE(lReadEffector, nullptr);
    EXPECT_EQ(lReadEffector->GetSkeletonType(), KFbxSkeleton::eROOT);
    KFbxLight* lReadLight = ReadAttribute<KFbxLight>("light");
    ASSERT_NE(lReadLight, nullptr);
    EXPECT_EQ(lReadLight->GetLightType(), KFbxLight::eSPOT);
    EXPECT_FALSE(lReadLight->GetCastLightOnObject());
    KgeTVector lColor;
    lReadLight->GetDefaultColor(lColor);
    ExpectVector(lColor, 0.5, 0.25, 1.0);
    EXPECT_DOUBLE_EQ(lReadLight->GetDefaultIntensity(), 80.0);
    EXPECT_DOUBLE_EQ(lReadLight->GetDefaultConeAngle(), 30.0);
    EXPECT_DOUBLE_EQ(lReadLight->GetDefaultFog(), 20.0);
    // No value is set on this attribute, so the type is all there is to compare; ReadAttribute
    // returns null for any other type.
    EXPECT_NE(ReadAttribute<KFbxOpticalReference>("optical"), nullptr);
    // A switcher among the models reads back as one.
    KFbxCameraSwitcher* lReadSwitcher = ReadAttribute<KFbxCameraSwitcher>("switcher");
    ASSERT_NE(lReadSwitcher, nullptr);
    EXPECT_EQ(lReadSwitcher->GetDefaultCameraIndex(), 3);
  });
}

TEST_F(WriterFbx5RoundTripTest, CamerasAndTheSwitcher) {
  // Position, up vector, interest, projection, formats, planes and focal length checked below come
  // from AddEye; the lines that follow add what it leaves out.
  KFbxCamera* lCamera = AddEye();
  lCamera->SetDefaultRoll(15.0);
  lCamera->SetShowGrid(false);
  lCamera->SetShowAudio(true);
  lCamera->SetDefaultBackgroundColor(KgeTVector(0.2, 0.4, 0.6, 1.0));
  lCamera->SetUseDepthOfField(true);
  lCamera->SetFocusDistance(123.0);
  // A second camera left at its defaults shows that "eye" is filled from its own data even when it
  // is not the sole camera.
  AddNode("other", KFbxCamera::Create(mManager, ""));
  KFbxCameraSwitcher* lSwitcher =
      static_cast<KFbxCameraSwitcher*>(mScene->GetCameraSwitcherNode()->GetNodeAttribute());
  // The attribute is cast without a run-time type check, so this guards against null alone, before
  // the index is set through it.
  ASSERT_NE(lSwitcher, nullptr);
  lSwitcher->SetDefaultCameraIndex(2);
  RoundTrip([&] {
    KFbxCamera* lRead = ReadAttribute<KFbxCamera>("eye");
    ASSERT_NE(lRead, nullptr);
    // AddEye puts (0, 5, 20) on the node as its translation and never on the camera, so the
    // camera's position has to follow from the node.
    ExpectVector(lRead->GetPosition(), 0.0, 5.0, 20.0);
    ExpectVector(lRead->GetUpVector(), 0.0, 0.0, 1.0);
    ExpectVector(lRead->GetInterestPosition(), 1.0, 2.0, 3.0);
    EXPECT_DOUBLE_EQ(lRead->GetDefaultRoll(), 15.0);
    EXPECT_EQ(lRead->GetCameraProjectionType(), 1);
    EXPECT_EQ(lRead->GetCameraFormat(), 2);
    EXPECT_EQ(lRead->GetFilmFormatIndex(), 11);
    // Neither the test nor AddEye sets the film width or aspect directly, so the expected values
    // are taken from the source camera instead of being written out.
    EXPECT_DOUBLE_EQ(lRead->GetFilmWidth(), lCamera->GetFilmWidth());
    EXPECT_DOUBLE_EQ(lRead->GetAspectW(), lCamera->GetAspectW());
    EXPECT_DOUBLE_EQ(lRead->GetNearPlane(), 1.0);
    EXPECT_DOUBLE_EQ(lRead->GetFarPlane(), 500.0);
    EXPECT_NEAR(lRead->GetDefaultFocalLength(), 50.0, 1e-9);
    EXPECT_FALSE(lRead->GetShowGrid());
    EXPECT_TRUE(lRead->GetShowAudio());
    ExpectVector(lRead->GetDefaultBackgroundColor(), 0.2, 0.4, 0.6);
    EXPECT_TRUE(lRead->GetUseDepthOfField());
    EXPECT_DOUBLE_EQ(lRead->GetFocusDistance(), 123.0);
    KFbxNode* lReadSwitcher = mRead->GetCameraSwitcherNode();
    ASSERT_NE(lReadSwitcher, nullptr);
    KFbxCameraSwitcher* lReadAttribute =
        dynamic_cast<KFbxCameraSwitcher*>(lReadSwitcher->GetNodeAttribute());
    ASSERT_NE(lReadAttribute, nullptr);
    EXPECT_EQ(lReadAttribute->GetDefaultCameraIndex(), 2);
  });
}

TEST_F(WriterFbx5RoundTripTest, UserPropertiesKeepTheirNamesAndValues) {
  KFbxNode* lNode = AddNode("holder");
  // The helper also creates the property's curve nodes, because the FBX 5 layout carries the value
  // in the default take's channel.
  AddRangeProperty(*lNode);
  // "Aim" gets neither a value nor curve nodes of its own here, so the check asks just whether it
  // exists after reading.
  KFbxProperty lAim = KFbxProperty::CreateOrReuse(lNode, "Aim", DTVector, "", true);
  lAim.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
  RoundTrip([&] {
    KFbxNode* lRead = Read("holder");
    ASSERT_NE(lRead, nullptr);
    // The space and the parentheses belong to the name and must survive the file unchanged for
    // this lookup to succeed.
    const KFbxProperty lReadRange = lRead->FindProperty("Range (Number)", true);
    ASSERT_TRUE(lReadRange.IsValid());
    EXPECT_TRUE(lReadRange.GetFlag(eFbxPropertyUser));
    // Starts at a value other than the expected 1.5, so a Get that writes nothing cannot pass.
    double lReadValue = 0.0;
    lReadRange.Get(&lReadValue, eFbxDouble);
    EXPECT_DOUBLE_EQ(lReadValue, 1.5);
    EXPECT_DOUBLE_EQ(lReadRange.GetMinLimit(), -1.0);
    EXPECT_DOUBLE_EQ(lReadRange.GetMaxLimit(), 4.0);
    EXPECT_TRUE(lRead->FindProperty("Aim", true).IsValid());
  });
}

TEST_F(WriterFbx5RoundTripTest, MeshesWithNormalsGroupsColoursAndGrids) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(4);
  lMesh->InitNormals(4);
  for (int i = 0; i < 4; ++i) {
    // Point i is (i, i/2, -i) and its normal (0, i % 2, 1). For i = 3 that gives (3, 1.5, -3), for
    // i = 1 the normal (0, 1, 1), the two entries compared after reading.
    lMesh->SetControlPointAt(KgeTVector(i, i * 0.5, -i, 1.0), KgeTVector(0, i % 2, 1, 0), i);
  }
  lMesh->BeginPolygon(-1, -1, 0);
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  // The third argument is the polygon group. The polygons get 0 and 3, so the group read for
  // polygon 1 cannot be confused with that of its neighbour or with its index.
  lMesh->BeginPolygon(-1, -1, 3);
  // The corners are out of numeric order, so polygon 1 must keep its own sequence: corner 3 is
  // control point 1.
  for (int i : {0, 2, 3, 1}) lMesh->AddPolygon(i);
  KFbxLayerElementColor* lColors = mManager->CreateLayerElementColor("");
  lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lColors->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lColors->GetDirectArray().Add({1.0, 0.0, 0.0, 1.0});
  lColors->GetDirectArray().Add({0.0, 0.5, 0.0, 0.5});
  // By-polygon-vertex mapping takes one index per corner: 3 for the triangle and 4 for the quad
  // make 7. They alternate 0, 1, 0, 1, 0, 1, 0, so entry 5 is 1.
  for (int i = 0; i < 7; ++i) lColors->GetIndexArray().Add(i % 2);
  lMesh->GetLayer(0)->SetVertexColors(lColors);
  KFbxMeshGridInfo lGrid;
  lGrid.mUCount = 2;
  lGrid.mVCount = 2;
  lGrid.mVTopCap = true;
  lGrid.mUStep = 4;
  lMesh->SetGridInfo(lGrid);
  AddNode("box", lMesh);
  RoundTrip([&] {
    KFbxMesh* lRead = ReadAttribute<KFbxMesh>("box");
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetControlPointsCount(), 4);
    ExpectVector(lRead->GetControlPoints()[3], 3.0, 1.5, -3.0);
    ASSERT_EQ(lRead->GetPolygonCount(), 2);
    EXPECT_EQ(lRead->GetPolygonSize(1), 4);
    EXPECT_EQ(lRead->GetPolygonVertex(1, 3), 1);
    EXPECT_EQ(lRead->GetPolygonGroup(1), 3);
    ASSERT_NE(lRead->GetNormals(), nullptr);
    // This normal has length √2, so the comparison also shows that normals are not scaled to unit
    // length on the way.
    ExpectVector(lRead->GetNormals()[1], 0.0, 1.0, 1.0);
    const KFbxLayerElementColor* lReadColors = lRead->GetLayer(0)->GetVertexColors();
    ASSERT_NE(lReadColors, nullptr);
    EXPECT_EQ(lReadColors->GetMappingMode(), KFbxLayerElement::eBY_POLYGON_VERTEX);
    ASSERT_EQ(lReadColors->GetIndexArray().GetCount(), 7);
    EXPECT_EQ(lReadColors->GetIndexArray().GetAt(5), 1);
    EXPECT_DOUBLE_EQ(lReadColors->GetDirectArray().GetAt(1).alpha, 0.5);
    EXPECT_EQ(lRead->GetGridInfo().mUCount, 2);
    EXPECT_TRUE(lRead->GetGridInfo().mVTopCap);
    EXPECT_EQ(lRead->GetGridInfo().mUStep, 4);
  });
}

TEST_F(WriterFbx5RoundTripTest, NurbsAndPatches) {
  AddNurbAndPatch();
  // Kept from the source scene, which the round trip does not clear, to supply the expected knots
  // in both passes.
  KFbxNurb* lNurb = Find(mScene->GetRootNode(), "nurb")->GetNurb();
  ASSERT_NE(lNurb, nullptr);
  RoundTrip([&] {
    KFbxNurb* lReadNurb = ReadAttribute<KFbxNurb>("nurb");
    ASSERT_NE(lReadNurb, nullptr);
    EXPECT_EQ(lReadNurb->GetUOrder(), 2);
    EXPECT_EQ(lReadNurb->GetUCount(), 2);
    EXPECT_EQ(lReadNurb->GetVCount(), 3);
    EXPECT_EQ(lReadNurb->GetNurbUType(), KFbxNurb::eCLOSED);
    EXPECT_EQ(lReadNurb->GetNurbVType(), KFbxNurb::eOPEN);
    EXPECT_EQ(lReadNurb->GetUStep(), 5);
    ASSERT_EQ(lReadNurb->GetControlPointsCount(), 6);
    // The helper places point i at (i, 2i, 1); the last of the 2 × 3 = 6 is (5, 10, 1).
    ExpectVector(lReadNurb->GetControlPoints()[5], 5.0, 10.0, 1.0);
    // The helper sets no knots by hand, so the source's own vector is the reference. The loop runs
    // over the source's count, covering the knots that belong to the closed U direction.
    for (int i = 0; i < lNurb->GetUKnotCount(); ++i) {
      EXPECT_DOUBLE_EQ(lReadNurb->GetUKnotVector()[i], lNurb->GetUKnotVector()[i]);
    }
    KFbxPatch* lReadPatch = ReadAttribute<KFbxPatch>("patch");
    ASSERT_NE(lReadPatch, nullptr);
    EXPECT_EQ(lReadPatch->GetPatchUType(), KFbxPatch::eCARDINAL);
    EXPECT_EQ(lReadPatch->GetPatchVType(), KFbxPatch::eBSPLINE);
    EXPECT_TRUE(lReadPatch->GetUClosed());
    EXPECT_FALSE(lReadPatch->GetVClosed());
    EXPECT_TRUE(lReadPatch->GetVTopCap());
    ASSERT_EQ(lReadPatch->GetControlPointsCount(), 4);
    // Point i is (-i, 0, i), so the last of the four is (-3, 0, 3).
    ExpectVector(lReadPatch->GetControlPoints()[3], -3.0, 0.0, 3.0);
  });
}

TEST_F(WriterFbx5RoundTripTest, TakesAndTheirCurves) {
  AddWalk(*AddNode("mover"));
  // An ASSERT that fails in AddWalk returns from the helper alone, so the test has to stop itself
  // here rather than go on with a half-built take.
  if (HasFatalFailure()) return;
  RoundTrip([&] {
    const KFbxTakeInfo* lRead = mRead->GetTakeInfo(KString("walk"));
    ASSERT_NE(lRead, nullptr);
    EXPECT_STREQ(lRead->mDescription.Buffer(), "a short walk");
    // AddWalk gives the take info no time span, yet 0.5 s and 2 s are expected: the times of the
    // curve's first and last key.
    EXPECT_EQ(lRead->mLocalTimeSpan.GetStart(), Seconds(0.5));
    EXPECT_EQ(lRead->mLocalTimeSpan.GetStop(), Seconds(2.0));
    KFbxNode* lReadMover = Read("mover");
    ASSERT_NE(lReadMover, nullptr);
    // The take must be made current first, as GetCurrentTakeNode returns the node of whichever
    // take is selected.
    ASSERT_TRUE(lReadMover->SetCurrentTakeNode("walk"));
    KFCurve* lReadCurve = lReadMover->GetCurrentTakeNode()->GetTransformTranslationX();
    ASSERT_NE(lReadCurve, nullptr);
    ASSERT_EQ(lReadCurve->KeyGetCount(), 2);
    EXPECT_EQ(lReadCurve->KeyGetTime(1), Seconds(2.0));
    EXPECT_FLOAT_EQ(lReadCurve->KeyGetValue(1), 5.0f);
  });
}

// The tangent letters of every "Key" field of pFields and their blocks: the
// one-character values after a cubic key's 'U' (times, values and
// derivatives are never one character long in a file of ours).
void CollectTangentLetters(const std::vector<TField>& pFields, std::string& pLetters) {
  for (const TField& lField : pFields) {
    if (lField.mName == "Key") {
      // Starts at 1 because each step looks back at the value before it. For values ending in U, s
      // the pair is matched at s, and "s" is added.
      for (size_t i = 1; i < lField.mValues.size(); ++i) {
        if (TextOf(lField.mValues[i - 1]) == "U") pLetters += TextOf(lField.mValues[i]);
      }
    }
    // Runs for every field, since "Key" fields sit deep inside the take blocks. Letters gather in
    // file order with repeats kept, such as "sbs".
    CollectTangentLetters(lField.mBlock, pLetters);
  }
}

// Auto keys whose tangents carry values, a clamped one, an auto break one
// and linear ones: written in the plain form as 'p' and 'q' keys, in the
// derivative form as 's' and 'b' keys with their derivatives.
void KeyAutoTangents(KFCurve& pCurve) {
  // The channel may already hold keys, and leftovers would add to the count and change the curve.
  pCurve.KeyClear();
  using testing_curves::Append;
  // Keys go in by rising time, 0 to 4.5 s. The last two numbers of a cubic key are its tangent
  // values, different on each key so that mixed-up tangents would bend the curve visibly.
  Append(pCurve, 0.0, 0.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO, 0.5f, -0.25f);
  Append(pCurve, 0.5, 2.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO_BREAK, 1.5f, 0.75f);
  // A key's interpolation governs the stretch up to the next key, so the curve runs straight from
  // -1 at 1.25 s to 3 at 2 s, passing 1 at 1.625 s.
  Append(pCurve, 1.25, -1.0f, KFCURVE_INTERPOLATION_LINEAR);
  Append(pCurve, 2.0, 3.0f, KFCURVE_INTERPOLATION_CUBIC,
         KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP, 0.25f, 0.5f);
  Append(pCurve, 3.0, 1.0f, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_AUTO, -2.0f, 1.0f);
  Append(pCurve, 4.5, 4.0f, KFCURVE_INTERPOLATION_LINEAR);
}

// Both writers store curves through their file object's FBX 5 layout flag:
// the FBX 5 writer (flag set) in the derivative form, the FBX 6 writer in
// the plain form; either way the curves read back evaluating as written.
TEST_F(WriterFbx5RoundTripTest, CurvesTakeTheFormOfTheFileLayout) {
  KFbxNode* lMover = AddNode("mover");
  ASSERT_NE(lMover->AddTakeNode("walk"), nullptr);
  ASSERT_TRUE(lMover->SetCurrentTakeNode("walk"));
  KFCurve* lTake = lMover->GetCurrentTakeNode()->GetTransformTranslationX();
  ASSERT_NE(lTake, nullptr);
  KeyAutoTangents(*lTake);
  // FBX 5 files also carry the default take's channels.
  KFCurve* lDefault = lMover->GetDefaultTakeNode()->GetTransformTranslationY();
  ASSERT_NE(lDefault, nullptr);
  KeyAutoTangents(*lDefault);
  // Goes back to the default take before writing, as AddWalk does. The curve pointers obtained
  // above are still used for the comparisons below.
  ASSERT_TRUE(lMover->SetCurrentTakeNode(0));
  KFbxTakeInfo lInfo;
  lInfo.mName = "walk";
  mScene->SetTakeInfo(lInfo);

  const struct {
    int mFormat;
    bool mFbx5;
  } kFormats[] = {{kFbx5Ascii, true}, {kFbx5Binary, true}, {kAscii, false}, {kBinary, false}};
  for (const auto& lFormat : kFormats) {
    SCOPED_TRACE(lFormat.mFormat);
    const std::string lName = "curves" + std::to_string(lFormat.mFormat) + ".fbx";
    ASSERT_TRUE(Export(lName, lFormat.mFormat));
    std::string lLetters;
    CollectTangentLetters(ReadSection(lName), lLetters);
    // Without any letters the "is absent" half of the checks below would hold for a file that has
    // no cubic keys at all.
    ASSERT_FALSE(lLetters.empty());
    // These strings serve as flags: non-empty when at least one letter of that form occurs. For an
    // FBX 5 file with letters "sbss" the first is empty and the second is not.
    const std::string lAutoValue = lLetters.find_first_of("pq") != std::string::npos ? "pq" : "";
    const std::string lDerivative = lLetters.find_first_of("sb") != std::string::npos ? "sb" : "";
    // Together the two checks demand that a file uses one form and is free of the other; the
    // collected letters are printed on failure.
    EXPECT_EQ(lAutoValue.empty(), lFormat.mFbx5) << lLetters;
    EXPECT_EQ(lDerivative.empty(), !lFormat.mFbx5) << lLetters;

    ASSERT_TRUE(Import(lName)) << mImportError;
    KFbxNode* lRead = Read("mover");
    ASSERT_NE(lRead, nullptr);
    ASSERT_TRUE(lRead->SetCurrentTakeNode("walk"));
    // Each pair holds the written curve first and the read curve second.
    std::vector<std::pair<KFCurve*, KFCurve*>> lPairs = {
        {lTake, lRead->GetCurrentTakeNode()->GetTransformTranslationX()}};
    // The default take's curve is compared for FBX 5 files alone, because those are the ones
    // expected to carry its channels.
    if (lFormat.mFbx5) {
      lPairs.emplace_back(lDefault, lRead->GetDefaultTakeNode()->GetTransformTranslationY());
    }
    for (const auto& lPair : lPairs) {
      ASSERT_NE(lPair.second, nullptr);
      // The counts must agree before the loop indexes both curves with the same k.
      ASSERT_EQ(lPair.second->KeyGetCount(), lPair.first->KeyGetCount());
      for (int k = 0; k < lPair.first->KeyGetCount(); ++k) {
        EXPECT_EQ(lPair.second->KeyGetTime(k), lPair.first->KeyGetTime(k)) << k;
        EXPECT_EQ(lPair.second->KeyGetValue(k), lPair.first->KeyGetValue(k)) << k;
        EXPECT_EQ(lPair.second->KeyGetInterpolation(k), lPair.first->KeyGetInterpolation(k)) << k;
      }
      // Samples every tenth of a second from -1 s to 5 s. The keys span 0 to 4.5 s, so this covers
      // the stretches before the first and after the last key too.
      for (int t = -10; t <= 50; ++t) {
        const KTime lTime = Seconds(t * 0.1);
        // Times and key values are compared exactly above, but between keys the shape depends on
        // tangents stored in a converted form, hence the tolerance.
        EXPECT_NEAR(lPair.second->Evaluate(lTime), lPair.first->Evaluate(lTime), 1e-4) << t;
      }
    }
  }
}

TEST_F(WriterFbx5RoundTripTest, SceneWideSettings) {
  KFbxGlobalLightSettings& lLight = mScene->GetGlobalLightSettings();
  lLight.SetAmbientColor(KgeRGBAVector(0.1, 0.2, 0.3, 1.0));
  lLight.SetFogEnable(true);
  lLight.SetFogDensity(0.5);
  KFbxShadowPlane lPlane;
  lPlane.mOrigin = KgeTVector(0.0, -1.0, 0.0, 0.0);
  lLight.AddShadowPlane(lPlane);
  lLight.SetShadowEnable(true);
  KFbxGlobalTimeSettings& lTime = mScene->GetGlobalTimeSettings();
  lTime.SetTimeMode(TimeModeFromName("25"));
  ASSERT_NE(TimeModeFromName("25"), 6);
  lTime.SetSnapOnFrameMode(2);
  KFbxTimeMarker lMarker;
  lMarker.mName = "cue";
  lMarker.mTime = Seconds(1.5);
  lMarker.mLoop = true;
  lTime.AddTimeMarker(lMarker);
  // The same marker is added twice on purpose: both entries must be kept, and index 1 is a valid
  // current marker only with two of them.
  lTime.AddTimeMarker(lMarker);
  lTime.SetCurrentTimeMarker(1);
  KFbxGlobalCameraSettings& lCameras = mScene->GetGlobalCameraSettings();
  lCameras.SetDefaultCamera("Producer Top");
  lCameras.SetDefaultViewingMode(2);
  RoundTrip([&] {
    KFbxGlobalLightSettings& lReadLight = mRead->GetGlobalLightSettings();
    EXPECT_DOUBLE_EQ(lReadLight.GetAmbientColor().blue, 0.3);
    EXPECT_TRUE(lReadLight.GetFogEnable());
    EXPECT_DOUBLE_EQ(lReadLight.GetFogDensity(), 0.5);
    // The count is asserted first because the next line dereferences plane 0.
    ASSERT_EQ(lReadLight.GetShadowPlaneCount(), 1);
    EXPECT_DOUBLE_EQ(lReadLight.GetShadowPlane(0)->mOrigin[1], -1.0);
    EXPECT_TRUE(lReadLight.GetShadowEnable());
    KFbxGlobalTimeSettings& lReadTime = mRead->GetGlobalTimeSettings();
    EXPECT_EQ(lReadTime.GetTimeMode(), TimeModeFromName("25"));
    EXPECT_EQ(lReadTime.GetSnapOnFrameMode(), 2);
    ASSERT_EQ(lReadTime.GetTimeMarkerCount(), 2);
    EXPECT_STREQ(lReadTime.GetTimeMarker(0)->mName.Buffer(), "cue");
    EXPECT_EQ(lReadTime.GetTimeMarker(0)->mTime, Seconds(1.5));
    EXPECT_TRUE(lReadTime.GetTimeMarker(0)->mLoop);
    EXPECT_EQ(lReadTime.GetCurrentTimeMarker(), 1);
    KFbxGlobalCameraSettings& lReadCameras = mRead->GetGlobalCameraSettings();
    EXPECT_STREQ(lReadCameras.GetDefaultCamera(), "Producer Top");
    EXPECT_EQ(lReadCameras.GetDefaultViewingMode(), 2);
  });
}

TEST_F(WriterFbx5RoundTripTest, ProducerCameras) {
  // The producer cameras belong to the scene's settings and are fetched, not created. The changes
  // are spread over different cameras and fields, so values landing on the wrong camera show up.
  KFbxGlobalCameraSettings& lCameras = mScene->GetGlobalCameraSettings();
  lCameras.GetCameraProducerFront()->SetNearPlane(3.0);
  lCameras.GetCameraProducerBottom()->SetFarPlane(750.0);
  lCameras.GetCameraProducerPerspective()->SetCameraProjectionType(KFbxCamera::ECameraProjectionType(1));
  lCameras.GetCameraProducerPerspective()->SetInterestPosition(KgeTVector(4.0, 5.0, 6.0, 0.0));
  // The interest is stored on the camera but the translation on its node, so the check has to read
  // both objects back.
  lCameras.GetNodeProducerPerspective()->SetLclTranslation(KgeTVector(7.0, 8.0, 9.0, 0.0));
  lCameras.GetNodeProducerFront()->SetVisibility(true);
  // Puts the lens under the control of the focal length before that is set, the same order AddEye
  // uses.
  lCameras.GetCameraProducerRight()->SetApertureMode(KFbxCamera::eFOCAL_LENGTH);
  lCameras.GetCameraProducerRight()->SetDefaultFocalLength(80.0);
  lCameras.GetCameraProducerRight()->SetBackgroundMediaName("Video::sky");
  RoundTrip([&] {
    KFbxGlobalCameraSettings& lRead = mRead->GetGlobalCameraSettings();
    KFbxCamera* lFront = lRead.GetCameraProducerFront();
    ASSERT_NE(lFront, nullptr);
    EXPECT_DOUBLE_EQ(lFront->GetNearPlane(), 3.0);
    // The last camera of the block and the one written first.
    EXPECT_DOUBLE_EQ(lRead.GetCameraProducerBottom()->GetFarPlane(), 750.0);
    KFbxCamera* lPerspective = lRead.GetCameraProducerPerspective();
    EXPECT_EQ(lPerspective->GetCameraProjectionType(), 1);
    ExpectVector(lPerspective->GetInterestPosition(), 4.0, 5.0, 6.0);
    ExpectVector(lRead.GetNodeProducerPerspective()->GetLclTranslation(), 7.0, 8.0, 9.0);
    // The camera's own version, not the model's, chooses its fields.
    EXPECT_NEAR(lRead.GetCameraProducerRight()->GetDefaultFocalLength(), 80.0, 1e-9);
    EXPECT_STREQ(lRead.GetCameraProducerRight()->GetBackgroundMediaName(), "Video::sky");
    // Writing leaves the scene's producer nodes as they were.
    EXPECT_TRUE(lCameras.GetNodeProducerFront()->GetVisibility());
  });
}

TEST_F(WriterFbx5RoundTripTest, MeshTextureLayersAndUVs) {
  KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
  lMesh->InitControlPoints(3);
  for (int i = 0; i < 3; ++i) lMesh->SetControlPointAt(KgeTVector(i, 0, 0, 1), KgeTVector(), i);
  lMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
  lMesh->InitTextureUVIndices(2);
  // The UVs are (0, 1), (0.5, 1) and (1, 1), so u alone tells them apart.
  for (int i = 0; i < 3; ++i) lMesh->AddTextureUV(KgeVector2(i * 0.5, 1.0));
  // The indices run backwards as 2, 1, 0. Corner 0 must therefore read back as UV 2; an order
  // rebuilt from the corner numbers would give 0.
  for (int i = 0; i < 3; ++i) lMesh->GetLayer(0)->GetDiffuseUV()->GetIndexArray().Add(2 - i);
  KFbxTexture* lTextures[3] = {KFbxTexture::Create(mManager, "wood"),
                               KFbxTexture::Create(mManager, "bark"),
                               KFbxTexture::Create(mManager, "moss")};
  // Layer 0 gets "wood" for the whole mesh. Layer 1 gets "bark" and "moss" with index 1, so its
  // polygon uses "moss".
  for (int l = 0; l < 2; ++l) {
    while (lMesh->GetLayerCount() <= l) lMesh->CreateLayer();
    KFbxLayerElementTexture* lElement = mManager->CreateLayerElementTexture("");
    lElement->SetMappingMode(l == 0 ? KFbxLayerElement::eALL_SAME : KFbxLayerElement::eBY_POLYGON);
    lElement->GetDirectArray().Add(lTextures[l]);
    if (l == 1) lElement->GetDirectArray().Add(lTextures[2]);
    // One index is enough in both layers: all-same mapping needs a single entry, and by-polygon
    // mapping needs one per polygon, of which the mesh has one.
    lElement->GetIndexArray().Add(l == 1 ? 1 : 0);
    lMesh->GetLayer(l)->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lElement);
  }
  AddNode("box", lMesh);
  RoundTrip([&] {
    KFbxMesh* lRead = ReadAttribute<KFbxMesh>("box");
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetTextureUVCount(), 3);
    EXPECT_DOUBLE_EQ(lRead->GetTextureUV()[2].u, 1.0);
    EXPECT_EQ(lRead->GetTextureUVIndex(0, 0), 2);
    // At least two layers are needed for GetLayer(1) below; the exact count is checked at the end,
    // so that surplus layers are reported without hiding the texture results.
    ASSERT_GE(lRead->GetLayerCount(), 2);
    // The second layer's polygon names its own second texture.
    const KFbxLayerElementTexture* lSecond =
        lRead->GetLayer(1)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    ASSERT_NE(lSecond, nullptr);
    // The texture is looked up through the index and compared by name, so the reader is free to
    // number its textures differently from the source.
    const int lIndex = lSecond->GetIndexArray().GetAt(0);
    EXPECT_STREQ(lSecond->GetDirectArray().GetAt(lIndex)->GetName(), "moss");
    EXPECT_EQ(lSecond->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
    // The first layer keeps its one texture for the whole mesh.
    const KFbxLayerElementTexture* lFirst =
        lRead->GetLayer(0)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    ASSERT_NE(lFirst, nullptr);
    EXPECT_EQ(lFirst->GetMappingMode(), KFbxLayerElement::eALL_SAME);
    ASSERT_EQ(lFirst->GetIndexArray().GetCount(), 1);
    const int lFirstIndex = lFirst->GetIndexArray().GetAt(0);
    // Keeps the lookup on the next line within the array if the index read is negative or too
    // large.
    ASSERT_TRUE(lFirstIndex >= 0 && lFirstIndex < lFirst->GetDirectArray().GetCount());
    EXPECT_STREQ(lFirst->GetDirectArray().GetAt(lFirstIndex)->GetName(), "wood");
    EXPECT_EQ(lRead->GetLayerCount(), 2);
  });
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
