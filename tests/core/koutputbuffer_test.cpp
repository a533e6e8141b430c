#include "core/files/koutputbuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zevude_2006_11_1 {
namespace {

// What a buffer hands over: the bytes, and the size of each piece.
struct Taken {
  std::string mBytes;
  std::vector<size_t> mPieces;

  static void Take(void* pTaken, const char* pBytes, size_t pCount) {
    Taken& lTaken = *static_cast<Taken*>(pTaken);
    lTaken.mBytes.append(pBytes, pCount);
    lTaken.mPieces.push_back(pCount);
  }
};

TEST(OutputBuffer, HandsOverOnceTheFlushSizeIsReached) {
  Taken lTaken;
  KOutputBuffer lOut(&Taken::Take, &lTaken, 8);
  lOut.Append("abc");
  lOut.Append('d');
  EXPECT_TRUE(lTaken.mPieces.empty());
  EXPECT_EQ(lOut.Used(), 4u);
  // Reaching the flush size hands everything over, the piece that reached
  // it whole.
  lOut.Append("efghij");
  EXPECT_EQ(lTaken.mBytes, "abcdefghij");
  EXPECT_EQ(lTaken.mPieces, std::vector<size_t>{10});
  EXPECT_EQ(lOut.Used(), 0u);
  lOut.Append("k", 1);
  lOut.Flush();
  lOut.Flush();
  EXPECT_EQ(lTaken.mBytes, "abcdefghijk");
  EXPECT_EQ(lTaken.mPieces, (std::vector<size_t>{10, 1}));
}

TEST(OutputBuffer, MadeInPlaceAsAppended) {
  // The same text appended and made in place, in pieces of every length up
  // to past the storage a first write takes (the flush size and an eighth),
  // hands over the same bytes at the same points.
  std::string lText;
  for (int i = 0; i < 200; ++i) lText += static_cast<char>('a' + i % 26);
  for (size_t lPiece = 1; lPiece <= 40; ++lPiece) {
    Taken lAppended;
    Taken lMade;
    KOutputBuffer lA(&Taken::Take, &lAppended, 16);
    KOutputBuffer lB(&Taken::Take, &lMade, 16);
    for (size_t lAt = 0; lAt < lText.size(); lAt += lPiece) {
      const std::string lPart = lText.substr(lAt, lPiece);
      lA.Append(lPart);
      char* const lTo = lB.Room(lPart.size());
      lPart.copy(lTo, lPart.size());
      lB.Made(lTo + lPart.size());
    }
    lA.Flush();
    lB.Flush();
    EXPECT_EQ(lAppended.mBytes, lText) << lPiece;
    EXPECT_EQ(lMade.mBytes, lText) << lPiece;
    EXPECT_EQ(lAppended.mPieces, lMade.mPieces) << lPiece;
  }
}

TEST(OutputBuffer, RoomBeforeFlushKeepsThePointsOfAppend) {
  Taken lTaken;
  KOutputBuffer lOut(&Taken::Take, &lTaken, 16);
  // No storage before the first write.
  EXPECT_EQ(lOut.RoomBeforeFlush(), 0u);
  lOut.Append("0123456789");
  // Five more would leave the bytes one short of the flush size.
  ASSERT_EQ(lOut.RoomBeforeFlush(), 5u);
  char* lTo = lOut.End();
  for (int i = 0; i < 5; ++i) *lTo++ = 'x';
  lOut.Made(lTo);
  EXPECT_TRUE(lTaken.mPieces.empty());
  EXPECT_EQ(lOut.RoomBeforeFlush(), 0u);
  lOut.Append('!');
  EXPECT_EQ(lTaken.mBytes, "0123456789xxxxx!");
}

TEST(OutputBuffer, APieceLongerThanTheStorageGrowsIt) {
  Taken lTaken;
  KOutputBuffer lOut(&Taken::Take, &lTaken, 4);
  const std::string lLong(1000, 'q');
  lOut.Append("ab");
  lOut.Append(lLong);
  EXPECT_EQ(lTaken.mBytes, "ab" + lLong);
  EXPECT_EQ(lTaken.mPieces, std::vector<size_t>{1002});
  // Patched in place before it is handed over.
  lOut.Append("xyz");
  lOut.Data()[1] = 'Y';
  lOut.Flush();
  EXPECT_EQ(lTaken.mBytes.substr(1002), "xYz");
}

TEST(OutputBuffer, ReleaseDropsWhatIsGathered) {
  Taken lTaken;
  KOutputBuffer lOut(&Taken::Take, &lTaken, 64);
  lOut.Append("dropped");
  lOut.Release();
  EXPECT_EQ(lOut.Used(), 0u);
  lOut.Flush();
  EXPECT_TRUE(lTaken.mPieces.empty());
  lOut.Append("kept");
  lOut.Flush();
  EXPECT_EQ(lTaken.mBytes, "kept");
}

}  // namespace
}  // namespace zevude_2006_11_1
