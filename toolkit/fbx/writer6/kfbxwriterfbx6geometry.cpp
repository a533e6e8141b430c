// The FBX 6 writer's parametric geometries (NURBs, NURBS surfaces, patches,
// NURBS curves), trimmed surfaces and boundaries, the "Geometry" and
// "GeometryWeightedMap" objects, and the shape block both FBX writers share.
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxshapefields.h"
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"
#include "io/plugins/kfbxexporter.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// pPoint through the pivot matrix pM.
KgeTVector Pivoted(const KgeMatrix& pM, const KgeTVector& pPoint) {
  // The point is a row vector multiplied from the left, so the translation sits in elements 12 to
  // 14. With an identity matrix whose element 12 is 5, the point (1, 2, 3) becomes (6, 2, 3). The
  // fourth value, the weight, is carried over untouched and takes no part in the product.
  const double* M = pM.m;
  return KgeTVector(pPoint[0] * M[0] + pPoint[1] * M[4] + pPoint[2] * M[8] + M[12],
                    pPoint[0] * M[1] + pPoint[1] * M[5] + pPoint[2] * M[9] + M[13],
                    pPoint[0] * M[2] + pPoint[1] * M[6] + pPoint[2] * M[10] + M[14], pPoint[3]);
}

KgeMatrix PivotOf(const KFbxGeometry& pGeometry) {
  KgeMatrix lPivot;
  pGeometry.GetPivot(lPivot);
  return lPivot;
}

// "Points": the pivoted x, y, z of every control point, then its weight
// (pWeight) or 1.0; pValues 3 writes no fourth value.
void WritePoints(KFbx& pFile, const KFbxGeometry& pGeometry, int pValues, bool pWeight) {
  const KgeMatrix lPivot = PivotOf(pGeometry);
  const KgeTVector* lPoints = pGeometry.GetControlPoints();
  pFile.FieldWriteBegin("Points");
  // A geometry without a control point array still gets its Points field, just with no values in
  // it.
  for (int i = 0; lPoints && i < pGeometry.GetControlPointsCount(); ++i) {
    const KgeTVector lPoint = Pivoted(lPivot, lPoints[i]);
    for (int k = 0; k < 3; ++k) pFile.FieldWriteDouble(lPoint[k]);
    // With pValues 4, sixteen control points give 64 numbers. The 1.0 keeps the four-value stride
    // for callers that do not want the stored weight written.
    if (pValues == 4) pFile.FieldWriteDouble(pWeight ? lPoints[i][3] : 1.0);
  }
  pFile.FieldWriteEnd();
}

void WriteIntPair(KFbx& pFile, const char* pName, int pFirst, int pSecond) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteInt(pFirst);
  pFile.FieldWriteInt(pSecond);
  pFile.FieldWriteEnd();
}

// A form that is neither periodic nor closed is written as Open, so an unknown value does not
// leave a gap in the Form pair.
const char* SurfaceFormName(int pForm) {
  return pForm == KFbxNurbsGrid::ePERIODIC ? "Periodic"
         : pForm == KFbxNurbsGrid::eCLOSED ? "Closed"
                                           : "Open";
}

}  // namespace

