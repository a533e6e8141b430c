// The scene's preparation steps over geometry layers: baking material and
// texture indices after reading, connecting what layer elements refer to
// before writing, and recomputing vertex normals and converting NURBS
// surfaces for older files.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/base/kcompilersettings.h"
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

// The end of the run of entries equal to pValue from pFrom on (pFrom up
// to pCount).
int RunEnd(const int32_t* pEntries, int pFrom, int pCount, int32_t pValue) {
  int i = pFrom;
#if ZEVUDE_SSE2
  // Four entries a step: the first unequal one ends the run.
  const __m128i lValue = _mm_set1_epi32(pValue);
  for (; i + 4 <= pCount; i += 4) {
    const __m128i lFour = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pEntries + i));
    const int lEqual = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(lFour, lValue)));
    if (lEqual != 0xF) return i + __builtin_ctz(~lEqual);
  }
#endif
  while (i < pCount && pEntries[i] == pValue) ++i;
  return i;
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
      // its first entry got (found before any of it is rewritten), and
      // needs no rewriting when that is its value.
      for (int i = 0; i < lCount;) {
        const int32_t lEntry = lEntries[i];
        const int lEnd = RunEnd(lEntries, i + 1, lCount, lEntry);
        int* lKnown = lEntry >= 0 && lEntry < lNodeCount ? &lPositions[lEntry] : nullptr;
        int lPosition;
        if (lKnown && *lKnown != -2) {
          lPosition = *lKnown;
        } else {
          T* lObject = NodeSource<T>(pNode, pClass, lEntry);
          lPosition = lObject ? lDirect.Find(-1, lObject) : -1;
          if (lObject && lPosition < 0) lPosition = lDirect.Add(lObject);
          if (lKnown) *lKnown = lPosition;
        }
        if (lPosition != lEntry) std::fill(lEntries + i, lEntries + lEnd, lPosition);
        i = lEnd;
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

// Bakes the texture element of channel pType of pLayer, whose geometry's
// node is pNode.
void BakeLayerTextures(KFbxLayer* pLayer, KFbxNode* pNode, int pType) {
  if (KFbxLayerElementTexture* lElement = pLayer->GetTextures(pType)) {
    BakeElement(lElement, pNode, KFbxTexture::ClassId,
                pType == KFbxLayerElement::eDIFFUSE_TEXTURES);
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
  // Layer by layer, each layer's channels in turn: every slot holds its
  // own element or one another slot holds too, and an element baked twice
  // comes out the same in either order (only a direct diffuse one is
  // filled, and filling is done once).
  ForEachGeometryWithNode(this, [](KFbxGeometry* pGeometry, KFbxNode* pNode) {
    const int lLayers = pGeometry->GetLayerCount();
    for (int l = 0; l < lLayers; ++l) {
      KFbxLayer* lLayer = pGeometry->GetLayer(l);
      for (int lType : kTextureTypes) BakeLayerTextures(lLayer, pNode, lType);
    }
  });
}

void KFbxScene::BakeTextureIndicesOfLayer(KFbxGeometry* pGeometry, int pLayerElementType) {
  if (!pGeometry) return;
  KFbxNode* lNode = NodeOf(pGeometry);
  for (int l = 0; l < pGeometry->GetLayerCount(); ++l) {
    BakeLayerTextures(pGeometry->GetLayer(l), lNode, pLayerElementType);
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
