// The FBX 5 writer's mesh fields and the links every geometry block starts
// with: materials, textures, clusters and shapes.
#include <algorithm>
#include <vector>

#include "core/base/kgematrix.h"
#include "core/base/krotation.h"
#include "core/model/kfbxlayerelement.h"
#include "fbx/internal/kfbxarrayfields.h"
#include "fbx/internal/kfbxshapefields.h"
#include "fbx/internal/kfbxsurfaceforfile.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/internal/kfbxwritermodelfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxlayerindices.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

constexpr int kSkinDeformer = 1;

// Entry pIndex of pArray, or 0 past its end (a short index array writes 0
// for the entries it lacks).
int EntryOrZero(const KTypedArray<int32_t>* pArray, int pIndex) {
  return pArray && pIndex < pArray->GetCount() ? pArray->GetAt(pIndex) : 0;
}

}  // namespace

void KFbxWriterFbx::WarnLayerNotWritten(KFbxWriterFbx& pWriter, const KFbxGeometry& pMesh,
                                        const char* pKind, const KFbxLayerElement& pElement,
                                        int pLayer, const char* pReason) {
  KString lText(pKind);
  lText += " \"";
  lText += pElement.GetName();
  lText += "\" (layer ";
  lText += KString(pLayer);
  lText += ") of \"";
  const KFbxFileNames& lNames = pWriter.GetFileNames();
  const KFbxGeometry& lMesh = pWriter.Original(pMesh);
  lText += lMesh.GetNode() ? lNames.NameOf(*lMesh.GetNode()) : lNames.NameOf(lMesh);
  lText += "\" not written: ";
  lText += pReason;
  ReportWriterWarning(pWriter, lText);
}

std::vector<KFbxSurfaceMaterial*> KFbxWriterFbx::ModelMaterialList(const KFbxGeometry& pGeometry) const {
  std::vector<KFbxSurfaceMaterial*> lList;
  for (int i = 0; i < pGeometry.GetMaterialCount(0); ++i) lList.push_back(pGeometry.GetMaterial(i, 0));
  const auto lAdd = [&lList](KFbxSurfaceMaterial* pMaterial) {
    if (pMaterial && std::find(lList.begin(), lList.end(), pMaterial) == lList.end()) {
      lList.push_back(pMaterial);
    }
  };
  for (int l = 1; l < pGeometry.GetLayerCount(); ++l) {
    for (int i = 0; i < pGeometry.GetMaterialCount(l); ++i) lAdd(pGeometry.GetMaterial(i, l));
  }
  const KFbxNode* lNode = mAttributeNode ? mAttributeNode : pGeometry.GetNode();
  const KFbxClassId& lClass = KFbxSurfaceMaterial::ClassId;
  for (int i = 0; lNode && i < lNode->GetSrcObjectCount(lClass); ++i) {
    lAdd(static_cast<KFbxSurfaceMaterial*>(lNode->GetSrcObject(lClass, i)));
  }
  return lList;
}

void KFbxWriterFbx::WriteMaterialAndTextureBlocks(const KFbxGeometry& pGeometry) {
  if (GetOption("MATERIAL")) {
    for (KFbxSurfaceMaterial* lMaterial : ModelMaterialList(pGeometry)) {
      if (lMaterial) WriteMaterial(*lMaterial);
    }
    for (int l = 1; l < pGeometry.GetLayerCount(); ++l) {
      const KFbxLayer* lLayer = pGeometry.GetLayer(l);
      const KFbxLayer* lFirst = pGeometry.GetLayer(0);
      const KFbxLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
      if (lElement && (!lFirst || lFirst->GetMaterials() != lElement)) {
        WarnLayerNotWritten(*this, pGeometry, "material assignment", *lElement, l,
                            "FBX 5 files hold the material assignment of layer 0 only (its "
                            "materials are in the model's list)");
      }
    }
  }
  if (GetOption("TEXTURE")) {
    for (KFbxTexture* lTexture : ModelTextureList(pGeometry)) WriteTexture(*lTexture);
  }
}

