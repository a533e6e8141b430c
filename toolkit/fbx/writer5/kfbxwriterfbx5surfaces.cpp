// The FBX 5 writer's "GeometryLayer" blocks and the NURB and patch fields.
#include <algorithm>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxshapefields.h"
#include "fbx/internal/kfbxtexturefields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "io/plugins/kfbxlayerindices.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

bool IsMesh(const KFbxGeometry& pGeometry) {
  return pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH;
}

// The number of "Texture" blocks written for the layers before pLayer: the
// position of pLayer's first texture in the model's texture list, which the
// texture indices of a "LayerTextureInfo" name.
// The blend mode of a layer without textures, as a reader takes it.
constexpr int kDefaultBlendMode = 2;

// pIndex, or 0 when it is not below pCount.
int IndexOrZero(int pIndex, int pCount) { return pIndex >= 0 && pIndex < pCount ? pIndex : 0; }

}  // namespace

std::vector<KFbxTexture*> KFbxWriterFbx::ModelTextureList(const KFbxGeometry& pGeometry) {
  std::vector<KFbxTexture*> lList;
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    for (int i = 0; i < pGeometry.GetTextureCount(l); ++i) {
      KFbxTexture* lTexture = pGeometry.GetTexture(i, l);
      if (lTexture && std::find(lList.begin(), lList.end(), lTexture) == lList.end()) {
        lList.push_back(lTexture);
      }
    }
  }
  return lList;
}

std::vector<int> KFbxWriterFbx::ModelTextureListPositions(const KFbxGeometry& pGeometry, int pLayer,
                                                          const std::vector<KFbxTexture*>& pList) {
  std::vector<int> lPositions(static_cast<size_t>(std::max(pGeometry.GetTextureCount(pLayer), 0)), 0);
  for (size_t i = 0; i < lPositions.size(); ++i) {
    const auto lAt = std::find(pList.begin(), pList.end(), pGeometry.GetTexture(static_cast<int>(i), pLayer));
    if (lAt != pList.end()) lPositions[i] = static_cast<int>(lAt - pList.begin());
  }
  return lPositions;
}

bool KFbxWriterFbx::WriteGeometryLayers(KFbxGeometry& pGeometry) {
  // A mesh carries its first texture layer and its first UV set in its
  // model-level fields; every other layer with diffuse textures or UVs gets
  // a block, a UV set without textures too.
  int lModelTextures = -1;
  int lModelUVs = -1;
  if (IsMesh(pGeometry)) {
    lModelTextures = pGeometry.GetLayerIndexOfType(0, KFbxLayerElement::eDIFFUSE_TEXTURES);
    for (int l = 0; l < pGeometry.GetLayerCount() && lModelUVs < 0; ++l) {
      const KFbxLayer* lLayer = pGeometry.GetLayer(l);
      if (lLayer && lLayer->GetDiffuseUV()) lModelUVs = l;
    }
  }
  bool lResult = true;
  KFbx& lFile = *mCurrent;
  int lWritten = 0;
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pGeometry.GetLayer(l);
    if (!lLayer) continue;
    // An assignment that names no texture assigns nothing.
    const bool lTextures = l != lModelTextures && lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES) &&
                           Original(pGeometry).GetTextureCount(l) > 0;
    // A layer's textures keep their own UVs, even those the model-level
    // block holds too.
    const bool lUVs = (lTextures || l != lModelUVs) && lLayer->GetDiffuseUV();
    if (!lTextures && !lUVs) continue;
    BeginBlockField(lFile, "GeometryLayer");
    WriteIntField(lFile, "LayerIndex", lWritten++);
    if (!WriteLayerTextureInfo(pGeometry, l, lTextures, lUVs)) lResult = false;
    EndBlockField(lFile);
  }
  return lResult;
}

