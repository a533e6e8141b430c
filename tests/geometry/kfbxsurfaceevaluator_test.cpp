// The patch and NURBS surface evaluators: sample counts, points, normals,
// degenerate edges, mappings, and malformed input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "geometry/converter/kfbxnurbssurfaceevaluator.h"
#include "geometry/converter/kfbxsurfaceevaluator.h"
#include "geometry/mesh/kfbxweightedmapping.h"

using namespace zevude_2006_11_1;

namespace {

// A U x V grid with point (u, v) at (u, v, f(u, v)): a bumpy surface.
std::vector<KgeTVector> Grid(int pU, int pV) {
  std::vector<KgeTVector> lPoints;
  // U runs fastest, so point (u, v) sits at index v * pU + u, the order the tests index by. Entry
  // 5 of Grid(4, 4) is (1, 1, 0), because (7 + 3) % 5 is 0.
  for (int v = 0; v < pV; ++v) {
    for (int u = 0; u < pU; ++u) lPoints.push_back(KgeTVector(u, v, (u * 7 + v * 3) % 5, 1));
  }
  return lPoints;
}

// Cubic Bernstein weight for pIndex 0 to 3; an index outside that range reads past kBinomial. At t
// = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125, which sum to one. At t = 0 std::pow(0,
// 0) is 1, so index 0 takes the whole weight and the corners come out exact.
double Bernstein(int pIndex, double t) {
  static const double kBinomial[4] = {1, 3, 3, 1};
  return kBinomial[pIndex] * std::pow(t, pIndex) * std::pow(1 - t, 3 - pIndex);
}

// The bicubic Bezier surface of a 4 x 4 grid at (u, v).
KgeTVector BezierAt(const std::vector<KgeTVector>& pPoints, double u, double v) {
  // Reads the first 16 entries: a picks the row and goes with v, b picks the column and goes with
  // u. The w of each point is ignored and the result's w stays 0, so this is the non-rational
  // surface.
  KgeTVector lSum(0, 0, 0, 0);
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      const double w = Bernstein(a, v) * Bernstein(b, u);
      for (int c = 0; c < 3; ++c) lSum[c] += w * pPoints[a * 4 + b][c];
    }
  }
  return lSum;
}

// Compares x, y and z only, since the evaluators leave w alone and expected values carry other
// w's. A tolerance of 0 demands exactly equal components.
void ExpectNear(const KgeTVector& pActual, const KgeTVector& pExpected, double pTolerance) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(pActual[c], pExpected[c], pTolerance) << "component " << c;
}

// Outputs sized for an evaluator's grid, with w set to 7 to see it kept.
struct Outputs {
  // The evaluator is handed raw pointers into these vectors, so they must stay alive and keep
  // their size until the last Evaluate that writes through them.
  std::vector<KgeTVector> mPoints;
  std::vector<KgeTVector> mNormals;
  void Attach(KFBXSurfaceEvaluator& pEvaluator) {
    // Closure, steps and control points have to be set before this, as they decide the counts. One
    // factor is widened first so that the product is formed in size_t. A rejected surface gives 0
    // here and leaves both vectors empty.
    const size_t lCount = static_cast<size_t>(pEvaluator.GetUCount()) * pEvaluator.GetVCount();
    mPoints.assign(lCount, KgeTVector(0, 0, 0, 7));
    mNormals.assign(lCount, KgeTVector(0, 0, 0, 7));
    // Taken only after both assigns, because assign may move the storage and leave an earlier
    // pointer dangling.
    pEvaluator.SetOutputPoints(mPoints.data());
    pEvaluator.SetOutputNormals(mNormals.data());
  }
};

