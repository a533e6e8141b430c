/*
 * Rebuilds the three angle curves of a rotation node in scratch curves, then puts the span back
 * into the node. Each key is re-expressed as the solution closest to the key written before it,
 * and a gap that is still too wide is filled step by step with interpolated rotations. The curve
 * array form reaches the same code through a temporary node, and the single curve form is refused
 * because one angle alone does not describe the rotation. Key times come from the X curve, which
 * is why the curves are normally synchronised first.
 */
#include "animation/filters/kfcurvefiltergimblekiller.h"

#include <cmath>
#include <memory>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterkeysync.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterGimbleKiller, "KFCurveFilterGimbleKiller",
                                KFCurveFilter)

namespace {

const char* const kGimbleKillerMessages[] = {"No key", "Left unchanged", "Not 3 curve", "Not rotation node"};
// Jumps at or above this sum of squared angle differences get intermediate
// keys, never closer together than the shortest step.
constexpr double kJumpLimit = 75.0;
constexpr double kShortestStep = 0.0008333333333333334;
// Scratch curves grow by this many keys.
constexpr int kGrowth = 250;
// The most intermediate keys between two source keys.
constexpr int kMaxIntermediates = 4096;

// Binds the node's rotation order to its converter, so that angles and matrices are converted the
// same way throughout one Apply.
class Rotations {
 public:
  explicit Rotations(int pOrder) : mOrder(pOrder), mEuler(pOrder) {}
  KgeMatrix Matrix(const double pAngles[3]) const {
    KgeMatrix lMatrix;
    mEuler.EulerToMatrix(lMatrix, pAngles);
    return lMatrix;
  }
  // pAngles brought nearest pReference (unless the order is spheric).
  void Closest(double pAngles[3], const double pReference[3]) const {
    if (mOrder == KFbxEulerOrder::eOrderSphericXYZ) return;
    mEuler.ChooseClosestEulerSolution(pAngles, pAngles, pReference);
  }
  const KFbxEulerOrder& Euler() const { return mEuler; }

 private:
  int mOrder;
  KFbxEulerOrder mEuler;
};

double Distance(const double pA[3], const double pB[3]) {
  double lDifference[3];
  SubtractDoubleArrays(lDifference, pA, pB, 3);
  return SumOfSquares(lDifference, 3);
}

bool Finite(const double pValues[3]) {
  return std::isfinite(pValues[0]) && std::isfinite(pValues[1]) && std::isfinite(pValues[2]);
}

KTime FromSeconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// Appends a cubic auto key to each scratch curve, growing them when full.
void AppendKey(KFCurve* pCurves[3], KTime pTime, const double pValues[3]) {
  for (int c = 0; c < 3; ++c) {
    const int lIndex = pCurves[c]->KeyGetCount();
    // Rounds up to a multiple of 250 that is always above lIndex: 0 and 249 both give 250, while
    // 250 gives 500.
    pCurves[c]->KeyPreallocate((lIndex + kGrowth) / kGrowth * kGrowth);
    pCurves[c]->KeySet(lIndex, pTime, static_cast<float>(pValues[c]), KFCURVE_INTERPOLATION_CUBIC,
                       KFCURVE_TANGENT_AUTO);
  }
}

}  // namespace

double SumOfSquares(const double* pValues, int pCount) {
  double lSum = 0.0;
  int i = 0;
  // Works in groups of four and leaves the remainder to the second loop; the three angles used
  // here go through that loop alone. A count of zero gives 0.
  for (; i + 4 <= pCount; i += 4) {
    lSum += pValues[i] * pValues[i] + pValues[i + 1] * pValues[i + 1] +
            pValues[i + 2] * pValues[i + 2] + pValues[i + 3] * pValues[i + 3];
  }
  for (; i < pCount; ++i) lSum += pValues[i] * pValues[i];
  return lSum;
}

KFCurveFilterGimbleKiller::KFCurveFilterGimbleKiller()
    : KFCurveFilter("Gimble Killer", kGimbleKillerMessages, 4) {
  Reset();
}

KFCurveFilterGimbleKiller::~KFCurveFilterGimbleKiller() = default;

void KFCurveFilterGimbleKiller::Reset() {
  mKeySync = true;
  KFCurveFilter::Reset();
}

bool KFCurveFilterGimbleKiller::Apply(KFCurve*) {
  GetError().SetLastErrorID(2);
  return false;
}

