/*
 * Runs the curve filters on small curves and node trees built in memory, then reads back key
 * times, values, counts and the last error. Filters edit the curves in place, so results are read
 * from the same objects that were passed in. Most key times are written as frame numbers at 30 per
 * second, turned into ticks on the way in and back into frames for the comparison. Settings stay
 * on a filter between calls, so the order of setters, Reset and Apply inside a test matters.
 */
#include "animation/filters/kfcurvefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterconstantkeyreducer.h"
#include "animation/filters/kfcurvefiltergimblekiller.h"
#include "animation/filters/kfcurvefilterkeyreducer.h"
#include "animation/filters/kfcurvefilterkeysync.h"
#include "animation/filters/kfcurvefilterresample.h"
#include "animation/filters/kfcurvefiltertimeshiftandscale.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kproperty.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

// Holds root nodes. Children are handed to Add as raw pointers and must not be wrapped in a Node
// as well.
typedef std::unique_ptr<KFCurveNode> Node;

// The ticks of one frame are worked out before multiplying, and the cast drops any fraction of a
// tick. Half frames and negative frames are valid input, and the tests use both.
KTime Frames(double pFrames) {
  return KTime(static_cast<int64_t>(KTIME_TICKS_PER_SECOND / 30 * pFrames));
}

// A filter that records the curves it is applied to and fails on one.
class Recorder : public KFCurveFilter {
 public:
  Recorder() : KFCurveFilter("Recorder", kMessages, 1) { Reset(); }
  // The curve is recorded before the comparison, so a failing curve shows up in mSeen too. With
  // mFailing left null, any real curve succeeds. This override hides the base class overloads for
  // curve arrays and nodes, which is why the using declaration follows.
  bool Apply(KFCurve* pCurve) override {
    mSeen.push_back(pCurve);
    return pCurve != mFailing;
  }
  using KFCurveFilter::Apply;
  std::vector<KFCurve*> mSeen;
  KFCurve* mFailing = nullptr;
  static constexpr const char* kMessages[1] = {"x"};
};

TEST(CurveFilter, KeyIndexRangesOfTheSpan) {
  Recorder lFilter;
  EXPECT_EQ(lFilter.GetStartTime(), KTIME_MINUS_INFINITE);
  EXPECT_EQ(lFilter.GetStopTime(), KTIME_INFINITE);
  KFCurve lCurve;
  // A curve without keys has no valid index, so both ends give -1.
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), -1);
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), -1);
  for (int f : {0, 10, 20}) AddKey(&lCurve, Frames(f), 0);
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), 0);
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), 2);
  // The keys lie at 0, 10 and 20. For a span of just 15, both ends give index 1, the key at 10:
  // the start index is the key at or before the start time, not the first key inside the span.
  lFilter.SetStartTime(Frames(15));
  lFilter.SetStopTime(Frames(15));
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), 1);
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), 1);
  // A stop before the first key is held at index 0 and does not give -1, which is kept for a curve
  // without keys.
  lFilter.SetStopTime(Frames(-5));
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), 0);
  lFilter.SetStartTime(Frames(25));
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), 2);
}

TEST(CurveFilter, WalksGoOnAfterAChildFails) {
  Recorder lFilter;
  // An array of no curves counts as success for both calls, and the null pointer is accepted along
  // with the count of zero.
  EXPECT_TRUE(lFilter.Apply(static_cast<KFCurve**>(nullptr), 0));
  EXPECT_TRUE(lFilter.NeedApply(static_cast<KFCurve**>(nullptr), 0));
  Node lRoot(Leaf("root"));
  lRoot->Add(Vector("T", nullptr, 1, 0, 0, 0));
  lRoot->Add(Leaf("last"));
  // The very first curve of the walk fails, so the four entries after it show that the walk went
  // on, and the result is still true.
  lFilter.mFailing = lRoot->Get(0)->Get(0)->GetKFCurve();
  EXPECT_TRUE(lFilter.Apply(lRoot.get(), true));
  ASSERT_EQ(lFilter.mSeen.size(), 5u);
  // Children come before their parent: T gives the first three entries, then comes the second
  // child, and the root's own curve is last.
  EXPECT_EQ(lFilter.mSeen[3], lRoot->Get(1)->GetKFCurve());
  EXPECT_EQ(lFilter.mSeen[4], lRoot->GetKFCurve());
  // mSeen only grows, so it is cleared before each new count.
  lFilter.mSeen.clear();
  EXPECT_TRUE(lFilter.Apply(lRoot.get(), false));
  // Without recursion just the root's own curve is visited.
  EXPECT_EQ(lFilter.mSeen.size(), 1u);
  // A node made with a null type has no curve here. Applying to it visits nothing and still
  // succeeds.
  Node lBare(KFCurveNodeCreate("bare", static_cast<KDataType*>(nullptr)));
  lFilter.mSeen.clear();
  EXPECT_TRUE(lFilter.Apply(lBare.get(), false));
  EXPECT_TRUE(lFilter.mSeen.empty());
}

