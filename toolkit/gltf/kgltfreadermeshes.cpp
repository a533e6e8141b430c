// The glTF reader's meshes: the vertices of a mesh's primitives made into
// control points (vertices at one position with the same skin weights and
// morph offsets are one point; a control point per distinct vertex of that
// kind), the primitives' triangles (strips and fans split) as polygons with
// their material and textures, every per-vertex value (normals, each UV
// set, each colour set) per polygon corner, skins as clusters, morph
// targets as shapes; the attributes every node holds.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxmesh.h"
#include "gltf/internal/kgltfconventions.h"
#include "gltf/internal/kgltfreaderimpl.h"
#include "gltf/internal/kgltfvertextable.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodetransformdata.h"
#include "scene/nodes/kfbxnodetransformmath.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"
#include "animation/curves/kfcurve.h"

namespace zevude_2006_11_1 {

namespace {

// Lets a float be a word of a vertex key and come back through FloatOfBits unchanged. Bits are
// stricter than ==: 0.0 and -0.0 make different words.
uint32_t BitsOfFloat(float pValue) {
  uint32_t lBits;
  std::memcpy(&lBits, &pValue, sizeof(lBits));
  return lBits;
}

float FloatOfBits(uint32_t pBits) {
  float lValue;
  std::memcpy(&lValue, &pBits, sizeof(lValue));
  return lValue;
}

// The number of consecutive sets "PREFIX0", "PREFIX1" ... a primitive has.
int SetCount(const tinygltf::Primitive& pPrimitive, const char* pPrefix) {
  // Stops at the first gap: with TEXCOORD_0 and TEXCOORD_2 the count is 1 and the second is not
  // read.
  int n = 0;
  while (pPrimitive.attributes.count(pPrefix + std::to_string(n))) ++n;
  return n;
}

int AttributeOf2(const std::map<std::string, int>& pAttributes, const std::string& pName) {
  const auto lFound = pAttributes.find(pName);
  return lFound == pAttributes.end() ? -1 : lFound->second;
}

int AttributeOf(const tinygltf::Primitive& pPrimitive, const std::string& pName) {
  return AttributeOf2(pPrimitive.attributes, pName);
}

// What a primitive draws as triangles: triangles, strips and fans; points
// and lines are not polygons.
bool DrawsTriangles(int pMode) {
  // A mode of -1 is one the file left out; it counts as a triangle list here and again in
  // MakeMesh's second pass.
  return pMode == TINYGLTF_MODE_TRIANGLES || pMode == TINYGLTF_MODE_TRIANGLE_STRIP ||
         pMode == TINYGLTF_MODE_TRIANGLE_FAN || pMode == -1;
}

// The texture channels a glTF material fills, in the order the writer
// reads them.
const int kReadChannels[4] = {KFbxLayerElement::eDIFFUSE_TEXTURES, KFbxLayerElement::eEMISSIVE_TEXTURES,
                              KFbxLayerElement::eNORMALMAP_TEXTURES, KFbxLayerElement::eTRANSPARENT_TEXTURES};

}  // namespace

namespace {

// The unit in which PlanBufferRelease and ReleaseAfterNode count buffer memory; both must use the
// same one.
constexpr size_t kPage = 4096;

}  // namespace

// Calls pUse(buffer, start, end) for the byte ranges an accessor reads, the end being exclusive:
// its own view, and the index and value views of a sparse one. The ranges may be too wide but must
// not be too narrow, since a page whose later use is missed would be given back too early.
template <typename Use>
void GltfReaderImpl::AccessorRanges(int pAccessor, Use pUse) const {
  if (pAccessor < 0) return;
  const tinygltf::Accessor& a = mModel.accessors[static_cast<size_t>(pAccessor)];
  // 64 bytes more than the components need: a float VEC3 counts as 12 + 64 = 76, which leaves room
  // for padding.
  const size_t lElement = static_cast<size_t>(ComponentsOf(a.type) * ComponentSize(a.componentType)) + 64;
  auto View = [&](int pView, size_t pOffset, size_t pBytes) {
    if (pView < 0) return;
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(pView)];
    const size_t lStart = v.byteOffset + std::min(pOffset, v.byteLength);
    // Never past the view (the element size above is generous).
    pUse(v.buffer, lStart, v.byteOffset + std::min(v.byteLength, pOffset + pBytes));
  };
  if (a.bufferView >= 0) {
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(a.bufferView)];
    // Without a stride the generous element size serves as one: 100 float VEC3 ask for 76 * 99 +
    // 76 = 7600 bytes where 1200 are used, and View cuts that at the end of the view.
    const size_t lStride = v.byteStride ? v.byteStride : lElement;
    View(a.bufferView, a.byteOffset, a.count > 0 ? lStride * (a.count - 1) + lElement : 0);
  }
  if (a.sparse.isSparse) {
    const size_t lCount = static_cast<size_t>(std::max(a.sparse.count, 0));
    // Four bytes is the widest index type, so 4 * lCount covers the narrower ones too. Negative
    // counts and offsets become 0 before they turn into size_t, where they would be huge.
    View(a.sparse.indices.bufferView, static_cast<size_t>(std::max(a.sparse.indices.byteOffset, 0)), 4 * lCount);
    View(a.sparse.values.bufferView, static_cast<size_t>(std::max(a.sparse.values.byteOffset, 0)), lCount * lElement);
  }
}

