// The OBJ writer's meshes: vertices, texture coordinates, normals, material
// switches and faces of one mesh node.
#include <climits>
#include <cstdint>
#include <cstring>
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

// One line "key x y z" of pCount (at most 3) numbers, made in place.
void AppendNumbers(KOutputBuffer& pOut, const char* pKey, const double* pValues, int pCount) {
  char* const lLine = pOut.Room(8 + 3 * (kFixedTextSize + 1));
  char* lAt = lLine;
  for (const char* lKey = pKey; *lKey && lAt < lLine + 7; ++lKey) *lAt++ = *lKey;
  for (int i = 0; i < pCount && i < 3; ++i) {
    *lAt++ = ' ';
    lAt = WriteFixed(lAt, pValues[i]);
  }
  *lAt++ = '\n';
  pOut.Made(lAt);
}

// The entry at pIndex of pIndices; -1 outside it or without it.
int IndexAt(const KTypedArray<int32_t>* pIndices, int pIndex) {
  return pIndices && pIndex >= 0 && pIndex < pIndices->GetCount() ? pIndices->GetAt(pIndex) : -1;
}

// How the corners of a mesh find their normal: none, one per control point
// or one per polygon corner, directly or through an index array.
struct NormalNumbering {
  // Null: no normals written.
  const KgeTVector* mValues = nullptr;
  int mCount = 0;
  bool mByCorner = false;
  // Null: direct.
  const int32_t* mIndices = nullptr;
  int mIndexCount = 0;
  // The value of a corner (its control point pPoint, its position pCorner in
  // the polygon-vertex array) in mValues; -1 when none.
  int Of(int pPoint, int pCorner) const {
    if (!mValues) return -1;
    const int lAt = mByCorner ? pCorner : pPoint;
    const int lIndex = !mIndices ? lAt : (lAt >= 0 && lAt < mIndexCount ? mIndices[lAt] : -1);
    return lIndex >= 0 && lIndex < mCount ? lIndex : -1;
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
  const bool lIndexed = lReference == KFbxLayerElement::eINDEX_TO_DIRECT;
  if (!lIndexed && lReference != KFbxLayerElement::eDIRECT) return lNumbering;
  const bool lByCorner = lMapping == KFbxLayerElement::eBY_POLYGON_VERTEX;
  if (!lByCorner && lMapping != KFbxLayerElement::eBY_CONTROL_POINT) return lNumbering;
  const int lNeeded = lByCorner ? pMesh.GetPolygonVertexCount() : pMesh.GetControlPointsCount();
  if (!lIndexed && lDirect < lNeeded) return lNumbering;
  lNumbering.mValues = lNormals->GetDirectArray().GetArray();
  // A direct array's values past the points or corners belong to none.
  lNumbering.mCount = lIndexed ? lDirect : lNeeded;
  lNumbering.mByCorner = lByCorner;
  if (lIndexed) {
    const KTypedArray<int32_t>& lIndices = lNormals->GetIndexArray();
    lNumbering.mIndices = lIndices.GetArray();
    lNumbering.mIndexCount = lIndices.GetCount();
  }
  if (!lNumbering.mValues) lNumbering = NormalNumbering();
  return lNumbering;
}

// Gives each of pCount values at pValues (Value: a plain record of doubles)
// the number, from 0, of the first value equal to it bit for bit, the
// values numbered in the order they first come: pNumbers[i] for value i;
// pFirst receives the index of the first value of each number. pSlots is
// the working table (kept by the caller to be used again).
template <typename Value>
void NumberDistinct(const Value* pValues, int pCount, std::vector<int>& pNumbers,
                    std::vector<int>& pFirst, std::vector<int>& pSlots) {
  constexpr int kWords = static_cast<int>(sizeof(Value) / sizeof(uint64_t));
  static_assert(sizeof(Value) == kWords * sizeof(uint64_t), "a record of doubles");
  size_t lSize = 16;
  while (lSize < 2 * static_cast<size_t>(pCount)) lSize *= 2;
  pSlots.assign(lSize, -1);
  const size_t lMask = lSize - 1;
  pNumbers.resize(static_cast<size_t>(pCount));
  pFirst.clear();
  auto lWords = [](const Value& pValue, uint64_t* pOut) {
    std::memcpy(pOut, &pValue, sizeof(Value));
  };
  for (int i = 0; i < pCount; ++i) {
    uint64_t lKey[kWords];
    lWords(pValues[i], lKey);
    uint64_t lHash = 0;
    for (int w = 0; w < kWords; ++w) lHash = (lHash ^ lKey[w]) * 0x9E3779B97F4A7C15ull;
    for (size_t lSlot = (lHash ^ (lHash >> 29)) & lMask;; lSlot = (lSlot + 1) & lMask) {
      const int lNumber = pSlots[lSlot];
      if (lNumber < 0) {
        pSlots[lSlot] = static_cast<int>(pFirst.size());
        pNumbers[static_cast<size_t>(i)] = static_cast<int>(pFirst.size());
        pFirst.push_back(i);
        break;
      }
      uint64_t lKnown[kWords];
      lWords(pValues[pFirst[static_cast<size_t>(lNumber)]], lKnown);
      if (std::memcmp(lKey, lKnown, sizeof(lKey)) == 0) {
        pNumbers[static_cast<size_t>(i)] = lNumber;
        break;
      }
    }
  }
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
    // Normals turn by the inverse transpose of the placement's linear part,
    // exact also where a parent's uneven scaling shears it.
    KgeMatrix lNormalMatrix;
    KgeMatrixNormalMatrix(lNormalMatrix, lWritten);
    mOut.Append("g ");
    // The name the file gives the node (clashes numbered, names that
    // differ only in letter case marked: a reader may take them for one
    // group) in the form OBJ holds.
    const std::string lGroupName = WrittenName(Utf8OrLatin1(mFileNames.NameOf(*pNode)));
    mChangedNames.Note(Utf8OrLatin1(pNode->GetName()), lGroupName);
    mOut.Append(lGroupName);
    mOut.Append('\n');

    // Deformation on copies for the file, the caller's mesh stays as it is:
    // the points moved by the shapes and the skin, the normals turned by
    // the skin at their points (shapes move points, they turn no normal).
    NormalNumbering lNormals = NumberNormals(lMesh);
    const int lCorners = lMesh.GetPolygonVertexCount();
    const int* lVertices = lMesh.GetPolygonVertices();
    const bool lShapes = lMesh.GetShapeCount() > 0;
    const bool lSkin = lMesh.GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN) > 0;
    std::vector<KgeTVector> lDeformedPoints;
    std::vector<KgeTVector> lDeformedNormals;
    std::vector<int32_t> lDeformedIndices;
    if (mDeformation && lControlPoints && (lShapes || lSkin)) {
      lDeformedPoints.assign(lControlPoints, lControlPoints + lPoints);
      lControlPoints = lDeformedPoints.data();
      if (lShapes) ApplyShapeDeformation(pNode, &lMesh, lControlPoints);
      if (lSkin) ApplySkinDeformation(lGlobal, &lMesh, lControlPoints, mTakeStart);
    }
    if (mDeformation && lSkin && lNormals.mValues) {
      // One normal per point or corner, each turned as its point moves.
      const int lCount = lNormals.mByCorner ? lCorners : lPoints;
      lDeformedNormals.resize(static_cast<size_t>(lCount));
      if (lNormals.mIndices) lDeformedIndices.resize(static_cast<size_t>(lCount));
      for (int k = 0; k < lCount; ++k) {
        const int lValue = lNormals.Of(k, k);
        lDeformedNormals[static_cast<size_t>(k)] =
            lValue >= 0 ? lNormals.mValues[lValue] : KgeTVector();
        if (lNormals.mIndices) lDeformedIndices[static_cast<size_t>(k)] = lValue >= 0 ? k : -1;
      }
      ApplySkinDeformationToVectors(lGlobal, &lMesh, lDeformedNormals.data(),
                                    lNormals.mByCorner ? lVertices : nullptr, lCount, mTakeStart);
      lNormals.mValues = lDeformedNormals.data();
      lNormals.mCount = lCount;
      lNormals.mIndices = lNormals.mIndices ? lDeformedIndices.data() : nullptr;
      lNormals.mIndexCount = lCount;
    }

