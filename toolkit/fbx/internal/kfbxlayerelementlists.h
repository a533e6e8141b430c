#ifndef ZEVUDE_FBX_INTERNAL_KFBXLAYERELEMENTLISTS_H
#define ZEVUDE_FBX_INTERNAL_KFBXLAYERELEMENTLISTS_H

// What the reading of a geometry's layer-element blocks gathers for its
// "Layer" blocks to place, and the texture channels' field names.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/base/kasciitext.h"
#include "core/model/kfbxfieldinterface.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "geometry/layers/kfbxlayer.h"

namespace zevude_2006_11_1 {
namespace fbxlayers {

constexpr int kChannelCount = KFbxLayer::kChannelCount;

// A field position that stands for "looked up by name".
constexpr int kLayerByName = -2;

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

// A field name known when compiled, with its length.
template <size_t pLength>
constexpr KFbxFieldName FieldName(const char (&pName)[pLength]) {
  return KFbxFieldName{pName, static_cast<int>(pLength - 1)};
}

// The fields of a small block (an element's, a layer entry's) found by a
// walk over their names where the file holds them, whole and without
// regard to ASCII case as a look-up by name finds them: a few compares of
// lengths instead of a search of the block's index. The reads are those by
// name, of the next instance of the field. A block of many fields, or a
// file without levels, is looked up by name. Used while the block current
// when it was made is.
class SmallBlock {
 public:
  explicit SmallBlock(IFbxObject& pFbx) : mFbx(pFbx), mLevel(pFbx.FieldReadLevel()) {}
  SmallBlock(const SmallBlock&) = delete;
  SmallBlock& operator=(const SmallBlock&) = delete;

  // The position of the field pName among the block's fields; -1 when the
  // block has none.
  int Find(const KFbxFieldName& pName) const {
    if (!mLevel) return -1;
    const int lFields = mLevel->GetFieldCount();
    if (lFields > kFewFields) return mLevel->FindField(pName.mName);
    const size_t lLength = static_cast<size_t>(pName.mLength);
    for (int f = 0; f < lFields; ++f) {
      const KFbxFieldInstance& lFirst = mLevel->GetInstance(mLevel->GetField(f), 0);
      if (lFirst.mNameLength == lLength &&
          EqualNoCase(reinterpret_cast<const char*>(mLevel->mData + lFirst.mNameOffset),
                      pName.mName, lLength)) {
        return f;
      }
    }
    return -1;
  }
  // FieldReadBegin(pName).
  bool Begin(const KFbxFieldName& pName) const {
    if (!mLevel) return mFbx.FieldReadBegin(pName.mName);
    return mFbx.FieldReadBeginField(Find(pName));
  }
  // The reads by name with a default: the default, nothing else changed,
  // when the block has no instance of the field left.
  int ReadInt(const KFbxFieldName& pName, int pDefault) const {
    if (!BeginNext(pName)) return pDefault;
    const int lValue = mFbx.FieldReadInt();
    mFbx.FieldReadEnd();
    return lValue;
  }
  double ReadDouble(const KFbxFieldName& pName, double pDefault) const {
    if (!BeginNext(pName)) return pDefault;
    const double lValue = mFbx.FieldReadDouble();
    mFbx.FieldReadEnd();
    return lValue;
  }
  const char* ReadString(const KFbxFieldName& pName, const char* pDefault) const {
    if (!BeginNext(pName)) return pDefault;
    const char* lValue = mFbx.FieldReadString();
    mFbx.FieldReadEnd();
    return lValue;
  }
  // The text of the next instance of pName where the file holds it
  // (pLength bytes, no NUL after them; valid while the block is read); ""
  // when there is none.
  const char* ReadText(const KFbxFieldName& pName, size_t& pLength) const {
    pLength = 0;
    if (!Begin(pName)) return "";
    const char* lText = mFbx.FieldReadText(pLength);
    mFbx.FieldReadEnd();
    return lText;
  }

 private:
  // Blocks of more fields are searched through their index.
  static constexpr int kFewFields = 8;

  // Selects the next instance of pName, as a read by name with a default
  // does: false, and no selection changed, when there is none.
  bool BeginNext(const KFbxFieldName& pName) const {
    if (!mLevel) return mFbx.FieldReadBegin(pName.mName);
    const int lField = Find(pName);
    if (lField < 0) return false;
    const KFbxField& lEntry = mLevel->GetField(lField);
    return lEntry.mCursor < lEntry.mCount && mFbx.FieldReadBeginField(lField);
  }

  IFbxObject& mFbx;
  KFbxFieldSection* mLevel;
};

// Whether every one of the pCount values at pValues lies in [pLowest,
// pEnd): the largest distance from pLowest, in a loop without exits the
// compiler runs several values at a time.
inline bool AllInRange(const int32_t* pValues, int pCount, int32_t pLowest, int32_t pEnd) {
  if (pCount <= 0) return true;
  if (pEnd <= pLowest) return false;
  const uint32_t lSpan = static_cast<uint32_t>(static_cast<int64_t>(pEnd) - pLowest);
  uint32_t lFarthest = 0;
  for (int i = 0; i < pCount; ++i) {
    const uint32_t lDistance = static_cast<uint32_t>(pValues[i]) - static_cast<uint32_t>(pLowest);
    lFarthest = lDistance > lFarthest ? lDistance : lFarthest;
  }
  return lFarthest < lSpan;
}

// A list of the elements of one kind a geometry's block holds: most hold
// one or two, kept in place; more move to the heap.
template <typename T>
class ElementList {
 public:
  void push_back(T* pElement) {
    if (mMany.empty() && mCount < kFew) {
      mFew[mCount++] = pElement;
      return;
    }
    if (mMany.empty()) mMany.assign(mFew, mFew + mCount);
    mMany.push_back(pElement);
    ++mCount;
  }
  size_t size() const { return mCount; }
  bool empty() const { return mCount == 0; }
  T* operator[](size_t pAt) const { return begin()[pAt]; }
  T* const* begin() const { return mMany.empty() ? mFew : mMany.data(); }
  T* const* end() const { return begin() + mCount; }

 private:
  static constexpr size_t kFew = 2;
  T* mFew[kFew] = {};
  size_t mCount = 0;
  std::vector<T*> mMany;
};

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
  // The position of the "Layer" field among the current block's fields,
  // found in the same pass: -1 when the block has none, kLayerByName when
  // it is looked up by name (fbxlayers::kLayerByName).
  int mLayerField = fbxlayers::kLayerByName;
  fbxlayers::ElementList<KFbxLayerElementMaterial> mMaterials;
  fbxlayers::ElementList<KFbxLayerElementNormal> mNormals;
  fbxlayers::ElementList<KFbxLayerElementColor> mColors;
  fbxlayers::ElementList<KFbxLayerElementPolygonGroup> mGroups;
  fbxlayers::ElementList<KFbxLayerElementTexture> mTextures[fbxlayers::kChannelCount];
  fbxlayers::ElementList<KFbxLayerElementUV> mUVs[fbxlayers::kChannelCount];
  fbxlayers::ElementList<KFbxLayerElementSmoothing> mSmoothing;
  fbxlayers::ElementList<KFbxLayerElementUserData> mUserData;  // null for a field without a block
  fbxlayers::ElementList<KFbxLayerElementVisibility> mVisibility;
  // What the "Layer" blocks took out of a slot.
  fbxlayers::ElementList<KFbxLayerElement> mReplaced;
};

}  // namespace zevude_2006_11_1

#endif
