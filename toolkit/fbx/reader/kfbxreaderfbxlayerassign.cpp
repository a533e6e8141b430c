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
// the block itself.
struct EntryInPlace {
  KFbxRecordCursor mBlock;
  const char* mType;  // mTypeLength bytes, no NUL among them
  size_t mTypeLength;
  int mIndex;
};

// Reads the block of pEntry.mBlock where it lies when it is exactly a layer
// entry as written: a "Type" record of one text without a NUL in it, a
// "TypedIndex" record of one 32-bit integer, no nested blocks, then the
// null record that closes the block, every offset and length agreeing (a
// block a level would parse and read alike). False for any other block,
// damaged or not, which is then read through its level (which says what is
// wrong).
bool ReadEntryInPlace(EntryInPlace& pEntry) {
  KFbxRecordCursor lBlock = pEntry.mBlock;
  KFbxRecord lType;
  KFbxRecord lIndex;
  KFbxRecord lNull;
  if (lBlock.Next(lType) != KFbxRecordStep::eRecord || lBlock.Next(lIndex) != KFbxRecordStep::eRecord ||
      lBlock.Next(lNull) != KFbxRecordStep::eClosed || lType.HasBlock() || lIndex.HasBlock() ||
      !lType.IsNamed("Type", 4) || !lIndex.IsNamed("TypedIndex", 10)) {
    return false;
  }
  // "Type": one text filling its list; "TypedIndex": one 32-bit integer.
  size_t lLength = 0;
  const char* const lText = lBlock.OneText(lType, lLength);
  if (!lText || std::memchr(lText, 0, lLength) || !lBlock.OneInt(lIndex, pEntry.mIndex)) {
    return false;
  }
  pEntry.mType = lText;
  pEntry.mTypeLength = lLength;
  return true;
}

// Reads the "Layer" block of pBlock where it lies when it is as written:
// "Version" records of one 32-bit integer and "LayerElement" records of no
// values, each with an entry block ReadEntryInPlace reads, then the null
// record that closes the block, every offset and length agreeing. The
// entries, at most pMax, in file order through pEntries and pCount. False
// for any other block, which is then read through its level.
bool ReadLayerInPlace(KFbxRecordCursor pBlock, EntryInPlace* pEntries, int pMax, int& pCount) {
  pCount = 0;
  KFbxRecord lRecord;
  for (;;) {
    const KFbxRecordStep lStep = pBlock.Next(lRecord);
    if (lStep == KFbxRecordStep::eClosed) return true;
    if (lStep != KFbxRecordStep::eRecord) return false;
    if (lRecord.IsNamed("Version", 7)) {
      if (lRecord.mValueCount != 1 || lRecord.HasBlock() ||
          lRecord.mValuesEnd - lRecord.mValues != 5 || *pBlock.At(lRecord.mValues) != 'I') {
        return false;
      }
    } else if (lRecord.IsNamed("LayerElement", 12)) {
      if (lRecord.mValueCount != 0 || lRecord.mValuesEnd != lRecord.mValues ||
          !lRecord.HasBlock() || pCount == pMax) {
        return false;
      }
      EntryInPlace& lEntry = pEntries[pCount];
      lEntry.mBlock = pBlock.Block(lRecord);
      if (!ReadEntryInPlace(lEntry)) return false;
      ++pCount;
    } else {
      return false;
    }
  }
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
          lInPlace = lFbx.FieldReadBlockInPlace(lEntry.mBlock) && ReadEntryInPlace(lEntry);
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
            lFbx.FieldEndBlockInPlace(lEntry.mBlock);
          }
        }
        if constexpr (!kWhole) lFbx.FieldReadEnd();
      }
    };
    KFbxRecordCursor lBlock;
    if (lBinary && lFbx.FieldReadBlockInPlace(lBlock) &&
        ReadLayerInPlace(lBlock, lWhole, kWholeEntries, lWholeCount)) {
      lReadEntries(std::true_type(), std::true_type());
      lFbx.FieldEndBlockInPlace(lBlock);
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