    for (int i = 0; i < lPoints; ++i) {
      KgeTVector lPlaced;
      KgeMatrixMultiplyPoint(lPlaced, lWritten, lControlPoints[i]);
      const double lPoint[3] = {lPlaced.x, lPlaced.y, lPlaced.z};
      AppendNumbers(mOut, "v", lPoint, 3);
      ++mNextVertex;
    }

    // Texture coordinates, each distinct one once: the UV array by the
    // indices it is looked up with (values of an array with one per corner
    // once each), or, under a texture mapped by polygon whose swap flag
    // decides for each polygon, each distinct pair as the corners show it.
    bool lUVsWritten = false, lUVsPerCorner = false, lUVsDistinct = false;
    auto lWriteUV = [&](const KgeVector2& pUV, bool pSwap) {
      const double lValues[2] = {pSwap ? pUV.v : pUV.u, pSwap ? pUV.u : pUV.v};
      AppendNumbers(mOut, "vt", lValues, 2);
      ++mNextUV;
    };
    if (lUVs && (lTextureCount == 0 || lTextureMapping == KFbxLayerElement::eALL_SAME)) {
      KFbxTexture* lTexture = lTextureCount > 0 ? lMesh.GetTexture(lTextureCount - 1) : nullptr;
      const bool lSwap = lTexture && lTexture->GetSwapUV();
      lUVsDistinct = lUVNumbers.mByCorner && !lUVNumbers.mIndexed;
      if (lUVsDistinct) {
        NumberDistinct(lUVs, lUVCount, mUVNumbers, mFirstOfNumber, mDistinctSlots);
        for (int lFirst : mFirstOfNumber) lWriteUV(lUVs[lFirst], lSwap);
      } else {
        for (int i = 0; i < lUVCount; ++i) lWriteUV(lUVs[i], lSwap);
      }
      lUVsWritten = true;
    } else if (lUVs && lTextureMapping == KFbxLayerElement::eBY_POLYGON) {
      // The corners whose index names a UV, each with its pair as shown;
      // the others are written without one.
      mCornerUVs.clear();
      mCornerSlots.assign(static_cast<size_t>(lCorners), -1);
      int lCorner = 0;
      for (int p = 0; p < lPolygons; ++p) {
        KFbxTexture* lTexture = lMesh.GetTexture(IndexAt(lTextureIndices, p));
        const bool lSwap = lTexture && lTexture->GetSwapUV();
        const int lSize = lMesh.GetPolygonSize(p);
        for (int c = 0; c < lSize && lCorner < lCorners; ++c, ++lCorner) {
          const int lIndex = lUVNumbers.Of(lVertices[lCorner], lCorner);
          if (lIndex < 0) continue;
          const KgeVector2& lUV = lUVs[lIndex];
          mCornerSlots[static_cast<size_t>(lCorner)] = static_cast<int>(mCornerUVs.size());
          mCornerUVs.push_back(lSwap ? KgeVector2(lUV.v, lUV.u) : lUV);
        }
      }
      NumberDistinct(mCornerUVs.data(), static_cast<int>(mCornerUVs.size()), mUVNumbers,
                     mFirstOfNumber, mDistinctSlots);
      for (int lFirst : mFirstOfNumber) lWriteUV(mCornerUVs[static_cast<size_t>(lFirst)], false);
      lUVsWritten = lUVsPerCorner = true;
    }

