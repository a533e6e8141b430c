#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXNURBSGRID_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXNURBSGRID_H

#include <vector>

#include "geometry/mesh/kfbxgeometry.h"

namespace zevude_2006_11_1 {

// What NURBS surfaces and NURBs share: a grid of U count x V count control
// points (4-double vectors, w the weight) with an order, a form, a
// tessellation step and a knot vector per direction, a surface display mode
// and the two flip requests of the writers. The knot vectors always hold as
// many values as GetUKnotCount and GetVKnotCount report (new knots 0); their
// values are the caller's to fill. The setters store what they are given.
class KFbxNurbsGrid : public KFbxGeometry {
 public:
  // The forms of a direction (files: "Periodic", "Closed", "Open").
  enum EForm { ePERIODIC = 0, eCLOSED = 1, eOPEN = 2 };

  void SetOrder(int pUOrder, int pVOrder);
  int GetUOrder() const { return mUOrder; }
  int GetVOrder() const { return mVOrder; }
  void SetStep(int pUStep, int pVStep);
  int GetUStep() const { return mUStep; }
  int GetVStep() const { return mVStep; }
  int GetUCount() const { return mUCount; }
  int GetVCount() const { return mVCount; }
  EForm GetNurbUType() const { return mUForm; }
  EForm GetNurbVType() const { return mVForm; }
  EForm GetNurbsUType() const { return mUForm; }
  EForm GetNurbsVType() const { return mVForm; }

  using KFbxGeometryBase::InitControlPoints;
  // Resizes the control points to pUCount x pVCount (emptied), stores the
  // counts and forms and resizes the knot vectors.
  virtual void InitControlPoints(int pUCount, EForm pUForm, int pVCount, EForm pVForm);

  // Knot counts: periodic count + 2 x order - 1, closed order + count + 1,
  // open (or any other form) order + count; never below 0.
  int GetUKnotCount() const;
  int GetVKnotCount() const;
  // The knot values (null while there are none).
  double* GetUKnotVector() { return mUKnots.empty() ? nullptr : mUKnots.data(); }
  double* GetVKnotVector() { return mVKnots.empty() ? nullptr : mVKnots.data(); }
  const double* GetUKnotVector() const { return mUKnots.empty() ? nullptr : mUKnots.data(); }
  const double* GetVKnotVector() const { return mVKnots.empty() ? nullptr : mVKnots.data(); }

  void SetSurfaceMode(int pMode) { mSurfaceMode = pMode; }
  int GetSurfaceMode() const { return mSurfaceMode; }
  void SetApplyFlipUV(bool pFlag) { mApplyFlipUV = pFlag; }
  bool GetApplyFlipUV() const { return mApplyFlipUV; }
  void SetApplyFlipLinks(bool pFlag) { mApplyFlipLinks = pFlag; }
  bool GetApplyFlipLinks() const { return mApplyFlipLinks; }

  // Exchanges the U and V orders, control-point counts, steps, forms and
  // knot vectors (the control points stay where they are).
  virtual void SwapUV();

  // The knot count of a direction of pCount control points of order pOrder
  // and form pForm.
  static int KnotCount(int pCount, int pOrder, int pForm);

 protected:
  KFbxNurbsGrid(KZevUdeManager* pManager, const char* pName);
  ~KFbxNurbsGrid() override;

  // Orders, counts and steps 0, both forms open, no knots, surface mode 4,
  // flags false.
  void ResetGrid();
  // pOther's grid (flags, surface mode, orders, steps, counts, forms,
  // knots), after ResetGrid.
  void CopyGrid(const KFbxNurbsGrid& pOther);

 private:
  void ResizeKnots();

  int mUOrder, mVOrder, mUCount, mVCount, mUStep, mVStep;
  EForm mUForm, mVForm;
  std::vector<double> mUKnots, mVKnots;
  int mSurfaceMode;
  bool mApplyFlipUV, mApplyFlipLinks;
};

}  // namespace zevude_2006_11_1

#endif
