/*
 * Fits a sparse cubic curve to a dense one by starting from two end keys and adding source keys
 * where the fit is worst. The curve form clips the span to the curve, has ReduceSpan and
 * ReduceInterval build the result in a separate curve, and splices that into the original. The
 * array and node forms run this per curve and synchronise the key times afterwards if asked,
 * holding mKeySync off meanwhile.
 */
#include "animation/filters/kfcurvefilterkeyreducer.h"

#include <cmath>
#include <memory>
#include <vector>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/filters/kfcurvefilterkeysync.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveutils.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterKeyReducer, "KFCurveFilterKeyReducer", KFCurveFilter)

namespace {

const char* const kKeyReducerMessages[] = {"No key", "Left unchanged"};
constexpr float kThird = 1.0f / 3.0f;

}  // namespace

KFCurveFilterKeyReducer::KFCurveFilterKeyReducer()
    : KFCurveFilter("Bezier Fit/Key Reducer", kKeyReducerMessages, 2) {
  Reset();
}

KFCurveFilterKeyReducer::~KFCurveFilterKeyReducer() = default;

void KFCurveFilterKeyReducer::Reset() {
  mKeySync = false;
  mPrecision = 1.0;
  KFCurveFilter::Reset();
}

bool KFCurveFilterKeyReducer::Apply(KFCurve* pCurve) {
  if (!pCurve || pCurve->KeyGetCount() < 2) {
    return Fail(1, "KeyReducer, No key were changed by filter.");
  }
  KTime lStart = pCurve->KeyGetTime(0);
  KTime lStop = pCurve->KeyGetTime(pCurve->KeyGetCount() - 1);
  // Clips the span to the keys: keys from 0 to 10 s with a span of 2 to 20 s give 2 to 10 s. A
  // span starting at 5 s on keys that end at 2 s comes out reversed, and the test below refuses
  // it.
  if (GetStartTime() > lStart) lStart = GetStartTime();
  if (GetStopTime() < lStop) lStop = GetStopTime();
  if (!(kfcurve_internal::SecondsBetween(lStop, lStart) > 0.0)) {
    return Fail(1, "KeyReducer, Invalid Time Span. No key were changed by filter.");
  }
  std::unique_ptr<KFCurve> lReduced(KFCurveCreate());
  if (!lReduced) return false;
  lReduced->CopyFrom(*pCurve, false);
  const bool lResult = ReduceSpan(pCurve, lReduced.get(), lStart, lStop);
  if (lResult) {
    // The splice gets the original keys as a separate copy, because pCurve itself is rewritten by
    // it.
    std::unique_ptr<KFCurve> lCopy(pCurve->Copy(KTIME_MINUS_INFINITE, KTIME_INFINITE));
    if (lCopy) ReplaceCurveSpan(*lCopy, *lReduced, *pCurve);
  }
  return lResult;
}

bool KFCurveFilterKeyReducer::ReduceSpan(KFCurve* pSource, KFCurve* pReduced, KTime pStart,
                                         KTime pStop) {
  if (!pSource || !pReduced || pSource->KeyGetCount() == 0) return false;
  mDepth = 0;
  const int lLastKey = pSource->KeyGetCount() - 1;
  // Rounds outwards to whole keys, so that the kept keys enclose the span: positions 2.4 and 5.1
  // become keys 2 and 6. The clamps then hold both within the source's keys.
  int lFirst = static_cast<int>(std::floor(pSource->KeyFind(pStart)));
  int lLast = static_cast<int>(std::ceil(pSource->KeyFind(pStop)));
  lFirst = lFirst < 0 ? 0 : (lFirst > lLastKey ? lLastKey : lFirst);
  lLast = lLast < 0 ? 0 : (lLast > lLastKey ? lLastKey : lLast);

  const KTime lFirstTime = pSource->KeyGetTime(lFirst);
  int lIndex = pReduced->KeyAddAtCurrentValue(lFirstTime);
  // A key stores the slope leaving it and the slope arriving at the next key. The first key
  // therefore takes its right slope from lFirst and its arriving slope from lLast, which shapes
  // the whole opening segment.
  pReduced->KeySet(lIndex, lFirstTime, pSource->KeyGetValue(lFirst), KFCURVE_INTERPOLATION_CUBIC,
                   KFCURVE_TANGENT_USER, pSource->KeyGetRightDerivative(lFirst),
                   pSource->KeyGetLeftDerivative(lLast), KFCURVE_WEIGHTED_NONE, kThird, kThird);
  if (lLast != lFirst) {
    const KTime lLastTime = pSource->KeyGetTime(lLast);
    lIndex = pReduced->KeyAddAtCurrentValue(lLastTime);
    pReduced->KeySet(lIndex, lLastTime, pSource->KeyGetValue(lLast), KFCURVE_INTERPOLATION_CUBIC,
                     KFCURVE_TANGENT_AUTO, 0.0f, 0.0f, KFCURVE_WEIGHTED_NONE, kThird, kThird);
  }
  ReduceInterval(pSource, pReduced, lFirst, lLast);
  return true;
}

double KFCurveFilterKeyReducer::FindMaxDeviation(KFCurve* pSource, KFCurve* pReduced, int pFirst,
                                                 int pLast, int& pWorst) {
  double lMost = 0.0;
  pWorst = pFirst;
  // pLast is left out because it is already a key of the reduced curve. The strict comparison
  // below keeps the earliest of equally bad keys.
  for (int a = pFirst; a < pLast; ++a) {
    const double lDifference = pReduced->Evaluate(pSource->KeyGetTime(a)) - pSource->KeyGetValue(a);
    const double lSquared = lDifference * lDifference;
    if (lSquared > lMost) {
      lMost = lSquared;
      pWorst = a;
    }
  }
  return lMost;
}