TEST(KFbxPatchEvaluator, BezierGridHitsCornersAndMiddle) {
  std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(CreatePatchSurfaceEvaluator(0, 0));
  const std::vector<KgeTVector> lPoints = Grid(4, 4);
  lEvaluator->SetControlPoints(lPoints.data(), 4, 4);
  // No step is set here. One cubic span gives 3 * 4 = 12 intervals and the end sample makes 13,
  // the same as an explicit step of 4.
  ASSERT_EQ(lEvaluator->GetUCount(), 13u);
  ASSERT_EQ(lEvaluator->GetVCount(), 13u);
  Outputs lOut;
  lOut.Attach(*lEvaluator);
  lEvaluator->Evaluate();
  // Samples are stored row by row, 13 to a row: 12 ends the first row, 12 * 13 = 156 starts the
  // last one and 168 ends it. A Bezier patch passes through its four corner points, hence the
  // direct comparison.
  ExpectNear(lOut.mPoints[0], lPoints[0], 1e-12);
  ExpectNear(lOut.mPoints[12], lPoints[3], 1e-12);
  ExpectNear(lOut.mPoints[12 * 13], lPoints[12], 1e-12);
  ExpectNear(lOut.mPoints[168], lPoints[15], 1e-12);
  ExpectNear(lOut.mPoints[6 * 13 + 6], BezierAt(lPoints, 0.5, 0.5), 1e-12);
  // Row 3, column 5 uses different parameters in the two directions, so an evaluator that swapped
  // u and v would pass the middle sample above but fail here.
  ExpectNear(lOut.mPoints[3 * 13 + 5], BezierAt(lPoints, 5.0 / 12, 3.0 / 12), 1e-12);
  EXPECT_EQ(lOut.mPoints[5][3], 7.0);  // w is left alone
  // The normal is dP/dv x dP/du, each scaled by 0.5 / 12.
  const double h = 1e-6;
  // Forward differences stand in for the exact derivatives. Their error grows with h, about 1e-6,
  // which is why the normal is compared with 1e-5 rather than the 1e-12 used for points.
  KgeTVector lDu = BezierAt(lPoints, 0.5 + h, 0.5);
  KgeTVector lDv = BezierAt(lPoints, 0.5, 0.5 + h);
  const KgeTVector lMid = BezierAt(lPoints, 0.5, 0.5);
  for (int c = 0; c < 3; ++c) {
    lDu[c] = (lDu[c] - lMid[c]) / h * 0.5 / 12;
    lDv[c] = (lDv[c] - lMid[c]) / h * 0.5 / 12;
  }
  // The order of the factors fixes the sign. On this grid x follows u and y follows v, so dP/dv x
  // dP/du points towards negative z. The result is not normalized, so the length is checked too.
  const KgeTVector lNormal(lDv[1] * lDu[2] - lDv[2] * lDu[1], lDv[2] * lDu[0] - lDv[0] * lDu[2],
                           lDv[0] * lDu[1] - lDv[1] * lDu[0], 0);
  ExpectNear(lOut.mNormals[6 * 13 + 6], lNormal, 1e-5);
}

TEST(KFbxPatchEvaluator, SampleCountsOpenAndClosed) {
  // One U direction to try: basis type, point count, closure, step and the expected number of
  // samples, where 0 means the direction is rejected.
  struct Case {
    int mType;
    unsigned mCount;
    int mClosed;
    unsigned mStep;
    unsigned mSamples;
  };
  // An open direction gives spans * samples per span + 1. A closed one drops the + 1, because its
  // end would repeat sample 0. Bezier spans hold 3 * step samples and quadratic ones 2 * step: 7
  // open Bezier points at step 4 give 2 * 12 + 1 = 25, and 6 closed quadratic points at step 3
  // give 3 * 6 = 18.
  const Case kCases[] = {
      {3, 6, 0, 4, 13},  // B-spline: 3 spans
      {3, 6, 1, 4, 24},  // closed: 6 spans
      {0, 7, 0, 4, 25},  // Bezier: 2 spans of 12
      {0, 6, 1, 2, 12},  // closed Bezier: one span per 3 points
      {1, 6, 1, 3, 18},  // closed quadratic: 3 spans of 6
      {1, 5, 0, 1, 5},   // quadratic: 2 spans of 2
      {2, 5, 0, 2, 5},   // Cardinal: 2 spans of 2
      {4, 3, 0, 3, 7},   // linear: 2 spans of 3
      {4, 3, 1, 3, 9},
      {3, 3, 0, 4, 0},   // fewer points than the order
      {0, 4, 0, 0, 0},   // step 0
  };
  for (const Case& lCase : kCases) {
    std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(CreatePatchSurfaceEvaluator(lCase.mType, 4));
    const std::vector<KgeTVector> lPoints = Grid(static_cast<int>(lCase.mCount), 2);
    lEvaluator->SetUClosed(lCase.mClosed);
    lEvaluator->SetUStep(lCase.mStep);
    lEvaluator->SetControlPoints(lPoints.data(), lCase.mCount, 2);
    EXPECT_EQ(lEvaluator->GetUCount(), lCase.mSamples) << lCase.mType << " " << lCase.mCount;
    // V is linear over two points with its step untouched: one span of 4 plus the end sample. It
    // stays 5 even in the cases where U yields 0, so each direction is counted on its own.
    EXPECT_EQ(lEvaluator->GetVCount(), 5u);
  }
  // 9 is none of the types 0 to 4 used above. The factory still returns an object, and the bad
  // type shows only as a sample count of 0.
  std::unique_ptr<KFBXSurfaceEvaluator> lUnknown(CreatePatchSurfaceEvaluator(9, 4));
  const std::vector<KgeTVector> lPoints = Grid(4, 2);
  lUnknown->SetControlPoints(lPoints.data(), 4, 2);
  EXPECT_EQ(lUnknown->GetUCount(), 0u);
}