bool KFbxWriterFbx::WriteGeometryLinks(KFbxGeometry& pGeometry) {
  WriteMaterialAndTextureBlocks(pGeometry);
  if (GetOption("LINK") && pGeometry.GetDeformerCountOfType(kSkinDeformer) > 0) {
    if (KFbxSkin* lSkin = static_cast<KFbxSkin*>(pGeometry.GetDeformerOfType(0, kSkinDeformer))) {
      for (int i = 0; i < lSkin->GetClusterCount(); ++i) {
        if (KFbxCluster* lCluster = lSkin->GetCluster(i)) WriteCluster(*lCluster);
      }
    }
  }
  if (GetOption("SHAPE")) {
    for (int i = 0; i < pGeometry.GetShapeCount(); ++i) {
      const KFbxShape* lShape = pGeometry.GetShape(i);
      const char* lName = pGeometry.GetShapeName(i);
      if (lShape) WriteShape(*mCurrent, lName ? lName : "", *lShape, pGeometry);
    }
  }
  // The layers of a mesh's surface, from the copy written for it when it
  // has one (KFbxSurfaceForFile).
  WriteGeometryLayers(Surface(pGeometry));
  return true;
}

const KFbxGeometry& KFbxWriterFbx::Original(const KFbxGeometry& pGeometry) const {
  return KFbxSurfaceForFile::Original(mSurface, pGeometry);
}

KFbxGeometry& KFbxWriterFbx::Surface(KFbxGeometry& pGeometry) const {
  return KFbxSurfaceForFile::Surface(mSurface, pGeometry);
}

bool KFbxWriterFbx::WriteMesh(KFbxMesh& pMesh) {
  KFbx& lFile = *mCurrent;
  if (pMesh.GetControlPointsCount() > 0 && pMesh.GetControlPoints()) {
    // Polygons whose corners name no control point are left out (and
    // named): a reader refuses the whole file for one. The links and
    // shapes are the mesh's own; the surface is the copy's when there is
    // one.
    const KFbxSurfaceForFile lSurface(*this, pMesh, mFileNames, mSurface);
    KFbxMesh& lMesh = lSurface.Get();
    WriteGeometryLinks(pMesh);
    WriteIntField(lFile, "GeometryVersion", 123);
    WriteMeshVertices(lFile, lMesh);
    WriteNormals(lMesh);
    WriteMaterialAssignation(lMesh);
    WriteTextureMode(lMesh);
    WritePolygonVertexIndex(lFile, lMesh);
    WritePolygonGroups(lMesh);
    WriteGeometryUVInfo(lMesh);
    WriteVertexColorInfo(lMesh);
  } else {
    // A mesh without points still lists its materials and textures.
    WriteMaterialAndTextureBlocks(pMesh);
  }
  const KFbxMeshGridInfo& lGrid = pMesh.GetGridInfo();
  if (lGrid.mUCount != 0 && lGrid.mVCount != 0) {
    WriteIntField(lFile, "UExtendedCount", lGrid.mUExtendedCount);
    WriteIntField(lFile, "UClosed", lGrid.mUClosed ? 1 : 0);
    WriteIntField(lFile, "UTopCap", lGrid.mUTopCap ? 1 : 0);
    WriteIntField(lFile, "UStep", lGrid.mUStep);
    WriteIntField(lFile, "UCount", lGrid.mUCount);
    WriteIntField(lFile, "VExtendedCount", lGrid.mVExtendedCount);
    WriteIntField(lFile, "VClosed", lGrid.mVClosed ? 1 : 0);
    WriteIntField(lFile, "VTopCap", lGrid.mVTopCap ? 1 : 0);
    WriteIntField(lFile, "VStep", lGrid.mVStep);
    WriteIntField(lFile, "VCount", lGrid.mVCount);
  }
  return true;
}

