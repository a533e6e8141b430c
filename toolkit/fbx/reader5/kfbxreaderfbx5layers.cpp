// FBX 5 files: the geometry links of a model block (materials, textures,
// links, shapes, texture layers), the diffuse UVs of a mesh and the texture
// arrays of its layers; the layer blocks of the object layout.

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/internal/kfbxtexturefields.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// "TextureBlendMode" when absent: modulate.
constexpr int kDefaultBlendMode = 2;


KFbxLayerElementUV* DiffuseUVs(KFbxMesh& pMesh) {
  KFbxLayer* lLayer = pMesh.GetLayer(0);
  return lLayer ? lLayer->GetDiffuseUV() : nullptr;
}

// Opens the first of the fields pFirst, pSecond that exists; its name, or
// null (nothing open).
const char* BeginEither(KFbx& pFbx, const char* pFirst, const char* pSecond) {
  if (pFbx.FieldReadBegin(pFirst)) return pFirst;
  if (pFbx.FieldReadBegin(pSecond)) return pSecond;
  return nullptr;
}

// Whether every index of each index-to-direct diffuse texture element of
// pGeometry names an entry of its textures (-1 is "no texture"). The
// indices of an element without textures name nothing and are emptied.
bool TextureIndicesFit(KFbxLayerContainer& pGeometry) {
  for (int l = 0; l < pGeometry.GetLayerCount(); ++l) {
    KFbxLayer* lLayer = pGeometry.GetLayer(l);
    KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
    if (!lElement || lElement->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) continue;
    KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    const int lCount = lElement->GetDirectArray().GetCount();
    if (lCount == 0) lIndices.Clear();
    for (int i = 0; i < lIndices.GetCount(); ++i) {
      const int lIndex = lIndices.GetArray()[i];
      if (lIndex < -1 || lIndex >= lCount) return false;
    }
  }
  return true;
}

}  // namespace

// Mesh UVs --------------------------------------------------------------------------

bool KFbxReaderFbx::ReadUVMapping(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  int lMode = KFbxLayerElement::eBY_POLYGON_VERTEX;
  if (lFbx.FieldReadBegin("MappingInformationType")) {
    // "ByPolygon" here means one UV per polygon vertex.
    const char* lText = lFbx.FieldReadString();
    lMode = Same(lText, "ByVertice")   ? KFbxLayerElement::eBY_CONTROL_POINT
            : Same(lText, "ByPolygon") ? KFbxLayerElement::eBY_POLYGON_VERTEX
                                       : KFbxLayerElement::eALL_SAME;
    lFbx.FieldReadEnd();
  } else {
    const int lType = lFbx.FieldReadInt("UVType", 0);
    if (lType == 2 || (lType != 1 && Same(lFbx.FieldReadString("TextureType", ""), "ByFace"))) {
      // One UV per polygon: the mesh has no such mapping.
      lMode = KFbxLayerElement::eBY_POLYGON;
    }
  }
  pMesh.InitTextureUVIndices(lMode);
  return true;
}

bool KFbxReaderFbx::ReadTextureUV(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  if (!BeginEither(lFbx, "TextureUV", "TexturePUV")) return true;
  const KFbxLayerElementUV* lElement = DiffuseUVs(pMesh);
  const bool lByCorner =
      lElement && lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX;
  // By control point the mesh gives the count; values past the field read
  // as zero.
  const int lCount = lByCorner ? lFbx.FieldReadGetCount() / 2 : pMesh.GetControlPointsCount();
  pMesh.InitTextureUV(lCount);
  if (KgeVector2* lUVs = pMesh.GetTextureUV()) fbxfields::ReadUVs(lFbx, lUVs, lCount);
  lFbx.FieldReadEnd();
  return true;
}

