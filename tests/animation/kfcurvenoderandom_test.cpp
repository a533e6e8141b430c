// Seeded random curve-node trees of every shape the types allow (odd child
// counts under rotation and quaternion nodes, own curves beside children,
// layers, warps, values that are not finite) through evaluation, storing and
// reading, span editing, the layer merge and the filters: whatever they do
// must stay within the values asked for, under the sanitizers.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "animation/kfcurve.h"
#include "animation/kfcurvefilterconstantkeyreducer.h"
#include "animation/kfcurvefiltergimblekiller.h"
#include "animation/kfcurvefilterkeyreducer.h"
#include "animation/kfcurvefilterunroll.h"
#include "animation/kfcurvenode.h"
#include "animation/kfcurvenodemerge.h"
#include "curvenodetesthelpers.h"
#include "memoryfbx.h"

using namespace zevude_2006_11_1;
using namespace zevude_2006_11_1::testing_curves;

namespace {

typedef std::unique_ptr<KFCurveNode> Node;

class RandomTrees {
 public:
  explicit RandomTrees(uint32_t pSeed) : mRandom(pSeed) {}

  int Pick(int pCount) { return static_cast<int>(mRandom() % static_cast<uint32_t>(pCount)); }

  float Value() {
    static const float kValues[] = {0.0f, 1.0f, -1.0f, 90.0f, 180.0f, 370.0f, 1e30f,
                                    std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::quiet_NaN(), 0.5f};
    return kValues[Pick(10)];
  }

  KFCurve* Curve() {
    KFCurve* lCurve = KFCurveCreate();
    lCurve->SetValue(Value());
    const int lKeys = Pick(5);
    static const uint32_t kTypes[] = {KFCURVE_INTERPOLATION_CONSTANT, KFCURVE_INTERPOLATION_LINEAR,
                                      KFCURVE_INTERPOLATION_CUBIC};
    static const uint32_t kTangents[] = {KFCURVE_TANGENT_AUTO, KFCURVE_TANGENT_USER,
                                         KFCURVE_TANGENT_TCB, KFCURVE_TANGENT_USER_BREAK};
    for (int k = 0; k < lKeys; ++k) {
      Append(*lCurve, k * 0.5 + Pick(3) * 0.1, Value(), kTypes[Pick(3)], kTangents[Pick(4)]);
    }
    return lCurve;
  }

  KFCurveNode* Tree(int pDepth) {
    static const char* const kNames[] = {"X", "Y", "Z", "W", "T", "R", "S", "Transform", "n"};
    static const char* const kTypes[] = {nullptr, "Lcl Translation", "Lcl Rotation",
                                         "Lcl Scaling", "Number", "TimeWarp"};
    const char* lType = kTypes[Pick(6)];
    KFCurveNode* lNode = KFCurveNodeCreate(kNames[Pick(9)], lType ? Type(lType) : nullptr);
    const int lChildren = pDepth > 0 ? Pick(6) : 0;
    for (int i = 0; i < lChildren; ++i) lNode->Add(Tree(pDepth - 1));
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
    if (lRandom.Pick(3) == 0) lNode->SetTimeWarp(lRandom.Tree(1));
    std::vector<double> lValues(static_cast<size_t>(lNode->GetValueCount()) + 1, 0.0);
    for (double lAt : {-1.0, 0.0, 0.3, 1.0, 5.0}) {
      ASSERT_LE(lNode->Evaluate(lValues.data(), Sec(lAt)) - lValues.data(),
                lNode->GetValueCount());
      lNode->EvaluateInternal(lValues.data(), Sec(lAt), nullptr, false);
    }
    std::vector<double> lCurves(static_cast<size_t>(lNode->GetCurveCount()) + 1, 0.0);
    lNode->EvaluateCurves(lCurves.data(), Sec(0.2));
    for (int lLayer = 0; lLayer < 5; ++lLayer) {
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

    testing_fbx::MemoryFbx lFbx(lRound % 2 == 0);
    lNode->FbxStore(&lFbx, false, lRound % 3 == 0);
    lFbx.RewindRead();
    Node lRead(FbxRetrieveCurveNode(&lFbx));
    ASSERT_NE(lRead, nullptr);

    Node lOther(lRandom.Tree(3));
    lNode->Replace(lOther.get(), Sec(0), Sec(1));
    lNode->CopyFrom(lOther.get(), lRound % 2 == 0);
    static const int kFlags[] = {0, kResampleRemoveLayers, kResampleNeutraliseLayers,
                                 kResampleWriteIntoLayer, kResampleReplaceLayerCurves,
                                 kResampleNeutraliseLayers | kResampleWriteIntoLayer,
                                 kResampleRemoveLayers | kResampleReplaceLayerCurves};
    KTypedArray<int> lIds;
    for (int i = lRandom.Pick(3); i > 0; --i) lIds.Add(lRandom.Pick(4));
    CurveMergeOptions lOptions;
    lOptions.mSmartKeys = lRandom.Pick(2) == 0;
    lOptions.mRefine = lRandom.Pick(2) == 0;
    lOptions.mMatchTangents = lRandom.Pick(2) == 0;
    lOptions.mSubdivisions = lRandom.Pick(5);
    lOptions.mKeyWindow = Sec(0.01 * lRandom.Pick(3));
    lOptions.mRefineTolerance = 0.01;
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
    KFCurveFilterKeyReducer lReducer;
    lReducer.Apply(lRead.get(), true);
  }
}

}  // namespace
