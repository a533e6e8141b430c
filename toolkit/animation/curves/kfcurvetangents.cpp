// Auto-tangent mapping, derivatives to TCB, and the root finder of weighted
// cubic segments.
#include <cmath>

#include "animation/internal/kfcurvemath.h"
#include "animation/curves/kfcurve.h"
#include "animation/curves/kfcurveutils.h"

namespace zevude_2006_11_1 {

namespace {

constexpr double kExact = 1e-5;
constexpr double kLinearRange = 500.0;
constexpr double kQuadratic = 1000.0;

// Value and first derivative are both 0 at pCenter, so adding this term beyond +/-500 leaves no
// jump or kink where the linear blend ends.
double QuadraticTerm(double pAuto, double pCenter) {
  double lRatio = (pAuto - pCenter) / kLinearRange;
  return lRatio * lRatio;
}

double SnapToZero(double pValue) { return std::fabs(pValue) < kExact ? 0.0 : pValue; }

// Root of A x^2 + B x + C; the larger one when pLarger. A negative
// discriminant is taken as 0 (the vertex), so the result is always a number.
double QuadraticRoot(double pA, double pB, double pC, bool pLarger) {
  // pA must not be 0. A negative pA swaps the order of lFirst and lSecond, hence the fmax and fmin
  // below.
  double lDiscriminant = pB * pB - 4.0 * pA * pC;
  double lRoot = lDiscriminant > 0.0 ? std::sqrt(lDiscriminant) : 0.0;
  double lFirst = (-pB + lRoot) / (2.0 * pA);
  double lSecond = (-pB - lRoot) / (2.0 * pA);
  return pLarger ? std::fmax(lFirst, lSecond) : std::fmin(lFirst, lSecond);
}

// The inverse of the forward auto mapping of one side, whose first slope
// (the one reached at +100) is pFirst and second slope pSecond.
// pEqualSlopesRise: the forward mapping treats exactly equal slopes as if the
// first one were the greater (the right side's equal-slope extensions), so
// the inverse must take the same branches to give back the auto value.
double DerivativeToAuto(double& pDerivative, double pFirst, double pSecond,
                        double (*pForward)(double, double, double), double pLeftSlope,
                        double pRightSlope, bool pEqualSlopesRise) {
  pDerivative = SnapToZero(pDerivative);
  const double d = pDerivative;
  // At exactly +/-500 the forward mapping is still linear, so these two derivatives bound the
  // linear part: 7 and -3 for slopes 3 and 1. They are snapped like d; otherwise a derivative
  // snapped to 0 could fall just outside a limit of 3e-6 that it sits on.
  const double lAt500 = SnapToZero(pForward(kLinearRange, pLeftSlope, pRightSlope));
  const double lAtMinus500 = SnapToZero(pForward(-kLinearRange, pLeftSlope, pRightSlope));
  const bool lFirstAbove = pFirst > pSecond || (pEqualSlopesRise && pFirst == pSecond);
  // The mapping falls with the auto value when the first slope is not above
  // the second one, and rises otherwise.
  const bool lDecreasing = !lFirstAbove;
  const double lLow = lDecreasing ? lAt500 : lAtMinus500;
  const double lHigh = lDecreasing ? lAtMinus500 : lAt500;

  if (d >= lLow && d <= lHigh) {
    // With equal slopes the whole linear part gives one derivative, so no auto value can be
    // recovered; 0 is returned and the division avoided.
    if (std::fabs(pFirst - pSecond) < kExact) return 0.0;
    // The blend solved for the auto value: slopes 3 and 1 with d = 2.5 give (500 - 300 - 100) / 2
    // = 50.
    return (200.0 * d - 100.0 * pFirst - 100.0 * pSecond) / (pFirst - pSecond);
  }
  const bool lBeyondMinus500 = lDecreasing ? d > lAtMinus500 : d < lAtMinus500;
  const double lA = 1.0 / 250000.0;
  if (lBeyondMinus500) {
    const double k = lFirstAbove ? -kQuadratic : kQuadratic;
    // Coefficients of the blend plus k * ((x + 500) / 500)^2, expanded in powers of x. The vertex
    // of this parabola lies at or above -500, so the smaller root is the one in this range.
    const double lB = (pFirst - pSecond) / 200.0 + 2.0 * k / kLinearRange;
    const double lC = k + (pFirst + pSecond) / 2.0 - d;
    return QuadraticRoot(k * lA, lB, lC, false);
  }
  // Mirror case above +500, where the larger root is wanted. Slopes 3 and 1 with d = 1012: lB =
  // 0.01 - 4 = -3.99, lC = 1000 + 2 - 1012 = -10, and the root is (3.99 + 4.01) / 0.008 = 1000.
  const double k = lFirstAbove ? kQuadratic : -kQuadratic;
  const double lB = (pFirst - pSecond) / 200.0 - 2.0 * k / kLinearRange;
  const double lC = k + (pFirst + pSecond) / 2.0 - d;
  return QuadraticRoot(k * lA, lB, lC, true);
}

// Slopes left and right of key pIndex, each difference taken in single
// precision; false when pIndex is not a key.
bool KeySlopes(const KFCurve& pCurve, int pIndex, double& pLeft, double& pRight) {
  const int lCount = pCurve.KeyGetCount();
  if (pIndex < 0 || pIndex >= lCount) return false;
  auto lSlope = [&](int pFrom, int pTo) {
    float lValue = pCurve.KeyGetValue(pTo) - pCurve.KeyGetValue(pFrom);
    float lSeconds = static_cast<float>(
        kfcurve_internal::SecondsBetween(pCurve.KeyGetTime(pTo), pCurve.KeyGetTime(pFrom)));
    // Two keys at one time would divide by zero; their slope counts as 0.
    return lSeconds == 0.0f ? 0.0 : static_cast<double>(lValue / lSeconds);
  };
  pLeft = 0.0;
  pRight = 0.0;
  if (pIndex < lCount - 1) pRight = lSlope(pIndex, pIndex + 1);
  if (pIndex > 0) pLeft = lSlope(pIndex - 1, pIndex);
  // Must follow the two differences above, since an end key copies its one real slope. A single
  // key keeps 0 on both sides.
  if (pIndex == 0) pLeft = pRight;
  if (pIndex == lCount - 1) pRight = pLeft;
  return true;
}

double ForwardRight(double pAuto, double pLeftSlope, double pRightSlope) {
  return AutoToRightDerivative(pAuto, pLeftSlope, pRightSlope);
}

double ForwardLeft(double pAuto, double pLeftSlope, double pRightSlope) {
  return AutoToLeftDerivative(pAuto, pLeftSlope, pRightSlope);
}

}  // namespace

// The weights sum to 200, so equal slopes give that same slope for any pX. Nothing is clamped:
// beyond +/-100 the line simply continues.
double TCBBiasBlend(double pX, double pA, double pB) {
  return ((100.0 + pX) * pA + (100.0 - pX) * pB) / 200.0;
}

// The term pushes the way the blend already moves, up when pA > pB and down otherwise. That keeps
// the mapping monotonic, which DerivativeToAuto relies on. pA = 3, pB = 1 at auto 1000 gives 12 +
// 1000 = 1012.
double AutoExtendAbove(double pAuto, double pA, double pB) {
  double k = pA > pB ? kQuadratic : -kQuadratic;
  return TCBBiasBlend(pAuto, pA, pB) + k * QuadraticTerm(pAuto, kLinearRange);
}

double AutoExtendBelow(double pAuto, double pA, double pB) {
  double k = pA > pB ? -kQuadratic : kQuadratic;
  return TCBBiasBlend(pAuto, pA, pB) + k * QuadraticTerm(pAuto, -kLinearRange);
}

// Differs from AutoExtendAbove just when pA equals pB: two slopes of 2 at auto 1000 give 1002 here
// and -998 there.
double AutoExtendAboveEqualSlopes(double pAuto, double pA, double pB) {
  double k = pA >= pB ? kQuadratic : -kQuadratic;
  return TCBBiasBlend(pAuto, pA, pB) + k * QuadraticTerm(pAuto, kLinearRange);
}

double AutoExtendBelowEqualSlopes(double pAuto, double pA, double pB) {
  double k = pA >= pB ? -kQuadratic : kQuadratic;
  return TCBBiasBlend(pAuto, pA, pB) + k * QuadraticTerm(pAuto, -kLinearRange);
}

double AutoToLeftDerivative(double pAuto, double pLeftSlope, double pRightSlope) {
  if (std::fabs(pAuto - 100.0) < kExact) return pLeftSlope;
  if (std::fabs(pAuto + 100.0) < kExact) return pRightSlope;
  if (pAuto > kLinearRange) return AutoExtendAbove(pAuto, pLeftSlope, pRightSlope);
  if (pAuto < -kLinearRange) return AutoExtendBelow(pAuto, pLeftSlope, pRightSlope);
  return TCBBiasBlend(pAuto, pLeftSlope, pRightSlope);
}

double AutoToRightDerivative(double pAuto, double pLeftSlope, double pRightSlope) {
  // The tolerance merely picks the variant. Both variants agree unless the slopes are exactly
  // equal, which is why DerivativeToAuto can compare them with ==.
  const bool lEqual = std::fabs(pLeftSlope - pRightSlope) < kExact;
  if (pAuto > kLinearRange) {
    return lEqual ? AutoExtendAboveEqualSlopes(pAuto, pRightSlope, pLeftSlope)
                  : AutoExtendAbove(pAuto, pRightSlope, pLeftSlope);
  }
  if (pAuto >= -kLinearRange) return TCBBiasBlend(pAuto, pRightSlope, pLeftSlope);
  return lEqual ? AutoExtendBelowEqualSlopes(pAuto, pRightSlope, pLeftSlope)
                : AutoExtendBelow(pAuto, pRightSlope, pLeftSlope);
}

double LeftDerivativeToAuto(double& pDerivative, double pLeftSlope, double pRightSlope) {
  return DerivativeToAuto(pDerivative, pLeftSlope, pRightSlope, ForwardLeft, pLeftSlope,
                          pRightSlope, false);
}

// Passes the right slope first, as the forward mapping does, and true for its equal-slope
// variants. A change to the forward branches of either side needs the matching change in
// DerivativeToAuto.
double RightDerivativeToAuto(double& pDerivative, double pLeftSlope, double pRightSlope) {
  return DerivativeToAuto(pDerivative, pRightSlope, pLeftSlope, ForwardRight, pLeftSlope,
                          pRightSlope, true);
}

void DerivativesToAuto(double& pLeftDerivative, double& pRightDerivative, double pLeftSlope,
                       double pRightSlope, double& pLeftAuto, double& pRightAuto) {
  pLeftAuto = LeftDerivativeToAuto(pLeftDerivative, pLeftSlope, pRightSlope);
  pRightAuto = RightDerivativeToAuto(pRightDerivative, pLeftSlope, pRightSlope);
}

float KeyAutoToLeftDerivative(float pAuto, const KFCurve& pCurve, int pIndex) {
  double lLeft, lRight;
  if (!KeySlopes(pCurve, pIndex, lLeft, lRight)) return 0.0f;
  return static_cast<float>(AutoToLeftDerivative(pAuto, lLeft, lRight));
}

float KeyAutoToRightDerivative(float pAuto, const KFCurve& pCurve, int pIndex) {
  double lLeft, lRight;
  if (!KeySlopes(pCurve, pIndex, lLeft, lRight)) return 0.0f;
  return static_cast<float>(AutoToRightDerivative(pAuto, lLeft, lRight));
}

float KeyLeftDerivativeToAuto(float pDerivative, const KFCurve& pCurve, int pIndex) {
  double lLeft, lRight;
  if (!KeySlopes(pCurve, pIndex, lLeft, lRight)) return 0.0f;
  // The inverse may snap its argument to 0 through the reference; that change ends with this
  // local.
  double lDerivative = pDerivative;
  return static_cast<float>(LeftDerivativeToAuto(lDerivative, lLeft, lRight));
}

float KeyRightDerivativeToAuto(float pDerivative, const KFCurve& pCurve, int pIndex) {
  double lLeft, lRight;
  if (!KeySlopes(pCurve, pIndex, lLeft, lRight)) return 0.0f;
  double lDerivative = pDerivative;
  return static_cast<float>(RightDerivativeToAuto(lDerivative, lLeft, lRight));
}

void KeyDerivativesToAuto(float pLeftDerivative, float pRightDerivative, const KFCurve& pCurve,
                          int pIndex, float& pLeftAuto, float& pRightAuto) {
  pLeftAuto = 0.0f;
  pRightAuto = 0.0f;
  double lLeft, lRight;
  if (!KeySlopes(pCurve, pIndex, lLeft, lRight)) return;
  double lLeftDerivative = pLeftDerivative;
  double lRightDerivative = pRightDerivative;
  double lLeftAuto, lRightAuto;
  DerivativesToAuto(lLeftDerivative, lRightDerivative, lLeft, lRight, lLeftAuto, lRightAuto);
  pLeftAuto = static_cast<float>(lLeftAuto);
  pRightAuto = static_cast<float>(lRightAuto);
}

void DerivativesToTCB(double& pTension, double pLeftDerivative, double pRightDerivative,
                      const KFCurve& pCurve, int pIndex, double& pContinuity, double& pBias) {
  constexpr double kTiny = 1e-10;
  const int lCount = pCurve.KeyGetCount();
  pContinuity = 0.0;
  pBias = 0.0;
  if (pIndex < 0 || pIndex >= lCount) {
    pTension = 0.0;
    return;
  }
  // Slopes are taken in double here, unlike the single precision of KeySlopes, so the two can
  // differ slightly for the same key.
  auto lSlope = [&](int pFrom, int pTo) {
    double lSeconds =
        kfcurve_internal::SecondsBetween(pCurve.KeyGetTime(pTo), pCurve.KeyGetTime(pFrom));
    if (lSeconds == 0.0) return 0.0;
    return (static_cast<double>(pCurve.KeyGetValue(pTo)) - pCurve.KeyGetValue(pFrom)) / lSeconds;
  };
  double f = pLeftDerivative;
  double h = pRightDerivative;
  double l, g;
  // An end key lacks one slope: that slope and its derivative become 0, and the other derivative
  // is halved. For a single key both end branches run, leaving f and h at 0.
  if (pIndex <= 0) {
    l = 0.0;
    f = 0.0;
    h = h / 2.0;
  } else {
    l = lSlope(pIndex - 1, pIndex);
  }
  if (pIndex < lCount - 1) {
    g = lSlope(pIndex, pIndex + 1);
  } else {
    g = 0.0;
    f = f / 2.0;
    h = 0.0;
  }

  // Aliases of the outputs, so each assignment below reaches the caller's variables.
  double& t = pTension;
  double& c = pContinuity;
  double& b = pBias;
  if (std::fabs(g - l) < kTiny) {
    if (std::fabs(h - f) < kTiny) {
      t = c = b = 0.0;
      return;
    }
    c = (f + h) / (h - f);
    b = 1.0;
    const double m = (g + l) * (1.0 - c);
    t = std::fabs(m) < kTiny ? 0.0 : (m - f) / m;
    return;
  }
  // 1 - t is a divisor below, so a tension within 0.01 of 1 is replaced by 0.
  if (std::fabs(1.0 - t) < 0.01) t = 0.0;
  // Continuity cancels out of the sum f + h, so the bias comes first and continuity then follows
  // from h. With l = 1, g = 3, t = 0, f = 1, h = 3: b = (4 - 4) / -2 = 0, c starts as 6 - 3 - 1 =
  // 2 and ends as 2 / -2 = -1.
  b = ((f + h) / (1.0 - t) - (g + l)) / (l - g);
  c = 2.0 * h / (1.0 - t) - g - l - (l - g) * b;
  if (std::fabs(c) > kTiny) {
    const double lDenominator = l - g + (g + l) * b;
    c = std::fabs(lDenominator) < kTiny ? 0.0 : c / lDenominator;
  }
}

// The value is 1 - pTarget at pT = 0 and -pTarget at pT = 1, so a target between 0 and 1 has a
// root between them.
float WeightedBezierComponent(float pT, float pTarget, float pA, float pB) {
  const float q = 1.0f - pT;
  return kfcurve_internal::BezierValue(0.0f, pA, 1.0f - pB, 1.0f, q) - pTarget;
}

float FindRootSecant(KFCurveRootFunction pFunction, float pX0, float pX1, float pTarget,
                     float pA, float pB) {
  if (!pFunction) return pX1;
  const float lF0 = pFunction(pX0, pTarget, pA, pB);
  const float lF1 = pFunction(pX1, pTarget, pA, pB);
  float lCurrent = pX1, lCurrentValue = lF1;
  float lPrevious = pX0, lPreviousValue = lF0;
  // Start from the end whose value is nearer to 0; the other end serves as the previous point.
  if (std::fabs(lF0) < std::fabs(lF1)) {
    lCurrent = pX0;
    lCurrentValue = lF0;
    lPrevious = pX1;
    lPreviousValue = lF1;
  }
  for (int i = 0; i < 15; ++i) {
    if (lCurrentValue == lPreviousValue) break;  // flat: no secant
    // Step to where the line through the last two points crosses 0. From x = 0 with value 1 and x
    // = 1 with value -0.5 it is -1 * -0.5 / -1.5 = -1/3, giving about 0.667. The points need not
    // enclose the root, so a step may leave the range pX0 to pX1.
    const float lStep =
        (lPrevious - lCurrent) * lCurrentValue / (lCurrentValue - lPreviousValue);
    lPrevious = lCurrent;
    lPreviousValue = lCurrentValue;
    lCurrent = lCurrent + lStep;
    lCurrentValue = pFunction(lCurrent, pTarget, pA, pB);
    if (std::fabs(lStep) < 1e-6f || lCurrentValue == 0.0f) break;
  }
  return lCurrent;
}

}  // namespace zevude_2006_11_1
