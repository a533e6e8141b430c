/*
 * Evaluates a weighted B-spline surface in two stages. First the knots of each direction are
 * turned into a table that holds, per sample, the first control point of its window and the basis
 * values and derivatives over that window. Then every pair of a V and a U sample blends its window
 * of control points through both tables into a point, two tangents and a normal, with U running
 * fastest in the outputs. The setters only store pointers and invalidate cached results, so the
 * tables must be current before EvaluateSurface runs. A direction that fails its checks gets zero
 * samples, which leaves the later loops nothing to do.
 */
#include "geometry/converter/kfbxnurbssurfaceevaluator.h"

#include <cmath>
#include <new>

namespace zevude_2006_11_1 {

namespace {

// Shared by the span count, the table walk and the basis divisions. The first two must agree on
// which intervals are long enough, or the tables would not match the sample count.
const double kKnotEpsilon = 1e-8;
// Orders above this are refused: each sample combines order x order points.
const unsigned kMaxOrder = 32;

}  // namespace

// Returns null when memory runs out. Orders are not checked here: order 0 or 33 still gives an
// object, whose sample count is then 0.
KFBXNURBSurfaceEvaluator* CreateNurbSurfaceEvaluator(unsigned pUOrder, unsigned pVOrder) {
  return new (std::nothrow) KFBXNURBSurfaceEvaluator(pUOrder, pVOrder);
}

KFBXNURBSurfaceEvaluator::KFBXNURBSurfaceEvaluator(unsigned pUOrder, unsigned pVOrder)
    : mWeights(nullptr),
      mWorking(nullptr),
      mUnused{nullptr, nullptr},
      mUKnots(nullptr),
      mVKnots(nullptr),
      mUKnotCount(0),
      mVKnotCount(0) {
  mU.mOrder = pUOrder;
  mV.mOrder = pVOrder;
}

KFBXNURBSurfaceEvaluator::~KFBXNURBSurfaceEvaluator() = default;

// Only the pointer is stored, and the destructor frees nothing, so the caller keeps ownership and
// the array must stay alive through evaluation. New weights need no table rebuild, because
// EvaluateSurface sums them afresh.
void KFBXNURBSurfaceEvaluator::SetData(int pKind, double* pArray) {
  switch (pKind) {
    case 0: mWeights = pArray; break;
    case 1: mUKnots = pArray; mTablesDirty = true; break;
    case 2: mVKnots = pArray; mTablesDirty = true; break;
    case 3: mUnused[0] = pArray; break;
    case 4: mUnused[1] = pArray; break;
    case 5: mWorking = pArray; break;
    default: return;
  }
  // The sample count depends on the knots, so the cached one is dropped. An unknown kind returns
  // earlier and changes nothing.
  mU.mCountKnown = false;
  mV.mCountKnown = false;
}

void KFBXNURBSurfaceEvaluator::SetKnotCounts(unsigned pUKnots, unsigned pVKnots) {
  mUKnotCount = pUKnots;
  mVKnotCount = pVKnots;
  mU.mCountKnown = false;
  mV.mCountKnown = false;
  mTablesDirty = true;
}

// The direction is recognised by address, so pass mU or mV itself; a copy of mU would be taken for
// V.
const double* KFBXNURBSurfaceEvaluator::Knots(const Direction& pDirection) const {
  return &pDirection == &mU ? mUKnots : mVKnots;
}

unsigned KFBXNURBSurfaceEvaluator::KnotCount(const Direction& pDirection) const {
  // Four control points of order 4 give 8 knots when open and 4 + 8 - 1 = 11 when closed. A total
  // too big for unsigned becomes 0, which CountSamples refuses as too few knots.
  const unsigned lGiven = &pDirection == &mU ? mUKnotCount : mVKnotCount;
  if (lGiven > 0) return lGiven;
  const unsigned long long lCount =
      pDirection.mClosed == 1 ? pDirection.mCount + 2ULL * pDirection.mOrder - 1
                              : static_cast<unsigned long long>(pDirection.mCount) + pDirection.mOrder;
  return lCount > 0xffffffffULL ? 0 : static_cast<unsigned>(lCount);
}

// --- basis functions --------------------------------------------------------------------------

unsigned KFBXNURBSurfaceEvaluator::CountKnotSpans(const double* pKnots, unsigned pKnotCount,
                                                  unsigned pOrder) {
  if (!pKnots || pOrder == 0 || pKnotCount < 2 * pOrder) return 0;
  unsigned lSpans = 0;
  // Knots 0 0 0 0 1 1 1 1 with order 4 allow only k = 3, the interval from 0 to 1, so the result
  // is one span. Repeated knots give intervals of length 0, which are not counted.
  for (unsigned k = pOrder - 1; k + pOrder + 1 <= pKnotCount; ++k) {
    if (pKnots[k + 1] - pKnots[k] > kKnotEpsilon) ++lSpans;
  }
  return lSpans;
}

double KFBXNURBSurfaceEvaluator::NurbsBasis(double pX, unsigned pIndex, unsigned pOrder,
                                            const double* pKnots) {
  if (pOrder == 0 || !pKnots) return 0.0;
  // The triangle of lower orders, built from order 1 up (the recursion
  // without its repeated branches).
  double lStack[kMaxOrder];
  std::vector<double> lHeap;
  double* N = lStack;
  if (pOrder > kMaxOrder) {
    lHeap.assign(pOrder, 0.0);
    N = lHeap.data();
  }
  const double* k = pKnots + pIndex;
  // Order 1 is 1 on its half-open interval and 0 elsewhere, so at a shared knot only the interval
  // to its right counts, and at the very last knot all are 0.
  for (unsigned j = 0; j < pOrder; ++j) N[j] = k[j] <= pX && pX < k[j + 1] ? 1.0 : 0.0;
  for (unsigned q = 2; q <= pOrder; ++q) {
    // Going up in j lets one array serve: N[j + 1] still holds the lower order when N[j] is
    // overwritten. With knots 0, 1, 2, order 2 and x = 0.5, N starts as 1, 0 and N[0] becomes 1 x
    // 0.5 / 1 = 0.5. A term whose knots coincide is dropped instead of dividing by 0.
    for (unsigned j = 0; j + q <= pOrder; ++j) {
      double lValue = 0.0;
      const double lLeft = k[j + q - 1] - k[j];
      if (lLeft > kKnotEpsilon) lValue += N[j] * (pX - k[j]) / lLeft;
      const double lRight = k[j + q] - k[j + 1];
      if (lRight > kKnotEpsilon) lValue += N[j + 1] * (k[j + q] - pX) / lRight;
      N[j] = lValue;
    }
  }
  return N[0];
}

double KFBXNURBSurfaceEvaluator::NurbsBasisDerivative(double pX, unsigned pIndex, unsigned pOrder,
                                                      const double* pKnots) {
  // Difference of the two neighbouring functions of one order less, each scaled by (order - 1)
  // over its knot width. Order 1 is piecewise constant, so its derivative is 0.
  if (pOrder <= 1 || !pKnots) return 0.0;
  const double* k = pKnots + pIndex;
  double lValue = 0.0;
  const double lLeft = k[pOrder - 1] - k[0];
  if (lLeft > kKnotEpsilon) lValue += (pOrder - 1) * NurbsBasis(pX, pIndex, pOrder - 1, pKnots) / lLeft;
  const double lRight = k[pOrder] - k[1];
  if (lRight > kKnotEpsilon) {
    lValue -= (pOrder - 1) * NurbsBasis(pX, pIndex + 1, pOrder - 1, pKnots) / lRight;
  }
  return lValue;
}

// --- tables -----------------------------------------------------------------------------------

unsigned KFBXNURBSurfaceEvaluator::CountSamples(Direction& pDirection) {
  if (pDirection.mCountKnown) return pDirection.mSamples;
  // Set before the checks so that a refusal is remembered as 0 too, until a setter clears the
  // flag.
  pDirection.mCountKnown = true;
  pDirection.mSamples = 0;
  const unsigned lOrder = pDirection.mOrder;
  const double* lKnots = Knots(pDirection);
  const unsigned lKnotCount = KnotCount(pDirection);
  if (lOrder == 0 || lOrder > kMaxOrder || pDirection.mStep == 0 || pDirection.mCount < lOrder ||
      !lKnots || lKnotCount < 2 * lOrder) {
    return 0;
  }
  for (unsigned i = 0; i < lKnotCount; ++i) {
    if (!std::isfinite(lKnots[i])) return 0;
  }
  const unsigned long long lSpans = CountKnotSpans(lKnots, lKnotCount, lOrder);
  const unsigned long long lSamples =
      lSpans * pDirection.mStep + (pDirection.mClosed == 1 ? 0 : 1);
  // Each sample's table row costs about order^3 steps.
  if (lSpans == 0 || lSamples > kMaxSamples || lSamples * lOrder * lOrder * lOrder > kMaxWork) {
    return 0;
  }
  pDirection.mSamples = static_cast<unsigned>(lSamples);
  pDirection.mWindow = lOrder;
  return pDirection.mSamples;
}

void KFBXNURBSurfaceEvaluator::ComputeNurbsTables(Direction& pDirection) {
  const unsigned lSamples = CountSamples(pDirection);
  const unsigned p = pDirection.mOrder;
  pDirection.mWindow = p;
  // Tables are resized even for 0 samples, so no rows from an earlier build survive.
  pDirection.mStart.assign(lSamples, 0);
  pDirection.mValues.assign(static_cast<size_t>(lSamples) * p, 0.0);
  pDirection.mDerivatives.assign(static_cast<size_t>(lSamples) * p, 0.0);
  if (lSamples == 0) return;
  const double* lKnots = Knots(pDirection);
  const unsigned lKnotCount = KnotCount(pDirection);
  const unsigned lSpans = CountKnotSpans(lKnots, lKnotCount, p);
  unsigned lSample = 0;
  unsigned lSpan = 0;
  // Interval h of the walk is [knots[p - 1 + h], knots[p + h]]; the window
  // of its span is the control points h to h + p - 1.
  for (unsigned h = 0; p - 1 + h + p + 1 <= lKnotCount && lSample < lSamples; ++h) {
    const double lStart = lKnots[p - 1 + h];
    const double lEnd = lKnots[p + h];
    if (!(lEnd - lStart > kKnotEpsilon)) continue;
    ++lSpan;
    const bool lLast = lSpan == lSpans;
    // An interval leaves its end to the next one as that one's start. Two intervals with step 4
    // give 4 + 5 = 9 samples open, but 4 + 4 = 8 closed, where the end is the first sample again.
    const unsigned lCount = pDirection.mStep + (lLast && pDirection.mClosed != 1 ? 1 : 0);
    // The 1e-8 keeps an open direction's last sample just inside the last
    // interval, where the half-open order-1 functions are still 1.
    const double lDelta = (lEnd - lStart) / (pDirection.mStep + kKnotEpsilon);
    for (unsigned m = 0; m < lCount && lSample < lSamples; ++m, ++lSample) {
      const double t = lStart + m * lDelta;
      pDirection.mStart[lSample] = static_cast<int>(h);
      // Only these p functions can be nonzero on interval h. The last reads up to knot h + 2p - 1,
      // which the loop condition keeps inside the vector.
      for (unsigned a = 0; a < p; ++a) {
        pDirection.mValues[static_cast<size_t>(lSample) * p + a] = NurbsBasis(t, h + a, p, lKnots);
        pDirection.mDerivatives[static_cast<size_t>(lSample) * p + a] =
            NurbsBasisDerivative(t, h + a, p, lKnots);
      }
    }
  }
}

void KFBXNURBSurfaceEvaluator::ComputeUTables() { ComputeNurbsTables(mU); }

void KFBXNURBSurfaceEvaluator::ComputeVTables() { ComputeNurbsTables(mV); }

double KFBXNURBSurfaceEvaluator::Weight(int pIndex) const {
  // Control points and weights are stored row by row, U fastest, so the index is V index x U count
  // + U index.
  return mWeights ? mWeights[pIndex] : 1.0;
}

void KFBXNURBSurfaceEvaluator::ComputeWeightSums() {
  const size_t lSamples = static_cast<size_t>(mU.mSamples) * mV.mSamples;
  mWeightSums.assign(lSamples * 3, -1e8);
  size_t lOut = 0;
  for (unsigned j = 0; j < mV.mSamples; ++j) {
    for (unsigned i = 0; i < mU.mSamples; ++i, ++lOut) {
      double W = 0, Wu = 0, Wv = 0;
      // Wu takes the U derivative with the V value, and Wv the reverse. EvaluateSurface needs both
      // for the quotient rule, and must use the same sample order.
      for (unsigned a = 0; a < mV.mWindow; ++a) {
        const int lRow = Wrap(mV, j, a) * static_cast<int>(mU.mCount);
        const double lV = mV.mValues[static_cast<size_t>(j) * mV.mWindow + a];
        const double lDV = mV.mDerivatives[static_cast<size_t>(j) * mV.mWindow + a];
        for (unsigned b = 0; b < mU.mWindow; ++b) {
          const double w = Weight(lRow + Wrap(mU, i, b));
          const double lU = mU.mValues[static_cast<size_t>(i) * mU.mWindow + b];
          const double lDU = mU.mDerivatives[static_cast<size_t>(i) * mU.mWindow + b];
          W += lV * lU * w;
          Wu += lV * lDU * w;
          Wv += lDV * lU * w;
        }
      }
      mWeightSums[lOut * 3] = W;
      mWeightSums[lOut * 3 + 1] = Wu;
      mWeightSums[lOut * 3 + 2] = Wv;
    }
  }
}

void KFBXNURBSurfaceEvaluator::EvaluateSurface() {
  // The weights may have changed since the tables were made.
  ComputeWeightSums();
  const size_t lPoints = static_cast<size_t>(mU.mCount) * mV.mCount;
  double* lWorking = mWorking;
  // A caller's buffer is overwritten on each evaluation and must hold three doubles per control
  // point.
  if (!lWorking) {
    mOwnWorking.assign(lPoints * 3, 0.0);
    lWorking = mOwnWorking.data();
  }
  for (size_t i = 0; i < lPoints; ++i) {
    const double w = Weight(static_cast<int>(i));
    // Points are multiplied by their weights once here, so the sample loop below needs no weights
    // of its own.
    for (int c = 0; c < 3; ++c) lWorking[i * 3 + c] = w * mControlPoints[i][c];
  }

  size_t lOut = 0;
  for (unsigned j = 0; j < mV.mSamples; ++j) {
    for (unsigned i = 0; i < mU.mSamples; ++i, ++lOut) {
      double A[3] = {0, 0, 0}, Au[3] = {0, 0, 0}, Av[3] = {0, 0, 0};
      for (unsigned a = 0; a < mV.mWindow; ++a) {
        const size_t lRow = static_cast<size_t>(Wrap(mV, j, a)) * mU.mCount;
        const double lV = mV.mValues[static_cast<size_t>(j) * mV.mWindow + a];
        const double lDV = mV.mDerivatives[static_cast<size_t>(j) * mV.mWindow + a];
        for (unsigned b = 0; b < mU.mWindow; ++b) {
          const double* lPoint = lWorking + (lRow + static_cast<size_t>(Wrap(mU, i, b))) * 3;
          const double lU = mU.mValues[static_cast<size_t>(i) * mU.mWindow + b];
          const double lDU = mU.mDerivatives[static_cast<size_t>(i) * mU.mWindow + b];
          for (int c = 0; c < 3; ++c) {
            A[c] += lV * lU * lPoint[c];
            Au[c] += lV * lDU * lPoint[c];
            Av[c] += lDV * lU * lPoint[c];
          }
        }
      }
      double W = mWeightSums[lOut * 3];
      double Wu = mWeightSums[lOut * 3 + 1];
      double Wv = mWeightSums[lOut * 3 + 2];
      // Written as a negated comparison so that a NaN sum is caught too. With W = 1 and zero
      // derivatives, the divisions below leave A, Au and Av as they are.
      if (!(std::fabs(W) > 1e-300) || !std::isfinite(W)) {
        // No weight to divide by: the unweighted sums stand.
        W = 1.0;
        Wu = Wv = 0.0;
      }
      KgeTVector& lTu = mUTangents[lOut];
      KgeTVector& lTv = mVTangents[lOut];
      for (int c = 0; c < 3; ++c) {
        // Quotient rule for A / W, reusing the point just found. With A = 4, W = 2, Au = 6 and Wu
        // = 1, P is 2 and the tangent is (6 - 2 x 1) / 2 = 2.
        const double P = A[c] / W;
        mOutputPoints[lOut][c] = P;
        lTu[c] = (Au[c] - P * Wu) / W;
        lTv[c] = (Av[c] - P * Wv) / W;
      }
      // The product is V tangent x U tangent: U along +X and V along +Y give a normal along -Z.
      // Swapping the operands would flip every normal. Its length is not brought to 1 here.
      const KgeTVector lNormal(lTv[1] * lTu[2] - lTv[2] * lTu[1], lTv[2] * lTu[0] - lTv[0] * lTu[2],
                               lTv[0] * lTu[1] - lTv[1] * lTu[0], 0.0);
      for (int c = 0; c < 3; ++c) mOutputNormals[lOut][c] = lNormal[c];
    }
  }
  // Runs after the loops, when every sample's point, tangents and normal have been written.
  CorrectDegenerateEdges();
}

int KFBXNURBSurfaceEvaluator::GetWindowWeights(unsigned pColumn, unsigned pRow,
                                               std::vector<int>& pIndices,
                                               std::vector<double>& pWeights) {
  KFBXSurfaceEvaluator::GetWindowWeights(pColumn, pRow, pIndices, pWeights);
  // Scales the base class's weights by those of the control points, without dividing by the
  // sample's weight sum, so the results need not add up to 1.
  for (size_t k = 0; k < pIndices.size(); ++k) pWeights[k] *= Weight(pIndices[k]);
  return static_cast<int>(pIndices.size());
}

}  // namespace zevude_2006_11_1
