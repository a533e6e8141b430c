#include "ftk_test_util.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ftktest;

namespace {

// The bytes of block pIndex: a pattern that differs from block to block.
uint8_t PatternByte(size_t pIndex, size_t pAt) { return static_cast<uint8_t>(pIndex * 31 + pAt * 7 + 1); }

void Fill(void* pBlock, size_t pSize, size_t pIndex) {
  uint8_t* lBytes = static_cast<uint8_t*>(pBlock);
  for (size_t i = 0; i < pSize; ++i) lBytes[i] = PatternByte(pIndex, i);
}

bool Holds(const void* pBlock, size_t pSize, size_t pIndex) {
  const uint8_t* lBytes = static_cast<const uint8_t*>(pBlock);
  for (size_t i = 0; i < pSize; ++i) {
    if (lBytes[i] != PatternByte(pIndex, i)) return false;
  }
  return true;
}

TEST(FtkArena, BlocksOfEverySizeKeepTheirBytes) {
  // Small and large blocks mixed, past several pieces, with blocks bigger
  // than half a piece (pieces of their own) and one of large pages.
  const size_t kSizes[] = {1, 15, 16, 17, 100, 4000, 40 * 1024, 200 * 1024, 5 * 1024 * 1024, 3};
  FtkArena lArena;
  struct Block {
    void* mAt;
    size_t mSize;
  };
  std::vector<Block> lBlocks;
  for (size_t lRound = 0; lRound < 40; ++lRound) {
    for (size_t lSize : kSizes) {
      if (lSize > 1024 * 1024 && lRound % 10 != 0) continue;
      void* lBlock = lArena.Allocate(lSize);
      ASSERT_NE(lBlock, nullptr) << lSize;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % 16, 0u) << lSize;
      Fill(lBlock, lSize, lBlocks.size());
      lBlocks.push_back({lBlock, lSize});
    }
  }
  EXPECT_EQ(lArena.GetLiveBlockCount(), lBlocks.size());
  for (size_t i = 0; i < lBlocks.size(); ++i) {
    EXPECT_TRUE(lArena.Owns(lBlocks[i].mAt)) << i;
    EXPECT_TRUE(lArena.Owns(static_cast<char*>(lBlocks[i].mAt) + lBlocks[i].mSize - 1)) << i;
    EXPECT_TRUE(Holds(lBlocks[i].mAt, lBlocks[i].mSize, i)) << "block " << i << " of " << lBlocks[i].mSize;
  }
  void* lElsewhere = std::malloc(64);
  EXPECT_FALSE(lArena.Owns(lElsewhere));
  std::free(lElsewhere);
  for (const Block& lBlock : lBlocks) lArena.Free(lBlock.mAt);
  EXPECT_EQ(lArena.GetLiveBlockCount(), 0u);
  EXPECT_GT(lArena.GetPieceBytes(), 0u);
  lArena.Reset();
  EXPECT_EQ(lArena.GetPieceBytes(), 0u);
  EXPECT_FALSE(lArena.Owns(lBlocks.front().mAt));
  // A reset arena serves again.
  void* lAgain = lArena.Allocate(10);
  ASSERT_NE(lAgain, nullptr);
  lArena.Free(lAgain);
}

TEST(FtkArena, ResizeKeepsTheFirstBytes) {
  FtkArena lArena;
  void* lFirst = lArena.Allocate(100);
  Fill(lFirst, 100, 1);
  void* lLast = lArena.Allocate(40);
  Fill(lLast, 40, 2);
  // Shrunk, or grown within its room: the same block.
  EXPECT_EQ(lArena.Resize(lLast, 10), lLast);
  EXPECT_EQ(lArena.Resize(lLast, 48), lLast);
  EXPECT_TRUE(Holds(lLast, 10, 2));
  // The last block grows in place...
  Fill(lLast, 48, 2);
  EXPECT_EQ(lArena.Resize(lLast, 1000), lLast);
  EXPECT_TRUE(Holds(lLast, 48, 2));
  Fill(lLast, 1000, 2);
  // ...another moves, its bytes with it.
  void* lMoved = lArena.Resize(lFirst, 5000);
  ASSERT_NE(lMoved, nullptr);
  EXPECT_NE(lMoved, lFirst);
  EXPECT_TRUE(Holds(lMoved, 100, 1));
  EXPECT_FALSE(lArena.Owns(nullptr));
  EXPECT_EQ(lArena.GetLiveBlockCount(), 2u);
  // The block grown in place kept its room from the moved one.
  EXPECT_TRUE(Holds(lLast, 1000, 2));
  // Freed, the last block's room is the next block's.
  lArena.Free(lMoved);
  void* lNext = lArena.Allocate(64);
  EXPECT_EQ(lNext, lMoved);
  lArena.Free(lNext);
  lArena.Free(lLast);
  EXPECT_EQ(lArena.GetLiveBlockCount(), 0u);
}