// Works out after which node each page of the buffers is no longer needed, so that memory shrinks
// while meshes are made. It marks each page with the highest node index that reads it, then turns
// the marks into runs per node in mReleases. The nodes' uses must be settled before this, and the
// buffers' storage must not move afterwards, as pages are counted from its address.
void GltfReaderImpl::PlanBufferRelease() {
  mPageLast.assign(mModel.buffers.size(), std::vector<int>());
  // -1 is a page nobody reads. The two extra entries cover storage that begins and ends inside a
  // page: 8192 bytes starting 100 bytes into a page touch three pages, not two.
  for (size_t b = 0; b < mModel.buffers.size(); ++b) mPageLast[b].assign(mModel.buffers[b].data.size() / kPage + 2, -1);
  // Pages are counted from the page boundary at or before the storage.
  auto Mark = [&](int pValue) {
    return [&, pValue](int pBuffer, size_t pStart, size_t pEnd) {
      if (pBuffer < 0 || static_cast<size_t>(pBuffer) >= mPageLast.size() || pEnd <= pStart) return;
      const uintptr_t lBase = reinterpret_cast<uintptr_t>(mModel.buffers[static_cast<size_t>(pBuffer)].data.data());
      const size_t lOffset = lBase % kPage;
      std::vector<int>& lPages = mPageLast[static_cast<size_t>(pBuffer)];
      // With storage starting 100 bytes into a page, the range 4000 to 5000 covers bytes 4100 to
      // 5099 from the page boundary, which is page 1 alone.
      for (size_t p = (lOffset + pStart) / kPage; p <= (lOffset + pEnd - 1) / kPage && p < lPages.size(); ++p) {
        // The highest node wins and a pinned page stays pinned, so the marks come out the same in
        // whatever order the ranges arrive.
        if (lPages[p] != kPinned) lPages[p] = pValue == kPinned ? kPinned : std::max(lPages[p], pValue);
      }
    };
  };
  // A mesh used by nodes 2 and 7 ends up marked 7. This matches MakeAttributes, which visits the
  // nodes by rising index.
  for (size_t i = 0; i < mModel.nodes.size(); ++i) {
    const tinygltf::Node& n = mModel.nodes[i];
    if (n.mesh < 0 || mNodes[i].mUse == GltfNodeUse::eUnused) continue;
    for (const tinygltf::Primitive& p : mModel.meshes[static_cast<size_t>(n.mesh)].primitives) {
      for (const auto& lAttribute : p.attributes) AccessorRanges(lAttribute.second, Mark(static_cast<int>(i)));
      AccessorRanges(p.indices, Mark(static_cast<int>(i)));
      for (const auto& lTarget : p.targets) {
        for (const auto& lAttribute : lTarget) AccessorRanges(lAttribute.second, Mark(static_cast<int>(i)));
      }
    }
    if (n.skin >= 0) AccessorRanges(mModel.skins[static_cast<size_t>(n.skin)].inverseBindMatrices, Mark(static_cast<int>(i)));
  }
  // What is read after the meshes, or by other users: kept.
  for (const tinygltf::Animation& lAnimation : mModel.animations) {
    for (const tinygltf::AnimationSampler& s : lAnimation.samplers) {
      AccessorRanges(s.input, Mark(kPinned));
      AccessorRanges(s.output, Mark(kPinned));
    }
  }
  // ImageFile reads these while some mesh is being made, whichever first uses the material, so no
  // single node can be named as their last reader.
  for (const tinygltf::Image& lImage : mModel.images) {
    if (lImage.bufferView < 0) continue;
    const tinygltf::BufferView& v = mModel.bufferViews[static_cast<size_t>(lImage.bufferView)];
    Mark(kPinned)(v.buffer, v.byteOffset, v.byteOffset + v.byteLength);
  }
  // Each node's runs of pages.
  mReleases.clear();
  for (size_t b = 0; b < mPageLast.size(); ++b) {
    const std::vector<int>& lPages = mPageLast[b];
    // Joins neighbouring pages with the same mark into runs with an exclusive end: marks 3 3 3 5
    // -1 give node 3 the run 0 to 3 and node 5 the run 3 to 4, and the unread page is left alone.
    for (size_t p = 0; p < lPages.size();) {
      size_t q = p + 1;
      while (q < lPages.size() && lPages[q] == lPages[p]) ++q;
      if (lPages[p] >= 0) mReleases[lPages[p]].push_back({b, p, q});
      p = q;
    }
  }
  // Swapping with an empty vector frees the table's memory, which clear() would not have to do.
  std::vector<std::vector<int>>().swap(mPageLast);
}

// Hands back the pages whose last reader was pNode. It must run after that node's mesh is
// finished, because the bytes may not be read again; the vector keeps its size and address.
void GltfReaderImpl::ReleaseAfterNode(int pNode) {
  const auto lFound = mReleases.find(pNode);
  if (lFound == mReleases.end()) return;
  for (const auto& lRun : lFound->second) {
    const std::vector<unsigned char>& lData = mModel.buffers[lRun.mBuffer].data;
    const uintptr_t lBase = reinterpret_cast<uintptr_t>(lData.data());
    const uintptr_t lEnd = lBase + lData.size();
    // Whole pages inside the storage only.
    uintptr_t lFrom = (lBase / kPage + lRun.mFirst) * kPage, lTo = (lBase / kPage + lRun.mEnd) * kPage;
    // The first and last page can also hold memory that is not the buffer's, so partial pages are
    // kept. With storage at 4196 a run from page 0 would start at 4096, before the storage, and is
    // moved up to 8192.
    if (lFrom < lBase) lFrom += kPage;
    if (lTo > lEnd) lTo = lEnd / kPage * kPage;
    if (lTo > lFrom) GltfReleasePages(reinterpret_cast<void*>(lFrom), lTo - lFrom);
  }
}