bool KFCurveFilterGimbleKiller::Apply(KFCurve** pCurves, int pCount) {
  if (pCount != 3 || !pCurves || !pCurves[0] || !pCurves[1] || !pCurves[2]) {
    return Fail(2, "Need 3 KFCurve to apply a gimble killer filter.");
  }
  return ApplyAsRotationNode(pCurves);
}

bool KFCurveFilterGimbleKiller::Apply(KFCurveNode* pNode, bool) {
  if (!pNode || pNode->GetCount() != 3) {
    return Fail(2, "Gimble Killer. ioCurveNode does not have 3 childs.");
  }
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  KFCurve* lSource[3];
  bool lAxes = pNode->GetLayerType() == eKFCurveNodeLayerRotation;
  // The loop stops at the first missing child or curve, so lAxes is still true only when the three
  // pointers are filled and not null.
  for (int i = 0; i < 3 && lAxes; ++i) {
    KFCurveNode* lChild = pNode->Get(pNode->FindChildIndexByName(kAxes[i]));
    lSource[i] = lChild ? lChild->GetKFCurve() : nullptr;
    lAxes = lSource[i] != nullptr;
  }
  if (!lAxes) return Fail(3, "Gimble Killer. Not a Rotation node!");
  if (lSource[0]->KeyGetCount() == 0) {
    GetError().SetLastErrorID(0);
    return false;
  }
  // This changes the node's own curves, before any scratch curve is built. The key indices taken
  // below from the X curve depend on the curves lining up.
  if (mKeySync) {
    KFCurveFilterKeySync lSync;
    if (lSync.NeedApply(lSource, 3)) {
      lSync.SetStartTime(GetStartTime());
      lSync.SetStopTime(GetStopTime());
      lSync.Apply(lSource, 3);
    }
  }
  const int lFirst = GetStartKeyIndex(lSource[0]);
  const int lLast = GetStopKeyIndex(lSource[0]);
  const int lCount = lSource[0]->KeyGetCount();

  std::unique_ptr<KFCurve> lScratch[3];
  KFCurve* lScratchCurves[3];
  for (int c = 0; c < 3; ++c) {
    lScratch[c].reset(KFCurveCreate());
    if (!lScratch[c]) return false;
    lScratch[c]->CopyFrom(*lSource[c], false);
    lScratch[c]->KeyPreallocate(lCount);
    lScratch[c]->KeyModifyBegin();
    lScratchCurves[c] = lScratch[c].get();
  }
  // The source's key at the span's start, whole; then the keys after it.
  auto lValuesAt = [&](int pKey, double pValues[3]) {
    // The X curve's key decides the time. Another curve gives its stored value only if its key
    // with the same index has exactly that time; otherwise it is evaluated there, so
    // unsynchronised curves still yield three angles for one moment.
    const KTime lTime = lSource[0]->KeyGetTime(pKey);
    for (int c = 0; c < 3; ++c) {
      pValues[c] = pKey < lSource[c]->KeyGetCount() && lSource[c]->KeyGetTime(pKey) == lTime
                       ? lSource[c]->KeyGetValue(pKey)
                       : lSource[c]->Evaluate(lTime);
    }
  };
  // The first key is copied with its interpolation and tangents and is not re-solved, as it is the
  // reference from which the later solutions are chained. Later keys are written as cubic auto
  // keys.
  for (int c = 0; c < 3; ++c) {
    if (lFirst < lSource[c]->KeyGetCount()) {
      lScratch[c]->KeySet(0, *lSource[c], lFirst);
    } else {
      lScratch[c]->KeyPreallocate(1);
      const KTime lTime = lSource[0]->KeyGetTime(lFirst);
      lScratch[c]->KeySet(0, lTime, lSource[c]->Evaluate(lTime));
    }
  }
  const Rotations lRotations(pNode->GetRotationOrder());
  double lPrevious[3];
  lValuesAt(lFirst, lPrevious);
  double lPreviousTime = lSource[0]->KeyGetTime(lFirst).GetSecondDouble();

  for (int k = lFirst + 1; k <= lLast; ++k) {
    double lCurrent[3];
    lValuesAt(k, lCurrent);
    const KTime lKeyTime = lSource[0]->KeyGetTime(k);
    const double lCurrentTime = lKeyTime.GetSecondDouble();
    // Computed once per source key: Closest changes only which angles describe the rotation, not
    // the rotation itself.
    const KgeMatrix lCurrentMatrix = lRotations.Matrix(lCurrent);
    for (int lInserted = 0;; ++lInserted) {
      // Repeated on every pass, because lPrevious moves forward with each intermediate key and the
      // nearest solution may change with it.
      lRotations.Closest(lCurrent, lPrevious);
      // On one axis, a difference of 8 degrees gives 64 and passes, while 9 degrees gives 81 and
      // needs a key between. A NaN distance never compares below the limit, so the Finite tests
      // are what end the loop in that case.
      if (Distance(lCurrent, lPrevious) < kJumpLimit ||
          lCurrentTime - lPreviousTime < kShortestStep || !Finite(lCurrent) ||
          !Finite(lPrevious) || lInserted >= kMaxIntermediates) {
        break;
      }
      const KgeMatrix lPreviousMatrix = lRotations.Matrix(lPrevious);
      KgeMatrix lRelative;
      // The turn that leads from the previous key to the current one; scaled down and applied
      // after lPreviousMatrix, it gives the rotation part of the way along.
      KgeMatrixMultiplyRotation2(lRelative, lPreviousMatrix, lCurrentMatrix);
      KgeQuaternion lQ;
      KgeMatrixToQuaternion(lQ, lRelative);
      double lFraction = 0.5;
      double lMiddle[3];
      double lMiddleTime = 0.0;
      for (;;) {
        lMiddleTime = lPreviousTime * (1.0 - lFraction) + lCurrentTime * lFraction;
        // Blends from the identity (0, 0, 0, 1) towards lQ. For a 90 degree turn about X, lQ is
        // (0.707, 0, 0, 0.707) and half of it gives (0.354, 0, 0, 0.854), whose ratio is the
        // tangent of 22.5 degrees, hence a 45 degree turn.
        KgeQuaternion lPartial(lFraction * lQ.x, lFraction * lQ.y, lFraction * lQ.z,
                               1.0 - lFraction + lFraction * lQ.w);
        KgeMatrix lStep;
        KgeQuaternionToMatrix(lStep, lPartial);
        KgeMatrix lAbsolute;
        KgeMatrixMultiplyRotation(lAbsolute, lPreviousMatrix, lStep);
        lRotations.Euler().MatrixToEuler(lMiddle, lAbsolute);
        lRotations.Closest(lMiddle, lPrevious);
        if (Distance(lMiddle, lPrevious) < kJumpLimit ||
            lMiddleTime - lPreviousTime < kShortestStep) {
          break;
        }
        // Halves the step until the key lies near enough or the time gap is too short. For a 40
        // degree turn on one axis, a quarter is about 10 degrees, or roughly 99 squared, and is
        // still too far; an eighth is about 5 degrees, or roughly 24, and is taken.
        lFraction /= 2.0;
      }
      AppendKey(lScratchCurves, FromSeconds(lMiddleTime), lMiddle);
      // The intermediate key becomes the new starting point, and the outer loop goes on with the
      // rest of the gap.
      for (int c = 0; c < 3; ++c) lPrevious[c] = lMiddle[c];
      lPreviousTime = lMiddleTime;
    }
    // The source key keeps its own time however the loop ended, with the angles last chosen by
    // Closest.
    AppendKey(lScratchCurves, lKeyTime, lCurrent);
    for (int c = 0; c < 3; ++c) lPrevious[c] = lCurrent[c];
    lPreviousTime = lCurrentTime;
  }
  for (auto& lCurve : lScratch) lCurve->KeyModifyEnd();

  std::unique_ptr<KFCurveNode> lCopy(pNode->Copy(false, false, false, -1));
  if (!lCopy) return false;
  for (int c = 0; c < 3; ++c) {
    KFCurveNode* lChild = lCopy->Get(lCopy->FindChildIndexByName(kAxes[c]));
    // release hands the scratch curve to the child. If the child is missing, the unique_ptr still
    // owns the curve and frees it.
    if (lChild) lChild->ReplaceKFCurve(lScratch[c].release());
  }
  // Up to this call, key synchronisation is the only thing that can have altered the node's
  // curves, so the earlier returns leave its angles unsolved but intact.
  pNode->Replace(lCopy.get(), GetStartTime(), GetStopTime(), false, true, KTime(0));
  return true;
}

}  // namespace zevude_2006_11_1
