// The 3DS reader's mesh and material import: one Phong surface per 3DS
// material with its two texture maps, and the meshes with their control
// points split by smoothing groups, per-polygon materials and textures,
// per-corner UVs and normals averaged per control point.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "3ds/reader/kfbxreader3ds.h"
#include "core/base/kgematrix.h"
#include "core/base/krotation.h"
#include "core/base/ksortedmap.h"
#include "core/base/kutf8.h"
#include "core/files/kpath.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The texture name a map gets: its file name, or, when the manager already
// holds a texture of that name, the file name + "-" + the material's
// position (+ pSuffix).
KString TextureName(KZevUdeManager& pManager, const char* pFile, size_t pIndex, const char* pSuffix) {
  KString lName(pFile);
  if (!pManager.FindTexture(lName.Buffer())) return lName;
  return lName + "-" + static_cast<int>(pIndex) + pSuffix;
}

// The maps of a material besides the two texture maps, each with the
// texture channel it is read into and the suffix of its texture's name.
struct OtherMapSlot {
  int mSlot;
  int mChannel;
  const char* mSuffix;
};
constexpr OtherMapSlot kOtherMapSlots[] = {
    {FTK_MAP_SPECULAR, KFbxLayerElement::eSPECULAR_TEXTURES, ".specular"},
    {FTK_MAP_SHININESS, KFbxLayerElement::eSHININESS_TEXTURES, ".shininess"},
    {FTK_MAP_OPACITY, KFbxLayerElement::eTRANSPARENT_TEXTURES, ".opacity"},
    {FTK_MAP_REFLECTION, KFbxLayerElement::eREFLECTION_TEXTURES, ".reflection"},
    {FTK_MAP_BUMP, KFbxLayerElement::eBUMP_TEXTURES, ".bump"},
    {FTK_MAP_SELF_ILLUM, KFbxLayerElement::eEMISSIVE_TEXTURES, ".selfillum"},
};
static_assert(sizeof(kOtherMapSlots) / sizeof(kOtherMapSlots[0]) == KFbxReader3DS::kOtherMapCount,
              "one texture per other map");

// The first 16 characters of a map's file name.
KString MapFileName(const FtkTextureMap& pMap) {
  size_t lLength = 0;
  while (lLength < sizeof(pMap.mName) && pMap.mName[lLength]) ++lLength;
  return KString(pMap.mName, static_cast<int>(lLength));
}

// The mesh's name, at most its 10 characters.
KString MeshName(const FtkMeshObject* pRecord) {
  size_t lLength = 0;
  while (lLength < sizeof(pRecord->mName) && pRecord->mName[lLength]) ++lLength;
  return KString(pRecord->mName, static_cast<int>(lLength));
}

// One control point of the smoothing split: the 3DS vertex it copies (-1
// while unclaimed), the smoothing groups of the faces that use it, and the
// next copy of the same vertex (-1 for the last).
struct VertexCopy {
  int mSource;
  uint32_t mMask;
  int mNext;
};

// The smoothing split of a mesh: the copies of each vertex, the first copy
// of vertex v being copy v.
class SmoothingSplit {
 public:
  explicit SmoothingSplit(int pVertexCount)
      : mCopies(static_cast<size_t>(pVertexCount), VertexCopy{-1, 0xFFFFFFFFu, -1}),
        mLast(static_cast<size_t>(pVertexCount)) {
    for (int i = 0; i < pVertexCount; ++i) mLast[static_cast<size_t>(i)] = i;
  }

  // Vertex pVertex used by a face of smoothing groups pMask.
  void Use(int pVertex, uint32_t pMask) {
    VertexCopy& lFirst = mCopies[static_cast<size_t>(pVertex)];
    if (lFirst.mSource < 0) {
      lFirst.mSource = pVertex;
      lFirst.mMask = pMask;
      return;
    }
    const int lFound = Find(pVertex, pMask);
    if (lFound >= 0) {
      mCopies[static_cast<size_t>(lFound)].mMask |= pMask;
      return;
    }
    const int lNew = static_cast<int>(mCopies.size());
    mCopies.push_back(VertexCopy{pVertex, pMask, -1});
    mCopies[static_cast<size_t>(mLast[static_cast<size_t>(pVertex)])].mNext = lNew;
    mLast[static_cast<size_t>(pVertex)] = lNew;
  }

  // The first copy of pVertex whose groups share one with pMask (or that has
  // none when pMask has none); -1 when there is none.
  int Find(int pVertex, uint32_t pMask) const {
    for (int i = pVertex; i >= 0; i = mCopies[static_cast<size_t>(i)].mNext) {
      const VertexCopy& lCopy = mCopies[static_cast<size_t>(i)];
      if (lCopy.mSource != pVertex) continue;
      if ((lCopy.mMask & pMask) != 0 || (pMask == 0 && lCopy.mMask == 0)) return i;
    }
    return -1;
  }

  int GetCount() const { return static_cast<int>(mCopies.size()); }
  // The vertex copy pCopy was made of (-1 while unclaimed).
  int SourceOf(int pCopy) const { return mCopies[static_cast<size_t>(pCopy)].mSource; }
  // The smoothing groups of the faces that use copy pCopy.
  uint32_t MaskOf(int pCopy) const { return mCopies[static_cast<size_t>(pCopy)].mMask; }

