// Animations: channel targets, the curves of "Take 001", key types and
// tangents, and the take span.
#include "collada_schema_util.h"
#include "collada_test_util.h"

#include <cfloat>
#include <cmath>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladareaderimpl.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Calls the target splitter directly, with no document read. The three result strings are fresh
// for each row, so nothing left over from an earlier target can hide a part that was not written.
TEST(ColladaAnimationTarget, TargetsSplitIntoOwnerPathAndMember) {
  struct Case {
    const char* target;
    const char* owner;
    const char* path;
    const char* member;
  };
  // With a slash, the text before it is the owner, the path keeps that owner, and only a dot
  // splits off a member: "box/matrix(0)(3)" keeps its brackets in the path. Without a slash the
  // owner is empty and a bracket splits instead, so "weights(1)" gives "weights" and "1", while
  // "weights.X" stays whole. A missing closing bracket still yields the index "12", and an empty
  // target yields three empty strings.
  const Case kCases[] = {
      {"box/trans.X", "box", "box/trans", "X"},
      {"box/rotZ.ANGLE", "box", "box/rotZ", "ANGLE"},
      {"box/trans", "box", "box/trans", ""},
      {"box/matrix(0)(3)", "box", "box/matrix(0)(3)", ""},
      {"weights(1)", "", "weights", "1"},
      {"weights(12", "", "weights", "12"},
      {"weights.X", "", "weights.X", ""},
      {"plain", "", "plain", ""},
      {"", "", "", ""},
  };
  for (const Case& lCase : kCases) {
    KString lOwner, lPath, lMember;
    KFbxReaderColladaImpl::ParseAnimationTarget(lCase.target, lOwner, lPath, lMember);
    // The target is streamed into each failure message, since the loop would otherwise not tell
    // which row failed.
    EXPECT_STREQ(lOwner.Buffer(), lCase.owner) << lCase.target;
    EXPECT_STREQ(lPath.Buffer(), lCase.path) << lCase.target;
    EXPECT_STREQ(lMember.Buffer(), lCase.member) << lCase.target;
  }
}

// A float source pId with pValues (pCount items of pStride values).
std::string Floats(const std::string& pId, const std::string& pValues, int pCount, int pStride = 1) {
  // The text starts with the quote that closes the count attribute and leaves its own value open,
  // so the shared ending closes whichever came last. Count 3 and stride 16 give count='3'
  // stride='16', and stride 1 gives count='3' alone.
  const std::string lStride = pStride != 1 ? "' stride='" + std::to_string(pStride) : "";
  return "<source id='" + pId + "'><float_array>" + pValues + "</float_array><technique_common><accessor count='" +
         std::to_string(pCount) + lStride + "'/></technique_common></source>";
}

// Differs from Floats in writing a Name_array and no stride. The names in pValues are separated by
// spaces, so pCount is the number of words.
std::string Names(const std::string& pId, const std::string& pValues, int pCount) {
  return "<source id='" + pId + "'><Name_array>" + pValues + "</Name_array><technique_common><accessor count='" +
         std::to_string(pCount) + "'/></technique_common></source>";
}

// One animation element "a<pTag>" driving pTarget from sampler inputs of
// the given sources (pInputs: semantic, values, count; names for
// INTERPOLATION).
struct Input {
  const char* semantic;
  std::string values;
  // Written to the accessor as it stands and never checked against values. It counts items, not
  // numbers: two matrices are count 2 with stride 16, though values holds 32 numbers.
  int count;
  int stride = 1;
};

// Source, sampler and animation ids are all built from pTag, so each animation in one document
// needs its own tag, nested ones included. Tag "1" with two inputs gives the sources "1-0" and
// "1-1", the sampler "1-s" and the animation "a1". pNested goes in after the channel, inside the
// same animation element, which makes it a child.
std::string Animation(const std::string& pTag, const std::string& pTarget, const std::vector<Input>& pInputs,
                      const std::string& pNested = "") {
  std::string lSources, lSampler = "<sampler id='" + pTag + "-s'>";
  for (size_t i = 0; i < pInputs.size(); ++i) {
    std::string lId = pTag + "-" + std::to_string(i);
    // The semantic alone chooses the array type: interpolations are words and need a Name_array,
    // everything else is numbers. The stride is dropped for names.
    lSources += std::string(pInputs[i].semantic) == "INTERPOLATION" ? Names(lId, pInputs[i].values, pInputs[i].count)
                                                                     : Floats(lId, pInputs[i].values, pInputs[i].count,
                                                                              pInputs[i].stride);
    lSampler += "<input semantic='" + std::string(pInputs[i].semantic) + "' source='#" + lId + "'/>";
  }
  return "<animation id='a" + pTag + "'>" + lSources + lSampler + "</sampler><channel source='#" + pTag +
         "-s' target='" + pTarget + "'/>" + pNested + "</animation>";
}

