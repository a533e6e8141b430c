// The scene's preparation steps over geometry layers: baking material and
// texture indices after reading, connecting what layer elements refer to
// before writing, and recomputing vertex normals and converting NURBS
// surfaces for older files.
#include <algorithm>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const int kMeshType = 4;
const int kNurbsSurfaceType = 16;

// The texture channels of the baking and connecting steps, in this order.
const int kTextureTypes[] = {
    KFbxLayerElement::eEMISSIVE_TEXTURES,     KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES,
    KFbxLayerElement::eAMBIENT_TEXTURES,      KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES,
    KFbxLayerElement::eDIFFUSE_TEXTURES,      KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES,
    KFbxLayerElement::eSPECULAR_TEXTURES,     KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES,
    KFbxLayerElement::eSHININESS_TEXTURES,    KFbxLayerElement::eBUMP_TEXTURES,
    KFbxLayerElement::eNORMALMAP_TEXTURES,    KFbxLayerElement::eTRANSPARENT_TEXTURES,
    KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES, KFbxLayerElement::eREFLECTION_TEXTURES,
    KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES,
};

KFbxNode* NodeOf(KFbxGeometry* pGeometry) { return pGeometry ? pGeometry->GetNode() : nullptr; }

// The node's sources of class pClass, as T (null for a null node or an
// index out of range).
template <typename T>
T* NodeSource(KFbxNode* pNode, const KFbxClassId& pClass, int pIndex) {
  if (!pNode || pIndex < 0) return nullptr;
  return static_cast<T*>(pNode->GetSrcObject(pClass, pIndex));
}

// Baking of one element: a direct element (when pFillDirect) gets the
// node's objects from its own count on; an index or index-to-direct element
// has each entry read as a position among the node's objects and turned into
// a direct-array position.
template <typename T>
void BakeElement(KFbxLayerElementTemplate<T*>* pElement, KFbxNode* pNode,
                 const KFbxClassId& pClass, bool pFillDirect) {
  KTypedArray<T*>& lDirect = pElement->GetDirectArray();
  const int lNodeCount = pNode ? pNode->GetSrcObjectCount(pClass) : 0;
  switch (pElement->GetReferenceMode()) {
    case KFbxLayerElement::eDIRECT:
      if (!pFillDirect) return;
      while (lDirect.GetCount() < lNodeCount) {
        if (lDirect.Add(NodeSource<T>(pNode, pClass, lDirect.GetCount())) < 0) return;
      }
      return;
    case KFbxLayerElement::eINDEX:
    case KFbxLayerElement::eINDEX_TO_DIRECT: {
      // Each entry names one of the node's few objects: the direct position
      // of each is found once (the direct array only grows, so a position
      // once found stays the first of its object). The entries are
      // rewritten in place: nothing in the loop resizes the index array.
      KTypedArray<int32_t>& lIndices = pElement->GetIndexArray();
      int32_t* lEntries = lIndices.GetArray();
      const int lCount = lIndices.GetCount();
      // The positions found, -2 before; a node has few objects, kept on the
      // stack unless there are many.
      constexpr int kFewObjects = 16;
      int lFew[kFewObjects];
      std::vector<int> lMany;
      int* lPositions = lFew;
      if (lNodeCount > kFewObjects) {
        lMany.assign(static_cast<size_t>(lNodeCount), -2);
        lPositions = lMany.data();
      } else {
        std::fill(lFew, lFew + lNodeCount, -2);
      }
      // Entries mostly come in runs of one value: a run takes the position
      // its first entry got.
      int32_t lRunEntry = 0;
      int32_t lRunPosition = 0;
      for (int i = 0; i < lCount; ++i) {
        const int32_t lEntry = lEntries[i];
        if (i > 0 && lEntry == lRunEntry) {
          lEntries[i] = lRunPosition;
          continue;
        }
        lRunEntry = lEntry;
        int* lKnown = lEntry >= 0 && lEntry < lNodeCount ? &lPositions[lEntry] : nullptr;
        if (lKnown && *lKnown != -2) {
          lEntries[i] = lRunPosition = *lKnown;
          continue;
        }
        T* lObject = NodeSource<T>(pNode, pClass, lEntry);
        int lPosition = lObject ? lDirect.Find(-1, lObject) : -1;
        if (lObject && lPosition < 0) lPosition = lDirect.Add(lObject);
        lEntries[i] = lRunPosition = lPosition;
        if (lKnown) *lKnown = lPosition;
      }
      pElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
      return;
    }
    default:
      return;
  }
}

