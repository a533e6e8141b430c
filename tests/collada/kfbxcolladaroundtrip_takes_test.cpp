// Animation through written documents, value by value: skinned meshes that
// keep their own animated transform and visibility, the take's name and
// span, curves of one key, blend shapes that keep their names, values
// between keys, and documents converted again and again that stay the same.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada_pose_test_util.h"
#include "collada_writer_test_util.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxshape.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Builds small scenes in code, writes them as Collada documents, reads those back and compares the
// result with the source, curve by curve and matrix by matrix. The tests work on the manager,
// scene and report list of the base fixture: they add nodes, key a take, register it with SetTake
// and only then call Export and ReadBack. ExpectSameKeys compares two curves key for key, while
// the free function Between samples them inside their segments, where tangents show.
// WithoutTimeStamps makes whole documents comparable as text, so that repeated conversions can be
// checked for equality.
class ColladaTakeRoundTripTest : public ColladaWriterTest {
 protected:
  // Appends the keys in the order given, so the times must ascend. The loop runs over pValues, and
  // pSeconds needs at least as many entries. All keys of one call share one interpolation.
  static void Key(KFCurve* pCurve, const std::vector<double>& pSeconds, const std::vector<float>& pValues,
                  uint32_t pInterpolation = KFCURVE_INTERPOLATION_CUBIC) {
    ASSERT_NE(pCurve, nullptr);
    for (size_t i = 0; i < pValues.size(); ++i) {
      const int lKey = pCurve->KeyAppendFast(SecondsTime(pSeconds[i]), pValues[i]);
      pCurve->KeySetInterpolation(lKey, pInterpolation);
      // A constant key holds its value to the next key.
      if (pInterpolation == KFCURVE_INTERPOLATION_CONSTANT) pCurve->KeySetConstantMode(lKey, KFCURVE_CONSTANT_STANDARD);
    }
  }
  // pActual holds pExpected's keys: times, values, interpolations.
  static void ExpectSameKeys(KFCurve* pExpected, KFCurve* pActual, const std::string& pWhat, double pScale = 1.0) {
    // The two assertions guard the loop: a null curve could not be read, and with fewer keys in
    // pActual the index k would run past its end. They return from this helper alone; the calling
    // test runs on.
    ASSERT_NE(pActual, nullptr) << pWhat;
    ASSERT_EQ(pActual->KeyGetCount(), pExpected->KeyGetCount()) << pWhat;
    for (int k = 0; k < pExpected->KeyGetCount(); ++k) {
      // Times are compared as whole ticks, without tolerance, so a time that lost precision in the
      // document's text fails here. Values get a tolerance.
      EXPECT_EQ(pActual->KeyGetTime(k).Get(), pExpected->KeyGetTime(k).Get()) << pWhat << " key " << k;
      EXPECT_TRUE(Close(pActual->KeyGetValue(k), pExpected->KeyGetValue(k) * pScale, 1e-5))
          << pWhat << " key " << k << ": " << pActual->KeyGetValue(k) << " " << pExpected->KeyGetValue(k);
      EXPECT_EQ(pActual->KeyGetInterpolation(k), pExpected->KeyGetInterpolation(k)) << pWhat << " key " << k;
    }
  }
  // A cluster binding pPoints of pMesh to the joint pJoint at pBind.
  KFbxCluster* Bind(KFbxMesh* pMesh, KFbxNode* pJoint, std::vector<int> pPoints, const KgeMatrix& pMeshBind) {
    KFbxCluster* lCluster = KFbxCluster::Create(mManager, "");
    lCluster->SetLink(pJoint);
    // This mode expects the weights of a point to add up to one. Each point gets 1.0 here, so a
    // point may belong to only one of the clusters a test binds, as points 0 to 2 and 3 to 4 do.
    lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
    for (int lPoint : pPoints) lCluster->AddControlPointIndex(lPoint, 1.0);
    lCluster->SetTransformMatrix(pMeshBind);
    // The joint's matrix is read at the moment of the call, so the joint and its parents need
    // their final local transforms before Bind is called.
    lCluster->SetTransformLinkMatrix(pJoint->GetGlobalMatrix());
    // A non-fatal check, because the fatal macros return without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_GE(pMesh->AddCluster(lCluster), 0);
    return lCluster;
  }
  // Registers the take and makes it the scene's current one. pName must be the name the take nodes
  // were made with; tests that leave that name to Take's default pass "Take 001". Every test calls
  // this after its take nodes exist and before Export.
  void SetTake(const char* pName, double pStart, double pStop) {
    KFbxTakeInfo lInfo;
    lInfo.mName = pName;
    lInfo.mLocalTimeSpan.Set(SecondsTime(pStart), SecondsTime(pStop));
    lInfo.mReferenceTimeSpan = lInfo.mLocalTimeSpan;
    ASSERT_TRUE(mScene->SetTakeInfo(lInfo));
    mScene->SetCurrentTake(pName);  // false: not every object has the take
  }
};

