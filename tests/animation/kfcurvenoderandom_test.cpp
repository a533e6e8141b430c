// Seeded random curve-node trees of every shape the types allow (odd child
// counts under rotation and quaternion nodes, own curves beside children,
// layers, warps, values that are not finite) through evaluation, storing and
// reading, span editing, the layer merge and the filters: whatever they do
// must stay within the values asked for, under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterconstantkeyreducer.h"
#include "animation/filters/kfcurvefiltergimblekiller.h"
#include "animation/filters/kfcurvefilterkeyreducer.h"
#include "animation/filters/kfcurvefilterkeysync.h"
#include "animation/filters/kfcurvefiltermatrixconverter.h"
#include "animation/filters/kfcurvefilterresample.h"
#include "animation/filters/kfcurvefiltertimeshiftandscale.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curvenodes/kfcurvenodemerge.h"
#include "curvenodetesthelpers.h"
#include "memoryfbx.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

// Two seeded tests throw generated data at the curve-node and filter code. The first builds a tree
// with RandomTrees, evaluates it into buffers sized from the node's own counts, stores and reads
// it back, then edits, merges and filters the results in place. The second puts plain curves
// through the filters' array forms, and ends by copying them into a transform node for the matrix
// converter. Few results are compared, since most calls only have to finish without a bad access.
// Each step works on what the step before left, so moving a call or a random draw changes the
// input of what follows.
typedef std::unique_ptr<KFCurveNode> Node;

// All choices come from one engine, so the constructor's seed fixes the sequence of numbers.
// Adding or removing a draw shifts the choices made after it.
class RandomTrees {
 public:
  explicit RandomTrees(uint32_t pSeed) : mRandom(pSeed) {}

  // Gives 0 to pCount - 1. pCount must be positive, because a count of 0 would be a division by
  // zero.
  int Pick(int pCount) { return static_cast<int>(mRandom() % static_cast<uint32_t>(pCount)); }

  float Value() {
    static const float kValues[] = {0.0f, 1.0f, -1.0f, 90.0f, 180.0f, 370.0f, 1e30f,
                                    std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), 0.5f};
    // The argument must equal the number of entries in kValues; a larger one would read past the
    // table. The same holds for the tables in Curve() and Tree().
    return kValues[Pick(10)];
  }

  KFCurve* Curve() {
    KFCurve* lCurve = KFCurveCreate();
    // The draw below can give no keys at all, so the curve gets a value of its own first.
    lCurve->SetValue(Value());
    const int lKeys = Pick(5);
    static const uint32_t kTypes[] = {KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_INTERPOLATION_LINEAR,
                                      KFCURVE_INTERPOLATION_CUBIC};
    static const uint32_t kTangents[] = {KFCURVE_TANGENT_AUTO, KFCURVE_TANGENT_USER,
                                         KFCURVE_TANGENT_TCB, KFCURVE_TANGENT_USER_BREAK};
    for (int k = 0; k < lKeys; ++k) {
      // The jitter is at most 0.2 s and the spacing 0.5 s, so times keep rising: key 1 lands
      // between 0.5 and 0.7 s, key 2 at 1.0 s or later.
      Append(*lCurve, k * 0.5 + Pick(3) * 0.1, Value(), kTypes[Pick(3)], kTangents[Pick(4)]);
    }
    return lCurve;
  }

  // Builds a node and, by recursion, up to five children per level until pDepth reaches 0. Tree(3)
  // therefore has at most 1 + 5 + 25 + 125 = 156 nodes before layers. Name and type are drawn
  // separately, so a node called "X" can carry a rotation type.
  KFCurveNode* Tree(int pDepth) {
    static const char* const kNames[] = {"X", "Y", "Z", "W", "T", "R", "S", "Transform", "n"};
    static const char* const kTypes[] = {nullptr, "Lcl Translation", "Lcl Rotation",
                                         "Lcl Scaling", "Number", "TimeWarp"};
    const char* lType = kTypes[Pick(6)];
    KFCurveNode* lNode = KFCurveNodeCreate(kNames[Pick(9)], lType ? Type(lType) : nullptr);
    const int lChildren = pDepth > 0 ? Pick(6) : 0;
    for (int i = 0; i < lChildren; ++i) lNode->Add(Tree(pDepth - 1));
    // A childless node gets a curve in each case, while a node with children gets one in about a
    // quarter of the cases, which gives the mix of own and child curves.
    if (lChildren == 0 || Pick(4) == 0) lNode->SetKFCurve(Curve());
    lNode->SetLayerType(Pick(6));
    lNode->SetRotationOrder(Pick(14));
    lNode->SetQuaternionInterpolate(Pick(2) == 0);
    for (int l = Pick(3); l > 0; --l) lNode->InsertLayer(1 + Pick(4));
    return lNode;
  }

 private:
  std::mt19937 mRandom;
};

