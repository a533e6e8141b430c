// FBX 5 files: the NURB and patch fields of a model block.

#include "core/base/kerror.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"

namespace zevude_2006_11_1 {

namespace {

// Reads the NURB and patch surfaces of a model block from the open field file into geometry
// objects. ReadNurb and ReadPatch compare the grid dimensions with the number of values in
// "Points" before they size the control points, then fill the arrays and finish through
// ReadSurfaceTail. Sizes that do not fit are reported with SetCorrupt and end the read at once.
// Other bad NURB data goes to SetNurbDataError, and reading goes on towards a false result.
constexpr int kCountError = 9;
constexpr int kInvalidData = 10;

// Two ints of pField into pU and pV (unchanged when absent).
void ReadPair(KFbx& pFbx, const char* pField, int& pU, int& pV) {
  if (!pFbx.FieldReadBegin(pField)) return;
  pU = pFbx.FieldReadInt();
  pV = pFbx.FieldReadInt();
  pFbx.FieldReadEnd();
}

// "SurfaceDisplay" (mode, U step, V step) and "Step" into pSurface.
template <typename T>
void ReadSteps(KFbx& pFbx, T& pSurface, int* pMode) {
  int lUStep = pSurface.GetUStep();
  int lVStep = pSurface.GetVStep();
  if (pFbx.FieldReadBegin("SurfaceDisplay")) {
    const int lMode = pFbx.FieldReadInt();
    // The mode is taken from the field even when pMode is null, so that the next two ints are the
    // steps.
    if (pMode) *pMode = lMode;
    lUStep = pFbx.FieldReadInt();
    lVStep = pFbx.FieldReadInt();
    pFbx.FieldReadEnd();
    pSurface.SetStep(lUStep, lVStep);
  }
  // Read after "SurfaceDisplay", so its steps win when a surface has both fields.
  if (pFbx.FieldReadBegin("Step")) {
    lUStep = pFbx.FieldReadInt();
    lVStep = pFbx.FieldReadInt();
    pFbx.FieldReadEnd();
    pSurface.SetStep(lUStep, lVStep);
  }
}

// Grid dimensions that pValues "Points" values (pValuesPerPoint each) can
// fill, give or take one point: a larger grid is not sized.
bool DimensionsFit(int pU, int pV, int pValues, int pValuesPerPoint) {
  if (pU < 0 || pV < 0) return false;
  // Multiplied in 64 bits: 65536 by 65536 would overflow an int and could pass as a small grid.
  const long long lPoints = static_cast<long long>(pU) * pV;
  // With 4 values per point, 76 values give 76 / 4 + 1 = 20, so a 4 by 5 grid fits and a 4 by 6
  // grid does not. A missing "Points" field counts as 0 values and still lets a grid of one point
  // through.
  return lPoints <= (pValues < 0 ? 0 : pValues) / pValuesPerPoint + 1;
}

// Exactly pCount values of pField into pDoubles or pInts; false when the
// field is missing or holds another number of values.
bool ReadExact(KFbx& pFbx, const char* pField, int pCount, double* pDoubles, int* pInts) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  // The count is compared before anything is stored, so on a mismatch the target array is left
  // untouched. The caller's array must hold pCount values, and the callers here pass doubles or
  // ints, not both.
  const bool lExact = pFbx.FieldReadGetCount() == pCount;
  for (int i = 0; lExact && i < pCount; ++i) {
    if (pDoubles) pDoubles[i] = pFbx.FieldReadDouble();
    if (pInts) pInts[i] = pFbx.FieldReadInt();
  }
  pFbx.FieldReadEnd();
  return lExact;
}

}  // namespace

void KFbxReaderFbx::SetNurbDataError(int pCode, const char* pText) {
  mFbx->GetErrorState()->SetLastError(pCode, pText);
  NoteFieldFileError(CurrentModelName());
}

