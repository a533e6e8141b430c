#ifndef ZEVUDE_FBX_INTERNAL_KFBXLAYERELEMENTLISTS_H
#define ZEVUDE_FBX_INTERNAL_KFBXLAYERELEMENTLISTS_H

// What the reading of a geometry's layer-element blocks gathers for its
// "Layer" blocks to place, and the texture channels' field names.

#include <cstddef>
#include <cstring>
#include <vector>

#include "core/model/kfbxfieldinterface.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "geometry/layers/kfbxlayer.h"

namespace zevude_2006_11_1 {
namespace fbxlayers {

constexpr int kChannelCount = KFbxLayer::kChannelCount;

// The texture channels: type number, texture element field, UV element field.
// FBX 5 files know the first (diffuse) only.
struct Channel {
  int mType;
  const char* mTextures;
  const char* mUVs;
};

inline constexpr Channel kChannels[kChannelCount] = {
    {KFbxLayerElement::eDIFFUSE_TEXTURES, "LayerElementTexture", "LayerElementUV"},
    {KFbxLayerElement::eEMISSIVE_TEXTURES, "LayerElementEmissive_Textures",
     "LayerElementEmissiveUV"},
    {KFbxLayerElement::eEMISSIVE_FACTOR_TEXTURES, "LayerElementEmissiveFactorTextures",
     "LayerElementEmissiveFactorUV"},
    {KFbxLayerElement::eAMBIENT_TEXTURES, "LayerElementAmbientTextures", "LayerElementAmbientUV"},
    {KFbxLayerElement::eAMBIENT_FACTOR_TEXTURES, "LayerElementAmbientFactorTextures",
     "LayerElementAmbientFactorUV"},
    {KFbxLayerElement::eDIFFUSE_FACTOR_TEXTURES, "LayerElementDiffuseFactorTextures",
     "LayerElementDiffuseFactorUV"},
    {KFbxLayerElement::eSPECULAR_TEXTURES, "LayerElementSpecularTextures",
     "LayerElementSpecularUV"},
    {KFbxLayerElement::eNORMALMAP_TEXTURES, "LayerElementNormalMapTextures",
     "LayerElementNormalMapUV"},
    {KFbxLayerElement::eSPECULAR_FACTOR_TEXTURES, "LayerElementSpecularFactorTextures",
     "LayerElementSpecularFactorUV"},
    {KFbxLayerElement::eSHININESS_TEXTURES, "LayerElementShininessTextures",
     "LayerElementShininessUV"},
    {KFbxLayerElement::eBUMP_TEXTURES, "LayerElementBumpTextures", "LayerElementBumpUV"},
    {KFbxLayerElement::eTRANSPARENT_TEXTURES, "LayerElementTransparentTextures",
     "LayerElementTransparentUV"},
    {KFbxLayerElement::eTRANSPARENCY_FACTOR_TEXTURES, "LayerElementTransparencyFactorTextures",
     "LayerElementTransparencyFactorUV"},
    {KFbxLayerElement::eREFLECTION_TEXTURES, "LayerElementReflectionTextures",
     "LayerElementReflectionUV"},
    {KFbxLayerElement::eREFLECTION_FACTOR_TEXTURES, "LayerElementReflectionFactorTextures",
     "LayerElementReflectionFactorUV"},
};

// Whether the pLength bytes at pText are pName whole.
inline bool SameText(const char* pText, size_t pLength, const char* pName) {
  return std::strlen(pName) == pLength && std::memcmp(pText, pName, pLength) == 0;
}

// The text of the next field pField of the current block where the file
// holds it (pLength bytes, no NUL after them; valid while the block is
// read): names are compared in place, not copied. "" when there is none.
inline const char* ReadFieldText(KFbx& pFbx, const char* pField, size_t& pLength) {
  pLength = 0;
  if (!pFbx.FieldReadBegin(pField)) return "";
  const char* lText = pFbx.FieldReadText(pLength);
  pFbx.FieldReadEnd();
  return lText;
}

}  // namespace fbxlayers

struct KFbxReaderFbxCommon::LayerElementLists {
  // The element lists a block may hold besides the texture channels', then
  // the channels' texture fields, then their UV fields.
  static constexpr int kElementFields = 7 + 2 * fbxlayers::kChannelCount;
  bool mFbx5 = false;
  // The position of each element field among the current block's fields
  // (set when the block's fields are first looked through); -1 when the
  // field is looked for by name.
  int mFields[kElementFields];
  std::vector<KFbxLayerElementMaterial*> mMaterials;
  std::vector<KFbxLayerElementNormal*> mNormals;
  std::vector<KFbxLayerElementColor*> mColors;
  std::vector<KFbxLayerElementPolygonGroup*> mGroups;
  std::vector<KFbxLayerElementTexture*> mTextures[fbxlayers::kChannelCount];
  std::vector<KFbxLayerElementUV*> mUVs[fbxlayers::kChannelCount];
  std::vector<KFbxLayerElementSmoothing*> mSmoothing;
  std::vector<KFbxLayerElementUserData*> mUserData;  // null for a field without a block
  std::vector<KFbxLayerElementVisibility*> mVisibility;
  // What the "Layer" blocks took out of a slot.
  std::vector<KFbxLayerElement*> mReplaced;
};

}  // namespace zevude_2006_11_1

#endif
