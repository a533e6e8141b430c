// The place of a failed read in the user's words: the chunk, its offset and
// the object, material or keyframer node it belongs to.
#include "3ds/ftk/dbase3ds.h"

#include "3ds/ftk/internal/ftkio.h"
#include "core/base/kutf8.h"

#include <cstdio>
#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// The error state of a context, kept while names are read for the report.
struct SavedErrors {
  explicit SavedErrors(FtkContext& pContext) : mContext(pContext), mPending(pContext.mErrorPending) {
    std::memcpy(mErrors, pContext.mErrors, sizeof(mErrors));
    mFile = FtkGetCurrentFile(pContext);
    mPosition = FtkTell(pContext);
    mKnown = pContext.mFailedChunkKnown;
    mId = pContext.mFailedChunkId;
    mOffset = pContext.mFailedChunkOffset;
  }
  ~SavedErrors() {
    FtkSetCurrentFile(mContext, mFile);
    if (mFile) FtkSeek(mContext, mPosition);
    mContext.mErrorPending = mPending;
    std::memcpy(mContext.mErrors, mErrors, sizeof(mErrors));
    mContext.mFailedChunkKnown = mKnown;
    mContext.mFailedChunkId = mId;
    mContext.mFailedChunkOffset = mOffset;
  }
  SavedErrors(const SavedErrors&) = delete;
  SavedErrors& operator=(const SavedErrors&) = delete;

  FtkContext& mContext;
  bool mPending;
  FtkErrorEntry mErrors[kFtkErrorSlots];
  FtkFile* mFile;
  uint32_t mPosition;
  bool mKnown;
  uint32_t mId;
  uint64_t mOffset;
};

// The name that pChunk's own data starts with, read from its file: up to its
// 0 byte within the chunk, or its first kFtkNameLength characters followed
// by "..." when it has no end there. Control characters show as "?"; the
// text is UTF-8.
std::string ReadName(FtkContext& pContext, const FtkChunk& pChunk) {
  FtkFile* lFile = FtkGetFileByIndex(pContext, pChunk.mSourceIndex);
  if (!lFile || pChunk.mLength <= 6) return std::string();
  const uint64_t lEnd = static_cast<uint64_t>(pChunk.mPosition) + pChunk.mLength;
  FtkClearErrors(pContext);
  FtkSetCurrentFile(pContext, lFile);
  FtkSeek(pContext, pChunk.mPosition + 6);
  if (FtkIsErrorPending(pContext)) return std::string();
  std::string lName;
  bool lEnded = false;
  for (uint64_t lAt = pChunk.mPosition + 6u; lAt < lEnd && lName.size() <= kFtkNameLength; ++lAt) {
    const int lChar = FtkReadChar(pContext);
    if (lChar == EOF) break;
    if (lChar == 0) {
      lEnded = true;
      break;
    }
    lName += static_cast<unsigned char>(lChar) < 0x20 || lChar == 0x7F ? '?' : static_cast<char>(lChar);
  }
  if (lName.size() > kFtkNameLength) lName.resize(kFtkNameLength);
  std::string lText = Utf8OrLatin1(lName.c_str());
  if (!lEnded) lText += "...";
  return lText;
}

// The length field of the chunk header at pOffset of pFile, read from the
// file; false when it cannot be read. Leaves the errors to the caller's
// SavedErrors.
bool ReadLength(FtkContext& pContext, const FtkFile& pFile, uint64_t pOffset, uint32_t& pLength) {
  FtkClearErrors(pContext);
  FtkSetCurrentFile(pContext, const_cast<FtkFile*>(&pFile));
  FtkSeek(pContext, static_cast<uint32_t>(pOffset + 2));
  uint8_t lBytes[4];
  if (FtkIsErrorPending(pContext) || !FtkReadRaw(pContext, lBytes, sizeof lBytes)) return false;
  pLength = static_cast<uint32_t>(lBytes[0]) | static_cast<uint32_t>(lBytes[1]) << 8 |
            static_cast<uint32_t>(lBytes[2]) << 16 | static_cast<uint32_t>(lBytes[3]) << 24;
  return true;
}

// Whether pChunk holds pOffset: its header or anything after it up to its end.
bool Holds(const FtkChunk& pChunk, uint64_t pOffset) {
  return pOffset >= pChunk.mPosition && pOffset < static_cast<uint64_t>(pChunk.mPosition) + pChunk.mLength;
}

// The first child of pChunk of pId, or null.
const FtkChunk* ChildOf(const FtkChunk& pChunk, uint32_t pId) {
  for (const FtkChunk* lChild = pChunk.mChildren; lChild; lChild = lChild->mNext) {
    if (lChild->mId == pId) return lChild;
  }
  return nullptr;
}

// What pChunk names, when it is a named object, a material entry or a
// keyframer node: the kind's word and the chunk that holds the name (null
// when pChunk names nothing, or its name is not read).
const char* KindOf(const FtkChunk& pChunk, const FtkChunk** pNameChunk) {
  *pNameChunk = nullptr;
  if (pChunk.mId == NAMED_OBJECT) {
    *pNameChunk = &pChunk;
    return "object";
  }
  if (pChunk.mId == MAT_ENTRY) {
    *pNameChunk = ChildOf(pChunk, MAT_NAME);
    return "material";
  }
  if (pChunk.mId >= AMBIENT_NODE_TAG && pChunk.mId <= SPOTLIGHT_NODE_TAG) {
    *pNameChunk = ChildOf(pChunk, NODE_HDR);
    return "keyframer node";
  }
  return nullptr;
}

