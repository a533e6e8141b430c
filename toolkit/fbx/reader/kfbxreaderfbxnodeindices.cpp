// Material and texture indices that name what their model does not have.

#include <string>

#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/plugins/kfbxreportlines.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

void KFbxReaderFbxCommon::DropMissingIndices(KTypedArray<int32_t>& pIndices, int pCount,
                                             const char* pModel, const char* pWhat) {
  int32_t* const lEntries = pIndices.GetArray();
  const int lEntryCount = pIndices.GetCount();
  bool lDropped = false;
  int32_t lFirst = 0;
  for (int i = 0; i < lEntryCount; ++i) {
    if (lEntries[i] >= -1 && lEntries[i] < pCount) continue;
    if (!lDropped) lFirst = lEntries[i];
    lDropped = true;
    lEntries[i] = -1;
  }
  if (!lDropped) return;
  // "the mesh of "Box" names material 7, which its model does not have (it
  // has 4): read as no material".
  std::string lLine = "the mesh of \"";
  lLine += pModel ? pModel : "";
  lLine += "\" names ";
  lLine += pWhat;
  lLine += " " + std::to_string(lFirst) + ", which its model does not have (it has " +
           std::to_string(pCount < 0 ? 0 : pCount) + "): read as no " + pWhat;
  AppendReportLine(mMessage, lLine.c_str());
}

void KFbxReaderFbxCommon::DropMissingNodeIndices(KFbxScene& pScene) {
  const KFbxClassId& lMaterialClass = KFbxSurfaceMaterial::ClassId;
  const KFbxClassId& lTextureClass = KFbxTexture::ClassId;
  // The check changes no geometry: the count is asked once.
  const int lGeometries = pScene.GetGeometryCount();
  for (int g = 0; g < lGeometries; ++g) {
    KFbxGeometry* lGeometry = pScene.GetGeometry(g);
    KFbxNode* lNode = lGeometry ? lGeometry->GetNode() : nullptr;
    if (!lNode) continue;
    // The node's material and texture counts, asked only for an element
    // that indexes them.
    int lMaterials = -1;
    int lTextures = -1;
    const auto lCount = [lNode](int& pCount, const KFbxClassId& pClass) {
      if (pCount < 0) pCount = lNode->GetSrcObjectCount(pClass);
      return pCount;
    };
    for (int l = 0; l < lGeometry->GetLayerCount(); ++l) {
      KFbxLayer* lLayer = lGeometry->GetLayer(l);
      KFbxLayerElementMaterial* lMaterial = lLayer->GetMaterials();
      if (lMaterial && lMaterial->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
        DropMissingIndices(lMaterial->GetIndexArray(), lCount(lMaterials, lMaterialClass),
                           lNode->GetName(), "material");
        // The mesh's list is the node's, whole and in its order: baking then
        // finds each index's material at that place and keeps the entries as
        // they are, and a material no polygon uses stays on the list (baking
        // alone lists only those the entries name).
        KTypedArray<KFbxSurfaceMaterial*>& lDirect = lMaterial->GetDirectArray();
        if (lDirect.GetCount() == 0) {
          for (int m = 0; m < lMaterials; ++m) {
            lDirect.Add(static_cast<KFbxSurfaceMaterial*>(lNode->GetSrcObject(lMaterialClass, m)));
          }
        }
      }
      for (int t = KFbxLayerElement::eDIFFUSE_TEXTURES; t <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES;
           ++t) {
        if (t > KFbxLayerElement::eDIFFUSE_TEXTURES && t < KFbxLayerElement::eEMISSIVE_TEXTURES) {
          continue;
        }
        KFbxLayerElementTexture* lTexture = lLayer->GetTextures(t);
        if (lTexture && lTexture->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
          DropMissingIndices(lTexture->GetIndexArray(), lCount(lTextures, lTextureClass),
                             lNode->GetName(), "texture");
        }
      }
    }
  }
}

}  // namespace zevude_2006_11_1
