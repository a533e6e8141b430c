#ifndef ZEVUDE_GEOMETRY_CONVERTER_KFBXSURFACEEVALUATOR_H
#define ZEVUDE_GEOMETRY_CONVERTER_KFBXSURFACEEVALUATOR_H

#include <vector>

#include "core/base/kgevector.h"

namespace zevude_2006_11_1 {

class KFbxWeightedMapping;

// Samples a patch surface on a regular grid: a grid of control points
// (U varying fastest, index v x U count + u) becomes a grid of surface
// points with one normal each and, on request, a weighted mapping telling
// which control points influence each sample and how strongly.
//
// Each direction has a 4 x 4 basis matrix (row r: the coefficients of t^3,
// t^2, t and 1 of basis function r), an order (the control points a span
// combines) and a stride (the control points by which consecutive spans are
// shifted), chosen by patch type: 0 Bezier (order 4, stride 3), 1
// BezierQuadric (3, 2), 2 Cardinal (4, 1), 3 BSpline (4, 1), 4 Linear
// (2, 1). A span is sampled at step x stride positions; an open direction
// adds its last edge, a closed one wraps its last span into the first
// control points and does not repeat its first row or column.
//
// Calling order: configure (types or bases, closed flags, steps), set the
// control points and the outputs, then Evaluate. To evaluate another grid
// of the same size (a shape), set its points and new outputs and evaluate
// again: the basis tables are kept.
//
// A direction that cannot be sampled (no basis, step 0, fewer control points
// than its order, or past 16M samples) has no samples: GetUCount or
// GetVCount gives 0. Evaluate writes nothing unless CanEvaluate.
class KFBXSurfaceEvaluator {
 public:
  // Orders 4, steps 4, strides 1, both directions open, no basis, no
  // control points and no outputs.
  KFBXSurfaceEvaluator();
  virtual ~KFBXSurfaceEvaluator();

  KFBXSurfaceEvaluator(const KFBXSurfaceEvaluator&) = delete;
  KFBXSurfaceEvaluator& operator=(const KFBXSurfaceEvaluator&) = delete;

  // Computes the tables when a setting changed, runs the degenerate-edge
  // test when the points changed, writes GetUCount x GetVCount points and
  // normals (x, y, z; w untouched) row by row, U fastest, and adds to
  // pMapping (control points on side 0, samples on side 1), when given, a
  // relation per influencing control point of each sample. Nothing without
  // control points, outputs or samples.
  virtual void Evaluate(KFbxWeightedMapping* pMapping = nullptr);

  // A direction wraps when its flag is 1.
  virtual void SetUClosed(int pClosed);
  virtual void SetVClosed(int pClosed);
  virtual void SetUStep(unsigned pStep);
  virtual void SetVStep(unsigned pStep);
  // Whether the first or last column (U) or row (V) of control points, or
  // the one next to it, collapsed to one point; the surface's sample normals
  // along that edge are then shared. Tested again when the points changed.
  virtual bool IsUStartDegenerate();
  virtual bool IsUEndDegenerate();
  virtual bool IsVStartDegenerate();
  virtual bool IsVEndDegenerate();
  // Where Evaluate writes; each must hold GetUCount x GetVCount vectors.
  virtual void SetOutputPoints(KgeTVector* pPoints);
  virtual void SetOutputNormals(KgeTVector* pNormals);
  // The number of sample columns and rows (0 when the direction cannot be
  // sampled): closed spans x step x stride, open spans x step x stride + 1.
  virtual unsigned GetUCount();
  virtual unsigned GetVCount();
  // A cardinal basis of tension pTension (1 gives the Cardinal type's
  // matrix), order 4, stride 1.
  virtual void SetUCardinalTension(double pTension);
  virtual void SetVCardinalTension(double pTension);
  // The caller's grid of pUCount x pVCount control points (it must outlive
  // the evaluation).
  virtual void SetControlPoints(const KgeTVector* pPoints, unsigned pUCount, unsigned pVCount);
  // Extra arrays of the NURBS evaluator; nothing here.
  virtual void SetData(int pKind, double* pArray);

  // The closed flags as set.
  int GetUClosed() const { return mU.mClosed; }
  int GetVClosed() const { return mV.mClosed; }