// "chunk NAME (0xID) at offset N".
std::string ChunkText(uint32_t pId, uint64_t pOffset) {
  char lNumbers[64];
  std::snprintf(lNumbers, sizeof(lNumbers), "0x%04X) at offset %llu", static_cast<unsigned>(pId),
                static_cast<unsigned long long>(pOffset));
  return std::string("chunk ") + FtkGetChunkName(pId) + " (" + lNumbers;
}

// " of object \"name\"" (or material, or keyframer node) for the innermost
// named chunk of pDatabase's tree that holds pOffset; empty when none.
std::string NamedHolder(FtkContext& pContext, FtkDatabase* pDatabase, uint64_t pOffset);

}  // namespace

std::string FtkDescribeFailedChunk(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pContext.mFailedChunkKnown) return std::string();
  return ChunkText(pContext.mFailedChunkId, pContext.mFailedChunkOffset) +
         NamedHolder(pContext, pDatabase, pContext.mFailedChunkOffset);
}

std::string FtkDescribeCutFile(FtkContext& pContext, FtkDatabase* pDatabase) {
  const FtkErrorEntry& lFirst = pContext.mErrors[0];
  const FtkChunk* lRoot = pDatabase ? pDatabase->mRoot : nullptr;
  if (lFirst.mCode != ERR_READING_FILE || !lRoot) return std::string();
  const FtkFile* lFile = FtkGetFileByIndex(pContext, lRoot->mSourceIndex);
  if (!lFile || !(lFile->mMode & FTK_FILE_READ)) return std::string();
  const uint64_t lSize = lFile->mSize;
  const std::string lEnds = "the file ends at offset " + std::to_string(lSize);
  if (!pContext.mFailedChunkKnown) {
    // Only the root's header is read before any chunk is noted.
    if (lSize == 0) return "the file is empty";
    return lSize < 6 ? lEnds + ", inside the header of its first chunk" : std::string();
  }
  const uint64_t lOffset = pContext.mFailedChunkOffset;
  uint32_t lId = pContext.mFailedChunkId;
  uint64_t lStart = lOffset;
  uint64_t lEnd = 0;
  if (lOffset + 6 <= lSize) {
    // The noted chunk's header is whole: the chunk itself reaches past
    // the end, or the file did not end there.
    const SavedErrors lSaved(pContext);
    uint32_t lLength = 0;
    if (!ReadLength(pContext, *lFile, lOffset, lLength)) return std::string();
    lEnd = lOffset + lLength;
    if (lEnd <= lSize) return std::string();
  } else {
    // The file ends inside the noted chunk's header: the chunk being read
    // is the innermost one of the tree that holds it and reaches past the
    // end.
    const FtkChunk* lCut = nullptr;
    for (const FtkChunk* lChunk = lRoot; lChunk;) {
      const uint64_t lChunkEnd = static_cast<uint64_t>(lChunk->mPosition) + lChunk->mLength;
      if (lChunkEnd > lSize && lChunk->mPosition <= lOffset && lOffset < lChunkEnd) lCut = lChunk;
      const FtkChunk* lNext = nullptr;
      for (const FtkChunk* lChild = lChunk->mChildren; lChild && !lNext; lChild = lChild->mNext) {
        if (Holds(*lChild, lOffset)) lNext = lChild;
      }
      lChunk = lNext;
    }
    if (!lCut) return std::string();
    lId = lCut->mId;
    lStart = lCut->mPosition;
    lEnd = lStart + lCut->mLength;
  }
  return lEnds + ", before " + ChunkText(lId, lStart) + " does (at offset " + std::to_string(lEnd) + ")" +
         NamedHolder(pContext, pDatabase, lStart);
}

namespace {

std::string NamedHolder(FtkContext& pContext, FtkDatabase* pDatabase, uint64_t pOffset) {
  const uint64_t lOffset = pOffset;
  // The innermost named chunk on the way down the tree to the offset.
  const FtkChunk* lNamed = nullptr;
  const char* lKind = nullptr;
  const FtkChunk* lNameChunk = nullptr;
  for (const FtkChunk* lChunk = pDatabase ? pDatabase->mRoot : nullptr; lChunk;) {
    const FtkChunk* lHolder = nullptr;
    if (const char* lWord = KindOf(*lChunk, &lHolder)) {
      lNamed = lChunk;
      lKind = lWord;
      lNameChunk = lHolder;
    }
    const FtkChunk* lNext = nullptr;
    for (const FtkChunk* lChild = lChunk->mChildren; lChild && !lNext; lChild = lChild->mNext) {
      if (Holds(*lChild, lOffset)) lNext = lChild;
    }
    lChunk = lNext;
  }
  if (!lNamed || !lNameChunk) return std::string();
  std::string lName;
  {
    const SavedErrors lSaved(pContext);
    lName = ReadName(pContext, *lNameChunk);
  }
  return std::string(" of ") + lKind + " \"" + lName + "\"";
}

}  // namespace

}  // namespace zevude_2006_11_1
