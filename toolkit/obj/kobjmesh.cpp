// The meshes and nodes of the OBJ reader: normal generation, the corner walk
// that numbers the distinct (v, vt, vn) triplets, and the group nodes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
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


// Numbers objects (materials, textures) in the order a mesh meets them.
template <typename Object, typename Add>
int IndexOf(std::unordered_map<Object*, int>& pIndices, Object* pObject, Add pAdd) {
  auto lFound = pIndices.find(pObject);
  if (lFound != pIndices.end()) return lFound->second;
  const int lIndex = pAdd(pObject);
  pIndices.emplace(pObject, lIndex);
  return lIndex;
}

// A block of one of the read's arrays (0 positions, 1 texture coordinates,
// 2 normals, 3 corners) and the last mesh, in the order of building, that
// needs it (-1: none).
struct BlockUse {
  int mLastMesh;
  int mArray;
  size_t mBlock;
};

}  // namespace

KObjVector KFbxReaderObj::Parser::FaceNormal(const KObjCorner* pCorners) const {
  const KObjVector& lP0 = mPositions[static_cast<size_t>(pCorners[0].v)];
  const KObjVector& lP1 = mPositions[static_cast<size_t>(pCorners[1].v)];
  const KObjVector& lP2 = mPositions[static_cast<size_t>(pCorners[2].v)];
  const double lA[3] = {lP1.x - lP0.x, lP1.y - lP0.y, lP1.z - lP0.z};
  const double lB[3] = {lP2.x - lP0.x, lP2.y - lP0.y, lP2.z - lP0.z};
  return Normalized(lA[1] * lB[2] - lA[2] * lB[1], lA[2] * lB[0] - lA[0] * lB[2],
                    lA[0] * lB[1] - lA[1] * lB[0]);
}

void KFbxReaderObj::Parser::GatherCorners(KObjGroup& pGroup, KObjCorner* pCorners) const {
  std::vector<KObjFace>& lFaces = pGroup.mFaceList;
  if (pGroup.mMixedSmoothing) {
    std::stable_sort(lFaces.begin(), lFaces.end(), [](const KObjFace& pA, const KObjFace& pB) {
      return static_cast<uint32_t>(pA.mSmoothing) < static_cast<uint32_t>(pB.mSmoothing);
    });
  }
  int64_t lAt = 0;
  for (KObjFace& lFace : lFaces) {
    // A face's corners lie in one block of the read's corners, or two.
    size_t lFrom = static_cast<size_t>(lFace.mFirst);
    size_t lLeft = static_cast<size_t>(lFace.mCount);
    KObjCorner* lTo = pCorners + lAt;
    while (lLeft > 0) {
      const size_t lRun = std::min(lLeft, mCorners.RunFrom(lFrom));
      const KObjCorner* lSource = &mCorners[lFrom];
      for (size_t c = 0; c < lRun; ++c) lTo[c] = lSource[c];
      lTo += lRun;
      lFrom += lRun;
      lLeft -= lRun;
    }
    lFace.mFirst = lAt;
    lAt += lFace.mCount;
  }
}

