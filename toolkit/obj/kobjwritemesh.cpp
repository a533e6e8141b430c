// The OBJ writer's meshes: vertices, texture coordinates, normals, material
// switches and faces of one mesh node.
#include <charconv>
#include <vector>

#include "core/base/kgematrix.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/files/ktextscan.h"
#include "obj/kfbxwriterobj.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// One line "key x y z" of pCount (at most 3) numbers, made whole before it
// is appended.
void AppendNumbers(std::string& pOut, const char* pKey, const double* pValues, int pCount) {
  char lLine[8 + 3 * (kFixedTextSize + 1)];
  char* lAt = lLine;
  for (const char* lKey = pKey; *lKey && lAt < lLine + 7; ++lKey) *lAt++ = *lKey;
  for (int i = 0; i < pCount && i < 3; ++i) {
    *lAt++ = ' ';
    lAt = WriteFixed(lAt, pValues[i]);
  }
  *lAt++ = '\n';
  pOut.append(lLine, static_cast<size_t>(lAt - lLine));
}

// The entry at pIndex of pIndices; -1 outside it or without it.
int IndexAt(const KTypedArray<int32_t>* pIndices, int pIndex) {
  return pIndices && pIndex >= 0 && pIndex < pIndices->GetCount() ? pIndices->GetAt(pIndex) : -1;
}

// A material's name with its first blank made "_".
std::string EntryName(KFbxSurfaceMaterial* pMaterial) {
  std::string lName = pMaterial ? pMaterial->GetName() : "";
  const size_t lBlank = lName.find(' ');
  if (lBlank != std::string::npos) lName[lBlank] = '_';
  return lName;
}

// How the corners of a mesh find their normal: none, one per control point
// or one per polygon corner, directly or through an index array.
struct NormalNumbering {
  const KFbxLayerElementNormal* mElement = nullptr;
  bool mByCorner = false;
  bool mIndexed = false;
  // The written normal of a corner (its control point pPoint, its position
  // pCorner in the polygon-vertex array); -1 when none.
  int Of(int pPoint, int pCorner) const {
    if (!mElement) return -1;
    const int lAt = mByCorner ? pCorner : pPoint;
    if (!mIndexed) return lAt;
    const int lIndex = IndexAt(&mElement->GetIndexArray(), lAt);
    return lIndex < mElement->GetDirectArray().GetCount() ? lIndex : -1;
  }
};

NormalNumbering NumberNormals(KFbxMesh& pMesh) {
  NormalNumbering lNumbering;
  const KFbxLayer* lLayer = pMesh.GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormals) return lNumbering;
  const int lMapping = lNormals->GetMappingMode();
  const int lReference = lNormals->GetReferenceMode();
  const int lDirect = lNormals->GetDirectArray().GetCount();
  lNumbering.mIndexed = lReference == KFbxLayerElement::eINDEX_TO_DIRECT;
  if (!lNumbering.mIndexed && lReference != KFbxLayerElement::eDIRECT) return lNumbering;
  if (lMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
    if (lNumbering.mIndexed || lDirect >= pMesh.GetControlPointsCount())
      lNumbering.mElement = lNormals;
  } else if (lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX) {
    lNumbering.mByCorner = true;
    if (lNumbering.mIndexed || lDirect >= pMesh.GetPolygonVertexCount())
      lNumbering.mElement = lNormals;
  }
  return lNumbering;
}

}  // namespace