TEST(KFbxPatchEvaluator, LinearUnitSquare) {
  std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(CreatePatchSurfaceEvaluator(4, 4));
  const std::vector<KgeTVector> lPoints = {KgeTVector(0, 0, 0, 1), KgeTVector(1, 0, 0, 1),
                                           KgeTVector(0, 1, 0, 1), KgeTVector(1, 1, 0, 1)};
  lEvaluator->SetUStep(1);
  lEvaluator->SetVStep(1);
  lEvaluator->SetControlPoints(lPoints.data(), 2, 2);
  ASSERT_EQ(lEvaluator->GetUCount(), 2u);
  ASSERT_EQ(lEvaluator->GetVCount(), 2u);
  Outputs lOut;
  lOut.Attach(*lEvaluator);
  lEvaluator->Evaluate();
  for (int i = 0; i < 4; ++i) {
    ExpectNear(lOut.mPoints[i], lPoints[i], 1e-12);
    // With one step per span each derivative is scaled by 0.5: dP/dv is (0, 0.5, 0) and dP/du is
    // (0.5, 0, 0). Their cross product has z = 0 * 0 - 0.5 * 0.5 = -0.25.
    ExpectNear(lOut.mNormals[i], KgeTVector(0, 0, -0.25, 0), 1e-12);
  }
  EXPECT_FALSE(lEvaluator->IsUStartDegenerate());
  EXPECT_FALSE(lEvaluator->IsVEndDegenerate());

  // New points only: the tables stay and the samples follow.
  std::vector<KgeTVector> lMoved = lPoints;
  for (KgeTVector& lPoint : lMoved) lPoint[2] = 3;
  // Same grid size as before, so the outputs attached earlier still fit and are not attached
  // again.
  lEvaluator->SetControlPoints(lMoved.data(), 2, 2);
  lEvaluator->Evaluate();
  for (int i = 0; i < 4; ++i) ExpectNear(lOut.mPoints[i], lMoved[i], 1e-12);

  // A cardinal tension of 1 is the Cardinal basis.
  std::unique_ptr<KFBXSurfaceEvaluator> lCardinal(CreatePatchSurfaceEvaluator(2, 2));
  std::unique_ptr<KFBXSurfaceEvaluator> lTension(CreatePatchSurfaceEvaluator(4, 4));
  // Type 4 is the linear basis until a tension is set. Both directions need it, or one would stay
  // linear and the samples would differ from type 2.
  lTension->SetUCardinalTension(1.0);
  lTension->SetVCardinalTension(1.0);
  const std::vector<KgeTVector> lGrid = Grid(5, 4);
  Outputs lA, lB;
  // Attach has to follow SetControlPoints in each pass, because the buffers are sized from counts
  // that do not exist before it.
  for (auto lPair : {std::make_pair(lCardinal.get(), &lA), std::make_pair(lTension.get(), &lB)}) {
    lPair.first->SetControlPoints(lGrid.data(), 5, 4);
    lPair.second->Attach(*lPair.first);
    lPair.first->Evaluate();
  }
  // The tension must change the span count as well as the weights: over 5 points the linear basis
  // has 4 spans and the Cardinal one 2. This also guards the loop below against reading past the
  // shorter vector.
  ASSERT_EQ(lA.mPoints.size(), lB.mPoints.size());
  for (size_t i = 0; i < lA.mPoints.size(); ++i) ExpectNear(lA.mPoints[i], lB.mPoints[i], 1e-12);
}

