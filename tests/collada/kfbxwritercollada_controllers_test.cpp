// The Collada writer's skin and morph controllers, and the animations.
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladaelement.h"
#include "collada_writer_test_util.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

KTime Seconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

class ColladaWriterControllersTest : public ColladaWriterTest {
 protected:
  // A cluster binding pPoints of pMesh with pWeights to a new bone node.
  KFbxCluster* AddCluster(KFbxMesh* pMesh, const char* pBone, std::vector<int> pPoints,
                          std::vector<double> pWeights) {
    KFbxNode* lBone = AddNode(pBone);
    lBone->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(lBone);
    lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
    for (size_t i = 0; i < pPoints.size(); ++i) lCluster->AddControlPointIndex(pPoints[i], pWeights[i]);
    KgeMatrix lLink;
    lLink.SetT(KgeTVector(0, 1, 0, 0));
    lCluster->SetTransformLinkMatrix(lLink);
    EXPECT_GE(pMesh->AddCluster(lCluster), 0);
    return lCluster;
  }
  // A shape of pMesh moving every point by pOffset up, at pWeight percent.
  void AddShape(KFbxNode* pNode, KFbxMesh* pMesh, const char* pName, double pOffset, double pWeight) {
    int lIndex = AddOffsetShape(pMesh, pName, pOffset);
    ASSERT_GE(lIndex, 0);
    KFCurve* lCurve = pMesh->GetShapeChannel(pNode->GetDefaultTakeNode(), lIndex);
    ASSERT_NE(lCurve, nullptr);
    lCurve->SetValue(static_cast<float>(pWeight));
  }
};

TEST_F(ColladaWriterControllersTest, Skin) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Body", &lNode);
  lNode->SetLclTranslation(KgeTVector(5, 0, 0, 0));
  AddCluster(lMesh, "Hip", {0, 1}, {1.0, 0.5});
  AddCluster(lMesh, "Knee", {1, 2, 2}, {0.5, 0.1, 0.3});
  AddCluster(lMesh, "Foot", {3}, {0.1});
  // A node named like the controller's id.
  AddNode("BodyController");
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<controller id=\"BodyController\">\n      <skin source=\"#Body-lib\">\n"
                              "        <bind_shape_matrix>1 0 0 0"));
  EXPECT_TRUE(Contains(lText, "<Name_array id=\"BodyController-Joints-array\" count=\"3\">\n Hip Knee Foot\n</Name_array>"));
  EXPECT_TRUE(Contains(lText, "<accessor source=\"#BodyController-Matrices-array\" count=\"3\" stride=\"16\">"));
  // The inverse bind matrix keeps the translation in its last column.
  EXPECT_TRUE(Contains(lText, "1 0 0 0 0 1 0 -1"));
  // Weight 0 is the unused 1; the later entry of a repeated point counts.
  EXPECT_TRUE(Contains(lText, "<float_array id=\"BodyController-Weights-array\" count=\"6\">"));
  EXPECT_TRUE(Contains(lText, "<vertex_weights count=\"5\">"));
  EXPECT_TRUE(Contains(lText, "<vcount>1 2 1 1 0</vcount>"));
  EXPECT_TRUE(Contains(lText, "<v>0 1 0 2 1 3 1 4 2 5</v>"));
  EXPECT_TRUE(Contains(lText, "0.3"));
  EXPECT_FALSE(Contains(lText, "0.1\n0.3"));
  // The skinned node keeps its transform and instances the controller;
  // the other node gets another id.
  EXPECT_TRUE(Contains(lText, "<node id=\"Body\" name=\"Body\">\n        <translate sid=\"translate\">5 0 0</translate>\n"
                              "        <instance_controller url=\"#BodyController\"/>"));
  EXPECT_TRUE(Contains(lText, "<node id=\"BodyController1\" name=\"BodyController\">"));

  KFbxScene* lBack = ReadBack();
  KFbxNode* lBackBody = nullptr;
  for (int i = 0; i < lBack->GetRootNode()->GetChildCount(); ++i) {
    if (std::string(lBack->GetRootNode()->GetChild(i)->GetName()) == "Body") lBackBody = lBack->GetRootNode()->GetChild(i);
  }
  ASSERT_NE(lBackBody, nullptr);
  KFbxMesh* lBackMesh = lBackBody->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN), 1);
  KFbxSkin* lSkin = static_cast<KFbxSkin*>(lBackMesh->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_EQ(lSkin->GetClusterCount(), 3);
  EXPECT_STREQ(lSkin->GetCluster(1)->GetLink()->GetName(), "Knee");
  ASSERT_EQ(lSkin->GetCluster(1)->GetControlPointIndicesCount(), 2);
  EXPECT_NEAR(lSkin->GetCluster(1)->GetControlPointWeights()[1], 0.3, 1e-6);
}

