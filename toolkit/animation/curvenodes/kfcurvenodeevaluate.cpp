// Curve-node evaluation: time warps, layer combination, quaternion
// interpolation of rotation nodes, quaternion nodes as Euler angles and the
// per-node cache.
#include <algorithm>
#include <cmath>

#include "animation/internal/kfcurvemath.h"
#include "animation/internal/kfcurvenodeutil.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "animation/curves/kfcurveutils.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"

namespace zevude_2006_11_1 {

using namespace kfcurvenode_internal;
using kfcurve_internal::SecondsBetween;

namespace {

// The rotation matrix of three angles in the order code (identity first).
KgeMatrix RotationOf(const double pAngles[3], int pOrder) {
  KgeMatrix lMatrix;
  KFbxEulerOrder(pOrder).EulerToMatrix(lMatrix, pAngles);
  return lMatrix;
}

// The scalar part goes last, the same component order in which four-value arrays are handed to the
// KgeQuaternion constructor elsewhere in these functions.
void QuaternionToArray(const KgeQuaternion& pQ, double pOut[4]) {
  pOut[0] = pQ.x;
  pOut[1] = pQ.y;
  pOut[2] = pQ.z;
  pOut[3] = pQ.w;
}

void MatrixToQuaternionArray(const KgeMatrix& pMatrix, double pOut[4]) {
  KgeQuaternion lQ;
  KgeMatrixToQuaternion(lQ, pMatrix);
  QuaternionToArray(lQ, pOut);
}

// The Euler angles (order pOrder) of quaternion pQ composed with pBase
// (R . Q), written into pOut.
void WriteRelativeQuaternion(double pOut[3], const double pQ[4], const KgeMatrix& pBase,
                             int pOrder) {
  KgeMatrix lRotation;
  KgeQuaternionToMatrix(lRotation, KgeQuaternion(pQ[0], pQ[1], pQ[2], pQ[3]));
  KgeMatrix lAbsolute;
  KgeMatrixMultiplyRotation(lAbsolute, pBase, lRotation);
  KFbxEulerOrder(pOrder).MatrixToEuler(pOut, lAbsolute);
}

// Difference of two quaternions per second; unscaled for a time step that
// is not positive.
void Velocity(double pOut[4], const double pTo[4], const double pFrom[4], double pSeconds) {
  for (int i = 0; i < 4; ++i) {
    pOut[i] = pTo[i] - pFrom[i];
    if (pSeconds > 0.0) pOut[i] /= pSeconds;
  }
}

// The tangent value of curve pCurve's key pIndex when that key exists at
// pTime (pRead reads it), else pFallback.
template <typename Read>
double KeyValueAt(const KFCurve* pCurve, int pIndex, KTime pTime, Read pRead, double pFallback) {
  // The index bounds are tested before KeyGetTime, so an index of -1 or one past the last key ends
  // in the fallback. Callers compute pFallback before the call, so that evaluation runs even when
  // the key is found.
  if (pIndex >= 0 && pIndex < pCurve->KeyGetCount() && pCurve->KeyGetTime(pIndex) == pTime) {
    return pRead(pIndex);
  }
  return pFallback;
}

// pSeconds may be negative; the incoming tangent uses that to step back from a key.
KTime Plus(KTime pTime, double pSeconds) {
  KTime lStep;
  lStep.SetSecondDouble(pSeconds);
  return pTime + lStep;
}

}  // namespace

// The result points one past the last value written, not at pValues, so callers can chain nodes
// that write into one buffer.
double* KFCurveNode::Evaluate(double* pValues, KTime pTime, int* pLast) {
  return EvaluateInternal(pValues, pTime, pLast, true);
}

// Slots past pCount are zeroed, so no value of an earlier store survives in them; values beyond
// the fourth would be dropped, which is why the caller checks the count first.
void KFCurveNode::StoreCache(const double* pValues, int pCount, KTime pTime) {
  mCacheState = kFCurveNodeCacheValid;
  mCacheTime = pTime;
  for (int i = 0; i < 4; ++i) mCacheValues[i] = i < pCount ? pValues[i] : 0.0;
}

double* KFCurveNode::EvaluateInternal(double* pValues, KTime pTime, int* pLast, bool pUseCache) {
  // 1. Time warp: its value is the time, in seconds, this node is read at.
  if (mTimeWarp) {
    // Room for at least one value, because element 0 is read below whatever count the warp node
    // reports.
    ValueBuffer lWarped(std::max(mTimeWarp->GetValueCount(), 1));
    int lHint = 0;
    mTimeWarp->EvaluateInternal(lWarped.Data(), pTime, &lHint, pUseCache);
    // pTime is a by-value copy, so the caller's time is untouched. From here on the cache test,
    // the own curve, the children and the next layer all work in warped time; a child with its own
    // warp applies it on top of this one.
    pTime.SetSecondDouble(lWarped.Data()[0]);
  }
  // Nodes writing more than four values bypass the four-value cache.
  // (The count, a walk of the children, only matters to the cache.)
  const bool lMayCache = pUseCache && mLayerId == 0;
  const int lCount = lMayCache ? GetValueCount() : 0;
  const bool lCacheable = lMayCache && lCount <= 4;

  // 2. Cache hit.
  if (lCacheable && mCacheState == kFCurveNodeCacheValid && mCacheTime == pTime) {
    for (int i = 0; i < lCount; ++i) pValues[i] = mCacheValues[i];
    return pValues + lCount;
  }

  // 3. Own curve.
  double* const lStart = pValues;
  double* lOut = pValues;
  if (mCurve) {
    *lOut++ = pUseCache ? mCurve->EvaluateCached(pTime, pLast) : mCurve->Evaluate(pTime, pLast);
  }

  // 4. Children.
  const bool lQuaternionBase = mLayerType == eKFCurveNodeLayerQuaternion && mLayerId == 0;
  // Only the first layer of a quaternion node collects its children in scratch memory, since it
  // reads four components but writes three angles. A later quaternion layer takes the plain branch
  // below and outputs its raw components, which the layer before it needs for the multiplication.
  int lChildValues = 0;
  if (lQuaternionBase) {
    for (int i = 0; i < mChildren.GetCount(); ++i) {
      lChildValues += mChildren.GetAt(i)->GetValueCount();
    }
  }
  // At least four slots, because the conversion to angles reads lBase[0] to lBase[3] even if the
  // children supply fewer values.
  ValueBuffer lQuaternion(std::max(lChildValues, 4));
  double* lBase = lStart;
  int lBaseCount = 0;
  if (lQuaternionBase) {
    double* lQ = lQuaternion.Data();
    for (int i = 0; i < mChildren.GetCount(); ++i) {
      lQ = mChildren.GetAt(i)->EvaluateInternal(lQ, pTime, pLast, pUseCache);
    }
    lBase = lQuaternion.Data();
    lBaseCount = 4;
  } else if (mLayerType == eKFCurveNodeLayerRotation) {
    lOut = EvaluateRotation(lOut, pTime, pLast, pUseCache);
    // The count is taken from the output pointer, so it includes the value of an own curve as well
    // as those of the children.
    lBaseCount = static_cast<int>(lOut - lStart);
  } else {
    for (int i = 0; i < mChildren.GetCount(); ++i) {
      lOut = mChildren.GetAt(i)->EvaluateInternal(lOut, pTime, pLast, pUseCache);
    }
    lBaseCount = static_cast<int>(lOut - lStart);
  }

  // 5. Layers: the next layer already folded in the layers after it.
  if (mNextLayer) {
    const int lLayerCount = mNextLayer->GetValueCount();
    ValueBuffer lLayerBuffer(std::max(lLayerCount, 4));
    double* lLayer = lLayerBuffer.Data();
    // The key hint is withheld from the layer: pLast refers to keys of this layer's curves. The
    // recursion goes to the end of the chain first, so layers are folded from the last one back to
    // this one.
    mNextLayer->EvaluateInternal(lLayer, pTime, nullptr, pUseCache);
    // Only values present on both sides are combined. With three base values and a one-value
    // layer, the first changes and the other two stay as evaluated.
    const int lShared = std::min(lBaseCount, lLayerCount);
    // A node with its own curve combines just its first value, and only for the additive,
    // translation and scaling types; rotation and quaternion types leave the base as it is here.
    if (mCurve) {
      if (lShared > 0 && (mLayerType == eKFCurveNodeLayerAdditive ||
                          mLayerType == eKFCurveNodeLayerTranslation)) {
        lBase[0] += lLayer[0];
      } else if (lShared > 0 && mLayerType == eKFCurveNodeLayerScaling) {
        lBase[0] *= lLayer[0];
      }
    } else {
      switch (mLayerType) {
        case eKFCurveNodeLayerAdditive:
        case eKFCurveNodeLayerTranslation:
          for (int i = 0; i < lShared; ++i) lBase[i] += lLayer[i];
          break;
        case eKFCurveNodeLayerScaling:
          for (int i = 0; i < lShared; ++i) lBase[i] *= lLayer[i];
          break;
        case eKFCurveNodeLayerRotation:
          // Angles cannot simply be added, so both triples become matrices, are multiplied base
          // first and are converted back. Swapping the operands would give a different rotation.
          // With fewer than three shared values the base stays unchanged.
          if (lShared >= 3) {
            const KgeMatrix lBaseMatrix = RotationOf(lBase, mRotationOrder);
            const KgeMatrix lLayerMatrix = RotationOf(lLayer, mRotationOrder);
            KgeMatrix lProduct;
            KgeMatrixMultiplyRotation(lProduct, lBaseMatrix, lLayerMatrix);
            KFbxEulerOrder(mRotationOrder).MatrixToEuler(lBase, lProduct);
          }
          break;
        case eKFCurveNodeLayerQuaternion:
          // Same operand order as for rotation layers: base first, then layer. lBase is the
          // scratch buffer for the first layer and the output buffer for later ones.
          if (lShared >= 4) {
            KgeQuaternion lProduct;
            KgeQuaternionMultiply(lProduct, KgeQuaternion(lBase[0], lBase[1], lBase[2], lBase[3]),
                                  KgeQuaternion(lLayer[0], lLayer[1], lLayer[2], lLayer[3]));
            QuaternionToArray(lProduct, lBase);
          }
          break;
        default:
          break;
      }
    }
  }

  // 6. A base quaternion node writes Euler angles.
  if (lQuaternionBase) {
    // This comes after the layer step so that layers are multiplied as quaternions. lOut has not
    // moved past the own curve's value until now, since the children wrote to scratch memory.
    KgeMatrix lMatrix;
    KgeQuaternionToMatrix(lMatrix, KgeQuaternion(lBase[0], lBase[1], lBase[2], lBase[3]));
    KgeTVector lAngles;
    KgeMatrixToEuler(lAngles, lMatrix);
    *lOut++ = lAngles.x;
    *lOut++ = lAngles.y;
    *lOut++ = lAngles.z;
  }

  // 7. Cache store.
  if (lCacheable) StoreCache(lStart, static_cast<int>(lOut - lStart), pTime);
  return lOut;
}

// --- rotation nodes --------------------------------------------------------------------------

double* KFCurveNode::EvaluateRotation(double* pValues, KTime pTime, int* pLast, bool pUseCache) {
  // A false result leaves pValues unwritten, so the plain evaluation can start at the same
  // position. The quaternion path does not update pLast.
  if (mQuaternionInterpolate && EvaluateQuaternionInterpolation(pValues, pTime, pUseCache)) {
    return pValues + 3;
  }
  for (int i = 0; i < mChildren.GetCount(); ++i) {
    pValues = mChildren.GetAt(i)->EvaluateInternal(pValues, pTime, pLast, pUseCache);
  }
  return pValues;
}

bool KFCurveNode::EvaluateQuaternionInterpolation(double* pValues, KTime pTime, bool pUseCache) {
  // Only three angle curves without children of their own interpolate.
  if (mChildren.GetCount() != 3) return false;
  // All three children are checked before any curve is read, so a single unsuitable child sends
  // the whole node to plain evaluation.
  KFCurve* lCurves[3];
  for (int i = 0; i < 3; ++i) {
    KFCurveNode* lChild = mChildren.GetAt(i);
    if (!lChild->mCurve || lChild->GetCount() > 0) return false;
    lCurves[i] = lChild->mCurve;
  }
  KFCurve* lX = lCurves[0];
  KFCurve* lY = lCurves[1];
  KFCurve* lZ = lCurves[2];
  // The first curve is the master: its keys define the segment, the interpolation type and the
  // tangent modes. The other two are sampled at its key times and need not have keys there.
  const int lKeyCount = lX->KeyGetCount();
  if (lKeyCount < 2) return false;

  // The index is fractional: 2.25 lies between keys 2 and 3, with 0.25 as the position in that
  // segment.
  const double lIndexX = lX->KeyFindWithExtrapolation(pTime);
  const double lIndexY = lY->KeyFindWithExtrapolation(pTime);
  const double lIndexZ = lZ->KeyFindWithExtrapolation(pTime);
  const double lFloor = std::floor(lIndexX);
  const double lCeiling = std::ceil(lIndexX);
  // A whole index means the time is on a key, where nothing has to be interpolated. With four
  // keys, 3.5 fails because its ceiling is 4, and -0.5 because its floor is -1. Past this test lW
  // and lA are neighbouring, existing keys.
  if (lFloor == lCeiling || lFloor < 0 || lFloor > lKeyCount - 1 || lCeiling < 0 ||
      lCeiling > lKeyCount - 1) {
    return false;
  }
  const int lW = static_cast<int>(lFloor);
  const int lA = static_cast<int>(lCeiling);
  const uint32_t lInterpolation = lX->KeyGetInterpolation(lW);
  // Other interpolation types, such as constant, are left to the plain evaluation of the curves.
  if (lInterpolation != KFCURVE_INTERPOLATION_CUBIC &&
      lInterpolation != KFCURVE_INTERPOLATION_LINEAR) {
    return false;
  }
  const bool lHasBefore = lW - 1 >= 0;
  const bool lHasAfter = lA + 1 <= lKeyCount - 1;

  // Key times.
  KTime lTimes[4];
  lTimes[1] = lX->KeyGetTime(lW);
  lTimes[2] = lX->KeyGetTime(lA);
  // At the ends of the curve the missing neighbour gets a time mirrored from the current segment.
  // If the first two keys are at 1 s and 2 s, the assumed earlier key is at 0 s, so lD1 equals
  // lD2.
  lTimes[0] = lHasBefore ? lX->KeyGetTime(lW - 1) : lTimes[1] - (lTimes[2] - lTimes[1]);
  lTimes[3] = lHasAfter ? lX->KeyGetTime(lA + 1) : lTimes[2] + (lTimes[2] - lTimes[1]);
  const double lD1 = SecondsBetween(lTimes[1], lTimes[0]);
  const double lD2 = SecondsBetween(lTimes[2], lTimes[1]);
  const double lD3 = SecondsBetween(lTimes[3], lTimes[2]);

  // Key orientations, relative to key w's.
  KgeMatrix lR[4];
  const int lHints[4] = {lW - 1, lW, lA, lA + 1};
  for (int k = 0; k < 4; ++k) {
    double lAngles[3];
    // A fresh copy for each key, since Evaluate receives it by pointer while lHints must stay as
    // listed.
    int lHint = lHints[k];
    for (int c = 0; c < 3; ++c) lAngles[c] = lCurves[c]->Evaluate(lTimes[k], &lHint);
    lR[k] = RotationOf(lAngles, mRotationOrder);
  }
  // A copy is required: the loop overwrites lR[1] at k = 1 while k = 2 and k = 3 still need the
  // original orientation. It is also needed at the end to turn the relative result back into an
  // absolute one.
  const KgeMatrix lQ = lR[1];
  for (int k = 0; k < 4; ++k) KgeMatrixMultiplyRotation2(lR[k], lQ, lR[k]);
  // Without an earlier key the motion is continued backwards: the transpose of a rotation is its
  // inverse, so a turn of 30 degrees to key a gives -30 degrees before key w. This must follow the
  // loop, because it relies on lR[2] already being relative.
  if (!lHasBefore) KgeMatrixTranspose3x3(lR[0], lR[2]);
  // Likewise the motion is continued forwards by applying the segment's rotation twice, so 30
  // degrees at key a becomes 60 degrees after it.
  if (!lHasAfter) KgeMatrixMultiplyRotation(lR[3], lR[2], lR[2]);

  double lQuat[4][4];
  for (int k = 0; k < 4; ++k) MatrixToQuaternionArray(lR[k], lQuat[k]);
  // q and -q are the same rotation, but blending components across opposite signs would take the
  // long way round. The order matters: each test compares with a neighbour whose sign is already
  // settled, so the three flips form a chain from the first key to the last.
  if (QuaternionDot(lQuat[0], lQuat[1]) < 0) QuaternionScale(lQuat[1], lQuat[1], -1.0);
  if (QuaternionDot(lQuat[1], lQuat[2]) < 0) QuaternionScale(lQuat[2], lQuat[2], -1.0);
  if (QuaternionDot(lQuat[3], lQuat[2]) < 0) QuaternionScale(lQuat[3], lQuat[3], -1.0);

  // Strictly between 0 and 1, since whole indices have been turned away above.
  const double lFraction = lIndexX - lW;
  double lResult[4];
  if (lInterpolation == KFCURVE_INTERPOLATION_LINEAR) {
    VectorLerp(lResult, lQuat[1], lQuat[2], lFraction, 4);
  } else {
    double lS[4];
    double lU[4];
    double lV[4];
    // Component slopes of the segments before, at and after the current one. Both tangent
    // calculations below share the middle one.
    Velocity(lS, lQuat[1], lQuat[0], lD1);
    Velocity(lU, lQuat[2], lQuat[1], lD2);
    Velocity(lV, lQuat[3], lQuat[2], lD3);
    double lC1[4];
    double lC2[4];
    bool lC1Direct = false;
    bool lC2Direct = false;
    double lOut[4] = {0, 0, 0, 0};
    double lIn[4] = {0, 0, 0, 0};
    // The other curves have their own key numbering, so their neighbours are looked up separately.
    // Whether such a key really coincides with a key of the first curve is decided later by
    // comparing times.
    const int lFloorY = static_cast<int>(std::floor(lIndexY));
    const int lFloorZ = static_cast<int>(std::floor(lIndexZ));
    const int lCeilY = static_cast<int>(std::ceil(lIndexY));
    const int lCeilZ = static_cast<int>(std::ceil(lIndexZ));

    // Outgoing tangent at key w.
    const uint32_t lModeW = lX->KeyGetTangentMode(lW);
    // TCB is tested by equality and before the bit test for auto, so a mode equal to it never
    // reaches the other branches.
    if (lModeW == KFCURVE_TANGENT_TCB) {
      const double lT = lX->KeyGetDataRaw(lW, 0);
      const double lC = lX->KeyGetDataRaw(lW, 1);
      const double lB = lX->KeyGetDataRaw(lW, 2);
      for (int c = 0; c < 4; ++c) {
        const double lAv = lU[c] * (1 - lB) * (1 - lC);
        // Tension, continuity and bias weight the two adjoining slopes. With all three at 0,
        // slopes of 2 and 4 give 3; a tension of 1 gives 0. If the earlier step has no length, the
        // current segment's term stands in for it, so the average is that term alone.
        const double lP = lD1 > 0 ? lS[c] * (1 + lB) * (1 + lC) : lAv;
        lOut[c] = (lP + lAv) * (1 - lT) / 2;
      }
    } else if (lModeW & KFCURVE_TANGENT_AUTO) {
      double lAuto[4];
      lAuto[0] = lX->KeyGetRightAuto(lW);
      // The second and third curves contribute only if they have a key, other than their first,
      // exactly at key w's time; otherwise their share is 0.
      lAuto[1] = lFloorY > 0 && lY->KeyGetTime(lFloorY) == lTimes[1] ? lY->KeyGetRightAuto(lFloorY)
                                                                      : 0.0;
      lAuto[2] = lFloorZ > 0 && lZ->KeyGetTime(lFloorZ) == lTimes[1] ? lZ->KeyGetRightAuto(lFloorZ)
                                                                      : 0.0;
      // Three curves feed four quaternion components, so the last one takes the mean: 0.3, 0 and 0
      // give 0.1.
      lAuto[3] = (lAuto[0] + lAuto[1] + lAuto[2]) / 3;
      for (int c = 0; c < 4; ++c) lOut[c] = AutoToRightDerivative(lAuto[c], lS[c], lU[c]);
    } else {
      // The inner control point of a cubic Bezier lies a third of the way along: for keys at 1 s
      // and 2.5 s that is 1.5 s. A curve without a key at key w's time is sampled there in place
      // of a stored tangent value.
      const KTime lControlTime = Plus(lTimes[1], lD2 / 3);
      double lAngles[3];
      lAngles[0] = lX->KeyGetRightBezierTangent(lW);
      lAngles[1] = KeyValueAt(lY, lFloorY, lTimes[1],
                              [&](int i) { return lY->KeyGetRightBezierTangent(i); },
                              lY->Evaluate(lControlTime));
      lAngles[2] = KeyValueAt(lZ, lFloorZ, lTimes[1],
                              [&](int i) { return lZ->KeyGetRightBezierTangent(i); },
                              lZ->Evaluate(lControlTime));
      KgeMatrix lControl;
      EulerXYZToMatrix(lControl, lAngles[0], lAngles[1], lAngles[2]);
      // The control orientation must be relative to key w like the key quaternions, or the Bezier
      // would mix two frames of reference.
      KgeMatrixMultiplyRotation2(lControl, lQ, lControl);
      MatrixToQuaternionArray(lControl, lC1);
      // lC1 is now a finished control point, so the derivative step further down must not
      // overwrite it.
      lC1Direct = true;
    }

    // Incoming tangent at key a.
    const uint32_t lModeA = lX->KeyGetTangentMode(lA);
    if (lModeA == KFCURVE_TANGENT_TCB) {
      const double lT = lX->KeyGetDataRaw(lA, 0);
      const double lC = lX->KeyGetDataRaw(lA, 1);
      const double lB = lX->KeyGetDataRaw(lA, 2);
      for (int c = 0; c < 4; ++c) {
        const double lAv = lU[c] * (1 - lC) * (1 + lB);
        // Mirror of the outgoing case: continuity changes sign, and the slope after key a is used,
        // replaced by the current segment's term if that step has no length.
        const double lP = lD3 > 0 ? lV[c] * (1 - lB) * (1 + lC) : lAv;
        lIn[c] = (lAv + lP) * (1 - lT) / 2;
      }
    } else if (lModeA & KFCURVE_TANGENT_AUTO) {
      double lAuto[4];
      lAuto[0] = lX->KeyGetLeftAuto(lA);
      // Here a curve counts only if its key is at key a's time and is not its last one; otherwise
      // the first curve's value is used for it.
      lAuto[1] = lCeilY < lY->KeyGetCount() - 1 && lCeilY >= 0 &&
                         lY->KeyGetTime(lCeilY) == lTimes[2]
                     ? lY->KeyGetLeftAuto(lCeilY)
                     : lAuto[0];
      lAuto[2] = lCeilZ < lZ->KeyGetCount() - 1 && lCeilZ >= 0 &&
                         lZ->KeyGetTime(lCeilZ) == lTimes[2]
                     ? lZ->KeyGetLeftAuto(lCeilZ)
                     : lAuto[0];
      lAuto[3] = (lAuto[0] + lAuto[1] + lAuto[2]) / 3;
      for (int c = 0; c < 4; ++c) lIn[c] = AutoToLeftDerivative(lAuto[c], lU[c], lV[c]);
    } else {
      // A third of the segment before key a, hence the negative step.
      const KTime lControlTime = Plus(lTimes[2], -lD2 / 3);
      double lAngles[3];
      lAngles[0] = lX->KeyGetLeftBezierTangent(lA);
      lAngles[1] = KeyValueAt(lY, lCeilY, lTimes[2],
                              [&](int i) { return lY->KeyGetLeftBezierTangent(i); },
                              lY->Evaluate(lControlTime));
      lAngles[2] = KeyValueAt(lZ, lCeilZ, lTimes[2],
                              [&](int i) { return lZ->KeyGetLeftBezierTangent(i); },
                              lZ->Evaluate(lControlTime));
      KgeMatrix lControl;
      EulerXYZToMatrix(lControl, lAngles[0], lAngles[1], lAngles[2]);
      KgeMatrixMultiplyRotation2(lControl, lQ, lControl);
      MatrixToQuaternionArray(lControl, lC2);
      lC2Direct = true;
    }

    for (int c = 0; c < 4; ++c) {
      // Turns a derivative per second into a Bezier control point a third of the segment away. A
      // component of 0.1 with derivative 0.3 over 2 s gives 0.1 + 0.3 * 2 / 3 = 0.3. The incoming
      // side subtracts, as its control point lies before key a.
      if (!lC1Direct) lC1[c] = lQuat[1][c] + lOut[c] * lD2 / 3;
      if (!lC2Direct) lC2[c] = lQuat[2][c] - lIn[c] * lD2 / 3;
    }
    // Control points built from matrices come with an arbitrary sign, so the four points are
    // aligned again in curve order. The last flip may negate key a's quaternion, which still
    // describes the same orientation.
    if (QuaternionDot(lC1, lQuat[1]) < 0) QuaternionScale(lC1, lC1, -1.0);
    if (QuaternionDot(lC2, lC1) < 0) QuaternionScale(lC2, lC2, -1.0);
    if (QuaternionDot(lQuat[2], lC2) < 0) QuaternionScale(lQuat[2], lQuat[2], -1.0);
    VectorBezier(lResult, lQuat[1], lC1, lC2, lQuat[2], lFraction, 4);
  }
  // The first write to pValues; all failing returns lie above it, which is what lets callers fall
  // back to plain evaluation.
  WriteRelativeQuaternion(pValues, lResult, lQ, mRotationOrder);

  // The children's caches hold what this call wrote for them.
  if (pUseCache) {
    for (int i = 0; i < 3; ++i) {
      KFCurveNode* lChild = mChildren.GetAt(i);
      // The curves were bypassed, so their own cached values are dropped and the interpolated
      // angles are kept in the child nodes instead, one angle each. Only layer 0 stores them,
      // since later layers do not use the node cache.
      lChild->mCurve->ResetEvaluationCache();
      if (mLayerId == 0) lChild->StoreCache(pValues + i, 1, pTime);
    }
  }
  return true;
}

// --- single layers and the cache ----------------------------------------------------------------

double* KFCurveNode::EvaluateLayer(double* pValues, KTime pTime, int pLayerId, int* pLast) {
  KFCurveNode* lNode = this;
  // The chain is expected in ascending layer order, so a larger id proves the wanted layer is
  // absent. Nothing is written then and pValues comes back unmoved, which callers can tell from
  // the returned pointer.
  while (lNode && lNode->mLayerId != pLayerId) {
    if (lNode->mLayerId > pLayerId) return pValues;
    lNode = lNode->mNextLayer;
  }
  if (!lNode) return pValues;
  // This walk reads the single layer as it is: no time warp, no folding in of later layers and no
  // node cache.
  if (lNode->mCurve) *pValues++ = lNode->mCurve->Evaluate(pTime, pLast);
  // A rotation layer interpolates through quaternions when it can; its
  // plain form is the children's layer values, one per curve as elsewhere in
  // this walk.
  if (lNode->mLayerType == eKFCurveNodeLayerRotation && lNode->mQuaternionInterpolate &&
      lNode->EvaluateQuaternionInterpolation(pValues, pTime, false)) {
    return pValues + 3;
  }
  // Each child searches its own layer chain for pLayerId, so a child without that layer adds no
  // value and later children move up in the output.
  for (int i = 0; i < lNode->mChildren.GetCount(); ++i) {
    pValues = lNode->mChildren.GetAt(i)->EvaluateLayer(pValues, pTime, pLayerId, pLast);
  }
  return pValues;
}

bool KFCurveNode::ResetEvaluationCache(int pLayerId, bool pLaterLayers) {
  // The children receive the same pLayerId and walk their own chains to find it.
  if (pLayerId == mLayerId) {
    if (mCurve) mCurve->ResetEvaluationCache();
    // The hit test needs both a valid state and an equal time, and both are reset here.
    mCacheTime = KTIME_INFINITE;
    mCacheState = kFCurveNodeCacheInvalid;
    for (int i = 0; i < mChildren.GetCount(); ++i) {
      mChildren.GetAt(i)->ResetEvaluationCache(pLayerId, pLaterLayers);
    }
    // The next layer is called with its own id, so it matches at once and passes the reset on to
    // the end of the chain.
    if (pLaterLayers && mNextLayer) mNextLayer->ResetEvaluationCache(mNextLayer->mLayerId, true);
  } else if (mNextLayer && mNextLayer->mLayerId <= pLayerId) {
    // The search continues only while the next id does not exceed the wanted one; if the layer
    // does not exist, nothing is cleared and the result is still true.
    mNextLayer->ResetEvaluationCache(pLayerId, pLaterLayers);
  }
  return true;
}

// Starts at this node's own layer and includes all layers after it, but none before it.
bool KFCurveNode::ResetEvaluationCache() { return ResetEvaluationCache(mLayerId, true); }

}  // namespace zevude_2006_11_1