// Three triangles with the same vertex count and order, lying at z = 0, 1 and 2. The morph
// controller uses "g" as its base and "t" and "t2" as its targets.
const char kGeometry[] =
    "<library_geometries><geometry id='g'><mesh><source id='p'><float_array>0 0 0 1 0 0 0 1 0</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='v'><input semantic='POSITION' source='#p'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#v'/><p>0 1 2</p></triangles></mesh></geometry>"
    "<geometry id='t'><mesh><source id='tp'><float_array>0 0 1 1 0 1 0 1 1</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='tv'><input semantic='POSITION' source='#tp'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#tv'/><p>0 1 2</p></triangles></mesh></geometry>"
    "<geometry id='t2'><mesh><source id='t2p'><float_array>0 0 2 1 0 2 0 1 2</float_array>"
    "<technique_common><accessor count='3' stride='3'/></technique_common></source>"
    "<vertices id='t2v'><input semantic='POSITION' source='#t2p'/></vertices>"
    "<triangles><input semantic='VERTEX' source='#t2v'/><p>0 1 2</p></triangles></mesh></geometry>"
    "</library_geometries>";

// Node "n" with animatable transforms, light "lamp" on node "ln", a morph
// on node "face", and the given animations.
std::string AnimatedDocument(const std::string& pAnimations) {
  // The sids here are what the channel targets in the tests name. The rotate "free" turns about
  // the axis 1 1 0, which is none of X, Y or Z, so that a test can aim at a rotation with no curve
  // of its own. The intensity sits in a MAYA profile block beside the common technique, and the
  // two morph weights belong to "t" and "t2" in that order.
  return ColladaTest::Document(
      std::string(kGeometry) +
      "<library_controllers><controller id='mo'><morph source='#g' method='RELATIVE'>"
      "<source id='mt'><Name_array>t t2</Name_array><technique_common><accessor count='2'/></technique_common>"
      "</source><source id='mw'><float_array>0.5 0.25</float_array><technique_common><accessor count='2'/>"
      "</technique_common>"
      "</source><targets><input semantic='MORPH_TARGET' source='#mt'/><input semantic='MORPH_WEIGHT' source='#mw'/>"
      "</targets></morph></controller></library_controllers>"
      "<library_lights><light id='lamp'><technique_common><point><color sid='col'>1 1 1</color></point>"
      "</technique_common><technique profile='MAYA'><intensity sid='int'>1</intensity></technique></light>"
      "</library_lights>"
      "<library_animations>" + pAnimations + "</library_animations>"
      "<library_visual_scenes><visual_scene id='s'>"
      "<node id='n'><translate sid='t'>0 0 0</translate><rotate sid='rz'>0 0 1 0</rotate>"
      "<rotate sid='free'>0 1 1 0</rotate><scale sid='s'>1 1 1</scale><matrix sid='m'>" +
      "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>"
      "<node id='ln' name='lampNode'><instance_light url='#lamp'/></node>"
      "<node id='face'><instance_controller url='#mo'/></node>"
      "</visual_scene></library_visual_scenes><scene><instance_visual_scene url='#s'/></scene>");
}

// Returns null both when the node is missing and when it has no such take, so callers assert on
// the result before using it. It also leaves "Take 001" as the node's current take.
KFbxTakeNode* Take(KFbxScene* pScene, const char* pNode) {
  KFbxNode* lNode = pScene->FindNodeByName(pNode);
  if (!lNode || !lNode->SetCurrentTakeNode("Take 001")) return nullptr;
  return lNode->GetCurrentTakeNode();
}

