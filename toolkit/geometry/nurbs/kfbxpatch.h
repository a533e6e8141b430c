#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXPATCH_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXPATCH_H

#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/mesh/kfbxgeometry.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxPatch_internal, KFbxGeometry_internal)

// A patch surface (attribute type 6, "Patch"): U count x V count control
// points evaluated with one fixed spline basis per direction; no knots. The
// setters store what they are given.
class KFbxPatch : public KFbxGeometry {
 public:
  // The bases (files: "Bezier", "BezierQuadric", "Cardinal", "BSpline",
  // "Linear").
  enum EPatchType { eBEZIER = 0, eBEZIER_QUADRIC = 1, eCARDINAL = 2, eBSPLINE = 3, eLINEAR = 4 };

  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxPatch)
  // Reset, then the geometry's destruct step.
  void Destruct(bool pRecursive, bool pDependents) override;
  // "Patch".
  KString GetTypeName() const override;
  // 6.
  int GetAttributeType() const override;

  using KFbxGeometryBase::InitControlPoints;
  // Stores the counts and types, then resizes the control points to
  // pUCount x pVCount (emptied).
  void InitControlPoints(int pUCount, EPatchType pUType, int pVCount, EPatchType pVType);
  int GetUCount() const { return mUCount; }
  int GetVCount() const { return mVCount; }
  EPatchType GetPatchUType() const { return mUType; }
  EPatchType GetPatchVType() const { return mVType; }
  void SetStep(int pUStep, int pVStep);
  int GetUStep() const { return mUStep; }
  int GetVStep() const { return mVStep; }
  void SetClosed(bool pU, bool pV);
  bool GetUClosed() const { return mUClosed; }
  bool GetVClosed() const { return mVClosed; }
  void SetTopCap(bool pU, bool pV);
  void SetBottomCap(bool pU, bool pV);
  bool GetUTopCap() const { return mUTopCap; }
  bool GetVTopCap() const { return mVTopCap; }
  bool GetUBottomCap() const { return mUBottomCap; }
  bool GetVBottomCap() const { return mVBottomCap; }
  void SetSurfaceMode(int pMode) { mSurfaceMode = pMode; }
  int GetSurfaceMode() const { return mSurfaceMode; }

  // Both types linear, counts and steps 0, flags false, surface mode 4.
  void Reset();
  // Nothing when pOther is this patch. Otherwise surface mode, steps, flags,
  // counts and types, then the geometry part. Returns this.
  KFbxPatch& Copy(const KFbxPatch& pOther);

 protected:
  KFbxPatch(KZevUdeManager* pManager, const char* pName);
  ~KFbxPatch() override;

 private:
  EPatchType mUType, mVType;
  int mUCount, mVCount, mUStep, mVStep;
  bool mUClosed, mVClosed, mUTopCap, mVTopCap, mUBottomCap, mVBottomCap;
  int mSurfaceMode;
};

}  // namespace zevude_2006_11_1

#endif
