// Model and mesh fields both FBX writers share.
#include "fbx/internal/kfbxwritermodelfields.h"

#include <cmath>
#include <cstring>

#include "core/base/kgematrix.h"
#include "core/base/knumbertextgeneral.h"
#include "core/base/knumbertextint.h"
#include "core/base/knumbertextparse.h"
#include "core/model/kfbxfieldinterface.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// pValue as a read of pFile gives it back: an ASCII field file holds the
// fifteen significant digits of its text, any other file the value itself.
double AsFileHolds(KFbx& pFile, double pValue) {
  const KFbxFieldFile* lFile = dynamic_cast<const KFbxFieldFile*>(&pFile);
  if (!lFile || lFile->IsBinary() || !std::isfinite(pValue)) return pValue;
  char lText[kNumberTextSize];
  return ParseDoubleText(lText, FormatGeneral15Text(pValue, lText));
}

}  // namespace

void ComputeFileLens(KFbx& pFile, const KFbxCamera& pCamera, double& pFieldOfView,
                     double& pFocalLength) {
  // The film back too as the file holds it: a width that came from single
  // precision has more digits than an ASCII file keeps, and a lens computed
  // from it would change on the next pass.
  const double lWidth = AsFileHolds(pFile, pCamera.GetFilmWidth());
  const double lHeight = AsFileHolds(pFile, pCamera.GetFilmHeight());
  const double lSqueeze = AsFileHolds(pFile, pCamera.GetFilmSqueezeRatio());
  if (pCamera.GetApertureMode() == KFbxCamera::eFOCAL_LENGTH) {
    pFocalLength = AsFileHolds(pFile, pCamera.GetDefaultFocalLength());
    pFieldOfView = pCamera.ComputeFieldOfView(pFocalLength, lWidth, lHeight, lSqueeze);
  } else {
    pFieldOfView = AsFileHolds(pFile, pCamera.GetDefaultFieldOfView());
    pFocalLength = pCamera.ComputeFocalLength(pFieldOfView, lWidth, lHeight, lSqueeze);
  }
}

void WriteHiddenAndShading(KFbx& pFile, const KFbxNode& pNode) {
  WriteHiddenAndShading(pFile, pNode.GetVisibility(), pNode.GetShadingMode());
}

void WriteHiddenAndShading(KFbx& pFile, bool pVisible, int pShading) {
  if (!pVisible) pFile.FieldWriteStringField("Hidden", "True");
  static const char kLetters[] = "WFYTU";
  if (pShading < 1 || pShading > 5) return;
  pFile.FieldWriteBegin("Shading");
  pFile.FieldWriteChar(kLetters[pShading - 1]);
  pFile.FieldWriteEnd();
}

void WriteMultiLayerAndMultiTake(KFbx& pFile, const KFbxNode& pNode) {
  pFile.FieldWriteBegin("MultiLayer");
  pFile.FieldWriteInt(pNode.GetMultiLayer() ? 1 : 0);
  pFile.FieldWriteEnd();
  pFile.FieldWriteBegin("MultiTake");
  pFile.FieldWriteInt(pNode.GetMultiTake());
  pFile.FieldWriteEnd();
}

void WriteCulling(KFbx& pFile, const KFbxNode& pNode) {
  pFile.FieldWriteStringField("Culling", pNode.CullingMode == 1   ? "CullingOnCCW"
                                         : pNode.CullingMode == 2 ? "CullingOnCW"
                                                                  : "CullingOff");
}

void CloseObjectBlock(KFbx& pFile) {
  pFile.FieldWriteBlockEnd();
  pFile.FieldWriteEnd();
}

void WriteMeshVertices(KFbx& pFile, const KFbxMesh& pMesh) {
  const int lCount = pMesh.GetControlPointsCount();
  const KgeTVector* lPoints = pMesh.GetControlPoints();
  if (lCount <= 0 || !lPoints) return;
  KgeMatrix lPivot;
  pMesh.GetPivot(lPivot);
  const double* M = lPivot.m;
  pFile.FieldWriteBegin("Vertices");
  fbxfields::WriteDoubleGroups(pFile, lCount, 3, [lPoints, M](int pIndex, double* pValues) {
    const KgeTVector& p = lPoints[pIndex];
    pValues[0] = p.x * M[0] + p.y * M[4] + p.z * M[8] + M[12];
    pValues[1] = p.x * M[1] + p.y * M[5] + p.z * M[9] + M[13];
    pValues[2] = p.x * M[2] + p.y * M[6] + p.z * M[10] + M[14];
  });
  pFile.FieldWriteEnd();
}

void WritePolygonVertexIndex(KFbx& pFile, const KFbxMesh& pMesh) {
  const int lPolygons = pMesh.GetPolygonCount();
  const int lCount = pMesh.GetPolygonVertexCount();
  const int* lVertices = pMesh.GetPolygonVertices();
  if (lPolygons <= 0 || !lVertices) return;
  pFile.FieldWriteBegin("PolygonVertexIndex");
  // The polygons lie one after another from the first vertex, each of its
  // size (none for a size of 0 or less). A vertex is written negated (minus
  // it minus one) when it ends a polygon other than the last, and when it
  // is the last of the array. Each piece is copied whole, then the ends of
  // the polygons within it are negated: lEnd is where polygon lNext starts.
  long long lEnd = 0;
  int lNext = 0;
  int lBuffer[fbxfields::kArrayPiece];
  fbxfields::InPieces(lCount, fbxfields::kArrayPiece, [&](int pFirst, int pPieceCount) {
    std::memcpy(lBuffer, lVertices + pFirst, sizeof(int) * static_cast<size_t>(pPieceCount));
    const int lStop = pFirst + pPieceCount;
    for (; lNext + 1 < lPolygons; ++lNext) {
      const int lSize = pMesh.GetPolygonSize(lNext);
      if (lSize <= 0) continue;
      if (lEnd + lSize > lStop) break;  // it ends in a later piece
      lEnd += lSize;
      if (lEnd < lCount) lBuffer[lEnd - 1 - pFirst] = -lBuffer[lEnd - 1 - pFirst] - 1;
    }
    if (lStop == lCount) lBuffer[pPieceCount - 1] = -lBuffer[pPieceCount - 1] - 1;
    pFile.FieldWriteIntArray(lBuffer, pPieceCount);
  });
  pFile.FieldWriteEnd();
}

}  // namespace zevude_2006_11_1
