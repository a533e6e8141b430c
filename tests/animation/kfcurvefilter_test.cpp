#include "animation/kfcurvefilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "animation/kfcurve.h"
#include "animation/kfcurvefilterconstantkeyreducer.h"
#include "animation/kfcurvenode.h"
#include "core/engine/kproperty.h"
#include "curvenodetesthelpers.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

typedef std::unique_ptr<KFCurveNode> Node;

KTime Frames(double pFrames) {
  return KTime(static_cast<int64_t>(KTIME_TICKS_PER_SECOND / 30 * pFrames));
}

void AddKey(KFCurve* pCurve, KTime pTime, float pValue,
            uint32_t pInterpolation = KFCURVE_INTERPOLATION_LINEAR,
            uint32_t pTangent = KFCURVE_TANGENT_AUTO) {
  const int lIndex = pCurve->KeyGetCount();
  pCurve->KeyPreallocate(lIndex + 1);
  pCurve->KeySet(lIndex, pTime, pValue, pInterpolation, pTangent);
}

// A filter that records the curves it is applied to and fails on one.
class Recorder : public KFCurveFilter {
 public:
  Recorder() : KFCurveFilter("Recorder", kMessages, 1) { Reset(); }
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
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), -1);
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), -1);
  for (int f : {0, 10, 20}) AddKey(&lCurve, Frames(f), 0);
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), 0);
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), 2);
  lFilter.SetStartTime(Frames(15));
  lFilter.SetStopTime(Frames(15));
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), 1);
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), 1);
  lFilter.SetStopTime(Frames(-5));
  EXPECT_EQ(lFilter.GetStopKeyIndex(&lCurve), 0);
  lFilter.SetStartTime(Frames(25));
  EXPECT_EQ(lFilter.GetStartKeyIndex(&lCurve), 2);
}

TEST(CurveFilter, WalksGoOnAfterAChildFails) {
  Recorder lFilter;
  EXPECT_TRUE(lFilter.Apply(static_cast<KFCurve**>(nullptr), 0));
  EXPECT_TRUE(lFilter.NeedApply(static_cast<KFCurve**>(nullptr), 0));
  Node lRoot(Leaf("root"));
  lRoot->Add(Vector("T", nullptr, 1, 0, 0, 0));
  lRoot->Add(Leaf("last"));
  lFilter.mFailing = lRoot->Get(0)->Get(0)->GetKFCurve();
  EXPECT_TRUE(lFilter.Apply(lRoot.get(), true));
  ASSERT_EQ(lFilter.mSeen.size(), 5u);
  EXPECT_EQ(lFilter.mSeen[3], lRoot->Get(1)->GetKFCurve());
  EXPECT_EQ(lFilter.mSeen[4], lRoot->GetKFCurve());
  lFilter.mSeen.clear();
  EXPECT_TRUE(lFilter.Apply(lRoot.get(), false));
  EXPECT_EQ(lFilter.mSeen.size(), 1u);
  Node lBare(KFCurveNodeCreate("bare", static_cast<KDataType*>(nullptr)));
  lFilter.mSeen.clear();
  EXPECT_TRUE(lFilter.Apply(lBare.get(), false));
  EXPECT_TRUE(lFilter.mSeen.empty());
}

TEST(CurveFilter, TypeRecords) {
  KFCurveFilterConstantKeyReducer lFilter;
  EXPECT_STREQ(lFilter.GetPlugTypeName(), "KFCurveFilterConstantKeyReducer");
  EXPECT_EQ(lFilter.GetPlugTypeId(), KFCurveFilterConstantKeyReducer::GetTypeId());
  EXPECT_EQ(KFCurveFilterConstantKeyReducer::GetTypeInfo()->GetParent(),
            KFCurveFilter::GetTypeInfo());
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
  const int kLeft[] = {1, 2, 3, 4, 6, 7, 8, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lCurve.KeyGetTime(i), Frames(kLeft[i])) << i;

  // A cubic user key blocks every key whose window holds it.
  KFCurve lBlocked;
  for (int f = 0; f < 7; ++f) {
    AddKey(&lBlocked, Frames(f), 1.0f,
           f == 3 ? KFCURVE_INTERPOLATION_CUBIC : KFCURVE_INTERPOLATION_LINEAR,
           f == 3 ? KFCURVE_TANGENT_USER : KFCURVE_TANGENT_AUTO);
  }
  lFilter.Apply(&lBlocked);
  EXPECT_EQ(lBlocked.KeyGetCount(), 7 - 2);
}

TEST(ConstantKeyReducer, ThresholdsByNodeName) {
  for (const char* lParentName : {"Lcl Translation", "Lcl Rotation"}) {
    SCOPED_TRACE(lParentName);
    Node lParent(KFCurveNodeCreate(lParentName, static_cast<KDataType*>(nullptr)));
    KFCurveNode* lX = Leaf("X");
    lParent->Add(lX);
    const float kValues[] = {1.0f, 1.0001f, 1.0f, 1.0001f, 1.0f};
    for (int f = 0; f < 5; ++f) AddKey(lX->GetKFCurve(), Frames(f), kValues[f]);
    KFCurveFilterConstantKeyReducer lFilter;
    EXPECT_TRUE(lFilter.Apply(lParent.get(), true));
    const bool lTranslation = lParentName[4] == 'T';
    EXPECT_EQ(lX->GetKFCurve()->KeyGetCount(), lTranslation ? 5 : 0);
    if (!lTranslation) {
      EXPECT_FLOAT_EQ(lX->GetKFCurve()->GetValue(), 1.0f);
    }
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
