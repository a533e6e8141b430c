/*
 * Gives a group of curves the same key times by sweeping forward through the span and inserting a
 * key into every curve wherever one of them has a key. Values come from copies taken before the
 * sweep, so inserted keys follow the original shapes. The node forms collect the children's curves
 * into a fixed array and pass it to the array forms, while the single curve forms refuse, as one
 * curve has nothing to match.
 */
#include "animation/filters/kfcurvefilterkeysync.h"

#include <cmath>
#include <vector>

#include "animation/internal/kfcurvefiltertype.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CURVE_FILTER_TYPE(KFCurveFilterKeySync, "KFCurveFilterKeySync", KFCurveFilter)

namespace {

const char* const kKeySyncMessages[] = {"No key", "Left unchanged", "Multiple key count",
                                 "Unsynched keys", "Too many curves"};
const char* const kUnchanged = "KeySyncFilter, No key were changed by filter.";
// The most children a node's synchronisation takes.
constexpr int kMaxNodeCurves = 19;

bool AllCurves(KFCurve** pCurves, int pCount) {
  if (!pCurves) return false;
  for (int i = 0; i < pCount; ++i) {
    if (!pCurves[i]) return false;
  }
  return true;
}

}  // namespace

KFCurveFilterKeySync::KFCurveFilterKeySync()
    : KFCurveFilter("FCurve Key Synchronizer", kKeySyncMessages, 5) {
  // The base constructor leaves both times at 0, which would restrict the sweep to keys at time 0.
  SetStartTime(KTIME_MINUS_INFINITE);
  SetStopTime(KTIME_INFINITE);
}

KFCurveFilterKeySync::~KFCurveFilterKeySync() = default;

bool KFCurveFilterKeySync::NeedApply(KFCurve*) { return Fail(1, kUnchanged); }

bool KFCurveFilterKeySync::Apply(KFCurve*) { return Fail(1, kUnchanged); }

bool KFCurveFilterKeySync::NeedApply(KFCurve** pCurves, int pCount) {
  if (pCount < 1 || !AllCurves(pCurves, pCount)) return Fail(1, kUnchanged);
  const int lKeys = pCurves[0]->KeyGetCount();
  for (int i = 1; i < pCount; ++i) {
    // Counts are compared first, so that index j below is valid in each curve. On a true result
    // the error state tells why: 2 for differing counts, 3 for differing times.
    if (pCurves[i]->KeyGetCount() != lKeys) {
      GetError().SetLastError(2, "KeySyncFilter, Key count is different in the Curves to be filtered.");
      return true;
    }
  }
  // Curves that are all without keys already agree, so this is a plain false with no error set.
  if (lKeys < 1) return false;
  for (int j = 0; j < lKeys; ++j) {
    for (int i = 1; i < pCount; ++i) {
      if (pCurves[i]->KeyGetTime(j) != pCurves[0]->KeyGetTime(j)) {
        GetError().SetLastError(3, "KeySyncFilter, keys are not synchronized.");
        return true;
      }
    }
  }
  return false;
}

bool KFCurveFilterKeySync::ChildCurves(KFCurveNode* pNode, KFCurve** pCurves, int& pCount) {
  if (!pNode) return Fail(1, kUnchanged);
  // Must come before the loop, since the callers' arrays hold exactly kMaxNodeCurves pointers.
  if (pNode->GetCount() > kMaxNodeCurves) {
    return Fail(4, "KeySyncFilter, Curve count is too mush. No support above 20 curves..");
  }
  pCount = pNode->GetCount();
  for (int i = 0; i < pCount; ++i) {
    pCurves[i] = pNode->Get(i)->GetKFCurve();
    if (!pCurves[i]) return Fail(1, kUnchanged);
  }
  return true;
}

bool KFCurveFilterKeySync::NeedApply(KFCurveNode* pNode, bool) {
  KFCurve* lCurves[kMaxNodeCurves];
  int lCount = 0;
  return ChildCurves(pNode, lCurves, lCount) && NeedApply(lCurves, lCount);
}

bool KFCurveFilterKeySync::Apply(KFCurveNode* pNode, bool) {
  KFCurve* lCurves[kMaxNodeCurves];
  int lCount = 0;
  return ChildCurves(pNode, lCurves, lCount) && Apply(lCurves, lCount);
}

