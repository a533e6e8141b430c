/*
 * Merges the layers of a curve node's chain into one set of curves, either by sampling the whole
 * stack over a time span or, when the keys are constant ones, by visiting the key times alone.
 * Layer values are combined through a small algebra (compose, inverse, identity) chosen by the
 * node's layer type, and the stack functions walk the chain with it. The bake first fills private
 * copies of the node and only then touches the source layers or the target, since its samples are
 * read from those same layers. With smart keys it builds two results side by side, a dense sampled
 * one and a sparse one keyed at the layers' own key times, and uses the dense one to correct the
 * sparse one.
 */
#include "animation/curvenodes/kfcurvenodemerge.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "animation/internal/kfcurvemath.h"
#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveoptions.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;

namespace {

// The most samples a bake takes: more keys than that are refused instead of
// running for hours on a span from a damaged file.
constexpr int64_t kMaxSamples = int64_t(1) << 20;

// A node with children has one channel per child and its own curve is not counted; a leaf has one
// channel if it holds a curve, else none.
int ChannelCount(const KFCurveNode* pNode) {
  return pNode->GetCount() > 0 ? pNode->GetCount() : (pNode->GetKFCurve() ? 1 : 0);
}

// Follows the same rule as ChannelCount, so an index below that count stays in range. The curve
// can still be null, for a child that holds none, and callers test for it.
KFCurve* ChannelCurve(const KFCurveNode* pNode, int pChannel) {
  if (pNode->GetCount() > 0) {
    const KFCurveNode* lChild = pNode->Get(pChannel);
    return lChild ? lChild->GetKFCurve() : nullptr;
  }
  return pChannel == 0 ? pNode->GetKFCurve() : nullptr;
}

// Room for the values of any layer of pNode's chain.
int ValueRoom(const KFCurveNode* pNode) {
  // Four at the least, because the quaternion cases of the layer algebra read and write four
  // values whatever the channel count is.
  int lRoom = 4;
  for (const KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer()) {
    lRoom = std::max(lRoom, std::max(lLayer->GetCurveCount(), ChannelCount(lLayer)));
  }
  return lRoom;
}

// The value that leaves the other operand unchanged in ComposeLayerValues, such as 0 for an
// additive node. Entries the node does not fill stay 0. pRoom should come from ValueRoom so that
// the node's values fit.
std::vector<double> Neutral(const KFCurveNode* pNode, int pRoom) {
  std::vector<double> lValues(static_cast<size_t>(pRoom), 0.0);
  pNode->GetLayerIdentityValues(lValues.data());
  return lValues;
}

// A null list gives false here, although elsewhere null stands for all layers; callers therefore
// test pIds themselves before asking.
bool Listed(const KTypedArray<int>* pIds, int pId) {
  return pIds && pIds->Find(-1, pId) >= 0;
}

// The values of the chain's layer pId at pTime (nothing written when the
// chain has no such layer).
void LayerValues(KFCurveNode* pNode, int pId, KTime pTime, int* pLast, double* pValues,
                 int pRoom) {
  // Cleared first because the same buffer serves one layer after another: without this, a layer
  // that writes nothing would leave the values of the one before it.
  std::fill(pValues, pValues + pRoom, 0.0);
  pNode->EvaluateLayer(pValues, pTime, pId, pLast);
}

// Walks the chain and the id list together, like a merge of two sorted sequences, so both must
// ascend by id. With chain 0, 2, 5 and list 1, 2, 5, layer 0 is passed over, id 1 is passed over
// as the chain has none, then 2 and 5 are composed. pValues is accumulated into, so the caller
// puts the starting value there.
void StackInto(KFCurveNode* pNode, double* pValues, KTime pTime, const KTypedArray<int>* pIds,
               int pPosition, int* pLast, int pRoom) {
  std::vector<double> lLayer(static_cast<size_t>(pRoom), 0.0);
  KFCurveNode* lNode = pNode;
  int lPosition = pPosition;
  while (lNode) {
    if (pIds && lPosition >= pIds->GetCount()) return;
    // Without a list the layer's own id is used, so the comparison below matches for every layer
    // and the whole chain is composed.
    const int lListed = pIds ? pIds->GetAt(lPosition) : lNode->GetLayerID();
    if (lListed == lNode->GetLayerID()) {
      LayerValues(lNode, lNode->GetLayerID(), pTime, pLast, lLayer.data(), pRoom);
      // The type and rotation order come from the chain's first node, not from the layer being
      // added, so the whole stack is combined by one rule.
      ComposeLayerValues(pNode, pValues, pValues, lLayer.data());
      lNode = lNode->GetNextLayer();
      if (pIds) ++lPosition;
    } else if (lListed > lNode->GetLayerID()) {
      lNode = lNode->GetNextLayer();
    } else {
      ++lPosition;
    }
  }
}

// The composition of the listed layers' values at pTime, from the identity.
std::vector<double> ComposeListed(KFCurveNode* pNode, const KTypedArray<int>& pIds, KTime pTime,
                                  int* pLast, int pRoom) {
  // Unlike StackInto this looks up each id from the start of the chain and composes in the order
  // of the list, which matters for rotations, where the operands cannot be swapped.
  std::vector<double> lResult = Neutral(pNode, pRoom);
  std::vector<double> lLayer(static_cast<size_t>(pRoom), 0.0);
  for (int i = 0; i < pIds.GetCount(); ++i) {
    LayerValues(pNode, pIds.GetAt(i), pTime, pLast, lLayer.data(), pRoom);
    ComposeLayerValues(pNode, lResult.data(), lResult.data(), lLayer.data());
  }
  return lResult;
}

// pA + pB saturated at the ends of the time line.
KTime Plus(KTime pA, KTime pB) {
  // The sum is formed in the wider type first, since adding two times near the end of the range
  // would overflow before it could be clamped.
  return KTime(kfcurve_internal::Saturate(static_cast<kfcurve_internal::Wide>(pA.Get()) + pB.Get()));
}

// The same clamping for a difference; it lets the callers step one tick before pStart even when
// pStart is the earliest time there is.
KTime Minus(KTime pA, KTime pB) {
  return KTime(kfcurve_internal::Saturate(static_cast<kfcurve_internal::Wide>(pA.Get()) - pB.Get()));
}

KTime Seconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// A structural copy of pNode with a new empty curve on every leaf.
KFCurveNode* StructuralCopy(KFCurveNode* pNode) {
  // The curves are created here because ChannelCurve returns null for a leaf without one, and the
  // merge code would then skip that channel.
  KFCurveNode* lCopy = pNode->Copy(false, false, true, -1);
  if (lCopy) lCopy->CreateMissingCurves();
  return lCopy;
}

}  // namespace

