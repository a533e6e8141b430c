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

}  // namespace

std::string FtkDescribeFailedChunk(FtkContext& pContext, FtkDatabase* pDatabase) {
  if (!pContext.mFailedChunkKnown) return std::string();
  const uint32_t lId = pContext.mFailedChunkId;
  const uint64_t lOffset = pContext.mFailedChunkOffset;
  char lNumbers[64];
  std::snprintf(lNumbers, sizeof(lNumbers), "0x%04X) at offset %llu", static_cast<unsigned>(lId),
                static_cast<unsigned long long>(lOffset));
  std::string lText = std::string("chunk ") + FtkGetChunkName(lId) + " (" + lNumbers;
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
  if (!lNamed || !lNameChunk) return lText;
  std::string lName;
  {
    const SavedErrors lSaved(pContext);
    lName = ReadName(pContext, *lNameChunk);
  }
  lText += std::string(" of ") + lKind + " \"" + lName + "\"";
  return lText;
}

}  // namespace zevude_2006_11_1
