/*
 * Samples a patch surface as the product of two one-dimensional bases, one for U and one for V.
 * The setters record values and mark what went stale; Evaluate then rebuilds the tables after a
 * change of setting or grid size, tests the edges after a change of points, and writes points,
 * normals and the mapping. Surface and mapping read the same tables, which hold for each sample a
 * window of control points with their weights. The tangents stay in members, because normals on
 * collapsed edges borrow from neighbouring samples. Points, outputs and mapping belong to the
 * caller.
 */
#include "geometry/converter/kfbxsurfaceevaluator.h"

#include <cmath>
#include <new>

#include "geometry/mesh/kfbxweightedmapping.h"

namespace zevude_2006_11_1 {

namespace {

// The bases of the patch types (cubic Bernstein, quadratic Bernstein,
// Catmull-Rom, uniform cubic B-spline, linear) with their order and stride.
struct PatchBasis {
  // Row r holds the coefficients for the weight of the window's control point r. Types of lower
  // order leave the rows from mOrder on at zero, so every type fills a window of four.
  double mRows[16];
  unsigned mOrder;
  unsigned mStride;
};

// Indexed by patch type, so the order of the entries matters. In each entry the four rows add up
// to 1 for every t, so moving all points moves the surface by the same amount; the linear rows,
// for example, are 1 - t and t.
const PatchBasis kPatchBases[] = {
    {{-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0}, 4, 3},
    {{0, 1, -2, 1, 0, -2, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 3, 2},
    {{-0.5, 1, -0.5, 0, 1.5, -2.5, 0, 1, -1.5, 2, 0.5, 0, 0.5, -0.5, 0, 0}, 4, 1},
    {{-1.0 / 6, 0.5, -0.5, 1.0 / 6, 0.5, -1, 0, 2.0 / 3, -0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 0, 0, 0},
     4,
     1},
    {{0, 0, -1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1},
};

// The result has w = 0 and keeps its length, which is not brought to 1. Swapping the arguments
// reverses it.
KgeTVector Cross(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA[1] * pB[2] - pA[2] * pB[1], pA[2] * pB[0] - pA[0] * pB[2],
                    pA[0] * pB[1] - pA[1] * pB[0], 0.0);
}

// Leaves w alone, so a value the caller stored there survives.
void SetXYZ(KgeTVector& pTarget, const KgeTVector& pSource) {
  pTarget[0] = pSource[0];
  pTarget[1] = pSource[1];
  pTarget[2] = pSource[2];
}

}  // namespace

// Gives nullptr when memory runs out. A type outside 0 to 4 leaves its direction without a basis,
// so the evaluator exists but has no samples.
KFBXSurfaceEvaluator* CreatePatchSurfaceEvaluator(int pUType, int pVType) {
  KFBXSurfaceEvaluator* lEvaluator = new (std::nothrow) KFBXSurfaceEvaluator();
  if (!lEvaluator) return nullptr;
  lEvaluator->SetUPatchType(pUType);
  lEvaluator->SetVPatchType(pVType);
  return lEvaluator;
}

KFBXSurfaceEvaluator::KFBXSurfaceEvaluator()
    : mControlPoints(nullptr),
      mOutputPoints(nullptr),
      mOutputNormals(nullptr),
      mTablesDirty(true),
      mPointsChanged(true),
      mUStartDegenerate(false),
      mUEndDegenerate(false),
      mVStartDegenerate(false),
      mVEndDegenerate(false) {}

KFBXSurfaceEvaluator::~KFBXSurfaceEvaluator() = default;

// --- settings ---------------------------------------------------------------------------------

void KFBXSurfaceEvaluator::SetBasis(Direction& pDirection, const double* pBasis) {
  // A null basis keeps the old one; the public setters still call Changed, which then costs no
  // more than a rebuild.
  if (!pBasis) return;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) pDirection.mBasis[r][c] = pBasis[4 * r + c];
  }
  pDirection.mHasBasis = true;
}