TEST(CurveFilter, TypeRecords) {
  KFCurveFilterConstantKeyReducer lFilter;
  EXPECT_STREQ(lFilter.GetPlugTypeName(), "KFCurveFilterConstantKeyReducer");
  EXPECT_EQ(lFilter.GetPlugTypeId(), KFCurveFilterConstantKeyReducer::GetTypeId());
  // This compares pointers, so a class must hand out one shared type record and not a new one per
  // call.
  EXPECT_EQ(KFCurveFilterConstantKeyReducer::GetTypeInfo()->GetParent(),
            KFCurveFilter::GetTypeInfo());
  // IsA has to follow the parent records: the filter's own type, its base and KObject match, while
  // KProperty, which is not an ancestor, does not.
  EXPECT_TRUE(lFilter.IsA(KFCurveFilter::GetTypeId()));
  EXPECT_TRUE(lFilter.IsA(KObject::ClassTypeInfo().GetTypeId()));
  EXPECT_TRUE(lFilter.IsA(KFCurveFilterConstantKeyReducer::GetTypeId()));
  EXPECT_FALSE(lFilter.IsA(KProperty::ClassTypeInfo().GetTypeId()));
  EXPECT_STREQ(KFCurveFilter::GetTypeInfo()->GetName(), "KFCurveFilter");
}

TEST(ConstantKeyReducer, EqualKeysWithEachKeepFlag) {
  struct Case {
    bool mKeepFirstAndLast;
    bool mKeepOne;
    std::vector<int> mLeft;
  };
  // Ten equal keys leave nothing when both flags are off, the key at frame 0 with keep-one, and
  // the keys at 0 and 9 with keep-first-and-last.
  for (const Case& lCase : {Case{false, false, {}}, Case{false, true, {0}}, Case{true, false, {0, 9}}}) {
    KFCurve lCurve;
    for (int f = 0; f < 10; ++f) AddKey(&lCurve, Frames(f), 2.0f);
    KFCurveFilterConstantKeyReducer lFilter;
    lFilter.SetKeepFirstAndLast(lCase.mKeepFirstAndLast);
    lFilter.SetKeepOneKey(lCase.mKeepOne);
    EXPECT_TRUE(lFilter.Apply(&lCurve));
    ASSERT_EQ(lCurve.KeyGetCount(), static_cast<int>(lCase.mLeft.size()));
    for (size_t i = 0; i < lCase.mLeft.size(); ++i) {
      EXPECT_EQ(lCurve.KeyGetTime(static_cast<int>(i)), Frames(lCase.mLeft[i]));
    }
    // When the last key goes, its constant 2 moves into the curve's own value so that the curve
    // still evaluates to it. If a key stays, that value remains at 0.
    EXPECT_FLOAT_EQ(lCurve.GetValue(), lCase.mLeft.empty() ? 2.0f : 0.0f);
  }
  KFCurve lEmpty;
  KFCurveFilterConstantKeyReducer lFilter;
  EXPECT_FALSE(lFilter.Apply(&lEmpty));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "ConstantKeyReducer, No key to be filtered.");
  EXPECT_EQ(lFilter.GetLastErrorID(), 0);
}

TEST(ConstantKeyReducer, StepsKeepTheirEdges) {
  KFCurve lCurve;
  const float kValues[] = {0, 0, 0, 5, 5, 5, 5, 5, 9, 9};
  for (int f = 0; f < 10; ++f) AddKey(&lCurve, Frames(f), kValues[f]);
  KFCurveFilterConstantKeyReducer lFilter;
  EXPECT_TRUE(lFilter.Apply(&lCurve));
  ASSERT_EQ(lCurve.KeyGetCount(), 8);
  // Frames 0 and 5 are gone. This fits a window of two keys on either side, cut off at the curve's
  // ends: around 5 it covers 3 to 7, all of value 5, and around 0 it covers 0 to 2, all 0. The
  // window of frame 4 reaches back to 2, where the value is 0, so that key stays.
  const int kLeft[] = {1, 2, 3, 4, 6, 7, 8, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lCurve.KeyGetTime(i), Frames(kLeft[i])) << i;

  // A cubic user key blocks every key whose window holds it.
  KFCurve lBlocked;
  for (int f = 0; f < 7; ++f) {
    AddKey(&lBlocked, Frames(f), 1.0f,
           f == 3 ? KFCURVE_INTERPOLATION_CUBIC : KFCURVE_INTERPOLATION_LINEAR,
           f == 3 ? KFCURVE_TANGENT_USER : KFCURVE_TANGENT_AUTO);
  }
  // Key 3 lies in the windows of keys 1 to 5, so just the two outer keys, 0 and 6, can go.
  lFilter.Apply(&lBlocked);
  EXPECT_EQ(lBlocked.KeyGetCount(), 7 - 2);
}