TEST(KFbxPatchEvaluator, APoleSharesOneNormal) {
  // Row 0 collapsed to one point: a cone-like patch.
  std::vector<KgeTVector> lPoints = Grid(4, 4);
  // The first four entries are the row v = 0, so the collapsed edge is the start of V. The column
  // u = 0 still has distinct points, which is why the U start must not be reported as degenerate.
  for (int u = 0; u < 4; ++u) lPoints[u] = KgeTVector(1, 1, 2, 1);
  std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(CreatePatchSurfaceEvaluator(0, 0));
  lEvaluator->SetControlPoints(lPoints.data(), 4, 4);
  EXPECT_TRUE(lEvaluator->IsVStartDegenerate());
  EXPECT_FALSE(lEvaluator->IsVEndDegenerate());
  EXPECT_FALSE(lEvaluator->IsUStartDegenerate());
  Outputs lOut;
  lOut.Attach(*lEvaluator);
  lEvaluator->Evaluate();
  const KgeTVector& lFirst = lOut.mNormals[0];
  // Along the collapsed row dP/du is zero, so the plain cross product would be the zero vector. A
  // clearly non-zero normal shows that the pole gets one by other means.
  EXPECT_GT(std::fabs(lFirst[0]) + std::fabs(lFirst[1]) + std::fabs(lFirst[2]), 1e-6);
  // All 13 samples of the first row are the same point, and tolerance 0 requires them to carry the
  // identical normal, not just a similar one.
  for (int i = 1; i < 13; ++i) ExpectNear(lOut.mNormals[i], lFirst, 0);
}

TEST(KFbxPatchEvaluator, MappingGivesEachSampleItsWindow) {
  std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(CreatePatchSurfaceEvaluator(3, 0));
  const std::vector<KgeTVector> lPoints = Grid(5, 4);
  lEvaluator->SetUClosed(1);
  lEvaluator->SetControlPoints(lPoints.data(), 5, 4);
  Outputs lOut;
  lOut.Attach(*lEvaluator);
  const int lSamples = static_cast<int>(lOut.mPoints.size());
  // Side 0 has the 5 * 4 = 20 control points and side 1 the samples. The closed B-spline gives 5 *
  // 4 = 20 columns and the Bezier direction 13 rows, so 260 samples.
  KFbxWeightedMapping lMapping(20, lSamples);
  lEvaluator->Evaluate(&lMapping);
  for (int s = 0; s < lSamples; ++s) {
    // The bases sum to one, and the weighted control points give the sample.
    EXPECT_NEAR(lMapping.GetRelationSum(1, s, false), 1.0, 1e-12) << s;
    // Rebuilds the sample from its recorded relations alone, which ties the mapping to the very
    // weights used for the points.
    KgeTVector lSum(0, 0, 0, 0);
    for (int r = 0; r < lMapping.GetRelationCount(1, s); ++r) {
      const KFbxWeightedMapping::Relation lRelation = lMapping.GetRelation(1, s, r);
      for (int c = 0; c < 3; ++c) lSum[c] += lRelation.mWeight * lPoints[lRelation.mIndex][c];
    }
    ExpectNear(lSum, lOut.mPoints[s], 1e-9);
  }
  // The last span of the first row wraps its window to the first column.
  EXPECT_GE(lMapping.GetRelationIndex(1, 19, 0), 0);
  // Sample 19 is the last of the 20 columns and lies in span 4, whose window is columns 4, 0, 1
  // and 2. A missing relation would show as a negative index.
  EXPECT_GE(lMapping.GetRelationIndex(1, 19, 4), 0);
}