TEST_F(ColladaTakeRoundTripTest, SkinnedMeshKeepsItsAnimatedTransformAndVisibility) {
  KFbxNode* lHip = AddNode("Hip");
  lHip->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  lHip->SetLclTranslation(KgeTVector(0, 1, 0, 0));
  KFbxNode* lKnee = AddNode("Knee", lHip);
  lKnee->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  // Relative to the hip at height 1, so the knee's global height is 1 - 0.5 = 0.5, which the link
  // matrix checked at the end holds.
  lKnee->SetLclTranslation(KgeTVector(0, -0.5, 0, 0));
  KFbxNode* lBody = nullptr;
  KFbxMesh* lMesh = AddMesh("Body", &lBody);
  lBody->SetLclTranslation(KgeTVector(1, 2, 3, 0));
  lBody->SetLclRotation(KgeTVector(0, 30, 0, 0));
  // A copy of the mesh's static global matrix, translation (1, 2, 3) and 30 degrees about Y, taken
  // before the take is keyed. It serves both clusters and the last comparison.
  KgeMatrix lBind = lBody->GetGlobalMatrix();
  Bind(lMesh, lHip, {0, 1, 2}, lBind);
  Bind(lMesh, lKnee, {3, 4}, lBind);
  KFbxTakeNode* lTake = Take(lBody);
  // The first keys repeat the static pose, X at 1 and rotation Y at 30, so the elements expected
  // in the text below fit both the static pose and the take's start.
  Key(lTake->GetTransformTranslationX(), {0.0, 1.0, 2.0}, {1.0f, 4.0f, 2.0f});
  Key(lTake->GetTransformRotationY(), {0.0, 2.0}, {30.0f, 90.0f}, KFCURVE_INTERPOLATION_LINEAR);
  Key(lTake->GetVisibility(), {0.0, 1.0, 1.5}, {1.0f, 0.0f, 1.0f}, KFCURVE_INTERPOLATION_CONSTANT);
  SetTake("Take 001", 0.0, 2.0);

  std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // The node keeps its transform; the skin binds the shape as it was.
  const size_t lNode = At(lText, "<node id=\"Body\"");
  ASSERT_NE(lNode, std::string::npos);
  // Body has no child nodes, so the first closing tag after its start is its own and the text
  // covers just this node.
  const std::string lBodyText = lText.substr(lNode, lText.find("</node>", lNode) - lNode);
  EXPECT_TRUE(Contains(lBodyText, "<translate sid=\"translate\">1 2 3</translate>"));
  EXPECT_TRUE(Contains(lBodyText, "<rotate sid=\"rotateY\">0 1 0 30</rotate>"));
  EXPECT_TRUE(Contains(lBodyText, "<instance_controller url=\"#BodyController\"/>"));

  KFbxScene* lBack = ReadBack();
  // Every channel found what it animates.
  for (const std::string& lReport : mReports->Texts()) {
    EXPECT_EQ(lReport.find("unknown animation channel"), std::string::npos) << lReport;
    EXPECT_EQ(lReport.find("node channel not found"), std::string::npos) << lReport;
  }
  KFbxNode* lBackBody = lBack->FindNodeByName("Body");
  ASSERT_NE(lBackBody, nullptr);
  // Nothing here selects a take on the node read back: the reader itself has to make the written
  // take current for its curves to be found.
  KFbxTakeNode* lBackTake = lBackBody->GetCurrentTakeNode();
  ASSERT_NE(lBackTake, nullptr);
  ExpectSameKeys(lTake->GetTransformTranslationX(), lBackTake->GetTransformTranslationX(), "translation X");
  ExpectSameKeys(lTake->GetTransformRotationY(), lBackTake->GetTransformRotationY(), "rotation Y");
  ExpectSameKeys(lTake->GetVisibility(), lBackTake->GetVisibility(), "visibility");
  // Two of the times lie between keys, where the interpolation counts: the linear turn from 30 to
  // 90 degrees over 2 s gives 45 at 0.5 s and 67.5 at 1.25 s.
  for (double lSeconds : {0.0, 0.5, 1.25, 2.0}) {
    ExpectSamePlacement(lBody, lBackBody, SecondsTime(lSeconds), "Body at " + std::to_string(lSeconds));
  }
  // The clusters keep their matrices.
  KFbxSkin* lSkin = static_cast<KFbxSkin*>(lBackBody->GetMesh()->GetDeformerOfType(0, KFbxGeometry::eDEFORMER_SKIN));
  ASSERT_NE(lSkin, nullptr);
  ASSERT_EQ(lSkin->GetClusterCount(), 2);
  KgeMatrix lMatrix, lLink;
  // The order of the clusters is part of the expectation: the first is the hip's, the second the
  // knee's.
  lSkin->GetCluster(0)->GetTransformMatrix(lMatrix);
  lSkin->GetCluster(1)->GetTransformLinkMatrix(lLink);
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(lMatrix.m[i], lBind.m[i], 1e-6) << i;
    EXPECT_NEAR(lLink.m[i], lKnee->GetGlobalMatrix().m[i], 1e-6) << i;
  }
}

