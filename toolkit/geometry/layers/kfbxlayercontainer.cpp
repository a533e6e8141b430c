/*
 * Holds an ordered list of layers and counts, finds and adds the materials and textures kept in
 * their elements. Both families go through the same templates, which branch on the element's
 * reference mode: "Index" is answered from the sources connected to the node, the other modes from
 * the element's direct array. The Add methods fill direct arrays and connect the entry to the
 * current scene; without a scene, ConnectToScene brings direct entries in later. The container
 * deletes its layers itself, while elements belong to the manager and are released from here only
 * in the destructor, once no layer counts them.
 */
#include "geometry/layers/kfbxlayercontainer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The number of distinct values of pIndices.
int CountDistinct(const KTypedArray<int32_t>& pIndices) {
  if (pIndices.GetCount() == 0) return 0;
  // Sorting happens on a copy because the element's index array is const and its order carries
  // meaning. Indices 2, 0, 2, 1 sort to 0, 1, 2, 2; unique then ends after three values, so the
  // result is 3.
  std::vector<int32_t> lValues(pIndices.GetArray(), pIndices.GetArray() + pIndices.GetCount());
  std::sort(lValues.begin(), lValues.end());
  return static_cast<int>(std::unique(lValues.begin(), lValues.end()) - lValues.begin());
}

// The count of GetMaterialCount / GetTextureCount over pElement, whose
// "Index" entries count among pNode's sources of class pClass.
template <typename Element>
int CountEntries(const Element* pElement, const KFbxObject* pNode, EFbxBuiltInClass pClass) {
  if (!pElement) return 0;
  if (pElement->GetReferenceMode() != KFbxLayerElement::eINDEX) {
    return pElement->GetDirectArray().GetCount();
  }
  if (!pNode) return 0;
  // The node's connections cap the count. Indices 0, 0, 4 have two distinct values, but a node
  // with one connected source gives 1.
  return std::min(CountDistinct(pElement->GetIndexArray()),
                  pNode->GetSrcObjectCount(GetFbxBuiltInClassId(pClass)));
}

// The entry of GetMaterial / GetTexture.
template <typename Element, typename Object>
Object* EntryAt(const Element* pElement, const KFbxObject* pNode, EFbxBuiltInClass pClass,
                int pIndex) {
  if (!pElement) return nullptr;
  if (pElement->GetReferenceMode() == KFbxLayerElement::eINDEX) {
    if (!pNode) return nullptr;
    // pIndex is a position among the node's connected sources of pClass, not a position in the
    // element's index array. The cast relies on pClass and Object naming the same class, which
    // each caller must keep in step.
    return static_cast<Object*>(pNode->GetSrcObject(GetFbxBuiltInClassId(pClass), pIndex));
  }
  return pElement->GetDirectArray().GetAt(pIndex);
}

// The position of the first direct entry named pName; -1 when none.
template <typename Element>
int PositionOfName(const Element* pElement, const char* pName) {
  if (!pElement || !pName) return -1;
  const auto& lDirect = pElement->GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    const KFbxObject* lObject = lDirect.GetArray()[i];
    // Null entries are skipped but still take up a position, so the result can be passed to GetAt
    // on the direct array.
    if (lObject && std::strcmp(lObject->GetName(), pName) == 0) return i;
  }
  return -1;
}

// The position of pObject in pElement's direct array; -1 when absent.
template <typename Element, typename Object>
int PositionOf(const Element* pElement, const Object* pObject) {
  const auto& lDirect = pElement->GetDirectArray();
  for (int i = 0; i < lDirect.GetCount(); ++i) {
    if (lDirect.GetArray()[i] == pObject) return i;
  }
  return -1;
}

// Whether pElement's entries join the scene with their container.
bool SharesDirectEntries(const KFbxLayerElement* pElement) {
  // An "Index" element refers to sources of the node instead of entries of its own, so it has
  // nothing to bring along.
  return pElement && (pElement->GetReferenceMode() == KFbxLayerElement::eDIRECT ||
                      pElement->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT);
}

}  // namespace

KFbxLayerContainer::KFbxLayerContainer(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName), mLayers(16) {
  if (pManager) mLayers.SetArena(pManager->GetObjectArena());
}

