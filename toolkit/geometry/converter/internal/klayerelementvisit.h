#ifndef ZEVUDE_GEOMETRY_CONVERTER_INTERNAL_KLAYERELEMENTVISIT_H
#define ZEVUDE_GEOMETRY_CONVERTER_INTERNAL_KLAYERELEMENTVISIT_H

#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"

namespace zevude_2006_11_1 {

// Calls pVisit(target element, source element, element type) for each kind
// of element that follows a mesh's polygons and that both layers hold:
// normals, materials, polygon groups, vertex colours, then for each texture
// channel (3, 10 to 23) its texture element (type: the channel) and its UV
// element (type 5). pTarget and pSource may be the same layer.
template <typename F>
void VisitPolygonElements(KFbxLayer& pTarget, const KFbxLayer& pSource, F&& pVisit) {
  auto lPair = [&](auto* pTo, const auto* pFrom, int pType) {
    if (pTo && pFrom) pVisit(pTo, pFrom, pType);
  };
  lPair(pTarget.GetNormals(), pSource.GetNormals(), KFbxLayerElement::eNORMAL);
  lPair(pTarget.GetMaterials(), pSource.GetMaterials(), KFbxLayerElement::eMATERIAL);
  lPair(pTarget.GetPolygonGroups(), pSource.GetPolygonGroups(), KFbxLayerElement::ePOLYGON_GROUP);
  lPair(pTarget.GetVertexColors(), pSource.GetVertexColors(), KFbxLayerElement::eVERTEX_COLOR);
  for (int c = 0; c < KFbxLayer::kChannelCount; ++c) {
    const int lType = KFbxLayer::GetChannelType(c);
    lPair(pTarget.GetTextures(lType), pSource.GetTextures(lType), lType);
    lPair(pTarget.GetUVs(lType), pSource.GetUVs(lType), KFbxLayerElement::eUV);
  }
}

// The same over every element with a direct array of plain values: the
// kinds above, then smoothing (type 7) and visibility (type 9). User data
// is not among them.
template <typename F>
void VisitValueElements(KFbxLayer& pTarget, const KFbxLayer& pSource, F&& pVisit) {
  VisitPolygonElements(pTarget, pSource, pVisit);
  auto lPair = [&](auto* pTo, const auto* pFrom, int pType) {
    if (pTo && pFrom) pVisit(pTo, pFrom, pType);
  };
  lPair(pTarget.GetSmoothing(), pSource.GetSmoothing(), KFbxLayerElement::eSMOOTHING);
  lPair(pTarget.GetVisibility(), pSource.GetVisibility(), KFbxLayerElement::eVISIBILITY);
}

}  // namespace zevude_2006_11_1

#endif