TEST_F(ColladaTakeRoundTripTest, TakeKeepsItsNameAndSpan) {
  KFbxNode* lBox = AddNode("Box");
  Key(Take(lBox, "wiggle")->GetTransformTranslationY(), {0.5, 1.0}, {0.0f, 3.0f});
  // The keys span only 0.5 to 1 s, so a span derived from them would miss these limits; 0.042 and
  // 5 s have to travel in the document themselves.
  SetTake("wiggle", 0.042, 5.0);
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "<library_animation_clips>"));
  EXPECT_TRUE(Contains(lText, "name=\"wiggle\""));
  KFbxScene* lBack = ReadBack();
  EXPECT_STREQ(lBack->GetCurrentTakeName(), "wiggle");
  const KFbxTakeInfo* lInfo = lBack->GetTakeInfo(KString("wiggle"));
  ASSERT_NE(lInfo, nullptr);
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStart().Get(), SecondsTime(0.042).Get());
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStop().Get(), SecondsTime(5.0).Get());
  KFbxNode* lBackBox = lBack->FindNodeByName("Box");
  ASSERT_NE(lBackBox, nullptr);
  ASSERT_NE(lBackBox->GetCurrentTakeNode(), nullptr);
  EXPECT_STREQ(lBackBox->GetCurrentTakeNode()->GetName(), "wiggle");
  ExpectSameKeys(lBox->GetCurrentTakeNode()->GetTransformTranslationY(),
                 lBackBox->GetCurrentTakeNode()->GetTransformTranslationY(), "translation Y");
}

// The spaces and the ampersand keep this name from serving as an XML id, and the ampersand must be
// escaped in the text. Both the current take's name and the lookup by name need the unchanged
// string.
TEST_F(ColladaTakeRoundTripTest, TakeNameThatIsNoXmlNameComesBackExactly) {
  KFbxNode* lBox = AddNode("Box");
  Key(Take(lBox, "run & jump 2")->GetTransformTranslationX(), {0.0, 1.0}, {0.0f, 1.0f});
  SetTake("run & jump 2", 0.0, 1.0);
  ASSERT_FALSE(Export().empty());
  KFbxScene* lBack = ReadBack();
  EXPECT_STREQ(lBack->GetCurrentTakeName(), "run & jump 2");
  EXPECT_NE(lBack->GetTakeInfo(KString("run & jump 2")), nullptr);
}

