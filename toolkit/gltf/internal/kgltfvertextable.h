// The distinct vertices of a glTF primitive, each a row of 32-bit words
// (a point, the bits of its floats ...): the glTF writer makes one vertex
// per distinct corner with it, the reader one control point per distinct
// vertex. Private to the glTF subsystem.
#ifndef ZEVUDE_GLTF_INTERNAL_KGLTFVERTEXTABLE_H
#define ZEVUDE_GLTF_INTERNAL_KGLTFVERTEXTABLE_H

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zevude_2006_11_1 {

// The vertices of one primitive: each distinct key (a row of words) once,
// found again through an open-addressed table.
class GltfVertexTable {
 public:
  void Start(size_t pWords, size_t pCorners) {
    mWords = pWords;
    mCount = 0;
    size_t lSize = 16;
    while (lSize < pCorners * 2) lSize <<= 1;
    mSlots.assign(lSize, -1);
  }
  // The vertex of pKey, added when new.
  uint32_t Find(const uint32_t* pKey) {
    uint64_t lHash = 1469598103934665603ull;
    for (size_t i = 0; i < mWords; ++i) lHash = (lHash ^ pKey[i]) * 1099511628211ull;
    size_t lSlot = static_cast<size_t>(lHash) & (mSlots.size() - 1);
    while (mSlots[lSlot] >= 0) {
      const uint32_t* lKey = &mKeys[static_cast<size_t>(mSlots[lSlot]) * mWords];
      size_t i = 0;
      while (i < mWords && lKey[i] == pKey[i]) ++i;
      if (i == mWords) return static_cast<uint32_t>(mSlots[lSlot]);
      lSlot = (lSlot + 1) & (mSlots.size() - 1);
    }
    const uint32_t lVertex = static_cast<uint32_t>(mCount);
    const size_t lAt = mCount * mWords;
    // The keys' room grows by doubling (or is made once by Reserve).
    if (lAt + mWords > mKeys.size()) mKeys.resize(std::max(2 * mKeys.size(), lAt + mWords));
    for (size_t i = 0; i < mWords; ++i) mKeys[lAt + i] = pKey[i];
    ++mCount;
    mSlots[lSlot] = static_cast<int32_t>(lVertex);
    return lVertex;
  }
  // Room for pVertices vertices, so that adding them copies no key again.
  void Reserve(size_t pVertices) {
    if (mKeys.size() < pVertices * mWords) mKeys.resize(pVertices * mWords);
  }
  size_t Count() const { return mCount; }
  const uint32_t* Key(size_t pVertex) const { return &mKeys[pVertex * mWords]; }

 private:
  size_t mWords = 1;
  size_t mCount = 0;
  std::vector<uint32_t> mKeys;  // mCount keys of mWords words, then room
  std::vector<int32_t> mSlots;
};

}  // namespace zevude_2006_11_1

#endif
