// The OBJ writer's meshes: vertices, texture coordinates, normals, material
// switches and faces of one mesh node.
#include <vector>

#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/knumbertextfixed.h"
#include "core/base/knumbertextint.h"
#include "core/base/kutf8.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxdeformationbaking.h"
#include "io/plugins/kfbxlayerindices.h"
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

// The UV channels a UV set may sit in: the diffuse one, then those of the
// other texture channels.
bool IsUVChannel(int pType) {
  return pType == KFbxLayerElement::eDIFFUSE_TEXTURES ||
         (pType >= KFbxLayerElement::eEMISSIVE_TEXTURES &&
          pType <= KFbxLayerElement::eLAST_ELEMENT_TYPE);
}

// The texture coordinates a mesh is written with: its diffuse UV set of
// layer 0, else the first UV set of any layer and channel (a set that sits on
// layer 1 alone, say); how a corner finds its UV in it.
struct UVNumbering {
  // The set chosen, written or not (one without UVs is not).
  const KFbxLayerElementUV* mChosen = nullptr;
  const KFbxLayerElementUV* mElement = nullptr;
  const KgeVector2* mUVs = nullptr;
  int mCount = 0;
  bool mByCorner = false;
  bool mIndexed = false;
  // The UV of a corner (its control point pPoint, its position pCorner in
  // the polygon-vertex array) in the direct array; -1 when none.
  int Of(int pPoint, int pCorner) const {
    if (!mElement) return -1;
    const int lAt = mByCorner ? pCorner : pPoint;
    const int lIndex = mIndexed ? IndexAt(&mElement->GetIndexArray(), lAt) : lAt;
    return lIndex >= 0 && lIndex < mCount ? lIndex : -1;
  }
};