bool KFCurveFilterKeySync::Apply(KFCurve** pCurves, int pCount) {
  if (pCount < 2 || !AllCurves(pCurves, pCount)) return Fail(1, kUnchanged);
  int lMost = 0;
  for (int i = 0; i < pCount; ++i) {
    if (pCurves[i]->KeyGetCount() > lMost) lMost = pCurves[i]->KeyGetCount();
  }
  std::vector<KFCurve*> lCopies(static_cast<size_t>(pCount), nullptr);
  // Two sets of search hints are needed: the edited curves gain keys during the sweep and their
  // copies do not, so the indices drift apart.
  std::vector<int> lInsertHints(static_cast<size_t>(pCount), -1);
  std::vector<int> lValueHints(static_cast<size_t>(pCount), -1);
  for (int i = 0; i < pCount; ++i) {
    pCurves[i]->KeyPreallocate(lMost);
    pCurves[i]->KeyModifyBegin();
    lCopies[static_cast<size_t>(i)] = pCurves[i]->Copy(KTIME_MINUS_INFINITE, KTIME_INFINITE);
  }
  const KTime lStop = GetStopTime();
  // Starts one tick early because a key must lie strictly after lTime to be found; otherwise a key
  // exactly at the start would be missed.
  KTime lTime = GetStartTime() == KTIME_MINUS_INFINITE ? KTIME_MINUS_INFINITE
                                                        : GetStartTime() - KTime(1);
  bool lCopied = true;
  // If a copy failed, the sweep is skipped, but the end of the method still closes each
  // KeyModifyBegin and deletes the copies that were made.
  for (KFCurve* lCopy : lCopies) lCopied = lCopied && lCopy;
  // Each pass handles the earliest key time still ahead in any curve. With keys at 0 and 10 in one
  // curve and at 0, 4 and 10 in another, the passes are 0, 4 and 10, and the first curve gains a
  // key at 4.
  while (lCopied && lTime < lStop) {
    bool lFound = false;
    KTime lNext = KTIME_INFINITE;
    for (int i = 0; i < pCount; ++i) {
      KFCurve* lCurve = pCurves[i];
      const int lCount = lCurve->KeyGetCount();
      if (lCount == 0) continue;
      int lCandidate = 0;
      if (lTime != KTIME_MINUS_INFINITE) {
        // Rounding up gives the first key at or after lTime, so position 2.5 becomes key 3. Past
        // the end it is clamped to the last key, which the test against lTime then rejects.
        lCandidate = static_cast<int>(std::ceil(lCurve->KeyFind(lTime, &lInsertHints[i])));
        if (lCandidate > lCount - 1) lCandidate = lCount - 1;
        if (lCandidate < 0) lCandidate = 0;
      }
      const KTime lKey = lCurve->KeyGetTime(lCandidate);
      if (lKey > lTime && (!lFound || lKey < lNext)) {
        lNext = lKey;
        lFound = true;
      }
    }
    // The comparison is strict, so a key exactly at the stop time passes it.
    if (!lFound || lNext > lStop) break;
    lTime = lNext;
    for (int i = 0; i < pCount; ++i) {
      int lIndex = lInsertHints[static_cast<size_t>(i)];
      pCurves[i]->KeyInsert(lTime, &lIndex);
      lInsertHints[static_cast<size_t>(i)] = lIndex;
      // Read from the copy, because the inserted keys may already have altered the shape of the
      // edited curve.
      const float lValue = lCopies[static_cast<size_t>(i)]->Evaluate(lTime, &lValueHints[i]);
      // Writes the value only if the returned index really names a key at this time, so no other
      // key can be overwritten.
      if (lIndex >= 0 && lIndex < pCurves[i]->KeyGetCount() &&
          pCurves[i]->KeyGetTime(lIndex) == lTime) {
        pCurves[i]->KeySetValue(lIndex, lValue);
      }
    }
    if (lTime == KTIME_INFINITE) break;
    lTime = lTime + KTime(1);
  }
  for (int i = 0; i < pCount; ++i) pCurves[i]->KeyModifyEnd();
  // The copies belong to this method; deleting a null entry does nothing.
  for (int i = pCount - 1; i >= 0; --i) delete lCopies[static_cast<size_t>(i)];
  return true;
}

}  // namespace zevude_2006_11_1
