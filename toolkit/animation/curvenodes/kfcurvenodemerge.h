#ifndef ZEVUDE_ANIMATION_KFCURVENODEMERGE_H
#define ZEVUDE_ANIMATION_KFCURVENODEMERGE_H

#include <cstdint>

#include "core/base/kitemarray.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFCurveNode;

// Baking a curve node's layer chain into plain keys, and the layer value
// algebra the bake shares with evaluation. Values are laid out one per
// channel: one per child, or one for a childless node with a curve.

// Whether every key of the tree has an interpolation sharing a bit with
// pMask (2 constant, 4 linear, 8 cubic); with pIncludeLayers the layer
// chains count too (each next layer before the children, the own curve
// last). False when the tree has no key at all.
bool AllKeysHaveInterpolation(const KFCurveNode* pNode, uint32_t pMask, bool pIncludeLayers);

// pOut = pA composed with pB by pNode's layer type: 0 and 1 add, 2 composes
// the rotations of the Euler angles in the node's rotation order (as
// evaluation does), 3 multiplies, 4 multiplies quaternions (x, y, z, w);
// other types leave pOut as it is. pOut may be pA or pB.
void ComposeLayerValues(const KFCurveNode* pNode, double* pOut, const double* pA,
                        const double* pB);
// pOut = the inverse of pA under the same algebra (-a, the transposed
// rotation, 1 / a, the conjugate quaternion); other types copy pA.
void InverseLayerValues(const KFCurveNode* pNode, double* pOut, const double* pA);
// Composes into pValues, in chain order, the values at pTime of the layers
// whose ids are listed in pIds from position pPosition on (every layer when
// pIds is null).
void EvaluateLayerStack(KFCurveNode* pNode, double* pValues, KTime pTime,
                        const KTypedArray<int>* pIds, int pPosition, int* pLast = nullptr);
// The chain's layer ids below pLayerId into pBefore and above it into
// pAfter; with pIds only the listed ones that the chain has.
void SplitLayersAroundId(KFCurveNode* pNode, const KTypedArray<int>* pIds, int pLayerId,
                         KTypedArray<int>& pBefore, KTypedArray<int>& pAfter);
// The value layer pLayerId must hold at pTime so that the whole stack equals
// pBase: inverse(before) . base . inverse(after); a rotation is then brought
// nearest pPreviousAngles (may be null).
void EvaluateLayerAdjusted(KFCurveNode* pNode, double* pOut, const double* pBase, KTime pTime,
                           const KTypedArray<int>& pBefore, const KTypedArray<int>& pAfter,
                           int pLayerId, int* pLast, const double* pPreviousAngles);

// One layer's keys walked in time order: per channel (up to four) the curve
// and the index of its next key.
struct LayerKeyCursor {
  KFCurve* mCurves[4] = {nullptr, nullptr, nullptr, nullptr};
  int mNext[4] = {0, 0, 0, 0};
};
// The smallest key time after pCurrent over all cursors' curves (each cursor
// first moves past the keys at or before pCurrent); pChannels[c] tells
// which channels have a key at exactly that time. KTIME_INFINITE when there
// is none.
KTime NextLayerKeyTime(KTime pCurrent, LayerKeyCursor* pCursors, int pLayerCount,
                       bool pChannels[4]);

// The options of a bake (all off when none are given).
struct CurveMergeOptions {
  bool mSmartKeys = false;       // keys at the layers' key times, not only on the grid
  bool mMatchTangents = false;   // match the key-time result's tangents to the samples
  double mTangentTolerance = 0.0;
  KTime mKeyWindow;              // half-width of the window around each layer key time
  bool mRefine = false;          // insert keys where the two results differ
  double mRefineTolerance = 0.0;
  bool mRefineFlag = false;      // passed to the key insertion (tangent matching)
  int mSubdivisions = 0;         // sub-intervals tested per key interval
  bool mSampledResult = false;   // with smart keys, still return the grid result
};

// Flags of ResampleCurveNode.
enum {
  kResampleRemoveLayers = 0x2,       // delete the merged layers (needs an id list)
  kResampleNeutraliseLayers = 0x4,   // the merged layers hold their identity over the span
  kResampleWriteIntoLayer = 0x8,     // write the result into layer pLayerId over the span
  kResampleReplaceLayerCurves = 0x10 // the result replaces layer pLayerId's curves
};

// Bakes pNode's layers (those listed in pIds, or all) through its time warp
// when pUseTimeWarp: samples the combined value every pPeriod from pStart on
// (the last sample being the first after pStop) and writes the samples as
// keys according to pFlags, into pTarget when given. With pEvaluationNode
// the samples are the values layer pLayerId must hold so that the stack
// equals that node's own layer. False (nothing changed) for a null node, a
// period that is not positive, pStop before pStart or more samples than a
// curve can hold.
bool ResampleCurveNode(KFCurveNode* pNode, const KTypedArray<int>* pIds, int pLayerId, int pFlags,
                       KTime pStart, KTime pStop, KTime pPeriod, KFCurveNode* pTarget = nullptr,
                       KFCurveNode* pEvaluationNode = nullptr, bool pUseTimeWarp = false,
                       const CurveMergeOptions* pOptions = nullptr);
// Fills pResult's channel curves with constant keys reproducing the stack of
// pSource over [pStart, pStop], for trees whose keys are all constant.
void MergeConstantLayers(KFCurveNode* pResult, KFCurveNode* pSource, KTime pStart, KTime pStop);
// Inserts keys into the key-time result pKeyed where it differs from the
// sampled result pSampled by more than pTolerance, testing pSubdivisions
// points per key interval (recursively over matching children).
void RefineMergedNode(KFCurveNode* pKeyed, KFCurveNode* pSampled, double pTolerance,
                      int pSubdivisions, bool pMatch, KTime pWindow, double pTangentTolerance);
void RefineMergedInterval(KFCurve* pKeyed, KFCurve* pSampled, KTime pStart, KTime pStop,
                          double pTolerance, int pSubdivisions, bool pMatch, KTime pWindow,
                          double pTangentTolerance, int pDepth = 0);

}  // namespace zevude_2006_11_1

#endif