void KFbxReaderObj::Parser::GenerateNormals(KObjGroup& pGroup, KObjCorner* pCorners) {
  // Smoothing group by smoothing group (runs of the faces). Per smoothing
  // group, each position its corners use gets a slot: the sum of the
  // normals of those corners and whether one of them lacked a normal. The
  // slots are found through mPointOfPosition, all -1 again after each
  // smoothing group, so that a group costs its own size only.
  std::vector<KObjFace>& lFaces = pGroup.mFaceList;
  std::vector<KObjVector> lSums;
  std::vector<int> lSlotPositions;
  std::vector<int> lMade;
  for (size_t lStart = 0; lStart < lFaces.size();) {
    const int32_t lSmoothing = lFaces[lStart].mSmoothing;
    size_t lStop = lStart + 1;
    while (lStop < lFaces.size() && lFaces[lStop].mSmoothing == lSmoothing) ++lStop;
    if (lSmoothing == 0) {
      // Each face without all its normals gets its own, on every corner.
      for (size_t k = lStart; k < lStop; ++k) {
        KObjFace& lFace = lFaces[k];
        if (lFace.mAllNormals) continue;
        const int lNormal = kMadeNormal - static_cast<int>(mMadeNormals.size());
        KObjCorner* const lCorners = pCorners + lFace.mFirst;
        mMadeNormals.push_back(FaceNormal(lCorners));
        for (int c = 0; c < lFace.mCount; ++c) lCorners[c].vn = lNormal;
        lFace.mAllNormals = true;
      }
      lStart = lStop;
      continue;
    }
    lSums.clear();
    lSlotPositions.clear();
    for (size_t k = lStart; k < lStop; ++k) {
      const KObjFace& lFace = lFaces[k];
      const KObjCorner* const lCorners = pCorners + lFace.mFirst;
      const KObjVector lFaceNormal = lFace.mAllNormals ? KObjVector{0.0, 0.0, 0.0} : FaceNormal(lCorners);
      for (int c = 0; c < lFace.mCount; ++c) {
        const KObjCorner& lCorner = lCorners[c];
        int& lSlot = mPointOfPosition[static_cast<size_t>(lCorner.v)];
        if (lSlot < 0) {
          lSlot = static_cast<int>(lSums.size());
          lSums.push_back(KObjVector{0.0, 0.0, 0.0});
          lSlotPositions.push_back(lCorner.v);
        }
        const KObjVector* lNormal = NormalOf(lCorner.vn);
        const KObjVector& lAdd = lNormal ? *lNormal : lFaceNormal;
        KObjVector& lSum = lSums[static_cast<size_t>(lSlot)];
        lSum.x += lAdd.x;
        lSum.y += lAdd.y;
        lSum.z += lAdd.z;
      }
    }
    // One averaged normal per position whose corners lacked one, given to
    // those corners.
    lMade.assign(lSums.size(), -1);
    for (size_t k = lStart; k < lStop; ++k) {
      KObjFace& lFace = lFaces[k];
      if (lFace.mAllNormals) continue;
      KObjCorner* const lCorners = pCorners + lFace.mFirst;
      for (int c = 0; c < lFace.mCount; ++c) {
        KObjCorner& lCorner = lCorners[c];
        if (lCorner.vn != -1) continue;
        const size_t lSlot = static_cast<size_t>(mPointOfPosition[static_cast<size_t>(lCorner.v)]);
        if (lMade[lSlot] == -1) {
          const KObjVector& lSum = lSums[lSlot];
          lMade[lSlot] = kMadeNormal - static_cast<int>(mMadeNormals.size());
          mMadeNormals.push_back(Normalized(lSum.x, lSum.y, lSum.z));
        }
        lCorner.vn = lMade[lSlot];
      }
      lFace.mAllNormals = true;
    }
    for (int lPosition : lSlotPositions) mPointOfPosition[static_cast<size_t>(lPosition)] = -1;
    lStart = lStop;
  }
  pGroup.mAllNormals = true;
}