void KFCurveFilterKeyReducer::InsertSourceKey(KFCurve* pSource, KFCurve* pReduced, int pIndex) {
  const KTime lTime = pSource->KeyGetTime(pIndex);
  const int lNew = pReduced->KeyAddAtCurrentValue(lTime);
  if (lNew < 0) return;
  const float lRight = pSource->KeyGetRightDerivative(pIndex);
  const float lLeft = pSource->KeyGetLeftDerivative(pIndex);
  // Inserting a key splits a segment, and the arriving slope for the old segment's end is stored
  // on the key before. It must be read here and moved to the new key before the last line
  // overwrites it with the slope arriving at the new key.
  const float lNextLeft = lNew > 0 ? pReduced->KeyGetDataFloat(lNew - 1, 1) : 0.0f;
  pReduced->KeySet(lNew, lTime, pSource->KeyGetValue(pIndex), KFCURVE_INTERPOLATION_CUBIC,
                   lLeft == lRight ? KFCURVE_TANGENT_USER : KFCURVE_TANGENT_USER_BREAK, lRight,
                   lNextLeft, KFCURVE_WEIGHTED_NONE, kThird, kThird);
  if (lNew > 0) pReduced->KeySetDataFloat(lNew - 1, 1, lLeft);
}

bool KFCurveFilterKeyReducer::ReduceInterval(KFCurve* pSource, KFCurve* pReduced, int pFirst,
                                             int pLast) {
  // The refinement as an explicit stack (a long curve whose worst key sits
  // next to an end would nest one call per key): each frame inserts its worst
  // key, refines its left part, then its right part.
  struct Frame {
    int mFirst;
    int mLast;
    int mWorst;
    // 0: not measured yet; 1: worst key inserted and left part done; 2: right part done as well.
    int mStage;
  };
  // Deviations are compared squared, so with precision 1 a miss of 1.5 counts as 2.25 and splits
  // the interval.
  const double lLimit = mPrecision * mPrecision;
  std::vector<Frame> lStack;
  lStack.push_back({pFirst, pLast, pFirst, 0});
  bool lRefined = false;
  while (!lStack.empty()) {
    // push_back may move the frames and leave this reference dangling. Each stage therefore
    // finishes with lFrame before it pushes, builds the new frame as a local first, and goes
    // straight back to the top of the loop.
    Frame& lFrame = lStack.back();
    switch (lFrame.mStage) {
      case 0: {
        int lWorst = lFrame.mFirst;
        // An interval that fits is popped before mDepth is raised, so mDepth counts only the open
        // intervals that received a key.
        if (!(FindMaxDeviation(pSource, pReduced, lFrame.mFirst, lFrame.mLast, lWorst) > lLimit)) {
          lStack.pop_back();
          continue;
        }
        lRefined = true;
        ++mDepth;
        lFrame.mWorst = lWorst;
        lFrame.mStage = 1;
        InsertSourceKey(pSource, pReduced, lWorst);
        // Neighbouring source keys have nothing between them to test. With keys 0 to 8 and the
        // worst at 3, the part 0 to 3 is settled first, then 3 to 8.
        if (lWorst - lFrame.mFirst > 1) {
          const Frame lLeft{lFrame.mFirst, lWorst, lFrame.mFirst, 0};
          lStack.push_back(lLeft);
        }
        continue;
      }
      case 1: {
        // mDepth includes this frame, so the hook runs at depths 1 to 9. It runs for any left part
        // wider than one step, even if that part needed no further key.
        if (lFrame.mWorst - lFrame.mFirst > 1 && mDepth < 10) {
          OnIntervalReduced(lFrame.mFirst, lFrame.mWorst);
        }
        lFrame.mStage = 2;
        if (lFrame.mLast - lFrame.mWorst > 1) {
          const Frame lRight{lFrame.mWorst, lFrame.mLast, lFrame.mWorst, 0};
          lStack.push_back(lRight);
        }
        continue;
      }
      default: {
        if (lFrame.mLast - lFrame.mWorst > 1 && mDepth < 10) {
          OnIntervalReduced(lFrame.mWorst, lFrame.mLast);
        }
        --mDepth;
        lStack.pop_back();
        continue;
      }
    }
  }
  return lRefined;
}

bool KFCurveFilterKeyReducer::Apply(KFCurve** pCurves, int pCount) {
  const bool lSync = mKeySync;
  mKeySync = false;
  const bool lResult = ApplyEach(pCurves, pCount);
  // Synchronising has to follow the reduction, which picks keys for each curve separately and
  // would pull the key times apart again.
  if (lSync && pCount >= 2) {
    KFCurveFilterKeySync lKeySync;
    lKeySync.SetStartTime(GetStartTime());
    lKeySync.SetStopTime(GetStopTime());
    lKeySync.Apply(pCurves, pCount);
  }
  mKeySync = lSync;
  return lResult;
}

bool KFCurveFilterKeyReducer::Apply(KFCurveNode* pNode, bool pRecursive) {
  const bool lSync = mKeySync;
  // The tree walk re-enters this method for the children. With the flag off, those inner calls
  // skip synchronising and only the outermost call does it, for the curves of its node's direct
  // children.
  mKeySync = false;
  const bool lResult = ApplyTree(pNode, pRecursive);
  if (lSync && pNode && pNode->GetCount() > 1) {
    KFCurveFilterKeySync lKeySync;
    lKeySync.SetStartTime(GetStartTime());
    lKeySync.SetStopTime(GetStopTime());
    lKeySync.Apply(pNode, pRecursive);
  }
  mKeySync = lSync;
  return lResult;
}

}  // namespace zevude_2006_11_1
