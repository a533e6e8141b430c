#include "io/plugins/kfbxlayerindices.h"

#include <cstdint>

#include "core/model/kfbxlayerelement.h"

namespace zevude_2006_11_1 {

int CountUVIndicesOutside(const KFbxLayerElementUV& pUVs, int pLowest) {
  if (pUVs.GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return 0;
  const KTypedArray<int32_t>& lIndices = pUVs.GetIndexArray();
  const int32_t* lValues = lIndices.GetArray();
  const int lCount = lIndices.GetCount();
  const int lUVs = pUVs.GetDirectArray().GetCount();
  int lOutside = 0;
  for (int i = 0; i < lCount; ++i) {
    if (lValues[i] < pLowest || lValues[i] >= lUVs) ++lOutside;
  }
  return lOutside;
}

KString UVIndicesOutsideText(const char* pNodeName, const KFbxLayerElementUV& pUVs, int pCount,
                             const char* pWritten) {
  KString lText("UV set \"");
  lText += pUVs.GetName();
  lText += "\" of \"";
  lText += pNodeName ? pNodeName : "";
  lText += "\" has indices that name no UV (";
  lText += KString(pCount);
  lText += " of ";
  lText += KString(pUVs.GetIndexArray().GetCount());
  lText += ", its UV count ";
  lText += KString(pUVs.GetDirectArray().GetCount());
  lText += "): ";
  lText += pWritten ? pWritten : "";
  return lText;
}

}  // namespace zevude_2006_11_1