TEST(ConstantKeyReducer, ThresholdsByNodeName) {
  for (const char* lParentName : {"Lcl Translation", "Lcl Rotation"}) {
    SCOPED_TRACE(lParentName);
    // The type is null, so the parent's name is all that tells the two runs apart.
    Node lParent(KFCurveNodeCreate(lParentName, static_cast<KDataType*>(nullptr)));
    KFCurveNode* lX = Leaf("X");
    lParent->Add(lX);
    // The values differ by 0.0001. That is too much for the translation threshold, so all five
    // keys stay, but within the rotation one, so all five go.
    const float kValues[] = {1.0f, 1.0001f, 1.0f, 1.0001f, 1.0f};
    for (int f = 0; f < 5; ++f) AddKey(lX->GetKFCurve(), Frames(f), kValues[f]);
    KFCurveFilterConstantKeyReducer lFilter;
    EXPECT_TRUE(lFilter.Apply(lParent.get(), true));
    // Index 4 is the first letter after "Lcl ".
    const bool lTranslation = lParentName[4] == 'T';
    EXPECT_EQ(lX->GetKFCurve()->KeyGetCount(), lTranslation ? 5 : 0);
    if (!lTranslation) {
      EXPECT_FLOAT_EQ(lX->GetKFCurve()->GetValue(), 1.0f);
    }
    // The threshold picked from the node name holds for that run alone. The filter's own tolerance
    // still reads 0.009 afterwards.
    EXPECT_DOUBLE_EQ(lFilter.GetValueTolerance(), 0.009);
  }
  // All constant-interpolated: refused, keys kept.
  Node lConstant(Leaf("c"));
  AddKey(lConstant->GetKFCurve(), Frames(0), 1, KFCURVE_INTERPOLATION_CONSTANT);
  AddKey(lConstant->GetKFCurve(), Frames(1), 1, KFCURVE_INTERPOLATION_CONSTANT);
  KFCurveFilterConstantKeyReducer lFilter;
  EXPECT_FALSE(lFilter.Apply(lConstant.get(), true));
  EXPECT_EQ(lConstant->GetKFCurve()->KeyGetCount(), 2);
  lConstant->SetQuaternionInterpolate(true);
  EXPECT_FALSE(lFilter.Apply(lConstant.get(), true));
}

}  // namespace


namespace {

// Divides by the same ticks per frame that Frames multiplies with, so whole frames come back
// exactly and can be compared with ==. Fractions of a frame need a tolerance.
std::vector<double> KeyFrames(const KFCurve& pCurve) {
  std::vector<double> lFrames;
  for (int i = 0; i < pCurve.KeyGetCount(); ++i) {
    lFrames.push_back(static_cast<double>(pCurve.KeyGetTime(i).Get()) /
                      static_cast<double>(KTIME_TICKS_PER_SECOND / 30));
  }
  return lFrames;
}

TEST(KeySync, UnionOfKeyTimesKeepingShapes) {
  KFCurve lA;
  KFCurve lB;
  AddKey(&lA, Frames(0), 0);
  AddKey(&lA, Frames(10), 10);
  AddKey(&lB, Frames(5), 3);
  KFCurve* lCurves[2] = {&lA, &lB};
  KFCurveFilterKeySync lFilter;
  EXPECT_TRUE(lFilter.NeedApply(lCurves, 2));
  // NeedApply gives its reason through the last error even when its answer is true.
  EXPECT_EQ(lFilter.GetLastErrorID(), 2);
  EXPECT_TRUE(lFilter.Apply(lCurves, 2));
  EXPECT_EQ(KeyFrames(lA), (std::vector<double>{0, 5, 10}));
  EXPECT_EQ(KeyFrames(lB), (std::vector<double>{0, 5, 10}));
  // A gets its new key halfway along the line from 0 to 10, so the value is 5. B has one key and
  // is 3 everywhere, so its new keys at 0 and 10 take 3.
  EXPECT_FLOAT_EQ(lA.KeyGetValue(1), 5.0f);
  EXPECT_FLOAT_EQ(lB.KeyGetValue(0), 3.0f);
  EXPECT_FLOAT_EQ(lB.KeyGetValue(2), 3.0f);
  EXPECT_FALSE(lFilter.NeedApply(lCurves, 2));

  // A span of 3 .. 7 adds only the key at 5 to A; keys at the span's ends
  // count.
  KFCurve lC;
  KFCurve lD;
  AddKey(&lC, Frames(0), 0);
  AddKey(&lC, Frames(10), 10);
  AddKey(&lD, Frames(3), 1);
  AddKey(&lD, Frames(5), 1);
  AddKey(&lD, Frames(7), 1);
  KFCurve* lSpan[2] = {&lC, &lD};
  lFilter.SetStartTime(Frames(3));
  lFilter.SetStopTime(Frames(7));
  lFilter.Apply(lSpan, 2);
  EXPECT_EQ(KeyFrames(lC), (std::vector<double>{0, 3, 5, 7, 10}));
  // D is unchanged, because C's keys at 0 and 10 lie outside the span and are not carried over.
  EXPECT_EQ(KeyFrames(lD), (std::vector<double>{3, 5, 7}));
}

TEST(KeySync, NeedApplyMessagesAndRefusals) {
  KFCurve lA;
  KFCurve lB;
  AddKey(&lA, Frames(0), 0);
  AddKey(&lA, Frames(10), 0);
  AddKey(&lB, Frames(0), 0);
  // Both curves have two keys, so comparing counts is not enough: the mismatch of 10 and 12 shows
  // up only in the key times.
  AddKey(&lB, Frames(12), 0);
  KFCurve* lCurves[2] = {&lA, &lB};
  KFCurveFilterKeySync lFilter;
  EXPECT_TRUE(lFilter.NeedApply(lCurves, 2));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "KeySyncFilter, keys are not synchronized.");
  // One curve has nothing to be synchronized with, so the call reports that no key changed.
  EXPECT_FALSE(lFilter.Apply(lCurves, 1));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "KeySyncFilter, No key were changed by filter.");
  EXPECT_FALSE(lFilter.Apply(&lA));
  // A null entry makes both calls return false, so a false from NeedApply does not by itself mean
  // that the curves are in sync.
  KFCurve* lWithNull[2] = {&lA, nullptr};
  EXPECT_FALSE(lFilter.Apply(lWithNull, 2));
  EXPECT_FALSE(lFilter.NeedApply(lWithNull, 2));

  // Nineteen children are accepted and twenty are refused. Every child has a single key at a frame
  // of its own, so after a successful run each one holds the union of 19 keys. The children are
  // handled although the call is not recursive.
  for (int lChildren : {19, 20}) {
    Node lNode(KFCurveNodeCreate("n", static_cast<KDataType*>(nullptr)));
    for (int i = 0; i < lChildren; ++i) {
      KFCurveNode* lChild = Leaf("c");
      AddKey(lChild->GetKFCurve(), Frames(i), 0);
      lNode->Add(lChild);
    }
    KFCurveFilterKeySync lSync;
    EXPECT_EQ(lSync.Apply(lNode.get(), false), lChildren == 19) << lChildren;
    if (lChildren == 20) {
      EXPECT_EQ(lSync.GetLastErrorID(), 4);
      EXPECT_STREQ(lSync.GetLastErrorString(),
                   "KeySyncFilter, Curve count is too mush. No support above 20 curves..");
    } else {
      EXPECT_EQ(lNode->Get(0)->GetKFCurve()->KeyGetCount(), 19);
    }
  }
  // A child without curve is refused.
  Node lHoles(Vector("T", nullptr, 0, 0, 0, 0));
  lHoles->Get(1)->SetKFCurve(nullptr);
  KFCurveFilterKeySync lSync;
  EXPECT_FALSE(lSync.Apply(lHoles.get(), false));
}