  // The basis, order and stride of a patch type (0 to 4); another type
  // leaves the direction as it was.
  void SetUPatchType(int pType);
  void SetVPatchType(int pType);
  // A basis of 16 coefficients (rows of t^3, t^2, t, 1).
  void SetUBasis(const double* pBasis);
  void SetVBasis(const double* pBasis);
  void SetUOrder(unsigned pOrder);
  void SetVOrder(unsigned pOrder);
  void SetUStride(unsigned pStride);
  void SetVStride(unsigned pStride);

  // Whether Evaluate can sample the grid: control points set, samples in
  // both directions, and a grid within kMaxSamples samples and kMaxWork
  // window terms.
  bool CanEvaluate();

  // The largest number of samples of a grid, and of window terms summed
  // over one evaluation (samples x window points), so that a surface of
  // absurd steps or orders is refused rather than left running.
  static const unsigned long long kMaxSamples = 1ULL << 24;
  static const unsigned long long kMaxWork = 1ULL << 28;

 protected:
  // The samples of one direction: for each, the first control point of its
  // window (before wrapping) and the window's basis values and derivatives.
  // The window width is known with the sample count.
  struct Direction {
    int mClosed = 0;
    unsigned mOrder = 4;
    unsigned mStep = 4;
    unsigned mStride = 1;
    unsigned mCount = 0;  // control points
    bool mHasBasis = false;
    double mBasis[4][4] = {};
    double mTension = 0.0;
    // The tables.
    unsigned mWindow = 4;
    unsigned mSamples = 0;
    bool mCountKnown = false;
    std::vector<int> mStart;
    std::vector<double> mValues;       // mSamples x mWindow
    std::vector<double> mDerivatives;  // mSamples x mWindow
  };

  // The number of samples of a direction, computed when unknown.
  virtual unsigned CountSamples(Direction& pDirection);
  // Fill the tables of a direction.
  virtual void ComputeUTables();
  virtual void ComputeVTables();
  // The NURBS weight sums; nothing here.
  virtual void ComputeWeightSums();
  virtual void EvaluateSurface();
  virtual void ComputeMapping(KFbxWeightedMapping* pMapping);
  // The window of sample (pColumn, pRow): control-point indices (wrapped)
  // and value products, V basis function first; the number of entries.
  virtual int GetWindowWeights(unsigned pColumn, unsigned pRow, std::vector<int>& pIndices,
                               std::vector<double>& pWeights);
  // Adds (index, pSample, weight) to pMapping for every weight that is not 0.
  void AddWindowWeights(KFbxWeightedMapping* pMapping, int pSample,
                        const std::vector<int>& pIndices, const std::vector<double>& pWeights);

  // The patch tables of a direction from its basis.
  void ComputePatchTables(Direction& pDirection);
  // The wrapped control-point index of window entry pOffset of a sample.
  static int Wrap(const Direction& pDirection, unsigned pSample, unsigned pOffset);
  // Runs the degenerate-edge test, then shares the normals of collapsed
  // edges (tangents as the last evaluation left them).
  void TestDegenerateEdges();
  void CorrectDegenerateEdges();
  // Forgets the direction's sample count and marks the tables for rebuilding.
  void Changed(Direction& pDirection);

  Direction mU;
  Direction mV;
  const KgeTVector* mControlPoints;
  KgeTVector* mOutputPoints;
  KgeTVector* mOutputNormals;
  std::vector<KgeTVector> mUTangents;
  std::vector<KgeTVector> mVTangents;
  bool mTablesDirty;
  bool mPointsChanged;
  bool mUStartDegenerate, mUEndDegenerate, mVStartDegenerate, mVEndDegenerate;

 private:
  static void SetBasis(Direction& pDirection, const double* pBasis);
  static void SetPatchType(Direction& pDirection, int pType);
  static void SetTension(Direction& pDirection, double pTension);
};

// A new patch evaluator with the bases of pUType and pVType (0 to 4; see
// SetUPatchType), steps 4, both directions open. Delete it with delete.
KFBXSurfaceEvaluator* CreatePatchSurfaceEvaluator(int pUType, int pVType);

}  // namespace zevude_2006_11_1

#endif