// --- interpolation test ---------------------------------------------------------------------

namespace {

// Visits the following layers, the children and the node's own keys. pAll is only ever cleared, so
// the caller starts it at true, and pSeen grows by one per key so that the caller can tell "all
// match" from "no keys at all".
void CountInterpolations(const KFCurveNode* pNode, uint32_t pMask, bool pIncludeLayers,
                         int& pSeen, bool& pAll) {
  if (pIncludeLayers && pNode->GetNextLayer()) {
    CountInterpolations(pNode->GetNextLayer(), pMask, true, pSeen, pAll);
  }
  for (int i = 0; i < pNode->GetCount(); ++i) {
    CountInterpolations(pNode->Get(i), pMask, pIncludeLayers, pSeen, pAll);
  }
  if (const KFCurve* lCurve = pNode->GetKFCurve()) {
    for (int k = 0; k < lCurve->KeyGetCount(); ++k) {
      ++pSeen;
      // One shared bit is enough: pMask may name several interpolations and a key passes with any
      // of them.
      if ((lCurve->KeyGetInterpolation(k) & pMask) == 0) pAll = false;
    }
  }
}

}  // namespace

bool AllKeysHaveInterpolation(const KFCurveNode* pNode, uint32_t pMask, bool pIncludeLayers) {
  if (!pNode) return false;
  int lSeen = 0;
  bool lAll = true;
  CountInterpolations(pNode, pMask, pIncludeLayers, lSeen, lAll);
  // A node without keys gives false; otherwise an empty node would count as constant and take the
  // key-time path in ResampleCurveNode.
  return lSeen > 0 && lAll;
}

// --- the layer algebra ---------------------------------------------------------------------

void ComposeLayerValues(const KFCurveNode* pNode, double* pOut, const double* pA,
                        const double* pB) {
  // pOut may be the same array as pA or pB: the per-channel cases read an element before writing
  // it, and the other two finish the product before storing it. StackInto and
  // EvaluateLayerAdjusted depend on this.
  if (!pNode) return;
  const int lCount = ChannelCount(pNode);
  switch (pNode->GetLayerType()) {
    case eKFCurveNodeLayerAdditive:
    case eKFCurveNodeLayerTranslation:
      for (int i = 0; i < lCount; ++i) pOut[i] = pA[i] + pB[i];
      break;
    case eKFCurveNodeLayerScaling:
      for (int i = 0; i < lCount; ++i) pOut[i] = pA[i] * pB[i];
      break;
    case eKFCurveNodeLayerRotation: {
      // Euler angles cannot be added channel by channel, so both triples become matrices, are
      // multiplied and are turned back. The triple that comes out may differ from the expected one
      // while standing for the same rotation, which is why the bake picks a close solution
      // afterwards.
      const KFbxEulerOrder lOrder(pNode->GetRotationOrder());
      KgeMatrix lA;
      KgeMatrix lB;
      lOrder.EulerToMatrix(lA, pA);
      lOrder.EulerToMatrix(lB, pB);
      KgeMatrix lProduct;
      KgeMatrixMultiplyRotation(lProduct, lA, lB);
      lOrder.MatrixToEuler(pOut, lProduct);
      break;
    }
    case eKFCurveNodeLayerQuaternion: {
      KgeQuaternion lProduct;
      KgeQuaternionMultiply(lProduct, KgeQuaternion(pA[0], pA[1], pA[2], pA[3]),
                            KgeQuaternion(pB[0], pB[1], pB[2], pB[3]));
      pOut[0] = lProduct.x;
      pOut[1] = lProduct.y;
      pOut[2] = lProduct.z;
      pOut[3] = lProduct.w;
      break;
    }
    default:
      // Nothing is written for another type, so a caller that composes in place keeps the value it
      // had.
      break;
  }
}

