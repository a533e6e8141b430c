// Numbers and animations through a written document: the shortest texts
// that read back exactly, key times that come back to their tick, Bezier
// handles with their weights, and cameras' fields of view and roll, from
// the toolkit's own scenes and from documents in the forms other programs
// write.
#include <libxml/tree.h>

#include <cmath>
#include <limits>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurvekey.h"
#include "collada/internal/kcolladaelement.h"
#include "collada_writer_test_util.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"

namespace zevude_2006_11_1 {
namespace test {
namespace {

// Checks numbers first as bare texts and then inside animation curves. The two ColladaRealText
// tests call the formatting and parsing functions directly. The fixture tests either key curves in
// code, export them and read the result back, or feed in a handwritten document and look at the
// curves it gives. Times are compared as whole ticks of this constant's rate, so a loss too small
// to see in seconds still fails. Slopes and weights are held to tolerances where a handle point
// has to be divided back into them.
constexpr long long kTicksPerSecond = 46186158000LL;

// The second argument says that the value was held in single precision. It shortens the text when
// the double is exactly a float: 0.1f widened to double gives "0.1" with the flag and
// "0.10000000149011612" without it. A value such as 0.63, which no float equals, keeps its double
// text even with the flag set.
TEST(ColladaRealText, ShortestTextThatReadsBackExactly) {
  struct Case {
    double value;
    bool single;
    const char* text;
  };
  const Case kCases[] = {
      {0.1, false, "0.1"},
      {1e-7, false, "1e-07"},
      {-0.5, false, "-0.5"},
      {3.0, false, "3"},
      {1.0 / 3.0, false, "0.3333333333333333"},
      // A value held in single precision, as its float.
      {static_cast<double>(0.1f), true, "0.1"},
      {static_cast<double>(0.1f), false, "0.10000000149011612"},
      {static_cast<double>(0.63f), true, "0.63"},
      {static_cast<double>(1.007939f), true, "1.007939"},
      {static_cast<double>(1.007939f), false, "1.0079389810562134"},
      {static_cast<double>(-2.25f), true, "-2.25"},
      {-0.0, true, "-0"},
      // Values no float holds exactly keep their double text.
      {0.63, true, "0.63"},
      {1.0 / 3.0, true, "0.3333333333333333"},
      {1e300, true, "1e+300"},
      {5e-324, true, "5e-324"},
      // The smallest subnormal float, the largest float.
      {static_cast<double>(std::numeric_limits<float>::denorm_min()), true, "1e-45"},
      {static_cast<double>(std::numeric_limits<float>::max()), true, "3.4028235e+38"},
      {std::numeric_limits<double>::quiet_NaN(), false, "NaN"},
      {std::numeric_limits<double>::infinity(), false, "INF"},
      {-std::numeric_limits<double>::infinity(), false, "-INF"},
  };
  // The texts are compared rather than the numbers, because NaN equals nothing, itself included,
  // and -0 compares equal to 0. A numeric check would fail on the first and miss a lost sign on
  // the second.
  for (const Case& lCase : kCases) {
    EXPECT_STREQ(ColladaRealText(lCase.value, lCase.single).Buffer(), lCase.text) << lCase.text;
  }
  // Every key time of a tick comes back through its text to the same tick.
  for (long long lTicks : {36948926400LL, 76976929952LL, 77130883860LL, 1LL, 4618615800123LL}) {
    // These tick counts lie well below 2^53, so both operands convert to double without loss and
    // the division is the one rounding step. The first count is exactly 0.8 s, the second is 48
    // ticks short of 5/3 s, and the last is 100 s and 123 ticks.
    const double lSeconds = static_cast<double>(lTicks) / static_cast<double>(kTicksPerSecond);
    KString lText = ColladaRealText(lSeconds);
    std::vector<double> lRead;
    ColladaAppendWideRealList(lText.Buffer(), lRead);
    ASSERT_EQ(lRead.size(), 1u);
    // Strict equality is meant here. If the double comes back bit for bit, whatever turns seconds
    // into ticks receives the same input as before the writing, so it gives the same tick.
    EXPECT_EQ(lRead[0], lSeconds) << lText.Buffer();
  }
}

TEST(ColladaRealText, WideListsReadEveryFormToTheNearestDouble) {
  std::vector<double> lValues;
  // One list mixes the separators (space, tab, line break, also at both ends) with a leading plus,
  // a lower and an upper case exponent and a number without a decimal point. Five tokens must give
  // five values, each equal to the double the compiler makes of the same literal.
  ColladaAppendWideRealList(" 0.1\t+2.5e-3\n-1.6666667 1E2 7 ", lValues);
  ASSERT_EQ(lValues.size(), 5u);
  EXPECT_EQ(lValues[0], 0.1);
  EXPECT_EQ(lValues[1], 0.0025);
  EXPECT_EQ(lValues[2], -1.6666667);
  EXPECT_EQ(lValues[3], 100.0);
  EXPECT_EQ(lValues[4], 7.0);
  // Tokens of other forms read as the single-precision parser reads them.
  lValues.clear();
  // The list had to be emptied first because the function appends to what is there. "1,5" gives
  // the single value 1: reading stops at the comma and the 5 does not turn into a value of its
  // own, so the size is 2. "inf" is held to the largest float instead of becoming infinite.
  ColladaAppendWideRealList("1,5 inf", lValues);
  ASSERT_EQ(lValues.size(), 2u);
  EXPECT_EQ(lValues[0], 1.0);
  EXPECT_EQ(lValues[1], static_cast<double>(std::numeric_limits<float>::max()));
}

class ColladaAnimationRoundTripTest : public ColladaWriterTest {
 protected:
  // The curve of pNode's current take that pGet gives.
  template <typename Getter>
  static KFCurve* CurveOf(KFbxNode* pNode, Getter pGet) {
    // A missing node, a node without a current take and a getter that finds no curve all end as
    // null. Tests can therefore pass the result of FindNodeByName straight in and assert once on
    // the curve. pGet is called with a take that exists, so the lambdas need no check of their
    // own.
    KFbxTakeNode* lTake = pNode ? pNode->GetCurrentTakeNode() : nullptr;
    return lTake ? pGet(lTake) : nullptr;
  }
};

// One curve carries the cases together: three kinds of interpolation, a side with a weight, a side
// without one, and a key whose two slopes differ. Five keys give each case a neighbour to be
// confused with if the writer or the reader shifts an index.
TEST_F(ColladaAnimationRoundTripTest, KeyTimesValuesAndWeightedTangentsComeBackExactly) {
  KFbxNode* lBox = AddNode("Box");
  KFCurve* lX = Take(lBox)->GetTransformTranslationX();
  // Times such as programs key at 30 and 24 frames a second, and odd ticks.
  const long long kTicks[] = {0, 36948926400LL, 76976929952LL, 77130883860LL, 92372316001LL};
  // The values are floats whose decimal texts are easy to shorten too far, such as 1/3 and
  // 1234.5677. They are compared with exact equality after the reading, so a text with one digit
  // too few fails.
  const float kValues[] = {0.1f, -2.75f, 1.0f / 3.0f, 1234.5677f, 0.0f};
  for (int i = 0; i < 5; ++i) lX->KeyAppendFast(KTime(kTicks[i]), kValues[i]);
  // User tangents make the slopes and weights set below the ones that count. The mode goes on all
  // five keys first, then keys 3 and 4 get their own interpolation, which leaves keys 0 to 2 with
  // the one the keys were appended with.
  for (int i = 0; i < 5; ++i) lX->KeySetTangentMode(i, KFCURVE_TANGENT_USER);
  lX->KeySetInterpolation(3, KFCURVE_INTERPOLATION_LINEAR);
  lX->KeySetInterpolation(4, KFCURVE_INTERPOLATION_CONSTANT);
  lX->KeySetRightDerivative(0, 2.5f);
  lX->KeySetRightTangentWeight(0, 0.125f);
  lX->KeySetLeftDerivative(1, -0.75f);
  lX->KeySetLeftTangentWeight(1, 0.625f);
  // The break lets key 1 have a slope of -0.75 on its left and 4 on its right. The right slope is
  // set after it, so that it does not have to agree with the left one. Both are checked after the
  // reading.
  lX->KeySetBreak(1, true);
  lX->KeySetRightDerivative(1, 4.0f);
  std::string lText = Export();
  ASSERT_FALSE(lText.empty());
  // The handles are points (time, value) read by X and Y.
  EXPECT_TRUE(Contains(lText, "<param name=\"X\" type=\"float\"/>"));
  KFbxScene* lBack = ReadBack();
  KFCurve* lBackX = CurveOf(lBack->FindNodeByName("Box"), [](KFbxTakeNode* t) { return t->GetTransformTranslationX(); });
  ASSERT_NE(lBackX, nullptr);
  ASSERT_EQ(lBackX->KeyGetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(lBackX->KeyGetTime(i).Get(), kTicks[i]) << i;
    EXPECT_EQ(lBackX->KeyGetValue(i), kValues[i]) << i;
    EXPECT_EQ(lBackX->KeyGetInterpolation(i), lX->KeyGetInterpolation(i)) << i;
  }
  // A slope is not written as such: the document holds a handle point, and the reader divides its
  // rise by its run. That costs a few last bits, hence a comparison within float rounding here and
  // 1e-4 for the weights, while times and values above are compared exactly.
  EXPECT_FLOAT_EQ(lBackX->KeyGetRightDerivative(0), 2.5f);
  EXPECT_TRUE(lBackX->KeyIsRightTangentWeighted(0));
  EXPECT_NEAR(lBackX->KeyGetRightTangentWeight(0), 0.125, 1e-4);
  EXPECT_FLOAT_EQ(lBackX->KeyGetLeftDerivative(1), -0.75f);
  EXPECT_TRUE(lBackX->KeyIsLeftTangentWeighted(1));
  EXPECT_NEAR(lBackX->KeyGetLeftTangentWeight(1), 0.625, 1e-4);
  EXPECT_FLOAT_EQ(lBackX->KeyGetRightDerivative(1), 4.0f);
  // An unweighted side stays unweighted.
  EXPECT_FALSE(lBackX->KeyIsRightTangentWeighted(1));
  // Key 1 was given a weight on its left side alone. The right side must come back with the
  // default weight and without the weighted flag, although its handle stands in the document as a
  // point like the others.
  EXPECT_NEAR(lBackX->KeyGetRightTangentWeight(1), KFCURVE_DEFAULT_WEIGHT, 1e-6);
}

// A document as other programs write it: a centimetre unit, Z up, an
// animated camera whose field of view is keyed at 0.8 and 1.6666667
// seconds with Bezier handles as points, and a node's keys with handles
// of other weights than one third.
const char kCameraDocument[] =
    "<asset><unit meter='0.01' name='centimeter'/><up_axis>Z_UP</up_axis></asset>"
    "<library_cameras><camera id='cam-lib'><optics><technique_common><perspective>"
    "<yfov sid='yfov'>40</yfov><aspect_ratio>1.5</aspect_ratio><znear>1</znear><zfar>1000</zfar>"
    "</perspective></technique_common></optics></camera></library_cameras>"
    "<library_animations><animation id='cam-fov'>"
    "<source id='t'><float_array id='ta' count='2'>0.8 1.6666667</float_array><technique_common>"
    "<accessor source='#ta' count='2'><param name='TIME' type='float'/></accessor></technique_common></source>"
    "<source id='v'><float_array id='va' count='2'>40 55</float_array><technique_common>"
    "<accessor source='#va' count='2'><param name='ANGLE' type='float'/></accessor></technique_common></source>"
    "<source id='i'><float_array id='ia' count='4'>0.5 40 1.3777778 51</float_array><technique_common>"
    "<accessor source='#ia' count='2' stride='2'><param name='X' type='float'/><param name='Y' type='float'/>"
    "</accessor></technique_common></source>"
    "<source id='o'><float_array id='oa' count='4'>1.0888889 43 2 55</float_array><technique_common>"
    "<accessor source='#oa' count='2' stride='2'><param name='X' type='float'/><param name='Y' type='float'/>"
    "</accessor></technique_common></source>"
    "<source id='n'><Name_array id='na' count='2'>BEZIER BEZIER</Name_array><technique_common>"
    "<accessor source='#na' count='2'><param name='INTERPOLATION' type='Name'/></accessor></technique_common>"
    "</source>"
    "<sampler id='s'><input semantic='INPUT' source='#t'/><input semantic='OUTPUT' source='#v'/>"
    "<input semantic='IN_TANGENT' source='#i'/><input semantic='OUT_TANGENT' source='#o'/>"
    "<input semantic='INTERPOLATION' source='#n'/></sampler>"
    "<channel source='#s' target='cam-lib/yfov'/></animation></library_animations>"
    "<library_visual_scenes><visual_scene id='scene'>"
    "<node id='cam' name='cam'><translate sid='translate'>0 -500 100</translate>"
    "<instance_camera url='#cam-lib'/></node></visual_scene></library_visual_scenes>"
    "<scene><instance_visual_scene url='#scene'/></scene>";

// The document animates the camera in the library (cam-lib/yfov), yet the curve is looked for in
// the take of the node that instances that camera. The test follows the value across that step and
// then sends the scene through an export and a second reading.
TEST_F(ColladaAnimationRoundTripTest, CameraDocumentOfOtherProgramsKeepsTimesAndHandles) {
  std::string lText = Document(kCameraDocument);
  // The fixture's asset comes before the libraries: no empty asset.
  lText.replace(lText.find("<asset/>"), 8, "");
  ASSERT_TRUE(ReadText(lText));
  KFbxGlobalSettings* lSettings = mScene->GetGlobalSettings();
  ASSERT_NE(lSettings, nullptr);
  // The scale factor counts centimetres in a unit, so the document's 0.01 metre gives 1.0. The up
  // axis checked below comes back as 3, for Z_UP.
  EXPECT_NEAR(lSettings->GetSystemUnit().GetScaleFactor(), 1.0, 1e-12);
  int lSign = 0;
  EXPECT_EQ(lSettings->GetAxisSystem().GetUpAxis(lSign), 3);
  KFbxNode* lCam = mScene->FindNodeByName("cam");
  ASSERT_NE(lCam, nullptr);
  KFCurve* lFov = CurveOf(lCam, [](KFbxTakeNode* t) { return t->GetFieldOfView(); });
  ASSERT_NE(lFov, nullptr);
  ASSERT_EQ(lFov->KeyGetCount(), 2);
  // The tick nearest to each time.
  EXPECT_EQ(lFov->KeyGetTime(0).Get(), std::llround(0.8 * kTicksPerSecond));
  // 1.6666667 is a rounded text for 5/3, and it is taken at its word: the expected tick is the one
  // nearest to the written number, about 1540 ticks after 5/3 s. The reader must not snap it to a
  // frame.
  EXPECT_EQ(lFov->KeyGetTime(1).Get(), std::llround(1.6666667 * kTicksPerSecond));
  // The out handle of key 0 lies a third of the way in time (unweighted),
  // 3 up: slope 3 / (0.8666667 / 3).
  const double lSpan = 1.6666667 - 0.8;
  // In numbers, the handle rises from 40 to 43 while time runs from 0.8 to 1.0888889, which is 3 /
  // 0.2888889, about 10.38 a second. The in handle of key 1 rises from 51 to 55 over the same
  // length of time, about 13.85.
  EXPECT_NEAR(lFov->KeyGetRightDerivative(0), 3.0 / (1.0888889 - 0.8), 1e-3);
  EXPECT_FALSE(lFov->KeyIsRightTangentWeighted(0));
  // The in handle of key 1 lies at a third too; its slope 4 / (1.6666667 -
  // 1.3777778).
  EXPECT_NEAR(lFov->KeyGetLeftDerivative(1), 4.0 / (1.6666667 - 1.3777778), 1e-3);
  // This line checks the document rather than the reader. The handle's share of the span is
  // 0.2888889 / 0.8666667, which differs from one third by less than 1e-6 because the texts are
  // rounded. It shows why the side above has to count as unweighted in spite of that small
  // difference.
  EXPECT_NEAR((1.0888889 - 0.8) / lSpan, 1.0 / 3.0, 1e-6);

  // The same through the toolkit's own document: times, values and
  // handles as read.
  std::string lWritten = Export();
  ASSERT_FALSE(lWritten.empty());
  KFbxScene* lBack = ReadBack();
  KFCurve* lBackFov = CurveOf(lBack->FindNodeByName("cam"), [](KFbxTakeNode* t) { return t->GetFieldOfView(); });
  ASSERT_NE(lBackFov, nullptr);
  ASSERT_EQ(lBackFov->KeyGetCount(), 2);
  // The second reading is compared with the curve of the first and not with the document's
  // numbers, so this part tests the writer and reader against each other. Times and values must be
  // identical, and slopes may differ by float rounding.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lBackFov->KeyGetTime(i).Get(), lFov->KeyGetTime(i).Get());
    EXPECT_EQ(lBackFov->KeyGetValue(i), lFov->KeyGetValue(i));
  }
  EXPECT_FLOAT_EQ(lBackFov->KeyGetRightDerivative(0), lFov->KeyGetRightDerivative(0));
  EXPECT_FLOAT_EQ(lBackFov->KeyGetLeftDerivative(1), lFov->KeyGetLeftDerivative(1));
}

// The sources here name no parameters and their accessors no array, so the reader has the stride
// of 2 alone to tell that the handles are pairs of time and value. The target box/t.X picks the X
// component of the translation whose sid is t.
TEST_F(ColladaAnimationRoundTripTest, HandlesOfOtherWeightsAreRead) {
  // A node keyed at 0 and 2 s: the out handle of key 0 at 0.5 s (a weight
  // of 1/4), the in handle of key 1 at 1 s (1/2).
  const std::string lAnimation =
      "<library_animations><animation id='a'>"
      "<source id='t'><float_array count='2'>0 2</float_array><technique_common><accessor count='2'/>"
      "</technique_common></source>"
      "<source id='v'><float_array count='2'>0 10</float_array><technique_common><accessor count='2'/>"
      "</technique_common></source>"
      "<source id='i'><float_array count='4'>-0.5 0 1 4</float_array><technique_common>"
      "<accessor count='2' stride='2'/></technique_common></source>"
      "<source id='o'><float_array count='4'>0.5 1 2.5 10</float_array><technique_common>"
      "<accessor count='2' stride='2'/></technique_common></source>"
      "<source id='n'><Name_array count='2'>BEZIER BEZIER</Name_array><technique_common>"
      "<accessor count='2'/></technique_common></source>"
      "<sampler id='s'><input semantic='INPUT' source='#t'/><input semantic='OUTPUT' source='#v'/>"
      "<input semantic='IN_TANGENT' source='#i'/><input semantic='OUT_TANGENT' source='#o'/>"
      "<input semantic='INTERPOLATION' source='#n'/></sampler>"
      "<channel source='#s' target='box/t.X'/></animation></library_animations>";
  ASSERT_TRUE(ReadText(Document(lAnimation +
                                "<library_visual_scenes><visual_scene id='vs'><node id='box'>"
                                "<translate sid='t'>0 0 0</translate></node></visual_scene></library_visual_scenes>"
                                "<scene><instance_visual_scene url='#vs'/></scene>")));
  KFCurve* lX =
      CurveOf(mScene->FindNodeByName("box"), [](KFbxTakeNode* t) { return t->GetTransformTranslationX(); });
  ASSERT_NE(lX, nullptr);
  ASSERT_EQ(lX->KeyGetCount(), 2);
  // Key 0 stands at (0, 0) and its out handle at (0.5, 1): the weight is 0.5 / 2 = 0.25 and the
  // slope 1 / 0.5 = 2. Key 1 stands at (2, 10) and its in handle at (1, 4): the weight is (2 - 1)
  // / 2 = 0.5 and the slope (10 - 4) / (2 - 1) = 6. The other two handles point out of the curve.
  EXPECT_TRUE(lX->KeyIsRightTangentWeighted(0));
  EXPECT_NEAR(lX->KeyGetRightTangentWeight(0), 0.25, 1e-4);
  EXPECT_NEAR(lX->KeyGetRightDerivative(0), 2.0, 1e-5);
  EXPECT_TRUE(lX->KeyIsLeftTangentWeighted(1));
  EXPECT_NEAR(lX->KeyGetLeftTangentWeight(1), 0.5, 1e-4);
  EXPECT_NEAR(lX->KeyGetLeftDerivative(1), 6.0, 1e-5);
}

TEST_F(ColladaAnimationRoundTripTest, CameraFieldsOfViewAndRollAreWrittenAndRead) {
  struct Case {
    KFbxCamera::ECameraApertureMode mode;
    const char* element;
  };
  const Case kCases[] = {{KFbxCamera::eHORIZONTAL, "xfov"},
                         {KFbxCamera::eVERTICAL, "yfov"},
                         {KFbxCamera::eHORIZONTAL_AND_VERTICAL, "xfov"}};
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.element);
    // Each aperture mode gets a scene of its own, handed to Export explicitly, so the camera of an
    // earlier pass cannot appear in the text or answer to the name "Cam" when the document is read
    // back.
    KFbxScene* lScene = KFbxScene::Create(mManager, "");
    KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
    KFbxNode* lNode = KFbxNode::Create(mManager, "Cam");
    lScene->GetRootNode()->AddChild(lNode);
    lNode->SetNodeAttribute(lCamera);
    lCamera->SetApertureMode(lCase.mode);
    lCamera->SetDefaultRoll(12.5);
    KFbxTakeNode* lTake = Take(lNode);
    // With both angles in use the curves are FieldOfViewX and FieldOfViewY; in the other two modes
    // a single FieldOfView serves. lFovY stays null in those, and the code below uses that as its
    // sign that there is no second angle to key or to check.
    const bool lBoth = lCase.mode == KFbxCamera::eHORIZONTAL_AND_VERTICAL;
    KFCurve* lFov = lBoth ? lTake->GetFieldOfViewX() : lTake->GetFieldOfView();
    KFCurve* lFovY = lBoth ? lTake->GetFieldOfViewY() : nullptr;
    KFCurve* lRoll = lTake->GetRoll();
    ASSERT_TRUE(lFov && lRoll);
    lFov->KeyAppendFast(KTime(36948926400LL), 40.0f);
    lFov->KeyAppendFast(KTime(76976929952LL), 55.5f);
    if (lFovY) {
      // The Y curve starts at 0 where the X curve starts at 0.8 s, and it ends at 35.25 where X
      // ends at 55.5. Were the two angles swapped or one written twice, the values checked at the
      // end would differ.
      lFovY->KeyAppendFast(KTime(0), 30.0f);
      lFovY->KeyAppendFast(KTime(76976929952LL), 35.25f);
    }
    lRoll->KeyAppendFast(KTime(0), -5.0f);
    lRoll->KeyAppendFast(KTime(92372316000LL), 20.0f);
    std::string lText = Export(WriterOptions(), lScene);
    ASSERT_FALSE(lText.empty());
    // The static roll and its animation are separate things in the document: the element holds the
    // default of 12.5, and its sid is what the channel's target "Cam-lib/roll" points to. Without
    // the element the channel would have nothing to address.
    EXPECT_TRUE(Contains(lText, "<roll sid=\"roll\">12.5</roll>"));
    EXPECT_TRUE(Contains(lText, "target=\"Cam-lib/roll\""));
    KFbxScene* lBack = ReadBack();
    KFbxNode* lBackNode = lBack->FindNodeByName("Cam");
    ASSERT_NE(lBackNode, nullptr);
    ASSERT_NE(lBackNode->GetCamera(), nullptr);
    // The mode has to be recovered from which angles the document holds, since both single modes
    // keep their curve under the same FieldOfView name. If it came back wrong, the getter chosen
    // below by lBoth could find no keys.
    EXPECT_EQ(lBackNode->GetCamera()->GetApertureMode(), lCase.mode);
    EXPECT_EQ(lBackNode->GetCamera()->GetDefaultRoll(), 12.5);
    KFbxTakeNode* lBackTake = lBackNode->GetCurrentTakeNode();
    ASSERT_NE(lBackTake, nullptr);
    KFCurve* lBackFov = lBoth ? lBackTake->GetFieldOfViewX() : lBackTake->GetFieldOfView();
    KFCurve* lBackRoll = lBackTake->GetRoll();
    ASSERT_TRUE(lBackFov && lBackRoll);
    ASSERT_EQ(lBackFov->KeyGetCount(), 2);
    EXPECT_EQ(lBackFov->KeyGetTime(1).Get(), 76976929952LL);
    EXPECT_EQ(lBackFov->KeyGetValue(1), 55.5f);
    ASSERT_EQ(lBackRoll->KeyGetCount(), 2);
    EXPECT_EQ(lBackRoll->KeyGetTime(1).Get(), 92372316000LL);
    EXPECT_EQ(lBackRoll->KeyGetValue(0), -5.0f);
    if (lFovY) {
      KFCurve* lBackFovY = lBackTake->GetFieldOfViewY();
      ASSERT_NE(lBackFovY, nullptr);
      ASSERT_EQ(lBackFovY->KeyGetCount(), 2);
      EXPECT_EQ(lBackFovY->KeyGetValue(1), 35.25f);
    }
  }
}

