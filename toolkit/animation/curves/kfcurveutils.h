#ifndef ZEVUDE_ANIMATION_KFCURVEUTILS_H
#define ZEVUDE_ANIMATION_KFCURVEUTILS_H

#include <cstdint>

#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

class KFCurve;

// Auto tangents -----------------------------------------------------------------
//
// A cubic auto key stores, per side, an auto value: 100 gives the slope of the
// segment on that side, -100 the slope on the other side, values in between
// blend linearly, and beyond +/-500 a quadratic term takes over. L and R are
// the slopes of the segments left and right of the key (value per second).

// ((100 + x) a + (100 - x) b) / 200: a at x = 100, b at x = -100.
double TCBBiasBlend(double pX, double pA, double pB);

// Auto value to the derivative of the key's left or right side.
double AutoToLeftDerivative(double pAuto, double pLeftSlope, double pRightSlope);
double AutoToRightDerivative(double pAuto, double pLeftSlope, double pRightSlope);

// The quadratic extensions beyond +500 and below -500, continuous with the
// linear blend there; pA is the first slope of the blend, pB the second.
double AutoExtendAbove(double pAuto, double pA, double pB);
double AutoExtendBelow(double pAuto, double pA, double pB);
double AutoExtendAboveEqualSlopes(double pAuto, double pA, double pB);
double AutoExtendBelowEqualSlopes(double pAuto, double pA, double pB);

// Derivative back to the auto value: each inverts its own forward mapping
// above, including the equal-slope extensions of the right side. A
// derivative within 1e-5 of 0 is first set to exactly 0 (also in the
// caller's variable).
double LeftDerivativeToAuto(double& pDerivative, double pLeftSlope, double pRightSlope);
double RightDerivativeToAuto(double& pDerivative, double pLeftSlope, double pRightSlope);
// Both of the above on one pair of slopes.
void DerivativesToAuto(double& pLeftDerivative, double& pRightDerivative, double pLeftSlope,
                       double pRightSlope, double& pLeftAuto, double& pRightAuto);

// The same with the slopes of key pIndex of pCurve (each value difference and
// time difference taken in single precision; at the first key L takes R, at
// the last R takes L). 0 when pIndex is not a key of the curve.
float KeyAutoToLeftDerivative(float pAuto, const KFCurve& pCurve, int pIndex);
float KeyAutoToRightDerivative(float pAuto, const KFCurve& pCurve, int pIndex);
float KeyLeftDerivativeToAuto(float pDerivative, const KFCurve& pCurve, int pIndex);
float KeyRightDerivativeToAuto(float pDerivative, const KFCurve& pCurve, int pIndex);
void KeyDerivativesToAuto(float pLeftDerivative, float pRightDerivative, const KFCurve& pCurve,
                          int pIndex, float& pLeftAuto, float& pRightAuto);

// Tension (in and out), continuity and bias that give key pIndex of pCurve
// the wanted left and right derivatives. Degenerate slopes give 0 where a
// division would have no meaning.
void DerivativesToTCB(double& pTension, double pLeftDerivative, double pRightDerivative,
                      const KFCurve& pCurve, int pIndex, double& pContinuity, double& pBias);

// Weighted segments ------------------------------------------------------------

// A function of the root finder: (parameter, target, a, b) -> value.
typedef float (*KFCurveRootFunction)(float pT, float pTarget, float pA, float pB);

// With q = 1 - pT: the time coordinate at q of the cubic Bezier with control
// times 0, pA, 1 - pB, 1, minus pTarget (single precision). Its root r
// stands for the Bezier parameter 1 - r.
float WeightedBezierComponent(float pT, float pTarget, float pA, float pB);
// Secant method over pFunction between pX0 and pX1: at most 15 steps, ending
// when a step is below 1e-6 or the value is exactly 0 (or two values are
// equal). Returns the last point.
float FindRootSecant(KFCurveRootFunction pFunction, float pX0, float pX1, float pTarget,
                     float pA, float pB);

// Span operations -------------------------------------------------------------

// Fills pDestination with keys every pPeriod from pStart to pStop holding the
// values of pSource, all with pInterpolation and pTangentMode, derivatives 0,
// weights 1/3. With pAddLastKey a key at pStop is added when the period does
// not land on it. Nothing happens when pStop <= pStart, pPeriod <= 0 or the
// span holds more keys than a curve can.
void ResampleCurveSpan(KFCurve& pSource, KFCurve& pDestination, KTime pStart, KTime pStop,
                       KTime pPeriod, uint32_t pInterpolation, uint32_t pTangentMode,
                       bool pAddLastKey);
// As ResampleCurveSpan, each new key taking the interpolation and tangent mode
// of the source key before it (TCB becomes auto; user keys get the source's
// derivatives at that time).
void ResampleCurveSpanKeepKeyTypes(KFCurve& pSource, KFCurve& pDestination, KTime pStart,
                                   KTime pStop, KTime pPeriod, bool pAddLastKey);
// pResult becomes pUnfiltered with the keys of the span of pReplacement
// spliced in (its first to its last key time), keeping user tangents smooth at
// the seams. A key that would break the time order (two keys at one time)
// is left out. Any two of the three curves may be the same curve.
void ReplaceCurveSpan(KFCurve& pUnfiltered, KFCurve& pReplacement, KFCurve& pResult);

}  // namespace zevude_2006_11_1

#endif
