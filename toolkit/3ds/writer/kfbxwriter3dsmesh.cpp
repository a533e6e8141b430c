// The 3DS writer's mesh objects and materials: vertices with the node
// transform applied, UVs, triangles, smoothing groups, material groups, one
// material per combination of material and diffuse textures, and the copy of
// texture files next to the output file.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "3ds/writer/internal/kfbxwriter3dsutil.h"
#include "3ds/writer/kfbxwriter3ds.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/krotation.h"
#include "core/files/kpath.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/mesh/kfbxweightedmapping.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

const int kDiffuse = KFbxLayerElement::eDIFFUSE_TEXTURES;
const int kMaxCount = 65535;

// Entry pIndex of an element's values through its reference mode; false when
// the index or the entry it refers to does not exist.
template <typename T>
bool ElementValue(const KFbxLayerElementTemplate<T>* pElement, int pIndex, T& pValue) {
  if (!pElement || pIndex < 0) return false;
  if (pElement->GetReferenceMode() != KFbxLayerElement::eDIRECT) {
    const KTypedArray<int32_t>& lIndices = pElement->GetIndexArray();
    if (pIndex >= lIndices.GetCount()) return false;
    pIndex = lIndices.GetAt(pIndex);
  }
  const KTypedArray<T>& lValues = pElement->GetDirectArray();
  if (pIndex < 0 || pIndex >= lValues.GetCount()) return false;
  pValue = lValues.GetAt(pIndex);
  return true;
}

// Entry pIndex of an index array; pDefault outside it.
int IndexAt(const KTypedArray<int32_t>* pArray, int pIndex, int pDefault) {
  if (!pArray || pIndex < 0 || pIndex >= pArray->GetCount()) return pDefault;
  return pArray->GetAt(pIndex);
}

bool SameDirection(const KgeTVector& pA, const KgeTVector& pB) {
  return std::fabs(pA.x - pB.x) <= 1e-6 && std::fabs(pA.y - pB.y) <= 1e-6 &&
         std::fabs(pA.z - pB.z) <= 1e-6;
}

KgeTVector Cross(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA.y * pB.z - pA.z * pB.y, pA.z * pB.x - pA.x * pB.z,
                    pA.x * pB.y - pA.y * pB.x, 0.0);
}

KgeTVector Difference(const KgeTVector& pA, const KgeTVector& pB) {
  return KgeTVector(pA.x - pB.x, pA.y - pB.y, pA.z - pB.z, 0.0);
}

// A colour property (read as three doubles) of pMaterial by name; false when
// missing or not readable so.
bool ColorProperty(const KFbxSurfaceMaterial* pMaterial, const char* pName, KgeTVector& pValue) {
  KFbxProperty lProperty = pMaterial->FindProperty(pName);
  fbxDouble3 lValue;
  if (!lProperty.IsValid() || !lProperty.Get(&lValue, eFbxDouble3)) return false;
  pValue.Set(lValue[0], lValue[1], lValue[2], 1.0);
  return true;
}

// A factor property (read as one double) of pMaterial by name; false when
// missing or not readable so.
bool FactorProperty(const KFbxSurfaceMaterial* pMaterial, const char* pName, double& pValue) {
  KFbxProperty lProperty = pMaterial->FindProperty(pName);
  return lProperty.IsValid() && lProperty.Get(&pValue, eFbxDouble);
}

double Mean(const KgeTVector& pColor) { return (pColor.x + pColor.y + pColor.z) / 3.0; }

// What a triangle uses: material m and textures i and j (-1: none).
struct TriangleUse {
  int mM;
  int mI;
  int mJ;
};

}  // namespace