bool KFbxWriterFbx::WriteLayerTextureInfo(KFbxGeometry& pGeometry, int pLayer, bool pTextures,
                                          bool pUVs) {
  const KFbxLayer* lLayer = pGeometry.GetLayer(pLayer);
  if (!lLayer) return false;
  const KFbxLayerElementTexture* lTextures =
      pTextures ? lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
  if (lTextures && lTextures->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) {
    return false;
  }
  static const KTypedArray<int32_t> kNoIndices;
  const KTypedArray<int32_t>& lIndices = lTextures ? lTextures->GetIndexArray() : kNoIndices;
  int lMode = kTextureModeNone;
  switch (lTextures ? lTextures->GetMappingMode() : KFbxLayerElement::eNONE) {
    case KFbxLayerElement::eNONE:
      break;
    case KFbxLayerElement::eALL_SAME:
      if (lIndices.GetCount() > 1) return false;
      lMode = kTextureModeAllSame;
      break;
    case KFbxLayerElement::eBY_POLYGON: {
      const KFbxMesh* lMesh = dynamic_cast<const KFbxMesh*>(&pGeometry);
      if (!lMesh || lIndices.GetCount() != lMesh->GetPolygonCount()) return false;
      lMode = kTextureModeByPolygon;
      break;
    }
    default:
      return false;
  }

  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "LayerTextureInfo");
  WriteIntField(lFile, "TextureBlendMode", lTextures ? lTextures->mBlendMode : kDefaultBlendMode);
  WriteIntField(lFile, "TextureMode", lMode);
  WriteIntField(lFile, "TextureIdCount", lIndices.GetCount());
  // The reader takes texture indices as positions in the model's texture
  // list, which holds each texture of the layers once (ModelTextureList).
  if (lTextures) {
    const KFbxGeometry& lOriginal = Original(pGeometry);
    const std::vector<int> lPositions =
        ModelTextureListPositions(lOriginal, pLayer, ModelTextureList(lOriginal));
    const int lTextureCount = static_cast<int>(lPositions.size());
    lFile.FieldWriteBegin("TextureId");
    for (int i = 0; i < lIndices.GetCount(); ++i) {
      const int lEntry = IndexOrZero(lIndices.GetAt(i), lTextureCount);
      lFile.FieldWriteInt(lEntry < lTextureCount ? lPositions[static_cast<size_t>(lEntry)] : 0);
    }
    lFile.FieldWriteEnd();
  }

  if (const KFbxLayerElementUV* lUVs = pUVs ? lLayer->GetDiffuseUV() : nullptr) {
    const KTypedArray<KgeVector2>& lArray = lUVs->GetDirectArray();
    const KTypedArray<int32_t>& lUVIndices = lUVs->GetIndexArray();
    const int lReference = lUVs->GetReferenceMode();
    const bool lDirect = lReference == KFbxLayerElement::eDIRECT;
    const bool lIndexed = lReference == KFbxLayerElement::eINDEX_TO_DIRECT;
    const int lCount = lIndexed ? lUVIndices.GetCount() : lArray.GetCount();
    int lUVMode = kUVModeNone;
    if (lUVs->GetMappingMode() == KFbxLayerElement::eBY_CONTROL_POINT &&
        lCount == pGeometry.GetControlPointsCount()) {
      lUVMode = lDirect    ? kUVModeByControlPoint
                : lIndexed ? kUVModeByControlPointIndexed
                           : kUVModeNone;
    } else if (lUVs->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX && IsMesh(pGeometry) &&
               lCount == static_cast<const KFbxMesh&>(pGeometry).GetPolygonVertexCount()) {
      lUVMode = lDirect    ? kUVModeByPolygonVertex
                : lIndexed ? kUVModeByPolygonVertexIndexed
                           : kUVModeNone;
    }
    // The block holds no corner without UV: an index that names no UV is
    // written as the set's first UV, and a set without UVs is left out.
    const int lOutside = lIndexed && lUVMode != kUVModeNone ? CountUVIndicesOutside(*lUVs, 0) : 0;
    const bool lNoUVs = lOutside > 0 && lArray.GetCount() == 0;
    if (lOutside > 0) {
      const KFbxNode* lNode = Original(pGeometry).GetNode();
      ReportWriterWarning(*this, UVIndicesOutsideText(
                                     lNode ? mFileNames.NameOf(*lNode) : mFileNames.NameOf(Original(pGeometry)),
                                     *lUVs, lOutside,
                                     lNoUVs ? "the set is not written"
                                            : "those corners are written with the set's first UV"));
      if (lNoUVs) lUVMode = kUVModeNone;
    }
    WriteIntField(lFile, "UVMode", lUVMode);
    if (lUVMode == kUVModeNone) {
      if (!lNoUVs) {
        WarnLayerNotWritten(*this, pGeometry, "UV set", *lUVs, pLayer,
                            "FBX 5 files hold UVs by vertex or by polygon vertex only");
      }
    } else if (lUVs->GetName() && lUVs->GetName()[0] != '\0') {
      // The set's name has no field.
      ++mUVSetNamesDropped;
    }
    if (lUVMode != kUVModeNone) {
      WriteIntField(lFile, "UVCount", lArray.GetCount());
      lFile.FieldWriteBegin("UV");
      for (int i = 0; i < lArray.GetCount(); ++i) {
        lFile.FieldWriteDouble(lArray.GetAt(i).u);
        lFile.FieldWriteDouble(lArray.GetAt(i).v);
      }
      lFile.FieldWriteEnd();
      if (lIndexed) {
        WriteIntField(lFile, "UVIdCount", lUVIndices.GetCount());
        lFile.FieldWriteBegin("UVId");
        for (int i = 0; i < lUVIndices.GetCount(); ++i) {
          lFile.FieldWriteInt(IndexOrZero(lUVIndices.GetAt(i), lArray.GetCount()));
        }
        lFile.FieldWriteEnd();
      }
    }
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx::WriteNurb(KFbxNurb& pNurb) {
  // The flipped copy is written; the scene's NURB stays as it is.
  KFbxNurb* lFlipped = CreateFlippedNurb(mManager, pNurb);
  KFbxNurb* lNurb = lFlipped ? lFlipped : &pNurb;
  const bool lWritten = lNurb->GetControlPointsCount() > 0;
  if (lWritten) {
    KFbx& lFile = *mCurrent;
    lFile.FieldWriteStringField("Type", "Nurb");
    WriteGeometryLinks(*lNurb);
    // Readers take "Closed" forms as periodic below version 101.
    WriteIntField(lFile, "NurbVersion", 200);
    WriteGridFields(lFile, *lNurb, "NurbOrder", false);
    WriteIntField(lFile, "Materials", static_cast<int>(ModelMaterialList(*lNurb).size()));
  }
  if (lFlipped) lFlipped->Destroy();
  return lWritten;
}

bool KFbxWriterFbx::WritePatch(KFbxPatch& pPatch) {
  if (pPatch.GetControlPointsCount() <= 0) return false;
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteStringField("Type", "Patch");
  WriteGeometryLinks(pPatch);
  WritePatchFields(lFile, pPatch);
  WriteIntField(lFile, "Materials", static_cast<int>(ModelMaterialList(pPatch).size()));
  return true;
}

}  // namespace zevude_2006_11_1