TEST(Unroll, NearestSolutionsToThePreviousKey) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  // From 170, the value -170 is 340 degrees away, but the equal angle 190 is only 20 away, so the
  // second key becomes 190. The third is compared with that new value: 175 is 15 away and stays.
  const float kX[] = {170, -170, 175};
  for (int f = 0; f < 3; ++f) {
    AddKey(lR->Get(0)->GetKFCurve(), Frames(f), kX[f]);
    AddKey(lR->Get(1)->GetKFCurve(), Frames(f), 0);
    AddKey(lR->Get(2)->GetKFCurve(), Frames(f), 0);
  }
  KFCurveFilterUnroll lFilter;
  EXPECT_TRUE(lFilter.Apply(lR.get(), true));
  KFCurve* lX = lR->Get(0)->GetKFCurve();
  ASSERT_EQ(lX->KeyGetCount(), 3);
  EXPECT_NEAR(lX->KeyGetValue(0), 170, 1e-4);
  EXPECT_NEAR(lX->KeyGetValue(1), 190, 1e-4);
  EXPECT_NEAR(lX->KeyGetValue(2), 175, 1e-4);

  // A first key of 370 comes back to 10; keys at other times are synchronised.
  KFCurve lCurves[3];
  AddKey(&lCurves[0], Frames(0), 370);
  AddKey(&lCurves[0], Frames(2), 380);
  // The union of the key times is 0, 1 and 2, so this curve grows from one key to three.
  AddKey(&lCurves[1], Frames(1), 0);
  AddKey(&lCurves[2], Frames(0), 0);
  KFCurve* lArray[3] = {&lCurves[0], &lCurves[1], &lCurves[2]};
  EXPECT_TRUE(lFilter.Apply(lArray, 3));
  EXPECT_NEAR(lCurves[0].KeyGetValue(0), 10, 1e-4);
  EXPECT_EQ(lCurves[1].KeyGetCount(), 3);

  // One key in the span: unchanged, true.
  Node lOne(Vector("R", nullptr, 2, 0, 0, 0));
  for (int c = 0; c < 3; ++c) AddKey(lOne->Get(c)->GetKFCurve(), Frames(0), 400);
  // The value 400 is not brought back to 40: with a single key there is no earlier one to compare
  // with, and the first key is not normalized either.
  EXPECT_TRUE(lFilter.Apply(lOne.get(), true));
  EXPECT_FLOAT_EQ(lOne->Get(0)->GetKFCurve()->KeyGetValue(0), 400);
}