bool KFbxWriterFbx::WriteNormals(KFbxMesh& pMesh) {
  if (!pMesh.GetNormals()) return true;
  const KFbxLayer* lLayer = pMesh.GetLayerOfType(0, KFbxLayerElement::eNORMAL);
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormals) return true;
  // Only the rotation of the pivot turns normals.
  KgeMatrix lPivot;
  pMesh.GetPivot(lPivot);
  double lAngles[3];
  MatrixToEulerNoScale(lAngles, lPivot);
  KgeMatrix lRotation;
  EulerXYZToMatrix(lRotation, lAngles[0], lAngles[1], lAngles[2]);
  const double* R = lRotation.m;
  // Without a turn the normals are written as they are (a product would
  // make their negative zeros positive).
  const bool lTurned = lAngles[0] != 0.0 || lAngles[1] != 0.0 || lAngles[2] != 0.0;
  const KTypedArray<KgeTVector>& lArray = lNormals->GetDirectArray();
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteBegin("Normals");
  const KgeTVector* lValues = lArray.GetArray();
  fbxfields::WriteDoubleGroups(lFile, lArray.GetCount(), 3, [lValues, R, lTurned](int pAt, double* pOut) {
    const KgeTVector& n = lValues[pAt];
    if (!lTurned) {
      for (int i = 0; i < 3; ++i) pOut[i] = n[i];
      return;
    }
    pOut[0] = n[0] * R[0] + n[1] * R[4] + n[2] * R[8];
    pOut[1] = n[0] * R[1] + n[1] * R[5] + n[2] * R[9];
    pOut[2] = n[0] * R[2] + n[1] * R[6] + n[2] * R[10];
  });
  lFile.FieldWriteEnd();
  return true;
}

bool KFbxWriterFbx::WriteMaterialAssignation(KFbxMesh& pMesh) {
  KFbx& lFile = *mCurrent;
  const int lMaterials = Original(pMesh).GetMaterialCount(0);
  // Without a list of layer 0, a model that lists materials all the same
  // (another layer's, its node's) assigns none of them.
  const int lNone = lMaterials <= 0 && !ModelMaterialList(Original(pMesh)).empty() ? -1 : 0;
  // An assignment from a list that holds no material assigns nothing: it
  // is written as a mesh without assignment is (a reader keeps no
  // assignment of no material, so the file written again says the same).
  const int lMapping = lMaterials > 0 ? pMesh.GetMaterialMappingMode() : KFbxLayerElement::eNONE;
  int lCount = 1;
  const char* lName = "AllSame";
  if (lMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
    lName = "ByVertice";
    lCount = pMesh.GetControlPointsCount();
  } else if (lMapping == KFbxLayerElement::eBY_POLYGON) {
    lName = "ByPolygon";
    lCount = pMesh.GetPolygonCount();
  }
  lFile.FieldWriteStringField("MaterialAssignation", lName);
  const KFbxLayer* lLayer = pMesh.GetLayer(0);
  const KFbxLayerElementMaterial* lElement = lLayer ? lLayer->GetMaterials() : nullptr;
  const int lReference = lElement ? lElement->GetReferenceMode() : KFbxLayerElement::eDIRECT;
  const KTypedArray<int32_t>* lIndices = pMesh.GetMaterialIndices();
  const bool lIndexed = lReference == KFbxLayerElement::eINDEX ||
                        lReference == KFbxLayerElement::eINDEX_TO_DIRECT;
  lFile.FieldWriteBegin("Materials");
  fbxfields::WriteInts(lFile, lCount, [&](int pAt) {
    if (lMaterials <= 0) return lNone;
    return lIndexed && lIndices ? EntryOrZero(lIndices, pAt) : lMaterials - 1;
  });
  lFile.FieldWriteEnd();
  return true;
}