bool KFbxReaderFbx::ReadTextureUVIndices(KFbxMesh& pMesh) {
  KFbx& lFbx = *mFbx;
  KFbxLayerElementUV* lElement = DiffuseUVs(pMesh);
  if (!lElement || lElement->GetMappingMode() != KFbxLayerElement::eBY_POLYGON_VERTEX) return true;
  KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
  const int lUVs = lElement->GetDirectArray().GetCount();
  const char* lField = BeginEither(lFbx, "TextureVertexIndex", "TextureUVVerticeIndex");
  if (!lField) {
    if (lIndices.SetCount(lUVs)) {
      for (int i = 0; i < lUVs; ++i) lIndices.GetArray()[i] = i;
    }
    return true;
  }
  const int lCount = lFbx.FieldReadGetCount();
  bool lOk = true;
  if (lCount > 0 && lIndices.SetCount(lCount)) {
    int32_t* lValues = lIndices.GetArray();
    lFbx.FieldReadIntArray(lValues, lCount);
    // -1 marks a corner without UV.
    for (int i = 0; i < lCount && lOk; ++i) lOk = lValues[i] >= -1 && lValues[i] < lUVs;
  }
  lFbx.FieldReadEnd();
  if (!lOk) {
    lIndices.Clear();
    SetCorrupt(CurrentModelName(), lField);
  }
  return lOk;
}

bool KFbxReaderFbx::CompleteLayerTextureArrays(KFbxMesh& pMesh) {
  if (pMesh.GetLayerCountOfType(KFbxLayerElement::eDIFFUSE_TEXTURES) < 2) return true;
  if (mModelTextures.empty()) return true;
  const int lListSize = static_cast<int>(mModelTextures.size());
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    KFbxLayer* lLayer = pMesh.GetLayer(l);
    KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
    if (!lElement || lElement->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) continue;
    KTypedArray<KFbxTexture*>& lDirect = lElement->GetDirectArray();
    const KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    // A position past the list takes the first texture; the array grows no
    // further than the list and one entry per index.
    const int lLimit = lListSize + lIndices.GetCount();
    for (int i = 0; i < lIndices.GetCount(); ++i) {
      const int lIndex = lIndices.GetArray()[i];
      if (lIndex >= lLimit) {
        SetCorrupt(CurrentModelName(), "TextureId");
        return false;
      }
      for (int c = lDirect.GetCount(); c <= lIndex; ++c) {
        lDirect.Add(mModelTextures[static_cast<size_t>(c < lListSize ? c : 0)]);
      }
    }
  }
  return true;
}

