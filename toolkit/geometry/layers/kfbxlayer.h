#ifndef ZEVUDE_GEOMETRY_KFBXLAYER_H
#define ZEVUDE_GEOMETRY_KFBXLAYER_H

#include "core/base/kobjectarena.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxtypehandle.h"

namespace zevude_2006_11_1 {

class KZevUdeManager;

// One layer of a geometry: a fixed set of slots, each referring to at most one
// layer element (normals, materials, polygon groups, vertex colours,
// smoothing, user data, visibility, and a UV slot and a texture slot for each
// of the fifteen texture channels: 3 diffuse and 10 to 23, see
// KFbxLayerElement::ELayerElementType).
//
// A layer never owns its elements: they belong to the SDK manager that made
// them. Clearing a slot, clearing the layer or deleting it leaves every
// element alive, and several layers may refer to the same element. The layer
// counts its references on each element (KFbxLayerElement::GetLayerUseCount)
// so that a geometry being destroyed frees the elements of its layers that
// no other layer refers to (KFbxLayerContainer).
class KFbxLayer {
 public:
  // Drawn from the arena of the manager making or reading it, when there is
  // one.
  ZEVUDE_ARENA_ALLOCATED

  // Every slot empty.
  KFbxLayer();
  // Clear: the elements stay with their manager.
  virtual ~KFbxLayer();

  KFbxLayer(const KFbxLayer&) = delete;
  KFbxLayer& operator=(const KFbxLayer&) = delete;

  // Empties every slot.
  void Clear();
  // Appends the element of every slot that holds one to pElements (an
  // element in two slots twice).
  void GetElements(KTypedArray<KFbxLayerElement*>& pElements) const;

  // The fixed slots. Each setter stores the element it receives (null empties
  // the slot) and returns it; a getter gives null for an empty slot.
  KFbxLayerElementNormal* GetNormals() const { return mNormals; }
  KFbxLayerElementNormal* SetNormals(KFbxLayerElementNormal* pElement);
  KFbxLayerElementMaterial* GetMaterials() const { return mMaterials; }
  KFbxLayerElementMaterial* SetMaterials(KFbxLayerElementMaterial* pElement);
  KFbxLayerElementPolygonGroup* GetPolygonGroups() const { return mPolygonGroups; }
  KFbxLayerElementPolygonGroup* SetPolygonGroups(KFbxLayerElementPolygonGroup* pElement);
  KFbxLayerElementColor* GetVertexColors() const { return mVertexColors; }
  KFbxLayerElementColor* SetVertexColors(KFbxLayerElementColor* pElement);
  KFbxLayerElementSmoothing* GetSmoothing() const { return mSmoothing; }
  KFbxLayerElementSmoothing* SetSmoothing(KFbxLayerElementSmoothing* pElement);
  KFbxLayerElementUserData* GetUserData() const { return mUserData; }
  KFbxLayerElementUserData* SetUserData(KFbxLayerElementUserData* pElement);
  KFbxLayerElementVisibility* GetVisibility() const { return mVisibility; }
  KFbxLayerElementVisibility* SetVisibility(KFbxLayerElementVisibility* pElement);

  // The UV element of a texture channel: types 0 and 3 give the diffuse UVs,
  // 10 to 23 the channel's; any other type gives null.
  KFbxLayerElementUV* GetUVs(int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  // Stores pElement in the UV slot of type 3 or 10 to 23; any other type
  // (0 and 5 included) stores nothing.
  void SetUVs(KFbxLayerElementUV* pElement, int pType = KFbxLayerElement::eDIFFUSE_TEXTURES);
  // The texture element of channel 3 or 10 to 23; null for any other type.
  KFbxLayerElementTexture* GetTextures(int pType) const;
  // GetTextures(GetChannelType(pChannel)): the texture element at channel
  // position pChannel (0 to kChannelCount - 1); null for another position.
  KFbxLayerElementTexture* GetChannelTextures(int pChannel) const {
    return pChannel >= 0 && pChannel < kChannelCount ? mTextures[pChannel] : nullptr;
  }
  // Stores pElement in the texture slot of channel 3 or 10 to 23 and, when it
  // is not null, sets its channel data type to the channel's ("Diffuse",
  // "Emissive" ... "ReflectionFactor"); any other type stores nothing.
  void SetTextures(int pType, KFbxLayerElementTexture* pElement);

  // The element of any type number: 1, 2, 4, 6, 7, 8 and 9 their fixed slots
  // whatever pIsUV; 5 the diffuse UVs; 3 and 10 to 23 the channel's texture
  // element, or its UV element with pIsUV. Null for 0 and every other number.
  KFbxLayerElement* GetLayerElementOfType(int pType, bool pIsUV = false) const;

  // The UV slots by channel.
  KFbxLayerElementUV* GetDiffuseUV() const { return GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES); }
  KFbxLayerElementUV* GetEmissiveUV() const { return GetUVs(KFbxLayerElement::eEMISSIVE_TEXTURES); }
  KFbxLayerElementUV* GetEmissiveFactorUV() const {
    return GetUVs(KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES);
  }
  KFbxLayerElementUV* GetAmbientUV() const { return GetUVs(KFbxLayerElement::eAMBIENT_TEXTURES); }
  KFbxLayerElementUV* GetAmbientFactorUV() const {
    return GetUVs(KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES);
  }
  KFbxLayerElementUV* GetDiffuseFactorUV() const {
    return GetUVs(KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES);
  }
  KFbxLayerElementUV* GetSpecularUV() const { return GetUVs(KFbxLayerElement::eSPECULAR_TEXTURES); }
  KFbxLayerElementUV* GetSpecularFactorUV() const {
    return GetUVs(KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES);
  }
  KFbxLayerElementUV* GetShininessUV() const {
    return GetUVs(KFbxLayerElement::eSHININESS_TEXTURES);
  }
  KFbxLayerElementUV* GetNormalMapUV() const {
    return GetUVs(KFbxLayerElement::eNORMALMAP_TEXTURES);
  }
  KFbxLayerElementUV* GetBumpUV() const { return GetUVs(KFbxLayerElement::eBUMP_TEXTURES); }
  KFbxLayerElementUV* GetTransparentUV() const {
    return GetUVs(KFbxLayerElement::eTRANSPARENT_TEXTURES);
  }
  KFbxLayerElementUV* GetTransparencyFactorUV() const {
    return GetUVs(KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES);
  }
  KFbxLayerElementUV* GetReflectionUV() const {
    return GetUVs(KFbxLayerElement::eREFLECTION_TEXTURES);
  }
  KFbxLayerElementUV* GetReflectionFactorUV() const {
    return GetUVs(KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES);
  }