// A null curve gives an empty list, so a comparison with expected values fails instead of
// crashing. The lists are compared exactly, which suits expected numbers that single precision
// holds without rounding.
std::vector<double> Values(KFCurve* pCurve) {
  std::vector<double> lValues;
  for (int i = 0; pCurve && i < pCurve->KeyGetCount(); ++i) lValues.push_back(pCurve->KeyGetValue(i));
  return lValues;
}

TEST_F(ColladaTest, TransformChannelsDriveOneOrThreeCurves) {
  // Covers three target forms: one member of a translation, a whole scale without a member, and
  // the angle of a rotation. The scale has 9 outputs of stride 1 for 3 times, so its outputs must
  // be dealt out three to a key.
  ASSERT_TRUE(ReadText(AnimatedDocument(
      Animation("1", "n/t.X", {{"INPUT", "0 1 2", 3}, {"OUTPUT", "5 6 7", 3}}) +
      Animation("2", "n/s", {{"INPUT", "0 1 2", 3}, {"OUTPUT", "0 1 2 3 4 5 6 7 8", 9}}) +
      Animation("3", "n/rz.ANGLE", {{"INPUT", "0 1", 2}, {"OUTPUT", "10 20", 2}}))));
  KFbxTakeNode* lTake = Take(mScene, "n");
  ASSERT_NE(lTake, nullptr);
  KFCurve* lTX = lTake->GetTransformTranslationX();
  EXPECT_EQ(Values(lTX), (std::vector<double>{5, 6, 7}));
  // The animation has no INTERPOLATION input, and its keys come out linear.
  EXPECT_EQ(lTX->KeyGetInterpolation(1), KFCURVE_INTERPOLATION_LINEAR);
  EXPECT_EQ(lTX->KeyGetTime(2).GetSecondDouble(), 2.0);
  // An axis that no channel drives still has a curve, with zero keys rather than a null pointer.
  EXPECT_EQ(lTake->GetTransformTranslationY()->KeyGetCount(), 0);
  // Key k of axis a takes output 3k + a. For Y, a is 1, which picks outputs 1, 4 and 7; Z picks 2,
  // 5 and 8.
  EXPECT_EQ(Values(lTake->GetTransformScalingY()), (std::vector<double>{1, 4, 7}));
  EXPECT_EQ(Values(lTake->GetTransformScalingZ()), (std::vector<double>{2, 5, 8}));
  EXPECT_EQ(Values(lTake->GetTransformRotationZ()), (std::vector<double>{10, 20}));
  EXPECT_EQ(lTake->GetTransformRotationX()->KeyGetCount(), 0);
  // The take spans every key of every animation element.
  KFbxTakeInfo* lInfo = mScene->GetTakeInfo(KString("Take 001"));
  ASSERT_NE(lInfo, nullptr);
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStart().GetSecondDouble(), 0.0);
  // The rotation ends at 1 s, but the translation and the scale run to 2 s, and the latest key
  // sets the stop.
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStop().GetSecondDouble(), 2.0);
}