TEST(KFbxPatchEvaluator, ClosedBezierAndQuadraticPatchesRunClean) {
  for (int lType : {0, 1}) {
    std::unique_ptr<KFBXSurfaceEvaluator> lEvaluator(CreatePatchSurfaceEvaluator(lType, lType));
    // Neither 7 nor 5 is a multiple of the 3 points per closed Bezier span or the 2 per quadratic
    // span, so both directions have points left over at the seam.
    const std::vector<KgeTVector> lPoints = Grid(7, 5);
    lEvaluator->SetUClosed(1);
    lEvaluator->SetVClosed(1);
    lEvaluator->SetControlPoints(lPoints.data(), 7, 5);
    Outputs lOut;
    lOut.Attach(*lEvaluator);
    ASSERT_FALSE(lOut.mPoints.empty());
    KFbxWeightedMapping lMapping(35, static_cast<int>(lOut.mPoints.size()));
    lEvaluator->Evaluate(&lMapping);
    for (const KgeTVector& lPoint : lOut.mPoints) EXPECT_TRUE(std::isfinite(lPoint[2]));
  }
  // Too few points: nothing is written.
  std::unique_ptr<KFBXSurfaceEvaluator> lShort(CreatePatchSurfaceEvaluator(0, 0));
  const std::vector<KgeTVector> lPoints = Grid(3, 4);
  lShort->SetControlPoints(lPoints.data(), 3, 4);
  EXPECT_EQ(lShort->GetUCount(), 0u);
  // A single point serves as both output buffers, so any write by an evaluator with an empty grid
  // would change it.
  KgeTVector lSentinel(5, 5, 5, 5);
  lShort->SetOutputPoints(&lSentinel);
  lShort->SetOutputNormals(&lSentinel);
  lShort->Evaluate();
  EXPECT_EQ(lSentinel[0], 5.0);
}

// --- NURBS ------------------------------------------------------------------------------------

// An evaluator over pPoints (pU x pV) with the same knots in both
// directions.
struct NurbsSetup {
  // The evaluator gets pointers into these vectors, so tests may change entries in place but must
  // not resize them. mPoints has to be declared before mWeights, whose size is initialized from
  // it.
  std::vector<KgeTVector> mPoints;
  std::vector<double> mKnots;
  std::vector<double> mWeights;
  std::unique_ptr<KFBXNURBSurfaceEvaluator> mEvaluator;
  Outputs mOut;

  NurbsSetup(unsigned pOrder, int pU, int pV, std::vector<double> pKnots, int pClosed = 0)
      : mPoints(Grid(pU, pV)), mKnots(std::move(pKnots)), mWeights(mPoints.size(), 1.0),
        mEvaluator(CreateNurbSurfaceEvaluator(pOrder, pOrder)) {
    mEvaluator->SetUClosed(pClosed);
    mEvaluator->SetVClosed(pClosed);
    mEvaluator->SetControlPoints(mPoints.data(), static_cast<unsigned>(pU), static_cast<unsigned>(pV));
    // Slots 1 and 2 take the two knot vectors, here the same array, and slot 0 the weights, one
    // per control point in the same order.
    mEvaluator->SetData(1, mKnots.data());
    mEvaluator->SetData(2, mKnots.data());
    mEvaluator->SetData(0, mWeights.data());
    mEvaluator->SetKnotCounts(static_cast<unsigned>(mKnots.size()), static_cast<unsigned>(mKnots.size()));
  }
  // Attaching on every run resets the outputs and sizes them to the current counts, which are 0
  // for a malformed surface.
  void Run() {
    mOut.Attach(*mEvaluator);
    mEvaluator->Evaluate();
  }
};

