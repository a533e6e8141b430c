// The meshes and nodes of the OBJ reader: normal generation, the corner walk
// that numbers the distinct (v, vt, vn) triplets, and the group nodes.
#include <climits>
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

KObjVector Normalized(double pX, double pY, double pZ) {
  const double lLength = std::sqrt(pX * pX + pY * pY + pZ * pZ);
  if (!(lLength > 0.0)) return KObjVector{0.0, 0.0, 0.0};
  return KObjVector{pX / lLength, pY / lLength, pZ / lLength};
}

struct Triplet {
  int v, vt, vn;
  bool operator==(const Triplet& pOther) const {
    return v == pOther.v && vt == pOther.vt && vn == pOther.vn;
  }
};

// The control point of each distinct triplet: open addressing over a
// power-of-two table of point numbers (-1 for an empty slot), at most half
// full, the triplets themselves kept by the caller in point order.
class TripletTable {
 public:
  explicit TripletTable(size_t pExpected) {
    size_t lSize = 16;
    while (lSize < 2 * pExpected) lSize *= 2;
    mSlots.assign(lSize, -1);
    mMask = lSize - 1;
  }
  // The point of pTriplet among pTriplets; when it has none, pNew, which is
  // filed for it.
  int FindOrAdd(const Triplet& pTriplet, const std::vector<Triplet>& pTriplets, int pNew) {
    for (size_t i = Hash(pTriplet) & mMask;; i = (i + 1) & mMask) {
      const int lPoint = mSlots[i];
      if (lPoint < 0) {
        mSlots[i] = pNew;
        return pNew;
      }
      if (pTriplets[static_cast<size_t>(lPoint)] == pTriplet) return lPoint;
    }
  }

 private:
  static size_t Hash(const Triplet& pTriplet) {
    uint64_t lHash = static_cast<uint32_t>(pTriplet.v) * 0x9E3779B97F4A7C15ull;
    lHash ^= static_cast<uint32_t>(pTriplet.vn) * 0xC2B2AE3D27D4EB4Full + (lHash >> 29);
    lHash ^= static_cast<uint32_t>(pTriplet.vt) * 0x165667B19E3779F9ull + (lHash >> 31);
    return static_cast<size_t>(lHash ^ (lHash >> 32));
  }

  std::vector<int> mSlots;
  size_t mMask = 0;
};

// Calls pVisit(the corner's place in the read's corner array, its number
// in the walk) for every corner of pGroup in the order of the corner walk:
// smoothing groups in order, faces in file order.
template <typename Visit>
void ForEachCorner(const KObjGroup& pGroup, Visit pVisit) {
  size_t lCorner = 0;
  for (const auto& lEntry : pGroup.mFaces) {
    for (int lId : lEntry.second) {
      const KObjFace& lFace = pGroup.mFaceList[static_cast<size_t>(lId)];
      const size_t lFirst = static_cast<size_t>(lFace.mFirst);
      for (int c = 0; c < lFace.mCount; ++c, ++lCorner) pVisit(lFirst + static_cast<size_t>(c), lCorner);
    }
  }
}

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

KObjVector KFbxReaderObj::Parser::FaceNormal(const KObjFace& pFace) const {
  const size_t lFirst = static_cast<size_t>(pFace.mFirst);
  const KObjVector& lP0 = mPositions[static_cast<size_t>(mCorners[lFirst].v)];
  const KObjVector& lP1 = mPositions[static_cast<size_t>(mCorners[lFirst + 1].v)];
  const KObjVector& lP2 = mPositions[static_cast<size_t>(mCorners[lFirst + 2].v)];
  const double lA[3] = {lP1.x - lP0.x, lP1.y - lP0.y, lP1.z - lP0.z};
  const double lB[3] = {lP2.x - lP0.x, lP2.y - lP0.y, lP2.z - lP0.z};
  return Normalized(lA[1] * lB[2] - lA[2] * lB[1], lA[2] * lB[0] - lA[0] * lB[2],
                    lA[0] * lB[1] - lA[1] * lB[0]);
}

