/*
 * Keeps a layer's references to its elements: one slot for each fixed kind, plus a UV and a
 * texture slot for each channel. Slots are changed through Refer, so an element's count of layer
 * uses follows the number of slots that hold it. Callers name channels by element type, which
 * ChannelIndex turns into a slot position for the getters and setters. Copying does not share
 * elements: it fills the slots with new ones made by the manager.
 */
#include "geometry/layers/kfbxlayer.h"

#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

// The channel data type of each texture channel, in channel order.
const KFbxTypeHandle* const kChannelDataTypes[KFbxLayer::kChannelCount] = {
    &DTDiffuse,      &DTEmissive, &DTEmissiveFactor, &DTAmbient,     &DTAmbientFactor,
    &DTDiffuseFactor, &DTSpecular, &DTNormalMap,      &DTSpecularFactor, &DTShininess,
    &DTBump,         &DTTransparent, &DTTransparencyFactor, &DTReflection,
    &DTReflectionFactor};

// A new element of pSource's kind through pMake, filled from pSource; null
// when it cannot be made. pOk turns false when making or filling failed.
template <typename T, typename Make>
T* CopyElement(const T* pSource, Make pMake, bool& pOk) {
  // An empty source slot is no failure: the copy's slot stays empty and pOk keeps its value.
  if (!pSource) return nullptr;
  T* lCopy = pMake();
  if (!lCopy) {
    pOk = false;
    return nullptr;
  }
  // An element that could not be filled completely is still returned and takes its slot; only pOk
  // tells the caller.
  if (!lCopy->Copy(*pSource)) pOk = false;
  return lCopy;
}

// Points pSlot to pElement, moving the count of layer uses from the element
// held before to the new one; returns pElement.
template <typename T>
T* Refer(T*& pSlot, T* pElement) {
  if (pSlot == pElement) return pElement;
  // The new element is counted before the old one gives up its use, and the slot changes last.
  if (pElement) pElement->AddLayerUse();
  if (pSlot) pSlot->RemoveLayerUse();
  pSlot = pElement;
  return pElement;
}

// Empties a slot, giving back the use of the element it held; an empty slot is left as it is.
template <typename T>
void Drop(T*& pSlot) {
  // The cast is needed because T cannot be deduced from a bare nullptr.
  Refer(pSlot, static_cast<T*>(nullptr));
}

}  // namespace

KFbxLayer::KFbxLayer() = default;

KFbxLayer::~KFbxLayer() { Clear(); }

// Uses are given back slot by slot, so an element held by two slots gives back two.
void KFbxLayer::Clear() {
  Drop(mNormals);
  Drop(mMaterials);
  Drop(mPolygonGroups);
  Drop(mVertexColors);
  Drop(mSmoothing);
  Drop(mUserData);
  Drop(mVisibility);
  for (int i = 0; i < kChannelCount; ++i) {
    Drop(mUVs[i]);
    Drop(mTextures[i]);
  }
}

// Appends to pElements without emptying it first. An element held by several slots is added once
// for each of them.
void KFbxLayer::GetElements(KTypedArray<KFbxLayerElement*>& pElements) const {
  const KFbxLayerElement* const lFixed[] = {mNormals,   mMaterials, mPolygonGroups, mVertexColors,
                                            mSmoothing, mUserData,  mVisibility};
  for (const KFbxLayerElement* lElement : lFixed) {
    if (lElement) pElements.Add(const_cast<KFbxLayerElement*>(lElement));
  }
  for (int i = 0; i < kChannelCount; ++i) {
    if (mUVs[i]) pElements.Add(mUVs[i]);
    if (mTextures[i]) pElements.Add(mTextures[i]);
  }
}

// Returns what it was given, null included, so InitNormals can pass a newly made element straight
// in and test the result once.
KFbxLayerElementNormal* KFbxLayer::SetNormals(KFbxLayerElementNormal* pElement) {
  return Refer(mNormals, pElement);
}
KFbxLayerElementMaterial* KFbxLayer::SetMaterials(KFbxLayerElementMaterial* pElement) {
  return Refer(mMaterials, pElement);
}
KFbxLayerElementPolygonGroup* KFbxLayer::SetPolygonGroups(
    KFbxLayerElementPolygonGroup* pElement) {
  return Refer(mPolygonGroups, pElement);
}
KFbxLayerElementColor* KFbxLayer::SetVertexColors(KFbxLayerElementColor* pElement) {
  return Refer(mVertexColors, pElement);
}
KFbxLayerElementSmoothing* KFbxLayer::SetSmoothing(KFbxLayerElementSmoothing* pElement) {
  return Refer(mSmoothing, pElement);
}
KFbxLayerElementUserData* KFbxLayer::SetUserData(KFbxLayerElementUserData* pElement) {
  return Refer(mUserData, pElement);
}
KFbxLayerElementVisibility* KFbxLayer::SetVisibility(KFbxLayerElementVisibility* pElement) {
  return Refer(mVisibility, pElement);
}

// Channel 0 is diffuse; the other types follow from 1 in enum order. For example,
// eEMISSIVE_TEXTURES + 6 gives 7, the position of DTNormalMap in kChannelDataTypes, so that table
// must keep the same order. With pUVLookup, eUNDEFINED also means channel 0. Other types give -1.
int KFbxLayer::ChannelIndex(int pType, bool pUVLookup) {
  if (pType == KFbxLayerElement::eDIFFUSE_TEXTURES) return 0;
  if (pUVLookup && pType == KFbxLayerElement::eUNDEFINED) return 0;
  if (pType >= KFbxLayerElement::eEMISSIVE_TEXTURES &&
      pType <= KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES) {
    return pType - KFbxLayerElement::eEMISSIVE_TEXTURES + 1;
  }
  return -1;
}