// Gives the value that cancels pA under ComposeLayerValues: 5 becomes -5 in an additive node, and
// 4 becomes 0.25 in a scaling node. pOut needs room for four values when the type is quaternion.
void InverseLayerValues(const KFCurveNode* pNode, double* pOut, const double* pA) {
  if (!pNode) return;
  const int lCount = ChannelCount(pNode);
  switch (pNode->GetLayerType()) {
    case eKFCurveNodeLayerAdditive:
    case eKFCurveNodeLayerTranslation:
      for (int i = 0; i < lCount; ++i) pOut[i] = -pA[i];
      break;
    case eKFCurveNodeLayerScaling:
      for (int i = 0; i < lCount; ++i) pOut[i] = 1.0 / pA[i];
      break;
    case eKFCurveNodeLayerRotation: {
      const KFbxEulerOrder lOrder(pNode->GetRotationOrder());
      KgeMatrix lMatrix;
      lOrder.EulerToMatrix(lMatrix, pA);
      KgeMatrix lTransposed;
      // The transpose of a pure rotation matrix is its inverse, so no general inversion is needed.
      KgeMatrixTranspose3x3(lTransposed, lMatrix);
      lOrder.MatrixToEuler(pOut, lTransposed);
      break;
    }
    case eKFCurveNodeLayerQuaternion:
      // The conjugate equals the inverse only for a quaternion of unit length, so pA has to be
      // normalised.
      pOut[0] = -pA[0];
      pOut[1] = -pA[1];
      pOut[2] = -pA[2];
      pOut[3] = pA[3];
      break;
    default:
      for (int i = 0; i < lCount; ++i) pOut[i] = pA[i];
      break;
  }
}

void EvaluateLayerStack(KFCurveNode* pNode, double* pValues, KTime pTime,
                        const KTypedArray<int>* pIds, int pPosition, int* pLast) {
  // pValues is input as well as output: it must hold the value to start from, normally the
  // identity, since the layers are composed onto it.
  if (!pNode || !pValues) return;
  StackInto(pNode, pValues, pTime, pIds, pPosition, pLast, ValueRoom(pNode));
}

// Sorts the chain's ids into those below and those above pLayerId; the id itself goes into neither
// list. For chain 0, 1, 2, 3 and id 2 the lists become 0, 1 and 3. A null pIds takes all layers,
// otherwise only listed ones. Ids are added in chain order, which ComposeListed then uses.
void SplitLayersAroundId(KFCurveNode* pNode, const KTypedArray<int>* pIds, int pLayerId,
                         KTypedArray<int>& pBefore, KTypedArray<int>& pAfter) {
  pBefore.Clear();
  pAfter.Clear();
  for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer()) {
    const int lId = lLayer->GetLayerID();
    if (pIds && !Listed(pIds, lId)) continue;
    if (lId < pLayerId) pBefore.Add(lId);
    if (lId > pLayerId) pAfter.Add(lId);
  }
}

// Finds the value a layer must hold so that the stack around it yields pBase. From before * x *
// after = base follows x = inverse(before) * base * inverse(after). In an additive node with 3
// before, 2 after and a base of 10, x is 10 - 3 - 2 = 5. With both lists empty the base comes back
// as it is, apart from the choice of angles at the end.
void EvaluateLayerAdjusted(KFCurveNode* pNode, double* pOut, const double* pBase, KTime pTime,
                           const KTypedArray<int>& pBefore, const KTypedArray<int>& pAfter,
                           int, int* pLast, const double* pPreviousAngles) {
  if (!pNode) return;
  const int lRoom = ValueRoom(pNode);
  const int lCount = ChannelCount(pNode);
  for (int i = 0; i < lCount; ++i) pOut[i] = pBase[i];
  std::vector<double> lInverse(static_cast<size_t>(lRoom), 0.0);
  if (pBefore.GetCount() > 0) {
    std::vector<double> lB = ComposeListed(pNode, pBefore, pTime, pLast, lRoom);
    InverseLayerValues(pNode, lInverse.data(), lB.data());
    // The inverse goes on the left here and on the right for the layers after; swapping the sides
    // would change the result for rotations and quaternions.
    ComposeLayerValues(pNode, pOut, lInverse.data(), pOut);
  }
  if (pAfter.GetCount() > 0) {
    std::vector<double> lA = ComposeListed(pNode, pAfter, pTime, pLast, lRoom);
    InverseLayerValues(pNode, lInverse.data(), lA.data());
    ComposeLayerValues(pNode, pOut, pOut, lInverse.data());
  }
  // Going through a matrix can make the angles jump between samples although the rotation moves
  // smoothly, so the previous sample's angles guide the choice. Without them, as on the first
  // sample, and for the spheric order, the angles stay as computed.
  if (pNode->GetLayerType() == eKFCurveNodeLayerRotation && pPreviousAngles &&
      pNode->GetRotationOrder() != KFbxEulerOrder::eOrderSphericXYZ) {
    KFbxEulerOrder(pNode->GetRotationOrder()).ChooseClosestEulerSolution(pOut, pOut,
                                                                         pPreviousAngles);
  }
}