FtkMeshObject* KFbxWriter3DS::ExportMeshObject(KFbxMesh* pMesh, const KgeTVector& pT,
                                               const KgeTVector& pR, const KgeTVector& pS,
                                               const char* pName) {
  if (!pMesh) return nullptr;
  const bool lTextured = mTexture && pMesh->GetTextureCount(0, kDiffuse) > 0;
  if (lTextured && mTexUVByPoly &&
      pMesh->GetTextureUVMappingMode(kDiffuse) == KFbxLayerElement::eBY_POLYGON_VERTEX) {
    KFbxMesh* lSplit = SplitPolygonVertices(pMesh);
    if (lSplit) {
      pMesh->Copy(*lSplit);
      lSplit->Destroy();
    }
  }
  KFbxLayer* lLayer0 = pMesh->GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lLayer0 ? lLayer0->GetNormals() : nullptr;
  const int lPolygonCount = pMesh->GetPolygonCount();
  const int lVertexCount = pMesh->GetControlPointsCount();
  if (lPolygonCount <= 0 || lVertexCount <= 0) return nullptr;
  long long lTriangleCount = 0;
  for (int p = 0; p < lPolygonCount; ++p) {
    const int lSize = pMesh->GetPolygonSize(p);
    if (lSize >= 3) lTriangleCount += lSize - 2;
  }
  // 3DS counts and indices are 16-bit: a larger mesh cannot be written.
  if (lVertexCount > kMaxCount || lTriangleCount > kMaxCount || lTriangleCount == 0) {
    mMessage += "Mesh \"";
    mMessage += pName ? pName : "";
    mMessage += lTriangleCount == 0 ? "\" has no triangle: not written.\n"
                                    : "\" has more than 65535 vertices or triangles: not written.\n";
    return nullptr;
  }
  ++mMeshCounter;
  const int F = static_cast<int>(lTriangleCount);
  FtkMeshObject* lRecord = nullptr;
  FtkInitMeshObject(&lRecord, static_cast<uint16_t>(lVertexCount), static_cast<uint16_t>(F),
                    FTK_ARRAY_ALL);
  if (!lRecord || !lRecord->mVertices || !lRecord->mFaces || !lRecord->mTexVertices ||
      !lRecord->mSmoothingGroups) {
    FtkReleaseMeshObject(&lRecord);
    return nullptr;
  }
  CopyName3ds(lRecord->mName, sizeof(lRecord->mName), pName);

  KgeMatrix lLocal;
  lLocal.SetIdentity();
  KgeMatrixSetTRS(lLocal, ConvertPoint(pT), ConvertRotation(pR), ConvertScale(pS));
  const int kRows[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
  for (int i = 0; i < 12; ++i) lRecord->mMeshMatrix[i] = static_cast<float>(lLocal.m[kRows[i]]);

  const KFbxLayerElementUV* lUVs = lLayer0 ? lLayer0->GetUVs(kDiffuse) : nullptr;
  const int lUVMode = pMesh->GetTextureUVMappingMode(kDiffuse);
  const KFbxLayerElementUV* lUVSource =
      lTextured && lUVMode == KFbxLayerElement::eBY_CONTROL_POINT ? lUVs : nullptr;

  KgeMatrix lTransform;
  lTransform.SetIdentity();
  KgeMatrixSetTRS(lTransform, pT, pR, pS);
  const KgeTVector* lPoints = pMesh->GetControlPoints();
  for (int v = 0; v < lVertexCount; ++v) {
    KgeTVector lPoint;
    KgeMatrixMultiplyPoint(lPoint, lTransform, lPoints[v]);
    lRecord->mVertices[v] = FtkPoint{static_cast<float>(lPoint.x), static_cast<float>(-lPoint.z),
                                     static_cast<float>(lPoint.y)};
    if (lTextured) {
      KgeVector2 lUV;
      lRecord->mTexVertices[v] = ElementValue(lUVSource, v, lUV)
                                     ? FtkTexVert{static_cast<float>(lUV.u), static_cast<float>(lUV.v)}
                                     : FtkTexVert{0.0f, 0.0f};
    }
  }

  // A textured mesh without material gets a grey one so that its faces can
  // name their texture.
  if (lLayer0 && pMesh->GetMaterialCount(0) == 0 && pMesh->GetTextureCount(0, kDiffuse) > 0) {
    KFbxSurfaceLambert* lDefault = KFbxSurfaceLambert::Create(&mManager, "Default");
    if (lDefault) {
      lDefault->GetAmbientColor().Set(fbxDouble3(0.588, 0.588, 0.588));
      lDefault->GetDiffuseColor().Set(fbxDouble3(0.588, 0.588, 0.588));
      pMesh->AddMaterial(lDefault, 0);
      KFbxLayerElementMaterial* lElement = lLayer0->GetMaterials();
      if (lElement) {
        lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
        lElement->GetIndexArray().Clear();
        lElement->GetIndexArray().Add(0);
        lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
      }
    }
  }

  const int M = pMesh->GetMaterialCount(0);
  const int N = pMesh->GetTextureCount(0, kDiffuse);
  const bool lMaterials = mMaterial && M > 0 && lLayer0;
  const bool lTwoTextures = pMesh->GetLayerCountOfType(kDiffuse) > 1 && N > 1;
  const KFbxLayerElementMaterial* lMaterialElement = lLayer0 ? lLayer0->GetMaterials() : nullptr;
  const KFbxLayerElementTexture* lTex0 = lLayer0 ? lLayer0->GetTextures(kDiffuse) : nullptr;
  const KFbxLayer* lLayer1 = pMesh->GetLayer(1);
  const KFbxLayerElementTexture* lTex1 = lLayer1 ? lLayer1->GetTextures(kDiffuse) : nullptr;
  const KTypedArray<int32_t>* L0 = lTex0 ? &lTex0->GetIndexArray() : nullptr;
  const KTypedArray<int32_t>* L1 = lTwoTextures && lTex1 ? &lTex1->GetIndexArray() : nullptr;
  const int lTextureMode = pMesh->GetTextureMappingMode();

  std::vector<uint32_t> lCounts;
  std::vector<TriangleUse> lUses;
  if (lMaterials) {
    lCounts.assign(static_cast<size_t>(M) * (N + 1) * (N + 1), 0);
    lUses.resize(F);
  }
  auto Counter = [&](int pM, int pI, int pJ) -> uint32_t& {
    return lCounts[(static_cast<size_t>(pM) * (N + 1) + pI) * (N + 1) + pJ];
  };

  int lM = -1, lI = -1, lJ = -1;
  int t = 0;
  int lFlat = 0;
  int lCorner = 0;  // running polygon-vertex position
  bool lBadCorners = false;
  std::vector<int> lV;
  std::vector<int> lTriangles;
  for (int p = 0; p < lPolygonCount; ++p) {
    const int c = pMesh->GetPolygonSize(p);
    lV.assign(c > 0 ? c : 0, 0);
    for (int k = 0; k < c; ++k) {
      lV[k] = pMesh->GetPolygonVertex(p, k);
      if (lUVMode == KFbxLayerElement::eBY_POLYGON_VERTEX && lV[k] >= 0 && lV[k] < lVertexCount) {
        int lIndex = pMesh->GetTextureUVIndex(p, k, kDiffuse);
        if (lIndex < 0 && lUVs && lUVs->GetReferenceMode() == KFbxLayerElement::eDIRECT)
          lIndex = lCorner + k;
        KgeVector2 lUV;
        if (lUVs && lIndex >= 0 && lIndex < lUVs->GetDirectArray().GetCount()) {
          lUV = lUVs->GetDirectArray().GetAt(lIndex);
          lRecord->mTexVertices[lV[k]] = FtkTexVert{static_cast<float>(lUV.u), static_cast<float>(lUV.v)};
        }
      }
    }
    lCorner += c > 0 ? c : 0;
    if (c < 3) continue;

    if (lMaterials && lMaterialElement) {
      const KTypedArray<int32_t>& lIndices = lMaterialElement->GetIndexArray();
      switch (lMaterialElement->GetMappingMode()) {
        case KFbxLayerElement::eALL_SAME: lM = IndexAt(&lIndices, 0, 0); break;
        case KFbxLayerElement::eBY_POLYGON: lM = IndexAt(&lIndices, p, lM); break;
        case KFbxLayerElement::eBY_POLYGON_VERTEX:
          // One material per face: the entry of the polygon's first corner.
          lM = IndexAt(&lIndices, lCorner - c, lM);
          break;
        default: break;
      }
      if (lM < 0 || lM >= M) lM = 0;
    }
    if (lMaterials && lTextured) {
      if (lTextureMode == KFbxLayerElement::eALL_SAME) {
        lI = IndexAt(L0, 0, lI);
        if (L1) lJ = IndexAt(L1, 0, lJ);
      } else if (lTextureMode == KFbxLayerElement::eBY_POLYGON) {
        lI = IndexAt(L0, p, lI);
        if (L1) {
          lJ = IndexAt(L0, p, lJ);
          lI = IndexAt(L1, p, lI);
        }
      } else {
        lI = IndexAt(L0, lV[0], lI);
        if (L1) lJ = IndexAt(L1, lV[0], lJ);
      }
    }

    lTriangles.resize(3 * (c - 2));
    const int lInts = BuildZigzagTriangles(lTriangles.data(), c);
    for (int n = 0; n + 2 < lInts && t < F; n += 3, ++t) {
      const int a = lV[lTriangles[n]], b = lV[lTriangles[n + 1]], cc = lV[lTriangles[n + 2]];
      const bool lValid = a >= 0 && a < lVertexCount && b >= 0 && b < lVertexCount && cc >= 0 &&
                          cc < lVertexCount;
      lRecord->mFaces[t] = lValid ? FtkFace{static_cast<uint16_t>(a), static_cast<uint16_t>(b),
                                            static_cast<uint16_t>(cc), 7}
                                  : FtkFace{0, 0, 0, 7};
      lBadCorners = lBadCorners || !lValid;
      uint32_t lGroup = 1;
      if (lValid && lNormals) {
        KgeTVector lFace = Cross(Difference(lPoints[cc], lPoints[b]), Difference(lPoints[a], lPoints[b]));
        KgeVectorNormalize3(lFace, lFace);
        KgeTVector lNa, lNb, lNc;
        if (ElementValue(lNormals, a, lNa) && ElementValue(lNormals, b, lNb) &&
            ElementValue(lNormals, cc, lNc) && SameDirection(lFace, lNa) &&
            SameDirection(lFace, lNb) && SameDirection(lFace, lNc)) {
          ++lFlat;
          lGroup = lFlat <= 15 ? (1u << (2 * lFlat)) : 0u;
        }
      }
      lRecord->mSmoothingGroups[t] = lGroup;
      if (lMaterials) {
        TriangleUse& lUse = lUses[t];
        lUse = TriangleUse{lM, lI, lJ};
        const bool lHas0 = lI >= 0 && lI < N && pMesh->GetTexture(lI, 0, kDiffuse);
        const bool lHas1 = lJ >= 0 && lJ < N && pMesh->GetTexture(lJ, 0, kDiffuse);
        if (lHas0 && lHas1) {
          ++Counter(lM, lI, lJ);
        } else if (lHas0) {
          ++Counter(lM, lI, N);
          lUse.mJ = -1;
        } else if (lHas1) {
          ++Counter(lM, lJ, N);
          lUse.mI = lJ;
          lUse.mJ = -1;
        } else {
          ++Counter(lM, N, N);
          lUse.mI = lUse.mJ = -1;
        }
      }
    }
  }

  if (lMaterials) {
    struct Combination {
      int mM, mI, mJ;
      uint32_t mCount;
    };
    std::vector<Combination> lCombinations;
    for (int m = 0; m < M; ++m)
      for (int i = 0; i <= N; ++i)
        for (int j = 0; j <= N; ++j)
          if (Counter(m, i, j)) lCombinations.push_back(Combination{m, i, j, Counter(m, i, j)});
    lRecord->mMaterialGroupCount = static_cast<uint16_t>(lCombinations.size());
    FtkAllocMeshArrays(lRecord, 0xFFF);
    for (size_t k = 0; k < lCombinations.size() && lRecord->mMaterialGroups; ++k) {
      const Combination& lC = lCombinations[k];
      FtkInitMeshMaterialFaces(lRecord, static_cast<uint16_t>(k), static_cast<uint16_t>(lC.mCount));
      FtkMaterialGroup& lGroup = lRecord->mMaterialGroups[k];
      FtkMaterial* lMaterial = ExportMaterial(pMesh, lC.mM, lC.mI, lC.mJ);
      if (lMaterial) {
        CopyName3ds(lGroup.mName, 16, lMaterial->mName);
        FtkPutMaterial(mDatabase, lMaterial);
        FtkReleaseMaterial(&lMaterial);
      }
      if (!lGroup.mFaces) continue;
      lGroup.mFaceCount = static_cast<uint16_t>(lC.mCount);
      uint32_t lFilled = 0;
      for (int f = 0; f < F && lFilled < lC.mCount; ++f) {
        const TriangleUse& lUse = lUses[f];
        if (lUse.mM == lC.mM && (lUse.mI == lC.mI || (lUse.mI == -1 && lC.mI == N)) &&
            (lUse.mJ == lC.mJ || (lUse.mJ == -1 && lC.mJ == N)))
          lGroup.mFaces[lFilled++] = static_cast<uint16_t>(f);
      }
    }
  }
  if (lBadCorners) {
    // Such triangles are kept, collapsed onto vertex 0, so that face
    // numbers still follow the polygons.
    mMessage += "Mesh \"";
    mMessage += pName ? pName : "";
    mMessage += "\" has polygon corners outside its control points.\n";
  }
  lRecord->mFast = 1;
  return lRecord;
}

KFbxMesh* KFbxWriter3DS::SplitPolygonVertices(KFbxMesh* pMesh) {
  if (!pMesh) return nullptr;
  KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
  if (!lMesh) return nullptr;
  lMesh->Copy(*pMesh);
  lMesh->Reset();
  lMesh->InitTextureUV(0, kDiffuse);
  lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_CONTROL_POINT, kDiffuse);

  const KFbxLayer* lSourceLayer = pMesh->GetLayer(0);
  const KFbxLayerElementNormal* lNormals = lSourceLayer ? lSourceLayer->GetNormals() : nullptr;
  const KFbxLayerElementMaterial* lMaterials = lSourceLayer ? lSourceLayer->GetMaterials() : nullptr;
  const KFbxLayerElementTexture* lTextures = lSourceLayer ? lSourceLayer->GetTextures(kDiffuse) : nullptr;
  const KFbxLayerElementUV* lUVs = lSourceLayer ? lSourceLayer->GetUVs(kDiffuse) : nullptr;
  const KgeTVector* lPoints = pMesh->GetControlPoints();
  const int lPointCount = pMesh->GetControlPointsCount();

  std::vector<KgeTVector> lPositions;
  std::vector<KgeTVector> lNewNormals;
  int lNext = 0;
  int lCorner = 0;
  for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
    int lMaterial = 0;
    if (lMaterials && lMaterials->GetMappingMode() == KFbxLayerElement::eBY_POLYGON)
      lMaterial = IndexAt(&lMaterials->GetIndexArray(), p, 0);
    int lTexture = 0;
    bool lSwap = false;
    if (lTextures && pMesh->GetTextureMappingMode() == KFbxLayerElement::eBY_POLYGON) {
      lTexture = IndexAt(&lTextures->GetIndexArray(), p, 0);
      const KFbxTexture* lMap = pMesh->GetTexture(lTexture, 0, kDiffuse);
      lSwap = lMap && lMap->GetSwapUV();
    }
    lMesh->BeginPolygon(lMaterial, lTexture, -1, true);
    const int c = pMesh->GetPolygonSize(p);
    for (int k = 0; k < c; ++k) {
      const int v = pMesh->GetPolygonVertex(p, k);
      lPositions.push_back(v >= 0 && v < lPointCount ? lPoints[v] : KgeTVector());
      if (lNormals) {
        KgeTVector lNormal;
        ElementValue(lNormals, v, lNormal);
        lNewNormals.push_back(lNormal);
      }
      lMesh->AddPolygon(lNext, -1);
      int lIndex = pMesh->GetTextureUVIndex(p, k, kDiffuse);
      if (lIndex < 0 && lUVs && lUVs->GetReferenceMode() == KFbxLayerElement::eDIRECT) lIndex = lCorner + k;
      KgeVector2 lUV;
      if (lUVs && lIndex >= 0 && lIndex < lUVs->GetDirectArray().GetCount())
        lUV = lUVs->GetDirectArray().GetAt(lIndex);
      if (lSwap) std::swap(lUV.u, lUV.v);
      lMesh->AddTextureUV(lUV, kDiffuse);
      ++lNext;
    }
    lCorner += c > 0 ? c : 0;
  }
  lMesh->InitControlPoints(static_cast<int>(lPositions.size()));
  KgeTVector* lNewPoints = lMesh->GetControlPoints();
  for (size_t i = 0; i < lPositions.size() && lNewPoints; ++i) lNewPoints[i] = lPositions[i];
  if (lNormals) {
    lMesh->InitNormals(0);
    KFbxLayer* lLayer = lMesh->GetLayer(0);
    KFbxLayerElementNormal* lElement = lLayer ? lLayer->GetNormals() : nullptr;
    if (lElement) {
      KTypedArray<KgeTVector>& lArray = lElement->GetDirectArray();
      for (size_t i = 0; i < lNewNormals.size() && static_cast<int>(i) < lArray.GetCount(); ++i)
        lArray.SetAt(static_cast<int>(i), lNewNormals[i]);
    }
  }
  return lMesh;
}