TEST(Unroll, RefusalsAndThePathMetric) {
  KFCurveFilterUnroll lFilter;
  EXPECT_DOUBLE_EQ(lFilter.GetTolerance(), 0.25);
  KFCurve lCurve;
  EXPECT_FALSE(lFilter.Apply(&lCurve));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Unroll Filter, Works only on rotation CurveNodes.");
  Node lBare(Vector("R", nullptr, 0, 0, 0, 0));
  EXPECT_FALSE(lFilter.Apply(lBare.get(), true));
  Node lTwo(Vector("R", nullptr, 2, 0, 0, 0));
  // Rotation needs three children, and this leaves two.
  lTwo->Delete(2);
  EXPECT_FALSE(lFilter.Apply(lTwo.get(), true));
  Node lMissing(Vector("R", nullptr, 2, 0, 0, 0));
  lMissing->Get(1)->SetKFCurve(nullptr);
  EXPECT_FALSE(lFilter.Apply(lMissing.get(), true));
  EXPECT_EQ(lFilter.GetLastErrorID(), 2);
  Node lEmpty(Vector("R", nullptr, 2, 0, 0, 0));
  EXPECT_FALSE(lFilter.Apply(lEmpty.get(), true));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Unroll Filter, No key to be filtered.");

  // The metric is a score and not a distance: equal rotations give 100, not 0.
  const double lA[3] = {10, 20, 30};
  EXPECT_DOUBLE_EQ(RotationPathMetric(lA, lA), 100.0);
  const double lB[3] = {20, 20, 30};
  EXPECT_GT(RotationPathMetric(lA, lB), 0.0);
  // With path check a result equal to the reference always becomes it.
  lFilter.SetPathCheck(true);
  // SetPrecision writes the same value that GetTolerance reads.
  lFilter.SetPrecision(1000.0);
  EXPECT_DOUBLE_EQ(lFilter.GetTolerance(), 1000.0);
}

}  // namespace