bool KFbxReaderFbx::ReadNurb(KFbxNurb& pNurb) {
  KFbx& lFbx = *mFbx;
  bool lOk = true;
  // A block without "NurbVersion" counts as version 0, which matters for the "Closed" form below.
  const int lVersion = lFbx.FieldReadInt("NurbVersion", 0);
  int lUOrder = pNurb.GetUOrder();
  int lVOrder = pNurb.GetVOrder();
  // The orders already in pNurb serve as defaults when the field is missing.
  ReadPair(lFbx, "NurbOrder", lUOrder, lVOrder);

  KFbxNurb::EForm lForms[2] = {KFbxNurb::ePERIODIC, KFbxNurb::ePERIODIC};
  if (lFbx.FieldReadBegin("Form")) {
    for (KFbxNurb::EForm& lForm : lForms) {
      const KString lText(lFbx.FieldReadString());
      if (lText.CompareNoCase("Periodic") == 0) {
        lForm = KFbxNurb::ePERIODIC;
      } else if (lText.CompareNoCase("Closed") == 0) {
        // "Closed" depends on the version: 101 gives eCLOSED, while 100 or a missing version gives
        // ePERIODIC.
        lForm = lVersion > 100 ? KFbxNurb::eCLOSED : KFbxNurb::ePERIODIC;
      } else if (lText.CompareNoCase("Open") == 0) {
        lForm = KFbxNurb::eOPEN;
      } else {
        lForm = KFbxNurb::ePERIODIC;
        SetNurbDataError(kInvalidData, "Type of nurb unknown (invalid data).");
        // An unknown form falls back to periodic and the read continues, but the final result will
        // be false.
        lOk = false;
      }
    }
    lFbx.FieldReadEnd();
  }
  int lMode = pNurb.GetSurfaceMode();
  ReadSteps(lFbx, pNurb, &lMode);
  pNurb.SetSurfaceMode(lMode);

  int lU = 0;
  int lV = 0;
  ReadPair(lFbx, "Dimensions", lU, lV);
  // Orders and dimensions size the knot vectors and the points: checked
  // against the "Points" field, kept open, first.
  const bool lHasPoints = lFbx.FieldReadBegin("Points");
  const int lValues = lHasPoints ? lFbx.FieldReadGetCount() : 0;
  const bool lFits = DimensionsFit(lU, lV, lValues, 4);
  // An order may be at most one more than the dimension: with lU = 4, 5 is accepted and 6 is
  // corrupt. When the grid itself fits, the order is named as the culprit.
  if (!lFits || lUOrder < 1 || lVOrder < 1 || lUOrder > lU + 1 || lVOrder > lV + 1) {
    // "Points" is still open here and has to be closed on this way out too.
    if (lHasPoints) lFbx.FieldReadEnd();
    SetCorrupt(CurrentModelName(), lFits ? "NurbOrder" : "Dimensions");
    return false;
  }
  pNurb.SetOrder(lUOrder, lVOrder);
  // Has to come before the pointers and knot counts are fetched below, because it sizes what they
  // refer to.
  pNurb.InitControlPoints(lU, lForms[0], lV, lForms[1]);

  const int lPoints = lU * lV;
  KgeTVector* lArray = pNurb.GetControlPoints();
  // The grid check leaves room for one point, so a slightly short list ends here as a count error,
  // not as corrupt data: a 4 by 4 grid with 60 values passes it (60 / 4 + 1 = 16) but needs 64.
  if (lHasPoints && lValues == 4 * lPoints) {
    bool lWeightsOk = true;
    for (int i = 0; lArray && i < lPoints; ++i) {
      for (int c = 0; c < 4; ++c) lArray[i][c] = lFbx.FieldReadDouble();
      // Written as a negated comparison so that a NaN weight fails as well. The flag lets all
      // points be read first and the error be set once.
      if (!(lArray[i][3] > 0.00001)) lWeightsOk = false;
    }
    lFbx.FieldReadEnd();
    if (!lWeightsOk) {
      SetNurbDataError(kInvalidData, "Weight of control point must be greater than 0 (invalid data).");
      lOk = false;
    }
  } else {
    if (lHasPoints) lFbx.FieldReadEnd();
    SetNurbDataError(kCountError, "Control point definition error (wrong number of data).");
    lOk = false;
  }
  // Each row fills one array, either doubles or ints. The multiplicities have one value per
  // control point in their direction, and the knot counts come from the surface sized above.
  const struct {
    const char* mField;
    int mCount;
    double* mDoubles;
    int* mInts;
    const char* mError;
  } kVectors[4] = {
      {"MultiplicityU", lU, nullptr, pNurb.GetUMultiplicityVector(),
       "Multiplicity U definition error (wrong number of data)."},
      {"MultiplicityV", lV, nullptr, pNurb.GetVMultiplicityVector(),
       "Multiplicity V definition error (wrong number of data)."},
      {"KnotVectorU", pNurb.GetUKnotCount(), pNurb.GetUKnotVector(), nullptr,
       "U knot vector definition error (wrong number of data)."},
      {"KnotVectorV", pNurb.GetVKnotCount(), pNurb.GetVKnotVector(), nullptr,
       "V knot vector definition error (wrong number of data)."}};
  for (const auto& lVector : kVectors) {
    // A missing vector is an error just like a wrong count, and the remaining vectors are still
    // tried.
    if (ReadExact(lFbx, lVector.mField, lVector.mCount, lVector.mDoubles, lVector.mInts)) continue;
    SetNurbDataError(kCountError, lVector.mError);
    lOk = false;
  }
  // The tail stands first so that it is read even when lOk is already false.
  return ReadSurfaceTail(pNurb) && lOk;
}

