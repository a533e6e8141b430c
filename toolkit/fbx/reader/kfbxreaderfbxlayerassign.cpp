// The "Layer" blocks of a geometry: which of the elements read from its
// layer-element blocks each layer holds.

#include <cstring>
#include <type_traits>

#include "core/model/kzevudemanager.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/internal/kfbxlayerelementlists.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxlayercontainer.h"

namespace zevude_2006_11_1 {

namespace {

using fbxlayers::kChannelCount;
using fbxlayers::kChannels;

// A new element of a material or texture list a layer names at position 0
// when the list is empty: all same, direct.
template <typename T>
T* EmptyAllSame(T* pElement) {
  if (pElement) {
    pElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
    pElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
  }
  return pElement;
}

// The two fields of a layer entry's block as a binary file holds them, and
// the file's range of the block.
struct EntryInPlace {
  uint32_t mStart;
  uint32_t mEnd;
  const char* mType;  // mTypeLength bytes, no NUL among them
  size_t mTypeLength;
  int mIndex;
};

// Reads the block [pStart, pEnd) of pData (numbers byte-reversed when pSwap
// is set) where it lies when it is exactly a layer entry as written: a
// "Type" record of one text without a NUL in it, a "TypedIndex" record of
// one 32-bit integer, no nested blocks, then the null record that closes
// the block, every offset and length agreeing (a block a level would parse
// and read alike). False for any other block, damaged or not, which is
// then read through its level (which says what is wrong).
bool ReadEntryAt(const unsigned char* pData, uint32_t pStart, uint32_t pEnd, bool pSwap,
                 EntryInPlace& pEntry) {
  constexpr uint64_t kHeader = kFbxRecordHeaderSize;
  constexpr uint64_t kTypeName = 4;     // "Type"
  constexpr uint64_t kIndexName = 10;   // "TypedIndex"
  constexpr uint64_t kTextHead = 5;     // 'S', the length
  constexpr uint64_t kIndexValue = 5;   // 'I', the number
  // "Type": its header, name and the text's letter and length in the block.
  if (pEnd < pStart || pEnd - pStart < kHeader + kTypeName + kTextHead) return false;
  const unsigned char* lRecord = pData + pStart;
  const uint32_t lTypeEnd = KFbxReadU32(lRecord, pSwap);
  const uint32_t lTextLength = KFbxReadU32(lRecord + kHeader + kTypeName + 1, pSwap);
  const uint64_t lTypeList = kTextHead + uint64_t(lTextLength);
  if (KFbxReadU32(lRecord + 4, pSwap) != 1 || KFbxReadU32(lRecord + 8, pSwap) != lTypeList ||
      lRecord[12] != kTypeName || std::memcmp(lRecord + kHeader, "Type", kTypeName) != 0 ||
      lRecord[kHeader + kTypeName] != 'S' ||
      uint64_t(lTypeEnd) != pStart + kHeader + kTypeName + lTypeList) {
    return false;
  }
  // "TypedIndex" and the null record fill the rest of the block exactly.
  constexpr uint64_t kIndexRecord = kHeader + kIndexName + kIndexValue;
  if (lTypeEnd > pEnd || pEnd - lTypeEnd != kIndexRecord + kHeader) return false;
  const char* const lText =
      reinterpret_cast<const char*>(lRecord + kHeader + kTypeName + kTextHead);
  if (std::memchr(lText, 0, lTextLength)) return false;
  lRecord = pData + lTypeEnd;
  if (uint64_t(KFbxReadU32(lRecord, pSwap)) != lTypeEnd + kIndexRecord ||
      KFbxReadU32(lRecord + 4, pSwap) != 1 || KFbxReadU32(lRecord + 8, pSwap) != kIndexValue ||
      lRecord[12] != kIndexName ||
      std::memcmp(lRecord + kHeader, "TypedIndex", kIndexName) != 0 ||
      lRecord[kHeader + kIndexName] != 'I' || KFbxReadU32(lRecord + kIndexRecord, pSwap) != 0) {
    return false;
  }
  pEntry.mType = lText;
  pEntry.mTypeLength = lTextLength;
  pEntry.mIndex = static_cast<int32_t>(KFbxReadU32(lRecord + kHeader + kIndexName + 1, pSwap));
  return true;
}

// Reads the "Layer" block [pStart, pEnd) of pData where it lies when it is
// as written: "Version" records of one 32-bit integer and "LayerElement"
// records of no values, each with an entry block ReadEntryAt reads, then
// the null record that closes the block, every offset and length agreeing.
// The entries, at most pMax, in file order through pEntries and pCount.
// False for any other block, which is then read through its level.
bool ReadLayerAt(const unsigned char* pData, uint32_t pStart, uint32_t pEnd, bool pSwap,
                 EntryInPlace* pEntries, int pMax, int& pCount) {
  constexpr uint64_t kHeader = kFbxRecordHeaderSize;
  constexpr uint32_t kVersionName = 7;  // "Version"
  constexpr uint32_t kEntryName = 12;   // "LayerElement"
  pCount = 0;
  uint64_t lPosition = pStart;
  for (;;) {
    if (lPosition > pEnd || pEnd - lPosition < kHeader) return false;
    const unsigned char* const lRecord = pData + lPosition;
    const uint32_t lEndOffset = KFbxReadU32(lRecord, pSwap);
    if (lEndOffset == 0) return pEnd - lPosition == kHeader;
    const uint32_t lValueCount = KFbxReadU32(lRecord + 4, pSwap);
    const uint32_t lListLength = KFbxReadU32(lRecord + 8, pSwap);
    const uint32_t lNameLength = lRecord[12];
    const uint64_t lValuesStart = lPosition + kHeader + lNameLength;
    if (lEndOffset <= lPosition || lEndOffset > pEnd ||
        lValuesStart + lListLength > lEndOffset) {
      return false;
    }
    if (lNameLength == kVersionName &&
        std::memcmp(lRecord + kHeader, "Version", kVersionName) == 0) {
      if (lValueCount != 1 || lListLength != 5 || lValuesStart + 5 != lEndOffset ||
          pData[lValuesStart] != 'I') {
        return false;
      }
    } else if (lNameLength == kEntryName &&
               std::memcmp(lRecord + kHeader, "LayerElement", kEntryName) == 0) {
      if (lValueCount != 0 || lListLength != 0 || lValuesStart >= lEndOffset || pCount == pMax) {
        return false;
      }
      EntryInPlace& lEntry = pEntries[pCount];
      lEntry.mStart = static_cast<uint32_t>(lValuesStart);
      lEntry.mEnd = lEndOffset;
      if (!ReadEntryAt(pData, lEntry.mStart, lEntry.mEnd, pSwap, lEntry)) return false;
      ++pCount;
    } else {
      return false;
    }
    lPosition = lEndOffset;
  }
}

// The block of the selected binary entry read where it lies when it is as
// written (ReadEntryAt), its range through pEntry for FieldSkippedBlockEnd;
// false, nothing read, for any other block.
bool ReadEntryInPlace(IFbxObject& pFbx, EntryInPlace& pEntry) {
  bool lSwap = false;
  const unsigned char* const lData = pFbx.FieldReadBlockBytes(pEntry.mStart, pEntry.mEnd, lSwap);
  return lData && ReadEntryAt(lData, pEntry.mStart, pEntry.mEnd, lSwap, pEntry);
}

}  // namespace

bool KFbxReaderFbxCommon::AssignLayers(KFbxLayerContainer& pGeometry, LayerElementLists& pLists,
                                       const char* pName) {
  IFbxObject& lFbx = *mFbx;
  // The "Layer" field by its position when the element fields' pass found
  // it, by name otherwise.
  const int lLayerField = pLists.mLayerField;
  const bool lLayerByName = lLayerField == fbxlayers::kLayerByName;
  KFbxFieldSection* lLevel = lFbx.FieldReadLevel();
  int lLayerFields = 0;
  if (lLayerByName) {
    lLayerFields = lFbx.FieldGetInstanceCount("Layer");
  } else if (lLayerField >= 0 && lLevel) {
    lLayerFields = static_cast<int>(lLevel->GetField(lLayerField).mCount);
  }
  auto lBeginLayer = [&lFbx, lLayerByName, lLayerField] {
    return lLayerByName ? lFbx.FieldReadBegin("Layer") : lFbx.FieldReadBeginField(lLayerField);
  };
  const int lChannels = pLists.mFbx5 ? 1 : kChannelCount;
  const bool lBinary = lFbx.IsBinary();
  bool lOk = true;
  // Every "Layer" field, the last one not followed by a look-up that finds
  // none past it.
  for (int l = 0; lOk && l < lLayerFields && lBeginLayer(); ++l) {
    const int lNumber = lFbx.FieldReadInt();
    // Missing layers up to lNumber are made only for a number the block's
    // own "Layer" fields can account for.
    if (lNumber < 0 || lNumber >= lLayerFields) {
      SetCorrupt(pName, "Layer");
      lOk = false;
    }
    if (!lOk) {
      lFbx.FieldReadEnd();
      continue;
    }
    // A binary "Layer" block as written is read where it lies, entries and
    // all (no level made of it); otherwise its entries are read through its
    // level, each binary one where its block lies when it is as written.
    constexpr int kWholeEntries = 16;
    EntryInPlace lWhole[kWholeEntries];
    int lWholeCount = 0;
    int lEntryField = -1;
    // The entries, made once for each way: kWhole those of lWhole, else
    // those of the field lEntryField, in place when kBinary.
    auto lReadEntries = [&](auto pWhole, auto pBinary) {
      constexpr bool kWhole = decltype(pWhole)::value;
      for (int e = 0;
           lOk && (kWhole ? e < lWholeCount : lFbx.FieldReadBeginField(lEntryField)); ++e) {
        const char* lType = nullptr;
        size_t lLength = 0;
        int lIndex = 0;
        bool lInPlace = kWhole;
        EntryInPlace lEntry;
        if constexpr (kWhole) {
          lEntry = lWhole[e];
        } else if constexpr (decltype(pBinary)::value) {
          lInPlace = ReadEntryInPlace(lFbx, lEntry);
        }
        if (lInPlace) {
          lType = lEntry.mType;
          lLength = lEntry.mTypeLength;
          lIndex = lEntry.mIndex;
        }
        if (lInPlace || lFbx.FieldReadBlockBegin()) {
          while (pGeometry.GetLayerCount() <= lNumber) {
            if (pGeometry.CreateLayer() < 0) break;
          }
          KFbxLayer* lLayer = pGeometry.GetLayer(lNumber);
          if (!lInPlace) {
            // The entry's two fields found by their names where the file holds them.
            const fbxlayers::SmallBlock lBlock(lFbx);
            lType = lBlock.ReadText(fbxlayers::FieldName("Type"), lLength);
            lIndex = lBlock.ReadInt(fbxlayers::FieldName("TypedIndex"), 0);
          }
          if (lIndex < 0) {
            SetCorrupt(pName, "TypedIndex");
            lOk = false;
          } else if (lLayer) {
            const size_t lAt = static_cast<size_t>(lIndex);
            // Whether the element type names pName.
            auto Same = [lType, lLength](const char* pName) {
              return fbxlayers::SameText(lType, lLength, pName);
            };
            auto lPick = [lAt](const auto& pList) { return lAt < pList.size() ? pList[lAt] : nullptr; };
            // The element the slot held before (one the geometry made for
            // itself while its polygons were read) goes after the read when
            // nothing refers to it then.
            KFbxLayerElement* lReplaced = nullptr;
            // A slot of one element kind: what it held is replaced by the
            // gathered element of this index, when there is one.
            auto lPlace = [&](const auto& pList, auto pGet, auto pSet) {
              lReplaced = (lLayer->*pGet)();
              if (auto* lElement = lPick(pList)) (lLayer->*pSet)(lElement);
            };
            if (Same("LayerElementMaterial")) {
              KFbxLayerElementMaterial* lElement = lPick(pLists.mMaterials);
              if (!lElement && lIndex == 0) lElement = EmptyAllSame(mManager.CreateLayerElementMaterial(""));
              lReplaced = lLayer->GetMaterials();
              if (lElement) lLayer->SetMaterials(lElement);
            } else if (Same("LayerElementNormal")) {
              lPlace(pLists.mNormals, &KFbxLayer::GetNormals, &KFbxLayer::SetNormals);
            } else if (Same("LayerElementColor")) {
              lPlace(pLists.mColors, &KFbxLayer::GetVertexColors, &KFbxLayer::SetVertexColors);
            } else if (Same("LayerElementPolygonGroup")) {
              lPlace(pLists.mGroups, &KFbxLayer::GetPolygonGroups, &KFbxLayer::SetPolygonGroups);
            } else if (Same("LayerElementSmoothing")) {
              lPlace(pLists.mSmoothing, &KFbxLayer::GetSmoothing, &KFbxLayer::SetSmoothing);
            } else if (Same("LayerElementUserData")) {
              lPlace(pLists.mUserData, &KFbxLayer::GetUserData, &KFbxLayer::SetUserData);
            } else if (Same("LayerElementVisibility")) {
              lPlace(pLists.mVisibility, &KFbxLayer::GetVisibility, &KFbxLayer::SetVisibility);
            } else {
              for (int c = 0; c < lChannels; ++c) {
                if (Same(kChannels[c].mTextures)) {
                  KFbxLayerElementTexture* lElement = lPick(pLists.mTextures[c]);
                  if (!lElement && lIndex == 0) lElement = EmptyAllSame(mManager.CreateLayerElementTexture(""));
                  lReplaced = lLayer->GetTextures(kChannels[c].mType);
                  if (lElement) lLayer->SetTextures(kChannels[c].mType, lElement);
                  break;
                }
                if (Same(kChannels[c].mUVs)) {
                  lReplaced = lLayer->GetUVs(kChannels[c].mType);
                  if (auto* lElement = lPick(pLists.mUVs[c])) lLayer->SetUVs(lElement, kChannels[c].mType);
                  break;
                }
              }
            }
            if (lReplaced) pLists.mReplaced.push_back(lReplaced);
          }
          if (!lInPlace) {
            lFbx.FieldReadBlockEnd();
          } else if constexpr (!kWhole) {
            lFbx.FieldSkippedBlockEnd(lEntry.mStart, lEntry.mEnd);
          }
        }
        if constexpr (!kWhole) lFbx.FieldReadEnd();
      }
    };
    uint32_t lStart = 0;
    uint32_t lEnd = 0;
    bool lSwap = false;
    const unsigned char* const lData =
        lBinary ? lFbx.FieldReadBlockBytes(lStart, lEnd, lSwap) : nullptr;
    if (lData && ReadLayerAt(lData, lStart, lEnd, lSwap, lWhole, kWholeEntries, lWholeCount)) {
      lReadEntries(std::true_type(), std::true_type());
      lFbx.FieldSkippedBlockEnd(lStart, lEnd);
    } else if (lFbx.FieldReadBlockBegin()) {
      // The block's entries by their field's position, found once (a few
      // compares of lengths among the block's few fields).
      lEntryField = fbxlayers::SmallBlock(lFbx).Find(fbxlayers::FieldName("LayerElement"));
      if (lBinary) {
        lReadEntries(std::false_type(), std::true_type());
      } else {
        lReadEntries(std::false_type(), std::false_type());
      }
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
  }
  return lOk;
}

}  // namespace zevude_2006_11_1
