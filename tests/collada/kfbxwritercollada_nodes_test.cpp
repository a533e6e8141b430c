// The Collada writer's nodes and transforms, cameras and lights.
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include <cmath>
#include <sstream>

#include "collada/internal/kcolladaelement.h"
#include "collada_writer_test_util.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxgloballightsettings.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

KTime NodeSeconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// The text of pNode's element: from its start tag to the next node's.
std::string NodeElement(const std::string& pText, const std::string& pId) {
  // The closing quote is part of the search, so "Shifted" does not match "Shifted-Pivot". An id
  // that is not in the document gives an empty text, in which no element is found.
  size_t lBegin = pText.find("<node id=\"" + pId + "\"");
  if (lBegin == std::string::npos) return "";
  // Starting one past lBegin skips the node's own start tag. The next start tag may be a child's,
  // so a parent's text holds its own transforms and not its children's. For the last node lEnd is
  // npos, the largest size_t, and std::min then picks the end of the visual scene.
  size_t lEnd = pText.find("<node ", lBegin + 1);
  size_t lClose = pText.find("</visual_scene>", lBegin);
  return pText.substr(lBegin, std::min(lEnd, lClose) - lBegin);
}

// The tests check the writer in two ways: by searching the exported text for exact elements, where
// indentation and line breaks count, and by reading the document back and comparing scene values.
// Expected texts that span lines therefore change with the writer's layout.
class ColladaWriterNodesTest : public ColladaWriterTest {
 protected:
  // Gives pNode a current take "Take 001" whose translation X has keys at 0
  // and 1 second.
  void AnimateTranslationX(KFbxNode* pNode, float pFirst, float pLast) {
    // The take must exist before it can be made current, and the curve is fetched through the
    // current take. A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_NE(pNode->AddTakeNode("Take 001"), nullptr);
    ASSERT_TRUE(pNode->SetCurrentTakeNode("Take 001"));
    KFCurve* lCurve = pNode->GetCurrentTakeNode()->GetTransformTranslationX();
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyAppendFast(NodeSeconds(0.0), pFirst);
    lCurve->KeyAppendFast(NodeSeconds(1.0), pLast);
  }
};