bool KFbxWriterFbx::WriteTextureMode(KFbxMesh& pMesh) {
  const int lLayerIndex = pMesh.GetLayerIndexOfType(0, KFbxLayerElement::eDIFFUSE_TEXTURES);
  const KFbxLayer* lLayer = pMesh.GetLayer(lLayerIndex);
  const KFbxLayerElementTexture* lElement =
      lLayer ? lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
  // An assignment that names no texture assigns nothing (a file read back
  // holds none) and loses nothing: not written, not warned about.
  const KFbxGeometry& lOriginal = Original(pMesh);
  if (!lElement || lOriginal.GetTextureCount(lLayerIndex) == 0) return true;
  KFbx& lFile = *mCurrent;
  if (lElement->GetMappingMode() == KFbxLayerElement::eBY_POLYGON) {
    lFile.FieldWriteStringField("TextureMode", "ByPolygon");
    lFile.FieldWriteBegin("TextureId");
    const KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    // Positions in the model's texture list (ModelTextureList); an entry
    // outside the layer's textures stays as it is.
    const std::vector<int> lPositions =
        ModelTextureListPositions(lOriginal, lLayerIndex, ModelTextureList(lOriginal));
    const int lTextureCount = static_cast<int>(lPositions.size());
    fbxfields::WriteInts(lFile, pMesh.GetPolygonCount(), [&](int pAt) {
      const int lEntry = EntryOrZero(&lIndices, pAt);
      return lEntry >= 0 && lEntry < lTextureCount ? lPositions[static_cast<size_t>(lEntry)] : lEntry;
    });
    lFile.FieldWriteEnd();
  } else if (lElement->GetMappingMode() == KFbxLayerElement::eALL_SAME) {
    lFile.FieldWriteStringField("TextureMode", "ByModel");
  } else {
    WarnLayerNotWritten(*this, pMesh, "texture assignment", *lElement, lLayerIndex,
                        "FBX 5 files assign textures by polygon or to the whole mesh only");
  }
  return true;
}

bool KFbxWriterFbx::WritePolygonGroups(KFbxMesh& pMesh) {
  const int lCount = pMesh.GetPolygonCount();
  bool lDiffer = false;
  for (int i = 1; i < lCount && !lDiffer; ++i) {
    lDiffer = pMesh.GetPolygonGroup(i) != pMesh.GetPolygonGroup(0);
  }
  if (!lDiffer) return true;
  KFbx& lFile = *mCurrent;
  lFile.FieldWriteBegin("PolygonGroup");
  fbxfields::WriteInts(lFile, lCount, [&pMesh](int pAt) { return pMesh.GetPolygonGroup(pAt); });
  lFile.FieldWriteEnd();
  return true;
}