// Shared by WriteNurb and WriteNurbsSurface, which differ in the name of the order field and in
// whether the stored weights are written. The fields go out in a fixed sequence, and the U value
// comes before the V value in each pair.
void WriteGridFields(KFbx& pFile, KFbxNurbsGrid& pGrid, const char* pOrderField, bool pWeights) {
  pFile.FieldWriteBegin("SurfaceDisplay");
  pFile.FieldWriteInt(pGrid.GetSurfaceMode());
  pFile.FieldWriteInt(pGrid.GetUStep());
  pFile.FieldWriteInt(pGrid.GetVStep());
  pFile.FieldWriteEnd();
  WriteIntPair(pFile, pOrderField, pGrid.GetUOrder(), pGrid.GetVOrder());
  WriteIntPair(pFile, "Dimensions", pGrid.GetUCount(), pGrid.GetVCount());
  // The two step values also appear inside SurfaceDisplay above; both places read the same
  // getters, so they agree.
  WriteIntPair(pFile, "Step", pGrid.GetUStep(), pGrid.GetVStep());
  pFile.FieldWriteBegin("Form");
  pFile.FieldWriteString(SurfaceFormName(pGrid.GetNurbsUType()));
  pFile.FieldWriteString(SurfaceFormName(pGrid.GetNurbsVType()));
  pFile.FieldWriteEnd();
  WritePoints(pFile, pGrid, 4, pWeights);
  // Multiplicities are written just for a KFbxNurb. Another grid, such as the one
  // WriteNurbsSurface passes, fails the cast and goes straight on to the knots.
  if (KFbxNurb* lNurb = dynamic_cast<KFbxNurb*>(&pGrid)) {
    // The three arrays run in parallel: index 0 is U and index 1 is V, so their entries must be
    // kept in step. A null multiplicity vector leaves an empty field instead of dropping it.
    const int* const kValues[2] = {lNurb->GetUMultiplicityVector(), lNurb->GetVMultiplicityVector()};
    const int kCounts[2] = {lNurb->GetUCount(), lNurb->GetVCount()};
    const char* const kNames[2] = {"MultiplicityU", "MultiplicityV"};
    for (int d = 0; d < 2; ++d) {
      pFile.FieldWriteBegin(kNames[d]);
      for (int i = 0; kValues[d] && i < kCounts[d]; ++i) pFile.FieldWriteInt(kValues[d][i]);
      pFile.FieldWriteEnd();
    }
  }
  WriteDoubles(pFile, "KnotVectorU", pGrid.GetUKnotVector(), pGrid.GetUKnotCount());
  WriteDoubles(pFile, "KnotVectorV", pGrid.GetVKnotVector(), pGrid.GetVKnotCount());
}

namespace {

// Offsets of the listed entries, pShape minus pBase, each pivoted first
// when pPivot is given.
void WriteOffsets(KFbx& pFile, const char* pName, const std::vector<int>& pIndices,
                  const KgeTVector* pShape, const KgeTVector* pBase, const KgeMatrix* pPivot) {
  pFile.FieldWriteBegin(pName);
  for (int lIndex : pIndices) {
    KgeTVector lShape(0, 0, 0, 0), lBase(0, 0, 0, 0);
    // If either array is null, both points stay zero and each listed index gets the offset 0 0 0.
    // WriteShape relies on this to write a shape that changes nothing without reading either
    // array.
    if (pShape && pBase) {
      // Both points go through the pivot before the subtraction, so its translation cancels out.
      // With a translation of 5 in x, a shape x of 2 and a base x of 1 become 7 and 6, and the
      // offset is still 1; a rotation or scale in the pivot does change the offset.
      lShape = pPivot ? Pivoted(*pPivot, pShape[lIndex]) : pShape[lIndex];
      lBase = pPivot ? Pivoted(*pPivot, pBase[lIndex]) : pBase[lIndex];
    }
    for (int k = 0; k < 3; ++k) pFile.FieldWriteDouble(lShape[k] - lBase[k]);
  }
  pFile.FieldWriteEnd();
}

// Layer 0's normals of pGeometry when they are mapped by control point,
// direct, one per control point; null otherwise.
const KgeTVector* VertexNormals(const KFbxGeometryBase& pGeometry) {
  const KFbxLayer* lLayer = pGeometry.GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  // WriteOffsets indexes the result by control point, so a different mapping, an index array in
  // between or a wrong count would pair a normal with the wrong point or read past the end.
  if (!lNormals || lNormals->GetMappingMode() != KFbxLayerElement::eBY_CONTROL_POINT ||
      lNormals->GetReferenceMode() != KFbxLayerElement::eDIRECT ||
      lNormals->GetDirectArray().GetCount() != pGeometry.GetControlPointsCount()) {
    return nullptr;
  }
  return lNormals->GetDirectArray().GetArray();
}

}  // namespace