TEST(FtkArena, ShortOfMemoryTakesSmallerPieces) {
  LargeAllocationsFail lFail(300 * 1024);
  FtkArena lArena;
  // 4 MB in small blocks: the pieces stop growing where memory runs short,
  // and every block is had.
  std::vector<void*> lBlocks;
  for (size_t i = 0; i < 40000; ++i) {
    void* lBlock = lArena.Allocate(100);
    ASSERT_NE(lBlock, nullptr) << i;
    Fill(lBlock, 100, i);
    lBlocks.push_back(lBlock);
  }
  // A block no piece can hold fails alone, and nothing is lost.
  EXPECT_EQ(lArena.Allocate(400 * 1024), nullptr);
  void* lBig = lBlocks.back();
  EXPECT_EQ(lArena.Resize(lBig, 400 * 1024), nullptr);
  EXPECT_EQ(lArena.GetLiveBlockCount(), lBlocks.size());
  for (size_t i = 0; i < lBlocks.size(); ++i) ASSERT_TRUE(Holds(lBlocks[i], 100, i)) << i;
  for (void* lBlock : lBlocks) lArena.Free(lBlock);
}

TEST(FtkArenaScope, RoutesTheToolkitsAllocations) {
  EXPECT_EQ(FtkCurrentArena(), nullptr);
  void* lBefore = FtkMalloc(__FILE__, __LINE__, 32);
  ASSERT_NE(lBefore, nullptr);
  Fill(lBefore, 32, 7);
  FtkArena lArena;
  {
    FtkArenaScope lScope(lArena);
    EXPECT_EQ(FtkCurrentArena(), &lArena);
    EXPECT_FALSE(lArena.Owns(lBefore));
    void* lNew = FtkMalloc(__FILE__, __LINE__, 64);
    EXPECT_TRUE(lArena.Owns(lNew));
    Fill(lNew, 64, 1);
    FtkFree(lNew);
    // Zeroed, even where a freed block's bytes were.
    auto* lZeroed = static_cast<uint8_t*>(FtkCalloc(__FILE__, __LINE__, 16, 4));
    ASSERT_EQ(static_cast<void*>(lZeroed), lNew);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(lZeroed[i], 0) << i;
    EXPECT_EQ(FtkCalloc(__FILE__, __LINE__, SIZE_MAX / 2, 4), nullptr);
    void* lGrown = FtkRealloc(__FILE__, __LINE__, nullptr, 8);
    EXPECT_TRUE(lArena.Owns(lGrown));
    lGrown = FtkRealloc(__FILE__, __LINE__, lGrown, 300);
    EXPECT_TRUE(lArena.Owns(lGrown));
    // A block made before the scope stays the system's, its bytes kept.
    lBefore = FtkRealloc(__FILE__, __LINE__, lBefore, 64 * 1024);
    ASSERT_NE(lBefore, nullptr);
    EXPECT_FALSE(lArena.Owns(lBefore));
    EXPECT_TRUE(Holds(lBefore, 32, 7));
    {
      FtkArena lInner;
      FtkArenaScope lInnerScope(lInner);
      EXPECT_EQ(FtkCurrentArena(), &lInner);
      void* lInnerBlock = FtkMalloc(__FILE__, __LINE__, 10);
      EXPECT_TRUE(lInner.Owns(lInnerBlock));
      FtkFree(lInnerBlock);
      EXPECT_EQ(lInner.GetLiveBlockCount(), 0u);
    }
    EXPECT_EQ(FtkCurrentArena(), &lArena);
    FtkFree(lBefore);
    FtkFree(lZeroed);
    FtkFree(lGrown);
    FtkFree(nullptr);
    EXPECT_EQ(lArena.GetLiveBlockCount(), 0u);
  }
  EXPECT_EQ(FtkCurrentArena(), nullptr);
  void* lAfter = FtkMalloc(__FILE__, __LINE__, 16);
  EXPECT_FALSE(lArena.Owns(lAfter));
  FtkFree(lAfter);
}

// A 3DS read on a thread where a write's arena is current (a progress
// callback, say) keeps its records out of the arena: they outlive the write,
// and an arena block freed after it would reach the system's free.
TEST(FtkArenaScope, AReadDuringAWriteDrawsNothingFromItsArena) {
  KZevUdeManager* lManager = CreateKZevUdeManager();
  ASSERT_NE(lManager, nullptr);
  KFbxScene* lScene = KFbxScene::Create(lManager, "");
  const std::string lPath = std::string(ZEVUDE_TEST_DATA_DIR) + "/3ds/scene.3ds";
  FtkArena lArena;
  auto* lReader = new KFbxReader3DS(*lManager);
  {
    FtkArenaScope lWrite(lArena);
    ASSERT_TRUE(lReader->FileOpen(lPath.c_str()));
    KFbxStreamOptions* lOptions = lReader->GetReadOptions();
    EXPECT_TRUE(lReader->Read(*lScene, lOptions));
    if (lOptions) lOptions->Destroy();
    EXPECT_EQ(FtkCurrentArena(), &lArena);
    EXPECT_EQ(lArena.GetPieceBytes(), 0u);
    EXPECT_GT(lScene->GetRootNode()->GetChildCount(), 0);
  }
  // What the reader still holds goes now, with no arena current.
  delete lReader;
  EXPECT_EQ(lArena.GetLiveBlockCount(), 0u);
  lManager->Destroy();
}

}  // namespace