bool KFbxReaderObj::Parser::BuildGroupMesh(KObjGroup& pGroup, KFbxMesh& pMesh) {
  // A mesh numbers its corners with int.
  if (pGroup.GetCornerCount() > INT_MAX) return false;
  const int lCorners = static_cast<int>(pGroup.GetCornerCount());
  const int lPolygons = pGroup.GetFaceCount();
  const std::vector<KObjFace>& lFaces = pGroup.mFaceList;
  // The corner walk: smoothing groups in order, faces in file order, their
  // corners gathered in that order.
  const size_t lRoom = static_cast<size_t>(lCorners);
  if (mWalk.size() < lRoom) {
    mWalk.resize(lRoom);
    mPoints.resize(lRoom);
    mPointUV.resize(lRoom);
    mEarlierPoint.resize(lRoom);
    mCornerPoint.resize(lRoom);
  }
  KObjCorner* const lWalk = mWalk.data();
  GatherCorners(pGroup, lWalk);

  // Each distinct triplet as the file gives it becomes a control point,
  // numbered in order of first use, so that faces sharing a corner share
  // its point; the triplets with a texture coordinate number the UVs the
  // same way. The points of a position are found from it: the last one
  // made, and from each the one made before it for that position.
  if (mPointOfPosition.size() != mPositions.size()) mPointOfPosition.assign(mPositions.size(), -1);
  KObjCorner* const lTriplets = mPoints.data();
  int* const lTripletUV = mPointUV.data();
  int* const lCornerPoint = mCornerPoint.data();
  int lCount = 0;
  int lUVCount = 0;
  {
    int* const lEarlier = mEarlierPoint.data();
    int* const lPointOfPosition = mPointOfPosition.data();
    for (int c = 0; c < lCorners; ++c) {
      const KObjCorner& lAt = lWalk[c];
      int& lLast = lPointOfPosition[lAt.v];
      int lPoint = lLast;
      while (lPoint >= 0) {
        const KObjCorner& lKnown = lTriplets[lPoint];
        if (lKnown.vt == lAt.vt && lKnown.vn == lAt.vn) break;
        lPoint = lEarlier[lPoint];
      }
      if (lPoint < 0) {
        lPoint = lCount++;
        lTriplets[lPoint] = lAt;
        lEarlier[lPoint] = lLast;
        lTripletUV[lPoint] = lAt.vt >= 0 ? lUVCount++ : -1;
        lLast = lPoint;
      }
      lCornerPoint[c] = lPoint;
    }
    for (int i = 0; i < lCount; ++i) lPointOfPosition[lTriplets[i].v] = -1;
  }

  // Corners without a normal get one from the smoothing groups. A control
  // point keeps one normal when all its corners have the same; otherwise
  // (a point shared by faces of different normals) the normals are given
  // per corner.
  mMadeNormals.clear();
  if (!pGroup.mAllNormals) {
    mMadeNormals.reserve(lFaces.size());
    GenerateNormals(pGroup, lWalk);
  }
  const int kUnknown = INT_MIN;
  std::vector<int> lPointNormal(static_cast<size_t>(lCount), kUnknown);
  bool lByPoint = true;
  for (int c = 0; c < lCorners; ++c) {
    const int lNormal = lWalk[c].vn;
    int& lKnown = lPointNormal[static_cast<size_t>(lCornerPoint[static_cast<size_t>(c)])];
    if (lKnown == kUnknown) {
      lKnown = lNormal;
    } else if (lKnown != lNormal && !SameNormal(lKnown, lNormal)) {
      lByPoint = false;
      break;
    }
  }

  // Layer 0 and its normals element come first: normals per corner are
  // then sized once, never first one per point.
  pMesh.InitNormals(0);
  KgeTVector* lControlPoints = pMesh.InitControlPointsToOverwrite(lCount);
  if (!lControlPoints) return false;
  for (int i = 0; i < lCount; ++i)
    SetPosition(static_cast<size_t>(lTriplets[static_cast<size_t>(i)].v), lControlPoints[i]);
  KFbxLayer* lLayer = pMesh.GetLayer(0);
  KFbxLayerElementNormal* lNormalElement = lLayer ? lLayer->GetNormals() : nullptr;
  if (!lNormalElement) return false;
  KTypedArray<KgeTVector>& lNormalArray = lNormalElement->GetDirectArray();
  if (lByPoint) {
    if (!lNormalArray.GrowUncleared(lCount)) return false;
    KgeTVector* lNormals = lNormalArray.GetArray();
    for (int i = 0; i < lCount; ++i) SetNormal(lPointNormal[static_cast<size_t>(i)], lNormals[i]);
  } else {
    lNormalElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    if (!lNormalArray.GrowUncleared(lCorners)) return false;
    KgeTVector* lNormals = lNormalArray.GetArray();
    for (int c = 0; c < lCorners; ++c) SetNormal(lWalk[c].vn, lNormals[c]);
  }
  std::vector<int>().swap(lPointNormal);

  pMesh.InitMaterialIndices(mMaterialsOn ? KFbxLayerElement::eBY_POLYGON : KFbxLayerElement::eALL_SAME);
  KFbxLayerElementUV* lUVElement = nullptr;
  if (lUVCount > 0) {
    pMesh.InitTextureUVIndices(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lUVElement = lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES);
    if (!lUVElement) {
      lUVElement = mManager.CreateLayerElementUV("");
      if (lUVElement) lLayer->SetUVs(lUVElement, KFbxLayerElement::eDIFFUSE_TEXTURES);
    }
    if (lUVElement) {
      KTypedArray<KgeVector2>& lDirect = lUVElement->GetDirectArray();
      if (!lDirect.GrowUncleared(lUVCount)) return false;
      KgeVector2* lUVs = lDirect.GetArray();
      for (size_t i = 0; i < static_cast<size_t>(lCount); ++i) {
        const int lUV = lTripletUV[i];
        if (lUV < 0) continue;
        const KObjUV& lFrom = mUVs[static_cast<size_t>(lTriplets[i].vt)];
        lUVs[lUV].u = lFrom.u;
        lUVs[lUV].v = lFrom.v;
      }
    }
  }
  if (pGroup.mSomeTextured) pMesh.InitTextureIndices(KFbxLayerElement::eBY_POLYGON);

  // The polygons in the order of the walk, each last corner marked by its
  // complement; the material and texture of each are written after.
  const auto lFill = [&](int32_t* pValues, int) {
    const int* lPoint = lCornerPoint;
    for (const KObjFace& lFace : lFaces) {
      for (int c = 1; c < lFace.mCount; ++c) *pValues++ = *lPoint++;
      *pValues++ = ~*lPoint++;
    }
  };
  if (pMesh.AddPolygonsFromValues(lCorners, lFill, nullptr, 0) != lCorners ||
      pMesh.GetPolygonCount() != lPolygons) {
    return false;
  }

  // The material and texture numbers of the mesh, by material state.
  std::vector<int> lStateMaterial, lStateTexture;
  if (mMaterialsOn) {
    lStateMaterial.assign(mMaterialStates.size(), -2);
    lStateTexture.assign(mMaterialStates.size(), -2);
  }
  std::unordered_map<KFbxSurfaceMaterial*, int> lMaterialIndices;
  std::unordered_map<KFbxTexture*, int> lTextureIndices;
  // Where each polygon's material and texture go (where the elements take
  // one per polygon).
  KTypedArray<int32_t>* lMaterialArray =
      pMesh.GetMaterialMappingMode() == KFbxLayerElement::eBY_POLYGON ? pMesh.GetMaterialIndices() : nullptr;
  KTypedArray<int32_t>* lTextureArray =
      pMesh.GetTextureMappingMode() == KFbxLayerElement::eBY_POLYGON ? pMesh.GetTextureIndices() : nullptr;
  int32_t* lMaterialOut = lMaterialArray && lMaterialArray->GetCount() == lPolygons ? lMaterialArray->GetArray() : nullptr;
  int32_t* lTextureOut = lTextureArray && lTextureArray->GetCount() == lPolygons ? lTextureArray->GetArray() : nullptr;
  // The material state of each polygon, kept when some material has maps
  // besides the diffuse one.
  std::vector<int32_t> lPolygonStates;
  if (mMaterialsOn && mOtherMapsSeen) lPolygonStates.reserve(static_cast<size_t>(lPolygons));
  int32_t lLastState = -1;
  int lMaterial = 0, lTexture = -1;
  for (const KObjFace& lFace : lFaces) {
    // Faces without a texture take none (-1): in a group where others
    // have one, and in a group without textures, whose mesh then gets no
    // texture element (an empty one would assign nothing).
    if (mMaterialsOn && lFace.mMaterialState != lLastState) {
      lLastState = lFace.mMaterialState;
      const size_t lState = static_cast<size_t>(lLastState);
      const KObjMaterialState& lPair = mMaterialStates[lState];
      // A face read with no material current has none.
      if (lStateMaterial[lState] == -2) {
        lStateMaterial[lState] =
            !lPair.mMaterial ? -1
                             : IndexOf(lMaterialIndices, lPair.mMaterial, [&](KFbxSurfaceMaterial* pMaterial) {
                                 return pMesh.AddMaterial(pMaterial, 0);
                               });
      }
      lMaterial = lStateMaterial[lState];
      lTexture = -1;
      if (lPair.mTexture) {
        if (lStateTexture[lState] == -2) {
          lStateTexture[lState] = IndexOf(lTextureIndices, lPair.mTexture, [&](KFbxTexture* pTexture) {
            return pMesh.AddTexture(pTexture, 0, KFbxLayerElement::eDIFFUSE_TEXTURES);
          });
        }
        lTexture = lStateTexture[lState];
      }
    }
    if (mMaterialsOn && mOtherMapsSeen) lPolygonStates.push_back(lFace.mMaterialState);
    if (lMaterialOut) *lMaterialOut++ = lMaterial;
    if (lTextureOut) *lTextureOut++ = lTexture;
  }
  if (!lPolygonStates.empty()) AddOtherMaps(pMesh, lPolygonStates);
  // One texture-coordinate index per corner; corners without a texture
  // coordinate get -1, not the 0 that a gap in the index array would leave.
  if (lUVElement) {
    KTypedArray<int32_t>& lIndices = lUVElement->GetIndexArray();
    if (!lIndices.GrowUncleared(lCorners)) return false;
    int32_t* lIndex = lIndices.GetArray();
    for (size_t i = 0; i < static_cast<size_t>(lCorners); ++i)
      lIndex[i] = lTripletUV[static_cast<size_t>(lCornerPoint[i])];
  }
  return true;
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
  // The groups with faces, in the order of their names; those before the
  // first whose mesh cannot number its corners become nodes.
  std::vector<KObjGroup*> lGroups;
  const KObjGroup* lTooLarge = nullptr;
  for (auto& lEntry : mGroups) {
    if (lEntry.second.GetFaceCount() == 0) continue;
    if (lEntry.second.GetCornerCount() > INT_MAX) {
      lTooLarge = &lEntry.second;
      break;
    }
    lGroups.push_back(&lEntry.second);
  }
  // Every node and mesh is made first, in that order, as each group's would
  // be; the meshes are filled in the order of building and the nodes join
  // the scene in order, each once the meshes of those before it are filled.
  const size_t lGroupCount = lGroups.size();
  std::vector<KFbxNode*> lNodes(lGroupCount, nullptr);
  std::vector<KFbxMesh*> lMeshes(lGroupCount, nullptr);
  size_t lPlaced = 0;
  auto lDropUnplaced = [&]() {
    for (size_t i = lPlaced; i < lGroupCount; ++i) {
      if (lMeshes[i]) lMeshes[i]->Destroy();
      if (lNodes[i]) lNodes[i]->Destroy();
    }
    return false;
  };
  for (size_t i = 0; i < lGroupCount; ++i) {
    lNodes[i] = KFbxNode::Create(&mManager, UniqueName(lGroups[i]->mName.c_str()).Buffer());
    if (!lNodes[i]) return lDropUnplaced();
    lMeshes[i] = KFbxMesh::Create(&mManager, "");
    if (!lMeshes[i]) return lDropUnplaced();
  }
  // The node of a group too large for a mesh is named, and not kept.
  if (lTooLarge) UniqueName(lTooLarge->mName.c_str());

  // The order of building: by the place of each group's last face. The
  // blocks of the read's arrays go once the last mesh that needs one is
  // built (a group needs those between the least and the greatest item its
  // faces name), and those no mesh needs at once.
  std::vector<size_t> lBuildOrder(lGroupCount);
  for (size_t i = 0; i < lGroupCount; ++i) lBuildOrder[i] = i;
  std::sort(lBuildOrder.begin(), lBuildOrder.end(), [&lGroups](size_t pA, size_t pB) {
    return lGroups[pA]->mFaceList.back().mFirst < lGroups[pB]->mFaceList.back().mFirst;
  });
  const size_t lBlocks[4] = {mPositions.BlockCount(), mUVs.BlockCount(), mNormals.BlockCount(),
                             mCorners.BlockCount()};
  std::vector<BlockUse> lUses;
  for (int a = 0; a < 4; ++a) {
    const size_t lFirstUse = lUses.size();
    for (size_t b = 0; b < lBlocks[a]; ++b) lUses.push_back(BlockUse{-1, a, b});
    for (size_t k = 0; k < lGroupCount; ++k) {
      const KObjRanges& lRanges = lGroups[lBuildOrder[k]]->mRanges;
      if (lRanges.mLast[a] < 0) continue;
      const size_t lFrom = KObjBlockArray<KObjVector>::BlockOf(static_cast<size_t>(lRanges.mFirst[a]));
      const size_t lTo = KObjBlockArray<KObjVector>::BlockOf(static_cast<size_t>(lRanges.mLast[a]));
      for (size_t b = lFrom; b <= lTo && b < lBlocks[a]; ++b) lUses[lFirstUse + b].mLastMesh = static_cast<int>(k);
    }
  }
  std::stable_sort(lUses.begin(), lUses.end(),
                   [](const BlockUse& pA, const BlockUse& pB) { return pA.mLastMesh < pB.mLastMesh; });
  size_t lNextUse = 0;
  auto lReleaseUpTo = [&](int pMesh) {
    for (; lNextUse < lUses.size() && lUses[lNextUse].mLastMesh <= pMesh; ++lNextUse) {
      const BlockUse& lUse = lUses[lNextUse];
      switch (lUse.mArray) {
        case 0: mPositions.ReleaseBlock(lUse.mBlock); break;
        case 1: mUVs.ReleaseBlock(lUse.mBlock); break;
        case 2: mNormals.ReleaseBlock(lUse.mBlock); break;
        default: mCorners.ReleaseBlock(lUse.mBlock); break;
      }
    }
  };
  lReleaseUpTo(-1);

  std::vector<char> lBuilt(lGroupCount, 0);
  for (size_t k = 0; k < lGroupCount; ++k) {
    const size_t i = lBuildOrder[k];
    if (!BuildGroupMesh(*lGroups[i], *lMeshes[i])) return lDropUnplaced();
    lGroups[i]->ReleaseFaces();
    lReleaseUpTo(static_cast<int>(k));
    lBuilt[i] = 1;
    for (; lPlaced < lGroupCount && lBuilt[lPlaced]; ++lPlaced) {
      lNodes[lPlaced]->SetNodeAttribute(lMeshes[lPlaced]);
      if (mTexturesSeen) lNodes[lPlaced]->SetShadingMode(KFbxNode::eLIGHT_TEXTURE_SHADING);
      lParent->AddChild(lNodes[lPlaced]);
    }
  }
  std::vector<int>().swap(mPointOfPosition);
  for (auto* lScratch : {&mPointUV, &mEarlierPoint, &mCornerPoint}) std::vector<int>().swap(*lScratch);
  std::vector<KObjCorner>().swap(mWalk);
  std::vector<KObjCorner>().swap(mPoints);
  return lTooLarge == nullptr;
}

}  // namespace zevude_2006_11_1