 private:
  std::vector<VertexCopy> mCopies;
  std::vector<int> mLast;  // per vertex, its last copy
};

// A position's key for finding the copies that stand there: its three
// coordinates' bits, -0 taken as 0 (the two compare equal).
struct PositionKey {
  uint32_t mBits[3];

  explicit PositionKey(const FtkPoint& pPoint) {
    const float lCoordinates[3] = {pPoint.mX, pPoint.mY, pPoint.mZ};
    for (int c = 0; c < 3; ++c) {
      const float lValue = lCoordinates[c] == 0.0f ? 0.0f : lCoordinates[c];
      std::memcpy(&mBits[c], &lValue, sizeof(lValue));
    }
  }
  bool operator==(const PositionKey& pOther) const {
    return mBits[0] == pOther.mBits[0] && mBits[1] == pOther.mBits[1] && mBits[2] == pOther.mBits[2];
  }
  uint64_t Hash() const {
    uint64_t lHash = (static_cast<uint64_t>(mBits[0]) << 32 | mBits[1]) * 0x9E3779B97F4A7C15ull;
    lHash ^= (lHash >> 29) + mBits[2];
    lHash *= 0xBF58476D1CE4E5B9ull;
    return lHash ^ (lHash >> 32);
  }
};

// Gives the copies that stand at the same position and share a smoothing
// group (directly or through another copy there) the sum of their normal
// sums: a smooth surface stays smooth across a seam where its vertices were
// split for their UVs. Copies of faces without a group keep their own, and
// so do copies at a position that is not a number (equal to none).
// The copies at one position are found by hashing it and are summed in
// their order, so the sums do not depend on the table.
void ShareSmoothNormals(const FtkPoint* pVertices, const SmoothingSplit& pCopies, KgeTVector* pNormals) {
  const int lCount = pCopies.GetCount();
  // The first copy at each position, in an open-addressed table at most
  // half full; each copy links to the next one at its position.
  size_t lSize = 16;
  while (lSize < 2 * static_cast<size_t>(lCount)) lSize *= 2;
  std::vector<int> lSlots(lSize, -1);
  std::vector<int> lNext(static_cast<size_t>(lCount), -1);
  std::vector<int> lLast(static_cast<size_t>(lCount), -1);  // of a first copy: the last at its position
  bool lShared = false;
  for (int p = 0; p < lCount; ++p) {
    if (pCopies.SourceOf(p) < 0 || pCopies.MaskOf(p) == 0) continue;
    const FtkPoint& lPoint = pVertices[pCopies.SourceOf(p)];
    if (std::isnan(lPoint.mX) || std::isnan(lPoint.mY) || std::isnan(lPoint.mZ)) continue;
    const PositionKey lKey(lPoint);
    for (size_t s = lKey.Hash() & (lSize - 1);; s = (s + 1) & (lSize - 1)) {
      const int lFirst = lSlots[s];
      if (lFirst < 0) {
        lSlots[s] = p;
        lLast[static_cast<size_t>(p)] = p;
        break;
      }
      if (PositionKey(pVertices[pCopies.SourceOf(lFirst)]) == lKey) {
        lNext[static_cast<size_t>(lLast[static_cast<size_t>(lFirst)])] = p;
        lLast[static_cast<size_t>(lFirst)] = p;
        lShared = true;
        break;
      }
    }
  }
  if (!lShared) return;

  // Per position with several copies: the copies joined through their
  // groups, each set's normals summed in copy order and given to each.
  std::vector<int> lHere;
  std::vector<int> lParent;
  std::vector<KgeTVector> lSums;
  auto lRoot = [&lParent](int pAt) {
    while (lParent[static_cast<size_t>(pAt)] != pAt) {
      lParent[static_cast<size_t>(pAt)] = lParent[static_cast<size_t>(lParent[static_cast<size_t>(pAt)])];
      pAt = lParent[static_cast<size_t>(pAt)];
    }
    return pAt;
  };
  for (const int lFirstCopy : lSlots) {
    if (lFirstCopy < 0 || lNext[static_cast<size_t>(lFirstCopy)] < 0) continue;
    lHere.clear();
    for (int p = lFirstCopy; p >= 0; p = lNext[static_cast<size_t>(p)]) lHere.push_back(p);
    const int lHereCount = static_cast<int>(lHere.size());
    lParent.resize(lHere.size());
    for (int i = 0; i < lHereCount; ++i) lParent[static_cast<size_t>(i)] = i;
    // Per group, the first copy here that has it.
    int lFirst[32];
    for (int& lAt : lFirst) lAt = -1;
    for (int i = 0; i < lHereCount; ++i) {
      const uint32_t lMask = pCopies.MaskOf(lHere[static_cast<size_t>(i)]);
      for (int b = 0; b < 32; ++b) {
        if (!(lMask & (1u << b))) continue;
        if (lFirst[b] < 0) {
          lFirst[b] = i;
        } else {
          lParent[static_cast<size_t>(lRoot(i))] = lRoot(lFirst[b]);
        }
      }
    }
    lSums.assign(lHere.size(), KgeTVector(0.0, 0.0, 0.0, 0.0));
    for (int i = 0; i < lHereCount; ++i) {
      KgeTVector& lSum = lSums[static_cast<size_t>(lRoot(i))];
      const KgeTVector& lNormal = pNormals[lHere[static_cast<size_t>(i)]];
      lSum.x += lNormal.x;
      lSum.y += lNormal.y;
      lSum.z += lNormal.z;
    }
    for (int i = 0; i < lHereCount; ++i) {
      const KgeTVector& lSum = lSums[static_cast<size_t>(lRoot(i))];
      KgeTVector& lNormal = pNormals[lHere[static_cast<size_t>(i)]];
      lNormal.x = lSum.x;
      lNormal.y = lSum.y;
      lNormal.z = lSum.z;
    }
  }
}