// Collada skins hold no link mode: an Additive link is written with its
// weights as they stand, and the line says which link of which mesh lost
// which mode.
TEST_F(ColladaWriterControllersTest, ALostLinkModeIsNamedWithItsLinkAndMesh) {
  KFbxMesh* lMesh = AddMesh("Arm");
  AddCluster(lMesh, "Shoulder", {0}, {1.0})->SetLinkMode(KFbxCluster::eADDITIVE);
  Export();
  EXPECT_EQ(CountReports("Warning: link \"Shoulder\"'s mode Additive is not written: Collada skins hold no link "
                         "mode, and the skin of mesh \"Arm\" is written with its weights as they stand"),
            1);
}

TEST_F(ColladaWriterControllersTest, SkinsThatCannotBeWrittenWhole) {
  // A cluster without link is left out with one warning.
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Arm", &lNode);
  AddCluster(lMesh, "Elbow", {0}, {1.0});
  KFbxCluster* lLoose = KFbxCluster::Create(mManager, "");
  lLoose->AddControlPointIndex(1, 1.0);
  ASSERT_GE(lMesh->AddCluster(lLoose), 0);
  // A first skin without clusters: no skin is written.
  KFbxNode* lLegNode = nullptr;
  KFbxMesh* lLeg = AddMesh("Leg", &lLegNode);
  ASSERT_GE(lLeg->AddDeformer(KFbxSkin::Create(mManager, "")), 0);
  KFbxSkin* lSecond = KFbxSkin::Create(mManager, "");
  ASSERT_GE(lLeg->AddDeformer(lSecond), 0);
  KFbxCluster* lKnee = KFbxCluster::Create(mManager, "");
  lKnee->SetLink(AddNode("Knee"));
  lKnee->AddControlPointIndex(0, 1.0);
  ASSERT_TRUE(lSecond->ConnectSrcObject(lKnee));
  // A skin whose only cluster has no link: no skin of no joints is written
  // (readers drop it), the mesh is instanced as it is.
  KFbxMesh* lHand = AddMesh("Hand");
  KFbxCluster* lUnlinked = KFbxCluster::Create(mManager, "");
  lUnlinked->AddControlPointIndex(0, 1.0);
  ASSERT_GE(lHand->AddCluster(lUnlinked), 0);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<Name_array id=\"ArmController-Joints-array\" count=\"1\">"));
  EXPECT_EQ(CountReports("Warning: Not able to export all links for mesh \"Arm\""), 1);
  EXPECT_FALSE(Contains(lText, "LegController"));
  EXPECT_TRUE(Contains(lText, "<instance_geometry url=\"#Leg-lib\"/>"));
  EXPECT_TRUE(HasReport("Warning: The first skin of mesh \"Leg\" has no cluster: the skin is not written"));
  EXPECT_FALSE(Contains(lText, "HandController"));
  EXPECT_TRUE(Contains(lText, "<instance_geometry url=\"#Hand-lib\"/>"));
  EXPECT_TRUE(HasReport("Warning: The skins of mesh \"Hand\" have no linked cluster: the skin is not written"));
}