TEST_F(ColladaTakeRoundTripTest, CurvesWithOneKeyKeepTheirValue) {
  KFbxNode* lBox = AddNode("Box");
  // The static X is 0 and the key says 5, so finding 5 after reading shows that the key's value
  // came back and not the static one.
  lBox->SetLclTranslation(KgeTVector(0, 0, 0, 0));
  KFbxTakeNode* lTake = Take(lBox);
  Key(lTake->GetTransformTranslationX(), {0.0}, {5.0f});
  Key(lTake->GetTransformRotationZ(), {0.0}, {-12.5f});
  KFbxNode* lLamp = AddNode("Lamp");
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lLamp->SetNodeAttribute(lLight);
  lLight->SetLightType(KFbxLight::ePOINT);
  Key(Take(lLamp)->GetIntensity(), {0.0}, {35.0f});
  SetTake("Take 001", 0.0, 1.0);
  ASSERT_FALSE(Export().empty());
  KFbxScene* lBack = ReadBack();
  KFbxNode* lBackBox = lBack->FindNodeByName("Box");
  ASSERT_NE(lBackBox, nullptr);
  const KgeMatrix& lGlobal = lBackBox->GetGlobalMatrixAtTime(KTime());
  EXPECT_NEAR(lGlobal.m[12], 5.0, 1e-6);
  ExpectSamePlacement(lBox, lBackBox, KTime(), "Box");
  ExpectSameKeys(lTake->GetTransformTranslationX(), lBackBox->GetCurrentTakeNode()->GetTransformTranslationX(),
                 "translation X");
  ExpectSameKeys(lTake->GetTransformRotationZ(), lBackBox->GetCurrentTakeNode()->GetTransformRotationZ(),
                 "rotation Z");
  KFbxNode* lBackLamp = lBack->FindNodeByName("Lamp");
  ASSERT_NE(lBackLamp, nullptr);
  ExpectSameKeys(lLamp->GetCurrentTakeNode()->GetIntensity(), lBackLamp->GetCurrentTakeNode()->GetIntensity(),
                 "intensity");
}

TEST_F(ColladaTakeRoundTripTest, BlendShapesKeepNamesWeightsAndIdsOverPasses) {
  KFbxNode* lHead = nullptr;
  KFbxMesh* lMesh = AddMesh("Head", &lHead);
  ASSERT_GE(AddOffsetShape(lMesh, "TopH", 1.0), 0);
  ASSERT_GE(AddOffsetShape(lMesh, "Smile", -0.5), 0);
  // Shape 0 gets a static weight through the default take node and no keys, shape 1 gets keys in
  // the take. The two ways of keeping a weight are thus checked apart, by the value 25 and by the
  // keys 0 and 80.
  lMesh->GetShapeChannel(lHead->GetDefaultTakeNode(), 0)->SetValue(25.0f);
  KFbxTakeNode* lTake = Take(lHead);
  Key(lTake->GetShapeChannel(lMesh, 1), {0.0, 1.0}, {0.0f, 80.0f});
  SetTake("Take 001", 0.0, 1.0);
  std::string lFirst = Export();
  ASSERT_FALSE(lFirst.empty());
  KFbxScene* lBack = ReadBack();
  KFbxNode* lBackHead = lBack->FindNodeByName("Head");
  ASSERT_NE(lBackHead, nullptr);
  KFbxMesh* lBackMesh = lBackHead->GetMesh();
  ASSERT_NE(lBackMesh, nullptr);
  ASSERT_EQ(lBackMesh->GetShapeCount(), 2);
  EXPECT_STREQ(lBackMesh->GetShapeName(0), "TopH");
  EXPECT_STREQ(lBackMesh->GetShapeName(1), "Smile");
  EXPECT_NEAR(lBackMesh->GetShapeChannelDefaultValue(0), 25.0, 1e-4);
  ExpectSameKeys(lTake->GetShapeChannel(lMesh, 1), lBackHead->GetCurrentTakeNode()->GetShapeChannel(lBackMesh, 1),
                 "Smile weight");
  for (int s = 0; s < 2; ++s) {
    KFbxShape* lShape = lBackMesh->GetShape(s);
    ASSERT_NE(lShape, nullptr);
    for (int i = 0; i < lShape->GetControlPointsCount(); ++i) {
      const KgeTVector lPoint = lShape->GetControlPoints()[i];
      const KgeTVector lBase = lBackMesh->GetControlPoints()[i];
      // A shape stores whole point positions, not offsets, so the base point is subtracted. The
      // shapes were made with offsets along Y of 1.0 and -0.5.
      EXPECT_NEAR(lPoint[1] - lBase[1], s == 0 ? 1.0 : -0.5, 1e-6);
    }
  }
  // Written again, the targets keep their ids.
  std::string lSecond = Export(WriterOptions(), lBack);
  EXPECT_TRUE(Contains(lSecond, "<geometry id=\"TopH-lib\""));
  // A writer that added its suffix to a name already carrying it would give this doubled id on the
  // second pass.
  EXPECT_FALSE(Contains(lSecond, "TopH-lib-lib"));
}