TEST_F(ColladaAnimationRoundTripTest, AnglesTheApertureModeDoesNotUseAreReported) {
  KFbxCamera* lCamera = KFbxCamera::Create(mManager, "");
  KFbxNode* lNode = AddNode("Cam");
  lNode->SetNodeAttribute(lCamera);
  lCamera->SetApertureMode(KFbxCamera::eVERTICAL);
  KFbxTakeNode* lTake = Take(lNode);
  // Both curves get the same two keys, so the aperture mode alone decides their fate. With
  // eVERTICAL the FieldOfView curve becomes the yfov channel, and FieldOfViewX is reported as not
  // written.
  for (KFCurve* lCurve : {lTake->GetFieldOfView(), lTake->GetFieldOfViewX()}) {
    ASSERT_NE(lCurve, nullptr);
    lCurve->KeyAppendFast(KTime(0), 30.0f);
    lCurve->KeyAppendFast(KTime(kTicksPerSecond), 45.0f);
  }
  std::string lText = Export();
  EXPECT_TRUE(Contains(lText, "target=\"Cam-lib/yfov\""));
  EXPECT_TRUE(HasReport("Warning: The FieldOfViewX animation of camera \"Cam\" is not written: the camera's aperture "
                        "mode takes no angle from it"));
  EXPECT_FALSE(HasReport("Warning: The FieldOfView animation of camera \"Cam\" is not written: the camera's aperture "
                         "mode takes no angle from it"));
}

}  // namespace
}  // namespace test
}  // namespace zevude_2006_11_1