// Writes a shape as differences from pGeometry: the indices of the changed control points, then
// one offset per index, in the same order. The Vertices and Normals lists have no indices of their
// own and depend on that order.
void WriteShape(KFbx& pFile, const char* pName, const KFbxShape& pShape,
                const KFbxGeometry& pGeometry) {
  BeginBlockField(pFile, "Shape", pName);
  const int lCount = pGeometry.GetControlPointsCount();
  const KgeTVector* lBase = pGeometry.GetControlPoints();
  const KgeTVector* lPoints = pShape.GetControlPoints();
  std::vector<int> lIndices;
  // Points can be compared one to one just when both counts agree. Otherwise lIndices stays empty
  // and the shape is written as one that moves nothing.
  if (pShape.GetControlPointsCount() == lCount) {
    CollectChangedControlPoints(lPoints, lBase, lCount, lIndices);
  }
  const bool lMoved = !lIndices.empty();
  // An unmoved shape still gets one entry, index 0 with the offset 0 0 0, so its fields are not
  // empty.
  if (!lMoved) lIndices.push_back(0);
  pFile.FieldWriteBegin("Indexes");
  for (int lIndex : lIndices) pFile.FieldWriteInt(lIndex);
  pFile.FieldWriteEnd();
  const KgeMatrix lPivot = PivotOf(pGeometry);
  // Null instead of lPoints makes WriteOffsets write zeros. This also keeps it from reading index
  // 0 of a shape whose point array may be shorter than the geometry's.
  WriteOffsets(pFile, "Vertices", lIndices, lMoved ? lPoints : nullptr, lBase, &lPivot);
  if (pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH) {
    const KgeTVector* lBaseNormals = VertexNormals(pGeometry);
    const KgeTVector* lNormals = VertexNormals(pShape);
    // lMoved also means that the shape has as many control points as the geometry, so the
    // collected indices are valid in both normal arrays. If either side has no usable normals,
    // zero offsets are written and the field keeps its length.
    const bool lBoth = lMoved && lBaseNormals && lNormals;
    // Normals are passed without a pivot, so unlike the vertices their differences stay in the
    // geometry's own space.
    WriteOffsets(pFile, "Normals", lIndices, lBoth ? lNormals : nullptr, lBaseNormals, nullptr);
  }
  EndBlockField(pFile);
}

void KFbxWriterFbx6::WriteShapes(KFbxGeometry& pGeometry) {
  if (pGeometry.GetAttributeType() == KFbxNodeAttribute::eTRIM_NURBS_SURFACE) return;
  for (int i = 0; i < pGeometry.GetShapeCount(); ++i) {
    const KFbxShape* lShape = pGeometry.GetShape(i);
    if (lShape) WriteShape(*mCurrent, pGeometry.GetShapeName(i), *lShape, pGeometry);
  }
}

// Null means there is no copy and the caller should use the NURB it has: neither flip is asked
// for, or no converter could be created. A non-null result belongs to the caller, who must destroy
// it.
KFbxNurb* CreateFlippedNurb(KZevUdeManager& pManager, KFbxNurb& pNurb) {
  if (!pNurb.GetApplyFlipUV() && !pNurb.GetApplyFlipLinks()) return nullptr;
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&pManager, "");
  if (!lConverter) return nullptr;
  KFbxNurb* lFlipped = lConverter->FlipNurb(&pNurb, pNurb.GetApplyFlipUV(), pNurb.GetApplyFlipLinks());
  // The converter is a temporary tool and can go at once; the flipped NURB outlives it.
  lConverter->Destroy();
  return lFlipped;
}

