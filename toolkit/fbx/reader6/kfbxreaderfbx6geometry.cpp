// The FBX 6 reader's parametric geometries (NURBs, NURBS surfaces, patches,
// NURBS curves), trimmed surfaces and boundaries, shapes and legacy links.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Weights at or below this are refused.
constexpr double kSmallestWeight = 0.00001;

// "SurfaceDisplay" (mode, U step, V step), then "Step" (U and V steps).
template <typename T>
void ReadDisplayAndSteps(KFbx& pFbx, T& pSurface) {
  // "Step" is read last, so its steps replace those of "SurfaceDisplay": with "SurfaceDisplay" 4,
  // 3, 3 and "Step" 2, 5 the mode is 4 and the steps are 2 and 5.
  const char* const kFields[2] = {"SurfaceDisplay", "Step"};
  for (int f = 0; f < 2; ++f) {
    if (!pFbx.FieldReadBegin(kFields[f])) continue;
    if (f == 0) pSurface.SetSurfaceMode(pFbx.FieldReadInt());
    const int lUStep = pFbx.FieldReadInt();
    const int lVStep = pFbx.FieldReadInt();
    pSurface.SetStep(lUStep, lVStep);
    pFbx.FieldReadEnd();
  }
}

}  // namespace

// Each call takes one text of the open field, so ReadPatch calls it twice, for U and then V. The
// index in the table is returned as the patch type, so the names must stay in the order of the
// enum. Unknown text gives a linear patch.
int ReadPatchType(KFbx& pFbx) {
  static const char* const kNames[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline"};
  const char* lText = pFbx.FieldReadString();
  for (int i = 0; i < 4; ++i) {
    if (EqualNoCase(lText, kNames[i])) return i;
  }
  return KFbxPatch::eLINEAR;
}

// A missing field gives -1 and an empty one 0. Callers that use the count as a size raise -1 to 0
// first.
int KFbxReaderFbx6::FieldValueCount(const char* pField) {
  // The first instance by number: fields looked at this way are read the
  // same way afterwards.
  if (!mFbx->FieldReadBeginInstance(pField, 0)) return -1;
  const int lCount = mFbx->FieldReadGetCount();
  mFbx->FieldReadEnd();
  return lCount;
}

// The error goes to the error state of the field file and pResult turns false, but the caller is
// not stopped. Corrupt values go through SetCorrupt instead, and the callers that return early
// look for those in mError.
void KFbxReaderFbx6::SetDataError(int pCode, const char* pText, bool& pResult) {
  mFbx->GetErrorState()->SetLastError(pCode, pText);
  NoteFieldFileError(mCorruptObject.Buffer());
  pResult = false;
}

// The return value tells whether the sub-type is one of those handled here, and pResult whether
// the whole read may go on. The results of the single readers do not decide pResult, which is set
// again from mError after the branches.
bool KFbxReaderFbx6::ReadSurfaceObject(KFbxScene& pScene, const char* pSubType,
                                       const char* pName, const char* pFullName, bool& pResult) {
  KFbxGeometry* lGeometry = nullptr;
  pResult = true;
  if (Same(pSubType, "Nurb")) {
    KFbxNurb* lNurb = KFbxNurb::Create(&mManager, pName);
    if (lNurb) pResult = ReadNurb(*lNurb, pFullName);
    lGeometry = lNurb;
  } else if (Same(pSubType, "NurbsSurface")) {
    KFbxNurbsSurface* lSurface = KFbxNurbsSurface::Create(&mManager, pName);
    if (lSurface) pResult = ReadNurbsSurface(*lSurface, pFullName);
    lGeometry = lSurface;
  } else if (Same(pSubType, "Patch")) {
    KFbxPatch* lPatch = KFbxPatch::Create(&mManager, pName);
    if (lPatch) pResult = ReadPatch(*lPatch, pFullName);
    lGeometry = lPatch;
  } else if (Same(pSubType, "NurbsCurve")) {
    KFbxNurbsCurve* lCurve = KFbxNurbsCurve::Create(&mManager, pName);
    if (lCurve) pResult = ReadNurbsCurve(*lCurve, pFullName);
    lGeometry = lCurve;
  } else if (Same(pSubType, "TrimNurbsSurface")) {
    KFbxTrimNurbsSurface* lSurface = KFbxTrimNurbsSurface::Create(&mManager, pName);
    if (lSurface) ReadTrimNurbsSurface(*lSurface, pFullName);
    lGeometry = lSurface;
  } else if (Same(pSubType, "Boundary")) {
    KFbxBoundary* lBoundary = KFbxBoundary::Create(&mManager, pName);
    if (lBoundary) ReadBoundary(*lBoundary);
    lGeometry = lBoundary;
  } else {
    return false;
  }
  // Data errors are reported and the read goes on; only corrupt values
  // (the reader's own error) stop it.
  pResult = mError.GetLastErrorID() < 0;
  // A geometry with data errors is registered too, with whatever was read of it.
  if (lGeometry) Register(pScene, lGeometry, pFullName);
  return true;
}

// Here the geometry is stored in the block of the node and has no name of its own, so errors are
// reported under mCorruptObject. Any type other than "Nurb" is read as a patch.
bool KFbxReaderFbx6::ReadSurfaceAttribute(KFbxNode& pNode, const char* pType) {
  KFbxGeometry* lGeometry = nullptr;
  if (Same(pType, "Nurb")) {
    KFbxNurb* lNurb = KFbxNurb::Create(&mManager, "");
    if (lNurb) ReadNurb(*lNurb, mCorruptObject.Buffer());
    lGeometry = lNurb;
  } else {
    KFbxPatch* lPatch = KFbxPatch::Create(&mManager, "");
    if (lPatch) ReadPatch(*lPatch, mCorruptObject.Buffer());
    lGeometry = lPatch;
  }
  if (!lGeometry) return false;
  // The attribute is set before the result is known, so the node also holds a geometry whose read
  // failed.
  pNode.SetNodeAttribute(lGeometry);
  return mError.GetLastErrorID() < 0;
}

// Must be called before InitControlPoints, since the counts come straight from the file and would
// otherwise decide how much is allocated. A failure is a corrupt value and stops the read.
bool KFbxReaderFbx6::CheckGridDimensions(int pUCount, int pVCount, int pValuesPerPoint,
                                         const char* pName) {
  // Nothing is sized beyond what the "Points" field can hold.
  const int64_t lValues = std::max(FieldValueCount("Points"), 0);
  // The product is taken in 64 bits: 100000 by 100000 would overflow an int and could pass as a
  // small count.
  const int64_t lPoints = static_cast<int64_t>(pUCount) * pVCount;
  // Both counts are tested for a negative value because two negative ones give a positive product.
  // The division rounds up: 10 values at 4 per point allow 3 points, so 3 by 1 passes and 2 by 2
  // does not. ReadNurbsGrid later asks for the exact number of values.
  if (pUCount < 0 || pVCount < 0 || lPoints > (lValues + pValuesPerPoint - 1) / pValuesPerPoint) {
    SetCorrupt(pName, "Dimensions");
    return false;
  }
  return true;
}

// With 8 knots and 4 points the limit is 9. A missing knot field counts as -1, so the number of
// points decides. An order of 0 passes.
bool KFbxReaderFbx6::CheckOrder(int pOrder, int pCount, const char* pKnotField, const char* pName,
                                const char* pOrderField) {
  // An order never sizes a knot vector beyond the knots or points held.
  const int lLimit = std::max(FieldValueCount(pKnotField), pCount) + 1;
  if (pOrder < 0 || pOrder > lLimit) {
    SetCorrupt(pName, pOrderField);
    return false;
  }
  return true;
}

// The order, form and dimensions are read into locals and checked before the grid is sized, and
// the points, multiplicities and knots then fill the arrays that were made. A corrupt size returns
// at once with mError set. A data error only makes the result false, and the remaining fields are
// still read.
bool KFbxReaderFbx6::ReadNurbsGrid(KFbxNurbsGrid& pGrid, bool pNurb, const char* pName) {
  KFbx& lFbx = *mFbx;
  bool lResult = true;
  const int lVersion =
      pNurb ? lFbx.FieldReadInt("NurbVersion", 0) : lFbx.FieldReadInt("NurbsSurfaceVersion", 0);

  int lOrder[2] = {0, 0};
  const char* lOrderField = pNurb ? "NurbOrder" : "NurbsSurfaceOrder";
  const bool lHasOrder = lFbx.FieldReadBegin(lOrderField);
  if (lHasOrder) {
    lOrder[0] = lFbx.FieldReadInt();
    lOrder[1] = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
  }

  // Both directions are periodic unless "Form" says otherwise, and a direction with unknown text
  // stays periodic after its error is noted.
  KFbxNurbsGrid::EForm lForm[2] = {KFbxNurbsGrid::ePERIODIC, KFbxNurbsGrid::ePERIODIC};
  if (lFbx.FieldReadBegin("Form")) {
    for (KFbxNurbsGrid::EForm& lDirection : lForm) {
      const char* lText = lFbx.FieldReadString();
      if (EqualNoCase(lText, "Periodic")) {
        lDirection = KFbxNurbsGrid::ePERIODIC;
      } else if (EqualNoCase(lText, "Closed")) {
        // Files of the first NURB version stored periodic surfaces as closed.
        lDirection = !pNurb || lVersion > 100 ? KFbxNurbsGrid::eCLOSED : KFbxNurbsGrid::ePERIODIC;
      } else if (EqualNoCase(lText, "Open")) {
        lDirection = KFbxNurbsGrid::eOPEN;
      } else {
        SetDataError(KFbxFieldFile::eInvalidData, "Type of nurb unknown (invalid data).", lResult);
      }
    }
    lFbx.FieldReadEnd();
  }

  ReadDisplayAndSteps(lFbx, pGrid);

  int lCount[2] = {0, 0};
  const bool lHasDimensions = lFbx.FieldReadBegin("Dimensions");
  if (lHasDimensions) {
    lCount[0] = lFbx.FieldReadInt();
    lCount[1] = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
    if (!CheckGridDimensions(lCount[0], lCount[1], 4, pName)) return false;
  }
  // The orders are checked only now, though read earlier, because the limit needs the counts of
  // "Dimensions". Without that field the counts are 0 and the knots alone set the limit.
  if (lHasOrder) {
    if (!CheckOrder(lOrder[0], lCount[0], "KnotVectorU", pName, lOrderField) ||
        !CheckOrder(lOrder[1], lCount[1], "KnotVectorV", pName, lOrderField)) {
      return false;
    }
    // The order is set before the control points are made, as the number of knots depends on both.
    pGrid.SetOrder(lOrder[0], lOrder[1]);
  }
  if (lHasDimensions) pGrid.InitControlPoints(lCount[0], lForm[0], lCount[1], lForm[1]);

  if (lFbx.FieldReadBeginInstance("Points", 0)) {
    const int lPoints = pGrid.GetControlPointsCount();
    // The count must match exactly: a grid of 4 by 3 needs 48 values. On a mismatch none of the
    // values is read, and the points stay as InitControlPoints left them.
    if (lFbx.FieldReadGetCount() == static_cast<int64_t>(lPoints) * 4) {
      KgeTVector* lValues = pGrid.GetControlPoints();
      for (int i = 0; i < lPoints; ++i) {
        for (int k = 0; k < 4; ++k) lValues[i][k] = lFbx.FieldReadDouble();
        // Written as a negated test so that a weight that is not a number is refused too. The
        // point keeps the value it was given and the loop goes on.
        if (!(lValues[i][3] > kSmallestWeight)) {
          SetDataError(KFbxFieldFile::eInvalidData,
                       "Weight of control point must be greater than 0 (invalid data).", lResult);
        }
      }
    } else {
      SetDataError(KFbxFieldFile::eCountError,
                   "Control point definition error (wrong number of data).", lResult);
    }
    lFbx.FieldReadEnd();
  }

  if (pNurb) {
    // The cast holds only because ReadNurb is the one caller that passes true, and it passes a
    // KFbxNurb.
    KFbxNurb& lNurb = static_cast<KFbxNurb&>(pGrid);
    // The table takes the array pointers and counts as they are now, so it must be built after
    // InitControlPoints.
    const struct {
      const char* mField;
      int* mValues;
      int mCount;
      const char* mError;
    } kMultiplicities[2] = {
        {"MultiplicityU", lNurb.GetUMultiplicityVector(), lNurb.GetUCount(),
         "Multiplicity U definition error (wrong number of data)."},
        {"MultiplicityV", lNurb.GetVMultiplicityVector(), lNurb.GetVCount(),
         "Multiplicity V definition error (wrong number of data)."}};
    for (const auto& lEntry : kMultiplicities) {
      if (!lFbx.FieldReadBeginInstance(lEntry.mField, 0)) continue;
      // A vector of the wrong length is left untouched rather than filled in part. A missing field
      // is no error.
      if (lFbx.FieldReadGetCount() == lEntry.mCount) {
        for (int i = 0; i < lEntry.mCount && lEntry.mValues; ++i) lEntry.mValues[i] = lFbx.FieldReadInt();
      } else {
        SetDataError(KFbxFieldFile::eCountError, lEntry.mError, lResult);
      }
      lFbx.FieldReadEnd();
    }
  }

  // As with the multiplicities, these pointers and counts are right only once the order and the
  // control points are set.
  const struct {
    const char* mField;
    double* mValues;
    int mCount;
    const char* mError;
  } kKnots[2] = {{"KnotVectorU", pGrid.GetUKnotVector(), pGrid.GetUKnotCount(),
                  "U knot vector definition error (wrong number of data)."},
                 {"KnotVectorV", pGrid.GetVKnotVector(), pGrid.GetVKnotCount(),
                  "V knot vector definition error (wrong number of data)."}};
  for (const auto& lEntry : kKnots) {
    if (!lFbx.FieldReadBeginInstance(lEntry.mField, 0)) continue;
    if (lFbx.FieldReadGetCount() == lEntry.mCount) {
      for (int i = 0; i < lEntry.mCount && lEntry.mValues; ++i) lEntry.mValues[i] = lFbx.FieldReadDouble();
    } else {
      SetDataError(KFbxFieldFile::eCountError, lEntry.mError, lResult);
    }
    lFbx.FieldReadEnd();
  }
  return lResult;
}

// A data error in the grid does not keep the layers, links and shapes from being read. Only a
// corrupt value, seen in mError, ends the read here, since the result alone does not tell the two
// apart.
bool KFbxReaderFbx6::ReadNurb(KFbxNurb& pNurb, const char* pName) {
  bool lResult = ReadNurbsGrid(pNurb, true, pName);
  if (mError.GetLastErrorID() >= 0) return false;
  if (!ReadGeometryTail(pNurb, pName)) lResult = false;
  return lResult;
}

bool KFbxReaderFbx6::ReadNurbsSurface(KFbxNurbsSurface& pSurface, const char* pName) {
  bool lResult = ReadNurbsGrid(pSurface, false, pName);
  if (mError.GetLastErrorID() >= 0) return false;
  // Read after the test for corrupt values and before the tail, while the block of the surface is
  // still open.
  pSurface.SetFlipNormals(mFbx->FieldReadInt("FlipNormals", 0) != 0);
  if (!ReadGeometryTail(pSurface, pName)) lResult = false;
  return lResult;
}

// The layers must come before the shapes, because ReadShape copies the points and the normals of
// layer 0 as the base of each shape. The first part that fails keeps the later ones from being
// read.
bool KFbxReaderFbx6::ReadGeometryTail(KFbxGeometry& pGeometry, const char* pName) {
  if (!ReadLayers(pGeometry, pName)) return false;
  if (!ReadLegacyLinks(pGeometry)) return false;
  return ReadShapes(pGeometry, pName);
}

// The patch types are read before "Dimensions" because InitControlPoints takes them with the
// counts. Without "PatchType" both directions are linear.
bool KFbxReaderFbx6::ReadPatch(KFbxPatch& pPatch, const char* pName) {
  KFbx& lFbx = *mFbx;
  lFbx.FieldReadInt("PatchVersion", 100);
  int lType[2] = {KFbxPatch::eLINEAR, KFbxPatch::eLINEAR};
  if (lFbx.FieldReadBegin("PatchType")) {
    lType[0] = ReadPatchType(lFbx);
    lType[1] = ReadPatchType(lFbx);
    lFbx.FieldReadEnd();
  }
  if (lFbx.FieldReadBegin("Dimensions")) {
    const int lUCount = lFbx.FieldReadInt();
    const int lVCount = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
    // Patch points have no weight in the file, so a point takes 3 values here against 4 in a NURBS
    // grid.
    if (!CheckGridDimensions(lUCount, lVCount, 3, pName)) return false;
    pPatch.InitControlPoints(lUCount, static_cast<KFbxPatch::EPatchType>(lType[0]), lVCount,
                             static_cast<KFbxPatch::EPatchType>(lType[1]));
  }
  ReadDisplayAndSteps(lFbx, pPatch);
  // The lambda fills this pair, which holds values of the field asked for only when the lambda
  // returns true. A missing field thus leaves the setting of the patch alone.
  bool lPair[2];
  auto lReadPair = [&lFbx, &lPair](const char* pField) {
    if (!lFbx.FieldReadBegin(pField)) return false;
    lPair[0] = lFbx.FieldReadInt() != 0;
    lPair[1] = lFbx.FieldReadInt() != 0;
    lFbx.FieldReadEnd();
    return true;
  };
  if (lReadPair("Closed")) pPatch.SetClosed(lPair[0], lPair[1]);
  if (lReadPair("UCapped")) pPatch.SetTopCap(lPair[0], lPair[1]);
  if (lReadPair("VCapped")) pPatch.SetBottomCap(lPair[0], lPair[1]);
  if (lFbx.FieldReadBeginInstance("Points", 0)) {
    // As many points as "Dimensions" made; values past the field read as 0.
    KgeTVector* lPoints = pPatch.GetControlPoints();
    for (int i = 0; lPoints && i < pPatch.GetControlPointsCount(); ++i) {
      for (int k = 0; k < 3; ++k) lPoints[i][k] = lFbx.FieldReadDouble();
      // The field gives only three coordinates, so the weight is set to 1.
      lPoints[i][3] = 1.0;
    }
    lFbx.FieldReadEnd();
  }
  return ReadGeometryTail(pPatch, pName);
}

// A curve has no "Dimensions": its number of points comes from the length of "Points". Unlike in
// ReadNurbsGrid, a data error also keeps the later points or knots from being read.
bool KFbxReaderFbx6::ReadNurbsCurve(KFbxNurbsCurve& pCurve, const char* pName) {
  KFbx& lFbx = *mFbx;
  bool lResult = true;
  lFbx.FieldReadInt("NurbsCurveVersion", 0);
  if (lFbx.FieldReadBegin("Order")) {
    const int lOrder = lFbx.FieldReadInt();
    lFbx.FieldReadEnd();
    // The points are not made yet, so their number is worked out from the field: 16 values are 4
    // points. A missing field counts as 0 points.
    if (!CheckOrder(lOrder, std::max(FieldValueCount("Points"), 0) / 4, "KnotVector", pName,
                    "Order")) {
      return false;
    }
    pCurve.SetOrder(lOrder);
  }
  // Without "Form" the curve's form is -1 (knots counted as for an open
  // curve); its points and knots are still read.
  KFbxNurbsCurve::EForm lForm = static_cast<KFbxNurbsCurve::EForm>(-1);
  if (lFbx.FieldReadBegin("Form")) {
    const char* lText = lFbx.FieldReadString();
    if (EqualNoCase(lText, "Periodic")) {
      lForm = KFbxNurbsCurve::ePERIODIC;
    } else if (EqualNoCase(lText, "Closed")) {
      lForm = KFbxNurbsCurve::eCLOSED;
    } else if (EqualNoCase(lText, "Open")) {
      lForm = KFbxNurbsCurve::eOPEN;
    } else {
      SetDataError(KFbxFieldFile::eInvalidData, "Type of nurbs curve unknown (invalid data).",
                   lResult);
    }
    lFbx.FieldReadEnd();
  }
  const int lDimension = lFbx.FieldReadInt("Dimension", pCurve.GetDimension());
  // Any other value leaves the curve with the dimension it was created with.
  if (lDimension == KFbxNurbsCurve::e2D || lDimension == KFbxNurbsCurve::e3D) {
    pCurve.SetDimension(static_cast<KFbxNurbsCurve::EDimension>(lDimension));
  }
  pCurve.SetRational(lFbx.FieldReadInt("Rational", 0) != 0);
  if (lResult && lFbx.FieldReadBeginInstance("Points", 0)) {
    const int lCount = lFbx.FieldReadGetCount();
    // Each point takes four values, for a curve in two dimensions as well. 18 values leave a rest
    // of 2, so no point is made.
    if (lCount % 4 != 0) {
      SetDataError(KFbxFieldFile::eCountError,
                   "Control point definition error (wrong number of data).", lResult);
    } else {
      pCurve.InitControlPoints(lCount / 4, lForm);
      KgeTVector* lPoints = pCurve.GetControlPoints();
      for (int i = 0; lPoints && i < lCount / 4; ++i) {
        for (int k = 0; k < 4; ++k) lPoints[i][k] = lFbx.FieldReadDouble();
        // A bad weight makes the result false, and the knot vector below is then skipped. The
        // remaining points are still read.
        if (!(lPoints[i][3] > kSmallestWeight)) {
          SetDataError(KFbxFieldFile::eInvalidData,
                       "Weight of control point must be greater than 0 (invalid data).", lResult);
        }
      }
    }
    lFbx.FieldReadEnd();
  }
  if (lResult && lFbx.FieldReadBeginInstance("KnotVector", 0)) {
    const int lCount = lFbx.FieldReadGetCount();
    // The expected number comes from the order, the form and the points set above, so the knots
    // have to be read last.
    if (lCount != pCurve.GetKnotCount()) {
      SetDataError(KFbxFieldFile::eInvalidData,
                   "Knot vector definition error (wrong number of data).", lResult);
    } else {
      double* lKnots = pCurve.GetKnotVector();
      for (int i = 0; lKnots && i < lCount; ++i) lKnots[i] = lFbx.FieldReadDouble();
    }
    lFbx.FieldReadEnd();
  }
  return lResult;
}

// The result is false when "FlipNormals" is missing, but ReadSurfaceObject does not use it and
// looks only at mError. The layers are read in either case.
bool KFbxReaderFbx6::ReadTrimNurbsSurface(KFbxTrimNurbsSurface& pSurface, const char* pName) {
  mFbx->FieldReadInt("TrimmedNurbVersion", 0);
  bool lResult = mFbx->FieldReadBegin("FlipNormals");
  if (lResult) {
    pSurface.SetFlipNormals(mFbx->FieldReadInt() != 0);
    mFbx->FieldReadEnd();
  }
  if (!ReadLayers(pSurface, pName)) lResult = false;
  return lResult;
}

// A boundary has no points or layers to read here: besides the version, its data is all in its
// properties.
bool KFbxReaderFbx6::ReadBoundary(KFbxBoundary& pBoundary) {
  mFbx->FieldReadInt("BoundaryVersion", 0);
  ReadObjectProperties(pBoundary);
  pBoundary.RebuildPropertyHandles();
  return true;
}

// The tests run from the cheapest on, and the shapes are read only when the field is there and the
// option is on. The qualified name calls the free function, as the plain one would find this
// method again. Only its failure marks the object as corrupt.
bool KFbxReaderFbx6::ReadShapes(KFbxGeometry& pGeometry, const char* pName) {
  // Most geometry blocks have no shape: the field is looked for before the
  // option, a look-up by name of its own.
  if (mFbx->FieldGetInstanceCount("Shape") == 0 || !GetReadOption("SHAPE") ||
      zevude_2006_11_1::ReadShapes(*mFbx, mManager, pGeometry)) {
    return true;
  }
  SetCorrupt(pName, "Shape");
  return false;
}

// Stops at the first shape with an index out of range. Shapes added before it stay on the
// geometry.
bool ReadShapes(KFbx& pFbx, KZevUdeManager& pManager, KFbxGeometry& pGeometry) {
  while (pFbx.FieldReadBegin("Shape")) {
    const KString lName = StripNameSpacePrefixFromString(KString(pFbx.FieldReadString()));
    KFbxShape* lShape = KFbxShape::Create(&pManager, "");
    bool lOk = true;
    if (lShape) {
      lOk = ReadShape(pFbx, pManager, *lShape, pGeometry);
      // A shape that was not read well, or that the geometry did not take, has no owner and is
      // destroyed here. Only the bad read is a failure. A refused shape is dropped and the loop
      // goes on.
      if (!lOk || pGeometry.AddShape(lShape, lName.Buffer()) < 0) lShape->Destroy();
    }
    // The field is closed before the result is tested, so that a failure does not leave it open.
    pFbx.FieldReadEnd();
    if (!lOk) return false;
  }
  return true;
}

// A shape is stored as offsets for some of the points. With "Indexes" 2, 5 and "Vertices" 0, 1, 0,
// 0, 0, 3, point 2 moves by 1 in Y, point 5 by 3 in Z, and the others stay where the geometry has
// them. Only an index out of range gives false. A shape without a block is accepted with nothing
// read.
bool ReadShape(KFbx& pFbx, KZevUdeManager& pManager, KFbxShape& pShape, KFbxGeometry& pGeometry) {
  if (!pFbx.FieldReadBlockBegin()) return true;
  const int lPoints = pGeometry.GetControlPointsCount();
  std::vector<int> lIndices;
  if (pFbx.FieldReadBegin("Indexes")) {
    lIndices.resize(static_cast<size_t>(pFbx.FieldReadGetCount()));
    for (int& lIndex : lIndices) lIndex = pFbx.FieldReadInt();
    pFbx.FieldReadEnd();
  }
  // Indices are checked before any offset is added.
  for (int lIndex : lIndices) {
    // The indices are used below to write into the arrays without a further test against the
    // number of points. The block is closed first, as the caller closes only the field.
    if (lIndex < 0 || lIndex >= lPoints) {
      pFbx.FieldReadBlockEnd();
      return false;
    }
  }
  // Offsets past the indices are ignored.
  auto lAddOffsets = [&pFbx, &lIndices](KgeTVector* pValues) {
    // Only whole triples count: 7 values give 2 offsets, even for 3 indices. An index that comes
    // twice gets both offsets, since they are added.
    const size_t lCount = std::min(lIndices.size(),
                                   static_cast<size_t>(pFbx.FieldReadGetCount() / 3));
    for (size_t i = 0; pValues && i < lCount; ++i) {
      for (int k = 0; k < 3; ++k) pValues[lIndices[i]][k] += pFbx.FieldReadDouble();
    }
  };
  // The shape starts as a copy of its geometry, so that a block without
  // "Vertices" still gives a shape of as many points.
  pShape.InitControlPoints(lPoints);
  KgeTVector* lShapePoints = pShape.GetControlPoints();
  const KgeTVector* lBase = pGeometry.GetControlPoints();
  // The whole vector is copied, the fourth component included, and the offsets then change only
  // the first three.
  for (int i = 0; lShapePoints && lBase && i < lPoints; ++i) lShapePoints[i] = lBase[i];
  if (pFbx.FieldReadBegin("Vertices")) {
    lAddOffsets(lShapePoints);
    pFbx.FieldReadEnd();
  }
  const KFbxLayer* lBaseLayer = pGeometry.GetLayer(0);
  const KFbxLayerElementNormal* lBaseNormals = lBaseLayer ? lBaseLayer->GetNormals() : nullptr;
  // Normals are made only for meshes whose layer 0 has some, since the offsets need base normals
  // to be added to.
  if (pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH && lBaseNormals) {
    if (pShape.GetLayerCount() == 0) pShape.CreateLayer();
    KFbxLayer* lLayer = pShape.GetLayer(0);
    KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
    if (lLayer && !lNormals) lNormals = lLayer->SetNormals(pManager.CreateLayerElementNormal(""));
    if (lNormals) {
      lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
      lNormals->SetReferenceMode(KFbxLayerElement::eDIRECT);
      // The base normals are copied before the offsets are read, so a shape without "Normals"
      // keeps those of the geometry.
      lNormals->GetDirectArray() = lBaseNormals->GetDirectArray();
      KTypedArray<KgeTVector>& lValues = lNormals->GetDirectArray();
      // Normal offsets only reach normals the array holds.
      bool lInside = true;
      // The indices were checked against the points, but this array can be shorter. With 8 points
      // and 6 normals, index 7 passes the first check and fails here, and then no normal offset is
      // added at all.
      for (int lIndex : lIndices) lInside = lInside && lIndex < lValues.GetCount();
      if (lValues.GetCount() > 0 && lInside && pFbx.FieldReadBegin("Normals")) {
        lAddOffsets(lValues.GetArray());
        pFbx.FieldReadEnd();
      }
    }
  }
  pFbx.FieldReadBlockEnd();
  return true;
}

// Works as ReadShapes does, with a field and an option of its own. A bad index in any link marks
// the object being read as corrupt.
bool KFbxReaderFbx6::ReadLegacyLinks(KFbxGeometry& pGeometry) {
  // Only older files have links: the field is looked for first.
  if (mFbx->FieldGetInstanceCount("Link") == 0 || !GetReadOption("LINK") ||
      zevude_2006_11_1::ReadLegacyLinks(*mFbx, mManager, pGeometry)) {
    return true;
  }
  SetCorrupt(mCorruptObject.Buffer(), "Link");
  return false;
}

// The name of the link is the value of the field and is read before its block is opened. A link
// without a block gives a cluster with a name and no indices, which is not an error.
bool ReadLegacyLinkCluster(KFbx& pFbx, KFbxCluster& pCluster) {
  pCluster.SetLinkName(pFbx.FieldReadString());
  bool lResult = true;
  if (pFbx.FieldReadBlockBegin()) {
    lResult = ReadClusterFields(pFbx, pCluster);
    pFbx.FieldReadBlockEnd();
  }
  return lResult;
}

bool ReadLegacyLinks(KFbx& pFbx, KZevUdeManager& pManager, KFbxGeometry& pGeometry) {
  KFbxSkin* lSkin = nullptr;
  bool lResult = true;
  // Taken once before the loop, so the skin made below does not count. When the geometry already
  // has a skin, the links are still read and checked, but their clusters are destroyed.
  const bool lHasSkin = pGeometry.GetDeformerCountOfType(KFbxDeformer::eSKIN) >= 1;
  while (pFbx.FieldReadBegin("Link")) {
    KFbxCluster* lCluster = KFbxCluster::Create(&pManager, "");
    if (lCluster) {
      // A bad index makes the final result false without ending the loop: the cluster is still
      // connected and the links after it are read.
      if (!ReadLegacyLinkCluster(pFbx, *lCluster)) lResult = false;
      // The skin is made with the first cluster and shared by the later ones, so a geometry
      // without links gets no empty skin.
      if (!lHasSkin && !lSkin) {
        lSkin = KFbxSkin::Create(&pManager, "");
        if (lSkin) pGeometry.AddDeformer(lSkin);
      }
      // A cluster no skin takes is not kept.
      if (lSkin) {
        lSkin->ConnectSrcObject(lCluster);
      } else {
        lCluster->Destroy();
      }
    }
    pFbx.FieldReadEnd();
  }
  return lResult;
}

}  // namespace zevude_2006_11_1