FtkMaterial* KFbxWriter3DS::ExportMaterial(KFbxMesh* pMesh, int pM, int pI, int pJ) {
  FtkMaterial* lRecord = nullptr;
  FtkInitMaterial(&lRecord);
  if (!lRecord || !pMesh) return lRecord;
  KFbxSurfaceMaterial* lMaterial = pMesh->GetMaterial(pM, 0);
  const int N = pMesh->GetTextureCount(0, kDiffuse);
  KFbxTexture* lT0 = pI >= 0 && pI < N ? pMesh->GetTexture(pI, 0, kDiffuse) : nullptr;
  KFbxTexture* lT1 = pJ >= 0 && pJ < N ? pMesh->GetTexture(pJ, 0, kDiffuse) : nullptr;
  auto Qualifies = [](const KFbxTexture* pTexture) {
    return pTexture && pTexture->GetMappingType() == 6 && pTexture->GetTextureUse() == 0;
  };
  if (!Qualifies(lT1)) lT1 = nullptr;
  if (!Qualifies(lT0)) lT0 = lT1;
  if (lT0 && !*lT0->GetFileName()) lT0 = nullptr;
  else if (lT0) CopyTextureFile(lT0->GetFileName());
  if (lT1 && !*lT1->GetFileName()) lT1 = nullptr;
  else if (lT1) CopyTextureFile(lT1->GetFileName());

  if (lMaterial) {
    KgeTVector lColor;
    double lFactor = 1.0;
    if (ColorProperty(lMaterial, "AmbientColor", lColor)) {
      if (!FactorProperty(lMaterial, "AmbientFactor", lFactor)) lFactor = 1.0;
      lRecord->mAmbient = ToFtkColor(lColor * lFactor);
    }
    if (ColorProperty(lMaterial, "DiffuseColor", lColor)) {
      if (!FactorProperty(lMaterial, "DiffuseFactor", lFactor)) lFactor = 1.0;
      lRecord->mDiffuse = ToFtkColor(lColor * lFactor);
    }
    if (ColorProperty(lMaterial, "SpecularColor", lColor)) lRecord->mSpecular = ToFtkColor(lColor);
    double lValue = 0.0;
    if (FactorProperty(lMaterial, "ShininessExponent", lValue)) {
      double lShininess = lValue > 0.0 ? std::log2(lValue) / 10.0 : 0.0;
      lRecord->mShininess = static_cast<float>(lShininess < 0.0 ? 0.0 : lShininess > 1.0 ? 1.0 : lShininess);
    }
    if (FactorProperty(lMaterial, "SpecularFactor", lValue))
      lRecord->mShininessStrength = static_cast<float>(lValue * 0.75);
    auto MeanTimesFactor = [&](const char* pColor, const char* pFactor, float& pField) {
      KgeTVector lC;
      double lF = 1.0;
      const bool lHasColor = ColorProperty(lMaterial, pColor, lC);
      const bool lHasFactor = FactorProperty(lMaterial, pFactor, lF);
      if (lHasColor && lHasFactor) pField = static_cast<float>(Mean(lC) * lF);
      else if (lHasFactor) pField = static_cast<float>(lF);
      else if (lHasColor) pField = static_cast<float>(Mean(lC));
    };
    MeanTimesFactor("TransparentColor", "TransparencyFactor", lRecord->mTransparency);
    MeanTimesFactor("EmissiveColor", "EmissiveFactor", lRecord->mSelfIllumination);
    lRecord->mShading = 3;
    lRecord->mTwoSided = 1;
  }

  std::string lName;
  if (!lT0) {
    if (lMaterial) CopyName3ds(lRecord->mName, 16, lMaterial->GetName());
  } else {
    lName = std::to_string(mMeshCounter) + ".Mat" + std::to_string(pM);
    lName += lT1 ? "T" + std::to_string(pI) + "T" + std::to_string(pJ) : "Tex" + std::to_string(pI);
    if (lName.size() < 15) CopyName3ds(lRecord->mName, sizeof(lRecord->mName), lName.c_str());
  }
  if (lT0) {
    SetTextureMap(lRecord->mMaps[FTK_MAP_TEXTURE], lT0, pI, lRecord->mName);
    lRecord->mMaps[FTK_MAP_TEXTURE].mPercent = 1.0f;
  }
  if (lT1) {
    SetTextureMap(lRecord->mMaps[FTK_MAP_TEXTURE2], lT1, pJ, lRecord->mName);
    double lAlpha = lT1->GetDefaultAlpha();
    if (lT1->GetBlendMode() == 1) lAlpha *= 0.5;
    lRecord->mMaps[FTK_MAP_TEXTURE2].mPercent = static_cast<float>(lAlpha);
  }
  return lRecord;
}