namespace {

TEST(Resample, TwoLinearKeysBecomeElevenCubicKeys) {
  KFCurve lCurve;
  AddKey(&lCurve, Frames(0), 0);
  AddKey(&lCurve, Frames(10), 10);
  KFCurveFilterResample lFilter;
  EXPECT_EQ(lFilter.GetPeriod(), Frames(1));
  EXPECT_TRUE(lFilter.Apply(&lCurve));
  // Both ends of the span get a key, so ten periods of one frame make 10 + 1 = 11 keys. The linear
  // source keys are replaced by cubic ones.
  ASSERT_EQ(lCurve.KeyGetCount(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(lCurve.KeyGetTime(i), Frames(i));
    EXPECT_NEAR(lCurve.KeyGetValue(i), i, 1e-4);
    EXPECT_EQ(lCurve.KeyGetInterpolation(i), KFCURVE_INTERPOLATION_CUBIC);
  }
}

TEST(Resample, AlignedSpansMessagesAndKeptKeyTypes) {
  KFCurve lCurve;
  AddKey(&lCurve, Frames(0), 0);
  AddKey(&lCurve, Frames(10), 10);
  KFCurveFilterResample lFilter;
  lFilter.SetAlignToPeriod(true);
  lFilter.SetStartTime(Frames(2.5));
  lFilter.SetStopTime(Frames(7));
  EXPECT_TRUE(lFilter.Apply(&lCurve));
  // Aligning moves the start of 2.5 up to 3. The stop at 7 gets a key as well, and the old keys at
  // 0 and 10 stay because they lie outside the span.
  EXPECT_EQ(KeyFrames(lCurve), (std::vector<double>{0, 3, 4, 5, 6, 7, 10}));

  KFCurve lHalf;
  AddKey(&lHalf, Frames(0), 0);
  AddKey(&lHalf, Frames(10), 10);
  // Aligning is still on, yet this start is kept: the first new key lies at 0.5 and is not moved
  // up to 1.
  lFilter.SetStartTime(Frames(0.5));
  EXPECT_TRUE(lFilter.Apply(&lHalf));
  EXPECT_EQ(lHalf.KeyGetTime(1), Frames(0.5));

  lFilter.SetStartTime(Frames(4));
  // A span of zero length is refused.
  lFilter.SetStopTime(Frames(4));
  EXPECT_FALSE(lFilter.Apply(&lHalf));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Bad Interval");
  // The span is still 4 to 4, so this message shows that the period is checked before the
  // interval.
  lFilter.SetPeriod(KTime(0));
  EXPECT_FALSE(lFilter.Apply(&lHalf));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Bad Period");
  // Reset also restores the period of one frame. With the zero period left in place, the run that
  // samples frames 0 to 2 below could not succeed.
  lFilter.Reset();
  KFCurve lEmpty;
  EXPECT_FALSE(lFilter.Apply(&lEmpty));
  EXPECT_EQ(lFilter.GetLastErrorID(), 1);
  // A curve without keys can still be sampled once the span is finite: its own value, 4, goes into
  // each of the three new keys.
  lEmpty.SetValue(4.0f);
  lFilter.SetStartTime(Frames(0));
  lFilter.SetStopTime(Frames(2));
  EXPECT_TRUE(lFilter.Apply(&lEmpty));
  ASSERT_EQ(lEmpty.KeyGetCount(), 3);
  EXPECT_FLOAT_EQ(lEmpty.KeyGetValue(2), 4.0f);

  KFCurve lTyped;
  AddKey(&lTyped, Frames(0), 0, KFCURVE_INTERPOLATION_LINEAR);
  AddKey(&lTyped, Frames(2), 2, KFCURVE_INTERPOLATION_CUBIC, KFCURVE_TANGENT_TCB);
  AddKey(&lTyped, Frames(4), 0, KFCURVE_INTERPOLATION_LINEAR);
  KFCurveFilterResample lKeep;
  lKeep.SetKeepKeyTypes(true);
  EXPECT_TRUE(lKeep.Apply(&lTyped));
  ASSERT_EQ(lTyped.KeyGetCount(), 5);
  // A new key takes its interpolation from the source key that starts its segment: frame 1 is
  // linear from the key at 0, frame 3 cubic from the key at 2. The TCB tangent mode is not copied
  // and becomes auto.
  EXPECT_EQ(lTyped.KeyGetInterpolation(1), KFCURVE_INTERPOLATION_LINEAR);
  EXPECT_EQ(lTyped.KeyGetInterpolation(3), KFCURVE_INTERPOLATION_CUBIC);
  EXPECT_EQ(lTyped.KeyGetTangentMode(3), KFCURVE_TANGENT_AUTO);
}

TEST(TimeShiftAndScale, ResultsAndMessages) {
  struct Case {
    double mShift;
    double mScale;
    std::vector<double> mBefore;
    std::vector<double> mAfter;
  };
  // The shift comes before the scale: with shift 10 and scale 2, frame 5 goes to (5 + 10) * 2 =
  // 30. The other order would give 20.
  for (const Case& lCase : {Case{10, 1, {0, 5}, {10, 15}}, Case{10, 2, {0, 5}, {20, 30}},
                            Case{0, 0.5, {10, 20}, {5, 10}}}) {
    KFCurve lCurve;
    for (double f : lCase.mBefore) AddKey(&lCurve, Frames(f), 0);
    KFCurveFilterTimeShiftAndScale lFilter;
    // The default span starts at zero here, not at minus infinity as in the plain filter above.
    EXPECT_EQ(lFilter.GetStartTime(), KTime(0));
    lFilter.SetShift(Frames(lCase.mShift));
    lFilter.SetScale(lCase.mScale);
    EXPECT_TRUE(lFilter.Apply(&lCurve));
    const std::vector<double> lAfter = KeyFrames(lCurve);
    ASSERT_EQ(lAfter.size(), lCase.mAfter.size());
    for (size_t i = 0; i < lAfter.size(); ++i) EXPECT_NEAR(lAfter[i], lCase.mAfter[i], 1e-6);
  }
  KFCurve lCurve;
  AddKey(&lCurve, Frames(3), 0);
  KFCurveFilterTimeShiftAndScale lFilter;
  // Without a shift, a scale of 1 would change nothing, and a negative scale is refused. Both give
  // the same message and leave the key at 3.
  for (double lScale : {1.0, -1.0}) {
    lFilter.SetScale(lScale);
    EXPECT_FALSE(lFilter.Apply(&lCurve));
    EXPECT_STREQ(lFilter.GetLastErrorString(),
                 "TimeShiftAndScaleFilter, No key were changed by filter.");
  }
  EXPECT_EQ(lCurve.KeyGetTime(0), Frames(3));
  KFCurve lEmpty;
  // The scale is still -1 from the loop, yet the message is the one for a curve without keys.
  lFilter.SetShift(Frames(1));
  EXPECT_FALSE(lFilter.Apply(&lEmpty));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "TimeShiftAndScaleFilter, No key to be filtered.");
  // Reset gives the infinite span and keeps the shift.
  lFilter.Reset();
  EXPECT_EQ(lFilter.GetStopTime(), KTIME_INFINITE);
  EXPECT_EQ(lFilter.GetShift(), Frames(1));
}

}  // namespace