void KFbxReaderObj::Parser::GenerateNormals(KObjGroup& pGroup) {
  // Per smoothing group, each position its corners use gets a slot: the sum
  // of the normals of those corners and whether one of them lacked a normal.
  // The slot numbers live in arrays over all positions made once for the
  // whole read, told apart by pass, so that a group costs its own size only.
  std::vector<KObjVector> lSums;
  std::vector<char> lLacking;
  std::vector<int> lMade;
  for (auto& lEntry : pGroup.mFaces) {
    const std::vector<int>& lFaceIds = lEntry.second;
    if (lEntry.first == 0) {
      for (int lId : lFaceIds) {
        KObjFace& lFace = pGroup.mFaceList[static_cast<size_t>(lId)];
        if (lFace.mAllNormals) continue;
        const int lNormal = static_cast<int>(mNormals.size());
        mNormals.push_back(FaceNormal(lFace));
        const size_t lFirst = static_cast<size_t>(lFace.mFirst);
        for (int c = 0; c < lFace.mCount; ++c) mCorners[lFirst + static_cast<size_t>(c)].vn = lNormal;
        lFace.mAllNormals = true;
      }
      continue;
    }
    if (mPassOfPosition.size() != mPositions.size()) {
      mPassOfPosition.assign(mPositions.size(), 0);
      mSlotOfPosition.assign(mPositions.size(), 0);
      mPass = 0;
    }
    ++mPass;
    lSums.clear();
    lLacking.clear();
    for (int lId : lFaceIds) {
      const KObjFace& lFace = pGroup.mFaceList[static_cast<size_t>(lId)];
      const KObjVector lFaceNormal = lFace.mAllNormals ? KObjVector{0.0, 0.0, 0.0} : FaceNormal(lFace);
      const size_t lFirst = static_cast<size_t>(lFace.mFirst);
      for (int c = 0; c < lFace.mCount; ++c) {
        const KObjCorner& lCorner = mCorners[lFirst + static_cast<size_t>(c)];
        const size_t lPosition = static_cast<size_t>(lCorner.v);
        if (mPassOfPosition[lPosition] != mPass) {
          mPassOfPosition[lPosition] = mPass;
          mSlotOfPosition[lPosition] = static_cast<int>(lSums.size());
          lSums.push_back(KObjVector{0.0, 0.0, 0.0});
          lLacking.push_back(0);
        }
        const size_t lSlot = static_cast<size_t>(mSlotOfPosition[lPosition]);
        const int lNormal = lCorner.vn;
        const KObjVector& lAdd = lNormal >= 0 ? mNormals[static_cast<size_t>(lNormal)] : lFaceNormal;
        KObjVector& lSum = lSums[lSlot];
        lSum.x += lAdd.x;
        lSum.y += lAdd.y;
        lSum.z += lAdd.z;
        if (lNormal < 0) lLacking[lSlot] = 1;
      }
    }
    // One averaged normal per position whose corners lacked one, given to
    // those corners.
    lMade.assign(lSums.size(), -1);
    for (int lId : lFaceIds) {
      KObjFace& lFace = pGroup.mFaceList[static_cast<size_t>(lId)];
      if (lFace.mAllNormals) continue;
      const size_t lFirst = static_cast<size_t>(lFace.mFirst);
      for (int c = 0; c < lFace.mCount; ++c) {
        KObjCorner& lCorner = mCorners[lFirst + static_cast<size_t>(c)];
        if (lCorner.vn >= 0) continue;
        const size_t lSlot = static_cast<size_t>(mSlotOfPosition[static_cast<size_t>(lCorner.v)]);
        if (lMade[lSlot] < 0) {
          const KObjVector& lSum = lSums[lSlot];
          lMade[lSlot] = static_cast<int>(mNormals.size());
          mNormals.push_back(Normalized(lSum.x, lSum.y, lSum.z));
        }
        lCorner.vn = lMade[lSlot];
      }
      lFace.mAllNormals = true;
    }
  }
  pGroup.mAllNormals = true;
}