void KFbxWriter3DS::SetTextureMap(FtkTextureMap& pMap, KFbxTexture* pTexture, int pIndex,
                                  const char* pMaterialName) {
  const char* lFull = pTexture->GetFileName();
  std::string lMapName;
  if (std::strlen(lFull) < 12) {
    lMapName = lFull;
  } else {
    const KString lShort = ExtractFileName(lFull, true);
    if (std::strlen(lShort.Buffer()) <= 12) {
      lMapName = lShort.Buffer();
    } else {
      lMapName = "Tex" + std::to_string(pIndex);
      mMessage += "Texture name file: \"";
      mMessage += lShort.Buffer();
      mMessage += "\" is too long.\nChange manually texture name: \"";
      mMessage += lMapName.c_str();
      mMessage += "\" in material \"";
      mMessage += pMaterialName;
      mMessage += "\" by \"";
      mMessage += lFull;
      mMessage += "\" for proper work\n\n";
    }
  }
  CopyName3ds(pMap.mName, 13, lMapName.c_str());
  pMap.mTiling = pTexture->GetWrapModeU() == 0 ? 1 : 2;
  const double SU = pTexture->GetDefaultSU(), SV = pTexture->GetDefaultSV();
  const double TU = pTexture->GetDefaultTU(), TV = pTexture->GetDefaultTV();
  const double RW = pTexture->GetDefaultRW();
  pMap.mUScale = static_cast<float>(SU);
  pMap.mVScale = static_cast<float>(SV);
  if (RW == 0.0) {
    pMap.mUOffset = static_cast<float>(-(TU / SU) - 0.5 * (1.0 - 1.0 / SU));
    pMap.mVOffset = static_cast<float>(TV / SV + 0.5 * (1.0 - 1.0 / SV));
  } else {
    KgeMatrix lRotation;
    lRotation.SetIdentity();
    EulerXYZToMatrix(lRotation, 0.0, 0.0, -RW);
    KgeTVector lOffset(-(TU - 0.5) / SU, -(TV - 0.5) / SV, 0.0, 1.0);
    KgeMatrixMultiplyPoint(lOffset, lRotation, lOffset);
    pMap.mUOffset = static_cast<float>(lOffset.x - 0.5);
    pMap.mVOffset = static_cast<float>(-(lOffset.y - 0.5));
    pMap.mRotation = static_cast<float>(-RW);
  }
}