namespace {

// A rotation node with X keys (seconds, degrees) and Y, Z at 0.
Node RotationKeys(std::initializer_list<std::pair<double, float>> pKeys) {
  Node lR(Vector("R", Type("Lcl Rotation"), 2, 0, 0, 0));
  for (const auto& lKey : pKeys) {
    AddKey(lR->Get(0)->GetKFCurve(), Sec(lKey.first), lKey.second, KFCURVE_INTERPOLATION_CUBIC);
    // Y and Z get keys at the same times as X and stay at 0, so the motion is a turn about one
    // axis and the values in between can be worked out by hand.
    AddKey(lR->Get(1)->GetKFCurve(), Sec(lKey.first), 0, KFCURVE_INTERPOLATION_CUBIC);
    AddKey(lR->Get(2)->GetKFCurve(), Sec(lKey.first), 0, KFCURVE_INTERPOLATION_CUBIC);
  }
  return lR;
}

TEST(GimbleKiller, IntermediateKeysForLargeJumps) {
  const double kFrame = 1.0 / 30.0;
  struct Case {
    float mJump;
    std::vector<double> mTimes;   // in frames
    std::vector<double> mValues;
  };
  // The limit lies between 8, which passes, and 10. A jump of 12 is halved once into 6 and 6. For
  // 20, half would still be 10, so the step is halved again to frame 0.25 and value 5. The
  // remaining 15 is then halved, giving frame 0.625 and value 12.5, and the last 7.5 passes.
  for (const Case& lCase : {Case{12, {0, 0.5, 1}, {0, 6, 12}}, Case{8, {0, 1}, {0, 8}},
                            Case{20, {0, 0.25, 0.625, 1}, {0, 5, 12.5, 20}}}) {
    SCOPED_TRACE(lCase.mJump);
    Node lR = RotationKeys({{0, 0.0f}, {kFrame, lCase.mJump}});
    KFCurveFilterGimbleKiller lFilter;
    EXPECT_TRUE(lFilter.Apply(lR.get(), true));
    KFCurve* lX = lR->Get(0)->GetKFCurve();
    const std::vector<double> lTimes = KeyFrames(*lX);
    ASSERT_EQ(lTimes.size(), lCase.mTimes.size());
    for (size_t i = 0; i < lTimes.size(); ++i) {
      EXPECT_NEAR(lTimes[i], lCase.mTimes[i], 1e-6) << i;
      EXPECT_NEAR(lX->KeyGetValue(static_cast<int>(i)), lCase.mValues[i], 0.02) << i;
    }
    // New keys go into all three curves together, even where a curve is constant.
    EXPECT_EQ(lR->Get(2)->GetKFCurve()->KeyGetCount(), static_cast<int>(lCase.mTimes.size()));
  }
  // Keys 1/1500 s apart are too close for another key.
  Node lClose = RotationKeys({{0, 0.0f}, {1.0 / 1500.0, 90.0f}});
  KFCurveFilterGimbleKiller lFilter;
  EXPECT_TRUE(lFilter.Apply(lClose.get(), true));
  EXPECT_EQ(lClose->Get(0)->GetKFCurve()->KeyGetCount(), 2);
}

TEST(GimbleKiller, Refusals) {
  KFCurveFilterGimbleKiller lFilter;
  Node lTwo(Vector("R", nullptr, 2, 0, 0, 0));
  lTwo->Delete(2);
  EXPECT_FALSE(lFilter.Apply(lTwo.get(), true));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Gimble Killer. ioCurveNode does not have 3 childs.");
  // The third argument is 0 here and 2 in the nodes that pass as rotations, so the name "R" alone
  // does not make a rotation node.
  Node lBare(Vector("R", nullptr, 0, 0, 0, 0));
  EXPECT_FALSE(lFilter.Apply(lBare.get(), true));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Gimble Killer. Not a Rotation node!");
  Node lMissing(Vector("R", nullptr, 2, 0, 0, 0));
  lMissing->Get(2)->SetKFCurve(nullptr);
  EXPECT_FALSE(lFilter.Apply(lMissing.get(), true));
  EXPECT_EQ(lFilter.GetLastErrorID(), 3);
  Node lEmpty(Vector("R", nullptr, 2, 0, 0, 0));
  EXPECT_FALSE(lFilter.Apply(lEmpty.get(), true));
  EXPECT_EQ(lFilter.GetLastErrorID(), 0);
  KFCurve lCurves[2];
  KFCurve* lTwoCurves[2] = {&lCurves[0], &lCurves[1]};
  // The array call needs three curves, and the call with a single curve is refused with a message
  // of its own.
  EXPECT_FALSE(lFilter.Apply(lTwoCurves, 2));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Need 3 KFCurve to apply a gimble killer filter.");
  EXPECT_FALSE(lFilter.Apply(&lCurves[0]));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "Not 3 curve");
  const double lValues[5] = {1, 2, 3, 4, 5};
  EXPECT_DOUBLE_EQ(SumOfSquares(lValues, 5), 55.0);
}

}  // namespace