// Layer 1's element of a second texture map: created when missing.
template <typename Element>
Element* EnsureElement(Element* pElement, Element* (KZevUdeManager::*pCreate)(const char*),
                       KZevUdeManager& pManager, KFbxLayerElement::EMappingMode pMapping) {
  if (pElement) return pElement;
  pElement = (pManager.*pCreate)("");
  if (pElement) {
    pElement->SetMappingMode(pMapping);
    pElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  }
  return pElement;
}

}  // namespace

const KFbxReader3DS::MaterialEntry* KFbxReader3DS::FindMaterial(const char* pName) const {
  if (!mMaterialTextureMap) return nullptr;
  const uintptr_t lPosition = mMaterialTextureMap->Find(pName);
  return lPosition ? &mMaterials[lPosition - 1] : nullptr;
}

bool KFbxReader3DS::ImportMaterials() {
  delete mMaterialTextureMap;
  mMaterialTextureMap = new (std::nothrow) KSortedStringMap(20);
  if (!mMaterialTextureMap) return false;
  // Materials are found by their exact 3DS names.
  mMaterialTextureMap->SetCaseSensitive(true);
  mMaterials.reserve(mMaterialRecords.size());

  for (size_t j = 0; j < mMaterialRecords.size(); ++j) {
    const FtkMaterial* lRecord = mMaterialRecords[j];
    // Groups find the material by its name in the file; the scene gets
    // it in UTF-8.
    const KString lName(lRecord->mName);
    const KString lSceneName = SceneName(lRecord->mName);
    // Wire, flat or Gouraud shading without a highlight is a Lambert
    // surface; any other a Phong one.
    const bool lLambert = lRecord->mShading <= 2 && lRecord->mShininess == 0.0f &&
                          lRecord->mShininessStrength == 0.0f;
    KFbxSurfacePhong* lPhong = lLambert ? nullptr : KFbxSurfacePhong::Create(&mManager, lSceneName.Buffer());
    KFbxSurfaceLambert* lMaterial = lLambert ? KFbxSurfaceLambert::Create(&mManager, lSceneName.Buffer())
                                             : static_cast<KFbxSurfaceLambert*>(lPhong);
    if (!lMaterial) return false;
    MaterialEntry lEntry = {lRecord, lMaterial, nullptr, nullptr, {}};

    // The two texture maps.
    const FtkTextureMap& lMap1 = lRecord->mMaps[FTK_MAP_TEXTURE];
    const FtkTextureMap& lMap2 = lRecord->mMaps[FTK_MAP_TEXTURE2];
    const KString lFolder = ExtractDirectory(mFileName.Buffer());
    auto MakeTexture = [&](const FtkTextureMap& pMap, const char* pSuffix) -> KFbxTexture* {
      const KString lFile = SceneName(MapFileName(pMap).Buffer());
      if (!mTexture || lFile.GetLen() == 0) return nullptr;
      const KString lTextureName = TextureName(mManager, lFile.Buffer(), j, pSuffix);
      KFbxTexture* lTexture = KFbxTexture::Create(&mManager, lTextureName.Buffer());
      // A relative name is the file's from the read file's folder, whatever
      // the working folder.
      if (lTexture) {
        lTexture->SetFileName(ResolveFromFolder(lFolder.Buffer(), lFile.Buffer()).Buffer());
        lTexture->SetRelativeFileName(lFile.Buffer());
      }
      if (!lTexture) mMessage += "Unable to load texture file: " + lFile + " .\n";
      return lTexture;
    };
    lEntry.mTexture1 = MakeTexture(lMap1, "");
    lEntry.mTexture2 = MakeTexture(lMap2, ".2");
    for (int m = 0; m < kOtherMapCount; ++m) {
      const FtkTextureMap& lMap = lRecord->mMaps[kOtherMapSlots[m].mSlot];
      KFbxTexture* lTexture = MakeTexture(lMap, kOtherMapSlots[m].mSuffix);
      if (lTexture) {
        lTexture->SetDefaultAlpha(lMap.mPercent);
        SetTextureMapping(lTexture, lMap);
      }
      lEntry.mMaps[m] = lTexture;
    }
    mMaterials.push_back(lEntry);
    if (!mMaterialTextureMap->Find(lName.Buffer())) {
      mMaterialTextureMap->Add(lName.Buffer(), static_cast<uintptr_t>(mMaterials.size()));
    }

    // The surface's properties.
    auto Color = [](const FtkColor& pColor) { return fbxDouble3(pColor.mRed, pColor.mGreen, pColor.mBlue); };
    lMaterial->GetAmbientColor().Set(Color(lRecord->mAmbient));
    lMaterial->GetAmbientFactor().Set(1.0);
    lMaterial->GetDiffuseColor().Set(Color(lRecord->mDiffuse));
    lMaterial->GetDiffuseFactor().Set(1.0);
    if (lPhong) {
      lPhong->GetSpecularColor().Set(Color(lRecord->mSpecular));
      lPhong->GetSpecularFactor().Set(lRecord->mShininessStrength / 0.75);
      const double lShininess = std::fmin(2.0 * lRecord->mShininess, 1.0);
      lPhong->GetShininessExponent().Set(std::pow(2.0, 10.0 * lShininess));
    }
    if (lRecord->mSelfIllumination != 0.0f) {
      lMaterial->GetEmissiveColor().Set(Color(lRecord->mDiffuse));
      lMaterial->GetEmissiveFactor().Set(static_cast<double>(lRecord->mSelfIllumination));
    }
    lMaterial->GetTransparencyFactor().Set(static_cast<double>(lRecord->mTransparency));
    lMaterial->GetTransparentColor().Set(fbxDouble3(1.0, 1.0, 1.0));

    if (lEntry.mTexture1) {
      lEntry.mTexture1->SetDefaultAlpha(lMap1.mPercent);
      lEntry.mTexture1->SetMaterialUse(lMap1.mPercent >= 1.0f ? 1 : 0);
      lEntry.mTexture1->SetBlendMode(0);
      SetTextureMapping(lEntry.mTexture1, lMap1);
    }
    if (lEntry.mTexture2) {
      lEntry.mTexture2->SetDefaultAlpha(lMap2.mPercent);
      lEntry.mTexture2->SetBlendMode(0);
      SetTextureMapping(lEntry.mTexture2, lMap2);
    }
  }
  return true;
}