// Also resets the step to 4, so a caller sets the type first and its own step afterwards.
void KFBXSurfaceEvaluator::SetPatchType(Direction& pDirection, int pType) {
  if (pType < 0 || pType > 4) return;
  const PatchBasis& lBasis = kPatchBases[pType];
  SetBasis(pDirection, lBasis.mRows);
  pDirection.mOrder = lBasis.mOrder;
  pDirection.mStride = lBasis.mStride;
  pDirection.mStep = 4;
}

void KFBXSurfaceEvaluator::SetTension(Direction& pDirection, double x) {
  // The rows add up to 1 for every tension. With x = 0 the outer two vanish, leaving 2t^3 - 3t^2 +
  // 1 and 3t^2 - 2t^3 on the two middle points.
  const double lRows[16] = {-x / 2,     x,     -x / 2, 0, 2 - x / 2, x / 2 - 3, 0,  1,
                            x / 2 - 2, 3 - x, x / 2,  0, x / 2,     -x / 2,    0, 0};
  pDirection.mTension = x;
  SetBasis(pDirection, lRows);
  pDirection.mOrder = 4;
  pDirection.mStride = 1;
}

// A setting of one direction that changes its samples: the tables are
// rebuilt at the next evaluation.
void KFBXSurfaceEvaluator::Changed(Direction& pDirection) {
  // Dropping the count lets GetUCount and GetVCount answer for the new setting even before the
  // next Evaluate.
  pDirection.mCountKnown = false;
  mTablesDirty = true;
}

void KFBXSurfaceEvaluator::SetUPatchType(int pType) { SetPatchType(mU, pType); Changed(mU); }
void KFBXSurfaceEvaluator::SetVPatchType(int pType) { SetPatchType(mV, pType); Changed(mV); }
void KFBXSurfaceEvaluator::SetUBasis(const double* pBasis) { SetBasis(mU, pBasis); Changed(mU); }
void KFBXSurfaceEvaluator::SetVBasis(const double* pBasis) { SetBasis(mV, pBasis); Changed(mV); }
void KFBXSurfaceEvaluator::SetUOrder(unsigned pOrder) { mU.mOrder = pOrder; Changed(mU); }
void KFBXSurfaceEvaluator::SetVOrder(unsigned pOrder) { mV.mOrder = pOrder; Changed(mV); }
void KFBXSurfaceEvaluator::SetUStride(unsigned pStride) { mU.mStride = pStride; Changed(mU); }
void KFBXSurfaceEvaluator::SetVStride(unsigned pStride) { mV.mStride = pStride; Changed(mV); }
void KFBXSurfaceEvaluator::SetUClosed(int pClosed) { mU.mClosed = pClosed; Changed(mU); }
void KFBXSurfaceEvaluator::SetVClosed(int pClosed) { mV.mClosed = pClosed; Changed(mV); }
void KFBXSurfaceEvaluator::SetUStep(unsigned pStep) { mU.mStep = pStep; Changed(mU); }
void KFBXSurfaceEvaluator::SetVStep(unsigned pStep) { mV.mStep = pStep; Changed(mV); }
void KFBXSurfaceEvaluator::SetUCardinalTension(double pTension) { SetTension(mU, pTension); Changed(mU); }
void KFBXSurfaceEvaluator::SetVCardinalTension(double pTension) { SetTension(mV, pTension); Changed(mV); }

void KFBXSurfaceEvaluator::SetControlPoints(const KgeTVector* pPoints, unsigned pUCount,
                                            unsigned pVCount) {
  // The sample counts and window tables depend on the grid's size only.
  if (pUCount != mU.mCount || pVCount != mV.mCount) mTablesDirty = true;
  // Only the pointer is kept. After changing points in place, call this again, or the edge flags
  // found for the old positions stay in use.
  mControlPoints = pPoints;
  mU.mCount = pUCount;
  mV.mCount = pVCount;
  mU.mCountKnown = false;
  mV.mCountKnown = false;
  mPointsChanged = true;
}

void KFBXSurfaceEvaluator::SetData(int, double*) {}

void KFBXSurfaceEvaluator::SetOutputPoints(KgeTVector* pPoints) { mOutputPoints = pPoints; }

