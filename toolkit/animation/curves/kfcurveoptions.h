#ifndef ZEVUDE_ANIMATION_KFCURVEOPTIONS_H
#define ZEVUDE_ANIMATION_KFCURVEOPTIONS_H

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFCurveNode;
class KSortedPointerMap;

// The current time-warp set, the curve options and a few functions over
// curves and curve nodes that the resampling and layer code share.

// The current time-warp set: a map from the time-warp ids stored in FBX
// files ("TimeWarpID") to time-warp nodes. The FBX reader or writer that
// builds it makes it current while it reads or writes one take's objects,
// then makes the one current before current again; the set stays the
// caller's. Each thread has its own current set (null at first): a
// read or write on one thread never sees another thread's.
void SetCurrentTimeWarpSet(KSortedPointerMap* pSet);
KSortedPointerMap* GetCurrentTimeWarpSet();
// The node stored under pId in the calling thread's current set; null
// without a set or entry.
KFCurveNode* FindTimeWarpById(int pId);
// The id of the first entry holding pNode; false without a set, for null or
// when no entry holds it.
bool FindTimeWarpId(const KFCurveNode* pNode, int& pId);

// Options the FBX reading and the filters consult; constants.
// One frame at 30 frames per second: 1,539,538,600 ticks.
KTime GetCurveResamplingPeriod();
// 2: the unroll filter; 1 the gimbal killer; any other mode none.
int GetRotationFilterMode();
double GetUnrollDefaultTolerance();     // 0.25
bool GetUnrollDefaultPathCheck();       // false
bool IsConstantKeyReductionOnLoad();    // true

// Runs the filter of the rotation filter mode over pNode (recursively) in
// [pStart, pStop]: mode 1 the gimbal killer, mode 2 the unroll filter, any
// other mode nothing. The filter's result is not reported.
void ApplyRotationFilter(KFCurveNode* pNode, KTime pStart, KTime pStop);
// The same with the mode given.
void ApplyRotationFilter(KFCurveNode* pNode, KTime pStart, KTime pStop, int pMode);

// Gives key pIndex of pCurve user tangents with break matching the slopes of
// pReference one step pStep away on each side, unless both derivatives
// already lie within pTolerance of them. Nothing for null curves, a step that
// is not positive or an index that is not a key. The first key compares only
// its right side, the last only its left side (the other slope is 0).
void MatchKeyTangentsToCurve(int pIndex, KFCurve* pCurve, KFCurve* pReference, KTime pStep,
                             double pTolerance);
// The same for every key of pNode's curve against pReference's curve, or
// for each pair of children (same child count needed).
void MatchCurveNodeTangents(KFCurveNode* pNode, KFCurveNode* pReference, KTime pStep,
                            double pTolerance);
// Inserts a key at pTime keeping the curve's shape, sets its value and, with
// pMatch, matches its tangents to pReference.
void InsertKeyWithValue(KTime pTime, double pValue, KFCurve* pCurve, KFCurve* pReference,
                        bool pMatch, KTime pStep, double pTolerance);
// pOut[i] = pA[i] + pB[i] (or times) over the node's values: one per child,
// plus one first when the node has a curve.
void AddCurveNodeValues(const KFCurveNode* pNode, double* pOut, const double* pA,
                        const double* pB);
void MultiplyCurveNodeValues(const KFCurveNode* pNode, double* pOut, const double* pA,
                             const double* pB);

}  // namespace zevude_2006_11_1

#endif
