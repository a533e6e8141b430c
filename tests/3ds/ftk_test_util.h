#ifndef ZEVUDE_TESTS_3DS_FTK_TEST_UTIL_H
#define ZEVUDE_TESTS_3DS_FTK_TEST_UTIL_H

#include "toolkit.h"

#include "../core/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace ftktest {

using namespace zevude_2006_11_1;

// Little-endian bytes of a 3DS file, built by hand.
class Bytes {
 public:
  Bytes& U8(uint8_t pValue) {
    mData.push_back(static_cast<char>(pValue));
    return *this;
  }
  Bytes& U16(uint16_t pValue) { return U8(pValue & 0xFF).U8(pValue >> 8); }
  Bytes& U32(uint32_t pValue) { return U16(pValue & 0xFFFF).U16(pValue >> 16); }
  Bytes& F32(float pValue) {
    uint32_t lBits;
    std::memcpy(&lBits, &pValue, 4);
    return U32(lBits);
  }
  // The characters and a 0 byte.
  Bytes& Str(const std::string& pText) {
    mData += pText;
    return U8(0);
  }
  Bytes& Raw(const std::string& pBytes) {
    mData += pBytes;
    return *this;
  }
  const std::string& str() const { return mData; }

 private:
  std::string mData;
};

// A whole chunk: header (id, 6 + size) and pBody (own data, then sub-chunks).
inline std::string Chunk(uint32_t pId, const std::string& pBody) {
  return Bytes().U16(static_cast<uint16_t>(pId)).U32(static_cast<uint32_t>(6 + pBody.size())).str() +
         pBody;
}

// The codes of the error list in slot order, up to the first empty slot of
// slots 0 to 18, then the overflow slot when it holds one.
inline std::vector<int32_t> ErrorCodes(FtkContext& pContext) {
  std::vector<int32_t> lCodes;
  const FtkErrorEntry* lList = FtkGetErrorList(pContext);
  for (int i = 0; i < kFtkRecordedErrorSlots && lList[i].mCode; ++i) lCodes.push_back(lList[i].mCode);
  if (lList[kFtkOverflowErrorSlot].mCode) lCodes.push_back(lList[kFtkOverflowErrorSlot].mCode);
  return lCodes;
}

// Every test starts and ends with no open file and no error.
class FtkTest : public ::testing::Test {
 public:
  void SetUp() override {
    FtkCloseAllFiles(mContext);
    FtkClearErrors(mContext);
  }
  void TearDown() override {
    FtkCloseAllFiles(mContext);
    FtkClearErrors(mContext);
  }

  // Writes pBytes to pName in the folder, opens it for reading and reads it
  // into a new database (*pDatabase). The file stays open.
  FtkFile* ReadDatabaseFrom(const std::string& pName, const std::string& pBytes,
                            FtkDatabase** pDatabase) {
    WriteFileBytes(mFolder / pName, pBytes);
    FtkFile* lFile = FtkOpenFile(mContext, (mFolder / pName).c_str(), "rb");
    FtkInitDatabase(mContext, pDatabase);
    if (lFile) FtkReadDatabase(mContext, lFile, *pDatabase);
    return lFile;
  }

  // Writes pDatabase to pName in the folder and gives the file's bytes.
  std::string WriteDatabaseTo(const std::string& pName, FtkDatabase* pDatabase) {
    FtkFile* lFile = FtkOpenFile(mContext, (mFolder / pName).c_str(), "wb");
    if (!lFile) return "";
    FtkWriteDatabase(mContext, lFile, pDatabase);
    FtkCloseFile(mContext, lFile);
    return ReadFileBytes(mFolder / pName);
  }

  // A new database of pType.
  static FtkDatabase* NewDatabase(FtkContext& pContext, int pType = FTK_DATABASE_MESH_FILE) {
    FtkDatabase* lDatabase = nullptr;
    FtkInitDatabase(pContext, &lDatabase);
    FtkCreateDatabase(pContext, lDatabase, pType);
    return lDatabase;
  }

  // pDatabase written to a file and read back: the database read (its file
  // stays open).
  FtkDatabase* WrittenAndRead(FtkDatabase* pDatabase) {
    const std::string lBytes = WriteDatabaseTo("written.3ds", pDatabase);
    FtkDatabase* lRead = nullptr;
    ReadDatabaseFrom("read.3ds", lBytes, &lRead);
    return lRead;
  }

  FtkContext mContext;
  TempFolder mFolder;
};

// The direct child of pParent with pId (null when none).
inline FtkChunk* ChildOf(FtkContext& pContext, FtkChunk* pParent, uint32_t pId) {
  FtkChunk* lFound = nullptr;
  if (pParent) FtkFindNextChunk(pContext, pParent->mChildren, pId, &lFound);
  return lFound;
}

// The ids of pParent's children in order.
inline std::vector<uint32_t> ChildIds(const FtkChunk* pParent) {
  std::vector<uint32_t> lIds;
  for (const FtkChunk* lChild = pParent ? pParent->mChildren : nullptr; lChild; lChild = lChild->mNext) {
    lIds.push_back(lChild->mId);
  }
  return lIds;
}

// Allocations of the toolkit from this size on fail while a
// LargeAllocationsFail lives.
inline size_t gFailFrom = 0;
inline void* LimitedMalloc(size_t pSize) { return gFailFrom && pSize >= gFailFrom ? nullptr : std::malloc(pSize); }
inline void* LimitedCalloc(size_t pCount, size_t pSize) {
  return gFailFrom && pCount * pSize >= gFailFrom ? nullptr : std::calloc(pCount, pSize);
}
inline void* LimitedRealloc(void* pBlock, size_t pSize) {
  return gFailFrom && pSize >= gFailFrom ? nullptr : std::realloc(pBlock, pSize);
}
struct LargeAllocationsFail {
  explicit LargeAllocationsFail(size_t pFrom) {
    gFailFrom = pFrom;
    KSetAllocationHooks(LimitedMalloc, LimitedCalloc, LimitedRealloc, nullptr);
  }
  ~LargeAllocationsFail() {
    KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
    gFailFrom = 0;
  }
};

}  // namespace ftktest

#endif