void KFBXSurfaceEvaluator::SetOutputNormals(KgeTVector* pNormals) { mOutputNormals = pNormals; }

// --- sample counts ----------------------------------------------------------------------------

unsigned KFBXSurfaceEvaluator::CountSamples(Direction& pDirection) {
  if (pDirection.mCountKnown) return pDirection.mSamples;
  // Set before the checks, so a refused direction also keeps its answer of 0 until something is
  // set again.
  pDirection.mCountKnown = true;
  pDirection.mSamples = 0;
  const unsigned lOrder = pDirection.mOrder;
  const unsigned lStride = pDirection.mStride;
  if (!pDirection.mHasBasis || lOrder == 0 || lOrder > 4 || lStride == 0 || pDirection.mStep == 0 ||
      pDirection.mCount < lOrder) {
    return 0;
  }
  // A closed direction has a span starting at every stride of its points;
  // an open one as many as fit with their whole window.
  const unsigned long long lSpans = pDirection.mClosed == 1
                                        ? (lStride == 1 ? pDirection.mCount : pDirection.mCount / lStride)
                                        : (pDirection.mCount - lOrder) / lStride + 1ULL;
  // Example with Bezier and step 4: 7 open points make (7 - 4) / 3 + 1 = 2 spans and 2 x 4 x 3 + 1
  // = 25 samples; 6 closed points make 6 / 3 = 2 spans and 24 samples, since a 25th would repeat
  // the first.
  const unsigned long long lSamples =
      lSpans * pDirection.mStep * lStride + (pDirection.mClosed == 1 ? 0 : 1);
  if (lSpans == 0 || lSamples > kMaxSamples) return 0;
  pDirection.mSamples = static_cast<unsigned>(lSamples);
  pDirection.mWindow = 4;
  return pDirection.mSamples;
}

unsigned KFBXSurfaceEvaluator::GetUCount() { return CountSamples(mU); }

unsigned KFBXSurfaceEvaluator::GetVCount() { return CountSamples(mV); }

bool KFBXSurfaceEvaluator::CanEvaluate() {
  // The counts come first because CountSamples also sets the mWindow used below.
  const unsigned long long lU = GetUCount();
  const unsigned long long lV = GetVCount();
  // With 4 x 4 windows, 2^24 samples make exactly 2^28 terms, so the work limit is the tighter one
  // only for wider windows.
  return mControlPoints && lU > 0 && lV > 0 && lU * lV <= kMaxSamples &&
         lU * lV * mU.mWindow * mV.mWindow <= kMaxWork;
}

// --- tables -----------------------------------------------------------------------------------

void KFBXSurfaceEvaluator::ComputePatchTables(Direction& pDirection) {
  const unsigned lSamples = CountSamples(pDirection);
  pDirection.mWindow = 4;
  pDirection.mStart.assign(lSamples, 0);
  pDirection.mValues.assign(static_cast<size_t>(lSamples) * 4, 0.0);
  pDirection.mDerivatives.assign(static_cast<size_t>(lSamples) * 4, 0.0);
  // Must come before the division: with a step or stride of 0 there are no samples and lPerSpan
  // would be 0.
  if (lSamples == 0) return;
  // Each span is sampled at e positions t = m / e; the derivatives are
  // scaled to half the distance between two neighbouring samples.
  const unsigned lPerSpan = pDirection.mStep * pDirection.mStride;
  // One factor for the whole direction, so it changes the length of the tangents but not where
  // they point.
  const double lScale = 0.5 / lPerSpan;
  const auto& m = pDirection.mBasis;
  for (unsigned s = 0; s < lSamples; ++s) {
    unsigned lSpan = s / lPerSpan;
    unsigned lPosition = s % lPerSpan;
    // Example: one span of 4 positions has samples 0 to 4. Plain division would put sample 4 at
    // the start of span 1, which does not exist; it becomes position 4 of span 0.
    if (pDirection.mClosed != 1 && s == lSamples - 1 && s > 0) {
      // The open direction's last sample closes its last span at t = 1.
      lSpan = (s - 1) / lPerSpan;
      lPosition = lPerSpan;
    }
    const double t = static_cast<double>(lPosition) / lPerSpan;
    pDirection.mStart[s] = static_cast<int>(lSpan * pDirection.mStride);
    for (int r = 0; r < 4; ++r) {
      // Nested form of the cubic, with its derivative below. Halfway through a Cardinal span the
      // four values are -0.0625, 0.5625, 0.5625 and -0.0625.
      pDirection.mValues[s * 4 + r] = ((m[r][0] * t + m[r][1]) * t + m[r][2]) * t + m[r][3];
      pDirection.mDerivatives[s * 4 + r] =
          ((3 * m[r][0] * t + 2 * m[r][1]) * t + m[r][2]) * lScale;
    }
  }
}