bool KFbxReaderFbx::ReadPatch(KFbxPatch& pPatch) {
  KFbx& lFbx = *mFbx;
  lFbx.FieldReadInt("PatchVersion", 100);
  KFbxPatch::EPatchType lTypes[2] = {KFbxPatch::eLINEAR, KFbxPatch::eLINEAR};
  if (lFbx.FieldReadBegin("PatchType")) {
    static const char* const kNames[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline"};
    for (KFbxPatch::EPatchType& lType : lTypes) {
      const KString lText(lFbx.FieldReadString());
      // A name that matches none of the four leaves the type linear, without an error.
      lType = KFbxPatch::eLINEAR;
      for (int i = 0; i < 4; ++i) {
        // The position in kNames is cast to the enum, so the order of the names has to match the
        // values of EPatchType.
        if (lText.CompareNoCase(kNames[i]) == 0) lType = static_cast<KFbxPatch::EPatchType>(i);
      }
    }
    lFbx.FieldReadEnd();
  }
  int lU = 0;
  int lV = 0;
  ReadPair(lFbx, "Dimensions", lU, lV);
  // The points are read after the steps and flags; their count bounds the
  // grid first.
  int lValues = 0;
  if (lFbx.FieldReadBeginInstance("Points", 0)) {
    lValues = lFbx.FieldReadGetCount();
    // Closed again after counting; the values themselves are read when instance 0 is opened a
    // second time below.
    lFbx.FieldReadEnd();
  }
  if (!DimensionsFit(lU, lV, lValues, 3)) {
    SetCorrupt(CurrentModelName(), "Dimensions");
    return false;
  }
  pPatch.InitControlPoints(lU, lTypes[0], lV, lTypes[1]);
  int lMode = pPatch.GetSurfaceMode();
  ReadSteps(lFbx, pPatch, &lMode);
  pPatch.SetSurfaceMode(lMode);
  int lFirst = 0;
  int lSecond = 0;
  // Without this field SetClosed is not called and the patch keeps its own setting.
  if (lFbx.FieldReadBegin("Closed")) {
    lFirst = lFbx.FieldReadInt();
    lSecond = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
    pPatch.SetClosed(lFirst != 0, lSecond != 0);
  }
  if (lFbx.FieldReadBegin("UCapped")) {
    lFirst = lFbx.FieldReadInt();
    lSecond = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
    pPatch.SetTopCap(lFirst != 0, lSecond != 0);
  }
  if (lFbx.FieldReadBegin("VCapped")) {
    lFirst = lFbx.FieldReadInt();
    lSecond = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
    pPatch.SetBottomCap(lFirst != 0, lSecond != 0);
  }
  if (lFbx.FieldReadBeginInstance("Points", 0)) {
    KgeTVector* lArray = pPatch.GetControlPoints();
    const int lCount = pPatch.GetControlPointsCount();
    for (int i = 0; lArray && i < lCount; ++i) {
      for (int c = 0; c < 3; ++c) lArray[i][c] = lFbx.FieldReadDouble();
      // The file holds three coordinates per patch point, so the fourth component is set to 1
      // here.
      lArray[i][3] = 1.0;
    }
    lFbx.FieldReadEnd();
  }
  return ReadSurfaceTail(pPatch);
}

bool KFbxReaderFbx::ReadSurfaceTail(KFbxGeometry& pGeometry) {
  // The layout of the file decides which reader handles the fields common to both kinds of
  // surface.
  return IsFbx5Layout() ? ReadGeometryLinks(pGeometry) : ReadGeometryTail(pGeometry);
}

}  // namespace zevude_2006_11_1
