// The meshes and nodes of the OBJ reader: normal generation, the corner walk
// that numbers the distinct (v, vt, vn) triplets, and the group nodes.
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "core/files/kpath.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "obj/internal/kobjparser.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

KgeTVector Normalized(double pX, double pY, double pZ) {
  const double lLength = std::sqrt(pX * pX + pY * pY + pZ * pZ);
  if (!(lLength > 0.0)) return KgeTVector(0.0, 0.0, 0.0, 0.0);
  return KgeTVector(pX / lLength, pY / lLength, pZ / lLength, 0.0);
}

struct Triplet {
  int v, vt, vn;
  bool operator==(const Triplet& pOther) const {
    return v == pOther.v && vt == pOther.vt && vn == pOther.vn;
  }
};

struct TripletHash {
  size_t operator()(const Triplet& pTriplet) const {
    uint64_t lHash = static_cast<uint32_t>(pTriplet.v) * 0x9E3779B97F4A7C15ull;
    lHash ^= static_cast<uint32_t>(pTriplet.vn) * 0xC2B2AE3D27D4EB4Full + (lHash >> 29);
    lHash ^= static_cast<uint32_t>(pTriplet.vt) * 0x165667B19E3779F9ull + (lHash >> 31);
    return static_cast<size_t>(lHash);
  }
};

// Numbers objects (materials, textures) in the order a mesh meets them.
template <typename Object, typename Add>
int IndexOf(std::unordered_map<Object*, int>& pIndices, Object* pObject, Add pAdd) {
  auto lFound = pIndices.find(pObject);
  if (lFound != pIndices.end()) return lFound->second;
  const int lIndex = pAdd(pObject);
  pIndices.emplace(pObject, lIndex);
  return lIndex;
}

}  // namespace

KgeTVector KFbxReaderObj::Parser::FaceNormal(const KObjFace& pFace) const {
  const KgeTVector& lP0 =
      mPositions[static_cast<size_t>(mCornerV[static_cast<size_t>(pFace.mFirst)])];
  const KgeTVector& lP1 =
      mPositions[static_cast<size_t>(mCornerV[static_cast<size_t>(pFace.mFirst) + 1])];
  const KgeTVector& lP2 =
      mPositions[static_cast<size_t>(mCornerV[static_cast<size_t>(pFace.mFirst) + 2])];
  const double lA[3] = {lP1[0] - lP0[0], lP1[1] - lP0[1], lP1[2] - lP0[2]};
  const double lB[3] = {lP2[0] - lP0[0], lP2[1] - lP0[1], lP2[2] - lP0[2]};
  return Normalized(lA[1] * lB[2] - lA[2] * lB[1], lA[2] * lB[0] - lA[0] * lB[2],
                    lA[0] * lB[1] - lA[1] * lB[0]);
}

void KFbxReaderObj::Parser::GenerateNormals(KObjGroup& pGroup) {
  // Per position: the sum of the normals of its corners in the smoothing
  // group, whether a corner lacked one, and the smoothing group that last
  // touched it.
  std::vector<KgeTVector> lSums;
  std::vector<uint32_t> lStamp;
  std::vector<char> lLacking;
  uint32_t lPass = 0;
  for (auto& lEntry : pGroup.mFaces) {
    const std::vector<int>& lFaceIds = lEntry.second;
    if (lEntry.first == 0) {
      for (int lId : lFaceIds) {
        KObjFace& lFace = mFaces[static_cast<size_t>(lId)];
        if (lFace.mAllNormals) continue;
        const int lNormal = static_cast<int>(mNormals.size());
        mNormals.push_back(FaceNormal(lFace));
        for (int c = 0; c < lFace.mCount; ++c)
          mCornerVN[static_cast<size_t>(lFace.mFirst + c)] = lNormal;
        lFace.mAllNormals = true;
      }
      continue;
    }
    if (lSums.empty()) {
      lSums.resize(mPositions.size());
      lStamp.assign(mPositions.size(), 0);
      lLacking.assign(mPositions.size(), 0);
    }
    ++lPass;
    for (int lId : lFaceIds) {
      const KObjFace& lFace = mFaces[static_cast<size_t>(lId)];
      const KgeTVector lFaceNormal = lFace.mAllNormals ? KgeTVector() : FaceNormal(lFace);
      for (int c = 0; c < lFace.mCount; ++c) {
        const size_t lCorner = static_cast<size_t>(lFace.mFirst + c);
        const size_t lPosition = static_cast<size_t>(mCornerV[lCorner]);
        if (lStamp[lPosition] != lPass) {
          lStamp[lPosition] = lPass;
          lSums[lPosition] = KgeTVector(0.0, 0.0, 0.0, 0.0);
          lLacking[lPosition] = 0;
        }
        const int lNormal = mCornerVN[lCorner];
        const KgeTVector& lAdd =
            lNormal >= 0 ? mNormals[static_cast<size_t>(lNormal)] : lFaceNormal;
        for (int i = 0; i < 3; ++i) lSums[lPosition][i] += lAdd[i];
        if (lNormal < 0) lLacking[lPosition] = 1;
      }
    }
    // One averaged normal per position whose corners lacked one, given to
    // those corners.
    std::unordered_map<size_t, int> lMade;
    for (int lId : lFaceIds) {
      KObjFace& lFace = mFaces[static_cast<size_t>(lId)];
      if (lFace.mAllNormals) continue;
      for (int c = 0; c < lFace.mCount; ++c) {
        const size_t lCorner = static_cast<size_t>(lFace.mFirst + c);
        if (mCornerVN[lCorner] >= 0) continue;
        const size_t lPosition = static_cast<size_t>(mCornerV[lCorner]);
        auto lFound = lMade.find(lPosition);
        if (lFound == lMade.end()) {
          const KgeTVector& lSum = lSums[lPosition];
          lFound = lMade.emplace(lPosition, static_cast<int>(mNormals.size())).first;
          mNormals.push_back(Normalized(lSum[0], lSum[1], lSum[2]));
        }
        mCornerVN[lCorner] = lFound->second;
      }
      lFace.mAllNormals = true;
    }
  }
  pGroup.mAllNormals = true;
}