// Returns the earliest key time strictly after pCurrent over all cursors and flags the channels
// that have a key exactly there. If channel 0 has keys at 10 and 20 and channel 1 has one at 20, a
// call with 10 gives 20 and flags both. Cursors only move forward, so pCurrent must not decrease
// from call to call. Without a further key the result is KTIME_INFINITE and no flag is set.
KTime NextLayerKeyTime(KTime pCurrent, LayerKeyCursor* pCursors, int pLayerCount,
                       bool pChannels[4]) {
  KTime lBest = KTIME_INFINITE;
  bool lFound = false;
  for (int c = 0; c < 4; ++c) pChannels[c] = false;
  for (int l = 0; l < pLayerCount; ++l) {
    LayerKeyCursor& lCursor = pCursors[l];
    for (int c = 0; c < 4; ++c) {
      KFCurve* lCurve = lCursor.mCurves[c];
      if (!lCurve) continue;
      const int lCount = lCurve->KeyGetCount();
      while (lCursor.mNext[c] < lCount && lCurve->KeyGetTime(lCursor.mNext[c]) <= pCurrent) {
        ++lCursor.mNext[c];
      }
      if (lCursor.mNext[c] >= lCount) continue;
      const KTime lTime = lCurve->KeyGetTime(lCursor.mNext[c]);
      // An earlier time makes the flags gathered so far invalid, so they are cleared; a channel
      // whose key ties with the best time is added to them just below.
      if (!lFound || lTime < lBest) {
        lBest = lTime;
        lFound = true;
        for (int k = 0; k < 4; ++k) pChannels[k] = false;
      }
      if (lTime == lBest) pChannels[c] = true;
    }
  }
  return lFound ? lBest : KTIME_INFINITE;
}

// --- constant layers ----------------------------------------------------------------------------

void MergeConstantLayers(KFCurveNode* pResult, KFCurveNode* pSource, KTime pStart, KTime pStop) {
  if (!pResult || !pSource) return;
  const int lRoom = ValueRoom(pSource);
  const int lChannels = ChannelCount(pSource);
  const KTime lStep = Seconds(1.0 / 120.0);
  // One tick earlier, so that the search for the next key also finds a key lying exactly on
  // pStart.
  const KTime lBefore = Minus(pStart, KTime(1));
  KTime lKey = pSource->GetNextKeyTime(lBefore, nullptr, true);
  // Getting the starting time back is taken to mean that there is no key to merge.
  if (lKey == lBefore) return;
  while (lKey <= pStop) {
    std::vector<double> lValues = Neutral(pSource, lRoom);
    StackInto(pSource, lValues.data(), lKey, nullptr, 0, nullptr, lRoom);
    bool lAllOnKey = true;
    bool lNext = false;
    bool lStandard = false;
    for (KFCurveNode* lLayer = pSource; lLayer; lLayer = lLayer->GetNextLayer()) {
      for (int c = 0; c < ChannelCount(lLayer); ++c) {
        KFCurve* lCurve = ChannelCurve(lLayer, c);
        if (!lCurve) continue;
        int lLast = 0;
        const double lIndex = lCurve->KeyFind(lKey, &lLast);
        const int lAt = static_cast<int>(lIndex);
        // KeyFind gives a fractional index between keys, and a whole index alone does not prove a
        // key at lKey, so the key's time is compared as well.
        if (lIndex < 0 || lAt != lIndex || lCurve->KeyGetTime(lAt) != lKey) {
          lAllOnKey = false;
          continue;
        }
        if (lCurve->KeyGetConstantMode(lAt) == KFCURVE_CONSTANT_NEXT) {
          lNext = true;
        } else {
          lStandard = true;
        }
      }
    }
    std::vector<double> lAfter;
    // A "next" key jumps right after its time. If every curve has such a key here, one merged
    // "next" key says the same. If some curves hold their value instead, two keys are needed: with
    // one additive layer jumping from 2 to 5 and another staying at 1, the result is 3 at lKey and
    // 6 one step later.
    const bool lTwoKeys = lNext && (!lAllOnKey || lStandard);
    if (lTwoKeys) {
      lAfter = Neutral(pSource, lRoom);
      StackInto(pSource, lAfter.data(), Plus(lKey, lStep), nullptr, 0, nullptr, lRoom);
    }
    for (int c = 0; c < lChannels; ++c) {
      KFCurve* lCurve = ChannelCurve(pResult, c);
      if (!lCurve) continue;
      KFCurveKey lNew;
      lNew.Set(lKey, static_cast<float>(lValues[c]), KFCURVE_INTERPOLATION_CONSTANT);
      // "Next" is kept only when all curves agree on it; in every other case the key holds its own
      // value until the key that follows.
      lNew.SetConstantMode(lNext && lAllOnKey && !lStandard ? KFCURVE_CONSTANT_NEXT
                                                            : KFCURVE_CONSTANT_STANDARD);
      lCurve->KeyAdd(lKey, lNew);
      if (lTwoKeys) {
        KFCurveKey lSecond;
        lSecond.Set(Plus(lKey, lStep), static_cast<float>(lAfter[c]),
                    KFCURVE_INTERPOLATION_CONSTANT);
        lSecond.SetConstantMode(KFCURVE_CONSTANT_STANDARD);
        lCurve->KeyAdd(Plus(lKey, lStep), lSecond);
      }
    }
    const KTime lFrom = Plus(lKey, lStep);
    const KTime lFollowing = pSource->GetNextKeyTime(lFrom, nullptr, true);
    // Ends the loop when the search makes no progress, either because no key is left or because
    // the times have saturated at the end of the time line.
    if (lFollowing <= lKey || lFollowing == lFrom) break;
    lKey = lFollowing;
  }
}