void KFbxReader3DS::SetTextureMapping(KFbxTexture* pTexture, const FtkTextureMap& pMap) {
  const double lUs = pMap.mUScale;
  const double lVs = pMap.mVScale;
  const double lUo = pMap.mUOffset;
  const double lVo = pMap.mVOffset;
  const double lRotation = pMap.mRotation;
  if (lRotation == 0.0) {
    // A scale of 0 has no tiling to centre: its translation is 0.
    const double lU = lUs != 0.0 ? -lUs * (lUo + (1.0 - 1.0 / lUs) / 2.0) : 0.0;
    const double lV = lVs != 0.0 ? -lVs * ((1.0 - 1.0 / lVs) / 2.0 - lVo) : 0.0;
    pTexture->SetDefaultT(lU, lV);
  } else {
    KgeMatrix lRotate;
    EulerXYZToMatrix(lRotate, 0.0, 0.0, -lRotation);
    const KgeTVector lPoint(-lUs * (lUo + 0.5), lVs * (lVo - 0.5), 0.0, 1.0);
    const KgeTVector lMoved = lRotate.MultT(lPoint);
    pTexture->SetDefaultT(lMoved.x + 0.5, lMoved.y + 0.5);
    pTexture->SetDefaultR(0.0, 0.0, -lRotation);
  }
  pTexture->SetDefaultS(lUs, lVs);
  const int lWrap = pMap.mTiling == 1 ? 0 : 1;
  pTexture->SetWrapMode(lWrap, lWrap);
}