UVNumbering NumberUVs(KFbxMesh& pMesh, int& pOtherSets) {
  UVNumbering lNumbering;
  const KFbxLayerElementUV* lChosen = nullptr;
  std::vector<const KFbxLayerElementUV*> lSets;
  for (int l = 0; l < pMesh.GetLayerCount(); ++l) {
    const KFbxLayer* lLayer = pMesh.GetLayer(l);
    for (int lType = KFbxLayerElement::eDIFFUSE_TEXTURES;
         lLayer && lType <= KFbxLayerElement::eLAST_ELEMENT_TYPE; ++lType) {
      const KFbxLayerElementUV* lUVs = IsUVChannel(lType) ? lLayer->GetUVs(lType) : nullptr;
      if (!lUVs) continue;
      bool lKnown = false;
      for (const KFbxLayerElementUV* lSet : lSets) lKnown = lKnown || lSet == lUVs;
      if (!lKnown) lSets.push_back(lUVs);
      if (!lChosen) lChosen = lUVs;
    }
  }
  pOtherSets = lChosen ? static_cast<int>(lSets.size()) - 1 : 0;
  lNumbering.mChosen = lChosen;
  if (!lChosen || lChosen->GetDirectArray().GetCount() == 0) return lNumbering;
  const int lMapping = lChosen->GetMappingMode();
  const int lReference = lChosen->GetReferenceMode();
  if (lMapping != KFbxLayerElement::eBY_CONTROL_POINT &&
      lMapping != KFbxLayerElement::eBY_POLYGON_VERTEX)
    return lNumbering;
  if (lReference != KFbxLayerElement::eDIRECT && lReference != KFbxLayerElement::eINDEX_TO_DIRECT)
    return lNumbering;
  lNumbering.mElement = lChosen;
  lNumbering.mUVs = lChosen->GetDirectArray().GetArray();
  lNumbering.mCount = lChosen->GetDirectArray().GetCount();
  lNumbering.mByCorner = lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX;
  lNumbering.mIndexed = lReference == KFbxLayerElement::eINDEX_TO_DIRECT;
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
    int lOtherUVSets = 0;
    const UVNumbering lUVNumbers = NumberUVs(lMesh, lOtherUVSets);
    mUVSetsLeft += lOtherUVSets;
    // A corner whose index names no UV is written without one.
    const KFbxLayerElementUV* lChosen = lUVNumbers.mChosen;
    if (const int lOutside = lChosen ? CountUVIndicesOutside(*lChosen, -1) : 0) {
      const std::string lName = Utf8OrLatin1(mFileNames.NameOf(*pNode));
      mMessage += UVIndicesOutsideText(lName.c_str(), *lChosen, lOutside,
                                       "those corners are written without UV") +
                  "\n";
    }
    const int lUVCount = lUVNumbers.mCount;
    const KgeVector2* lUVs = lUVNumbers.mUVs;
    const int lMaterialCount = lMesh.GetMaterialCount(0);
    const int lTextureCount = lMesh.GetTextureCount(0, KFbxLayerElement::eDIFFUSE_TEXTURES);
    const int lPolygons = lMesh.GetPolygonCount();
    const int lMaterialMapping = lMesh.GetMaterialMappingMode();
    const int lTextureMapping = lMesh.GetTextureMappingMode();
    const KTypedArray<int32_t>* lMaterialIndices = lMesh.GetMaterialIndices();
    const KTypedArray<int32_t>* lTextureIndices = lMesh.GetTextureIndices();
    const NormalNumbering lNormals = NumberNormals(lMesh);
    const int lVertexStart = mNextVertex, lUVStart = mNextUV, lNormalStart = mNextNormal;

    // The placement the scene shows: its current take at the take's start,
    // computed in this call's storage rather than in evaluation records made
    // for every node written (fresh memory that a big scene pays for page by
    // page).
    KgeMatrix lAtStart;
    pNode->GetGlobalMatricesAtTimes(&mTakeStart, 1, &lAtStart);
    KgeMatrix lGlobal;
    lGlobal.SetAffine(lAtStart);
    // What is written is in the default axes and unit; deformation works in
    // the scene's own.
    const KgeMatrix lWritten = mConvention.ToDefault(lGlobal);
    const KgeMatrix lNormalMatrix = lWritten.Inverse().GetTransposed();
    mOut += "g ";
    mOut += WrittenName(Utf8OrLatin1(mFileNames.NameOf(*pNode)));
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
        ApplySkinDeformation(lGlobal, &lMesh, lControlPoints, mTakeStart);
        if (lTips) ApplySkinDeformation(lGlobal, &lMesh, lTipPoints.data(), mTakeStart);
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
      KgeTVector lPlaced;
      KgeMatrixMultiplyPoint(lPlaced, lWritten, lControlPoints[i]);
      const double lPoint[3] = {lPlaced.x, lPlaced.y, lPlaced.z};
      AppendNumbers(mOut, "v", lPoint, 3);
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
      int lCorner = 0;
      for (int p = 0; p < lPolygons; ++p) {
        KFbxTexture* lTexture = lMesh.GetTexture(IndexAt(lTextureIndices, p));
        const bool lSwap = lTexture && lTexture->GetSwapUV();
        for (int c = 0; c < lMesh.GetPolygonSize(p); ++c, ++lCorner) {
          const int lIndex = lUVNumbers.Of(lMesh.GetPolygonVertex(p, c), lCorner);
          if (lIndex >= 0) lWriteUV(lUVs[lIndex], lSwap);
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
                    Utf8OrLatin1(mFileNames.NameOf(*lCurrentMaterial)).c_str());
      }
    } else if (!lHasMaterials && mMaterialsPresent && mDefaultMaterial) {
      UseMaterial(mDefaultMaterial, nullptr, lCurrentMaps,
                  Utf8OrLatin1(mFileNames.NameOf(*mDefaultMaterial)).c_str());
    }

    int lCorner = 0;
    // Per corner, the corners with a UV have one each, in corner order.
    int lCornerUVs = 0;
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
        // Without other maps every polygon's are none, as the current ones.
        const OtherMaps lMaps = lOtherMaps ? OtherMapsOf(lMesh, p) : OtherMaps();
        if (lMaterial != lCurrentMaterial || lTexture != lCurrentTexture ||
            (lOtherMaps && !(lMaps == lCurrentMaps))) {
          lCurrentMaterial = lMaterial;
          lCurrentTexture = lTexture;
          lCurrentMaps = lMaps;
          if (lMaterial) UseMaterial(lMaterial, lTexture, lMaps, Utf8OrLatin1(mFileNames.NameOf(*lMaterial)).c_str());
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
          if (lUVNumbers.Of(lPoint, lCorner) >= 0) lUV = lUVStart + lCornerUVs++;
        } else if (lUVsWritten) {
          const int lIndex = lUVNumbers.Of(lPoint, lCorner);
          lUV = lIndex >= 0 ? lUVStart + lIndex : -1;
        }
        const int lNormal = lNormals.Of(lPoint, lCorner);
        if (lAt > lLine + sizeof(lLine) - 48) {
          mOut.append(lLine, static_cast<size_t>(lAt - lLine));
          lAt = lLine;
        }
        *lAt++ = ' ';
        lAt = WriteInt(lAt, lPoint + lVertexStart);
        if (lUV >= 0 || lNormal >= 0) {
          *lAt++ = '/';
          if (lUV >= 0) lAt = WriteInt(lAt, lUV);
          if (lNormal >= 0) {
            *lAt++ = '/';
            lAt = WriteInt(lAt, lNormal + lNormalStart);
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