// The value of pCurve at n points of every segment.
std::vector<float> Between(KFCurve* pCurve, int pSteps = 8) {
  std::vector<float> lValues;
  // A curve of one key or none has no segment and gives an empty result.
  for (int k = 0; k + 1 < pCurve->KeyGetCount(); ++k) {
    const double lStart = pCurve->KeyGetTime(k).GetSecondDouble();
    const double lStop = pCurve->KeyGetTime(k + 1).GetSecondDouble();
    // The ends are left out, since keys are compared on their own. With 8 steps a segment gives 7
    // values, so five keys make 4 segments and 28 values; between 0 and 0.4 s the first sample is
    // at 0.05 s.
    for (int s = 1; s < pSteps; ++s) lValues.push_back(pCurve->Evaluate(SecondsTime(lStart + (lStop - lStart) * s / pSteps)));
  }
  return lValues;
}

TEST_F(ColladaTakeRoundTripTest, ValuesBetweenKeysFollowTheCurve) {
  struct Case {
    const char* name;
    // Holds the constant mode instead when the interpolation is constant; the loop below picks the
    // setter by that.
    uint32_t tangentMode;
    uint32_t interpolation;
  };
  const Case kCases[] = {
      {"auto", KFCURVE_TANGENT_AUTO, KFCURVE_INTERPOLATION_CUBIC},
      {"user", KFCURVE_TANGENT_USER, KFCURVE_INTERPOLATION_CUBIC},
      {"break", KFCURVE_TANGENT_USER_BREAK, KFCURVE_INTERPOLATION_CUBIC},
      {"tcb", KFCURVE_TANGENT_TCB, KFCURVE_INTERPOLATION_CUBIC},
      {"clamped", KFCURVE_TANGENT_AUTO | KFCURVE_TANGENT_CLAMP, KFCURVE_INTERPOLATION_CUBIC},
      {"linear", KFCURVE_TANGENT_AUTO, KFCURVE_INTERPOLATION_LINEAR},
      {"constant", 0, KFCURVE_INTERPOLATION_CONSTANT},
      // Constant keys that take the next key's value at once.
      {"constantNext", KFCURVE_CONSTANT_NEXT, KFCURVE_INTERPOLATION_CONSTANT},
  };
  // Uneven gaps of 0.4, 0.9, 0.7 and 1.1 s and values that rise and fall, so that tangents
  // computed from the neighbouring keys differ from key to key.
  const double kSeconds[] = {0.0, 0.4, 1.3, 2.0, 3.1};
  const float kValues[] = {-0.19f, 2.5f, 2.25f, -1.0f, 0.75f};
  std::vector<KFbxNode*> lNodes;
  for (const Case& lCase : kCases) {
    KFbxNode* lNode = AddNode(lCase.name);
    lNodes.push_back(lNode);
    KFCurve* lCurve = Take(lNode)->GetTransformRotationZ();
    lCurve->KeyModifyBegin();
    for (int k = 0; k < 5; ++k) {
      const int lKey = lCurve->KeyAppendFast(SecondsTime(kSeconds[k]), kValues[k]);
      lCurve->KeySetInterpolation(lKey, lCase.interpolation);
      if (lCase.interpolation == KFCURVE_INTERPOLATION_CONSTANT) {
        lCurve->KeySetConstantMode(lKey, lCase.tangentMode);
      } else {
        lCurve->KeySetTangentMode(lKey, lCase.tangentMode);
      }
    }
    // A bit test and not an equality, so that the break mode, which includes the user bit, gets
    // these slopes as well.
    if (lCase.interpolation == KFCURVE_INTERPOLATION_CUBIC && (lCase.tangentMode & KFCURVE_TANGENT_USER)) {
      lCurve->KeySetRightDerivative(1, 3.0f);
      lCurve->KeySetLeftDerivative(2, -1.5f);
      lCurve->KeySetRightTangentWeight(2, 0.2f);
    }
    // Only broken tangents may arrive and leave at different slopes: key 1 comes in at -2 and goes
    // out at 3, which makes a corner there.
    if (lCase.tangentMode == KFCURVE_TANGENT_USER_BREAK) {
      lCurve->KeySetLeftDerivative(1, -2.0f);
      lCurve->KeySetRightDerivative(3, 0.5f);
    }
    lCurve->KeyModifyEnd();
  }
  // A camera's roll as well.
  KFbxNode* lCam = AddNode("Cam");
  lCam->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
  KFCurve* lRoll = Take(lCam)->GetRoll();
  for (int k = 0; k < 5; ++k) lRoll->KeyAppendFast(SecondsTime(kSeconds[k]), kValues[k]);
  SetTake("Take 001", 0.0, 3.1);
  ASSERT_FALSE(Export().empty());
  KFbxScene* lBack = ReadBack();
  for (KFbxNode* lNode : lNodes) {
    KFbxNode* lBackNode = lBack->FindNodeByName(lNode->GetName());
    ASSERT_NE(lBackNode, nullptr);
    KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformRotationZ();
    KFCurve* lBackCurve = lBackNode->GetCurrentTakeNode()->GetTransformRotationZ();
    ASSERT_NE(lBackCurve, nullptr);
    // The values at and between the keys (a constant key that takes the
    // next value at once is held by a key of its own one tick later).
    if (std::string(lNode->GetName()) != "constantNext") ExpectSameKeys(lCurve, lBackCurve, lNode->GetName());
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
      EXPECT_NEAR(lBackCurve->Evaluate(lCurve->KeyGetTime(k)), lCurve->Evaluate(lCurve->KeyGetTime(k)), 1e-5)
          << lNode->GetName() << " key " << k;
    }
    const std::vector<float> lExpected = Between(lCurve);
    // i counts through the samples in Between's order, 7 to a segment: sample s of segment k is 7
    // * k + s - 1, so k = 2 and s = 3 gives 16. The 8 steps here must equal Between's default.
    for (size_t i = 0, k = 0; k + 1 < static_cast<size_t>(lCurve->KeyGetCount()); ++k) {
      const double lStart = lCurve->KeyGetTime(static_cast<int>(k)).GetSecondDouble();
      const double lStop = lCurve->KeyGetTime(static_cast<int>(k) + 1).GetSecondDouble();
      for (int s = 1; s < 8; ++s, ++i) {
        // The times come from the source's segments. Calling Between on the read curve would
        // divide it differently wherever it holds an extra key.
        const float lActual = lBackCurve->Evaluate(SecondsTime(lStart + (lStop - lStart) * s / 8));
        EXPECT_NEAR(lActual, lExpected[i], 1e-4) << lNode->GetName() << " sample " << i;
      }
    }
  }
  KFCurve* lBackRoll = lBack->FindNodeByName("Cam")->GetCurrentTakeNode()->GetRoll();
  const std::vector<float> lExpected = Between(lRoll);
  const std::vector<float> lActual = Between(lBackRoll);
  ASSERT_EQ(lActual.size(), lExpected.size());
  for (size_t i = 0; i < lExpected.size(); ++i) EXPECT_NEAR(lActual[i], lExpected[i], 1e-4) << "roll sample " << i;
}