void KFBXSurfaceEvaluator::ComputeUTables() { ComputePatchTables(mU); }

void KFBXSurfaceEvaluator::ComputeVTables() { ComputePatchTables(mV); }

void KFBXSurfaceEvaluator::ComputeWeightSums() {}

// In a closed direction the last windows run past the end: with 6 Bezier points, the span starting
// at 3 finds its last point at (3 + 3) % 6 = 0. In an open direction of a patch type only entries
// of weight 0 can wrap, and the modulo keeps their index inside the grid. mCount is not 0 here, as
// a direction with samples has at least one point.
int KFBXSurfaceEvaluator::Wrap(const Direction& pDirection, unsigned pSample, unsigned pOffset) {
  const unsigned long long lIndex =
      static_cast<unsigned long long>(pDirection.mStart[pSample]) + pOffset;
  return static_cast<int>(lIndex % pDirection.mCount);
}

// --- evaluation -------------------------------------------------------------------------------

void KFBXSurfaceEvaluator::Evaluate(KFbxWeightedMapping* pMapping) {
  // Leaves the dirty flags set, so the pending work is done at the first call that can evaluate.
  if (!CanEvaluate()) return;
  if (mTablesDirty) {
    ComputeUTables();
    ComputeVTables();
    ComputeWeightSums();
    const size_t lSamples = static_cast<size_t>(mU.mSamples) * mV.mSamples;
    // Sized on a rebuild only; a later grid of the same size has its x, y and z overwritten in
    // place.
    mUTangents.assign(lSamples, KgeTVector(0, 0, 0, 0));
    mVTangents.assign(lSamples, KgeTVector(0, 0, 0, 0));
    mTablesDirty = false;
  }
  // Must precede EvaluateSurface, which ends by reading the edge flags.
  if (mPointsChanged) TestDegenerateEdges();
  // Points and normals are written together or not at all; the mapping does not need them.
  if (mOutputPoints && mOutputNormals) EvaluateSurface();
  if (pMapping) ComputeMapping(pMapping);
}