KFbxLayerContainer::~KFbxLayerContainer() {
  // The elements no other layer refers to go with the layers, once each.
  KTypedArray<KFbxLayerElement*> lElements;
  // The elements must be collected while the layers still exist, because the slots are the only
  // record here of which elements they used. ClearLayers then lowers the use counts that the loop
  // below tests.
  for (int i = 0; i < mLayers.GetCount(); ++i) mLayers.GetAt(i)->GetElements(lElements);
  ClearLayers();
  KZevUdeManager* lManager = GetZevUdeManager();
  KFbxLayerElement** lFirst = lElements.GetArray();
  if (!lManager || !lFirst) return;
  KFbxLayerElement** lLast = lFirst + lElements.GetCount();
  // An element set in two slots or two layers was collected twice. Sorting by address puts equal
  // pointers side by side for unique; without this, the second pass would read an element that had
  // already been released.
  std::sort(lFirst, lLast);
  lLast = std::unique(lFirst, lLast);
  for (KFbxLayerElement** lElement = lFirst; lElement != lLast; ++lElement) {
    // A count above zero means a layer elsewhere still refers to the element, so it stays with the
    // manager.
    if ((*lElement)->GetLayerUseCount() == 0) lManager->ReleaseLayerElement(*lElement);
  }
}

ZEVUDE_DEFINE_CLASS_ID(KFbxLayerContainer, eFbxClassLayerContainer);

KFbxLayerContainer* KFbxLayerContainer::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxLayerContainer*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxLayerContainer::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxLayerContainer* lContainer = new (std::nothrow) KFbxLayerContainer(pManager, pName);
  // Called after construction rather than from the constructor, where a virtual call would not
  // reach the override of a derived class.
  if (lContainer) lContainer->CreateKObject();
  return lContainer;
}

KFbxClassId KFbxLayerContainer::GetClassId() const { return ClassId; }

KFbxObject* KFbxLayerContainer::GetNodeObject() const { return GetNode(); }

// --- layers -----------------------------------------------------------------------------------

int KFbxLayerContainer::GetLayerCount() const { return mLayers.GetCount(); }

// There is no range check here: GetAt gives null for a bad index, and GetLayerOfType relies on
// that when it passes on -1.
KFbxLayer* KFbxLayerContainer::GetLayer(int pIndex) { return mLayers.GetAt(pIndex); }

const KFbxLayer* KFbxLayerContainer::GetLayer(int pIndex) const { return mLayers.GetAt(pIndex); }

int KFbxLayerContainer::CreateLayer() {
  KFbxLayer* lLayer = new (std::nothrow) KFbxLayer();
  if (!lLayer) return -1;
  const int lIndex = mLayers.Add(lLayer);
  // A layer that did not get into the list has no owner, so it is deleted here.
  if (lIndex < 0) delete lLayer;
  return lIndex;
}

void KFbxLayerContainer::ClearLayers() {
  // Going from the end means no remaining layer has to shift, and removing before deleting means
  // the list never holds a pointer to a deleted layer.
  for (int i = mLayers.GetCount() - 1; i >= 0; --i) {
    KFbxLayer* lLayer = mLayers.GetAt(i);
    mLayers.RemoveAt(i);
    delete lLayer;
  }
  mLayers.Clear();
}

KFbxLayer* KFbxLayerContainer::GetOrCreateLayer(int pIndex) {
  if (pIndex < 0) return nullptr;
  // With one layer present and pIndex 3, layers 1, 2 and 3 are made. If one of them fails, those
  // already made stay in the list.
  while (mLayers.GetCount() <= pIndex) {
    if (CreateLayer() < 0) return nullptr;
  }
  return mLayers.GetAt(pIndex);
}

int KFbxLayerContainer::GetLayerCountOfType(int pType, bool pIsUV) const {
  int lCount = 0;
  for (int i = 0; i < mLayers.GetCount(); ++i) {
    const KFbxLayer* lLayer = mLayers.GetAt(i);
    // The UV branch calls GetUVs, which reads type 0 as diffuse. GetLayerIndexOfType uses
    // GetLayerElementOfType instead, so with pIsUV the two methods are sure to agree only for the
    // texture channels, 3 and 10 to 23.
    const KFbxLayerElement* lElement =
        pIsUV ? lLayer->GetUVs(pType) : lLayer->GetLayerElementOfType(pType, false);
    if (lElement) ++lCount;
  }
  return lCount;
}