// Gives the nodes their meshes, cameras and lights in index order, the order the release plan
// relies on. False ends the reading; a thing merely left out gets a note and the walk goes on.
bool GltfReaderImpl::MakeAttributes() {
  // Stays null for a node whose mesh was not made; MakeMesh fills in the others.
  mMeshOfNode.assign(mNodes.size(), nullptr);
  PlanBufferRelease();
  for (size_t i = 0; i < mNodes.size(); ++i) {
    const GltfReadNode& lRead = mNodes[i];
    const tinygltf::Node& n = mModel.nodes[i];
    if (lRead.mUse == GltfNodeUse::eUnused || lRead.mUse == GltfNodeUse::eConversion ||
        lRead.mUse == GltfNodeUse::eCompensation)
      continue;
    KFbxNode* lOwner = lRead.mNode;
    if (lRead.mUse == GltfNodeUse::eSkinnedMesh) {
      // The writer's skinned mesh at the root: its node is the skin's last
      // joint, which the writer adds for it.
      const tinygltf::Skin& lSkin = mModel.skins[static_cast<size_t>(n.skin)];
      const int lLast = lSkin.joints.back();
      lOwner = mNodes[static_cast<size_t>(lLast)].mNode;
      // The last joint can stand for the mesh when it was read, holds no attribute yet and has the
      // same name. Otherwise the mesh gets a node of its own under the root, and MakeMesh sees
      // from the different owner that the last joint is an ordinary one.
      if (!lOwner || lOwner->GetNodeAttribute() || mModel.nodes[static_cast<size_t>(lLast)].name != n.name) {
        lOwner = KFbxNode::Create(&mManager, n.name.c_str());
        if (!lOwner) return false;
        mScene->GetRootNode()->AddChild(lOwner);
        lOwner->SetTransformInheritType(1);
        mNodes[i].mNode = lOwner;
      }
    }
    if (!lOwner) continue;
    if (n.mesh >= 0) {
      KFbxNode* lHolder = lOwner;
      if (lRead.mUse == GltfNodeUse::eAttribute) {
        // The writer's geometric transform: the mesh's own offset.
        const GltfTrs lTrs = LocalOf(static_cast<int>(i));
        // The rotation goes through a matrix to become Euler angles, using default transform data,
        // since the geometric rotation is set as three angles.
        KgeMatrix lRotation;
        GltfToKge(GltfRotationMatrix(lTrs.r), lRotation);
        double lAngles[3] = {0.0, 0.0, 0.0};
        const KFbxNodeTransformData lPlain;
        ComputeLocalRotationAngles(lAngles, lPlain, lRotation, nullptr);
        lOwner->SetGeometricTranslation(0, KgeTVector(lTrs.t[0], lTrs.t[1], lTrs.t[2], 0.0));
        lOwner->SetGeometricRotation(0, KgeTVector(lAngles[0], lAngles[1], lAngles[2], 0.0));
        lOwner->SetGeometricScaling(0, KgeTVector(lTrs.s[0], lTrs.s[1], lTrs.s[2], 0.0));
      }
      if (lHolder->GetNodeAttribute()) {
        Note("node with several attributes read with its first (the toolkit's nodes hold one)");
      } else if (!MakeMesh(static_cast<int>(i), *lHolder, n.mesh, n.skin)) {
        return false;
      }
      // Also reached when the mesh was passed over with a note: the plan counted this node as a
      // reader, and its pages would otherwise stay.
      ReleaseAfterNode(static_cast<int>(i));
    }
    if (n.camera >= 0) MakeCamera(n.camera, *lOwner, lRead.mUse == GltfNodeUse::eAttribute);
    const auto lLight = n.extensions.find(kGltfLightsExtension);
    if (lLight != n.extensions.end()) MakeLight(lLight->second.Get("light").Get<int>(), *lOwner, lRead.mUse == GltfNodeUse::eAttribute);
  }
  return true;
}