void KFBXSurfaceEvaluator::EvaluateSurface() {
  const unsigned lUWindow = mU.mWindow;
  const unsigned lVWindow = mV.mWindow;
  size_t lOut = 0;
  for (unsigned j = 0; j < mV.mSamples; ++j) {
    const double* lV = &mV.mValues[static_cast<size_t>(j) * lVWindow];
    const double* lDV = &mV.mDerivatives[static_cast<size_t>(j) * lVWindow];
    for (unsigned i = 0; i < mU.mSamples; ++i, ++lOut) {
      const double* lU = &mU.mValues[static_cast<size_t>(i) * lUWindow];
      const double* lDU = &mU.mDerivatives[static_cast<size_t>(i) * lUWindow];
      double lP[3] = {0, 0, 0}, lPu[3] = {0, 0, 0}, lPv[3] = {0, 0, 0};
      for (unsigned a = 0; a < lVWindow; ++a) {
        // The row is wrapped before it is multiplied by the row length, so a closed V returns to
        // row 0 instead of running past the grid.
        const size_t lRow = static_cast<size_t>(Wrap(mV, j, a)) * mU.mCount;
        for (unsigned b = 0; b < lUWindow; ++b) {
          const KgeTVector& lPoint = mControlPoints[lRow + static_cast<size_t>(Wrap(mU, i, b))];
          const double lValue = lV[a] * lU[b];
          // A tangent takes the derivative in its own direction and the plain value in the other.
          const double lDu = lV[a] * lDU[b];
          const double lDv = lDV[a] * lU[b];
          for (int c = 0; c < 3; ++c) {
            lP[c] += lValue * lPoint[c];
            lPu[c] += lDu * lPoint[c];
            lPv[c] += lDv * lPoint[c];
          }
        }
      }
      KgeTVector& lTu = mUTangents[lOut];
      KgeTVector& lTv = mVTangents[lOut];
      for (int c = 0; c < 3; ++c) {
        mOutputPoints[lOut][c] = lP[c];
        lTu[c] = lPu[c];
        lTv[c] = lPv[c];
      }
      // V tangent first: with U along x and V along y the normal points to -z.
      // TriangulateTessellation winds its unflipped triangles to match, so change both together.
      SetXYZ(mOutputNormals[lOut], Cross(lTv, lTu));
    }
  }
  // Runs after the loop because it reads tangents of neighbouring samples and replaces normals
  // already written.
  CorrectDegenerateEdges();
}

// These are the same products that EvaluateSurface sums. An index can occur twice when the window
// is wider than the grid: two closed linear points give 0, 1, 0, 1 along their direction, the last
// two with weight 0.
int KFBXSurfaceEvaluator::GetWindowWeights(unsigned pColumn, unsigned pRow,
                                           std::vector<int>& pIndices,
                                           std::vector<double>& pWeights) {
  pIndices.clear();
  pWeights.clear();
  for (unsigned a = 0; a < mV.mWindow; ++a) {
    const int lRow = Wrap(mV, pRow, a);
    const double lV = mV.mValues[static_cast<size_t>(pRow) * mV.mWindow + a];
    for (unsigned b = 0; b < mU.mWindow; ++b) {
      pIndices.push_back(lRow * static_cast<int>(mU.mCount) + Wrap(mU, pColumn, b));
      pWeights.push_back(lV * mU.mValues[static_cast<size_t>(pColumn) * mU.mWindow + b]);
    }
  }
  return static_cast<int>(pIndices.size());
}

void KFBXSurfaceEvaluator::AddWindowWeights(KFbxWeightedMapping* pMapping, int pSample,
                                            const std::vector<int>& pIndices,
                                            const std::vector<double>& pWeights) {
  for (size_t k = 0; k < pIndices.size(); ++k) {
    // Tests for 0 and not for the sign, since Cardinal weights can be negative. In the middle of a
    // linear cell, 4 relations of 0.25 remain of the 16 entries.
    if (pWeights[k] != 0.0) pMapping->AddRelation(pIndices[k], pSample, pWeights[k]);
  }
}

void KFBXSurfaceEvaluator::ComputeMapping(KFbxWeightedMapping* pMapping) {
  std::vector<int> lIndices;
  std::vector<double> lWeights;
  // Counts in the same order as lOut in EvaluateSurface, so a relation names the matching output
  // point.
  int lSample = 0;
  for (unsigned j = 0; j < mV.mSamples; ++j) {
    for (unsigned i = 0; i < mU.mSamples; ++i, ++lSample) {
      GetWindowWeights(i, j, lIndices, lWeights);
      AddWindowWeights(pMapping, lSample, lIndices, lWeights);
    }
  }
}

// --- degenerate edges -------------------------------------------------------------------------