namespace {

TEST(KeyReducer, StraightLinesAndPrecisions) {
  KFCurve lLine;
  for (int f = 0; f <= 10; ++f) AddKey(&lLine, Frames(f), static_cast<float>(f));
  KFCurveFilterKeyReducer lFilter;
  EXPECT_TRUE(lFilter.Apply(&lLine));
  // The line between the first and last key already gives all the values in between, so no other
  // key is needed.
  EXPECT_EQ(KeyFrames(lLine), (std::vector<double>{0, 10}));

  // The precision is the error that may remain. With only the end keys, frame 2 reads 0 where the
  // source has 5: too far off for a precision of 1, but acceptable for 10.
  for (double lPrecision : {1.0, 10.0}) {
    KFCurve lBump;
    const float kValues[] = {0, 0, 5, 0, 0};
    for (int f = 0; f < 5; ++f) AddKey(&lBump, Frames(f), kValues[f]);
    lFilter.SetPrecision(lPrecision);
    EXPECT_TRUE(lFilter.Apply(&lBump));
    if (lPrecision == 1.0) {
      // The key at frame 2 goes in (first), with its value.
      const std::vector<double> lTimes = KeyFrames(lBump);
      // Only a minimum is checked, since more keys may follow. On straight lines through the new
      // key, frame 1 would read 2.5 where the source has 0.
      ASSERT_GE(lTimes.size(), 3u);
      EXPECT_NEAR(lBump.Evaluate(Frames(2)), 5.0, 1e-5);
      EXPECT_NE(std::find(lTimes.begin(), lTimes.end(), 2.0), lTimes.end());
    } else {
      EXPECT_EQ(KeyFrames(lBump), (std::vector<double>{0, 4}));
    }
  }
}

TEST(KeyReducer, MessagesAndKeySync) {
  KFCurveFilterKeyReducer lFilter;
  KFCurve lOne;
  AddKey(&lOne, Frames(0), 1);
  EXPECT_FALSE(lFilter.Apply(&lOne));
  EXPECT_STREQ(lFilter.GetLastErrorString(), "KeyReducer, No key were changed by filter.");
  KFCurve lTwo;
  AddKey(&lTwo, Frames(0), 1);
  AddKey(&lTwo, Frames(5), 2);
  // The start lies after the last key at 5, so no key is left in the span.
  lFilter.SetStartTime(Frames(6));
  EXPECT_FALSE(lFilter.Apply(&lTwo));
  EXPECT_STREQ(lFilter.GetLastErrorString(),
               "KeyReducer, Invalid Time Span. No key were changed by filter.");
  // Clears the start of 6, so that the stop before the first key is the only thing wrong with the
  // next span.
  lFilter.Reset();
  lFilter.SetStopTime(Frames(-1));
  EXPECT_FALSE(lFilter.Apply(&lTwo));
  EXPECT_EQ(lFilter.GetLastErrorID(), 1);

  KFCurve lCurves[3];
  // The bumps lie at frames 2, 1 and 3, so reducing each curve alone could leave different key
  // times.
  const float kBumps[3][5] = {{0, 0, 5, 0, 0}, {0, 5, 0, 0, 0}, {0, 0, 0, 5, 0}};
  for (int c = 0; c < 3; ++c) {
    for (int f = 0; f < 5; ++f) AddKey(&lCurves[c], Frames(f), kBumps[c][f]);
  }
  KFCurve* lArray[3] = {&lCurves[0], &lCurves[1], &lCurves[2]};
  KFCurveFilterKeyReducer lSync;
  lSync.SetKeySync(true);
  EXPECT_TRUE(lSync.Apply(lArray, 3));
  EXPECT_EQ(KeyFrames(lCurves[0]), KeyFrames(lCurves[1]));
  EXPECT_EQ(KeyFrames(lCurves[1]), KeyFrames(lCurves[2]));
  EXPECT_TRUE(lSync.GetKeySync());
  // A lone curve cannot be synchronized, but reducing it still succeeds, and the key sync setting
  // must come through the call unchanged.
  EXPECT_TRUE(lSync.Apply(lArray, 1));
  EXPECT_TRUE(lSync.GetKeySync());
}

TEST(KeyReducer, LongCurvesReduceWithoutDeepRecursion) {
  // Thousands of keys refined at a fine precision: every key goes in, the
  // refinement nesting one level per inserted interval.
  KFCurve lCurve;
  const int kKeys = 3000;
  lCurve.KeyPreallocate(kKeys);
  for (int i = 0; i < kKeys; ++i) {
    // The values rise along a curve that bends throughout, up to about 1800, so no long stretch
    // fits a straight line at this precision.
    lCurve.KeySet(i, Frames(i), static_cast<float>(std::exp(i / 400.0) - 1.0),
                  KFCURVE_INTERPOLATION_LINEAR);
  }
  // Apply rewrites lCurve, so the wanted values have to come from a copy taken before it.
  KFCurve lSource;
  lSource.CopyFrom(lCurve, true);
  KFCurveFilterKeyReducer lFilter;
  lFilter.SetPrecision(1e-3);
  EXPECT_TRUE(lFilter.Apply(&lCurve));
  EXPECT_LE(lCurve.KeyGetCount(), kKeys);
  for (int i = 0; i < kKeys; i += 97) {
    const double lWanted = lSource.KeyGetValue(i);
    // The second term allows for float rounding, which grows with the value: near 1800,
    // neighbouring floats are already about 0.0001 apart.
    EXPECT_NEAR(lCurve.Evaluate(lSource.KeyGetTime(i)), lWanted, 1e-3 + std::fabs(lWanted) * 1e-6)
        << i;
  }
}

}  // namespace
