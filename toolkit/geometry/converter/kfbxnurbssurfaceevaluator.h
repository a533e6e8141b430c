#ifndef ZEVUDE_GEOMETRY_CONVERTER_KFBXNURBSSURFACEEVALUATOR_H
#define ZEVUDE_GEOMETRY_CONVERTER_KFBXNURBSSURFACEEVALUATOR_H

#include <vector>

#include "geometry/converter/kfbxsurfaceevaluator.h"

namespace zevude_2006_11_1 {

// Samples a rational B-spline surface (a NURB) on a grid, with the outputs,
// calling order and degenerate-edge handling of the patch evaluator: the
// B-spline basis functions of each direction's knot vector (Cox-de Boor)
// are sampled step times on every knot interval longer than 1e-8 (step + 1
// times on the last one of an open direction), and each sample is the
// weighted sum of its window of order x order control points divided by the
// sum of the weighted basis products.
//
// The order is the B-spline order (degree + 1) of a direction, any order
// from 1 to 32. A closed direction (flag 1) wraps its windows past the last
// control point to the first ones and does not repeat its first sample.
//
// Before Evaluate the caller supplies the closed flags, steps, control
// points, knot vectors (SetData kinds 1 and 2, with their lengths through
// SetKnotCounts unless they follow the default rule: count + order knots
// open, count + 2 x order - 1 closed), weights (kind 0; 1.0 without) and,
// optionally, a working buffer of three doubles per control point (kind 5).
// A direction whose knots are too few for its order, whose knots are not
// finite, that has fewer control points than its order, or whose tables
// would take more than kMaxWork steps, has no samples.
// A sample whose weight sum is 0 keeps the unweighted sum, never a NaN.
class KFBXNURBSurfaceEvaluator : public KFBXSurfaceEvaluator {
 public:
  KFBXNURBSurfaceEvaluator(unsigned pUOrder, unsigned pVOrder);
  ~KFBXNURBSurfaceEvaluator() override;

  // Kinds: 0 weights, 1 U knots, 2 V knots, 3 and 4 kept unused, 5 working
  // buffer. The knot kinds rebuild the tables.
  void SetData(int pKind, double* pArray) override;
  // The lengths of the knot vectors (0: the default rule).
  void SetKnotCounts(unsigned pUKnots, unsigned pVKnots);

  // The number of knot intervals longer than 1e-8 among those a B-spline
  // of order pOrder is defined on (indices pOrder - 1 to pKnotCount -
  // pOrder - 1).
  static unsigned CountKnotSpans(const double* pKnots, unsigned pKnotCount, unsigned pOrder);
  // The basis function N(x) of index pIndex and order pOrder, and its
  // derivative, over pKnots (which must hold pIndex + pOrder + 1 knots).
  static double NurbsBasis(double pX, unsigned pIndex, unsigned pOrder, const double* pKnots);
  static double NurbsBasisDerivative(double pX, unsigned pIndex, unsigned pOrder,
                                     const double* pKnots);

 protected:
  unsigned CountSamples(Direction& pDirection) override;
  void ComputeUTables() override;
  void ComputeVTables() override;
  void ComputeWeightSums() override;
  void EvaluateSurface() override;
  int GetWindowWeights(unsigned pColumn, unsigned pRow, std::vector<int>& pIndices,
                       std::vector<double>& pWeights) override;

 private:
  // The knot vector and its length for a direction.
  const double* Knots(const Direction& pDirection) const;
  unsigned KnotCount(const Direction& pDirection) const;
  void ComputeNurbsTables(Direction& pDirection);
  double Weight(int pIndex) const;

  const double* mWeights;
  double* mWorking;
  double* mUnused[2];
  const double* mUKnots;
  const double* mVKnots;
  unsigned mUKnotCount;
  unsigned mVKnotCount;
  // W, W_u and W_v of every sample.
  std::vector<double> mWeightSums;
  std::vector<double> mOwnWorking;
};

// A new NURBS evaluator of the given orders, steps 4, both directions open.
// Delete it with delete.
KFBXNURBSurfaceEvaluator* CreateNurbSurfaceEvaluator(unsigned pUOrder, unsigned pVOrder);

}  // namespace zevude_2006_11_1

#endif