  // The texture slots by channel; each setter is SetTextures of its channel
  // and returns the element.
#define ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Name, Type)                              \
  KFbxLayerElementTexture* Get##Name##Textures() const { return GetTextures(Type); } \
  KFbxLayerElementTexture* Set##Name##Textures(KFbxLayerElementTexture* pElement) { \
    SetTextures(Type, pElement);                                               \
    return pElement;                                                           \
  }
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Emissive, KFbxLayerElement::eEMISSIVE_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(EmissiveFactor, KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Ambient, KFbxLayerElement::eAMBIENT_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(AmbientFactor, KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Diffuse, KFbxLayerElement::eDIFFUSE_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(DiffuseFactor, KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Specular, KFbxLayerElement::eSPECULAR_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(SpecularFactor, KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Shininess, KFbxLayerElement::eSHININESS_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(NormalMap, KFbxLayerElement::eNORMALMAP_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Bump, KFbxLayerElement::eBUMP_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Transparent, KFbxLayerElement::eTRANSPARENT_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(TransparencyFactor,
                                KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(Reflection, KFbxLayerElement::eREFLECTION_TEXTURES)
  ZEVUDE_KFBXLAYER_TEXTURE_SLOT(ReflectionFactor, KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES)
#undef ZEVUDE_KFBXLAYER_TEXTURE_SLOT

  // Deep copy: empties every slot, then for each slot set in pSource makes a
  // new element of the same kind through pManager (named "") holding a copy
  // of the source element (modes, name, arrays; a texture element also its
  // channel data type, blend mode and alpha; a user-data element its id,
  // data types, names and values) and stores it in the same slot. The copy
  // never shares an element with pSource. False, nothing changed, for a null
  // manager; false when an element could not be made or filled (its slot
  // then stays empty or holds what fitted). Copying a layer into itself
  // changes nothing.
  bool Copy(const KFbxLayer& pSource, KZevUdeManager* pManager);

  // The number of texture channels, and the channel of each position (3, then
  // 10 to 23).
  static const int kChannelCount = 15;
  static int GetChannelType(int pChannel);
  // Whether pType is a texture channel (3 or 10 to 23).
  static bool IsTextureChannel(int pType) { return ChannelIndex(pType, false) >= 0; }
  // The channel data type of a texture channel; DTNone for other types.
  static KFbxTypeHandle GetChannelDataType(int pType);

 private:
  // The position (0 to 14) of channel pType among the texture channels; -1
  // when pType is no texture channel (pUVLookup also reads 0 as diffuse).
  static int ChannelIndex(int pType, bool pUVLookup);

  KFbxLayerElementNormal* mNormals = nullptr;
  KFbxLayerElementMaterial* mMaterials = nullptr;
  KFbxLayerElementPolygonGroup* mPolygonGroups = nullptr;
  KFbxLayerElementColor* mVertexColors = nullptr;
  KFbxLayerElementSmoothing* mSmoothing = nullptr;
  KFbxLayerElementUserData* mUserData = nullptr;
  KFbxLayerElementVisibility* mVisibility = nullptr;
  KFbxLayerElementUV* mUVs[kChannelCount] = {};
  KFbxLayerElementTexture* mTextures[kChannelCount] = {};
};

}  // namespace zevude_2006_11_1

#endif