// --- refinement ------------------------------------------------------------------------------------

void RefineMergedInterval(KFCurve* pKeyed, KFCurve* pSampled, KTime pStart, KTime pStop,
                          double pTolerance, int pSubdivisions, bool pMatch, KTime pWindow,
                          double pTangentTolerance, int pDepth) {
  // Fewer than two subdivisions leave no inner point to test. The depth limit bounds the
  // recursion, in addition to the smallest step checked below.
  if (!pKeyed || !pSampled || pStop <= pStart || pSubdivisions <= 1 || pDepth > 64) return;
  const KTime lSubStep = KTime((pStop.Get() - pStart.Get()) / pSubdivisions);
  // Stops once the test points are 1/120 second apart or closer. With 4 subdivisions an interval
  // of 1 second is tested every 0.25 s, while one of 1/32 second is left alone.
  if (lSubStep <= Seconds(1.0 / 120.0)) return;
  for (int i = 1; i < pSubdivisions; ++i) {
    const KTime lTime = pStart + KTime(lSubStep.Get() * i);
    const double lSampled = pSampled->Evaluate(lTime);
    if (std::fabs(pKeyed->Evaluate(lTime) - lSampled) <= pTolerance) continue;
    // The first point out of tolerance gets a key with the sampled value. That key changes the
    // curve on both sides, so the remaining points are not tested here; the two parts are
    // subdivided afresh instead.
    InsertKeyWithValue(lTime, lSampled, pKeyed, pSampled, pMatch, pWindow, pTangentTolerance);
    RefineMergedInterval(pKeyed, pSampled, pStart, lTime, pTolerance, pSubdivisions, pMatch,
                         pWindow, pTangentTolerance, pDepth + 1);
    RefineMergedInterval(pKeyed, pSampled, lTime, pStop, pTolerance, pSubdivisions, pMatch,
                         pWindow, pTangentTolerance, pDepth + 1);
    return;
  }
}

void RefineMergedNode(KFCurveNode* pKeyed, KFCurveNode* pSampled, double pTolerance,
                      int pSubdivisions, bool pMatch, KTime pWindow, double pTangentTolerance) {
  if (!pKeyed || !pSampled) return;
  KFCurve* lKeyed = pKeyed->GetKFCurve();
  KFCurve* lSampled = pSampled->GetKFCurve();
  if (lKeyed && lSampled) {
    // The key times of the key-time result before any insertion.
    std::vector<KTime> lTimes;
    for (int k = 0; k < lKeyed->KeyGetCount(); ++k) lTimes.push_back(lKeyed->KeyGetTime(k));
    // Goes by the saved times because insertions shift the key indices; each original interval is
    // refined exactly once, and a curve with fewer than two keys has none.
    for (size_t k = 1; k < lTimes.size(); ++k) {
      RefineMergedInterval(lKeyed, lSampled, lTimes[k - 1], lTimes[k], pTolerance, pSubdivisions,
                           pMatch, pWindow, pTangentTolerance);
    }
  }
  // Children are paired by index, so both nodes must have the same structure, as two copies of one
  // node have.
  for (int i = 0; i < pKeyed->GetCount() && i < pSampled->GetCount(); ++i) {
    RefineMergedNode(pKeyed->Get(i), pSampled->Get(i), pTolerance, pSubdivisions, pMatch, pWindow,
                     pTangentTolerance);
  }
}

// --- the bake ----------------------------------------------------------------------------------

