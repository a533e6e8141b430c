#include "fbx/internal/kfbxfieldsection.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zevude_2006_11_1 {

// KFbxTextArena ------------------------------------------------------------------------

char* KFbxTextArena::Allocate(size_t pLength) {
  const size_t lNeeded = pLength + 1;
  while (mChunk < mChunks.size()) {
    if (mSizes[mChunk] - mUsed >= lNeeded) {
      char* lText = mChunks[mChunk].get() + mUsed;
      mUsed += lNeeded;
      return lText;
    }
    ++mChunk;
    mUsed = 0;
  }
  const size_t lSize = std::max<size_t>(4096, lNeeded);
  std::unique_ptr<char[]> lChunk(new (std::nothrow) char[lSize]);
  if (!lChunk) return nullptr;
  mChunks.push_back(std::move(lChunk));
  mSizes.push_back(lSize);
  mChunk = mChunks.size() - 1;
  mUsed = lNeeded;
  return mChunks.back().get();
}

char* KFbxTextArena::Copy(const unsigned char* pText, size_t pLength) {
  char* lText = Allocate(pLength);
  if (!lText) return nullptr;
  if (pLength > 0) std::memcpy(lText, pText, pLength);
  lText[pLength] = '\0';
  return lText;
}


// KFbxFieldSection ---------------------------------------------------------------------

void KFbxFieldSection::Setup(const unsigned char* pData, uint32_t pSize, bool pBinary,
                             bool pSwap, const KFbxAsciiBlockIndex* pIndex, Source pSource,
                             bool pWide) {
  mData = pData;
  mSize = pSize;
  mBinary = pBinary;
  mSwap = pSwap;
  mWide = pBinary && pWide;
  mAsciiIndex = pIndex;
  mSource = pSource;
  // (The level's tables are cleared when it is parsed.)
}

void KFbxFieldSection::SetupWindow(const unsigned char* pWindow, uint32_t pStart, uint32_t pEnd,
                                   bool pSwap, bool pWide) {
  // The level reads offset p at mData + p, which lies in the window for
  // every p from pStart to pEnd; parsing never reads past mSize (pEnd) nor,
  // inside the block, before its start.
  Setup(reinterpret_cast<const unsigned char*>(reinterpret_cast<uintptr_t>(pWindow) - pStart),
        pEnd, true, pSwap, nullptr, Source::eWindow, pWide);
}

bool KFbxFieldSection::Parse(uint32_t pStart, uint32_t pEnd, bool pBlock) {
  return mBinary ? ParseBinary(pStart, pEnd, pBlock) : ParseAscii(pStart, pEnd);
}

}  // namespace zevude_2006_11_1