TEST_F(ColladaTest, InterpolationNamesAndTangents) {
  // The X curve tries each interpolation name without tangents, and the Y curve gives tangents for
  // three smooth keys. The keys of Y are half a second apart so that the time step shows in the
  // slopes; with steps of one second the results would be halved.
  ASSERT_TRUE(ReadText(AnimatedDocument(
      Animation("1", "n/t.X",
                {{"INPUT", "0 1 2 3", 4}, {"OUTPUT", "0 1 2 3", 4}, {"INTERPOLATION", "STEP LINEAR BEZIER HERMITE", 4}}) +
      Animation("2", "n/t.Y",
                {{"INPUT", "1 1.5 2", 3}, {"OUTPUT", "0 1 0", 3}, {"INTERPOLATION", "BEZIER BEZIER BEZIER", 3},
                 {"IN_TANGENT", "0 2 0", 3}, {"OUT_TANGENT", "1 1 1", 3}}))));
  KFbxTakeNode* lTake = Take(mScene, "n");
  ASSERT_NE(lTake, nullptr);
  KFCurve* lX = lTake->GetTransformTranslationX();
  ASSERT_EQ(lX->KeyGetCount(), 4);
  EXPECT_EQ(lX->KeyGetInterpolation(0), KFCURVE_INTERPOLATION_CONSTANT);
  EXPECT_EQ(lX->KeyGetInterpolation(1), KFCURVE_INTERPOLATION_LINEAR);
  EXPECT_EQ(lX->KeyGetInterpolation(2), KFCURVE_INTERPOLATION_CUBIC);
  // HERMITE falls back to a cubic key like BEZIER, and the read still succeeds with only a
  // warning.
  EXPECT_EQ(lX->KeyGetInterpolation(3), KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_TRUE(HasReport("Warning: this interpolation type is not supported: HERMITE It will be interpreted as BEZIER."));
  KFCurve* lY = lTake->GetTransformTranslationY();
  ASSERT_EQ(lY->KeyGetCount(), 3);
  // 2 / (0.5 s x 1/3) and 1 / (0.5 s x 1/3).
  EXPECT_NEAR(lY->KeyGetLeftDerivative(1), 12.0, 1e-4);
  EXPECT_NEAR(lY->KeyGetRightDerivative(1), 6.0, 1e-4);
}

TEST_F(ColladaTest, LightAndMorphChannelsScaleByAHundred) {
  // The light channels name the light's id, not the node's. The morph channels have no slash, so
  // the source id "mw" is the path and the bracketed number is the member that picks the target
  // shape.
  ASSERT_TRUE(ReadText(AnimatedDocument(
      Animation("1", "lamp/int", {{"INPUT", "0 1", 2}, {"OUTPUT", "1 0.5", 2}}) +
      Animation("2", "lamp/col.G", {{"INPUT", "0", 1}, {"OUTPUT", "0.25", 1}}) +
      Animation("3", "mw(0)", {{"INPUT", "0 1", 2}, {"OUTPUT", "0.5 1", 2}}) +
      Animation("4", "mw(1)", {{"INPUT", "0", 1}, {"OUTPUT", "0.75", 1}}))));
  // The light is found through the node instancing it (named by its
  // "name" attribute).
  KFbxTakeNode* lLight = Take(mScene, "lampNode");
  ASSERT_NE(lLight, nullptr);
  EXPECT_EQ(Values(lLight->GetIntensity()), (std::vector<double>{100, 50}));
  // Only the intensity and the shape weights are scaled: 0.5 becomes 50, while the green value
  // 0.25 stays as written. G lands on the Y colour curve and leaves the X one without keys.
  EXPECT_EQ(Values(lLight->GetColorY()), (std::vector<double>{0.25}));
  EXPECT_EQ(lLight->GetColorX()->KeyGetCount(), 0);
  KFbxTakeNode* lFace = Take(mScene, "face");
  ASSERT_NE(lFace, nullptr);
  KFbxNode* lFaceNode = mScene->FindNodeByName("face");
  // Shape channels are looked up by mesh and shape index, so the node holding the controller must
  // have received a mesh. The node pointer needs no check of its own, because Take has already
  // found a node by this name.
  KFCurve* lShape = lFace->GetShapeChannel(lFaceNode->GetMesh(), 0);
  ASSERT_NE(lShape, nullptr);
  EXPECT_EQ(Values(lShape), (std::vector<double>{50, 100}));
  EXPECT_EQ(Values(lFace->GetShapeChannel(lFaceNode->GetMesh(), 1)), (std::vector<double>{75}));
  // The shape takes its name from the id of the target geometry.
  EXPECT_STREQ(lFaceNode->GetMesh()->GetShapeName(1), "t2");
}

TEST_F(ColladaTest, AnimationWarningsAndNesting) {
  // Animations 1 to 5 each have something wrong with them, yet the read as a whole must succeed.
  // Animation 7 is nested in 6 and has the earliest and the latest key of the document.
  ASSERT_TRUE(ReadText(AnimatedDocument(
      Animation("1", "nobody/t.X", {{"INPUT", "0", 1}, {"OUTPUT", "0", 1}}) +
      Animation("2", "n/m", {{"INPUT", "0", 1}, {"OUTPUT", "0", 1}}) +
      Animation("3", "n/t.W", {{"INPUT", "0", 1}, {"OUTPUT", "0", 1}}) +
      Animation("4", "n/free.ANGLE", {{"INPUT", "0", 1}, {"OUTPUT", "0", 1}}) +
      Animation("5", "n/t.Z", {{"INPUT", "0 1 2", 3}, {"OUTPUT", "1 2", 2}, {"IN_TANGENT", "0", 1}, {"COLOUR", "0", 1}}) +
      Animation("6", "n/t.X", {{"INPUT", "5", 1}, {"OUTPUT", "1", 1}},
                Animation("7", "n/t.Y", {{"INPUT", "-1 7", 2}, {"OUTPUT", "3 4", 2}})))));
  EXPECT_TRUE(HasReport("Warning: node channel not found for animation: nobody/t.X"));
  EXPECT_TRUE(HasReport("Warning: The matrix animation n/m has outputs of stride 1 where a matrix takes 16: it is not "
                        "read"));
  // The unknown member W causes two reports: one for the member itself and one for the curve that
  // could not be found because of it.
  EXPECT_TRUE(HasReport("Warning: unknown target in animation channel: W"));
  EXPECT_TRUE(HasReport("Warning: could not find curve for target n/t.W"));
  // ANGLE is a known member, but the axis 1 1 0 matches no single rotation curve.
  EXPECT_TRUE(HasReport("Warning: could not find curve for target n/free.ANGLE"));
  EXPECT_TRUE(HasReport("Warning: unknown animation source: COLOUR"));
  // The expected number is that of the times, 3. An input that is absent counts as 0 in the
  // message, and the text must match down to the two spaces before "or".
  EXPECT_TRUE(HasReport("Warning: Number of outputs (2), in tangents (1), out tangents (0)  or interpolation (0) "
                        "not the number expected (3)."));
  KFbxTakeNode* lTake = Take(mScene, "n");
  ASSERT_NE(lTake, nullptr);
  // Keys whose value is missing are not made.
  EXPECT_EQ(Values(lTake->GetTransformTranslationZ()), (std::vector<double>{1, 2}));
  EXPECT_EQ(Values(lTake->GetTransformTranslationY()), (std::vector<double>{3, 4}));
  KFbxTakeInfo* lInfo = mScene->GetTakeInfo(KString("Take 001"));
  ASSERT_NE(lInfo, nullptr);
  // Both ends come from the nested animation, with its keys at -1 and 7. The keys outside it lie
  // between 0 and 5, so a reader that skipped children would give another span.
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStart().GetSecondDouble(), -1.0);
  EXPECT_EQ(lInfo->mLocalTimeSpan.GetStop().GetSecondDouble(), 7.0);
}