TEST(CurveNodeRandom, EveryOperationStaysInItsValues) {
  RandomTrees lRandom(20061101);
  for (int lRound = 0; lRound < 200; ++lRound) {
    SCOPED_TRACE(lRound);
    Node lNode(lRandom.Tree(3));
    // The warp is itself a random tree, one level deep, and the test keeps no pointer to it.
    if (lRandom.Pick(3) == 0) lNode->SetTimeWarp(lRandom.Tree(1));
    // The extra element keeps the buffer from being empty when the node reports no values.
    std::vector<double> lValues(static_cast<size_t>(lNode->GetValueCount()) + 1, 0.0);
    for (double lAt : {-1.0, 0.0, 0.3, 1.0, 5.0}) {
      // The returned pointer marks where evaluation stopped in the buffer, so its distance from
      // the start must not exceed the count the node reported.
      ASSERT_LE(lNode->Evaluate(lValues.data(), Sec(lAt)) - lValues.data(),
                lNode->GetValueCount());
      lNode->EvaluateInternal(lValues.data(), Sec(lAt), nullptr, false);
    }
    std::vector<double> lCurves(static_cast<size_t>(lNode->GetCurveCount()) + 1, 0.0);
    lNode->EvaluateCurves(lCurves.data(), Sec(0.2));
    for (int lLayer = 0; lLayer < 5; ++lLayer) {
      // A layer index may not exist in this tree. The buffer then has a single element, and
      // EvaluateLayer() is still called with that index.
      KFCurveNode* lOne = lNode->FindLayer(lLayer);
      std::vector<double> lRoom(
          static_cast<size_t>((lOne ? lOne->GetCurveCount() : 0) + 1), 0.0);
      lNode->EvaluateLayer(lRoom.data(), Sec(0.2), lLayer);
    }
    KTime lStart;
    KTime lStop;
    lNode->GetAnimationInterval(lStart, lStop);
    lNode->GetNextKeyTime(Sec(0.1), nullptr, true);
    lNode->GetPreviousKeyTime(Sec(2));

    // Format and store flag follow the round number with periods 2 and 3, so six rounds in a row
    // meet all four combinations.
    testing_fbx::MemoryFbx lFbx(lRound % 2 == 0);
    lNode->FbxStore(&lFbx, false, lRound % 3 == 0);
    // The same object is written and then read, so it has to be rewound in between.
    lFbx.RewindRead();
    Node lRead(FbxRetrieveCurveNode(&lFbx));
    ASSERT_NE(lRead, nullptr);

    Node lOther(lRandom.Tree(3));
    // Replace() comes before CopyFrom(), so it edits the tree as generated and not one already
    // copied from lOther.
    lNode->Replace(lOther.get(), Sec(0), Sec(1));
    lNode->CopyFrom(lOther.get(), lRound % 2 == 0);
    static const int kFlags[] = {0, kResampleRemoveLayers, kResampleNeutraliseLayers,
                                 kResampleWriteIntoLayer, kResampleReplaceLayerCurves,
                                 kResampleNeutraliseLayers | kResampleWriteIntoLayer,
                                 kResampleRemoveLayers | kResampleReplaceLayerCurves};
    KTypedArray<int> lIds;
    // The list holds zero to two ids from 0 to 3 and may repeat one. The merge gets either this
    // list or null.
    for (int i = lRandom.Pick(3); i > 0; --i) lIds.Add(lRandom.Pick(4));
    CurveMergeOptions lOptions;
    lOptions.mSmartKeys = lRandom.Pick(2) == 0;
    lOptions.mRefine = lRandom.Pick(2) == 0;
    lOptions.mMatchTangents = lRandom.Pick(2) == 0;
    lOptions.mSubdivisions = lRandom.Pick(5);
    lOptions.mKeyWindow = Sec(0.01 * lRandom.Pick(3));
    lOptions.mRefineTolerance = 0.01;
    // Target and reference trees are unrelated in shape to lNode, or null, so the merge cannot
    // count on matching children.
    ResampleCurveNode(lNode.get(), lRandom.Pick(2) ? &lIds : nullptr, lRandom.Pick(3),
                      kFlags[lRandom.Pick(7)], Sec(0), Sec(1), Sec(0.25),
                      lRandom.Pick(3) == 0 ? lRead.get() : nullptr,
                      lRandom.Pick(2) ? lOther.get() : nullptr, lRandom.Pick(2) == 0,
                      lRandom.Pick(2) ? &lOptions : nullptr);

    KFCurveFilterConstantKeyReducer lConstant;
    lConstant.Apply(lNode.get(), true);
    KFCurveFilterUnroll lUnroll;
    lUnroll.Apply(lNode.get(), true);
    KFCurveFilterGimbleKiller lGimble;
    lGimble.Apply(lNode.get(), true);
    // This reducer works on the tree read back from the file, while the three filters above run
    // one after another on lNode.
    KFCurveFilterKeyReducer lReducer;
    lReducer.Apply(lRead.get(), true);
  }
}

}  // namespace