int KFbxLayerContainer::GetLayerIndexOfType(int pIndex, int pType, bool pIsUV) const {
  if (pIndex < 0) return -1;
  int lFound = 0;
  for (int i = 0; i < mLayers.GetCount(); ++i) {
    if (!mLayers.GetAt(i)->GetLayerElementOfType(pType, pIsUV)) continue;
    // The old value of lFound is compared, then raised. If layers 0 and 2 hold the type and pIndex
    // is 1, layer 0 compares 0, layer 2 compares 1, and 2 is returned.
    if (lFound++ == pIndex) return i;
  }
  return -1;
}

KFbxLayer* KFbxLayerContainer::GetLayerOfType(int pIndex, int pType, bool pIsUV) {
  return GetLayer(GetLayerIndexOfType(pIndex, pType, pIsUV));
}

// --- materials and textures -----------------------------------------------------------------

int KFbxLayerContainer::GetMaterialCount(int pLayerIndex) const {
  const KFbxLayer* lLayer = GetLayer(pLayerIndex);
  return CountEntries(lLayer ? lLayer->GetMaterials() : nullptr, GetNodeObject(),
                      eFbxClassSurfaceMaterial);
}

KFbxSurfaceMaterial* KFbxLayerContainer::GetMaterial(int pIndex, int pLayerIndex) const {
  const KFbxLayer* lLayer = GetLayer(pLayerIndex);
  return EntryAt<KFbxLayerElementMaterial, KFbxSurfaceMaterial>(
      lLayer ? lLayer->GetMaterials() : nullptr, GetNodeObject(), eFbxClassSurfaceMaterial,
      pIndex);
}

int KFbxLayerContainer::GetMaterialIndex(const char* pName, int pLayerIndex) const {
  const KFbxLayer* lLayer = GetLayer(pLayerIndex);
  return PositionOfName(lLayer ? lLayer->GetMaterials() : nullptr, pName);
}

int KFbxLayerContainer::AddMaterial(KFbxSurfaceMaterial* pMaterial, int pLayerIndex) {
  if (!pMaterial) return -1;
  KFbxLayer* lLayer = GetOrCreateLayer(pLayerIndex);
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lLayer || !lManager) return -1;
  KFbxLayerElementMaterial* lElement = lLayer->GetMaterials();
  // SetMaterials returns what it was given, so a failed creation shows up as null in the next
  // test.
  if (!lElement) lElement = lLayer->SetMaterials(lManager->CreateLayerElementMaterial(""));
  if (!lElement) return -1;
  // Tested before the scene is touched. A duplicate gives -1 here, whereas AddTexture gives the
  // existing position.
  if (PositionOf(lElement, pMaterial) >= 0) return -1;
  if (KFbxObject* lScene = GetScene()) lScene->ConnectSrcObject(pMaterial);
  return lElement->GetDirectArray().Add(pMaterial);
}

int KFbxLayerContainer::GetTextureCount(int pLayerIndex, int pType) const {
  const KFbxLayer* lLayer = GetLayer(pLayerIndex);
  return CountEntries(lLayer ? lLayer->GetTextures(pType) : nullptr, GetNodeObject(),
                      eFbxClassTexture);
}

KFbxTexture* KFbxLayerContainer::GetTexture(int pIndex, int pLayerIndex, int pType) const {
  const KFbxLayer* lLayer = GetLayer(pLayerIndex);
  return EntryAt<KFbxLayerElementTexture, KFbxTexture>(
      lLayer ? lLayer->GetTextures(pType) : nullptr, GetNodeObject(), eFbxClassTexture, pIndex);
}

int KFbxLayerContainer::GetTextureIndex(const char* pName, int pLayerIndex, int pType) const {
  const KFbxLayer* lLayer = GetLayer(pLayerIndex);
  return PositionOfName(lLayer ? lLayer->GetTextures(pType) : nullptr, pName);
}