TEST_F(ColladaTest, KeysAtEqualTimesShareOneKeyAndDivideByNothing) {
  // The first two keys are both at 1 s, so the gap between them is zero. Tangents are divided by a
  // third of the gap, which would give infinite slopes here if the zero were not handled.
  ASSERT_TRUE(ReadText(AnimatedDocument(Animation(
      "1", "n/t.X",
      {{"INPUT", "1 1 2", 3}, {"OUTPUT", "4 5 6", 3}, {"INTERPOLATION", "BEZIER BEZIER BEZIER", 3},
       {"IN_TANGENT", "1 1 1", 3}, {"OUT_TANGENT", "1 1 1", 3}}))));
  KFbxTakeNode* lTake = Take(mScene, "n");
  ASSERT_NE(lTake, nullptr);
  KFCurve* lX = lTake->GetTransformTranslationX();
  // The second key at 1 s overwrites the first.
  EXPECT_EQ(Values(lX), (std::vector<double>{5, 6}));
  for (int k = 0; k < lX->KeyGetCount(); ++k) {
    EXPECT_TRUE(std::isfinite(lX->KeyGetLeftDerivative(k)));
    EXPECT_TRUE(std::isfinite(lX->KeyGetRightDerivative(k)));
  }
}

// Sixteen numbers a matrix: a turn about Z by 90 degrees with a move along
// X, the turn flattened along X, a matrix of zeros, one of numbers beyond
// single precision.
const char kTurned[] = "0 -1 0 2  1 0 0 0  0 0 1 0  0 0 0 1 ";
// The first column, the image of the X axis, is all zeros, while the second is -1 0 0 with length
// 1. The matrices are written row by row with the move in the fourth column, and each string ends
// in a space so that two can be joined without fusing their numbers.
const char kFlat[] = "0 -1 0 0  0 0 0 0  0 0 1 0  0 0 0 1 ";
const char kZeros[] = "0 0 0 0  0 0 0 0  0 0 0 0  0 0 0 0 ";
// 1e300 fits a double but not a float, and the infinities and the NaN are not finite in either.
// The curves must still end up with finite values.
const char kHuge[] = "INF 0 0 1e300  0 -INF 0 NaN  0 0 1 0  0 0 0 1 ";