namespace {

// Gives pTarget the curves of pResult, channel by channel (moved out of
// pResult).
void HandCurves(KFCurveNode* pResult, KFCurveNode* pTarget, bool pCopy) {
  if (!pTarget) return;
  if (pResult->GetCount() == 0) {
    KFCurve* lCurve = pResult->GetKFCurve();
    if (!lCurve) return;
    // A copy is handed out when the caller still needs the result to write a layer. Otherwise the
    // curve is detached from pResult before the target takes it, so that it never has two owners.
    if (pCopy) {
      pTarget->ReplaceKFCurve(lCurve->Copy());
    } else {
      pResult->SetKFCurve(nullptr, false);
      pTarget->ReplaceKFCurve(lCurve);
    }
    return;
  }
  for (int i = 0; i < pResult->GetCount() && i < pTarget->GetCount(); ++i) {
    HandCurves(pResult->Get(i), pTarget->Get(i), pCopy);
  }
}

// The layer of pNode's chain with id pId, inserted when missing; null when
// pId lies above every id of the chain.
KFCurveNode* LayerForWriting(KFCurveNode* pNode, int pId) {
  KFCurveNode* lLayer = pNode;
  while (lLayer && lLayer->GetLayerID() < pId) lLayer = lLayer->GetNextLayer();
  // The search relies on ids ascending along the chain. With chain 0, 3 and id 2 it stops at 3 and
  // inserts 2; with id 5 it runs off the end, and the callers then write nothing.
  if (!lLayer) return nullptr;
  if (lLayer->GetLayerID() > pId) {
    pNode->InsertLayer(pId);
    lLayer = pNode->FindLayer(pId);
  }
  return lLayer;
}

// Each result curve takes the colour and user data of the layer's curve of
// its channel and replaces it.
void ReplaceLayerCurves(KFCurveNode* pResult, KFCurveNode* pLayer) {
  if (pResult->GetCount() == 0) {
    KFCurve* lCurve = pResult->GetKFCurve();
    if (!lCurve) return;
    // Colour and user data are read before ReplaceKFCurve below, while the old curve is still in
    // place.
    if (KFCurve* lOld = pLayer->GetKFCurve()) {
      lCurve->SetColor(lOld->GetColor());
      lCurve->SetUserData(lOld->GetUserData());
    }
    pResult->SetKFCurve(nullptr, false);
    pLayer->ReplaceKFCurve(lCurve);
    return;
  }
  for (int i = 0; i < pResult->GetCount() && i < pLayer->GetCount(); ++i) {
    ReplaceLayerCurves(pResult->Get(i), pLayer->Get(i));
  }
}

// The neutral curve of each channel over the span, for each merged layer.
void NeutraliseLayers(KFCurveNode* pNode, const KTypedArray<int>* pIds, int pLayerId,
                      bool pSkipGiven, KTime pStart, KTime pStop) {
  std::vector<double> lNeutral = Neutral(pNode, ValueRoom(pNode));
  for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer()) {
    const int lId = lLayer->GetLayerID();
    // With a list, being listed alone decides, and pSkipGiven counts only without one. A given
    // layer that is flattened here is written after this step when the bake writes its result
    // back.
    if (pIds ? !Listed(pIds, lId) : (pSkipGiven && lId == pLayerId)) continue;
    for (int c = 0; c < ChannelCount(lLayer); ++c) {
      KFCurve* lCurve = ChannelCurve(lLayer, c);
      if (!lCurve) continue;
      // A curve without keys, holding only the neutral value; putting it over the span takes the
      // layer out of the stack there and leaves the rest of its curve outside the span.
      KFCurve lFlat;
      lFlat.SetValue(static_cast<float>(lNeutral[static_cast<size_t>(c)]));
      lCurve->Replace(&lFlat, pStart, pStop, true, true);
    }
  }
}

// Unlinks and deletes the listed layers; layer 0's channel curves lose their
// keys instead.
void RemoveLayers(KFCurveNode* pNode, const KTypedArray<int>& pIds, int pLayerId, bool pSkipGiven) {
  for (int i = 0; i < pIds.GetCount(); ++i) {
    const int lId = pIds.GetAt(i);
    if (pSkipGiven && lId == pLayerId) continue;
    // The chain's first node has no predecessor to unlink it from and is the node the caller
    // holds, so it is emptied rather than deleted.
    if (lId == pNode->GetLayerID()) {
      for (int c = 0; c < ChannelCount(pNode); ++c) {
        if (KFCurve* lCurve = ChannelCurve(pNode, c)) lCurve->KeyClear();
      }
      continue;
    }
    for (KFCurveNode* lPrevious = pNode; lPrevious && lPrevious->GetNextLayer();
         lPrevious = lPrevious->GetNextLayer()) {
      KFCurveNode* lLayer = lPrevious->GetNextLayer();
      if (lLayer->GetLayerID() != lId) continue;
      KFCurveNode* lRest = lLayer->GetNextLayer();
      // The rest of the chain is cut off from lLayer and joined to lPrevious before the delete, so
      // the deleted layer no longer refers to layers that stay in use.
      lLayer->SetNextLayer(nullptr, false);
      lPrevious->SetNextLayer(lRest, false);
      delete lLayer;
      break;
    }
  }
}

}  // namespace