// Builds one toolkit mesh from the primitives of a glTF mesh and sets it on pOwner. The first pass
// merges vertices into control points, the second collects triangle corners; later steps address
// per-vertex data through the corners and points through lPointOf. False comes with mError set,
// while a mesh with nothing to draw returns true and leaves the node without one.
bool GltfReaderImpl::MakeMesh(int pGltfNode, KFbxNode& pOwner, int pMesh, int pSkin) {
  const tinygltf::Mesh& lGltf = mModel.meshes[static_cast<size_t>(pMesh)];
  const std::string lWhere = "mesh " + std::to_string(pMesh) + (lGltf.name.empty() ? std::string() : " (\"" + lGltf.name + "\")");
  // The primitives read: those drawing triangles from positions.
  std::vector<const tinygltf::Primitive*> lPrimitives;
  int lUVSets = 0, lColorSets = 0, lJointSets = 0;
  bool lNormals = false;
  size_t lTargets = 0;
  for (const tinygltf::Primitive& p : lGltf.primitives) {
    if (!DrawsTriangles(p.mode)) {
      Note("primitive of points or lines not read (the toolkit's meshes hold polygons)");
      continue;
    }
    if (AttributeOf(p, "POSITION") < 0) {
      Note("primitive without positions not read");
      continue;
    }
    lPrimitives.push_back(&p);
    lUVSets = std::max(lUVSets, SetCount(p, "TEXCOORD_"));
    lColorSets = std::max(lColorSets, SetCount(p, "COLOR_"));
    // A joint set counts if its weights are there too; the extra sets of either kind are ignored.
    lJointSets = std::max(lJointSets, std::min(SetCount(p, "JOINTS_"), SetCount(p, "WEIGHTS_")));
    lNormals = lNormals || AttributeOf(p, "NORMAL") >= 0;
    if (AttributeOf(p, "TANGENT") >= 0) Note("tangent not read (the writer makes them again for normal maps)");
    // The last kept primitive decides. glTF asks for the same number in every primitive, and the
    // loops below still test t against each primitive's own targets.
    lTargets = p.targets.size();
  }
  if (lPrimitives.empty()) return true;
  // Without a skin the joint numbers refer to nothing, so they must not keep vertices apart
  // either.
  if (pSkin < 0) lJointSets = 0;

  // Pass 1: each vertex's control point, by position, influences and morph
  // offsets.
  size_t lVertexTotal = 0;
  for (const tinygltf::Primitive* p : lPrimitives) lVertexTotal += mModel.accessors[static_cast<size_t>(AttributeOf(*p, "POSITION"))].count;
  // The key's layout: 3 words of position, then 4 pairs of joint and weight per joint set, then 3
  // words per morph target. One joint set and two targets make 3 + 8 + 6 = 17 words. The skin and
  // shape code below takes keys apart by the same offsets, so a change here must be made there
  // too.
  const size_t lWords = 3 + 8 * static_cast<size_t>(lJointSets) + 3 * lTargets;
  GltfVertexTable& lTable = mTable;
  lTable.Start(lWords, lVertexTotal);
  lTable.Reserve(lVertexTotal);
  // Control point of each global vertex.
  std::vector<uint32_t> lPointOf(lVertexTotal);
  std::vector<uint32_t> lKey(lWords);
  std::vector<float> lPositions;
  std::vector<std::vector<float>> lTargetPositions(lTargets);
  std::vector<std::vector<float>> lWeights(static_cast<size_t>(lJointSets));
  std::vector<std::vector<uint32_t>> lJoints(static_cast<size_t>(lJointSets));
  const size_t lJointCount = pSkin >= 0 ? mModel.skins[static_cast<size_t>(pSkin)].joints.size() : 0;
  // Vertices are numbered across the kept primitives: after one of 100 vertices, vertex 7 of the
  // next is 107. Each later loop that adds up lBase must walk lPrimitives in this same order.
  size_t lBase = 0;
  for (const tinygltf::Primitive* p : lPrimitives) {
    ReadFloats(AttributeOf(*p, "POSITION"), lPositions);
    const size_t lCount = lPositions.size() / 3;
    for (size_t t = 0; t < lTargets; ++t) {
      const int lAccessor = t < p->targets.size() ? AttributeOf2(p->targets[t], "POSITION") : -1;
      if (lAccessor >= 0) {
        ReadFloats(lAccessor, lTargetPositions[t]);
      } else {
        // A primitive without this target does not move, so its offsets are zeros; the buffer must
        // be refilled because it still holds the previous primitive's.
        lTargetPositions[t].assign(3 * lCount, 0.0f);
      }
    }
    for (int s = 0; s < lJointSets; ++s) {
      const int lJ = AttributeOf(*p, "JOINTS_" + std::to_string(s)), lW = AttributeOf(*p, "WEIGHTS_" + std::to_string(s));
      if (lJ >= 0 && lW >= 0) {
        ReadUnsigned(lJ, lJoints[static_cast<size_t>(s)]);
        ReadFloats(lW, lWeights[static_cast<size_t>(s)]);
        for (size_t k = 0; k < lJoints[static_cast<size_t>(s)].size(); ++k) {
          // A joint number matters only with a weight: joint 255 with weight 0 is an unused slot
          // and passes, with weight 0.5 in a skin of 20 joints it ends the reading.
          if (lWeights[static_cast<size_t>(s)][k] != 0.0f && lJoints[static_cast<size_t>(s)][k] >= lJointCount) {
            mError = lWhere + ": a vertex is weighed to joint " + std::to_string(lJoints[static_cast<size_t>(s)][k]) +
                     " of a skin of " + std::to_string(lJointCount) + " joints";
            return false;
          }
        }
      } else {
        lJoints[static_cast<size_t>(s)].assign(4 * lCount, 0u);
        lWeights[static_cast<size_t>(s)].assign(4 * lCount, 0.0f);
      }
    }
    for (size_t v = 0; v < lCount; ++v) {
      size_t w = 0;
      for (int c = 0; c < 3; ++c) lKey[w++] = BitsOfFloat(lPositions[3 * v + static_cast<size_t>(c)]);
      for (int s = 0; s < lJointSets; ++s) {
        for (int c = 0; c < 4; ++c) {
          const float lWeight = lWeights[static_cast<size_t>(s)][4 * v + static_cast<size_t>(c)];
          // The joint of an unused slot is written as 0, so that two vertices differing in nothing
          // but such leftovers still become one point.
          lKey[w++] = lWeight != 0.0f ? lJoints[static_cast<size_t>(s)][4 * v + static_cast<size_t>(c)] : 0u;
          lKey[w++] = BitsOfFloat(lWeight);
        }
      }
      for (size_t t = 0; t < lTargets; ++t) {
        for (int c = 0; c < 3; ++c) lKey[w++] = BitsOfFloat(lTargetPositions[t][3 * v + static_cast<size_t>(c)]);
      }
      // Equal keys get the same number. Vertices split along a UV seam or a hard edge therefore
      // meet again in one control point, while their UVs and normals stay separate under the
      // vertex number.
      lPointOf[lBase + v] = lTable.Find(lKey.data());
    }
    lBase += lCount;
  }

  KFbxMesh* lMesh = KFbxMesh::Create(&mManager, lGltf.name.c_str());
  if (!lMesh) {
    mError = "Out of memory";
    return false;
  }
  const size_t lPointCount = lTable.Count();
  KgeTVector* lPoints = lMesh->InitControlPointsToOverwrite(static_cast<int>(lPointCount));
  if (!lPoints) {
    lMesh->Destroy();
    mError = "Out of memory";
    return false;
  }
  // The points come back out of the keys, so their order is the order of the table's numbers,
  // which lPointOf refers to.
  for (size_t i = 0; i < lPointCount; ++i) {
    const uint32_t* k = lTable.Key(i);
    lPoints[i] = KgeTVector(FloatOfBits(k[0]), FloatOfBits(k[1]), FloatOfBits(k[2]), 1.0);
  }

  // Pass 2: the triangles, and per corner the vertex they name.
  std::vector<uint32_t>& lCorners = mIndices;  // global vertex of each corner
  lCorners.clear();
  // Corner k belongs to triangle k / 3, and this gives that triangle's primitive as a position in
  // lPrimitives, not in the glTF mesh.
  std::vector<int> lPrimitiveOf;                // per triangle
  std::vector<uint32_t> lIndices;
  lBase = 0;
  for (size_t pi = 0; pi < lPrimitives.size(); ++pi) {
    const tinygltf::Primitive& p = *lPrimitives[pi];
    const size_t lCount = mModel.accessors[static_cast<size_t>(AttributeOf(p, "POSITION"))].count;
    if (p.indices >= 0) {
      ReadUnsigned(p.indices, lIndices);
    } else {
      // Without indices the vertices are drawn in order: 0, 1, 2 and so on.
      lIndices.resize(lCount);
      for (size_t v = 0; v < lCount; ++v) lIndices[v] = static_cast<uint32_t>(v);
    }
    // Checked before any corner is stored, because the corners later index the per-vertex arrays
    // directly.
    for (uint32_t lIndex : lIndices) {
      if (lIndex >= lCount) {
        mError = lWhere + ": index " + std::to_string(lIndex) + " is past the " + std::to_string(lCount) +
                 " vertices of its primitive";
        lMesh->Destroy();
        return false;
      }
    }
    const size_t lBefore = lCorners.size();
    const int lMode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
    if (lMode == TINYGLTF_MODE_TRIANGLES) {
      // Whole triples are taken: seven indices give two triangles and the seventh is dropped with
      // a note.
      for (size_t i = 0; i + 2 < lIndices.size() + 0 && i + 3 <= lIndices.size(); i += 3) {
        for (int c = 0; c < 3; ++c) lCorners.push_back(static_cast<uint32_t>(lBase) + lIndices[i + static_cast<size_t>(c)]);
      }
      if (lIndices.size() % 3 != 0) Note("triangle list whose count is no multiple of three read without its last corners");
    } else {
      // A strip turns every other triangle round to keep one facing: indices 0 1 2 3 give (0, 1,
      // 2) and (2, 1, 3). A fan of the same indices gives (0, 1, 2) and (0, 2, 3). Fewer than
      // three indices give nothing.
      for (size_t i = 2; i < lIndices.size(); ++i) {
        uint32_t a, b, c;
        if (lMode == TINYGLTF_MODE_TRIANGLE_FAN) {
          a = lIndices[0], b = lIndices[i - 1], c = lIndices[i];
        } else if (i % 2 == 0) {
          a = lIndices[i - 2], b = lIndices[i - 1], c = lIndices[i];
        } else {
          a = lIndices[i - 1], b = lIndices[i - 2], c = lIndices[i];
        }
        for (uint32_t lCorner : {a, b, c}) lCorners.push_back(static_cast<uint32_t>(lBase) + lCorner);
      }
    }
    lPrimitiveOf.insert(lPrimitiveOf.end(), (lCorners.size() - lBefore) / 3, static_cast<int>(pi));
    lBase += lCount;
  }
  // The corner count 3 * lTriangles is passed on as an int and has to fit.
  if (lCorners.size() / 3 > static_cast<size_t>(INT32_MAX / 3)) {
    lMesh->Destroy();
    mError = lWhere + " has more triangles than a mesh holds";
    return false;
  }
  const int lTriangles = static_cast<int>(lCorners.size() / 3);

  // Materials per polygon, and the textures of each channel.
  std::vector<int> lMaterialOf(lPrimitives.size(), -1);
  bool lAnyMaterial = false;
  for (size_t pi = 0; pi < lPrimitives.size(); ++pi) {
    lAnyMaterial = lAnyMaterial || lPrimitives[pi]->material >= 0;
  }
  if (lAnyMaterial) lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  pOwner.SetNodeAttribute(lMesh);
  // Index of a glTF material in this mesh: -2 is not asked for yet, -1 could not be made.
  // Primitives sharing a material thus add it once.
  std::vector<int> lMeshMaterial(mModel.materials.size(), -2);
  for (size_t pi = 0; pi < lPrimitives.size(); ++pi) {
    const int lMaterial = lPrimitives[pi]->material;
    if (lMaterial < 0) continue;
    int& lIndex = lMeshMaterial[static_cast<size_t>(lMaterial)];
    if (lIndex == -2) {
      KFbxSurfaceMaterial* lMade = MaterialOf(lMaterial);
      lIndex = lMade ? lMesh->AddMaterial(lMade, 0) : -1;
    }
    lMaterialOf[pi] = lIndex;
  }
  // The textures of each channel per primitive (-1 for none).
  std::vector<int> lTextureOf[4];
  // Channel c fills kReadChannels[c]. The base colour texture serves as the diffuse one, and again
  // as the transparent one when the material blends, since its alpha is in the same image.
  for (int c = 0; c < 4; ++c) {
    lTextureOf[c].assign(lPrimitives.size(), -1);
    bool lAny = false;
    std::map<KFbxTexture*, int> lIndexOf;
    for (size_t pi = 0; pi < lPrimitives.size(); ++pi) {
      const int lMaterial = lPrimitives[pi]->material;
      if (lMaterial < 0) continue;
      const tinygltf::Material& m = mModel.materials[static_cast<size_t>(lMaterial)];
      KFbxTexture* lTexture = nullptr;
      if (c == 0 || (c == 3 && m.alphaMode == "BLEND")) {
        if (m.pbrMetallicRoughness.baseColorTexture.index >= 0)
          lTexture = TextureOf(m.pbrMetallicRoughness.baseColorTexture, m.pbrMetallicRoughness.baseColorTexture.index,
                               m.pbrMetallicRoughness.baseColorTexture.extensions);
      } else if (c == 1 && m.emissiveTexture.index >= 0) {
        lTexture = TextureOf(m.emissiveTexture, m.emissiveTexture.index, m.emissiveTexture.extensions);
      } else if (c == 2 && m.normalTexture.index >= 0) {
        // tinygltf keeps normal textures in a type of their own, so the parts TextureOf needs are
        // copied over.
        tinygltf::TextureInfo lInfo;
        lInfo.index = m.normalTexture.index;
        lInfo.texCoord = m.normalTexture.texCoord;
        lTexture = TextureOf(lInfo, lInfo.index, m.normalTexture.extensions);
      }
      if (!lTexture) continue;
      // The same texture object gets one entry per channel. Uses with a placement come from
      // TextureOf as separate objects and so get separate entries.
      const auto lFound = lIndexOf.find(lTexture);
      if (lFound != lIndexOf.end()) {
        lTextureOf[c][pi] = lFound->second;
      } else {
        lTextureOf[c][pi] = lIndexOf[lTexture] = lMesh->AddTexture(lTexture, 0, kReadChannels[c]);
      }
      lAny = true;
    }
    // An empty list tells the layer code below to leave this channel out altogether.
    if (!lAny) lTextureOf[c].clear();
  }
  // TextureOf returns null both for a texture left out and for an image that could not be written;
  // mError is what tells the second case, and it ends the mesh here.
  if (!mError.empty()) {
    lMesh->Destroy();
    return false;
  }

  // The triangles in one go, as files store polygons (the last corner of
  // each negated), then the material of each.
  const int lTaken = lMesh->AddPolygonsFromValues(
      3 * lTriangles,
      [&](int32_t* pValues, int pCount) {
        for (int k = 0; k < pCount; ++k) {
          // Control points 4, 7 and 9 are passed as 4, 7 and -10: the negative value closes the
          // polygon, and the added 1 lets point 0 be marked too.
          const int32_t lPoint = static_cast<int32_t>(lPointOf[lCorners[static_cast<size_t>(k)]]);
          pValues[k] = k % 3 == 2 ? -(lPoint + 1) : lPoint;
        }
      },
      nullptr, 0);
  if (lTaken != 3 * lTriangles) {
    mError = "Out of memory";
    return false;
  }
  if (lAnyMaterial) {
    KTypedArray<int32_t>* lMaterials = lMesh->GetMaterialIndices();
    if (lMaterials && lMaterials->SetCount(lTriangles)) {
      int32_t* lOut = lMaterials->GetArray();
      // Triangles without a material, or whose material could not be made, get -1.
      for (int t = 0; t < lTriangles; ++t) lOut[t] = lMaterialOf[static_cast<size_t>(lPrimitiveOf[static_cast<size_t>(t)])];
    }
  }
  KFbxLayer* lLayer0 = lMesh->GetLayer(0);
  if (!lLayer0 && lMesh->CreateLayer() >= 0) lLayer0 = lMesh->GetLayer(0);
  if (!lLayer0) {
    mError = "Out of memory";
    return false;
  }
  for (int c = 0; c < 4; ++c) {
    if (lTextureOf[c].empty()) continue;
    KFbxLayerElementTexture* lElement = lLayer0->GetTextures(kReadChannels[c]);
    if (!lElement) continue;
    // One texture index per triangle, as a primitive has a single material; -1 stands for the
    // triangles of primitives without a texture in this channel.
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    KTypedArray<int32_t>& lIndexArray = lElement->GetIndexArray();
    if (!lIndexArray.SetCount(lTriangles)) continue;
    int32_t* lOut = lIndexArray.GetArray();
    for (int t = 0; t < lTriangles; ++t) lOut[t] = lTextureOf[c][static_cast<size_t>(lPrimitiveOf[static_cast<size_t>(t)])];
  }

  // Per corner: normals (direct), UVs and colours (by vertex, indexed).
  std::vector<float>& lValues = mFloats;
  if (lNormals) {
    KFbxLayerElementNormal* lElement = mManager.CreateLayerElementNormal("");
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
    lLayer0->SetNormals(lElement);
    // Every vertex's normal first; a primitive without normals gets its
    // triangles' own.
    std::vector<float> lVertexNormals(3 * lVertexTotal, 0.0f);
    lBase = 0;
    for (const tinygltf::Primitive* p : lPrimitives) {
      const size_t lCount = mModel.accessors[static_cast<size_t>(AttributeOf(*p, "POSITION"))].count;
      const int lAccessor = AttributeOf(*p, "NORMAL");
      if (lAccessor >= 0) {
        ReadFloats(lAccessor, lValues);
        std::copy(lValues.begin(), lValues.end(), lVertexNormals.begin() + static_cast<long>(3 * lBase));
      }
      lBase += lCount;
    }
    KTypedArray<KgeTVector>& lDirect = lElement->GetDirectArray();
    if (lDirect.SetCount(3 * lTriangles)) {
      KgeTVector* lOut = lDirect.GetArray();
      for (size_t k = 0; k < lCorners.size(); ++k) {
        // Looked up by vertex and not by control point, so corners that share a point across a
        // hard edge keep their different normals.
        const float* n = &lVertexNormals[3 * lCorners[k]];
        lOut[k] = KgeTVector(n[0], n[1], n[2], 0.0);
      }
      // Primitives without normals: their triangles' own.
      std::vector<char> lOwnNormals(lPrimitives.size());
      // 1 marks a primitive that brings its normals; the loop below passes over those and computes
      // the rest.
      for (size_t pi = 0; pi < lPrimitives.size(); ++pi) lOwnNormals[pi] = AttributeOf(*lPrimitives[pi], "NORMAL") >= 0;
      for (int t = 0; t < lTriangles; ++t) {
        if (lOwnNormals[static_cast<size_t>(lPrimitiveOf[static_cast<size_t>(t)])]) continue;
        const KgeTVector& a = lPoints[lPointOf[lCorners[3 * static_cast<size_t>(t)]]];
        const KgeTVector& b = lPoints[lPointOf[lCorners[3 * static_cast<size_t>(t) + 1]]];
        const KgeTVector& c = lPoints[lPointOf[lCorners[3 * static_cast<size_t>(t) + 2]]];
        const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
        // The cross product of the two edges from a: for (0, 0, 0), (1, 0, 0), (0, 1, 0) it is (0,
        // 0, 1), so the normal follows the winding that the strip code kept.
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area has no direction; its normal stays zero instead of being divided
        // by zero.
        if (l > 0.0) n[0] /= l, n[1] /= l, n[2] /= l;
        for (int k = 0; k < 3; ++k) lOut[3 * t + k] = KgeTVector(n[0], n[1], n[2], 0.0);
      }
    }
  }
  // UV set s goes on layer s, with layers added as needed. Values are stored per vertex and the
  // corners index them, so a vertex used by six triangles has its UV stored once.
  for (int s = 0; s < lUVSets; ++s) {
    while (lMesh->GetLayerCount() <= s) lMesh->CreateLayer();
    KFbxLayer* lLayer = lMesh->GetLayer(s);
    if (!lLayer) break;
    KFbxLayerElementUV* lElement = mManager.CreateLayerElementUV("");
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lLayer->SetUVs(lElement, KFbxLayerElement::eDIFFUSE_TEXTURES);
    KTypedArray<KgeVector2>& lDirect = lElement->GetDirectArray();
    if (!lDirect.SetCount(static_cast<int>(lVertexTotal) + 1)) continue;
    KgeVector2* lOut = lDirect.GetArray();
    // The last entry stands for the corners of primitives without the set.
    lOut[lVertexTotal] = KgeVector2(0.0, 0.0);
    std::vector<char> lHas(lPrimitives.size(), 0);
    lBase = 0;
    for (size_t pi = 0; pi < lPrimitives.size(); ++pi) {
      const size_t lCount = mModel.accessors[static_cast<size_t>(AttributeOf(*lPrimitives[pi], "POSITION"))].count;
      const int lAccessor = AttributeOf(*lPrimitives[pi], "TEXCOORD_" + std::to_string(s));
      if (lAccessor >= 0) {
        // Marks that this primitive's corners may use their own entries. The values are turned
        // over as they are stored: a v of 0.25 becomes 0.75.
        lHas[pi] = 1;
        ReadFloats(lAccessor, lValues);
        // glTF's images start at their top row: v turned over again.
        for (size_t v = 0; v < lCount; ++v) lOut[lBase + v] = KgeVector2(lValues[2 * v], 1.0 - static_cast<double>(lValues[2 * v + 1]));
      }
      lBase += lCount;
    }
    KTypedArray<int32_t>& lIndexArray = lElement->GetIndexArray();
    if (!lIndexArray.SetCount(3 * lTriangles)) continue;
    int32_t* lIndex = lIndexArray.GetArray();
    for (size_t k = 0; k < lCorners.size(); ++k) {
      // The index is the global vertex number. With 150 vertices, entry 150 is the shared one for
      // primitives lacking this set.
      lIndex[k] = lHas[static_cast<size_t>(lPrimitiveOf[k / 3])] ? static_cast<int32_t>(lCorners[k]) : static_cast<int32_t>(lVertexTotal);
    }
  }
  // Colours follow the same scheme as the UVs, with opaque white as the shared last entry.
  for (int s = 0; s < lColorSets; ++s) {
    while (lMesh->GetLayerCount() <= s) lMesh->CreateLayer();
    KFbxLayer* lLayer = lMesh->GetLayer(s);
    if (!lLayer) break;
    KFbxLayerElementColor* lElement = mManager.CreateLayerElementColor("");
    lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
    lElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
    lLayer->SetVertexColors(lElement);
    KTypedArray<KFbxLayerElementColorValue>& lDirect = lElement->GetDirectArray();
    if (!lDirect.SetCount(static_cast<int>(lVertexTotal) + 1)) continue;
    KFbxLayerElementColorValue* lOut = lDirect.GetArray();
    lOut[lVertexTotal] = KFbxLayerElementColorValue{1.0, 1.0, 1.0, 1.0};
    std::vector<char> lHas(lPrimitives.size(), 0);
    lBase = 0;
    for (size_t pi = 0; pi < lPrimitives.size(); ++pi) {
      const size_t lCount = mModel.accessors[static_cast<size_t>(AttributeOf(*lPrimitives[pi], "POSITION"))].count;
      const int lAccessor = AttributeOf(*lPrimitives[pi], "COLOR_" + std::to_string(s));
      if (lAccessor >= 0) {
        lHas[pi] = 1;
        ReadFloats(lAccessor, lValues);
        // Colours may have three or four components; n is the step from vertex to vertex, and a
        // colour of three gets alpha 1.
        const size_t n = static_cast<size_t>(ComponentsOf(mModel.accessors[static_cast<size_t>(lAccessor)].type));
        for (size_t v = 0; v < lCount; ++v) {
          lOut[lBase + v] = KFbxLayerElementColorValue{lValues[n * v], lValues[n * v + 1], lValues[n * v + 2],
                                                       n == 4 ? static_cast<double>(lValues[n * v + 3]) : 1.0};
        }
      }
      lBase += lCount;
    }
    KTypedArray<int32_t>& lIndexArray = lElement->GetIndexArray();
    if (!lIndexArray.SetCount(3 * lTriangles)) continue;
    int32_t* lIndex = lIndexArray.GetArray();
    for (size_t k = 0; k < lCorners.size(); ++k) {
      lIndex[k] = lHas[static_cast<size_t>(lPrimitiveOf[k / 3])] ? static_cast<int32_t>(lCorners[k]) : static_cast<int32_t>(lVertexTotal);
    }
  }
  mMeshOfNode[static_cast<size_t>(pGltfNode)] = lMesh;

  // Skin: a cluster per joint (the writer's last joint, the mesh's own node,
  // holds what the clusters leave: the toolkit's "Total1" mode).
  if (pSkin >= 0) {
    const tinygltf::Skin& lSkin = mModel.skins[static_cast<size_t>(pSkin)];
    std::vector<float> lInverseBinds;
    if (lSkin.inverseBindMatrices >= 0) ReadFloats(lSkin.inverseBindMatrices, lInverseBinds);
    // True when pOwner is itself the skin's last joint. That joint then gets no cluster, because
    // the mesh would be bound to its own node.
    const bool lOwnLast = mNodes[static_cast<size_t>(pGltfNode)].mUse == GltfNodeUse::eSkinnedMesh &&
                          mNodes[static_cast<size_t>(lSkin.joints.back())].mNode == &pOwner;
    // The mesh's bind placement: its node's (the writer's skinned mesh
    // stands for its last joint).
    const int lMeshNode = lOwnLast ? lSkin.joints.back() : pGltfNode;
    const GltfMatrix lMeshBind = World(lMeshNode);
    KgeMatrix lMeshMatrix;
    GltfToKge(lMeshBind, lMeshMatrix);
    std::vector<KFbxCluster*> lClusters(lSkin.joints.size(), nullptr);
    bool lOwnUsed = false;
    for (size_t j = 0; j < lSkin.joints.size(); ++j) {
      if (lOwnLast && j + 1 == lSkin.joints.size()) continue;
      KFbxNode* lLink = mNodes[static_cast<size_t>(lSkin.joints[j])].mNode;
      if (!lLink) {
        Note("joint that is no node of the scene read not bound");
        continue;
      }
      KFbxCluster* lCluster = KFbxCluster::Create(&mManager, "");
      if (!lCluster) continue;
      lCluster->SetLink(lLink);
      GltfMatrix lInverseBind;
      // Without a full matrix for this joint lInverseBind keeps the value it starts with. The
      // matrices are stored by columns, so 3, 7, 11 and 15 are the bottom row, which is set to 0 0
      // 0 1 to keep rounding in the file out of the inverse.
      if (lInverseBinds.size() >= 16 * (j + 1)) std::copy(&lInverseBinds[16 * j], &lInverseBinds[16 * j] + 16, lInverseBind.m);
      lInverseBind.m[3] = lInverseBind.m[7] = lInverseBind.m[11] = 0.0;
      lInverseBind.m[15] = 1.0;
      KgeMatrix lLinkMatrix;
      // An inverse bind matrix leads from mesh to joint space, so its inverse places the joint in
      // the mesh, and the mesh's bind placement carries that to the world. With the mesh at x = 2
      // and an inverse bind moving by -3, the link stands at x = 5.
      GltfToKge(lMeshBind * lInverseBind.Inverse(), lLinkMatrix);
      lCluster->SetTransformMatrix(lMeshMatrix);
      lCluster->SetTransformLinkMatrix(lLinkMatrix);
      lClusters[j] = lCluster;
    }
    for (size_t i = 0; i < lPointCount; ++i) {
      // Past the three position words: pair e has its joint at 2 * e and the bits of its weight at
      // 2 * e + 1.
      const uint32_t* k = lTable.Key(i) + 3;
      // The weights as written, the first what the others leave of 1 when
      // they sum to 1 (as a writer normalises them), so that a second
      // write normalises them to the same floats.
      double lOthers = 0.0;
      for (int e = 1; e < 4 * lJointSets; ++e) lOthers += FloatOfBits(k[2 * e + 1]);
      const double lFirst = FloatOfBits(k[1]);
      // The tolerance accepts sums that miss 1 by float rounding; weights that add up to something
      // else are kept as they are.
      const bool lUnit = std::fabs(lFirst + lOthers - 1.0) < 1e-6;
      for (int e = 0; e < 4 * lJointSets; ++e) {
        const uint32_t lJoint = k[2 * e];
        const double lWeight = e == 0 && lUnit ? 1.0 - lOthers : static_cast<double>(FloatOfBits(k[2 * e + 1]));
        // Written as a negated test so that NaN is dropped along with zero and negative weights.
        if (!(lWeight > 0.0f) || lJoint >= lClusters.size()) continue;
        if (!lClusters[lJoint]) {
          // The weight for the mesh's own joint is not stored, just noticed: a vertex with 0.75 on
          // a cluster and 0.25 here leaves that quarter to the link mode set below.
          lOwnUsed = lOwnUsed || (lOwnLast && lJoint + 1 == lClusters.size());
          continue;
        }
        lClusters[lJoint]->AddControlPointIndex(static_cast<int>(i), lWeight);
      }
    }
    for (KFbxCluster* lCluster : lClusters) {
      if (!lCluster) continue;
      // One vertex relying on the remainder is enough to switch the mode, and it is set on all
      // clusters of the skin alike.
      if (lOwnUsed) lCluster->SetLinkMode(KFbxCluster::eTOTAL1);
      lMesh->AddCluster(lCluster);
    }
  }

  // Morph targets: a shape each, with its name and default weight.
  if (lTargets > 0) {
    std::vector<std::string> lNames(lTargets);
    if (lGltf.extras.IsObject() && lGltf.extras.Has("targetNames") && lGltf.extras.Get("targetNames").IsArray()) {
      const tinygltf::Value& lArray = lGltf.extras.Get("targetNames");
      // Bounded by the shorter of the two lists; names missing or not strings stay empty and are
      // replaced further down.
      for (size_t t = 0; t < lTargets && t < lArray.ArrayLen(); ++t) {
        if (lArray.Get(static_cast<int>(t)).IsString()) lNames[t] = lArray.Get(static_cast<int>(t)).Get<std::string>();
      }
    }
    const tinygltf::Node& lNode = mModel.nodes[static_cast<size_t>(pGltfNode)];
    // Weights on the node take precedence over the mesh's when their count fits the targets.
    const std::vector<double>& lDefaults = lNode.weights.size() == lTargets ? lNode.weights : lGltf.weights;
    for (size_t t = 0; t < lTargets; ++t) {
      KFbxShape* lShape = KFbxShape::Create(&mManager, "");
      if (!lShape) continue;
      KgeTVector* lShaped = lShape->InitControlPointsToOverwrite(static_cast<int>(lPointCount));
      for (size_t i = 0; lShaped && i < lPointCount; ++i) {
        const uint32_t* k = lTable.Key(i);
        // Start of this target's offsets in the key: with one joint set, target 1 begins at word 3
        // + 8 + 3 = 14.
        const uint32_t* d = k + 3 + 8 * static_cast<size_t>(lJointSets) + 3 * t;
        // A shape holds whole positions, not offsets, so the base position is added, in float as
        // the file stores both parts.
        lShaped[i] = KgeTVector(static_cast<double>(FloatOfBits(k[0]) + FloatOfBits(d[0])),
                                static_cast<double>(FloatOfBits(k[1]) + FloatOfBits(d[1])),
                                static_cast<double>(FloatOfBits(k[2]) + FloatOfBits(d[2])), 1.0);
      }
      // Normal offsets: the shape's normals per corner.
      bool lShapeNormals = lNormals;
      for (const tinygltf::Primitive* p : lPrimitives) {
        // One primitive without normal offsets for this target is enough to leave the shape
        // without normals, since the element covers every corner of the mesh.
        lShapeNormals = lShapeNormals && t < p->targets.size() && AttributeOf2(p->targets[t], "NORMAL") >= 0;
      }
      if (lShapeNormals && lMesh->GetLayer(0) && lMesh->GetLayer(0)->GetNormals()) {
        std::vector<float> lDelta(3 * lVertexTotal, 0.0f);
        lBase = 0;
        for (const tinygltf::Primitive* p : lPrimitives) {
          ReadFloats(AttributeOf2(p->targets[t], "NORMAL"), lValues);
          std::copy(lValues.begin(), lValues.end(), lDelta.begin() + static_cast<long>(3 * lBase));
          lBase += mModel.accessors[static_cast<size_t>(AttributeOf(*p, "POSITION"))].count;
        }
        if (lShape->GetLayerCount() == 0) lShape->CreateLayer();
        KFbxLayerElementNormal* lElement = mManager.CreateLayerElementNormal("");
        lElement->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
        lElement->SetReferenceMode(KFbxLayerElement::eDIRECT);
        const KgeTVector* lBaseNormals = lMesh->GetLayer(0)->GetNormals()->GetDirectArray().GetArray();
        if (lShape->GetLayer(0) && lElement->GetDirectArray().SetCount(3 * lTriangles) && lBaseNormals) {
          KgeTVector* lOut = lElement->GetDirectArray().GetArray();
          for (size_t k = 0; k < lCorners.size(); ++k) {
            // Offsets are looked up by vertex and base normals by corner; both meet at corner k
            // because the mesh's normals were written in the order of lCorners.
            const float* d = &lDelta[3 * lCorners[k]];
            const KgeTVector& b = lBaseNormals[k];
            lOut[k] = KgeTVector(static_cast<float>(b.x) + d[0], static_cast<float>(b.y) + d[1], static_cast<float>(b.z) + d[2], 0.0);
          }
          lShape->GetLayer(0)->SetNormals(lElement);
        }
      }
      std::string lName = lNames[t].empty() ? "Shape " + std::to_string(t + 1) : lNames[t];
      // A shape that is refused leaves the shape count behind t, which is why the channel below is
      // found from GetShapeCount() - 1.
      if (lMesh->AddShape(lShape, lName.c_str()) < 0) {
        lShape->Destroy();
        Note("morph target whose name a shape cannot take not read");
        continue;
      }
      // A default that is missing or not finite counts as 0. The curve holds percent, so a glTF
      // weight of 0.25 is set as 25.
      const double lWeight = t < lDefaults.size() && std::isfinite(lDefaults[t]) ? lDefaults[t] : 0.0;
      if (KFCurve* lCurve = lMesh->GetShapeChannel(pOwner.GetDefaultTakeNode(), lMesh->GetShapeCount() - 1))
        lCurve->SetValue(static_cast<float>(lWeight * 100.0));
    }
  }
  return true;
}

}  // namespace zevude_2006_11_1