void KFbxReaderFbx::KeepUnplacedModelTextures(KFbxMesh& pMesh) {
  const KFbxLayer* lFirst = pMesh.GetLayer(0);
  const KFbxLayerElementTexture* lFirstElement = lFirst ? lFirst->GetDiffuseTextures() : nullptr;
  // Past an index-to-direct element's indices, more textures name no
  // polygon: the list's textures no index names stay there.
  if (lFirstElement && lFirstElement->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return;
  for (KFbxTexture* lTexture : mModelTextures) {
    bool lPlaced = false;
    for (int l = 0; l < pMesh.GetLayerCount() && !lPlaced; ++l) {
      const KFbxLayer* lLayer = pMesh.GetLayer(l);
      const KFbxLayerElementTexture* lElement = lLayer ? lLayer->GetDiffuseTextures() : nullptr;
      lPlaced = lElement && lElement->GetDirectArray().Find(-1, lTexture) >= 0;
    }
    if (!lPlaced) pMesh.AddTexture(lTexture, 0);
  }
}

void KFbxReaderFbx::ReleaseModelTextures(KFbxNode& pNode) {
  const KFbxLayerContainer* lGeometry =
      dynamic_cast<const KFbxLayerContainer*>(pNode.GetNodeAttribute());
  for (KFbxTexture* lTexture : mModelTextures) {
    bool lHeld = false;
    for (int l = 0; lGeometry && !lHeld && l < lGeometry->GetLayerCount(); ++l) {
      const KFbxLayer* lLayer = lGeometry->GetLayer(l);
      for (int c = 0; lLayer && !lHeld && c < KFbxLayer::kChannelCount; ++c) {
        const KFbxLayerElementTexture* lElement =
            lLayer->GetTextures(KFbxLayer::GetChannelType(c));
        lHeld = lElement && lElement->GetDirectArray().Find(-1, lTexture) >= 0;
      }
    }
    if (!lHeld) lTexture->Destroy();
  }
  mModelTextures.clear();
}

// Geometry links ----------------------------------------------------------------------

bool KFbxReaderFbx::ReadGeometryLinks(KFbxGeometry& pGeometry) {
  ReadMaterialList(pGeometry);
  ReadTextureList(pGeometry);
  if (!ReadLinksAndShapes(pGeometry)) return false;
  ReadGeometryLayers(pGeometry);
  return mError.GetLastErrorID() != eFileCorrupted;
}

bool KFbxReaderFbx::CheckTextureIndices(KFbxLayerContainer& pGeometry) {
  if (TextureIndicesFit(pGeometry)) return true;
  SetCorrupt(CurrentModelName(), "TextureId");
  return false;
}

bool KFbxReaderFbx::ReadLinksAndShapes(KFbxGeometry& pGeometry) {
  ReadLegacyLinks(pGeometry);
  if (IsOptionOn("SHAPE") && !ReadShapes(*mFbx, mManager, pGeometry)) {
    SetCorrupt(CurrentModelName(), "Shape");
    return false;
  }
  return true;
}

bool KFbxReaderFbx::ReadGeometryTail(KFbxGeometry& pGeometry) {
  return ReadLayers(pGeometry) && ReadLinksAndShapes(pGeometry);
}

bool KFbxReaderFbx::ReadGeometryLayers(KFbxGeometry& pGeometry) {
  KFbx& lFbx = *mFbx;
  const bool lMesh = pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH;
  if (lFbx.FieldGetInstanceCount("GeometryLayer") == 0) {
    for (KFbxTexture* lTexture : mModelTextures) {
      if (lMesh) pGeometry.AddTexture(lTexture, 0);
    }
    return true;
  }
  bool lOk = true;
  while (lFbx.FieldReadBegin("GeometryLayer")) {
    if (lFbx.FieldReadBlockBegin()) {
      if (lFbx.FieldReadBegin("LayerTextureInfo")) {
        if (lFbx.FieldReadBlockBegin()) {
          const int lLayer = pGeometry.CreateLayer();
          lOk = lLayer >= 0 && ReadLayerTextureInfo(pGeometry, lLayer) && lOk;
          lFbx.FieldReadBlockEnd();
        }
        lFbx.FieldReadEnd();
      }
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
    if (mError.GetLastErrorID() == eFileCorrupted) return false;
  }
  return lOk;
}

bool KFbxReaderFbx::ReadLayerTextureInfo(KFbxGeometry& pGeometry, int pLayer) {
  KFbx& lFbx = *mFbx;
  KFbxLayer* lLayer = pGeometry.GetLayer(pLayer);
  if (!lLayer) return false;
  KFbxLayerElementTexture* lElement = lLayer->GetDiffuseTextures();
  if (!lElement) lElement = lLayer->SetDiffuseTextures(mManager.CreateLayerElementTexture(""));
  if (!lElement) return false;
  KFbxMesh* lMesh = pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH
                        ? static_cast<KFbxMesh*>(&pGeometry)
                        : nullptr;
  bool lOk = true;
  lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lElement->SetMappingMode(KFbxLayerElement::eNONE);
  const int lMode = lFbx.FieldReadInt("TextureMode", kTextureModeNone);
  if (lMode == kTextureModeAllSame) {
    lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
  } else if (lMode == kTextureModeByPolygon && lMesh) {
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  } else if (lMode != kTextureModeNone) {
    lOk = false;
  }
  lElement->mBlendMode = lFbx.FieldReadInt("TextureBlendMode", kDefaultBlendMode);

  KTypedArray<KFbxTexture*>& lDirect = lElement->GetDirectArray();
  KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
  const int lTextures = static_cast<int>(mModelTextures.size());
  const int lPolygons = lMesh ? lMesh->GetPolygonCount() : 0;
  if (lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON && lPolygons > 0) {
    lFbx.FieldReadInt("TextureIdCount", 0);
    // Without textures in the model (none given, or option "TEXTURE" off)
    // the ids name nothing and are not read. Each texture is used once, in
    // order of first use; values past the field read as texture 0.
    const bool lIds = lTextures > 0;
    const bool lField = lIds && lFbx.FieldReadBegin("TextureId");
    std::vector<int> lPositions(static_cast<size_t>(lTextures), -1);
    // One index a polygon: the array is sized once, not grown an entry at a
    // time.
    if (lIds) lIndices.Reserve(lIndices.GetCount() + lPolygons);
    for (int p = 0; lIds && p < lPolygons; ++p) {
      const int lId = lField ? lFbx.FieldReadInt() : 0;
      if (lId < 0 || lId >= lTextures) {
        if (lField) lFbx.FieldReadEnd();
        SetCorrupt(CurrentModelName(), "TextureId");
        return false;
      }
      int& lPosition = lPositions[static_cast<size_t>(lId)];
      if (lPosition < 0) {
        lPosition = lDirect.GetCount();
        lDirect.Add(mModelTextures[static_cast<size_t>(lId)]);
      }
      lIndices.Add(lPosition);
    }
    if (lField) lFbx.FieldReadEnd();
  } else if (lMode != kTextureModeNone || lFbx.FieldGetInstanceCount("TextureId") > 0) {
    // A layer of UVs alone names no texture; one without mapping keeps the
    // texture its "TextureId" names, as the file holds it.
    const int lId = lFbx.FieldReadInt("TextureId", 0);
    if (lId >= 0 && lId < lTextures) {
      lDirect.Add(mModelTextures[static_cast<size_t>(lId)]);
      lIndices.Add(lDirect.GetCount() - 1);
    }
  }

  const int lUVMode = lFbx.FieldReadInt("UVMode", 0);
  if (lUVMode == 0) return lOk;
  KFbxLayerElementUV* lUVs = mManager.CreateLayerElementUV("");
  if (!lUVs) return false;
  lLayer->SetUVs(lUVs);
  const bool lByCorner = lUVMode == kUVModeByPolygonVertex || lUVMode == kUVModeByPolygonVertexIndexed;
  if (lUVMode == kUVModeByControlPoint || lUVMode == kUVModeByControlPointIndexed ||
      (lByCorner && lMesh)) {
    lUVs->SetMappingMode(lByCorner ? KFbxLayerElement::eBY_POLYGON_VERTEX
                                   : KFbxLayerElement::eBY_CONTROL_POINT);
    const bool lIndexed =
        lUVMode == kUVModeByControlPointIndexed || lUVMode == kUVModeByPolygonVertexIndexed;
    lUVs->SetReferenceMode(lIndexed ? KFbxLayerElement::eINDEX_TO_DIRECT : KFbxLayerElement::eDIRECT);
  } else {
    return false;
  }

  const int lCount = lFbx.FieldReadInt("UVCount", 0);
  KTypedArray<KgeVector2>& lValues = lUVs->GetDirectArray();
  if (lCount != 0 && lFbx.FieldReadBegin("UV")) {
    // The count sizes the array only as far as the values go.
    if (lCount < 0 || lCount > lFbx.FieldReadGetCount() / 2 || !lValues.SetCount(lCount)) {
      lFbx.FieldReadEnd();
      SetCorrupt(CurrentModelName(), "UVCount");
      return false;
    }
    fbxfields::ReadUVs(lFbx, lValues.GetArray(), lCount);
    lFbx.FieldReadEnd();
  }
  if (lUVs->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) return lOk;
  const int lCorners = lByCorner ? lMesh->GetPolygonVertexCount() : pGeometry.GetControlPointsCount();
  if (lCorners <= 0) return lOk;
  lFbx.FieldReadInt("UVIdCount", 0);
  // Without UVs no index names one: none is stored.
  if (lValues.GetCount() == 0) return false;
  if (!lUVs->GetIndexArray().SetCount(lCorners)) return false;
  const bool lHasIds = lFbx.FieldReadBegin("UVId");
  int32_t* lIds = lUVs->GetIndexArray().GetArray();
  if (lHasIds) {
    lFbx.FieldReadIntArray(lIds, lCorners);
    lFbx.FieldReadEnd();
  } else {
    std::fill(lIds, lIds + lCorners, 0);
  }
  for (int i = 0; i < lCorners; ++i) {
    if (lIds[i] < 0 || lIds[i] >= lValues.GetCount()) {
      lIds[i] = 0;
      lOk = false;
    }
  }
  return lOk;
}

// Object layout -------------------------------------------------------------------------

bool KFbxReaderFbx::ReadLayers(KFbxGeometry& pGeometry) {
  return ReadLayerBlocks(pGeometry, CurrentModelName(), true);
}

}  // namespace zevude_2006_11_1