KFbxMesh* KFbxReaderObj::Parser::BuildGroupMesh(KObjGroup& pGroup) {
  if (!pGroup.mAllNormals) GenerateNormals(pGroup);
  KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
  if (!lMesh) return nullptr;

  // The corner walk: smoothing groups in order, faces in file order.
  std::unordered_map<Triplet, int, TripletHash> lIds;
  std::vector<KgeTVector> lPoints, lNormals;
  std::vector<KgeVector2> lUVs;
  std::vector<int> lTripletUV;
  std::vector<int> lCornerPoint, lCornerUV;
  bool lMissingUV = false;
  for (const auto& lEntry : pGroup.mFaces) {
    for (int lId : lEntry.second) {
      const KObjFace& lFace = mFaces[static_cast<size_t>(lId)];
      for (int c = 0; c < lFace.mCount; ++c) {
        const size_t lCorner = static_cast<size_t>(lFace.mFirst + c);
        const Triplet lTriplet{mCornerV[lCorner], mCornerVT[lCorner], mCornerVN[lCorner]};
        auto lFound = lIds.emplace(lTriplet, static_cast<int>(lPoints.size()));
        if (lFound.second) {
          lPoints.push_back(mPositions[static_cast<size_t>(lTriplet.v)]);
          lNormals.push_back(lTriplet.vn >= 0 ? mNormals[static_cast<size_t>(lTriplet.vn)]
                                              : KgeTVector());
          int lUV = -1;
          if (lTriplet.vt >= 0) {
            lUV = static_cast<int>(lUVs.size());
            lUVs.push_back(mUVs[static_cast<size_t>(lTriplet.vt)]);
          }
          lTripletUV.push_back(lUV);
        }
        const int lPoint = lFound.first->second;
        lCornerPoint.push_back(lPoint);
        lCornerUV.push_back(lTripletUV[static_cast<size_t>(lPoint)]);
        if (lCornerUV.back() < 0) lMissingUV = true;
      }
    }
  }

  const int lCount = static_cast<int>(lPoints.size());
  lMesh->InitControlPoints(lCount);
  KgeTVector* lControlPoints = lMesh->GetControlPoints();
  for (int i = 0; i < lCount; ++i) lControlPoints[i] = lPoints[static_cast<size_t>(i)];
  lMesh->InitNormals(0);
  if (KFbxLayer* lLayer = lMesh->GetLayer(0)) {
    if (KFbxLayerElementNormal* lElement = lLayer->GetNormals()) {
      KTypedArray<KgeTVector>& lDirect = lElement->GetDirectArray();
      lDirect.SetCount(lCount);
      for (int i = 0; i < lCount; ++i) lDirect.SetAt(i, lNormals[static_cast<size_t>(i)]);
    }
  }
  const int lPolygons = pGroup.mFaceCount;
  lMesh->ReservePolygons(lPolygons, static_cast<int>(lCornerPoint.size()));
  lMesh->InitMaterialIndices(mMaterialsOn ? KFbxLayerElement::eBY_POLYGON
                                          : KFbxLayerElement::eALL_SAME);
  if (KTypedArray<int32_t>* lIndices = lMesh->GetMaterialIndices()) lIndices->Reserve(lPolygons);
  if (lMesh->GetLayerCount() == 0) lMesh->CreateLayer();
  KFbxLayer* lLayer = lMesh->GetLayer(0);
  if (!lLayer) {
    lMesh->Destroy();
    return nullptr;
  }
  KFbxLayerElementUV* lUVElement = nullptr;
  if (!lUVs.empty()) {
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVElement = lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    if (!lUVElement) {
      lUVElement = mManager.CreateLayerElementUV("");
      if (lUVElement) lLayer->SetUVs(lUVElement, KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
    if (lUVElement) {
      lUVElement->GetIndexArray().Reserve(static_cast<int>(lCornerPoint.size()));
      KTypedArray<KgeVector2>& lDirect = lUVElement->GetDirectArray();
      lDirect.SetCount(static_cast<int>(lUVs.size()));
      for (size_t i = 0; i < lUVs.size(); ++i) lDirect.SetAt(static_cast<int>(i), lUVs[i]);
    }
  }
  if (pGroup.mSomeTextured) {
    lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
    if (KTypedArray<int32_t>* lIndices = lMesh->GetTextureIndices()) lIndices->Reserve(lPolygons);
    if (!pGroup.mAllTextured) {
      // Faces without a texture use this one, index 0.
      KFbxTexture* lEmpty = KFbxTexture::Create(&mManager, "_empty_");
      if (lEmpty) {
        lEmpty->SetDefaultAlpha(0.0);
        lMesh->AddTexture(lEmpty, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
      }
    }
  }

  std::unordered_map<KFbxSurfaceMaterial*, int> lMaterialIndices;
  std::unordered_map<KFbxTexture*, int> lTextureIndices;
  size_t lCorner = 0;
  for (const auto& lEntry : pGroup.mFaces) {
    for (int lId : lEntry.second) {
      const KObjFace& lFace = mFaces[static_cast<size_t>(lId)];
      int lMaterial = 0, lTexture = 0;
      if (mMaterialsOn) {
        // A face read with no material current has none.
        lMaterial = !lFace.mMaterial ? -1
                                     : IndexOf(lMaterialIndices, lFace.mMaterial,
                                               [&](KFbxSurfaceMaterial* pMaterial) {
                                                 return lMesh->AddMaterial(pMaterial, 0);
                                               });
        if (lFace.mTexture) {
          lTexture = IndexOf(lTextureIndices, lFace.mTexture, [&](KFbxTexture* pTexture) {
            return lMesh->AddTexture(pTexture, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
          });
        }
      }
      lMesh->BeginPolygon(lMaterial, lTexture, -1, true);
      for (int c = 0; c < lFace.mCount; ++c, ++lCorner) {
        lMesh->AddPolygon(lCornerPoint[lCorner], lUVElement ? lCornerUV[lCorner] : -1);
      }
    }
  }
  // Corners without a texture coordinate get -1, not the 0 that a gap in the
  // index array would leave.
  if (lUVElement && lMissingUV) {
    KTypedArray<int32_t>& lIndices = lUVElement->GetIndexArray();
    lIndices.SetCount(static_cast<int>(lCornerUV.size()));
    for (size_t i = 0; i < lCornerUV.size(); ++i) lIndices.SetAt(static_cast<int>(i), lCornerUV[i]);
  }
  return lMesh;
}

bool KFbxReaderObj::Parser::BuildNodes(bool pReferenceNode) {
  KFbxNode* lParent = mScene.GetRootNode();
  if (!lParent) return false;
  if (pReferenceNode) {
    const KString lName = ExtractFileName(mReader.mFileName.Buffer(), false) + "_root";
    KFbxNode* lReference = KFbxNode::Create(&mManager, UniqueName(lName.Buffer()).Buffer());
    if (!lReference) return false;
    lParent->AddChild(lReference);
    lParent = lReference;
  }
  for (auto& lEntry : mGroups) {
    KObjGroup& lGroup = lEntry.second;
    if (lGroup.mFaceCount == 0) continue;
    KFbxNode* lNode = KFbxNode::Create(&mManager, UniqueName(lGroup.mName.c_str()).Buffer());
    if (!lNode) return false;
    KFbxMesh* lMesh = BuildGroupMesh(lGroup);
    if (!lMesh) {
      lNode->Destroy();
      return false;
    }
    lNode->SetNodeAttribute(lMesh);
    if (mTexturesSeen) lNode->SetShadingMode(KFbxNode::eLIGHT_TEXTURE_SHADING);
    lParent->AddChild(lNode);
  }
  return true;
}

}  // namespace zevude_2006_11_1
