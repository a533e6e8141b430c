// The "Layer" blocks of a geometry: which of the elements read from its
// layer-element blocks each layer holds.

#include "core/model/kzevudemanager.h"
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
    if (lOk && lFbx.FieldReadBlockBegin()) {
      // The block's entries by their field's position, found once.
      const int lEntryField = lFbx.FieldFindIndex("LayerElement");
      while (lOk && lFbx.FieldReadBeginField(lEntryField)) {
        if (lFbx.FieldReadBlockBegin()) {
          while (pGeometry.GetLayerCount() <= lNumber) {
            if (pGeometry.CreateLayer() < 0) break;
          }
          KFbxLayer* lLayer = pGeometry.GetLayer(lNumber);
          // The entry's two fields found by their names where the file holds them.
          const fbxlayers::SmallBlock lEntry(lFbx);
          size_t lLength = 0;
          const char* lType = lEntry.ReadText(fbxlayers::FieldName("Type"), lLength);
          const int lIndex = lEntry.ReadInt(fbxlayers::FieldName("TypedIndex"), 0);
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
          lFbx.FieldReadBlockEnd();
        }
        lFbx.FieldReadEnd();
      }
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
  }
  return lOk;
}

}  // namespace zevude_2006_11_1