TEST_F(ColladaWriterNodesTest, TransformElementsOnlyWhereNeeded) {
  AddNode("Plain");
  // Both keys are 0, so the translation has the same value as that of "Plain". Only the presence
  // of keys can make the writer emit the element, which an animation needs as its target.
  AnimateTranslationX(AddNode("Moving"), 0.0f, 0.0f);
  KFbxNode* lTurned = AddNode("Turned");
  lTurned->SetLclRotation(KgeTVector(10, 20, 30, 0));
  KFbxNode* lPivoted = AddNode("Pivoted");
  // The first argument is the pivot set, and the other per-set setters here also use set 0. A
  // rotation comes with the pivot, because a pivot around no rotation would move nothing.
  lPivoted->SetRotationPivot(0, KgeTVector(1, 2, 3, 0));
  lPivoted->SetLclRotation(KgeTVector(0, 0, 45, 0));
  KFbxNode* lScaled = AddNode("Scaled");
  lScaled->SetLclScaling(KgeTVector(2, 1, 1, 0));
  // Order 5 is ZYX, and it counts only with the rotation active. "Inactive" gets the same order
  // and the same angles without that flag, so the two nodes differ in the order of their rotate
  // elements.
  lScaled->SetRotationOrder(0, 5);
  lScaled->SetRotationActive(true);
  lScaled->SetLclRotation(KgeTVector(1, 2, 3, 0));
  // Without its rotation active a node turns in order XYZ, whatever its
  // order says.
  KFbxNode* lInactive = AddNode("Inactive");
  lInactive->SetRotationOrder(0, 5);
  lInactive->SetLclRotation(KgeTVector(1, 2, 3, 0));
  std::string lText = Export();

  std::string lBare = NodeElement(lText, "Plain");
  // The pivots are written as translate elements too, so this search also rules out a leftover
  // pivot on a node without transforms.
  EXPECT_FALSE(Contains(lBare, "translate"));
  EXPECT_FALSE(Contains(lBare, "rotate"));
  EXPECT_FALSE(Contains(lBare, "scale"));
  // A zero translation with keys is written.
  EXPECT_TRUE(Contains(NodeElement(lText, "Moving"),
                       "<translate sid=\"translate\">0 0 0</translate>"));
  // Rotation order XYZ: Z first, X last.
  std::string lTurnedText = NodeElement(lText, "Turned");
  // Collada multiplies the elements in document order, so the one written last acts on a point
  // first. Order XYZ turns about X first, hence X stands last: Z 30, Y 20, X 10.
  size_t lZ = At(lTurnedText, "<rotate sid=\"rotateZ\">0 0 1 30</rotate>");
  size_t lY = At(lTurnedText, "<rotate sid=\"rotateY\">0 1 0 20</rotate>");
  size_t lX = At(lTurnedText, "<rotate sid=\"rotateX\">1 0 0 10</rotate>");
  // npos is the largest size_t. With lX found and lZ < lY < lX, the other two must have been found
  // as well, so one check covers all three.
  ASSERT_NE(lX, std::string::npos);
  EXPECT_LT(lZ, lY);
  EXPECT_LT(lY, lX);
  // The rotation pivot around the rotations.
  std::string lPivotText = NodeElement(lText, "Pivoted");
  size_t lPivot = At(lPivotText, "<translate sid=\"rotatePivot\">1 2 3</translate>");
  size_t lRotation = At(lPivotText, "rotateZ");
  size_t lInverse = At(lPivotText, "<translate sid=\"rotatePivotInverse\">-1 -2 -3</translate>");
  // As above, checking the last position is enough: the two comparisons below fail if the pivot or
  // the rotation is absent.
  ASSERT_NE(lInverse, std::string::npos);
  EXPECT_LT(lPivot, lRotation);
  EXPECT_LT(lRotation, lInverse);
  // Order ZYX: X first; the scale last.
  std::string lScaledText = NodeElement(lText, "Scaled");
  EXPECT_LT(At(lScaledText, "rotateX"), At(lScaledText, "rotateY"));
  EXPECT_LT(At(lScaledText, "rotateY"), At(lScaledText, "rotateZ"));
  EXPECT_TRUE(Contains(lScaledText, "<scale sid=\"scale\">2 1 1</scale>"));
  std::string lInactiveText = NodeElement(lText, "Inactive");
  EXPECT_LT(At(lInactiveText, "rotateZ"), At(lInactiveText, "rotateY"));
  EXPECT_LT(At(lInactiveText, "rotateY"), At(lInactiveText, "rotateX"));
}

TEST_F(ColladaWriterNodesTest, GeometricTransformGoesToAPivotNode) {
  KFbxNode* lShifted = nullptr;
  AddMesh("Shifted", &lShifted);
  // A geometric transform moves the node's own geometry and not its children. It cannot go among
  // the node's elements, which children inherit, so an extra node carries it together with the
  // geometry instance.
  lShifted->SetGeometricTranslation(0, KgeTVector(1, 0, 0, 0));
  KFbxNode* lUnit = nullptr;
  AddMesh("Unit", &lUnit);
  // A geometric scaling of 1 changes nothing, so this mesh must get no pivot node.
  lUnit->SetGeometricScaling(0, KgeTVector(1, 1, 1, 0));
  KFbxNode* lTurned = nullptr;
  AddMesh("Tilted", &lTurned);
  lTurned->SetGeometricRotation(0, KgeTVector(0, 0, 90, 0));
  AddNode("Child", lShifted);
  std::string lText = Export();
  // The pivot node's elements have no sid, unlike the node's own transforms. Without a geometric
  // rotation the rotate element is still written, with a zero axis and a zero angle.
  EXPECT_TRUE(Contains(lText,
                       "<node id=\"Shifted-Pivot\" name=\"Shifted-Pivot\">\n"
                       "          <translate>1 0 0</translate>\n"
                       "          <rotate>0 0 0 0</rotate>\n"
                       "          <instance_geometry url=\"#Shifted-lib\"/>"));
  EXPECT_FALSE(Contains(lText, "Unit-Pivot"));
  // A turn about one axis keeps that axis: Euler angles (0, 0, 90) become axis 0 0 1 and angle 90.
  EXPECT_TRUE(Contains(lText, "<rotate>0 0 1 90</rotate>"));
  // The child hangs under the node, not under its pivot node.
  EXPECT_TRUE(Contains(lText, "</node>\n        <node id=\"Child\""));
}