bool KFbxReader3DS::ImportMesh(const FtkMeshObject* pRecord, KFbxMesh* pMesh) {
  if (!pRecord || !pMesh) return true;
  const int lVertexCount = pRecord->mVertices ? pRecord->mVertexCount : 0;
  const int lFaceCount = pRecord->mFaces ? pRecord->mFaceCount : 0;
  const FtkFace* lFaces = pRecord->mFaces;
  // Texture vertices count only when there is one per vertex.
  const FtkTexVert* lTexVertices =
      pRecord->mTexVertices && pRecord->mTexVertexCount == pRecord->mVertexCount && lVertexCount > 0
          ? pRecord->mTexVertices
          : nullptr;
  const uint32_t* lSmoothing = pRecord->mSmoothingGroups;

  // Faces naming a vertex past the vertex count are dropped; the vertices
  // the other faces use are marked.
  std::vector<uint8_t> lValid(static_cast<size_t>(lFaceCount), 1);
  std::vector<uint8_t> lVertexUsed(static_cast<size_t>(lVertexCount), 0);
  int lDropped = 0;
  for (int f = 0; f < lFaceCount; ++f) {
    const FtkFace& lFace = lFaces[f];
    if (lFace.mA >= lVertexCount || lFace.mB >= lVertexCount || lFace.mC >= lVertexCount) {
      lValid[static_cast<size_t>(f)] = 0;
      ++lDropped;
      continue;
    }
    lVertexUsed[lFace.mA] = 1;
    lVertexUsed[lFace.mB] = 1;
    lVertexUsed[lFace.mC] = 1;
  }
  if (lDropped > 0) {
    mMessage += KString("Mesh ") + Utf8OrLatin1(MeshName(pRecord).Buffer()).c_str() + ": " + lDropped +
                " face(s) naming a vertex past the vertex count were dropped.\n";
  }

  // Control points: the 3DS vertices, split where smoothing groups meet.
  const bool lSplit = mSmoothGroups && lSmoothing;
  SmoothingSplit lCopies(lSplit ? lVertexCount : 0);
  if (lSplit) {
    for (int f = 0; f < lFaceCount; ++f) {
      if (!lValid[static_cast<size_t>(f)]) continue;
      lCopies.Use(lFaces[f].mA, lSmoothing[f]);
      lCopies.Use(lFaces[f].mB, lSmoothing[f]);
      lCopies.Use(lFaces[f].mC, lSmoothing[f]);
    }
  }
  const int lPointCount = lSplit ? lCopies.GetCount() : lVertexCount;

  pMesh->InitControlPoints(lPointCount);
  pMesh->InitNormals(0);
  pMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  pMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
  pMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);

  // The inverse of the mesh's local matrix (the identity for a singular one).
  KgeMatrix lMatrix;
  const float* lM = pRecord->mMeshMatrix;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) lMatrix.m[4 * r + c] = lM[3 * r + c];
  }
  const double lDeterminant = lMatrix.m[0] * (lMatrix.m[5] * lMatrix.m[10] - lMatrix.m[6] * lMatrix.m[9]) -
                              lMatrix.m[1] * (lMatrix.m[4] * lMatrix.m[10] - lMatrix.m[6] * lMatrix.m[8]) +
                              lMatrix.m[2] * (lMatrix.m[4] * lMatrix.m[9] - lMatrix.m[5] * lMatrix.m[8]);
  if (!(std::fabs(lDeterminant) >= 1e-6)) lMatrix.SetIdentity();
  lMatrix = lMatrix.Inverse();

  // Per-face material, texture and second-texture indices.
  std::vector<int> lFaceMaterial(static_cast<size_t>(lFaceCount), 0);
  std::vector<int> lFaceTexture(static_cast<size_t>(lFaceCount), 0);
  std::vector<int> lFaceTexture2(static_cast<size_t>(lFaceCount), 0);
  std::vector<const MaterialEntry*> lFaceEntry(static_cast<size_t>(lFaceCount), nullptr);
  bool lSecondTextures = false;
  for (int g = 0; g < (pRecord->mMaterialGroups ? pRecord->mMaterialGroupCount : 0); ++g) {
    const FtkMaterialGroup& lGroup = pRecord->mMaterialGroups[g];
    char lGroupName[sizeof(lGroup.mName) + 1];
    std::memcpy(lGroupName, lGroup.mName, sizeof(lGroup.mName));
    lGroupName[sizeof(lGroup.mName)] = 0;
    const MaterialEntry* lEntry = FindMaterial(lGroupName);
    int lMaterialIndex = 0;
    int lTextureIndex = 0;
    int lTexture2Index = 0;
    if (lEntry && mMaterial) {
      lMaterialIndex = pMesh->AddMaterial(lEntry->mMaterial, 0);
      // A material several groups name keeps its one place on the layer.
      if (lMaterialIndex < 0 && pMesh->GetLayer(0) && pMesh->GetLayer(0)->GetMaterials()) {
        lMaterialIndex = pMesh->GetLayer(0)->GetMaterials()->GetDirectArray().Find(
            -1, static_cast<KFbxSurfaceMaterial*>(lEntry->mMaterial));
      }
      if (lMaterialIndex < 0) lMaterialIndex = 0;
      if (lTexVertices && lEntry->mRecord->mMaps[FTK_MAP_TEXTURE].mName[0] && mTexture) {
        if (lEntry->mTexture1) {
          lTextureIndex = pMesh->AddTexture(lEntry->mTexture1, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
        }
        if (lEntry->mTexture2) {
          lTexture2Index = pMesh->AddTexture(lEntry->mTexture2, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
          lSecondTextures = true;
        }
        if (lTextureIndex < 0) lTextureIndex = 0;
        if (lTexture2Index < 0) lTexture2Index = 0;
      }
    }
    for (int i = 0; i < (lGroup.mFaces ? lGroup.mFaceCount : 0); ++i) {
      const int lFace = lGroup.mFaces[i];
      if (lFace >= lFaceCount) continue;
      lFaceMaterial[static_cast<size_t>(lFace)] = lMaterialIndex;
      lFaceTexture[static_cast<size_t>(lFace)] = lTextureIndex;
      lFaceTexture2[static_cast<size_t>(lFace)] = lTexture2Index;
      if (mMaterial && mTexture) lFaceEntry[static_cast<size_t>(lFace)] = lEntry;
    }
  }

  // Layer 1 holds the second texture map.
  KFbxLayer* lLayer1 = nullptr;
  if (lSecondTextures) {
    while (pMesh->GetLayerCount() < 2 && pMesh->CreateLayer() >= 0) {
    }
    lLayer1 = pMesh->GetLayer(1);
  }
  KFbxLayerElementMaterial* lMaterials1 = nullptr;
  KFbxLayerElementTexture* lTextures1 = nullptr;
  if (lLayer1) {
    lMaterials1 = EnsureElement(lLayer1->GetMaterials(), &KZevUdeManager::CreateLayerElementMaterial,
                                mManager, KFbxLayerElement::eBY_POLYGON);
    lLayer1->SetMaterials(lMaterials1);
    KFbxLayerElementUV* lUVs1 =
        EnsureElement(lLayer1->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES),
                      &KZevUdeManager::CreateLayerElementUV, mManager, KFbxLayerElement::eBY_POLYGON_VERTEX);
    lLayer1->SetUVs(lUVs1, KFbxLayerElement::eDIFFUSE_TEXTURES);
    const bool lNewTextures = !lLayer1->GetDiffuseTextures();
    lTextures1 = EnsureElement(lLayer1->GetDiffuseTextures(), &KZevUdeManager::CreateLayerElementTexture,
                               mManager, KFbxLayerElement::eBY_POLYGON);
    if (lTextures1 && lNewTextures) lTextures1->mBlendMode = KFbxLayerElementTexture::eADD;
    lLayer1->SetDiffuseTextures(lTextures1);
  }

  // Polygons. Every array they fill is sized once for the polygons and
  // corners to come, and the texture-coordinate indices (one per corner, its
  // 3DS vertex) are written after the corners rather than one by one.
  int lValidFaces = 0;
  int lLastVertex = -1;
  for (int f = 0; f < lFaceCount; ++f) {
    if (!lValid[static_cast<size_t>(f)]) continue;
    ++lValidFaces;
    const FtkFace& lFace = lFaces[f];
    lLastVertex = std::max(lLastVertex, static_cast<int>(std::max({lFace.mA, lFace.mB, lFace.mC})));
  }
  pMesh->ReservePolygons(lValidFaces, 3 * lValidFaces);
  if (KTypedArray<int32_t>* lIndices = pMesh->GetMaterialIndices()) lIndices->Reserve(lValidFaces);
  if (KTypedArray<int32_t>* lIndices = pMesh->GetTextureIndices()) lIndices->Reserve(lValidFaces);
  KFbxLayer* lLayer0 = pMesh->GetLayer(0);
  KFbxLayerElementUV* lUVs = lLayer0 ? lLayer0->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES) : nullptr;
  // The corners' texture-coordinate indices go straight into the element
  // AddPolygon would fill (one "ByPolygonVertex", "IndexToDirect").
  const bool lUVIndices = lUVs && lUVs->GetMappingMode() == KFbxLayerElement::eBY_POLYGON_VERTEX &&
                          lUVs->GetReferenceMode() == KFbxLayerElement::eINDEX_TO_DIRECT &&
                          lUVs->GetIndexArray().GetCount() == pMesh->GetPolygonVertexCount();
  if (lUVs && lLastVertex >= 0) {
    // One coordinate per vertex up to the last one a face uses (0, 0 for
    // those no face uses), each written once.
    KTypedArray<KgeVector2>& lDirect = lUVs->GetDirectArray();
    if (lDirect.GetCount() <= lLastVertex) lDirect.SetCount(lLastVertex + 1);
    KgeVector2* lUVValues = lDirect.GetArray();
    for (int v = 0; lUVValues && v <= lLastVertex; ++v) {
      if (!lVertexUsed[static_cast<size_t>(v)]) continue;
      lUVValues[v].u = lTexVertices ? lTexVertices[v].mU : 0.0;
      lUVValues[v].v = lTexVertices ? lTexVertices[v].mV : 0.0;
    }
  }
  int32_t* lMaterialValues1 = nullptr;
  int32_t* lTextureValues1 = nullptr;
  if (lMaterials1 && lMaterials1->GetIndexArray().SetCount(lValidFaces)) {
    lMaterialValues1 = lMaterials1->GetIndexArray().GetArray();
  }
  if (lTextures1 && lTextures1->GetIndexArray().SetCount(lValidFaces)) {
    lTextureValues1 = lTextures1->GetIndexArray().GetArray();
  }
  KgeTVector* lPoints = pMesh->GetControlPoints();
  // The control points some corner names; each gets its vertex's scene
  // position once, after the polygons (the others keep their zeros).
  std::vector<uint8_t> lPointUsed(static_cast<size_t>(lPoints ? lPointCount : 0), 0);
  const int lFirstCorner = pMesh->GetPolygonVertexCount();
  // A face's control point at a corner: its vertex's copy for the face's
  // smoothing groups, marked as used.
  auto lPointOf = [&](int pFace, uint16_t pVertex) {
    int lPoint = pVertex;
    if (lSplit) {
      const int lCopy = lCopies.Find(pVertex, lSmoothing[pFace]);
      if (lCopy >= 0) lPoint = lCopy;
    }
    if (lPoints) lPointUsed[static_cast<size_t>(lPoint)] = 1;
    return lPoint;
  };
  // A face's indices on layer 0 (material, texture) and layer 1 (texture).
  struct FaceIndices {
    int mMaterial;
    int mTexture;
    int mTexture1;
  };
  auto lIndicesOf = [&](size_t pFace) {
    FaceIndices lIndices = {mMaterial && lFaceMaterial[pFace] >= 0 ? lFaceMaterial[pFace] : 0,
                            mTexture && lFaceTexture[pFace] >= 0 ? lFaceTexture[pFace] : 0, 0};
    if (mTexture && lFaceTexture2[pFace] > 0) {
      lIndices.mTexture1 = lIndices.mTexture;
      lIndices.mTexture = lFaceTexture2[pFace];
    }
    return lIndices;
  };
  KTypedArray<int32_t>* lMaterialIndices =
      pMesh->GetMaterialMappingMode() == KFbxLayerElement::eBY_POLYGON ? pMesh->GetMaterialIndices() : nullptr;
  KTypedArray<int32_t>* lTextureIndices =
      pMesh->GetTextureMappingMode() == KFbxLayerElement::eBY_POLYGON ? pMesh->GetTextureIndices() : nullptr;
  int lPolygon = 0;
  if (lUVIndices && lPoints && lMaterialIndices && lTextureIndices) {
    // All corners in one go, each polygon's last marked by its complement;
    // then each polygon's material and texture indices, as BeginPolygon
    // would have written them one by one.
    const int lFirstPolygon = pMesh->GetPolygonCount();
    auto lFill = [&](int32_t* pValues, int) {
      for (int f = 0; f < lFaceCount; ++f) {
        if (!lValid[static_cast<size_t>(f)]) continue;
        *pValues++ = lPointOf(f, lFaces[f].mA);
        *pValues++ = lPointOf(f, lFaces[f].mB);
        *pValues++ = ~lPointOf(f, lFaces[f].mC);
      }
    };
    const bool lAdded = pMesh->AddPolygonsFromValues(3 * lValidFaces, lFill, nullptr, 0) == 3 * lValidFaces &&
                        lMaterialIndices->GetCount() == lFirstPolygon + lValidFaces &&
                        lTextureIndices->GetCount() == lFirstPolygon + lValidFaces;
    int32_t* lMaterialValues = lAdded ? lMaterialIndices->GetArray() + lFirstPolygon : nullptr;
    int32_t* lTextureValues = lAdded ? lTextureIndices->GetArray() + lFirstPolygon : nullptr;
    for (int f = 0; lAdded && f < lFaceCount; ++f) {
      if (!lValid[static_cast<size_t>(f)]) continue;
      const FaceIndices lIndices = lIndicesOf(static_cast<size_t>(f));
      lMaterialValues[lPolygon] = lIndices.mMaterial;
      lTextureValues[lPolygon] = lIndices.mTexture;
      if (lMaterialValues1) lMaterialValues1[lPolygon] = lIndices.mMaterial;
      if (lTextureValues1) lTextureValues1[lPolygon] = lIndices.mTexture1;
      ++lPolygon;
    }
  } else {
    for (int f = 0; f < lFaceCount; ++f) {
      if (!lValid[static_cast<size_t>(f)]) continue;
      const FaceIndices lIndices = lIndicesOf(static_cast<size_t>(f));
      pMesh->BeginPolygon(lIndices.mMaterial, lIndices.mTexture, -1, true);
      if (lMaterialValues1) lMaterialValues1[lPolygon] = lIndices.mMaterial;
      if (lTextureValues1) lTextureValues1[lPolygon] = lIndices.mTexture1;
      ++lPolygon;
      const uint16_t lCorners[3] = {lFaces[f].mA, lFaces[f].mB, lFaces[f].mC};
      for (uint16_t lVertex : lCorners) {
        const int lPoint = lPointOf(f, lVertex);
        if (lUVIndices) {
          pMesh->AddPolygon(lPoint);
        } else {
          pMesh->AddPolygon(lPoint, lVertex);
        }
      }
    }
  }
  for (int p = 0; p < static_cast<int>(lPointUsed.size()); ++p) {
    if (!lPointUsed[static_cast<size_t>(p)]) continue;
    // A point below the vertex count is that vertex's first copy; the others
    // copy the vertex they were split from.
    const int lVertex = p < lVertexCount ? p : lCopies.SourceOf(p);
    const FtkPoint& lSource = pRecord->mVertices[lVertex];
    const KgeTVector lLocal = lMatrix.MultT(KgeTVector(lSource.mX, lSource.mY, lSource.mZ, 1.0));
    lPoints[p] = ToScene(lLocal.x, lLocal.y, lLocal.z, true);
  }
  if (lUVIndices) {
    // Corner c of the mesh uses the coordinate of its 3DS vertex.
    KTypedArray<int32_t>& lIndices = lUVs->GetIndexArray();
    const int lCornerCount = pMesh->GetPolygonVertexCount();
    if (lCornerCount > lFirstCorner && lIndices.SetCount(lCornerCount)) {
      int32_t* lIndex = lIndices.GetArray();
      int lCorner = lFirstCorner;
      for (int f = 0; f < lFaceCount && lCorner < lCornerCount; ++f) {
        if (!lValid[static_cast<size_t>(f)]) continue;
        lIndex[lCorner++] = lFaces[f].mA;
        lIndex[lCorner++] = lFaces[f].mB;
        lIndex[lCorner++] = lFaces[f].mC;
      }
    }
  }
  if (lLayer1 && lUVs) {
    if (KFbxLayerElementUV* lUVs1 = lLayer1->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES)) {
      lUVs1->SetMappingMode(lUVs->GetMappingMode());
      lUVs1->SetReferenceMode(lUVs->GetReferenceMode());
      lUVs1->SetName(lUVs->GetName());
      lUVs1->GetDirectArray() = lUVs->GetDirectArray();
      lUVs1->GetIndexArray() = lUVs->GetIndexArray();
    }
  }
  // Layer 1's indices point at layer 0's materials and textures: it gets the
  // same lists, so that every index names an entry of its own layer.
  if (lLayer1 && lLayer0) {
    if (lMaterials1 && lLayer0->GetMaterials()) {
      lMaterials1->GetDirectArray() = lLayer0->GetMaterials()->GetDirectArray();
    }
    if (lTextures1 && lLayer0->GetDiffuseTextures()) {
      lTextures1->GetDirectArray() = lLayer0->GetDiffuseTextures()->GetDirectArray();
    }
  }

  // The polygons are the valid faces in order.
  size_t lKept = 0;
  for (int f = 0; f < lFaceCount; ++f) {
    if (lValid[static_cast<size_t>(f)]) lFaceEntry[lKept++] = lFaceEntry[static_cast<size_t>(f)];
  }
  lFaceEntry.resize(lKept);
  ImportOtherMaps(pMesh, lFaceEntry);

  // Normals: the unnormalised face normals (larger faces weigh more) summed
  // per control point, in place, then normalised.
  KgeTVector* lNormals = pMesh->GetNormals();
  if (lNormals && lPoints) {
    for (int i = 0; i < lPointCount; ++i) {
      lNormals[i].x = lNormals[i].y = lNormals[i].z = 0.0;
      lNormals[i].w = 1.0;
    }
    const int* lCornersOf = pMesh->GetPolygonVertices();
    for (int p = 0; p < pMesh->GetPolygonCount(); ++p) {
      const int* lCorner = lCornersOf + 3 * p;
      const KgeTVector& lP0 = lPoints[lCorner[0]];
      const KgeTVector& lP1 = lPoints[lCorner[1]];
      const KgeTVector& lP2 = lPoints[lCorner[2]];
      const double lAx = lP2.x - lP1.x, lAy = lP2.y - lP1.y, lAz = lP2.z - lP1.z;
      const double lBx = lP0.x - lP1.x, lBy = lP0.y - lP1.y, lBz = lP0.z - lP1.z;
      const double lNormal[3] = {lAy * lBz - lAz * lBy, lAz * lBx - lAx * lBz, lAx * lBy - lAy * lBx};
      for (int c = 0; c < 3; ++c) {
        KgeTVector& lSum = lNormals[lCorner[c]];
        lSum.x += lNormal[0];
        lSum.y += lNormal[1];
        lSum.z += lNormal[2];
      }
    }
    if (lSplit) ShareSmoothNormals(pRecord->mVertices, lCopies, lNormals);
    for (int i = 0; i < lPointCount; ++i) {
      KgeTVector& lSum = lNormals[i];
      const double lLength = std::sqrt(lSum.x * lSum.x + lSum.y * lSum.y + lSum.z * lSum.z);
      // A point no face uses, or whose faces cancel out, keeps a zero normal.
      if (lLength > 0.0) {
        lSum.x /= lLength;
        lSum.y /= lLength;
        lSum.z /= lLength;
      } else {
        lSum.x = lSum.y = lSum.z = 0.0;
      }
      lSum.w = 1.0;
    }
  }
  return true;
}