// Connecting of one element: a direct element becomes index-to-direct with
// the entries 0 .. count - 1 in front; then every object of the direct array
// becomes a source of the node and entries that name no direct object
// become -1.
template <typename T>
void ConnectElement(KFbxLayerElementTemplate<T*>* pElement, KFbxNode* pNode) {
  KTypedArray<T*>& lDirect = pElement->GetDirectArray();
  KTypedArray<int32_t>& lIndices = pElement->GetIndexArray();
  if (pElement->GetReferenceMode() == KFbxLayerElement::eDIRECT) {
    pElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    for (int32_t i = 0; i < lDirect.GetCount(); ++i) {
      if (lIndices.InsertAt(i, &i) < 0) break;
    }
  }
  if (pElement->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return;
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    T* lObject = lDirect.GetAt(i);
    if (lObject && !pNode->IsConnectedSrcObject(lObject)) pNode->ConnectSrcObject(lObject);
  }
  for (int i = 0; i < lIndices.GetCount(); ++i) {
    const int32_t lEntry = lIndices.GetAt(i);
    if (lEntry < 0 || lEntry >= lDirect.GetCount()) lIndices.SetAt(i, -1);
  }
}

// Runs pStep (geometry, node) for every geometry of pScene with a node.
template <typename Step>
void ForEachGeometryWithNode(KFbxScene* pScene, Step pStep) {
  const int lCount = pScene->GetGeometryCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxGeometry* lGeometry = pScene->GetGeometry(i);
    if (KFbxNode* lNode = NodeOf(lGeometry)) pStep(lGeometry, lNode);
  }
}

}  // namespace

void KFbxScene::BakeMaterialIndices() {
  const KFbxClassId& lClass = KFbxSurfaceMaterial::ClassId;
  ForEachGeometryWithNode(this, [&lClass](KFbxGeometry* pGeometry, KFbxNode* pNode) {
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
      if (KFbxLayerElementMaterial* lElement = pGeometry->GetLayer(l)->GetMaterials()) {
        BakeElement(lElement, pNode, lClass, true);
      }
    }
  });
}

void KFbxScene::BakeTextureIndices() {
  ForEachGeometryWithNode(this, [this](KFbxGeometry* pGeometry, KFbxNode*) {
    for (int lType : kTextureTypes) BakeTextureIndicesOfLayer(pGeometry, lType);
  });
}

void KFbxScene::BakeTextureIndicesOfLayer(KFbxGeometry* pGeometry, int pLayerElementType) {
  if (!pGeometry) return;
  const KFbxClassId& lClass = KFbxTexture::ClassId;
  KFbxNode* lNode = NodeOf(pGeometry);
  for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
    if (KFbxLayerElementTexture* lElement = pGeometry->GetLayer(l)->GetTextures(pLayerElementType)) {
      BakeElement(lElement, lNode, lClass,
                  pLayerElementType == KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
  }
}

void KFbxScene::ConnectMaterials() {
  ForEachGeometryWithNode(this, [](KFbxGeometry* pGeometry, KFbxNode* pNode) {
    for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
      if (KFbxLayerElementMaterial* lElement = pGeometry->GetLayer(l)->GetMaterials()) {
        ConnectElement(lElement, pNode);
      }
    }
  });
}

void KFbxScene::ConnectTextures() {
  ForEachGeometryWithNode(this, [this](KFbxGeometry* pGeometry, KFbxNode*) {
    for (int lType : kTextureTypes) ConnectTexturesOfLayer(pGeometry, lType);
  });
}

void KFbxScene::ConnectTexturesOfLayer(KFbxGeometry* pGeometry, int pLayerElementType) {
  KFbxNode* lNode = NodeOf(pGeometry);
  if (!lNode) return;
  for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
    if (KFbxLayerElementTexture* lElement = pGeometry->GetLayer(l)->GetTextures(pLayerElementType)) {
      ConnectElement(lElement, lNode);
    }
  }
}

void KFbxScene::ComputeMeshVertexNormals() {
  const KFbxClassId& lNodeClass = KFbxNode::ClassId;
  const int lCount = GetSrcObjectCount(lNodeClass);
  for (int i = 0; i < lCount; ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(GetSrcObject(lNodeClass, i));
    if (!lNode || !lNode->FindNodeAttributeOfType(kMeshType)) continue;
    KFbxMesh* lMesh = lNode->GetMesh();
    if (lMesh && lMesh->GetNormalsMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX) {
      lMesh->ComputeVertexNormals(false);
    }
  }
}

void KFbxScene::ConvertGeometryOfType16() {
  const KFbxClassId& lNodeClass = KFbxNode::ClassId;
  std::vector<KFbxNode*> lNodes;
  for (int i = 0; i < GetSrcObjectCount(lNodeClass); ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(GetSrcObject(lNodeClass, i));
    if (lNode && lNode->FindNodeAttributeOfType(kNurbsSurfaceType)) lNodes.push_back(lNode);
  }
  if (lNodes.empty()) return;
  KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(GetZevUdeManager(), "");
  if (!lConverter) return;
  for (KFbxNode* lNode : lNodes) lConverter->NurbsSurfaceToNurbInPlace(lNode);
  lConverter->Destroy();
}

}  // namespace zevude_2006_11_1