namespace {

// Curves with keys anywhere on the time line, values that are not finite,
// through every filter's curve and array forms.
TEST(CurveFilterRandom, FiltersOnHostileCurves) {
  std::mt19937 lRandom(1101);
  auto lPick = [&](int pCount) { return static_cast<int>(lRandom() % static_cast<uint32_t>(pCount)); };
  // The lowest entry is INT64_MIN + 1 because its negation still fits in int64_t, which that of
  // INT64_MIN does not.
  const int64_t kTicks[] = {INT64_MIN + 1, -46186158000LL * 1000, -1, 0, 1, 1539538600,
                            46186158000LL, 46186158000LL * 1000, INT64_MAX - 1};
  const float kValues[] = {0.0f, 1.0f, -7.5f, 1e30f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
  for (int lRound = 0; lRound < 300; ++lRound) {
    SCOPED_TRACE(lRound);
    KFCurve lCurves[3];
    for (KFCurve& lCurve : lCurves) {
      std::vector<int64_t> lTimes;
      for (int k = lPick(6); k > 0; --k) lTimes.push_back(kTicks[lPick(9)]);
      // std::unique drops only neighbouring duplicates, so the sort must come first. Draws of 1,
      // -1, 1 become -1, 1, and the keys are added in strictly rising order.
      std::sort(lTimes.begin(), lTimes.end());
      lTimes.erase(std::unique(lTimes.begin(), lTimes.end()), lTimes.end());
      for (int64_t lTick : lTimes) {
        AddKey(&lCurve, KTime(lTick), kValues[lPick(6)],
               lPick(2) ? KFCURVE_INTERPOLATION_CUBIC : KFCURVE_INTERPOLATION_LINEAR);
      }
    }
    KFCurve* lArray[3] = {&lCurves[0], &lCurves[1], &lCurves[2]};
    // Start and stop are drawn independently, so the span may be empty or run backwards.
    const KTime lStart(kTicks[lPick(9)]);
    const KTime lStop(kTicks[lPick(9)]);

    KFCurveFilterKeySync lSync;
    lSync.SetStartTime(lStart);
    lSync.SetStopTime(lStop);
    if (lSync.NeedApply(lArray, 3) && lCurves[0].KeyGetCount() < 50) lSync.Apply(lArray, 3);
    KFCurveFilterResample lResample;
    lResample.SetStartTime(lStart);
    lResample.SetStopTime(lStop);
    // Periods that give few samples, or none at all.
    const int64_t kPeriods[] = {0, -1, 46186158000LL * 1000000, INT64_MAX};
    lResample.SetPeriod(KTime(kPeriods[lPick(4)]));
    lResample.SetAlignToPeriod(lPick(2) == 0);
    lResample.SetKeepKeyTypes(lPick(2) == 0);
    lResample.Apply(lArray, 3);
    KFCurveFilterTimeShiftAndScale lShift;
    // Shifts reach both ends of the range: INT64_MAX - 1 added to a key at tick 1539538600 would
    // no longer fit in int64_t.
    lShift.SetShift(KTime(kTicks[lPick(9)]));
    lShift.SetScale(lPick(2) ? 2.0 : 0.5);
    lShift.Apply(lArray, 3);
    KFCurveFilterConstantKeyReducer lConstant;
    lConstant.Apply(lArray, 3);
    KFCurveFilterKeyReducer lReducer;
    lReducer.SetKeySync(lPick(2) == 0);
    lReducer.Apply(lArray, 3);
    KFCurveFilterUnroll lUnroll;
    lUnroll.Apply(lArray, 3);
    KFCurveFilterGimbleKiller lGimble;
    lGimble.SetStartTime(lStart);
    lGimble.Apply(lArray, 3);

    Node lTransform(Transform());
    // Component c takes curve c, but in a randomly chosen child of the transform, so the three
    // curves may share one vector or be spread over several. They are copied because the originals
    // are local objects.
    for (int c = 0; c < 3; ++c) lTransform->Get(lPick(3))->Get(c)->GetKFCurve()->CopyFrom(lCurves[c]);
    KFCurveFilterMatrixConverter lMatrix;
    lMatrix.mForceApply = true;
    lMatrix.SetResamplingPeriod(KTime(kPeriods[lPick(4)]));
    lMatrix.mSourceRotationOrder = 2 * lPick(7);
    lMatrix.Apply(lTransform.get(), true);
  }
}

}  // namespace