TEST_F(ColladaWriterControllersTest, Morph) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Head", &lNode);
  AddShape(lNode, lMesh, "Smile", 1.0, 50.0);
  AddShape(lNode, lMesh, "Frown", -1.0, 0.0);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<controller id=\"Head-lib-morph\">\n      <morph source=\"#Head-lib\" method=\"RELATIVE\">"));
  // The targets by their geometries' ids, as Collada names them.
  EXPECT_TRUE(Contains(lText, "<IDREF_array id=\"Head-lib-morph-targets-array\" count=\"2\">\n Smile-lib Frown-lib\n"
                              "</IDREF_array>\n          <technique_common>\n"
                              "            <accessor source=\"#Head-lib-morph-targets-array\" count=\"2\">\n"
                              "              <param type=\"IDREF\"/>"));
  EXPECT_TRUE(Contains(lText, "<float_array id=\"Head-lib-morph-weights-array\" count=\"2\">\n0.5 0\n"));
  EXPECT_TRUE(Contains(lText, "<instance_controller url=\"#Head-lib-morph\"/>"));
  EXPECT_TRUE(Contains(lText, "<geometry id=\"Smile-lib\" name=\"SmileMesh\">"));
  // The targets are geometries the morph names, not objects of the scene.
  EXPECT_FALSE(Contains(lText, "<node id=\"Smile\""));
  EXPECT_FALSE(Contains(lText, "<instance_geometry url=\"#Smile-lib\"/>"));
  // The target's points are the shape's.
  size_t lTarget = At(lText, "<float_array id=\"Smile-lib-Position-array\"");
  ASSERT_NE(lTarget, std::string::npos);
  EXPECT_EQ(lText.compare(lText.find('\n', lTarget) + 1, 6, "0 1 0\n"), 0);

  KFbxScene* lBack = ReadBack();
  ASSERT_EQ(lBack->GetRootNode()->GetChildCount(), 1);
  KFbxMesh* lBackMesh = lBack->GetRootNode()->GetChild(0)->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetShapeCount(), 2);
  EXPECT_NEAR(lBackMesh->GetShapeChannelDefaultValue(0), 50.0, 1e-4);
  EXPECT_NEAR(lBackMesh->GetShape(0)->GetControlPoints()[0][1], 1.0, 1e-6);
}

// A mesh both skinned and morphed: the skin deforms the morph, and both
// read back on the one mesh.
TEST_F(ColladaWriterControllersTest, SkinOverMorph) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Arm", &lNode);
  AddShape(lNode, lMesh, "Bend", 1.0, 25.0);
  AddCluster(lMesh, "Shoulder", {0, 1, 2}, {1.0, 1.0, 0.5});
  AddCluster(lMesh, "Elbow", {2, 3, 4}, {0.5, 1.0, 1.0});
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<controller id=\"ArmController\">\n      <skin source=\"#Arm-lib-morph\">"));
  EXPECT_TRUE(Contains(lText, "<morph source=\"#Arm-lib\" method=\"RELATIVE\">"));
  EXPECT_TRUE(Contains(lText, "<instance_controller url=\"#ArmController\"/>"));
  EXPECT_FALSE(Contains(lText, "<node id=\"Bend\""));

  KFbxScene* lBack = ReadBack();
  KFbxNode* lArm = lBack->FindNodeByName("Arm");
  ASSERT_NE(lArm, nullptr);
  ASSERT_NE(lArm->GetMesh(), nullptr);
  EXPECT_EQ(lArm->GetMesh()->GetShapeCount(), 1);
  EXPECT_NEAR(lArm->GetMesh()->GetShapeChannelDefaultValue(0), 25.0, 1e-4);
  auto* lSkin = static_cast<KFbxSkin*>(lArm->GetMesh()->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  EXPECT_EQ(lSkin->GetCluster(1)->GetLink(), lBack->FindNodeByName("Elbow"));
}

TEST_F(ColladaWriterControllersTest, ShapesShorterThanTheirMeshAreNotWritten) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Head", &lNode);
  KFbxShape* lShape = KFbxShape::Create(mManager, "");
  lShape->InitControlPoints(2);
  ASSERT_GE(lMesh->AddShape(lShape, "Half"), 0);
  std::string lText = Export();
  EXPECT_FALSE(Contains(lText, "morph"));
  EXPECT_TRUE(Contains(lText, "<instance_geometry url=\"#Head-lib\"/>"));
  EXPECT_TRUE(HasReport("Warning: Badly formed mesh or shape; the morph of \"Head\" is not written"));
}