bool KFbxWriterFbx::WriteGeometryUVInfo(KFbxMesh& pMesh) {
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "GeometryUVInfo");
  WriteIntField(lFile, "Version", 240);
  // The block holds one UV set: the first one of the mesh, whatever layer
  // holds it (a mesh made elsewhere may have its only set on layer 1), by
  // vertex or by polygon vertex.
  const KFbxLayerElementUV* lUVs = nullptr;
  for (int i = 0; i < pMesh.GetLayerCount() && !lUVs; ++i) {
    const KFbxLayer* lLayer = pMesh.GetLayer(i);
    lUVs = lLayer ? lLayer->GetDiffuseUV() : nullptr;
  }
  const int lMapping = lUVs ? lUVs->GetMappingMode() : KFbxLayerElement::eNONE;
  const bool lByVertex = lMapping == KFbxLayerElement::eBY_CONTROL_POINT;
  const bool lByPolygon = lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX;
  // The other sets go in "GeometryLayer" blocks.
  for (int i = 0; i < pMesh.GetLayerCount(); ++i) {
    const KFbxLayer* lLayer = pMesh.GetLayer(i);
    const KFbxLayerElementUV* lSet = lLayer ? lLayer->GetDiffuseUV() : nullptr;
    if (lSet != lUVs || !lSet || lByVertex || lByPolygon) continue;
    WarnLayerNotWritten(*this, pMesh, "UV set", *lSet, i,
                        "FBX 5 files hold UVs by vertex or by polygon vertex only");
    break;
  }
  if (!lUVs || (!lByVertex && !lByPolygon)) {
    lFile.FieldWriteStringField("MappingInformationType", "NoMappingInformation");
    EndBlockField(lFile);
    return true;
  }
  // The set's name has no field: the names left out are counted for one
  // warning per write.
  if (lUVs->GetName() && lUVs->GetName()[0] != '\0') ++mUVSetNamesDropped;
  lFile.FieldWriteStringField("MappingInformationType", lByVertex ? "ByVertice" : "ByPolygon");
  const KTypedArray<KgeVector2>& lArray = lUVs->GetDirectArray();
  const KTypedArray<int32_t>& lIndices = lUVs->GetIndexArray();
  const bool lIndexed = lUVs->GetReferenceMode() != KFbxLayerElement::eDIRECT && lIndices.GetCount() > 0;
  const KFbxNode* lNode = Original(pMesh).GetNode();
  lFile.FieldWriteBegin("TextureUV");
  if (lByVertex && lIndexed) {
    // By vertex the block holds one UV per point and no indices: each
    // point gets the UV its index names, (0, 0) where it names none.
    const int32_t* lValues = lIndices.GetArray();
    const int lIndexCount = lIndices.GetCount();
    const KgeVector2* lUVValues = lArray.GetArray();
    const int lUVCount = lArray.GetCount();
    fbxfields::WriteDoubleGroups(lFile, pMesh.GetControlPointsCount(), 2, [&](int pAt, double* pValues) {
      const int lIndex = pAt < lIndexCount ? lValues[pAt] : -1;
      const bool lNamed = NamesUV(lIndex, lUVCount);
      pValues[0] = lNamed ? lUVValues[lIndex].u : 0.0;
      pValues[1] = lNamed ? lUVValues[lIndex].v : 0.0;
    });
    if (const int lOutside = CountUVIndicesOutside(*lUVs, 0)) {
      ReportWriterWarning(*this, UVIndicesOutsideText(
                                     lNode ? mFileNames.NameOf(*lNode) : mFileNames.NameOf(Original(pMesh)),
                                     *lUVs, lOutside, "those points are written with the UV (0, 0)"));
    }
  } else {
    fbxfields::WriteUVs(lFile, lArray.GetArray(), lArray.GetCount());
  }
  lFile.FieldWriteEnd();
  // By polygon vertex the corners' indices are always written, as files
  // of this layout hold them: a set without indices (one UV a corner) gets
  // the indices a reader gives such a set, 0, 1, 2 ...
  if (lByPolygon && (lIndexed || lArray.GetCount() > 0)) {
    lFile.FieldWriteBegin("TextureUVVerticeIndex");
    // An index that names no UV is written as a corner without UV (-1).
    const int lOutside = lIndexed ? CountUVIndicesOutside(*lUVs, -1) : 0;
    if (lOutside > 0) {
      const int32_t* lValues = lIndices.GetArray();
      const int lUVCount = lArray.GetCount();
      fbxfields::WriteInts(lFile, lIndices.GetCount(), [lValues, lUVCount](int pAt) {
        return NamesUV(lValues[pAt], lUVCount) ? lValues[pAt] : -1;
      });
      ReportWriterWarning(*this, UVIndicesOutsideText(
                                     lNode ? mFileNames.NameOf(*lNode) : mFileNames.NameOf(Original(pMesh)),
                                     *lUVs, lOutside, "those corners are written without UV"));
    } else if (lIndexed) {
      lFile.FieldWriteIntArray(lIndices.GetArray(), lIndices.GetCount());
    } else {
      for (int i = 0; i < lArray.GetCount(); ++i) lFile.FieldWriteInt(i);
    }
    lFile.FieldWriteEnd();
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx::WriteVertexColorInfo(KFbxMesh& pMesh) {
  const KFbxLayer* lLayer = pMesh.GetLayerOfType(0, KFbxLayerElement::eVERTEX_COLOR);
  const KFbxLayerElementColor* lColors = lLayer ? lLayer->GetVertexColors() : nullptr;
  if (!lColors) return true;
  // The block holds the first colour set: the others are named.
  int lColorLayer = 0;
  for (int i = 0; i < pMesh.GetLayerCount(); ++i) {
    const KFbxLayer* lOther = pMesh.GetLayer(i);
    const KFbxLayerElementColor* lSet = lOther ? lOther->GetVertexColors() : nullptr;
    if (lSet == lColors) lColorLayer = i;
    if (lSet && lSet != lColors) {
      WarnLayerNotWritten(*this, pMesh, "vertex colour set", *lSet, i, "FBX 5 files hold one vertex colour set per mesh");
    }
  }
  const int lMapping = lColors->GetMappingMode();
  int lExpected = 0;
  const char* lName = nullptr;
  if (lMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
    lExpected = pMesh.GetControlPointsCount();
    lName = "ByVertice";
  } else if (lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX) {
    lExpected = pMesh.GetPolygonVertexCount();
    lName = "ByPolygonVertex";
  } else {
    WarnLayerNotWritten(*this, pMesh, "vertex colour set", *lColors, lColorLayer,
                        "FBX 5 files hold vertex colours by vertex or by polygon vertex only");
    return true;
  }
  const KTypedArray<KFbxLayerElementColorValue>& lArray = lColors->GetDirectArray();
  const KTypedArray<int32_t>& lIndices = lColors->GetIndexArray();
  const int lReference = lColors->GetReferenceMode();
  const bool lIndexed = lReference == KFbxLayerElement::eINDEX_TO_DIRECT;
  const int lCount = lIndexed ? lIndices.GetCount() : lArray.GetCount();
  if ((!lIndexed && lReference != KFbxLayerElement::eDIRECT) || lCount != lExpected) return false;
  // Every index names a colour (the block holds no corner without one): an
  // index that names none is written as the set's first colour, and a set
  // without colours is left out.
  if (const int lOutside = lIndexed ? CountColorIndicesOutside(*lColors, 0) : 0) {
    const KFbxNode* lNode = Original(pMesh).GetNode();
    ReportWriterWarning(*this, ColorIndicesOutsideText(
                                   lNode ? mFileNames.NameOf(*lNode) : mFileNames.NameOf(Original(pMesh)), *lColors,
                                   lOutside,
                                   lArray.GetCount() == 0 ? "the set is not written"
                                                          : "those corners are written with the set's first colour"));
    if (lArray.GetCount() == 0) return true;
  }
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "VertexColorInfo");
  WriteIntField(lFile, "Version", 100);
  lFile.FieldWriteStringField("MappingInformationType", lName);
  lFile.FieldWriteBegin("Colors");
  fbxfields::WriteColors(lFile, lArray.GetArray(), lArray.GetCount());
  lFile.FieldWriteEnd();
  if (lIndexed) {
    lFile.FieldWriteBegin("ColorIndex");
    const int32_t* lValues = lIndices.GetArray();
    const int lColorCount = lArray.GetCount();
    fbxfields::WriteInts(lFile, lIndices.GetCount(), [lValues, lColorCount](int pAt) {
      return lValues[pAt] >= 0 && lValues[pAt] < lColorCount ? lValues[pAt] : 0;
    });
    lFile.FieldWriteEnd();
  }
  EndBlockField(lFile);
  return true;
}

}  // namespace zevude_2006_11_1