int KFbxLayerContainer::AddTexture(KFbxTexture* pTexture, int pLayerIndex, int pType) {
  // The channel is checked before GetOrCreateLayer, so a wrong type leaves no new layers behind.
  if (!pTexture || !KFbxLayer::IsTextureChannel(pType)) return -1;
  KFbxLayer* lLayer = GetOrCreateLayer(pLayerIndex);
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!lLayer || !lManager) return -1;
  KFbxLayerElementTexture* lElement = lLayer->GetTextures(pType);
  if (!lElement) {
    lElement = lManager->CreateLayerElementTexture("");
    // SetTextures also gives the new element the data type of its channel, so the element should
    // not be put in the slot any other way.
    lLayer->SetTextures(pType, lElement);
  }
  if (!lElement) return -1;
  const int lExisting = PositionOf(lElement, pTexture);
  if (lExisting >= 0) return lExisting;
  if (KFbxObject* lScene = GetScene()) lScene->ConnectSrcObject(pTexture);
  return lElement->GetDirectArray().Add(pTexture);
}

// --- scene and copies -----------------------------------------------------------------------

void KFbxLayerContainer::ConnectToScene(KFbxObject* pScene) {
  ConnectContainerToScene(pScene, GetScene());
}

void KFbxLayerContainer::ConnectContainerToScene(KFbxObject* pScene, KFbxObject* pCurrent) {
  if (pScene == pCurrent) return;
  if (!pScene) {
    KFbxNodeAttribute::ConnectToScene(nullptr);
    return;
  }
  // A container already in another scene is not moved; it has to leave through a null pScene
  // first.
  if (pCurrent) return;
  // Whether a material or texture was asked to join: its sources joining
  // with it may have brought this container in already.
  bool lOthersJoined = false;
  for (int i = 0; i < mLayers.GetCount(); ++i) {
    const KFbxLayer* lLayer = mLayers.GetAt(i);
    const KFbxLayerElementMaterial* lMaterials = lLayer->GetMaterials();
    if (SharesDirectEntries(lMaterials)) {
      for (int j = 0; j < lMaterials->GetDirectArray().GetCount(); ++j) {
        if (KFbxSurfaceMaterial* lMaterial = lMaterials->GetDirectArray().GetAt(j)) {
          lMaterial->ConnectToScene(pScene);
          lOthersJoined = true;
        }
      }
    }
    for (int lChannel = 0; lChannel < KFbxLayer::kChannelCount; ++lChannel) {
      const KFbxLayerElementTexture* lTextures = lLayer->GetChannelTextures(lChannel);
      if (!SharesDirectEntries(lTextures)) continue;
      for (int j = 0; j < lTextures->GetDirectArray().GetCount(); ++j) {
        if (KFbxTexture* lTexture = lTextures->GetDirectArray().GetAt(j)) {
          lTexture->ConnectToScene(pScene);
          lOthersJoined = true;
        }
      }
    }
  }
  // pCurrent was read before the loops and may be out of date once an entry has joined, so the
  // full base call is used. If nothing joined, the container is still without a scene and the null
  // can be passed on directly.
  if (lOthersJoined) {
    KFbxNodeAttribute::ConnectToScene(pScene);
  } else {
    ConnectToSceneFrom(pScene, nullptr);
  }
}

bool KFbxLayerContainer::CopyLayers(const KFbxLayerContainer& pOther) {
  // Without this test, ClearLayers would delete the very layers that are to be copied.
  if (this == &pOther) return true;
  ClearLayers();
  bool lOk = true;
  for (int i = 0; i < pOther.GetLayerCount(); ++i) {
    const int lIndex = CreateLayer();
    if (lIndex < 0) return false;
    // A layer copied only in part is kept and the loop goes on, so the layers keep the order and
    // positions of pOther. Only a failed CreateLayer ends the copy early.
    if (!mLayers.GetAt(lIndex)->Copy(*pOther.GetLayer(i), GetZevUdeManager())) lOk = false;
  }
  return lOk;
}

KFbxLayerContainer& KFbxLayerContainer::Copy(const KFbxLayerContainer& pOther) {
  // The success flag is not passed on; a caller that needs it uses CopyLayers.
  CopyLayers(pOther);
  return *this;
}

}  // namespace zevude_2006_11_1
