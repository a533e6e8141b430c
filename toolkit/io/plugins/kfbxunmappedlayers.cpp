#include "io/plugins/kfbxunmappedlayers.h"

#include <string>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxreportlines.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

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

// The attribute GetNodeAttribute gives (the one at pNode's default index
// among its attribute sources), picked from pNode's pSources sources read
// straight off its connections: no class query, which would walk them
// again for each class asked.
const KFbxNodeAttribute* DefaultAttribute(const KFbxNode& pNode, int pSources) {
  int lWanted = pNode.GetDefaultNodeAttributeIndex();
  if (lWanted < 0) return nullptr;
  const KFbxClassId lAttributeClass = KFbxNodeAttribute::ClassId;
  for (int i = 0; i < pSources; ++i) {
    const KFbxPlug* lSource = pNode.GetSrcPlugAt(i);
    if (!lSource || !lSource->IsRuntime(lAttributeClass)) continue;
    if (lWanted-- == 0) return static_cast<const KFbxNodeAttribute*>(lSource);
  }
  return nullptr;
}

void ReportUnmappedMesh(const KFbxNode& pNode, int pSources, KString& pMessage) {
  // The class test stands for a dynamic_cast: only a KFbxMesh (or an object
  // of a class derived from it) has the mesh class or one derived from it.
  const KFbxNodeAttribute* lAttribute = DefaultAttribute(pNode, pSources);
  const KFbxMesh* lMesh = lAttribute && lAttribute->Is(KFbxMesh::ClassId)
                              ? static_cast<const KFbxMesh*>(lAttribute)
                              : nullptr;
  const KFbxLayer* lLayer = lMesh && lMesh->GetPolygonCount() > 0 ? lMesh->GetLayer(0) : nullptr;
  if (!lLayer) return;
  if (const int lCount = UnmappedCount(lLayer->GetMaterials())) {
    ReportUnmapped(pNode, lCount, "material", "InitMaterialIndices", pMessage);
  }
  if (const int lCount = UnmappedCount(lLayer->GetDiffuseTextures())) {
    ReportUnmapped(pNode, lCount, "texture", "InitTextureIndices", pMessage);
  }
}

// A node on the walk's path: its sources are looked at in order for its
// children (GetChild's order), from mNext on.
struct PathStep {
  const KFbxNode* mNode;
  int mSources;
  int mNext;
};

}  // namespace

void ReportUnmappedMaterials(const KFbxScene& pScene, KString& pMessage) {
  const KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot) return;
  // Depth first, each node before its children (the order of the lines).
  // The walk holds the path from the root to the node being looked at, one
  // entry a level, not every child waiting its turn: its one allocation is
  // small whatever the scene's width.
  const KFbxClassId lNodeClass = KFbxNode::ClassId;
  std::vector<PathStep> lPath;
  lPath.reserve(16);
  lPath.push_back({lRoot, lRoot->GetSrcPlugCount(), 0});
  ReportUnmappedMesh(*lRoot, lPath.back().mSources, pMessage);
  while (!lPath.empty()) {
    PathStep& lStep = lPath.back();
    const KFbxNode* lChild = nullptr;
    while (!lChild && lStep.mNext < lStep.mSources) {
      const KFbxPlug* lSource = lStep.mNode->GetSrcPlugAt(lStep.mNext++);
      if (lSource && lSource->IsRuntime(lNodeClass)) lChild = static_cast<const KFbxNode*>(lSource);
    }
    if (!lChild) {
      lPath.pop_back();
      continue;
    }
    const int lSources = lChild->GetSrcPlugCount();
    ReportUnmappedMesh(*lChild, lSources, pMessage);
    lPath.push_back({lChild, lSources, 0});
  }
}

}  // namespace zevude_2006_11_1