    // Normals, each distinct one once, turned by the inverse transpose and
    // normalised.
    if (lNormals.mValues) {
      NumberDistinct(lNormals.mValues, lNormals.mCount, mNormalNumbers, mFirstOfNumber,
                     mDistinctSlots);
      for (int lFirst : mFirstOfNumber) {
        KgeTVector lNormal;
        KgeMatrixRotateVector(lNormal, lNormalMatrix, lNormals.mValues[lFirst]);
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
                    Utf8OrLatin1(lCurrentMaterial->GetName()).c_str());
      }
    } else if (!lHasMaterials && mMaterialsPresent && mDefaultMaterial) {
      UseMaterial(mDefaultMaterial, nullptr, lCurrentMaps,
                  Utf8OrLatin1(mDefaultMaterial->GetName()).c_str());
    }

    // The material and texture of an index, looked up again only when the
    // index changes (the polygons of one material mostly follow each other).
    int lMaterialAt = INT_MIN, lTextureAt = INT_MIN;
    KFbxSurfaceMaterial* lMaterialOfIndex = nullptr;
    KFbxTexture* lTextureOfIndex = nullptr;
    auto lMaterialOf = [&](int pIndex) {
      if (pIndex != lMaterialAt) {
        lMaterialAt = pIndex;
        lMaterialOfIndex = lMesh.GetMaterial(pIndex);
      }
      return lMaterialOfIndex;
    };
    auto lTextureOf = [&](int pIndex) {
      if (pIndex != lTextureAt) {
        lTextureAt = pIndex;
        lTextureOfIndex = lMesh.GetTexture(pIndex);
      }
      return lTextureOfIndex;
    };
    int lCorner = 0;
    for (int p = 0; p < lPolygons; ++p) {
      const int lSize = lMesh.GetPolygonSize(p);
      if (lHasMaterials && !lUniform) {
        KFbxSurfaceMaterial* lMaterial = nullptr;
        if (lMaterialCount <= 0) {
          lMaterial = mDefaultMaterial;
        } else if (lMaterialMapping == KFbxLayerElement::eALL_SAME) {
          lMaterial = lMaterialOf(lMaterialCount - 1);
        } else if (lMaterialMapping == KFbxLayerElement::eBY_POLYGON) {
          lMaterial = lMaterialOf(IndexAt(lMaterialIndices, p));
        } else if (lMaterialMapping == KFbxLayerElement::eBY_CONTROL_POINT) {
          lMaterial = lMaterialOf(
              IndexAt(lMaterialIndices, lSize > 0 && lCorner < lCorners ? lVertices[lCorner] : -1));
        }
        KFbxTexture* lTexture = nullptr;
        if (lTextureCount > 0 && lTextureMapping == KFbxLayerElement::eALL_SAME) {
          lTexture = lTextureOf(lTextureCount - 1);
        } else if (lTextureCount > 0 && lTextureMapping == KFbxLayerElement::eBY_POLYGON) {
          lTexture = lTextureOf(IndexAt(lTextureIndices, p));
        }
        // Without other maps every polygon's are none, as the current ones.
        const OtherMaps lMaps = lOtherMaps ? OtherMapsOf(lMesh, p) : OtherMaps();
        if (lMaterial != lCurrentMaterial || lTexture != lCurrentTexture ||
            (lOtherMaps && !(lMaps == lCurrentMaps))) {
          lCurrentMaterial = lMaterial;
          lCurrentTexture = lTexture;
          lCurrentMaps = lMaps;
          if (lMaterial) UseMaterial(lMaterial, lTexture, lMaps, Utf8OrLatin1(lMaterial->GetName()).c_str());
        }
      }
      // The face line is made in pieces of a buffer, appended when full.
      char lLine[1024];
      char* lAt = lLine;
      *lAt++ = 'f';
      for (int c = 0; c < lSize && lCorner < lCorners; ++c, ++lCorner) {
        const int lPoint = lVertices[lCorner];
        int lUV = -1;
        if (lUVsPerCorner) {
          const int lSlot = mCornerSlots[static_cast<size_t>(lCorner)];
          if (lSlot >= 0) lUV = lUVStart + mUVNumbers[static_cast<size_t>(lSlot)];
        } else if (lUVsWritten) {
          const int lIndex = lUVNumbers.Of(lPoint, lCorner);
          const int lNumber =
              lIndex < 0 || !lUVsDistinct ? lIndex : mUVNumbers[static_cast<size_t>(lIndex)];
          lUV = lNumber < 0 ? -1 : lUVStart + lNumber;
        }
        const int lValue = lNormals.Of(lPoint, lCorner);
        const int lNormal = lValue >= 0 ? mNormalNumbers[static_cast<size_t>(lValue)] : -1;
        if (lAt > lLine + sizeof(lLine) - 48) {
          mOut.Append(lLine, static_cast<size_t>(lAt - lLine));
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
      mOut.Append(lLine, static_cast<size_t>(lAt - lLine));
    }
  }
  if (!pRecurse) return;
  for (int i = 0; i < pNode->GetChildCount(); ++i) WriteMesh(pNode->GetChild(i), true);
}

}  // namespace zevude_2006_11_1