void KFbxWriterObj::WriteMesh(KFbxNode* pNode, bool pRecurse) {
  if (!pNode) return;
  // The mesh the file gets (a NURB's or patch's made for the file).
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  const int lType = lAttribute ? lAttribute->GetAttributeType() : -1;
  KFbxMesh* lMeshPointer = lType == KFbxNodeAttribute::eMESH || lType == KFbxNodeAttribute::eNURB ||
                                   lType == KFbxNodeAttribute::ePATCH
                               ? mMeshesForFile.Find(pNode)
                               : nullptr;
  if (lMeshPointer) {
    KFbxMesh& lMesh = *lMeshPointer;
    const int lPoints = lMesh.GetControlPointsCount();
    KgeTVector* lControlPoints = lMesh.GetControlPoints();
    const int lUVCount = lMesh.GetTextureUVCount(KFbxLayerElement::eDIFFUSE_TEXTURES);
    const KgeVector2* lUVs = lMesh.GetTextureUV(KFbxLayerElement::eDIFFUSE_TEXTURES);
    const int lMaterialCount = lMesh.GetMaterialCount(0);
    const int lTextureCount = lMesh.GetTextureCount(0, KFbxLayerElement::eDIFFUSE_TEXTURES);
    const int lPolygons = lMesh.GetPolygonCount();
    const int lMaterialMapping = lMesh.GetMaterialMappingMode();
    const int lTextureMapping = lMesh.GetTextureMappingMode();
    const int lUVMapping = lMesh.GetTextureUVMappingMode(KFbxLayerElement::eDIFFUSE_TEXTURES);
    const KTypedArray<int32_t>* lMaterialIndices = lMesh.GetMaterialIndices();
    const KTypedArray<int32_t>* lTextureIndices = lMesh.GetTextureIndices();
    const NormalNumbering lNormals = NumberNormals(lMesh);
    const int lVertexStart = mNextVertex, lUVStart = mNextUV, lNormalStart = mNextNormal;

    KgeMatrix lGlobal;
    lGlobal.SetAffine(pNode->GetGlobalMatrix());
    // What is written is in the default axes and unit; deformation works in
    // the scene's own.
    const KgeMatrix lWritten = mConvention.ToDefault(lGlobal);
    const KgeMatrix lNormalMatrix = lWritten.Inverse().GetTransposed();
    mOut += "g ";
    mOut += pNode->GetName();
    mOut += '\n';

    // Deformation, normals by control point deformed through their tips:
    // on copies for the file, the caller's mesh stays as it is.
    const bool lShapes = lMesh.GetShapeCount() > 0;
    const bool lSkin = lMesh.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) > 0;
    std::vector<KgeTVector> lDeformedPoints;
    std::vector<KgeTVector> lDeformedNormals;
    if (mDeformation && lControlPoints && (lShapes || lSkin)) {
      lDeformedPoints.assign(lControlPoints, lControlPoints + lPoints);
      lControlPoints = lDeformedPoints.data();
      const KgeTVector* lNormalValues = lMesh.GetNormals();
      const bool lTips =
          lNormalValues && !lNormals.mByCorner && !lNormals.mIndexed && lNormals.mElement;
      std::vector<KgeTVector> lTipPoints;
      if (lTips) {
        for (int i = 0; i < lPoints; ++i) {
          KgeTVector lTip;
          for (int c = 0; c < 4; ++c) lTip[c] = lControlPoints[i][c] + lNormalValues[i][c];
          lTipPoints.push_back(lTip);
        }
      }
      if (lShapes) {
        ApplyShapeDeformation(pNode, &lMesh, lControlPoints);
        if (lTips) ApplyShapeDeformation(pNode, &lMesh, lTipPoints.data());
      }
      if (lSkin) {
        ApplySkinDeformation(lGlobal, &lMesh, lControlPoints);
        if (lTips) ApplySkinDeformation(lGlobal, &lMesh, lTipPoints.data());
      }
      if (lTips) {
        lDeformedNormals.resize(static_cast<size_t>(lPoints));
        for (int i = 0; i < lPoints; ++i) {
          for (int c = 0; c < 4; ++c) {
            lDeformedNormals[static_cast<size_t>(i)][c] =
                lTipPoints[static_cast<size_t>(i)][c] - lControlPoints[i][c];
          }
        }
      }
    }

    for (int i = 0; i < lPoints; ++i) {
      const KgeTVector lPoint = lWritten.MultT(lControlPoints[i]);
      AppendNumbers(mOut, "v", &lPoint[0], 3);
      ++mNextVertex;
      if (mOut.size() > (1 << 16)) Flush();
    }

    // Texture coordinates: as stored, or one per corner under a texture
    // mapped by polygon (each polygon's texture deciding the swap).
    bool lUVsWritten = false, lUVsPerCorner = false;
    auto lWriteUV = [&](const KgeVector2& pUV, bool pSwap) {
      const double lValues[2] = {pSwap ? pUV.v : pUV.u, pSwap ? pUV.u : pUV.v};
      AppendNumbers(mOut, "vt", lValues, 2);
      ++mNextUV;
    };
    if (lUVs && (lTextureCount == 0 || lTextureMapping == KFbxLayerElement::eALL_SAME)) {
      KFbxTexture* lTexture = lTextureCount > 0 ? lMesh.GetTexture(lTextureCount - 1) : nullptr;
      const bool lSwap = lTexture && lTexture->GetSwapUV();
      for (int i = 0; i < lUVCount; ++i) lWriteUV(lUVs[i], lSwap);
      lUVsWritten = true;
    } else if (lUVs && lTextureMapping == KFbxLayerElement::eBY_POLYGON) {
      for (int p = 0; p < lPolygons; ++p) {
        KFbxTexture* lTexture = lMesh.GetTexture(IndexAt(lTextureIndices, p));
        const bool lSwap = lTexture && lTexture->GetSwapUV();
        for (int c = 0; c < lMesh.GetPolygonSize(p); ++c) {
          int lIndex = 0;
          if (lUVMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
            lIndex = lMesh.GetPolygonVertex(p, c);
          } else if (lUVMapping == KFbxLayerElement::eBY_POLYGON_VERTEX) {
            lIndex = lMesh.GetTextureUVIndex(p, c);
          }
          lWriteUV(lIndex >= 0 && lIndex < lUVCount ? lUVs[lIndex] : KgeVector2(), lSwap);
        }
      }
      lUVsWritten = lUVsPerCorner = true;
    }

    if (lNormals.mElement) {
      const KTypedArray<KgeTVector>& lDirect = lNormals.mElement->GetDirectArray();
      const int lCount = lNormals.mIndexed
                             ? lDirect.GetCount()
                             : (lNormals.mByCorner ? lMesh.GetPolygonVertexCount() : lPoints);
      for (int i = 0; i < lCount; ++i) {
        KgeTVector lNormal = lNormalMatrix.MultT(
            static_cast<size_t>(i) < lDeformedNormals.size() ? lDeformedNormals[static_cast<size_t>(i)]
                                                             : lDirect.GetAt(i));
        lNormal.Normalize();
        AppendNumbers(mOut, "vn", &lNormal[0], 3);
        ++mNextNormal;
      }
    }

    // The material of the whole mesh, before its faces.
    // Maps of other channels are taken polygon by polygon.
    const bool lOtherMaps = HasOtherMaps(lMesh);
    const bool lHasMaterials = lMaterialCount > 0 || lTextureCount > 0 || lOtherMaps;
    const bool lUniform =
        !lOtherMaps &&
        !((lMaterialCount > 0 && lMaterialMapping != KFbxLayerElement::eALL_SAME) ||
          (lTextureCount > 0 && lTextureMapping != KFbxLayerElement::eALL_SAME));
    KFbxSurfaceMaterial* lCurrentMaterial = nullptr;
    KFbxTexture* lCurrentTexture = nullptr;
    OtherMaps lCurrentMaps;
    if (lHasMaterials && lUniform) {
      lCurrentTexture = lTextureCount > 0 ? lMesh.GetTexture(lTextureCount - 1) : nullptr;
      lCurrentMaterial =
          lMaterialCount > 0 ? lMesh.GetMaterial(lMaterialCount - 1) : mDefaultMaterial;
      if (lCurrentMaterial) {
        UseMaterial(lCurrentMaterial, lCurrentTexture, lCurrentMaps,
                    EntryName(lCurrentMaterial).c_str());
      }
    } else if (!lHasMaterials && mMaterialsPresent && mDefaultMaterial) {
      UseMaterial(mDefaultMaterial, nullptr, lCurrentMaps, mDefaultMaterial->GetName());
    }

    int lCorner = 0;
    for (int p = 0; p < lPolygons; ++p) {
      const int lSize = lMesh.GetPolygonSize(p);
      if (lHasMaterials && !lUniform) {
        KFbxSurfaceMaterial* lMaterial = nullptr;
        if (lMaterialCount <= 0) {
          lMaterial = mDefaultMaterial;
        } else if (lMaterialMapping == KFbxLayerElement::eALL_SAME) {
          lMaterial = lMesh.GetMaterial(lMaterialCount - 1);
        } else if (lMaterialMapping == KFbxLayerElement::eBY_POLYGON) {
          lMaterial = lMesh.GetMaterial(IndexAt(lMaterialIndices, p));
        } else if (lMaterialMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
          lMaterial = lMesh.GetMaterial(IndexAt(lMaterialIndices, lMesh.GetPolygonVertex(p, 0)));
        }
        KFbxTexture* lTexture = nullptr;
        if (lTextureCount > 0 && lTextureMapping == KFbxLayerElement::eALL_SAME) {
          lTexture = lMesh.GetTexture(lTextureCount - 1);
        } else if (lTextureCount > 0 && lTextureMapping == KFbxLayerElement::eBY_POLYGON) {
          lTexture = lMesh.GetTexture(IndexAt(lTextureIndices, p));
        }
        const OtherMaps lMaps = lOtherMaps ? OtherMapsOf(lMesh, p) : OtherMaps();
        if (lMaterial != lCurrentMaterial || lTexture != lCurrentTexture ||
            !(lMaps == lCurrentMaps)) {
          lCurrentMaterial = lMaterial;
          lCurrentTexture = lTexture;
          lCurrentMaps = lMaps;
          if (lMaterial) UseMaterial(lMaterial, lTexture, lMaps, EntryName(lMaterial).c_str());
        }
      }
      // The face line is made in pieces of a buffer, appended when full.
      char lLine[1024];
      char* lAt = lLine;
      *lAt++ = 'f';
      for (int c = 0; c < lSize; ++c, ++lCorner) {
        const int lPoint = lMesh.GetPolygonVertex(p, c);
        int lUV = -1;
        if (lUVsPerCorner) {
          lUV = lUVStart + lCorner;
        } else if (lUVsWritten && lUVMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
          lUV = lPoint >= 0 && lPoint < lUVCount ? lUVStart + lPoint : -1;
        } else if (lUVsWritten && lUVMapping == KFbxLayerElement::eBY_POLYGON_VERTEX) {
          const int lIndex = lMesh.GetTextureUVIndex(p, c);
          lUV = lIndex >= 0 && lIndex < lUVCount ? lUVStart + lIndex : -1;
        }
        const int lNormal = lNormals.Of(lPoint, lCorner);
        if (lAt > lLine + sizeof(lLine) - 48) {
          mOut.append(lLine, static_cast<size_t>(lAt - lLine));
          lAt = lLine;
        }
        *lAt++ = ' ';
        lAt = std::to_chars(lAt, lAt + 12, lPoint + lVertexStart).ptr;
        if (lUV >= 0 || lNormal >= 0) {
          *lAt++ = '/';
          if (lUV >= 0) lAt = std::to_chars(lAt, lAt + 12, lUV).ptr;
          if (lNormal >= 0) {
            *lAt++ = '/';
            lAt = std::to_chars(lAt, lAt + 12, lNormal + lNormalStart).ptr;
          }
        }
      }
      *lAt++ = '\n';
      mOut.append(lLine, static_cast<size_t>(lAt - lLine));
      if (mOut.size() > (1 << 16)) Flush();
    }
  }
  if (!pRecurse) return;
  for (int i = 0; i < pNode->GetChildCount(); ++i) WriteMesh(pNode->GetChild(i), true);
}

}  // namespace zevude_2006_11_1