TEST(KFbxNurbsEvaluator, OrderFourSingleSpanIsTheBezierPatch) {
  NurbsSetup lSetup(4, 4, 4, {0, 0, 0, 0, 1, 1, 1, 1});
  ASSERT_EQ(lSetup.mEvaluator->GetUCount(), 5u);
  ASSERT_EQ(lSetup.mEvaluator->GetVCount(), 5u);
  lSetup.Run();
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      // The tiny addition keeps the last sample just inside the final knot: 4 / (4 + 1e-8) is
      // about 1 - 2.5e-9. That is why the far corner below is compared with 1e-6 and not exactly.
      const double lStep = 1.0 / (4 + 1e-8);
      ExpectNear(lSetup.mOut.mPoints[j * 5 + i], BezierAt(lSetup.mPoints, i * lStep, j * lStep), 1e-9);
    }
  }
  ExpectNear(lSetup.mOut.mPoints[24], lSetup.mPoints[15], 1e-6);

  // Doubling every weight changes nothing.
  const std::vector<KgeTVector> lBefore = lSetup.mOut.mPoints;
  for (double& w : lSetup.mWeights) w = 2.0;
  // The new weights are seen without another SetData, as they were written into the same array. A
  // common factor cancels when the weighted sum is divided by the sum of weights.
  lSetup.mEvaluator->Evaluate();
  for (size_t i = 0; i < lBefore.size(); ++i) ExpectNear(lSetup.mOut.mPoints[i], lBefore[i], 1e-12);
  // A heavier point pulls the samples near it.
  lSetup.mWeights[5] = 20.0;
  lSetup.mEvaluator->Evaluate();
  // Sample 6 is row 1, column 1, near parameter 0.25 in both directions, and control point 5 is
  // its closest inner point. That point now weighs ten times the others, which are still 2.
  const KgeTVector& lPulled = lSetup.mOut.mPoints[6];
  const KgeTVector& lTarget = lSetup.mPoints[5];
  auto lDistance = [&](const KgeTVector& a) {
    return std::hypot(a[0] - lTarget[0], a[1] - lTarget[1], a[2] - lTarget[2]);
  };
  EXPECT_LT(lDistance(lPulled), lDistance(lBefore[6]));
}

TEST(KFbxNurbsEvaluator, KnotSpansAndSampleCounts) {
  const double kRepeated[] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2};
  // For order 4 the usable knots are indices 3 to 6, that is 0, 1, 1, 2. The empty interval [1, 1]
  // is skipped, leaving 2 spans.
  EXPECT_EQ(KFBXNURBSurfaceEvaluator::CountKnotSpans(kRepeated, 10, 4), 2u);
  // 7 knots leave 7 - 4 = 3 control points, fewer than the order, so there is no span to evaluate.
  EXPECT_EQ(KFBXNURBSurfaceEvaluator::CountKnotSpans(kRepeated, 7, 4), 0u);
  EXPECT_EQ(KFBXNURBSurfaceEvaluator::CountKnotSpans(nullptr, 10, 4), 0u);

  // A repeated interior knot adds no samples.
  NurbsSetup lRepeated(4, 6, 6, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2});
  EXPECT_EQ(lRepeated.mEvaluator->GetUCount(), 9u);
  lRepeated.Run();
  ExpectNear(lRepeated.mOut.mPoints[8], lRepeated.mPoints[5], 1e-6);

  // A periodic direction: 4 spans of 4 samples, windows wrapping.
  std::vector<double> lUniform;
  for (int i = 0; i < 11; ++i) lUniform.push_back(i);
  NurbsSetup lClosed(4, 4, 4, lUniform, 1);
  // 11 knots are 4 points + order 4 + 3 more for the wrap. The intervals from knot 3 to knot 7
  // make 4 spans of 4 samples, and no end sample is added because the direction is closed.
  EXPECT_EQ(lClosed.mEvaluator->GetUCount(), 16u);
  EXPECT_EQ(lClosed.mEvaluator->GetVCount(), 16u);
  lClosed.Run();
  // Uniform knots make it the closed uniform cubic B-spline patch: span h
  // of both combines the control points h to h + 3, wrapped.
  KFBXSurfaceEvaluator* lSpline = CreatePatchSurfaceEvaluator(3, 3);
  lSpline->SetUClosed(1);
  lSpline->SetVClosed(1);
  lSpline->SetControlPoints(lClosed.mPoints.data(), 4, 4);
  Outputs lSplineOut;
  lSplineOut.Attach(*lSpline);
  lSpline->Evaluate();
  ASSERT_EQ(lSplineOut.mPoints.size(), lClosed.mOut.mPoints.size());
  for (size_t i = 0; i < lSplineOut.mPoints.size(); ++i) {
    ExpectNear(lClosed.mOut.mPoints[i], lSplineOut.mPoints[i], 1e-6);
  }
  delete lSpline;
}