bool KFbxWriter3DS::CopyTextureFile(const char* pPath) {
  const KString lName = ExtractFileName(pPath, true);
  const KString lDestination = JoinPath(ExtractDirectory(mFileName.Buffer()).Buffer(), lName.Buffer());
  if (FileExists(lDestination.Buffer())) return true;
  FILE* lSource = std::fopen(pPath, "rb");
  if (!lSource) {
    mMessage += "Unable to locate texture file \"";
    mMessage += pPath;
    mMessage += "\".\n";
    return false;
  }
  auto WriteError = [&]() {
    mMessage += "Error writing texture file \"";
    mMessage += lDestination.Buffer();
    mMessage += "\".\n";
    return false;
  };
  FILE* lTarget = std::fopen(lDestination.Buffer(), "wb");
  if (!lTarget) {
    std::fclose(lSource);
    return WriteError();
  }
  char lBuffer[1024];
  bool lWritten = true;
  for (;;) {
    const size_t lRead = std::fread(lBuffer, 1, sizeof(lBuffer), lSource);
    if (lRead == 0) break;
    if (std::fwrite(lBuffer, 1, lRead, lTarget) != lRead) {
      lWritten = false;
      break;
    }
  }
  const bool lAtEnd = std::feof(lSource) != 0;
  std::fclose(lSource);
  if (std::fclose(lTarget) != 0) lWritten = false;
  if (!lAtEnd || !lWritten) return WriteError();
  return true;
}

}  // namespace zevude_2006_11_1