TEST_F(ColladaWriterControllersTest, CurveAnimations) {
  KFbxNode* lBox = AddNode("Box");
  KFbxTakeNode* lTake = Take(lBox);
  KFCurve* lX = lTake->GetTransformTranslationX();
  lX->KeyAppendFast(Seconds(0.0), 1.0f);
  lX->KeyAppendFast(Seconds(0.5), 3.0f);
  lX->KeyAppendFast(Seconds(2.0), 2.0f);
  lX->KeySetInterpolation(1, 4);
  lX->KeySetTangentMode(0, KFCURVE_TANGENT_USER);
  lX->KeySetRightDerivative(0, 6.0f);
  // One key: written, its value the node's at every time.
  lTake->GetTransformRotationX()->KeyAppendFast(Seconds(1.0), 30.0f);
  // A light's intensity, in percent.
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  KFbxNode* lLamp = AddNode("Lamp");
  lLamp->SetNodeAttribute(lLight);
  KFCurve* lIntensity = Take(lLamp)->GetIntensity();
  ASSERT_NE(lIntensity, nullptr);
  lIntensity->KeyAppendFast(Seconds(0.0), 100.0f);
  lIntensity->KeyAppendFast(Seconds(1.0), 50.0f);
  // A node animated in no channel gets no element.
  Take(AddNode("Still"));
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<animation id=\"Box-anim\" name=\"Box\">"));
  EXPECT_TRUE(Contains(lText, "<source id=\"Box-translate-animation-inputX\">"));
  EXPECT_TRUE(Contains(lText, "<sampler id=\"Box-translate-animationX\">"));
  EXPECT_TRUE(Contains(lText, "<channel source=\"#Box-translate-animationX\" target=\"Box/translate.X\"/>"));
  EXPECT_TRUE(Contains(lText, "<channel source=\"#Box-rotateX-animationANGLE\" target=\"Box/rotateX.ANGLE\"/>"));
  EXPECT_TRUE(Contains(lText, "<rotate sid=\"rotateX\">1 0 0 30</rotate>"));
  EXPECT_FALSE(Contains(lText, "Still-anim"));
  EXPECT_TRUE(Contains(lText, "<Name_array id=\"Box-translate-animation-interpolationX-array\" count=\"3\">\n"
                              " BEZIER LINEAR BEZIER\n</Name_array>"));
  // Tangents: the handles' points (time, value), a weight (1/3 unweighted)
  // of the span from the key along its slope; the first key's out handle
  // 6 x 1/6 above it.
  const double lThird = static_cast<double>(KFCURVE_DEFAULT_WEIGHT) * 0.5;
  EXPECT_TRUE(Contains(lText, "<float_array id=\"Box-translate-animation-outtanX-array\" count=\"6\">\n" +
                                  std::string(ColladaRealText(lThird).Buffer()) + " " +
                                  ColladaRealText(1.0 + 6.0 * lThird).Buffer() + "\n"));
  EXPECT_TRUE(Contains(lText, "<accessor source=\"#Box-translate-animation-intanX-array\" count=\"3\" stride=\"2\">\n"
                              "              <param name=\"X\" type=\"float\"/>\n"
                              "              <param name=\"Y\" type=\"float\"/>"));
  // The light's intensity, as a fraction.
  EXPECT_TRUE(Contains(lText, "<channel source=\"#Lamp-lib-intensity-animation\" target=\"Lamp-lib/intensity\"/>"));
  EXPECT_TRUE(Contains(lText, "<float_array id=\"Lamp-lib-intensity-animation-output-array\" count=\"2\">\n"
                              "1 0.5\n"));

  KFbxScene* lBack = ReadBack();
  KFbxNode* lBackBox = lBack->GetRootNode()->GetChild(0);
  ASSERT_TRUE(lBackBox->SetCurrentTakeNode("Take 001"));
  KFCurve* lBackX = lBackBox->GetCurrentTakeNode()->GetTransformTranslationX();
  ASSERT_NE(lBackX, nullptr);
  ASSERT_EQ(lBackX->KeyGetCount(), 3);
  EXPECT_FLOAT_EQ(lBackX->KeyGetValue(1), 3.0f);
  EXPECT_NEAR(lBackX->KeyGetTime(2).GetSecondDouble(), 2.0, 1e-6);
  EXPECT_NEAR(lBackX->KeyGetRightDerivative(0), 6.0, 1e-4);
  // After a linear segment the left derivative is its slope, -2/3.
  EXPECT_FLOAT_EQ(lBackX->KeyGetLeftDerivative(2), lX->KeyGetLeftDerivative(2));
  EXPECT_NEAR(lBackX->KeyGetLeftDerivative(2), -2.0 / 3.0, 1e-6);
}