void KFBXSurfaceEvaluator::TestDegenerateEdges() {
  mUStartDegenerate = mUEndDegenerate = mVStartDegenerate = mVEndDegenerate = false;
  // Cleared even when there are no points; all four flags are then false until points are set
  // again.
  mPointsChanged = false;
  const unsigned lU = mU.mCount;
  const unsigned lV = mV.mCount;
  if (!mControlPoints || lU == 0 || lV == 0) return;
  // Whether the points of row pRow (or column pColumn) all coincide.
  auto lCollapsed = [&](unsigned pFixed, bool pRow) {
    const unsigned lLength = pRow ? lU : lV;
    // Adds up the steps between neighbours on each axis, a total that bounds the distance between
    // any two points of the line. Four points 1e-9 apart in x sum to 3e-9 and count as collapsed;
    // a line of one point sums to 0 and does too.
    double lSum[3] = {0, 0, 0};
    for (unsigned k = 0; k + 1 < lLength; ++k) {
      const KgeTVector& a = pRow ? mControlPoints[pFixed * lU + k] : mControlPoints[k * lU + pFixed];
      const KgeTVector& b =
          pRow ? mControlPoints[pFixed * lU + k + 1] : mControlPoints[(k + 1) * lU + pFixed];
      for (int c = 0; c < 3; ++c) lSum[c] += std::fabs(b[c] - a[c]);
    }
    return lSum[0] < 1e-8 && lSum[1] < 1e-8 && lSum[2] < 1e-8;
  };
  // A fixed row is an edge of V, a fixed column an edge of U.
  mVStartDegenerate = lCollapsed(0, true) || (lV > 1 && lCollapsed(1, true));
  mVEndDegenerate = lCollapsed(lV - 1, true) || (lV > 1 && lCollapsed(lV - 2, true));
  mUStartDegenerate = lCollapsed(0, false) || (lU > 1 && lCollapsed(1, false));
  mUEndDegenerate = lCollapsed(lU - 1, false) || (lU > 1 && lCollapsed(lU - 2, false));
}

void KFBXSurfaceEvaluator::CorrectDegenerateEdges() {
  const unsigned N = mU.mSamples;
  const unsigned M = mV.mSamples;
  // The neighbours read below, such as column N - 2, need two samples in each direction.
  if (N < 2 || M < 2) return;
  auto lAt = [&](unsigned pColumn, unsigned pRow) { return static_cast<size_t>(pRow) * N + pColumn; };
  auto lShare = [&](const KgeTVector& pNormal, bool pColumn, unsigned pFixed) {
    const unsigned lLength = pColumn ? M : N;
    for (unsigned k = 0; k < lLength; ++k) {
      SetXYZ(mOutputNormals[pColumn ? lAt(pFixed, k) : lAt(k, pFixed)], pNormal);
    }
  };
  // On a collapsed column the points do not move along V, so the V tangent comes from column 1
  // while the U tangent is column 0's own. The one normal found at row 0 goes to the whole edge.
  if (mUStartDegenerate) lShare(Cross(mVTangents[lAt(1, 0)], mUTangents[lAt(0, 0)]), true, 0);
  if (mUEndDegenerate) {
    lShare(Cross(mVTangents[lAt(N - 2, 0)], mUTangents[lAt(N - 1, 0)]), true, N - 1);
  }
  // The same with the roles of U and V swapped. Coming last, a V edge decides the corners it
  // shares with a U edge.
  if (mVStartDegenerate) lShare(Cross(mVTangents[lAt(0, 0)], mUTangents[lAt(0, 1)]), false, 0);
  if (mVEndDegenerate) {
    lShare(Cross(mVTangents[lAt(0, M - 1)], mUTangents[lAt(0, M - 2)]), false, M - 1);
  }
}

bool KFBXSurfaceEvaluator::IsUStartDegenerate() {
  // Tests on demand, so the answer also holds before the first Evaluate; the three methods below
  // do likewise.
  if (mPointsChanged) TestDegenerateEdges();
  return mUStartDegenerate;
}
bool KFBXSurfaceEvaluator::IsUEndDegenerate() {
  if (mPointsChanged) TestDegenerateEdges();
  return mUEndDegenerate;
}
bool KFBXSurfaceEvaluator::IsVStartDegenerate() {
  if (mPointsChanged) TestDegenerateEdges();
  return mVStartDegenerate;
}
bool KFBXSurfaceEvaluator::IsVEndDegenerate() {
  if (mPointsChanged) TestDegenerateEdges();
  return mVEndDegenerate;
}

}  // namespace zevude_2006_11_1
