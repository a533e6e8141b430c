#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXNURBSCURVE_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXNURBSCURVE_H

#include <vector>

#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/mesh/kfbxgeometry.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxNurbsCurve_internal, KFbxGeometry_internal)

// One NURBS curve (attribute type 13, "NurbsCurve"): its control points
// (w the weight), order, form, dimension and knot vector. The knot vector
// always holds as many values as GetKnotCount reports (new knots 0).
class KFbxNurbsCurve : public KFbxGeometry {
 public:
  // The forms (files: "Open", "Closed", "Periodic"). A curve read from a
  // file that names no form holds -1, which counts knots as an open curve.
  enum EForm : int { eOPEN = 0, eCLOSED = 1, ePERIODIC = 2 };
  enum EDimension { e2D = 2, e3D = 3 };

  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxNurbsCurve)
  // Reset, then the geometry's destruct step.
  void Destruct(bool pRecursive, bool pDependents) override;
  // "NurbsCurve".
  KString GetTypeName() const override;
  // 13.
  int GetAttributeType() const override;

  using KFbxGeometryBase::InitControlPoints;
  // Stores the form, resizes the control points to pCount (emptied) and the
  // knot vector.
  void InitControlPoints(int pCount, EForm pForm);
  // Periodic count + 2 x order - 1, closed order + count + 1, open (or any
  // other form) order + count, from the current control-point count; never
  // below 0.
  int GetKnotCount() const;
  // The knots (null while there are none).
  double* GetKnotVector() { return mKnots.empty() ? nullptr : mKnots.data(); }
  const double* GetKnotVector() const { return mKnots.empty() ? nullptr : mKnots.data(); }

  // Setting the order resizes the knot vector.
  void SetOrder(int pOrder);
  int GetOrder() const { return mOrder; }
  void SetDimension(EDimension pDimension) { mDimension = pDimension; }
  EDimension GetDimension() const { return mDimension; }
  EForm GetType() const { return mForm; }
  // The stored rational flag (for the file formats).
  void SetRational(bool pRational) { mRational = pRational; }
  bool GetRational() const { return mRational; }
  // Whether a control point's weight differs from 1 by more than 1e-6.
  bool IsRational() const;

  // Order -1, knots emptied (as many zeros as the knot count then is); form,
  // dimension and rational flag stay.
  void Reset();
  // Nothing when pOther is this curve. Otherwise order, dimension, control
  // points and form, knots, then the geometry part (not the rational flag).
  KFbxNurbsCurve& Copy(const KFbxNurbsCurve& pOther);

 protected:
  KFbxNurbsCurve(KZevUdeManager* pManager, const char* pName);
  ~KFbxNurbsCurve() override;

 private:
  bool mRational;
  std::vector<double> mKnots;
  EForm mForm;
  int mOrder;
  EDimension mDimension;
};

}  // namespace zevude_2006_11_1

#endif