bool KFbxWriterFbx6::WriteNurb(KFbxNurb& pNurb) {
  // The flipped copy is written; the scene's NURB stays as it is.
  KFbxNurb* lFlipped = CreateFlippedNurb(mManager, pNurb);
  KFbxNurb* lNurb = lFlipped ? lFlipped : &pNurb;
  // Without control points no field is written and the result is false. Both outcomes pass the
  // Destroy below, so the flipped copy is not leaked.
  const bool lWritten = lNurb->GetControlPointsCount() > 0;
  if (lWritten) {
    KFbx& lFile = *mCurrent;
    WriteIntField(lFile, "NurbVersion", 200);
    // False makes WritePoints put 1.0 in the fourth place of each point instead of the stored
    // weight.
    WriteGridFields(lFile, *lNurb, "NurbOrder", false);
    WriteGeometry(*lNurb);
  }
  if (lFlipped) lFlipped->Destroy();
  return lWritten;
}

bool KFbxWriterFbx6::WriteNurbsSurface(KFbxNurbsSurface& pSurface) {
  KFbxNurbsSurface* lSurface = &pSurface;
  KFbxNurbsSurface* lFlipped = nullptr;
  if (pSurface.GetApplyFlipUV() || pSurface.GetApplyFlipLinks()) {
    // If the converter or the flip yields nothing, lSurface keeps pointing at the scene's surface,
    // which is then written unflipped.
    if (KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&mManager, "")) {
      lFlipped = lConverter->FlipNurbsSurface(&pSurface, pSurface.GetApplyFlipUV(),
                                              pSurface.GetApplyFlipLinks());
      lConverter->Destroy();
    }
    if (lFlipped) lSurface = lFlipped;
  }
  const bool lWritten = lSurface->GetControlPointsCount() > 0;
  if (lWritten) {
    KFbx& lFile = *mCurrent;
    lFile.FieldWriteStringField("Type", "NurbsSurface");
    WriteIntField(lFile, "NurbsSurfaceVersion", 100);
    // Unlike WriteNurb, this passes true, so the stored weight of each control point reaches the
    // file.
    WriteGridFields(lFile, *lSurface, "NurbsSurfaceOrder", true);
    WriteGeometry(*lSurface);
    // The flag is read from the surface actually written, which may be the flipped copy, so it has
    // to be read before that copy is destroyed.
    WriteIntField(lFile, "FlipNormals", lSurface->GetFlipNormals() ? 1 : 0);
  }
  if (lFlipped) lFlipped->Destroy();
  return lWritten;
}

// Writes one bare value with no field around it, so that two calls can fill the single PatchType
// field. Type 2 gives Cardinal; a value outside 0 to 4, such as 7, gives Linear.
void WritePatchType(KFbx& pFile, int pType) {
  static const char* const kNames[] = {"Bezier", "BezierQuadric", "Cardinal", "BSpline", "Linear"};
  pFile.FieldWriteString(pType >= 0 && pType <= 4 ? kNames[pType] : "Linear");
}

bool KFbxWriterFbx6::WritePatch(KFbxPatch& pPatch) {
  // The test comes before the first field, so false means that the open block received nothing
  // from here.
  if (pPatch.GetControlPointsCount() <= 0) return false;
  WritePatchFields(*mCurrent, pPatch);
  WriteGeometry(pPatch);
  return true;
}

void WritePatchFields(KFbx& pFile, KFbxPatch& pPatch) {
  KFbx& lFile = pFile;
  WriteIntField(lFile, "PatchVersion", 100);
  lFile.FieldWriteBegin("SurfaceDisplay");
  lFile.FieldWriteInt(pPatch.GetSurfaceMode());
  lFile.FieldWriteInt(pPatch.GetUStep());
  lFile.FieldWriteInt(pPatch.GetVStep());
  lFile.FieldWriteEnd();
  lFile.FieldWriteBegin("PatchType");
  WritePatchType(lFile, pPatch.GetPatchUType());
  WritePatchType(lFile, pPatch.GetPatchVType());
  lFile.FieldWriteEnd();
  WriteIntPair(lFile, "Dimensions", pPatch.GetUCount(), pPatch.GetVCount());
  WriteIntPair(lFile, "Step", pPatch.GetUStep(), pPatch.GetVStep());
  WriteIntPair(lFile, "Closed", pPatch.GetUClosed(), pPatch.GetVClosed());
  WriteIntPair(lFile, "UCapped", pPatch.GetUTopCap(), pPatch.GetVTopCap());
  WriteIntPair(lFile, "VCapped", pPatch.GetUBottomCap(), pPatch.GetVBottomCap());
  // With three values per point there is no fourth number, and the last argument has no effect.
  WritePoints(lFile, pPatch, 3, false);
}