TEST_F(ColladaWriterControllersTest, FocalLengthAnimatesTheFieldOfView) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxNode* lNode = AddNode("Cam");
  lNode->SetNodeAttribute(lCamera);
  lCamera->SetApertureMode(KFbxCamera::eFOCAL_LENGTH);
  KFCurve* lFocal = Take(lNode)->GetFocalLength();
  ASSERT_NE(lFocal, nullptr);
  lFocal->KeyAppendFast(Seconds(0.0), 35.0f);
  lFocal->KeyAppendFast(Seconds(1.0), 50.0f);
  std::string lText = Export();
  EXPECT_TRUE(HasReport("Warning: Camera Focal Length converted to Field Of View"));
  // The camera element carries the angle as "xfov": the curve targets it.
  EXPECT_TRUE(Contains(lText, "<xfov sid=\"xfov\">"));
  EXPECT_TRUE(Contains(lText, "target=\"Cam-lib/xfov\"/>"));
  // The angles the curve holds, as the floats they are.
  KString lExpected = ColladaRealText(static_cast<float>(lCamera->ComputeFieldOfView(35.0)), true) + " " +
                      ColladaRealText(static_cast<float>(lCamera->ComputeFieldOfView(50.0)), true);
  EXPECT_TRUE(Contains(lText, std::string("<float_array id=\"Cam-lib-xfov-animation-output-array\" count=\"2\">\n") +
                                  lExpected.Buffer() + "\n"));
}

TEST_F(ColladaWriterControllersTest, ShapeWeightAnimation) {
  KFbxNode* lNode = nullptr;
  KFbxMesh* lMesh = AddMesh("Head", &lNode);
  AddShape(lNode, lMesh, "Smile", 1.0, 0.0);
  KFCurve* lWeight = lMesh->GetShapeChannel(Take(lNode), 0);
  ASSERT_NE(lWeight, nullptr);
  lWeight->KeyAppendFast(Seconds(0.0), 0.0f);
  lWeight->KeyAppendFast(Seconds(1.0), 50.0f);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "target=\"Head-lib-morph-weights(Weight0)\"/>"));
  EXPECT_TRUE(Contains(lText, "<float_array id=\"Head-lib-morph-weights-animation-outputWeight0-array\" "
                              "count=\"2\">\n0 0.5\n"));
}

TEST_F(ColladaWriterControllersTest, DefaultTakeAndRootWriteNoAnimation) {
  KFbxNode* lBox = AddNode("Box");
  KFCurve* lX = lBox->GetDefaultTakeNode()->GetTransformTranslationX();
  lX->KeyAppendFast(Seconds(0.0), 1.0f);
  lX->KeyAppendFast(Seconds(1.0), 2.0f);
  // Nor is the root node animated: it has no element of its own.
  KFCurve* lRootX = Take(mScene->GetRootNode())->GetTransformTranslationX();
  lRootX->KeyAppendFast(Seconds(0.0), 1.0f);
  lRootX->KeyAppendFast(Seconds(1.0), 2.0f);
  EXPECT_FALSE(Contains(Export(), "library_animations"));
}

TEST_F(ColladaWriterControllersTest, SampledMatrixAnimation) {
  KFbxNode* lParent = AddNode("Parent");
  lParent->SetLclTranslation(KgeTVector(0, 10, 0, 0));
  KFbxNode* lBox = AddNode("Box", lParent);
  KFbxTakeNode* lTake = Take(lBox);
  Take(lParent);
  KFCurve* lX = lTake->GetTransformTranslationX();
  lX->KeyAppendFast(Seconds(0.0), 0.0f);
  lX->KeyAppendFast(Seconds(1.0), 3.0f);
  lX->KeySetInterpolation(0, 4);
  WriterOptions lOptions;
  lOptions.singleMatrix = true;
  std::string lText = Export(lOptions);
  // 31 samples, 0 to 1 s: the last key is sampled too.
  EXPECT_TRUE(Contains(lText, "<float_array id=\"Box-Matrix-animation-input-array\" count=\"31\">"));
  EXPECT_TRUE(Contains(lText, "0.9666666666666667 1\n"));
  EXPECT_TRUE(Contains(lText, "1 0 0 3 0 1 0 0"));
  EXPECT_TRUE(Contains(lText, "<channel source=\"#Box-Matrix-animation-transform\" target=\"Box/matrix\"/>"));
  // The matrix relative to the parent, translation in the last column: at
  // 0.5 s the box is at x 1.5.
  EXPECT_TRUE(Contains(lText, "1 0 0 1.5 0 1 0 0"));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