// The reverse of ChannelIndex: channel 3 gives eEMISSIVE_TEXTURES + 2, which maps back to 3. A
// channel out of range gives eUNDEFINED.
int KFbxLayer::GetChannelType(int pChannel) {
  if (pChannel == 0) return KFbxLayerElement::eDIFFUSE_TEXTURES;
  if (pChannel > 0 && pChannel < kChannelCount) {
    return KFbxLayerElement::eEMISSIVE_TEXTURES + pChannel - 1;
  }
  return KFbxLayerElement::eUNDEFINED;
}

KFbxTypeHandle KFbxLayer::GetChannelDataType(int pType) {
  const int lChannel = ChannelIndex(pType, false);
  // The table holds addresses, so the handle's value is read at the time of the call, not when the
  // table is set up.
  return lChannel < 0 ? DTNone : *kChannelDataTypes[lChannel];
}

// Reads eUNDEFINED as the diffuse channel; SetUVs does not, and ignores that type.
KFbxLayerElementUV* KFbxLayer::GetUVs(int pType) const {
  const int lChannel = ChannelIndex(pType, true);
  return lChannel < 0 ? nullptr : mUVs[lChannel];
}

void KFbxLayer::SetUVs(KFbxLayerElementUV* pElement, int pType) {
  const int lChannel = ChannelIndex(pType, false);
  if (lChannel >= 0) Refer(mUVs[lChannel], pElement);
}

KFbxLayerElementTexture* KFbxLayer::GetTextures(int pType) const {
  const int lChannel = ChannelIndex(pType, false);
  return lChannel < 0 ? nullptr : mTextures[lChannel];
}

void KFbxLayer::SetTextures(int pType, KFbxLayerElementTexture* pElement) {
  const int lChannel = ChannelIndex(pType, false);
  if (lChannel < 0) return;
  Refer(mTextures[lChannel], pElement);
  // An element set for several channels carries the data type of the last one; emptying a slot
  // leaves the type on the element.
  if (pElement) pElement->mChannelDataType = *kChannelDataTypes[lChannel];
}

KFbxLayerElement* KFbxLayer::GetLayerElementOfType(int pType, bool pIsUV) const {
  switch (pType) {
    case KFbxLayerElement::eNORMAL:
      return mNormals;
    case KFbxLayerElement::eMATERIAL:
      return mMaterials;
    case KFbxLayerElement::ePOLYGON_GROUP:
      return mPolygonGroups;
    case KFbxLayerElement::eUV:
      return GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    case KFbxLayerElement::eVERTEX_COLOR:
      return mVertexColors;
    case KFbxLayerElement::eSMOOTHING:
      return mSmoothing;
    case KFbxLayerElement::eUSER_DATA:
      return mUserData;
    case KFbxLayerElement::eVISIBILITY:
      return mVisibility;
    default:
      break;
  }
  // This check keeps eUNDEFINED from reaching GetUVs, which would answer with the diffuse UVs.
  if (ChannelIndex(pType, false) < 0) return nullptr;
  if (pIsUV) return GetUVs(pType);
  return GetTextures(pType);
}

// A failure does not stop the copy: the remaining slots are still filled and the result is false.
// An element that sits in two source slots becomes two separate copies here.
bool KFbxLayer::Copy(const KFbxLayer& pSource, KZevUdeManager* pManager) {
  if (!pManager) return false;
  // Must come before Clear, which would otherwise empty the source as well.
  if (this == &pSource) return true;
  Clear();
  bool lOk = true;
  Refer(mNormals, CopyElement(
      pSource.mNormals, [pManager] { return pManager->CreateLayerElementNormal(""); }, lOk));
  Refer(mMaterials, CopyElement(
      pSource.mMaterials, [pManager] { return pManager->CreateLayerElementMaterial(""); }, lOk));
  Refer(mPolygonGroups, CopyElement(
      pSource.mPolygonGroups,
      [pManager] { return pManager->CreateLayerElementPolygonGroup(""); }, lOk));
  Refer(mVertexColors, CopyElement(
      pSource.mVertexColors, [pManager] { return pManager->CreateLayerElementColor(""); }, lOk));
  Refer(mSmoothing, CopyElement(
      pSource.mSmoothing, [pManager] { return pManager->CreateLayerElementSmoothing(""); },
      lOk));
  Refer(mVisibility, CopyElement(
      pSource.mVisibility, [pManager] { return pManager->CreateLayerElementVisibility(""); },
      lOk));
  // A user-data element is made as a copy of the source (id, data types,
  // names, values), then takes its modes and name.
  const KFbxLayerElementUserData* lUserData = pSource.mUserData;
  // The source is dereferenced only inside the lambda, which CopyElement does not call for a null
  // source.
  Refer(mUserData, CopyElement(
      lUserData,
      [pManager, lUserData] { return pManager->CreateLayerElementUserDataCopy("", *lUserData); },
      lOk));
  for (int i = 0; i < kChannelCount; ++i) {
    Refer(mUVs[i], CopyElement(
        pSource.mUVs[i], [pManager] { return pManager->CreateLayerElementUV(""); }, lOk));
    Refer(mTextures[i], CopyElement(
        pSource.mTextures[i], [pManager] { return pManager->CreateLayerElementTexture(""); },
        lOk));
  }
  return lOk;
}

}  // namespace zevude_2006_11_1