// Writes the geometry tail first and the curve's own fields after it, the reverse of WriteNurb and
// WritePatch. A curve without control points writes nothing and returns false.
bool KFbxWriterFbx6::WriteNurbsCurve(KFbxNurbsCurve& pCurve) {
  if (pCurve.GetControlPointsCount() <= 0) return false;
  KFbx& lFile = *mCurrent;
  WriteGeometry(pCurve);
  lFile.FieldWriteStringField("Type", "NurbsCurve");
  WriteIntField(lFile, "NurbsCurveVersion", 100);
  WriteIntField(lFile, "Order", pCurve.GetOrder());
  WriteIntField(lFile, "Dimension", pCurve.GetDimension());
  // A curve read without a form (-1) is written without one, and reads back
  // so.
  switch (pCurve.GetType()) {
    case KFbxNurbsCurve::ePERIODIC: lFile.FieldWriteStringField("Form", "Periodic"); break;
    case KFbxNurbsCurve::eCLOSED: lFile.FieldWriteStringField("Form", "Closed"); break;
    case KFbxNurbsCurve::eOPEN: lFile.FieldWriteStringField("Form", "Open"); break;
    default: break;
  }
  WriteIntField(lFile, "Rational", pCurve.IsRational() ? 1 : 0);
  // The weights are written for a non-rational curve too, so there are four numbers per point
  // whatever Rational says.
  WritePoints(lFile, pCurve, 4, true);
  WriteDoubles(lFile, "KnotVector", pCurve.GetKnotVector(), pCurve.GetKnotCount());
  return true;
}

bool KFbxWriterFbx6::WriteTrimNurbsSurface(KFbxTrimNurbsSurface& pSurface) {
  const KFbxBoundary* lBoundary = pSurface.GetBoundary(0, 0);
  // Needs an underlying surface and a first boundary with at least one curve. The whole test
  // stands before the first field, so a rejected surface writes nothing. The surface and the
  // boundaries are not written here; WriteGeometryObjects gives objects of those types blocks of
  // their own.
  if (!pSurface.GetNurbsSurface() || pSurface.GetBoundaryCount(0) < 1 || !lBoundary ||
      lBoundary->GetCurveCount() < 1) {
    return false;
  }
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "TrimmedNurbVersion", 100);
  lFile.FieldWriteStringField("Type", "TrimNurbsSurface");
  WriteIntField(lFile, "FlipNormals", pSurface.GetFlipNormals() ? 1 : 0);
  WriteGeometry(pSurface);
  return true;
}

bool KFbxWriterFbx6::WriteBoundary(KFbxBoundary& pBoundary) {
  if (pBoundary.GetCurveCount() < 1) return false;
  WriteGeometry(pBoundary);
  mCurrent->FieldWriteStringField("Type", "Boundary");
  WriteIntField(*mCurrent, "BoundaryVersion", 100);
  WriteObjectProperties(pBoundary);
  return true;
}

