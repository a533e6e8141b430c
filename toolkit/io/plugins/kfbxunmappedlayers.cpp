#include "io/plugins/kfbxunmappedlayers.h"

#include <string>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxreportlines.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// The line of a mesh whose pCount entries of pWhat ("material") are mapped
// to no polygon; pSetter names the call that sets the mapping.
void ReportUnmapped(const KFbxNode& pNode, int pCount, const char* pWhat, const char* pSetter,
                    KString& pMessage) {
  const std::string lLine = std::string("Mesh \"") + pNode.GetName() + "\" lists " +
                            std::to_string(pCount) + " " + pWhat +
                            (pCount == 1 ? " but assigns it" : "s but assigns them") +
                            " to no polygon: its " + pWhat +
                            " mapping was never set (KFbxMesh::" + pSetter + ")";
  AppendReportLine(pMessage, lLine.c_str());
}

template <typename Element>
int UnmappedCount(const Element* pElement) {
  if (!pElement || pElement->GetMappingMode() != KFbxLayerElement::eNONE) return 0;
  return pElement->GetDirectArray().GetCount();
}

}  // namespace

void ReportUnmappedMaterials(const KFbxScene& pScene, KString& pMessage) {
  std::vector<const KFbxNode*> lPending;
  if (const KFbxNode* lRoot = pScene.GetRootNode()) lPending.push_back(lRoot);
  while (!lPending.empty()) {
    const KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) {
      if (const KFbxNode* lChild = lNode->GetChild(i)) lPending.push_back(lChild);
    }
    const KFbxMesh* lMesh = dynamic_cast<const KFbxMesh*>(lNode->GetNodeAttribute());
    const KFbxLayer* lLayer = lMesh && lMesh->GetPolygonCount() > 0 ? lMesh->GetLayer(0) : nullptr;
    if (!lLayer) continue;
    if (const int lCount = UnmappedCount(lLayer->GetMaterials())) {
      ReportUnmapped(*lNode, lCount, "material", "InitMaterialIndices", pMessage);
    }
    if (const int lCount = UnmappedCount(lLayer->GetDiffuseTextures())) {
      ReportUnmapped(*lNode, lCount, "texture", "InitTextureIndices", pMessage);
    }
  }
}

}  // namespace zevude_2006_11_1