TEST_F(ColladaWriterNodesTest, PivotRotationMatchesTheGeometricRotation) {
  KFbxNode* lNode = nullptr;
  AddMesh("Skew", &lNode);
  lNode->SetGeometricRotation(0, KgeTVector(10, 20, 30, 0));
  std::string lText = Export();
  const std::string kTag = "<node id=\"Skew-Pivot\" name=\"Skew-Pivot\">";
  size_t lPivot = At(lText, kTag);
  // This must hold before the search below, which starts at lPivot and would otherwise not begin
  // at the pivot node.
  ASSERT_NE(lPivot, std::string::npos);
  // 8 is the length of "<rotate>", so lRotate is the first character of the numbers. The plain tag
  // does not match the node's own rotations, which are written with a sid.
  size_t lRotate = lText.find("<rotate>", lPivot) + 8;
  std::istringstream lNumbers(lText.substr(lRotate, lText.find('<', lRotate) - lRotate));
  double lAxis[3] = {};
  double lAngle = 0.0;
  lNumbers >> lAxis[0] >> lAxis[1] >> lAxis[2] >> lAngle;
  // The axis and angle turn like the Euler angles.
  const double lHalf = lAngle * 0.5 * M_PI / 180.0;
  // A quaternion takes half the angle, in radians: the axis times the sine, then the cosine. An
  // angle of 90 degrees gives a half of 45, about 0.785 radians. The axis must have unit length,
  // or the matrix would not be a pure rotation.
  KgeQuaternion lQuaternion(lAxis[0] * std::sin(lHalf), lAxis[1] * std::sin(lHalf), lAxis[2] * std::sin(lHalf),
                            std::cos(lHalf));
  KgeMatrix lFromAxis;
  KgeQuaternionToMatrix(lFromAxis, lQuaternion);
  KgeMatrix lFromEuler;
  EulerXYZToMatrix(lFromEuler, 10, 20, 30);
  // These indices are the 3 by 3 rotation part of the 4 by 4 matrix; the fourth row and column are
  // left out. Matrices are compared because an axis and angle cannot be held against three Euler
  // angles number by number.
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_NEAR(lFromAxis.m[i], lFromEuler.m[i], 1e-5) << i;
}

TEST_F(ColladaWriterNodesTest, SingleMatrix) {
  KFbxNode* lParent = AddNode("Parent");
  lParent->SetLclTranslation(KgeTVector(1, 2, 3, 0));
  KFbxNode* lChild = AddNode("Child", lParent);
  lChild->SetLclTranslation(KgeTVector(0, 5, 0, 0));
  AddNode("Still");
  WriterOptions lOptions;
  lOptions.singleMatrix = true;
  std::string lText = Export(lOptions);
  // The matrix is written row by row with the translation in the fourth column, so 1, 2 and 3 end
  // the first three rows.
  EXPECT_TRUE(Contains(NodeElement(lText, "Parent"),
                       "<matrix sid=\"matrix\">1 0 0 1 0 1 0 "
                       "2 0 0 1 3 0 0 0 1</matrix>"));
  // This is the second row of the child's matrix. Its offset is the local 5, not the global 2 + 5
  // = 7, since the parent's matrix applies to the child through the nesting.
  EXPECT_TRUE(Contains(NodeElement(lText, "Child"), "0 1 0 5"));
  // An identity matrix is left out, just as separate elements are.
  EXPECT_FALSE(Contains(NodeElement(lText, "Still"), "matrix"));
  EXPECT_FALSE(Contains(lText, "<translate"));
}

