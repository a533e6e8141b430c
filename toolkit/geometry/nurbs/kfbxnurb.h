#ifndef ZEVUDE_GEOMETRY_NURBS_KFBXNURB_H
#define ZEVUDE_GEOMETRY_NURBS_KFBXNURB_H

#include <vector>

#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/nurbs/kfbxnurbsgrid.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxNurb_internal, KFbxGeometry_internal)

// The older NURBS surface (attribute type 5, "Nurb"), with a multiplicity
// per control point and direction.
class KFbxNurb : public KFbxNurbsGrid {
 public:
  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxNurb)
  // Reset, then the geometry's destruct step.
  void Destruct(bool pRecursive, bool pDependents) override;
  // "Nurb".
  KString GetTypeName() const override;
  // 5.
  int GetAttributeType() const override;

  using KFbxNurbsGrid::InitControlPoints;
  // The grid's, then multiplicity vectors of pUCount and pVCount ones.
  void InitControlPoints(int pUCount, EForm pUForm, int pVCount, EForm pVForm) override;
  // The multiplicities (null while there are none).
  int* GetUMultiplicityVector() { return mUMultiplicity.empty() ? nullptr : mUMultiplicity.data(); }
  int* GetVMultiplicityVector() { return mVMultiplicity.empty() ? nullptr : mVMultiplicity.data(); }

  // The grid's exchange, with the multiplicity vectors.
  void SwapUV() override;

  // Grid and flags back to their start, no multiplicities.
  void Reset();
  // Nothing when pOther is this NURB. Otherwise the grid, knots and
  // multiplicities, then the geometry part. Returns this.
  KFbxNurb& Copy(const KFbxNurb& pOther);

 protected:
  KFbxNurb(KZevUdeManager* pManager, const char* pName);
  ~KFbxNurb() override;

 private:
  std::vector<int> mUMultiplicity;
  std::vector<int> mVMultiplicity;
};

}  // namespace zevude_2006_11_1

#endif