// Bakes the listed layers, or all of them for a null pIds, into new curves and then distributes
// these as pFlags says. With pEvaluationNode the samples are not the stack's sum but the values
// layer pLayerId needs for the stack to match that node. The order is fixed: sample, then
// neutralise or remove layers, then fill pTarget, then write the layer.
bool ResampleCurveNode(KFCurveNode* pNode, const KTypedArray<int>* pIds, int pLayerId, int pFlags,
                       KTime pStart, KTime pStop, KTime pPeriod, KFCurveNode* pTarget,
                       KFCurveNode* pEvaluationNode, bool pUseTimeWarp,
                       const CurveMergeOptions* pOptions) {
  // A period that is not positive would never end the sampling.
  if (!pNode || pPeriod <= KTime(0) || pStop < pStart) return false;
  using kfcurve_internal::Wide;
  // Counts the grid samples before any are taken. A span of 10 with period 3 gives 10 / 3 + 2 = 5,
  // the samples at 0, 3, 6, 9 and 12, as the loop takes one past pStop. The wide type keeps the
  // difference from overflowing.
  const Wide lSamples = (static_cast<Wide>(pStop.Get()) - pStart.Get()) / pPeriod.Get() + 2;
  if (lSamples > kMaxSamples) return false;

  // True only with options, so the smart-key branches below use pOptions without testing it again.
  const bool lSmart = pOptions && pOptions->mSmartKeys;
  const bool lAdjusted = pEvaluationNode != nullptr;
  const int lRoom = ValueRoom(pNode);
  const int lChannels = ChannelCount(pNode);
  const bool lWithChildren = pNode->GetCount() > 0;

  std::unique_ptr<KFCurveNode> lResult;
  std::unique_ptr<KFCurveNode> lKeyed;
  // Constant keys change value only around key times, so no dense sampling is needed. This path
  // requires a null list because MergeConstantLayers composes the whole chain.
  if (lSmart && !pIds && AllKeysHaveInterpolation(pNode, KFCURVE_INTERPOLATION_CONSTANT, !lAdjusted)) {
    lResult.reset(StructuralCopy(pNode));
    if (!lResult) return false;
    MergeConstantLayers(lResult.get(), pNode, pStart, pStop);
  } else {
    lResult.reset(StructuralCopy(pNode));
    if (!lResult) return false;
    KTypedArray<int> lBefore;
    KTypedArray<int> lAfter;
    std::vector<LayerKeyCursor> lCursors;
    const KTime lWindow = pOptions ? pOptions->mKeyWindow : KTime(0);
    if (lSmart) {
      lKeyed.reset(StructuralCopy(pNode));
      if (!lKeyed) return false;
      for (KFCurveNode* lLayer = pNode; lLayer; lLayer = lLayer->GetNextLayer()) {
        if (pIds && !Listed(pIds, lLayer->GetLayerID())) continue;
        LayerKeyCursor lCursor;
        // A cursor has four channels; a layer with more children enters no curves, so its keys add
        // no key times and it is sampled at the other layers' times and on the grid.
        if (lLayer->GetCount() <= 4) {
          for (int c = 0; c < 4 && c < ChannelCount(lLayer); ++c) {
            lCursor.mCurves[c] = ChannelCurve(lLayer, c);
          }
        }
        lCursors.push_back(lCursor);
      }
    }
    if (lAdjusted) SplitLayersAroundId(pNode, pIds, pLayerId, lBefore, lAfter);
    KFCurveNode* lWarp = pUseTimeWarp ? pNode->GetTimeWarp() : nullptr;

    std::vector<double> lValues(static_cast<size_t>(lRoom), 0.0);
    std::vector<double> lChosen(static_cast<size_t>(lRoom), 0.0);
    // The evaluation node may hold more curves than the node.
    const int lOwnRoom = lAdjusted ? std::max(lRoom, ValueRoom(pEvaluationNode)) : lRoom;
    std::vector<double> lOwn(static_cast<size_t>(lOwnRoom), 0.0);
    std::vector<double> lPrevious(static_cast<size_t>(lRoom), 0.0);
    bool lHavePrevious = false;
    bool lKeyChannels[4] = {false, false, false, false};
    KTime lNextKey = pStart;
    if (lSmart) {
      // Finds the first key at or after pStart. lNextKey stays at pStart so that the first sample
      // triggers the search for the next key; if no key lies on pStart, the flags are cleared and
      // the sparse result gets none there.
      const KTime lFirst =
          NextLayerKeyTime(Minus(pStart, KTime(1)), lCursors.data(), static_cast<int>(lCursors.size()),
                           lKeyChannels);
      if (lFirst != pStart) {
        for (bool& lFlag : lKeyChannels) lFlag = false;
      }
    }
    KTime lGrid = pStart;
    KTime lPreviousSample = Minus(pStart, lWindow);
    bool lFirstSample = true;
    int lHint = 0;
    // Runs until a sample lies beyond pStop, so that the end of the span falls between two samples
    // or on one.
    while (lFirstSample || lPreviousSample <= pStop) {
      KTime lTime = lGrid;
      if (lSmart && !lFirstSample && lNextKey != KTIME_INFINITE) {
        const KTime lCandidates[3] = {Minus(lNextKey, lWindow), lNextKey, Plus(lNextKey, lWindow)};
        for (KTime lCandidate : lCandidates) {
          // Extra samples are slipped in between grid points. After a sample at 80, with the grid
          // at 100, a key at 90, the following key at 150 and a window of 2, the samples are 88,
          // 90 and then 100.
          if (lCandidate > lPreviousSample && lCandidate < lGrid) {
            lTime = lCandidate;
            break;
          }
        }
      }
      // At the end of the time line the grid cannot move on any more.
      if (!lFirstSample && lTime <= lPreviousSample) break;
      lFirstSample = false;
      KTime lEvaluationTime = lTime;
      // The warp's first value is read as seconds and changes only where the layers are evaluated;
      // the key is still set at lTime. The buffer holds at least one value so that this read stays
      // in range.
      if (lWarp) {
        ValueBuffer lWarped(std::max(lWarp->GetValueCount(), 1));
        lWarp->Evaluate(lWarped.Data(), lTime);
        lEvaluationTime.SetSecondDouble(lWarped.Data()[0]);
      }
      if (lAdjusted) {
        std::fill(lOwn.begin(), lOwn.end(), 0.0);
        pEvaluationNode->EvaluateLayer(lOwn.data(), lEvaluationTime,
                                       pEvaluationNode->GetLayerID(), &lHint);
        EvaluateLayerAdjusted(pNode, lValues.data(), lOwn.data(), lEvaluationTime, lBefore, lAfter,
                              pLayerId, &lHint, lHavePrevious ? lPrevious.data() : nullptr);
      } else {
        // Started from the identity for each sample, since StackInto composes onto what the array
        // holds.
        lValues = Neutral(pNode, lRoom);
        StackInto(pNode, lValues.data(), lEvaluationTime, pIds, 0, &lHint, lRoom);
      }
      // Must come before the append below, as it compares with the keys already in lResult. The
      // adjusted case is left out because EvaluateLayerAdjusted has already chosen its angles from
      // lPrevious.
      if (lWithChildren && !lAdjusted && pNode->GetLayerType() == eKFCurveNodeLayerRotation &&
          lResult->GetCount() == 3) {
        lChosen = lValues;
        lResult->ChooseClosestEulerToPreviousKey(lChosen.data(), lValues.data(), lTime);
        lValues = lChosen;
      }
      // The sparse result gets a key only in channels where some layer has one at this time. This
      // has to precede the NextLayerKeyTime call below, which overwrites the flags.
      if (lSmart && lTime == lNextKey && lKeyed) {
        for (int c = 0; c < lChannels && c < 4; ++c) {
          if (!lKeyChannels[c]) continue;
          if (KFCurve* lCurve = ChannelCurve(lKeyed.get(), c)) {
            lCurve->KeyAppendFast(lTime, static_cast<float>(lValues[static_cast<size_t>(c)]));
          }
        }
      }
      // Appending needs rising times, which the break above guarantees by refusing a time not
      // later than the last sample.
      lResult->KeyAppendFast(lTime, lValues.data());
      lPrevious = lValues;
      lHavePrevious = true;
      if (lSmart && lTime == lNextKey) {
        lNextKey = NextLayerKeyTime(lTime, lCursors.data(), static_cast<int>(lCursors.size()),
                                    lKeyChannels);
      }
      // The grid moves only when its own point was sampled; extra samples at key times do not
      // shift it.
      if (lTime == lGrid) lGrid = Plus(lGrid, pPeriod);
      lPreviousSample = lTime;
    }
    if (lSmart) {
      // Tangents first, then refinement, so that keys are added only where the sparse curves still
      // miss the sampled ones by more than the tolerance.
      if (pOptions->mMatchTangents) {
        MatchCurveNodeTangents(lKeyed.get(), lResult.get(), pOptions->mKeyWindow,
                               pOptions->mTangentTolerance);
      }
      if (pOptions->mRefine) {
        RefineMergedNode(lKeyed.get(), lResult.get(), pOptions->mRefineTolerance,
                         pOptions->mSubdivisions, pOptions->mRefineFlag, pOptions->mKeyWindow,
                         pOptions->mTangentTolerance);
      }
      // After the swap lResult holds the sparse curves, and the steps below need not know which of
      // the two was chosen.
      if (!pOptions->mSampledResult) lResult.swap(lKeyed);
    }
  }

  const bool lWrite = (pFlags & (kResampleWriteIntoLayer | kResampleReplaceLayerCurves)) != 0;
  // Only now may the source layers change, as all samples have been taken. Neutralising wins when
  // both flags are set, and removal needs an explicit list.
  if (pFlags & kResampleNeutraliseLayers) {
    NeutraliseLayers(pNode, pIds, pLayerId, lWrite, pStart, pStop);
  } else if ((pFlags & kResampleRemoveLayers) && pIds) {
    RemoveLayers(pNode, *pIds, pLayerId, (pFlags & kResampleWriteIntoLayer) != 0);
  }
  // Before the writing below, because ReplaceLayerCurves moves the curves out of lResult; with a
  // write flag set the target therefore gets copies.
  if (pTarget) HandCurves(lResult.get(), pTarget, lWrite);
  if (pFlags & kResampleWriteIntoLayer) {
    if (KFCurveNode* lLayer = LayerForWriting(pNode, pLayerId)) {
      // Replaces only the span from pStart to pStop and keeps the layer's keys outside it, whereas
      // the other branch exchanges whole curves.
      lLayer->Replace(lResult.get(), pStart, pStop);
    }
  } else if (pFlags & kResampleReplaceLayerCurves) {
    if (KFCurveNode* lLayer = LayerForWriting(pNode, pLayerId)) {
      ReplaceLayerCurves(lResult.get(), lLayer);
    }
  }
  return true;
}

}  // namespace zevude_2006_11_1