TEST_F(ColladaWriterNodesTest, AttributesWithoutGeometry) {
  KFbxNode* lBone = AddNode("Bone");
  lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  KFbxNode* lNull = AddNode("Empty");
  lNull->SetNodeAttribute(KFbxNull::Create(mManager, ""));
  lNull->SetLclTranslation(KgeTVector(1, 0, 0, 0));
  std::string lText = Export();
  // The skeleton attribute shows only as the JOINT type. With no transform and no children the
  // element closes itself.
  EXPECT_TRUE(Contains(lText, "<node id=\"Bone\" name=\"Bone\" type=\"JOINT\"/>"));
  EXPECT_TRUE(Contains(NodeElement(lText, "Empty"), "<translate sid=\"translate\">1"));
  // A plain null reads back as such: nothing is lost, nothing said.
  for (const std::string& lLine : mReports->Texts()) EXPECT_EQ(lLine.find("Empty"), std::string::npos) << lLine;
}

TEST_F(ColladaWriterNodesTest, HierarchyAndTransformsRoundTrip) {
  KFbxNode* lA = AddNode("A");
  lA->SetLclTranslation(KgeTVector(1, 2, 3, 0));
  lA->SetLclRotation(KgeTVector(10, 20, 30, 0));
  lA->SetLclScaling(KgeTVector(1, 2, 3, 0));
  KFbxNode* lB = AddNode("B", lA);
  lB->SetRotationOrder(0, 4);
  // Needed for order 4 to take effect; an inactive rotation is written as XYZ and the order check
  // below would fail.
  lB->SetRotationActive(true);
  lB->SetLclRotation(KgeTVector(5, 15, 25, 0));
  KFbxNode* lBone = AddNode("Bone", lB);
  lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  AddNode("C");
  // The text is not needed here: ReadBack works on the document that Export has just written.
  Export();
  KFbxScene* lBack = ReadBack();
  KFbxNode* lRoot = lBack->GetRootNode();
  ASSERT_EQ(lRoot->GetChildCount(), 2);
  KFbxNode* lBackA = lRoot->GetChild(0);
  EXPECT_STREQ(lBackA->GetName(), "A");
  ASSERT_EQ(lBackA->GetChildCount(), 1);
  KFbxNode* lBackB = lBackA->GetChild(0);
  ASSERT_EQ(lBackB->GetChildCount(), 1);
  // The JOINT type is what brings the skeleton attribute back.
  EXPECT_EQ(lBackB->GetChild(0)->GetNodeAttribute()->GetAttributeType(), KFbxNodeAttribute::eSKELETON);
  EXPECT_STREQ(lRoot->GetChild(1)->GetName(), "C");
  // The same placement, whatever elements carried it.
  KgeMatrix lExpected = lA->GetGlobalMatrix();
  KgeMatrix lActual = lBackA->GetGlobalMatrix();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(lActual.m[i], lExpected.m[i], 1e-4) << i;
  // The rotation order and angles.
  int lOrder = 0;
  // B is compared by order and angles rather than by matrix, because another order with other
  // angles could give the same placement.
  lBackB->GetRotationOrder(0, lOrder);
  EXPECT_EQ(lOrder, 4);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(lBackB->GetLclRotation()[i], lB->GetLclRotation()[i], 1e-5) << i;
}