TEST_F(ColladaTest, BadMatrixChannelsAreWarnedOfAndKeepWhatTheyCan) {
  const std::string lTwo = std::string(kTurned) + kTurned;
  // The five animations share one target and use separate times, so their keys add up on the same
  // curves. The exception is animation 2: its time 0 is already taken by animation 1, so it cannot
  // change the number of keys either way.
  ASSERT_TRUE(ReadText(AnimatedDocument(
      // Three times for two matrices: two keys.
      Animation("1", "n/m", {{"INPUT", "0 1 2", 3}, {"OUTPUT", lTwo, 2, 16}}) +
      // A member of a matrix, tangents, and interpolations of another count.
      Animation("2", "n/m.X", {{"INPUT", "0", 1}, {"OUTPUT", kTurned, 1, 16}}) +
      Animation("3", "n/m",
                {{"INPUT", "3 4", 2}, {"OUTPUT", lTwo, 2, 16}, {"INTERPOLATION", "LINEAR", 1},
                 {"IN_TANGENT", "0 0", 2}}) +
      // Matrices that place nothing or overflow.
      Animation("4", "n/m", {{"INPUT", "5 6 7", 3}, {"OUTPUT", std::string(kTurned) + kZeros + kHuge, 3, 16}}) +
      Animation("5", "n/m", {{"INPUT", "8", 1}, {"OUTPUT", kFlat, 1, 16}}))));
  for (const char* lReport :
       {"Warning: The matrix animation n/m has 3 times and 2 matrices: only the first 2 are keyed",
        "Warning: unknown target in animation channel: X",
        "Warning: The matrix animation n/m has 1 interpolations for 2 times: its keys are linear",
        "Warning: The matrix animation n/m has tangents, which a matrix's translation, rotation and scaling cannot "
        "take: its smooth keys get automatic tangents"}) {
    EXPECT_TRUE(HasReport(lReport)) << lReport;
  }
  KFbxTakeNode* lTake = Take(mScene, "n");
  ASSERT_NE(lTake, nullptr);
  KFCurve* const lCurves[] = {lTake->GetTransformTranslationX(), lTake->GetTransformTranslationY(),
                              lTake->GetTransformTranslationZ(), lTake->GetTransformRotationX(),
                              lTake->GetTransformRotationY(),    lTake->GetTransformRotationZ(),
                              lTake->GetTransformScalingX(),     lTake->GetTransformScalingY(),
                              lTake->GetTransformScalingZ()};
  // A matrix key is split into translation, rotation and scaling, so all nine curves get a key at
  // every matrix time.
  for (KFCurve* lCurve : lCurves) {
    // The count is 2 + 2 + 3 + 1: animation 1 loses its third time for want of a matrix, and
    // animations 3, 4 and 5 keep theirs.
    ASSERT_EQ(lCurve->KeyGetCount(), 8);
    for (int k = 0; k < 8; ++k) {
      EXPECT_TRUE(std::isfinite(lCurve->KeyGetValue(k))) << k;
      // Animation 3 has a single interpolation for two times and falls back to linear; the others
      // that add keys give none.
      EXPECT_EQ(lCurve->KeyGetInterpolation(k), KFCURVE_INTERPOLATION_LINEAR) << k;
    }
  }
  // Keys 0 to 4 come from the turned matrix and move by 2. Key 5 is the matrix of zeros, key 6 has
  // 1e300 cut down to the largest float, and key 7 is the flat matrix, which does not move.
  EXPECT_EQ(Values(lTake->GetTransformTranslationX()), (std::vector<double>{2, 2, 2, 2, 2, 0, FLT_MAX, 0}));
  EXPECT_NEAR(lTake->GetTransformRotationZ()->KeyGetValue(0), 90.0, 1e-4);
  // The matrix of zeros keeps the turn of the key before it.
  EXPECT_NEAR(lTake->GetTransformRotationZ()->KeyGetValue(5), 90.0, 1e-4);
  EXPECT_EQ(lTake->GetTransformScalingX()->KeyGetValue(5), 0.0);
  // A matrix flat along one axis keeps the turn the two others show.
  EXPECT_NEAR(lTake->GetTransformRotationZ()->KeyGetValue(7), 90.0, 1e-4);
  EXPECT_EQ(lTake->GetTransformScalingX()->KeyGetValue(7), 0.0);
  // The Y column still has length 1 although X is flattened to 0, so the loss of one axis must not
  // spread to the scaling of another.
  EXPECT_NEAR(lTake->GetTransformScalingY()->KeyGetValue(7), 1.0, 1e-6);
}

