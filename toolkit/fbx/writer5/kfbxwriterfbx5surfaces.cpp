// The FBX 5 writer's "GeometryLayer" blocks and the NURB and patch fields.
#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxshapefields.h"
#include "fbx/internal/kfbxtexturefields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

namespace {

bool IsMesh(const KFbxGeometry& pGeometry) {
  return pGeometry.GetAttributeType() == KFbxNodeAttribute::eMESH;
}

// The number of "Texture" blocks written for the layers before pLayer: the
// position of pLayer's first texture in the model's texture list, which the
// texture indices of a "LayerTextureInfo" name.
int TextureListOffset(const KFbxGeometry& pGeometry, int pLayer) {
  int lOffset = 0;
  for (int l = 0; l < pLayer; ++l) lOffset += pGeometry.GetTextureCount(l);
  return lOffset;
}

// pIndex, or 0 when it is not below pCount.
int IndexOrZero(int pIndex, int pCount) { return pIndex >= 0 && pIndex < pCount ? pIndex : 0; }

}  // namespace

bool KFbxWriterFbx::WriteGeometryLayers(KFbxGeometry& pGeometry) {
  const int lLayers = pGeometry.GetLayerCountOfType(KFbxLayerElement::eDIFFUSE_TEXTURES);
  // A mesh carries its first texture layer in its model-level fields.
  const int lFirst = IsMesh(pGeometry) ? 1 : 0;
  bool lResult = true;
  KFbx& lFile = *mCurrent;
  for (int k = lFirst; k < lLayers; ++k) {
    BeginBlockField(lFile, "GeometryLayer");
    WriteIntField(lFile, "LayerIndex", k - lFirst);
    if (!WriteLayerTextureInfo(pGeometry, k)) lResult = false;
    EndBlockField(lFile);
  }
  return lResult;
}

bool KFbxWriterFbx::WriteLayerTextureInfo(KFbxGeometry& pGeometry, int pLayer) {
  const int lLayerIndex =
      pGeometry.GetLayerIndexOfType(pLayer, KFbxLayerElement::eDIFFUSE_TEXTURES);
  const KFbxLayer* lLayer = lLayerIndex >= 0 ? pGeometry.GetLayer(lLayerIndex) : nullptr;
  const KFbxLayerElementTexture* lTextures =
      lLayer ? lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
  if (!lTextures || lTextures->GetReferenceMode() != KFbxLayerElement::eINDEX_TO_DIRECT) {
    return false;
  }
  const KTypedArray<int32_t>& lIndices = lTextures->GetIndexArray();
  int lMode = kTextureModeNone;
  switch (lTextures->GetMappingMode()) {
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
  WriteIntField(lFile, "TextureBlendMode", lTextures->mBlendMode);
  WriteIntField(lFile, "TextureMode", lMode);
  WriteIntField(lFile, "TextureIdCount", lIndices.GetCount());
  // The reader takes texture indices as positions in the model's texture
  // list, which holds every layer's textures one layer after the other.
  const int lOffset = TextureListOffset(pGeometry, lLayerIndex);
  const int lTextureCount = lTextures->GetDirectArray().GetCount();
  lFile.FieldWriteBegin("TextureId");
  for (int i = 0; i < lIndices.GetCount(); ++i) {
    lFile.FieldWriteInt(lOffset + IndexOrZero(lIndices.GetAt(i), lTextureCount));
  }
  lFile.FieldWriteEnd();

  if (const KFbxLayerElementUV* lUVs = lLayer->GetDiffuseUV()) {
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
    WriteIntField(lFile, "UVMode", lUVMode);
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
    WriteIntField(lFile, "Materials", lNurb->GetMaterialCount(0));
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
  WriteIntField(lFile, "Materials", pPatch.GetMaterialCount(0));
  return true;
}

}  // namespace zevude_2006_11_1