TEST(KFbxNurbsEvaluator, OtherOrdersArePartitionsOfUnity) {
  for (unsigned lOrder : {1u, 2u, 3u, 5u}) {
    std::vector<double> lKnots;
    for (unsigned i = 0; i < lOrder; ++i) lKnots.push_back(0);
    lKnots.push_back(0.5);
    lKnots.push_back(0.75);
    for (unsigned i = 0; i < lOrder; ++i) lKnots.push_back(1);
    // The knot count is 2 * order + 2, which leaves order + 2 points: 5 for order 3. The distinct
    // knots 0, 0.5, 0.75 and 1 give three spans of unequal length at every order, hence 13
    // samples.
    const int lCount = static_cast<int>(lKnots.size() - lOrder);
    NurbsSetup lSetup(lOrder, lCount, lCount, lKnots);
    ASSERT_EQ(lSetup.mEvaluator->GetUCount(), 3u * 4 + 1) << lOrder;
    KFbxWeightedMapping lMapping(lCount * lCount, 13 * 13);
    lSetup.mOut.Attach(*lSetup.mEvaluator);
    lSetup.mEvaluator->Evaluate(&lMapping);
    for (int s = 0; s < 13 * 13; ++s) {
      ASSERT_NEAR(lMapping.GetRelationSum(1, s, false), 1.0, 1e-9) << lOrder << " " << s;
    }
    // Repeating the first knot as many times as the order gives control point 0 the whole weight
    // at parameter 0.
    ExpectNear(lSetup.mOut.mPoints[0], lSetup.mPoints[0], 1e-9);
  }
  // Order 2 over two points is the bilinear patch.
  NurbsSetup lLinear(2, 2, 2, {0, 0, 1, 1});
  lLinear.Run();
  ASSERT_EQ(lLinear.mOut.mPoints.size(), 25u);
  // Sample 12 is row 2, column 2 of the 5 x 5 grid. Its parameter is 2 / (4 + 1e-8), a hair under
  // 0.5, so the tolerance is 1e-7.
  const KgeTVector& lMiddle = lLinear.mOut.mPoints[12];
  EXPECT_NEAR(lMiddle[0], 0.5, 1e-7);
  EXPECT_NEAR(lMiddle[1], 0.5, 1e-7);
}

TEST(KFbxNurbsEvaluator, MalformedSurfacesRunClean) {
  // Knots too few for the order, points too few, a non-finite knot.
  NurbsSetup lShortKnots(4, 4, 4, {0, 0, 0, 1, 1, 1});
  EXPECT_EQ(lShortKnots.mEvaluator->GetUCount(), 0u);
  // Both outputs are empty here, so Evaluate has to return without writing a sample.
  lShortKnots.Run();
  NurbsSetup lFewPoints(4, 3, 4, {0, 0, 0, 0, 1, 1, 1, 1});
  lFewPoints.mEvaluator->SetKnotCounts(0, 0);  // the default rule: 7 knots, but 3 < order
  EXPECT_EQ(lFewPoints.mEvaluator->GetUCount(), 0u);
  // The non-finite knot is the end of the only span, from index 3 to index 4. Comparisons with NaN
  // are false, so a plain ordering test would not be enough to notice it.
  NurbsSetup lNotFinite(4, 4, 4, {0, 0, 0, 0, NAN, 1, 1, 1});
  EXPECT_EQ(lNotFinite.mEvaluator->GetUCount(), 0u);
  std::unique_ptr<KFBXNURBSurfaceEvaluator> lNoKnots(CreateNurbSurfaceEvaluator(4, 4));
  const std::vector<KgeTVector> lPoints = Grid(4, 4);
  lNoKnots->SetControlPoints(lPoints.data(), 4, 4);
  EXPECT_EQ(lNoKnots->GetUCount(), 0u);
  lNoKnots->Evaluate();

  // Zero weights: no NaN anywhere.
  NurbsSetup lZero(4, 4, 4, {0, 0, 0, 0, 1, 1, 1, 1});
  // The sum of weights is now zero at every sample, so dividing by it unchecked would give NaN in
  // the points and in the normals built from them.
  for (double& w : lZero.mWeights) w = 0.0;
  lZero.Run();
  for (size_t i = 0; i < lZero.mOut.mPoints.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_TRUE(std::isfinite(lZero.mOut.mPoints[i][c]));
      EXPECT_TRUE(std::isfinite(lZero.mOut.mNormals[i][c]));
    }
  }
}

}  // namespace
