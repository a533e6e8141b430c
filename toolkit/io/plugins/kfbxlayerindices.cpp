/*
 * Counts the index entries of a UV or colour set that point outside its values, and words the
 * warnings about them and about bad polygon corners. The UV and colour functions are thin wrappers
 * that pass the size of the set's direct array to shared helpers, so count and message use the
 * same limit. Nothing here changes the mesh; a caller counts first and then passes the count to
 * the matching text function.
 */
#include "io/plugins/kfbxlayerindices.h"

#include <cstdint>

#include "core/model/kfbxlayerelement.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

namespace {

// The entries of pElement's index array outside pLowest .. pValues - 1; 0
// for an element that is not "IndexToDirect".
int CountIndicesOutside(const KFbxLayerElement& pElement, int pValues, int pLowest) {
  if (pElement.GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return 0;
  const KTypedArray<int32_t>& lIndices = pElement.GetIndexArray();
  const int32_t* lValues = lIndices.GetArray();
  const int lCount = lIndices.GetCount();
  int lOutside = 0;
  for (int i = 0; i < lCount; ++i) {
    // With 4 values and indices -1, 0, 3, 4, a pLowest of -1 counts only the 4, while 0 counts the
    // -1 as well. With no values left, every index from 0 up is counted.
    if (lValues[i] < pLowest || lValues[i] >= pValues) ++lOutside;
  }
  return lOutside;
}

// "<pSet> "<set>" of "<node>" has indices that name no <pValue> (<pCount>
// of <indices>, its <pValue> count <values>): <pWritten>".
KString IndicesOutsideText(const char* pSet, const char* pValue, const char* pNodeName,
                           const KFbxLayerElement& pElement, int pValues, int pCount,
                           const char* pWritten) {
  // There is no test for a zero count here, unlike in CornersOutsideText, so callers ask for the
  // text only when something was counted.
  KString lText(pSet);
  lText += " \"";
  lText += pElement.GetName();
  lText += "\" of \"";
  lText += pNodeName ? pNodeName : "";
  lText += "\" has indices that name no ";
  lText += pValue;
  lText += " (";
  lText += KString(pCount);
  lText += " of ";
  lText += KString(pElement.GetIndexArray().GetCount());
  lText += ", its ";
  lText += pValue;
  lText += " count ";
  lText += KString(pValues);
  lText += "): ";
  lText += pWritten ? pWritten : "";
  return lText;
}

}  // namespace

int CountUVIndicesOutside(const KFbxLayerElementUV& pUVs, int pLowest) {
  return CountIndicesOutside(pUVs, pUVs.GetDirectArray().GetCount(), pLowest);
}

KString UVIndicesOutsideText(const char* pNodeName, const KFbxLayerElementUV& pUVs, int pCount,
                             const char* pWritten) {
  return IndicesOutsideText("UV set", "UV", pNodeName, pUVs, pUVs.GetDirectArray().GetCount(),
                            pCount, pWritten);
}

int CountColorIndicesOutside(const KFbxLayerElementColor& pColors, int pLowest) {
  return CountIndicesOutside(pColors, pColors.GetDirectArray().GetCount(), pLowest);
}

KString ColorIndicesOutsideText(const char* pNodeName, const KFbxLayerElementColor& pColors,
                                int pCount, const char* pWritten) {
  return IndicesOutsideText("vertex colour set", "colour", pNodeName, pColors,
                            pColors.GetDirectArray().GetCount(), pCount, pWritten);
}

KString CornersOutsideText(const char* pNodeName, const KFbxMesh& pMesh, int pCount) {
  // An empty string means nothing to report, so the count can be passed without a test.
  if (pCount <= 0) return KString();
  KString lText("mesh of \"");
  lText += pNodeName ? pNodeName : "";
  lText += "\" has corners that name no control point (";
  lText += KString(pCount);
  lText += " of ";
  lText += KString(pMesh.GetPolygonVertexCount());
  lText += ", its control point count ";
  lText += KString(pMesh.GetControlPointsCount());
  lText += "): the polygons that hold them are not written";
  return lText;
}

}  // namespace zevude_2006_11_1