// pText with the time stamps of its asset blanked.
std::string WithoutTimeStamps(const std::string& pText) {
  // Built once, as the pattern is constant. An element named created or modified loses its text
  // and is left as an empty element of the same name; the match stops at the next tag, so nothing
  // else is swallowed.
  static const std::regex kStamp("<(created|modified)>[^<]*</(created|modified)>");
  return std::regex_replace(pText, kStamp, "<$1/>");
}

TEST_F(ColladaTakeRoundTripTest, DocumentsConvertedAgainStayTheSame) {
  // A scene with what every part of the writer holds: a skinned mesh, a
  // blend shape, a mesh without normals (as DXF files make them), cameras
  // and lights, animations and a description.
  KFbxSceneInfo* lInfo = KFbxSceneInfo::Create(mManager, "");
  // Only the author is set; title and comments stay unset, which the last two checks rely on.
  lInfo->mAuthor = "someone";
  mScene->SetSceneInfo(lInfo);
  KFbxNode* lHip = AddNode("Hip");
  lHip->SetNodeAttribute(KFbxSkeleton::Create(mManager, ""));
  lHip->SetPreRotation(0, KgeTVector(0, 0, 90, 0));
  lHip->SetRotationActive(true);
  KFbxNode* lBody = nullptr;
  KFbxMesh* lBodyMesh = AddMesh("Body", &lBody);
  lBody->SetLclTranslation(KgeTVector(0, 1, 0, 0));
  Bind(lBodyMesh, lHip, {0, 1, 2, 3, 4}, lBody->GetGlobalMatrix());
  KFbxNode* lHead = nullptr;
  KFbxMesh* lHeadMesh = AddMesh("Head", &lHead);
  ASSERT_GE(AddOffsetShape(lHeadMesh, "TopH", 1.0), 0);
  ASSERT_GE(AddOffsetShape(lHeadMesh, "Smile", 0.5), 0);
  KFbxNode* lFlat = AddNode("Flat");
  KFbxMesh* lFlatMesh = KFbxMesh::Create(mManager, "");
  lFlatMesh->InitControlPoints(4);
  const double kPoints[4][3] = {{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 1, 2}};
  for (int i = 0; i < 4; ++i) lFlatMesh->GetControlPoints()[i] = KgeTVector(kPoints[i][0], kPoints[i][1], kPoints[i][2], 1);
  lFlatMesh->BeginPolygon();
  for (int i : {0, 1, 2}) lFlatMesh->AddPolygon(i);
  lFlatMesh->BeginPolygon();
  for (int i : {0, 2, 3}) lFlatMesh->AddPolygon(i);
  lFlat->SetNodeAttribute(lFlatMesh);
  KFbxNode* lCam = AddNode("Cam");
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  lCam->SetNodeAttribute(lCamera);
  lCamera->SetAspect(KFbxCamera::eFIXED_RESOLUTION, 1920.0, 1080.0);
  // The film's ratio, 1.417 / 0.945 or about 1.5, differs from the picture's 1920 / 1080 or about
  // 1.78, so neither can stand in for the other.
  lCamera->SetFilmWidth(1.417);
  lCamera->SetFilmHeight(0.945);
  lCamera->SetDefaultFieldOfView(45.0);
  KFbxNode* lSpot = AddNode("Spot");
  KFbxLight* lLight = KFbxLight::Create(mManager, "");
  lSpot->SetNodeAttribute(lLight);
  lLight->SetLightType(KFbxLight::eSPOT);
  lLight->SetDecayType(2);
  Key(Take(lSpot, "walk")->GetIntensity(), {0.0, 1.0}, {50.0f, 100.0f});
  Key(Take(lCam, "walk")->GetTransformRotationY(), {0.0, 1.0}, {0.0f, 45.0f});
  Key(Take(lHead, "walk")->GetShapeChannel(lHeadMesh, 0), {0.0, 1.0}, {0.0f, 100.0f});
  SetTake("walk", 0.0, 1.0);

  ASSERT_FALSE(Export().empty());
  std::vector<std::string> lTexts;
  KFbxScene* lScene = ReadBack();
  for (int lPass = 0; lPass < 3; ++lPass) {
    // Each pass writes the scene read last and then reads that text for the next pass. The first
    // export, made from the hand-built scene, is not compared: only documents written from read
    // scenes must agree.
    lTexts.push_back(WithoutTimeStamps(Export(WriterOptions(), lScene)));
    ASSERT_FALSE(lTexts.back().empty());
    lScene = ReadBack();
  }
  EXPECT_EQ(lTexts[1], lTexts[2]);
  EXPECT_EQ(lTexts[0], lTexts[1]);
  // No empty description comes in.
  EXPECT_FALSE(Contains(lTexts[2], "<comments/>"));
  EXPECT_FALSE(Contains(lTexts[2], "<title/>"));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