TEST_F(ColladaWriterNodesTest, Cameras) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
  // Film sizes are in inches here; the document is expected to hold them times 2.54.
  lCamera->SetFilmWidth(1.0);
  lCamera->SetFilmHeight(1.417);
  KFbxNode* lCam = AddNode("Cam");
  lCam->SetNodeAttribute(lCamera);
  // A second node sharing the camera gets its own element.
  KFbxNode* lTwin = AddNode("Twin");
  lTwin->SetNodeAttribute(lCamera);
  KFbxCamera* lBoth = KFbxCamera::Create(mManager, "");
  lBoth->SetApertureMode(KFbxCamera::eHORIZONTAL_AND_VERTICAL);
  AddNode("Both")->SetNodeAttribute(lBoth);
  KFbxCamera* lFlat = KFbxCamera::Create(mManager, "");
  lFlat->SetCameraProjectionType(KFbxCamera::eORTHOGONAL);
  AddNode("Flat")->SetNodeAttribute(lFlat);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<camera id=\"Cam-lib\" name=\"CamMesh\">"));
  EXPECT_TRUE(Contains(lText, "<instance_camera url=\"#Cam-lib\"/>"));
  EXPECT_TRUE(Contains(lText, "<camera id=\"Twin-lib\" name=\"TwinMesh\">"));
  // Film sizes in centimetres whole, and the picture's aspect ratio.
  EXPECT_TRUE(Contains(lText, "<horizontal_aperture sid=\"haperture\">" +
                                  std::string(ColladaRealText(1.0 * static_cast<double>(2.54f)).Buffer()) +
                                  "</horizontal_aperture>"));
  EXPECT_TRUE(Contains(lText, "<vertical_aperture>" +
                                  std::string(ColladaRealText(1.417 * static_cast<double>(2.54f)).Buffer()) +
                                  "</vertical_aperture>"));
  // The film's own ratio would be 1.0 / 1.417, about 0.71, so 1.6 shows that the film sizes are
  // not the source of this value.
  EXPECT_TRUE(Contains(lText, "<aspect_ratio>1.6</aspect_ratio>"));
  // Both angles and no aspect ratio.
  size_t lBothAt = At(lText, "<camera id=\"Both-lib\"");
  // The slice ends where the next camera starts, which relies on cameras being written in the
  // order of their nodes.
  std::string lBothText = lText.substr(lBothAt, At(lText, "<camera id=\"Flat-lib\"") - lBothAt);
  EXPECT_TRUE(Contains(lBothText, "<xfov sid=\"xfov\">"));
  EXPECT_TRUE(Contains(lBothText, "<yfov sid=\"yfov\">"));
  EXPECT_FALSE(Contains(lBothText, "aspect_ratio"));
  // Orthographic: a magnification, no angle.
  std::string lFlatText = lText.substr(At(lText, "<camera id=\"Flat-lib\""));
  EXPECT_TRUE(Contains(lFlatText, "<orthographic>\n            <xmag sid=\"xmag\">"));
  // The text runs to the end of the document, so it is cut at the first closing tag to look at
  // this camera alone.
  EXPECT_FALSE(Contains(lFlatText.substr(0, lFlatText.find("</camera>")), "fov"));
  // Cameras are turned to look down Collada's axis in the document only:
  // the scene keeps its orientation, so a second export writes the same
  // transforms as the first.
  EXPECT_DOUBLE_EQ(lCam->GetPostRotation(0)[1], 0.0);
  std::string lAgain = Export();
  // Only the part from the visual scenes on is compared, which is where the node transforms stand.
  // A turn left behind in the scene would be added again by the second export and show up here.
  EXPECT_EQ(lAgain.substr(At(lAgain, "<library_visual_scenes>")), lText.substr(At(lText, "<library_visual_scenes>")));
}

TEST_F(ColladaWriterNodesTest, UnknownApertureModeWarnsAndKeepsAnAngle) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  AddNode("Odd")->SetNodeAttribute(lCamera);
  // The cast gives a value outside the modes the writer handles. The export must still succeed,
  // with a horizontal angle in the perspective element.
  lCamera->SetApertureMode(static_cast<KFbxCamera::ECameraApertureMode>(7));
  std::string lText = Export();
  EXPECT_TRUE(HasReport("Warning: unknown camera aperture mode for camera \"Odd\""));
  EXPECT_TRUE(Contains(lText, "<perspective>\n            <xfov sid=\"xfov\">"));
}

