// Reading a lean binary file's large sections apart from its view: a
// section's records listed from a few bytes read at each, and each block in
// it read whole into one reused window, so that the view's pages are never
// touched for them (each first touch of a page costs more than copying it
// from the system's cache) and none needs handing back.

#include <algorithm>
#include <cstring>

#include "core/base/kbyteorder.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/internal/kfbxrecordcursor.h"

namespace zevude_2006_11_1 {

bool KFbxFieldFile::ListApart(KFbxFieldSection& pLevel, uint32_t pStart, uint32_t pEnd, bool pBlock) {
  FILE* const lStream = mBaseFile ? mBaseFile->GetDiskStream() : nullptr;
  if (!lStream || pEnd > mReadSize || pStart >= pEnd) return false;
  // Setup and Parse below keep the listing (they clear the level's tables
  // only). A record of a sound file takes no more room listed than in the
  // file: room reserved once is not moved (the pages not written stay
  // unused).
  std::vector<unsigned char>& lListing = pLevel.mListing;
  lListing.clear();
  const uint32_t lHeaderSize = KFbxRecordHeaderSize(mWide);
  lListing.reserve(size_t{pEnd - pStart} + lHeaderSize);
  // The bytes [lPartStart, lPartEnd) of the file are in lPart.
  std::vector<unsigned char> lPart;
  uint32_t lPartStart = 0;
  uint32_t lPartEnd = 0;
  // After a record longer than a part, the next part is read short: its
  // header is all that is wanted of it (the blocks of a section of objects
  // are KB long).
  uint32_t lPartSize = kListingPart;
  // The pLength bytes at pAt, inside the section; null when they cannot be
  // read.
  const auto lBytes = [&](uint32_t pAt, uint32_t pLength) -> const unsigned char* {
    if (pAt >= lPartStart && uint64_t(pAt) + pLength <= lPartEnd) {
      return lPart.data() + (pAt - lPartStart);
    }
    if (pAt > pEnd || pEnd - pAt < pLength) return nullptr;
    const uint32_t lSize = std::min(std::max(pLength, lPartSize), pEnd - pAt);
    if (lPart.size() < lSize) lPart.resize(lSize);
    if (!KFileView::ReadAt(lStream, pAt, lPart.data(), lSize)) return nullptr;
    lPartStart = pAt;
    lPartEnd = pAt + lSize;
    return lPart.data();
  };
  // The header check of ParseBinary on the header chain; a record it would
  // refuse ends the listing, and the view's parse says why.
  uint32_t lPosition = pStart;
  KFbxRecord lRecord;
  for (;;) {
    // (Null when there is no room for a header before the section's end.)
    const unsigned char* lHeader = lBytes(lPosition, lHeaderSize);
    if (!lHeader) return false;
    const KFbxRecordStep lStep =
        KFbxRecordCursor::ReadHeader(lHeader, lPosition, pEnd, mSwap, mWide, lRecord);
    // The null record that closes the list; one that stands before the end
    // of a record's block is refused by the view's parse.
    if (lStep == KFbxRecordStep::eClosed || (lStep == KFbxRecordStep::eNullTooEarly && !pBlock)) {
      break;
    }
    if (lStep != KFbxRecordStep::eRecord || lRecord.mValuesEnd - lPosition > kListedRecordMost) {
      return false;
    }
    const uint32_t lValuesEnd = lRecord.mValuesEnd;
    const uint32_t lEndOffset = lRecord.mEnd;
    const uint32_t lRecordBytes = lValuesEnd - lPosition;
    const unsigned char* lHeadAndValues = lBytes(lPosition, lRecordBytes);
    if (!lHeadAndValues) return false;
    // The record as it is, its end offset the listing's, its block (when it
    // has one) in its place the file's range of the block.
    const bool lBlock = lValuesEnd < lEndOffset;
    const size_t lAt = lListing.size();
    lListing.insert(lListing.end(), lHeadAndValues, lHeadAndValues + lRecordBytes);
    if (lBlock) {
      const uint32_t lRange[2] = {lValuesEnd, lEndOffset};
      const unsigned char* const lRangeBytes = reinterpret_cast<const unsigned char*>(lRange);
      lListing.insert(lListing.end(), lRangeBytes, lRangeBytes + sizeof lRange);
    }
    if (mWide) {
      StoreU64(lListing.data() + lAt, lListing.size(), mSwap);
    } else {
      StoreU32(lListing.data() + lAt, static_cast<uint32_t>(lListing.size()), mSwap);
    }
    lPartSize = lEndOffset - lPosition > kListingPart ? kListingHeader : kListingPart;
    lPosition = lEndOffset;
  }
  lListing.insert(lListing.end(), lHeaderSize, 0);
  const uint32_t lSize = static_cast<uint32_t>(lListing.size());
  pLevel.Setup(lListing.data(), lSize, true, mSwap, nullptr,
               KFbxFieldSection::Source::eListing, mWide);
  if (!pLevel.Parse(0, lSize)) return false;
  for (uint32_t i = 0; i < pLevel.GetInstanceCount(); ++i) {
    KFbxFieldInstance& lInstance = pLevel.GetInstanceInFileOrder(i);
    if (lInstance.mBlockStart == 0) continue;
    uint32_t lRange[2];
    std::memcpy(lRange, lListing.data() + lInstance.mBlockStart, sizeof lRange);
    lInstance.mBlockStart = lRange[0];
    lInstance.mBlockEnd = lRange[1];
  }
  pLevel.SetSpan(pStart, pEnd, lPosition + lHeaderSize);
  return true;
}

const unsigned char* KFbxFieldFile::ReadWindow(uint32_t pStart, uint32_t pEnd, uint32_t pLimit) {
  FILE* const lStream = mBaseFile ? mBaseFile->GetDiskStream() : nullptr;
  if (!lStream || pEnd <= pStart || pEnd - pStart > kWindowMost || pEnd > mReadSize) return nullptr;
  if (pStart >= mWindowStart && pEnd <= mWindowEnd) return mWindow.data() + (pStart - mWindowStart);
  // Refilled only once every level read in it has ended (the next block of
  // a listed level is asked for after the last one's end).
  const uint32_t lLimit = std::min(std::max(pLimit, pEnd), static_cast<uint32_t>(mReadSize));
  const uint32_t lSize = std::max(pEnd - pStart, std::min(kWindowAhead, lLimit - pStart));
  mWindowStart = mWindowEnd = 0;
  if (mWindow.size() < lSize) mWindow.resize(lSize);
  if (!KFileView::ReadAt(lStream, pStart, mWindow.data(), lSize)) return nullptr;
  mWindowStart = pStart;
  mWindowEnd = pStart + lSize;
  return mWindow.data();
}

void KFbxFieldFile::ReleaseWindow() {
  std::vector<unsigned char>().swap(mWindow);
  mWindowStart = mWindowEnd = 0;
}

}  // namespace zevude_2006_11_1