KFbxMesh* KFbxReaderObj::Parser::BuildGroupMesh(KObjGroup& pGroup) {
  // A mesh numbers its corners with int.
  if (pGroup.GetCornerCount() > INT_MAX) return nullptr;
  KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
  if (!lMesh) return nullptr;

  // The corner walk: smoothing groups in order, faces in file order. Each
  // distinct triplet as the file gives it becomes a control point, numbered
  // in order of first use, so that faces sharing a corner share its point;
  // the triplets with a texture coordinate number the UVs the same way.
  const size_t lCorners = static_cast<size_t>(pGroup.GetCornerCount());
  TripletTable lIds(lCorners);
  std::vector<Triplet> lTriplets;
  std::vector<int> lTripletUV;
  std::vector<int> lCornerPoint(lCorners);
  int lUVCount = 0;
  ForEachCorner(pGroup, [&](size_t pAt, size_t pCorner) {
    const KObjCorner& lCorner = mCorners[pAt];
    const Triplet lTriplet{lCorner.v, lCorner.vt, lCorner.vn};
    const int lNew = static_cast<int>(lTriplets.size());
    const int lPoint = lIds.FindOrAdd(lTriplet, lTriplets, lNew);
    if (lPoint == lNew) {
      lTriplets.push_back(lTriplet);
      lTripletUV.push_back(lTriplet.vt >= 0 ? lUVCount++ : -1);
    }
    lCornerPoint[pCorner] = lPoint;
  });

  // Corners without a normal get one from the smoothing groups. A control
  // point keeps one normal when all its corners have the same; otherwise
  // (a point shared by faces of different normals) the normals are given
  // per corner.
  if (!pGroup.mAllNormals) GenerateNormals(pGroup);
  const int lCount = static_cast<int>(lTriplets.size());
  std::vector<int> lPointNormal(static_cast<size_t>(lCount), -1);
  bool lByPoint = true;
  ForEachCorner(pGroup, [&](size_t pAt, size_t pCorner) {
    const int lNormal = mCorners[pAt].vn;
    int& lKnown = lPointNormal[static_cast<size_t>(lCornerPoint[pCorner])];
    if (lKnown < 0) {
      lKnown = lNormal;
    } else if (lKnown != lNormal && !SameNormal(lKnown, lNormal)) {
      lByPoint = false;
    }
  });

  // Normals per corner are sized once: their element is made before the
  // control points, so that it does not first get one normal per point.
  if (!lByPoint) lMesh->InitNormals(0);
  lMesh->InitControlPoints(lCount);
  if (KgeTVector* lControlPoints = lMesh->GetControlPoints()) {
    for (int i = 0; i < lCount; ++i)
      SetPosition(static_cast<size_t>(lTriplets[static_cast<size_t>(i)].v), lControlPoints[i]);
  }
  if (lByPoint) lMesh->InitNormals(0);
  if (KFbxLayer* lLayer = lMesh->GetLayer(0)) {
    if (KFbxLayerElementNormal* lElement = lLayer->GetNormals()) {
      KTypedArray<KgeTVector>& lDirect = lElement->GetDirectArray();
      if (lByPoint) {
        lDirect.SetCount(lCount);
        KgeTVector* lNormals = lDirect.GetArray();
        for (int i = 0; i < lCount && lNormals; ++i)
          SetNormal(lPointNormal[static_cast<size_t>(i)], lNormals[i]);
      } else {
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lDirect.SetCount(static_cast<int>(lCorners));
        if (KgeTVector* lNormals = lDirect.GetArray()) {
          ForEachCorner(pGroup, [&](size_t pAt, size_t pCorner) {
            SetNormal(mCorners[pAt].vn, lNormals[pCorner]);
          });
        }
      }
    }
  }
  const int lPolygons = pGroup.GetFaceCount();
  lMesh->ReservePolygons(lPolygons, static_cast<int>(lCorners));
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
  if (lUVCount > 0) {
    lMesh->InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVElement = lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    if (!lUVElement) {
      lUVElement = mManager.CreateLayerElementUV("");
      if (lUVElement) lLayer->SetUVs(lUVElement, KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
    if (lUVElement) {
      KTypedArray<KgeVector2>& lDirect = lUVElement->GetDirectArray();
      lDirect.SetCount(lUVCount);
      KgeVector2* lUVs = lDirect.GetArray();
      for (size_t i = 0; i < lTriplets.size() && lUVs; ++i) {
        const int lUV = lTripletUV[i];
        if (lUV < 0) continue;
        const KObjUV& lFrom = mUVs[static_cast<size_t>(lTriplets[i].vt)];
        lUVs[lUV].u = lFrom.u;
        lUVs[lUV].v = lFrom.v;
      }
    }
  }
  if (pGroup.mSomeTextured) {
    lMesh->InitTextureIndices(KFbxLayerElement::eBY_POLYGON);
    if (KTypedArray<int32_t>* lIndices = lMesh->GetTextureIndices()) lIndices->Reserve(lPolygons);
  }

  // The material and texture numbers of the mesh, by material state.
  std::vector<int> lStateMaterial, lStateTexture;
  if (mMaterialsOn) {
    lStateMaterial.assign(mMaterialStates.size(), -2);
    lStateTexture.assign(mMaterialStates.size(), -2);
  }
  std::unordered_map<KFbxSurfaceMaterial*, int> lMaterialIndices;
  std::unordered_map<KFbxTexture*, int> lTextureIndices;
  // The material state of each polygon, kept when some material has maps
  // besides the diffuse one.
  std::vector<int32_t> lPolygonStates;
  if (mMaterialsOn && mOtherMapsSeen) lPolygonStates.reserve(static_cast<size_t>(lPolygons));
  size_t lCorner = 0;
  for (const auto& lEntry : pGroup.mFaces) {
    for (int lId : lEntry.second) {
      const KObjFace& lFace = pGroup.mFaceList[static_cast<size_t>(lId)];
      // Faces without a texture take none (-1): in a group where others
      // have one, and in a group without textures, whose mesh then gets no
      // texture element (an empty one would assign nothing).
      int lMaterial = 0, lTexture = -1;
      if (mMaterialsOn) {
        const size_t lState = static_cast<size_t>(lFace.mMaterialState);
        const KObjMaterialState& lPair = mMaterialStates[lState];
        // A face read with no material current has none.
        if (lStateMaterial[lState] == -2) {
          lStateMaterial[lState] =
              !lPair.mMaterial ? -1
                               : IndexOf(lMaterialIndices, lPair.mMaterial,
                                         [&](KFbxSurfaceMaterial* pMaterial) {
                                           return lMesh->AddMaterial(pMaterial, 0);
                                         });
        }
        lMaterial = lStateMaterial[lState];
        if (lPair.mTexture) {
          if (lStateTexture[lState] == -2) {
            lStateTexture[lState] = IndexOf(lTextureIndices, lPair.mTexture, [&](KFbxTexture* pTexture) {
              return lMesh->AddTexture(pTexture, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
            });
          }
          lTexture = lStateTexture[lState];
        }
      }
      if (mMaterialsOn && mOtherMapsSeen) lPolygonStates.push_back(lFace.mMaterialState);
      lMesh->BeginPolygon(lMaterial, lTexture, -1, true);
      for (int c = 0; c < lFace.mCount; ++c, ++lCorner) lMesh->AddPolygon(lCornerPoint[lCorner]);
    }
  }
  if (!lPolygonStates.empty()) AddOtherMaps(*lMesh, lPolygonStates);
  // One texture-coordinate index per corner; corners without a texture
  // coordinate get -1, not the 0 that a gap in the index array would leave.
  if (lUVElement) {
    KTypedArray<int32_t>& lIndices = lUVElement->GetIndexArray();
    if (lIndices.SetCount(static_cast<int>(lCorners))) {
      int32_t* lIndex = lIndices.GetArray();
      for (size_t i = 0; i < lCorners && lIndex; ++i)
        lIndex[i] = lTripletUV[static_cast<size_t>(lCornerPoint[i])];
    }
  }
  return lMesh;
}

void KFbxReaderObj::Parser::AddOtherMaps(KFbxMesh& pMesh,
                                         const std::vector<int32_t>& pPolygonStates) {
  KFbxLayer* lLayer = pMesh.GetLayer(0);
  if (!lLayer) return;
  for (int m = 0; m < kObjMapCount; ++m) {
    const int lChannel = kObjMaps[m].mChannel;
    // The texture number of each state met; -1 for a state without the map.
    std::unordered_map<int32_t, int> lStateIndices;
    bool lUsed = false;
    for (int32_t lState : pPolygonStates) {
      auto lFound = lStateIndices.try_emplace(lState, -1);
      if (!lFound.second) continue;
      if (KFbxTexture* lMap = mMaterialStates[static_cast<size_t>(lState)].mMaps[m]) {
        lFound.first->second = pMesh.AddTexture(lMap, 0, lChannel);
        lUsed = true;
      }
    }
    KFbxLayerElementTexture* lElement = lUsed ? lLayer->GetTextures(lChannel) : nullptr;
    if (!lElement) continue;
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KTypedArray<int32_t>& lIndices = lElement->GetIndexArray();
    if (!lIndices.SetCount(static_cast<int>(pPolygonStates.size()))) continue;
    int32_t* lIndex = lIndices.GetArray();
    for (size_t p = 0; p < pPolygonStates.size() && lIndex; ++p)
      lIndex[p] = lStateIndices[pPolygonStates[p]];
  }
}

bool KFbxReaderObj::Parser::BuildNodes(bool pReferenceNode) {
  KFbxNode* lParent = mScene.GetRootNode();
  if (!lParent) return false;
  if (pReferenceNode) {
    const KString lName = ExtractFileName(mReader.mFileName.Buffer(), false) + "_root";
    KFbxNode* lReference = KFbxNode::Create(&mManager, UniqueName(lName.Buffer()).Buffer());
    if (!lReference) return false;
    // Marked as made by the reader: a writer that holds no nulls leaves it
    // out without a word, as it is no node of the file.
    lReference->SetRootMark(true);
    lParent->AddChild(lReference);
    lParent = lReference;
  }
  for (auto& lEntry : mGroups) {
    KObjGroup& lGroup = lEntry.second;
    if (lGroup.GetFaceCount() == 0) continue;
    KFbxNode* lNode = KFbxNode::Create(&mManager, UniqueName(lGroup.mName.c_str()).Buffer());
    if (!lNode) return false;
    KFbxMesh* lMesh = BuildGroupMesh(lGroup);
    lGroup.ReleaseFaces();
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