void KFbxReader3DS::ImportOtherMaps(KFbxMesh* pMesh,
                                    const std::vector<const MaterialEntry*>& pFaceEntries) {
  KFbxLayer* lLayer = pMesh ? pMesh->GetLayer(0) : nullptr;
  if (!lLayer || pFaceEntries.empty()) return;
  // Neighbouring faces mostly share their material: the first entry of each
  // run of one is what each kind of map looks at.
  std::vector<const MaterialEntry*> lRuns(1, pFaceEntries[0]);
  for (const MaterialEntry* lEntry : pFaceEntries) {
    if (lEntry != lRuns.back()) lRuns.push_back(lEntry);
  }
  for (int m = 0; m < kOtherMapCount; ++m) {
    const int lChannel = kOtherMapSlots[m].mChannel;
    auto TextureOf = [m](const MaterialEntry* pEntry) { return pEntry ? pEntry->mMaps[m] : nullptr; };
    bool lAny = false;
    bool lAlike = true;
    for (const MaterialEntry* lEntry : lRuns) {
      lAny = lAny || TextureOf(lEntry);
      lAlike = lAlike && TextureOf(lEntry) == TextureOf(lRuns[0]);
    }
    // A mesh layer the reader filled before keeps its textures.
    if (!lAny || lLayer->GetTextures(lChannel)) continue;
    KFbxLayerElementTexture* lElement = mManager.CreateLayerElementTexture("");
    if (!lElement) return;
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KTypedArray<KFbxTexture*>& lDirect = lElement->GetDirectArray();
    KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    if (lAlike) {
      lElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
      lDirect.Add(TextureOf(pFaceEntries[0]));
      lIndices.Add(0);
    } else {
      // By polygon; a polygon whose material has no such map has none (-1).
      lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
      lIndices.Reserve(static_cast<int>(pFaceEntries.size()));
      for (const MaterialEntry* lEntry : pFaceEntries) {
        KFbxTexture* lTexture = TextureOf(lEntry);
        int lIndex = lTexture ? lDirect.Find(-1, lTexture) : -1;
        if (lTexture && lIndex < 0) lIndex = lDirect.Add(lTexture);
        lIndices.Add(lIndex);
      }
    }
    lLayer->SetTextures(lChannel, lElement);
  }
}

}  // namespace zevude_2006_11_1