TEST_F(ColladaTest, AnimationErrors) {
  // A missing shape makes the whole read fail, whereas a missing node, as in "nobody/t.X", only
  // gives a warning. The target has no slash, so it is looked up as a morph weight.
  EXPECT_FALSE(ReadText(AnimatedDocument(Animation("1", "nothing(0)", {{"INPUT", "0", 1}, {"OUTPUT", "0", 1}}))));
  EXPECT_TRUE(HasReport("ERROR: shape not found for animation: nothing(0)"));
}

// A sampler whose source the animation lacks, or holds in a form that cannot
// be read (a count beyond its numbers), drops its own channel, named with
// the sampler and the source; the document's other channels, nested or
// not, its geometry and its camera read.
TEST_F(ColladaTest, ASamplerWithoutItsSourceDropsItsChannelAlone) {
  const std::string lPath = DataPath("animation_lost_sources.dae");
  // The schema check runs only where the schema is at hand; the rest of the test does not depend
  // on it. The file is expected to pass it, so the lost sources have to be noticed by the reader
  // itself.
  if (HaveColladaSchema()) {
    EXPECT_EQ(ValidateCollada(lPath), 0);
  }
  ASSERT_TRUE(ReadFile(lPath));
  const std::string kTail = "; the document's other channels are read";
  // Counting the reports, rather than asking whether one exists, also catches a warning given
  // twice for the same channel.
  EXPECT_EQ(CountReports("Warning: animation channel \"Box/location.Y\" not read: the INPUT of its sampler "
                         "\"Box-location-Y-sampler\" is the source \"#Box-location-Y-input\", which the animation "
                         "does not hold" + kTail),
            1);
  EXPECT_EQ(CountReports("Warning: animation channel \"Box/location.Z\" not read: the INPUT of its sampler "
                         "\"Box-location-Z-sampler\" is the source \"#Box-location-Z-input\", which the animation "
                         "holds in a form that cannot be read (reading array in <source>)" + kTail),
            1);
  KFbxNode* lBox = mScene->FindNodeByName("Box");
  ASSERT_NE(lBox, nullptr);
  ASSERT_NE(lBox->GetMesh(), nullptr);
  KFbxNode* lShot = mScene->FindNodeByName("Shot");
  ASSERT_NE(lShot, nullptr);
  ASSERT_NE(lShot->GetCamera(), nullptr);
  KFbxTakeNode* lTake = Take(mScene, "Box");
  ASSERT_NE(lTake, nullptr);
  // A dropped channel leaves its curve in place with no keys, just like an axis that was never
  // animated.
  EXPECT_EQ(lTake->GetTransformTranslationY()->KeyGetCount(), 0);
  EXPECT_EQ(lTake->GetTransformTranslationZ()->KeyGetCount(), 0);
  // The X channel has both its sources and keeps its two keys. The count is asserted first because
  // key 1 is read next.
  ASSERT_EQ(lTake->GetTransformTranslationX()->KeyGetCount(), 2);
  EXPECT_EQ(lTake->GetTransformTranslationX()->KeyGetValue(1), 5.0f);
  ASSERT_EQ(lTake->GetTransformRotationZ()->KeyGetCount(), 2);
  EXPECT_NEAR(lTake->GetTransformRotationZ()->KeyGetValue(1), 90.0, 1e-4);
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