void KFbxWriterFbx6::WriteGeometryObjects(KFbxScene& pScene) {
  const KFbxClassId& lClass = KFbxGeometry::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
    auto* lGeometry = dynamic_cast<KFbxGeometry*>(pScene.GetSrcObject(lClass, i));
    // 0 stands for a source that is not a geometry. It has to stay outside the range tested below,
    // because that branch dereferences lGeometry.
    const int lType = lGeometry ? lGeometry->GetAttributeType() : 0;
    // The test relies on the order of the enumerators: curve, trimmed surface, boundary and NURBS
    // surface must lie between these two ends. Another type placed between them would reach the
    // last branch and be cast to KFbxNurbsSurface.
    if (lType >= KFbxNodeAttribute::eNURBS_CURVE && lType <= KFbxNodeAttribute::eNURBS_SURFACE) {
      BeginBlockField(*mCurrent, "Geometry", mFileNames.PrefixedNameOf(*lGeometry).Buffer(),
                      lGeometry->GetTypeName().Buffer());
      // The results of the four writers are ignored because the block is already open. An object
      // they reject, such as a curve without points, stays in the file as an empty Geometry block.
      if (lType == KFbxNodeAttribute::eNURBS_CURVE) {
        WriteNurbsCurve(*static_cast<KFbxNurbsCurve*>(lGeometry));
      } else if (lType == KFbxNodeAttribute::eTRIM_NURBS_SURFACE) {
        WriteTrimNurbsSurface(*static_cast<KFbxTrimNurbsSurface*>(lGeometry));
      } else if (lType == KFbxNodeAttribute::eBOUNDARY) {
        WriteBoundary(*static_cast<KFbxBoundary*>(lGeometry));
      } else {
        WriteNurbsSurface(*static_cast<KFbxNurbsSurface*>(lGeometry));
      }
      EndBlockField(*mCurrent);
    }
    // Progress advances for sources that were not written as well, so the number of steps equals
    // the number of geometries walked. WriteWeightedMaps differs: a source that fails its cast is
    // not counted.
    ReportProgressStep(nullptr);
    ++mProgressCounter;
  }
}

void KFbxWriterFbx6::WriteWeightedMaps(KFbxScene& pScene) {
  const KFbxClassId& lClass = KFbxGeometryWeightedMap::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
    auto* lMap = dynamic_cast<KFbxGeometryWeightedMap*>(pScene.GetSrcObject(lClass, i));
    if (!lMap) continue;
    BeginBlockField(*mCurrent, "GeometryWeightedMap", mFileNames.PrefixedNameOf(*lMap).Buffer(),
                    lMap->GetTypeName().Buffer());
    WriteWeightedMapping(*lMap);
    EndBlockField(*mCurrent);
    ReportProgressStep(nullptr);
    ++mProgressCounter;
  }
}

void KFbxWriterFbx6::WriteWeightedMapping(KFbxGeometryWeightedMap& pMap) {
  KFbx& lFile = *mCurrent;
  KFbxWeightedMapping* lMapping = pMap.GetValues();
  // A map without values is written with both counts 0. The loop below then does not run, so
  // lMapping is not touched while null.
  const int lSources = lMapping ? lMapping->GetElementCount(KFbxWeightedMapping::eSOURCE) : 0;
  const int lDestinations =
      lMapping ? lMapping->GetElementCount(KFbxWeightedMapping::eDESTINATION) : 0;
  WriteIntField(lFile, "Version", 100);
  WriteIntField(lFile, "SourceCount", lSources);
  WriteIntField(lFile, "DestinationCount", lDestinations);
  for (int i = 0; i < lSources; ++i) {
    const int lCount = lMapping->GetRelationCount(KFbxWeightedMapping::eSOURCE, i);
    // Sources without relations are left out, which is why each IndexMapping begins with its
    // source index. Source 4 with relations to 7 at 0.25 and 9 at 0.75 is written as 4, 2, 7,
    // 0.25, 9, 0.75.
    if (lCount < 1) continue;
    lFile.FieldWriteBegin("IndexMapping");
    lFile.FieldWriteInt(i);
    lFile.FieldWriteInt(lCount);
    for (int r = 0; r < lCount; ++r) {
      const KFbxWeightedMapping::Relation& lRelation =
          lMapping->GetRelation(KFbxWeightedMapping::eSOURCE, i, r);
      lFile.FieldWriteInt(lRelation.mIndex);
      lFile.FieldWriteDouble(lRelation.mWeight);
    }
    lFile.FieldWriteEnd();
  }
}

}  // namespace zevude_2006_11_1