TEST_F(ColladaWriterNodesTest, LightsAndTheSceneAmbient) {
  // Animatable defaults are the node's: the light is attached first.
  KFbxLight* lSpot = KFbxLight::Create(mManager, "");
  AddNode("Spot")->SetNodeAttribute(lSpot);
  lSpot->SetLightType(KFbxLight::eSPOT);
  lSpot->SetDefaultIntensity(100.0);
  lSpot->SetDefaultConeAngle(40.0);
  lSpot->SetDefaultColor(KgeTVector(1, 0.5, 0, 0));
  KFbxLight* lPoint = KFbxLight::Create(mManager, "");
  lPoint->SetLightType(KFbxLight::ePOINT);
  KFbxNode* lPointNode = AddNode("Lamp");
  lPointNode->SetNodeAttribute(lPoint);
  mScene->GetGlobalLightSettings().SetAmbientColor(KgeRGBAVector(0, 0, 0.1, 1));
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<light id=\"Spot-lib\" name=\"SpotMesh\">"));
  EXPECT_TRUE(Contains(lText, "<spot>\n          <color sid=\"color\">1 0.5 0</color>\n"
                              "          <falloff_angle sid=\"angle\">40</falloff_angle>"));
  // Intensity is a percentage in the scene and a factor in the document: 100 becomes 1.
  EXPECT_TRUE(Contains(lText, "<intensity sid=\"intensity\">1</intensity>"));
  EXPECT_TRUE(Contains(lText, "<instance_light url=\"#Spot-lib\"/>"));
  EXPECT_TRUE(Contains(lText, "<point>"));
  // The ambient light comes last.
  EXPECT_GT(At(lText, "<light id=\"SceneAmbient-lib\" name=\"SceneAmbientMesh\">"), At(lText, "Lamp-lib"));
  EXPECT_TRUE(Contains(lText, "<ambient>\n          <color>0 0 0.1</color>"));
  // Directional and spot lights are turned in the document to shine down
  // -Z, point lights are not; the scene keeps the orientations it had.
  size_t lSpotNode = At(lText, "<node id=\"Spot\"");
  size_t lLampNode = At(lText, "<node id=\"Lamp\"");
  // A turn of -90 about X takes -Z to -Y, so a light that Collada shines down its own -Z shines
  // down the node's -Y. The slice from one node to the next keeps the other light's elements out
  // of the search.
  EXPECT_NE(lText.substr(lSpotNode, lLampNode - lSpotNode).find("<rotate sid=\"post-rotationX\">1 0 0 -90</rotate>"), std::string::npos);
  EXPECT_EQ(lText.substr(lLampNode, lText.find("</node>", lLampNode) - lLampNode).find("1 0 0 -90"), std::string::npos);
  // Child 0 is "Spot", the first node added. Its post-rotation must still be zero although the
  // document holds -90.
  EXPECT_DOUBLE_EQ(mScene->GetRootNode()->GetChild(0)->GetPostRotation(0)[0], 0.0);
  EXPECT_DOUBLE_EQ(lPointNode->GetPostRotation(0)[0], 0.0);

  mScene->GetGlobalLightSettings().SetAmbientColor(KgeRGBAVector(0, 0, 0, 1));
  // A black ambient colour writes no ambient light at all, whatever its alpha. The second export
  // also shows that nothing of the earlier ambient light stayed in the scene.
  EXPECT_FALSE(Contains(Export(), "SceneAmbient"));
}

TEST_F(ColladaWriterNodesTest, CamerasAndLightsRoundTrip) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  AddNode("Cam")->SetNodeAttribute(lCamera);
  lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
  // The angle is set after the camera is attached, as with the light values below, since
  // animatable defaults belong to the node.
  lCamera->SetDefaultFieldOfView(35.0);
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  AddNode("Spot")->SetNodeAttribute(lLight);
  lLight->SetLightType(KFbxLight::eSPOT);
  lLight->SetDefaultIntensity(80.0);
  lLight->SetDefaultConeAngle(30.0);
  Export();
  KFbxScene* lBack = ReadBack();
  KFbxNode* lRoot = lBack->GetRootNode();
  // Two children also mean that the reading added no extra node, such as one for an ambient light.
  ASSERT_EQ(lRoot->GetChildCount(), 2);
  KFbxCamera* lBackCamera = lRoot->GetChild(0)->GetCamera();
  ASSERT_NE(lBackCamera, nullptr);
  EXPECT_NEAR(lBackCamera->GetDefaultFieldOfView(), 35.0, 1e-5);
  KFbxLight* lBackLight = lRoot->GetChild(1)->GetLight();
  ASSERT_NE(lBackLight, nullptr);
  EXPECT_EQ(lBackLight->GetLightType(), KFbxLight::eSPOT);
  // The intensity is scaled both ways, from 80 to 0.8 in the document and back to 80, so it is
  // compared within a tolerance.
  EXPECT_NEAR(lBackLight->GetDefaultIntensity(), 80.0, 1e-4);
  EXPECT_NEAR(lBackLight->GetDefaultConeAngle(), 30.0, 1e-5);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
