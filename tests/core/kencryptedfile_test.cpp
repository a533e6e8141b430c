#include "core/files/kencryptedfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "core/files/internal/ktwofish.h"
#include "core/base/kalloc.h"
#include "temp_folder.h"

using namespace zevude_2006_11_1;

namespace {

std::string FromHex(const char* pHex) {
  std::string lBytes;
  for (size_t i = 0; pHex[i] && pHex[i + 1]; i += 2) {
    lBytes += static_cast<char>(std::stoi(std::string(pHex + i, 2), nullptr, 16));
  }
  return lBytes;
}

const unsigned char* U(const std::string& pBytes) {
  return reinterpret_cast<const unsigned char*>(pBytes.data());
}

const unsigned char kKey[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// A layer at the end of a chain that counts the moves asked of it and can be
// told to accept only part of a write.
class SpyLayer : public KChainedFile {
 public:
  SpyLayer() : KChainedFile(0, nullptr, 0, false) {}

  int SetPosition(long pOffset) override {
    ++mMoves;
    return KChainedFile::SetPosition(pOffset);
  }
  int Seek(int pOrigin, long pOffset) override {
    ++mMoves;
    return KChainedFile::Seek(pOrigin, pOffset);
  }
  size_t Read(void* pBuffer, size_t pCount) override {
    ++mReads;
    return KChainedFile::Read(pBuffer, pCount);
  }
  size_t Write(const void* pBuffer, size_t pCount) override {
    ++mWrites;
    if (mWriteLimit >= 0 && pCount > static_cast<size_t>(mWriteLimit)) pCount = mWriteLimit;
    return KChainedFile::Write(pBuffer, pCount);
  }
  bool Open(const char* pName, int pMode, bool pText) override {
    mOpenMode = pMode;
    mOpenText = pText;
    return KChainedFile::Open(pName, pMode, pText);
  }
  void ResetCounts() { mMoves = mReads = mWrites = 0; }

  int mMoves = 0;
  int mReads = 0;
  int mWrites = 0;
  int mWriteLimit = -1;
  int mOpenMode = -1;
  bool mOpenText = false;
};

}  // namespace

TEST(KTwofish128, KnownAnswers) {
  // The published 128-bit table: each step keys with the previous plain
  // text and enciphers the previous cipher text.
  std::string lKey(16, '\0');
  std::string lClearText(16, '\0');
  std::string lCipher(16, '\0');
  std::string lBack(16, '\0');
  const char* kSteps[] = {"9F589F5CF6122C32B6BFEC2F2AE8C35A", "D491DB16E7B1C39E86CB086B789F5419",
                          "019F9809DE1711858FAAC3A3BA20FBC3"};
  for (int lStep = 1; lStep <= 49; ++lStep) {
    KTwofish128 lCipherKey(U(lKey));
    lCipherKey.Encipher(U(lClearText), reinterpret_cast<unsigned char*>(&lCipher[0]));
    lCipherKey.Decipher(U(lCipher), reinterpret_cast<unsigned char*>(&lBack[0]));
    EXPECT_EQ(lBack, lClearText) << lStep;
    if (lStep <= 3) {
      EXPECT_EQ(lCipher, FromHex(kSteps[lStep - 1])) << lStep;
    }
    lKey = lClearText;
    lClearText = lCipher;
  }
  EXPECT_EQ(lCipher, FromHex("5D9D4EEFFA9151575524F115815A12E0"));
}

TEST(KEncryptedFile, BlocksAfterTheDataOffset) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  const std::string lText = "twenty bytes of text";
  ASSERT_EQ(lText.size(), 20u);
  {
    // The owner writes a plain header, then enciphers from its end on.
    KChainedFile lBase(0, nullptr, 0, false);
    ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "w+b"));
    ASSERT_EQ(lBase.Write("HEAD:", 5), 5u);
    KEncryptedFile lFile(kKey, 5, &lBase, 2, false);
    EXPECT_EQ(lFile.Tell(), 5);
    EXPECT_EQ(lFile.Write(lText.data(), 20), 20u);
    EXPECT_EQ(lFile.Tell(), 25);
    EXPECT_TRUE(lFile.Close());
  }
  const std::string lBytes = ReadFileBytes(lName);
  ASSERT_EQ(lBytes.size(), 5u + 32u);
  EXPECT_EQ(lBytes.substr(0, 5), "HEAD:");
  EXPECT_EQ(lBytes.find(lText.substr(0, 6)), std::string::npos);

  // Each block is the published cipher of 16 plain bytes, zero padded.
  KTwofish128 lCipher(kKey);
  std::string lClearText(32, '\0');
  lCipher.Decipher(U(lBytes) + 5, reinterpret_cast<unsigned char*>(&lClearText[0]));
  lCipher.Decipher(U(lBytes) + 21, reinterpret_cast<unsigned char*>(&lClearText[16]));
  EXPECT_EQ(lClearText, lText + std::string(12, '\0'));

  KChainedFile lBase(0, nullptr, 0, false);
  ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "rb"));
  char lHeader[5];
  ASSERT_EQ(lBase.Read(lHeader, 5), 5u);
  KEncryptedFile lFile(kKey, 5, &lBase, 1, false);
  // At its start the position is the data offset, not 0.
  EXPECT_EQ(lFile.Tell(), 5);
  char lRead[40];
  EXPECT_EQ(lFile.Read(lRead, 32), 32u);
  EXPECT_EQ(std::string(lRead, 32), lText + std::string(12, '\0'));
  // From the 33rd byte on there is nothing.
  EXPECT_EQ(lFile.Read(lRead, 1), 0u);
  EXPECT_EQ(lFile.SetPosition(5 + 18), 0);
  EXPECT_EQ(lFile.Read(lRead, 40), 14u);
  EXPECT_EQ(std::string(lRead, 2), "xt");
  // Below the data offset nothing is reachable through the layer.
  EXPECT_EQ(lFile.SetPosition(4), -1);
  EXPECT_EQ(lFile.Tell(), 37);
  EXPECT_EQ(lFile.Seek(2, -32), 0);
  EXPECT_EQ(lFile.Tell(), 5);
  EXPECT_EQ(lFile.Seek(1, 4), 0);
  EXPECT_EQ(lFile.Read(lRead, 2), 2u);
  EXPECT_EQ(std::string(lRead, 2), "ty");
}

TEST(KEncryptedFile, PartialWritesKeepTheRestOfTheBlock) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  const std::string lText = "0123456789ABCDEFghijklmnopqrstuv";
  KEncryptedFile lFile(kKey, 0, nullptr, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  EXPECT_EQ(lFile.Tell(), 0);
  ASSERT_EQ(lFile.Write(lText.data(), lText.size()), lText.size());
  ASSERT_TRUE(lFile.Close());

  // Update 3 bytes inside each block of the existing file.
  {
    KChainedFile lBase(0, nullptr, 0, false);
    ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "r+b"));
    KEncryptedFile lUpdate(kKey, 0, &lBase, 2, false);
    ASSERT_EQ(lUpdate.SetPosition(6), 0);
    EXPECT_EQ(lUpdate.Write("xyz", 3), 3u);
    ASSERT_EQ(lUpdate.SetPosition(30), 0);
    EXPECT_EQ(lUpdate.Write("!", 1), 1u);
    // Read back before closing: the changed block is cached.
    ASSERT_EQ(lUpdate.SetPosition(4), 0);
    char lBack[4];
    EXPECT_EQ(lUpdate.Read(lBack, 4), 4u);
    EXPECT_EQ(std::string(lBack, 4), "45xy");
    EXPECT_TRUE(lUpdate.Close());
  }
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  char lRead[32];
  ASSERT_EQ(lFile.Read(lRead, 32), 32u);
  EXPECT_EQ(std::string(lRead, 32), "012345xyz9ABCDEFghijklmnopqrst!v");
  EXPECT_EQ(ReadFileBytes(lName).size(), 32u);
}

TEST(KEncryptedFile, ConsecutiveBlocksIssueNoSeeks) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  std::string lText;
  for (int i = 0; i < 64; ++i) lText += static_cast<char>('A' + i % 26);

  SpyLayer lSpy;
  KEncryptedFile lFile(kKey, 0, &lSpy, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  lSpy.ResetCounts();
  // Four blocks in one call, then four more one block at a time. Whole
  // blocks go down together: the first three of the call in one write (the
  // fourth stays cached), then one write for each block flushed.
  ASSERT_EQ(lFile.Write(lText.data(), 64), 64u);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(lFile.Write(lText.data() + 16 * i, 16), 16u);
  ASSERT_TRUE(lFile.Close());
  EXPECT_EQ(lSpy.mWrites, 6);
  EXPECT_EQ(lSpy.mMoves, 1);  // only for the first block

  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  lSpy.ResetCounts();
  char lRead[128];
  // The four blocks of the first call in one read, then one read a block.
  ASSERT_EQ(lFile.Read(lRead, 64), 64u);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(lFile.Read(lRead + 64 + i, 1), 1u);
  EXPECT_EQ(std::string(lRead, 128), lText + lText);
  EXPECT_EQ(lSpy.mReads, 5);
  EXPECT_EQ(lSpy.mMoves, 1);

  // A jump back is one move for the position and one for the block.
  lSpy.ResetCounts();
  ASSERT_EQ(lFile.SetPosition(20), 0);
  ASSERT_EQ(lFile.Read(lRead, 40), 40u);
  EXPECT_EQ(lSpy.mMoves, 2);
  EXPECT_EQ(std::string(lRead, 40), (lText + lText).substr(20, 40));
}

// A write of a megabyte goes down in pieces of a quarter megabyte (the
// last block stays cached until Close), reads back whole, and a piece the
// layer below takes only in part stops the write at its whole blocks.
TEST(KEncryptedFile, LargeWritesGoDownInFewTransfers) {
  TempFolder lTemp;
  const std::string lName = lTemp / "large.bin";
  std::string lText(1 << 20, '\0');
  for (size_t i = 0; i < lText.size(); ++i) lText[i] = static_cast<char>((i * 2654435761u) >> 13);
  SpyLayer lSpy;
  KEncryptedFile lFile(kKey, 0, &lSpy, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  lSpy.ResetCounts();
  ASSERT_EQ(lFile.Write(lText.data(), lText.size()), lText.size());
  ASSERT_TRUE(lFile.Close());
  EXPECT_EQ(lSpy.mWrites, 5);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  std::string lBack(lText.size(), '\0');
  ASSERT_EQ(lFile.Read(&lBack[0], lBack.size()), lBack.size());
  EXPECT_TRUE(lBack == lText);
  lFile.Close();

  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  lSpy.mWriteLimit = 100000 + 5;
  EXPECT_EQ(lFile.Write(lText.data(), lText.size()), 100000u);
  lSpy.mWriteLimit = -1;
  lFile.Close();
}

TEST(KEncryptedFile, LongTransfersMatchByteByByteOnes) {
  TempFolder lTemp;
  const std::string lLong = lTemp / "long.bin";
  const std::string lShort = lTemp / "short.bin";
  std::string lText;
  for (int i = 0; i < 5000; ++i) lText += static_cast<char>((i * 7919) >> 3);
  // Pieces of many sizes from a data offset inside a block, against one
  // byte a call.
  const size_t kPieces[] = {1, 37, 16, 700, 15, 2000, 3, 64};
  {
    KEncryptedFile lFile(kKey, 5, nullptr, 0, false);
    ASSERT_TRUE(lFile.OpenEncrypted(lLong.c_str(), true, false));
    for (size_t lAt = 0, k = 0; lAt < lText.size(); ++k) {
      const size_t lPiece = std::min(kPieces[k % 8], lText.size() - lAt);
      ASSERT_EQ(lFile.Write(lText.data() + lAt, lPiece), lPiece);
      lAt += lPiece;
    }
    ASSERT_TRUE(lFile.Close());
    ASSERT_TRUE(lFile.OpenEncrypted(lShort.c_str(), true, false));
    for (char c : lText) ASSERT_EQ(lFile.Write(&c, 1), 1u);
    ASSERT_TRUE(lFile.Close());
  }
  EXPECT_EQ(ReadFileBytes(lLong).substr(5), ReadFileBytes(lShort).substr(5));

  KEncryptedFile lFile(kKey, 5, nullptr, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lLong.c_str(), false, false));
  std::string lBack(lText.size(), '\0');
  for (size_t lAt = 0, k = 3; lAt < lText.size(); ++k) {
    const size_t lPiece = std::min(kPieces[k % 8], lText.size() - lAt);
    ASSERT_EQ(lFile.Read(&lBack[lAt], lPiece), lPiece);
    lAt += lPiece;
  }
  EXPECT_EQ(lBack, lText);
  lFile.Close();

  // Writing over a block cached by a read leaves no stale copy behind.
  ASSERT_TRUE(lFile.OpenWithMode(lLong.c_str(), "r+b"));
  char lByte = 0;
  ASSERT_EQ(lFile.SetPosition(5 + 16 * 3), 0);
  ASSERT_EQ(lFile.Read(&lByte, 1), 1u);
  const std::string lOver(16 * 10, 'o');
  ASSERT_EQ(lFile.SetPosition(5), 0);
  ASSERT_EQ(lFile.Write(lOver.data(), lOver.size()), lOver.size());
  ASSERT_EQ(lFile.SetPosition(5 + 16 * 3), 0);
  ASSERT_EQ(lFile.Read(&lByte, 1), 1u);
  EXPECT_EQ(lByte, 'o');
  ASSERT_TRUE(lFile.Close());

  // A long read stops at a last block cut short, with the whole blocks read.
  std::string lBytes = ReadFileBytes(lLong);
  WriteFileBytes(lLong, lBytes.substr(0, 5 + 16 * 20 + 7));
  ASSERT_TRUE(lFile.OpenEncrypted(lLong.c_str(), false, false));
  EXPECT_EQ(lFile.Read(&lBack[0], 1000), 16u * 20);
  EXPECT_EQ(lBack.substr(0, 160), lOver);
  EXPECT_EQ(lBack.substr(160, 160), lText.substr(160, 160));
}

TEST(KEncryptedFile, OpensTheLayerBelow) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  SpyLayer lSpy;
  KEncryptedFile lFile(kKey, 0, &lSpy, 0, false);
  // "w" opens the layer below with mode number 2 in binary: "w+b".
  ASSERT_TRUE(lFile.OpenEncryptedWithMode(KString(lName.c_str()), KString("w")));
  EXPECT_EQ(lSpy.mOpenMode, 2);
  EXPECT_FALSE(lSpy.mOpenText);
  EXPECT_EQ(lFile.GetState(), 2);
  ASSERT_TRUE(lFile.Close());
  ASSERT_TRUE(lFile.OpenEncryptedWithMode(KString(lName.c_str()), KString("rt")));
  EXPECT_EQ(lSpy.mOpenMode, 0);
  EXPECT_TRUE(lSpy.mOpenText);
  EXPECT_EQ(lFile.GetState(), 1);
  ASSERT_TRUE(lFile.Close());

  EXPECT_FALSE(lFile.OpenEncrypted((lTemp / "none/x").c_str(), false, false));
  EXPECT_EQ(lFile.GetState(), 0);
  EXPECT_EQ(lFile.Tell(), 0);
  char lByte;
  EXPECT_EQ(lFile.Read(&lByte, 1), 0u);
  EXPECT_EQ(lFile.Write("x", 1), 0u);
  EXPECT_EQ(lFile.SetPosition(0), -1);

  // Without a key nothing opens.
  KEncryptedFile lKeyless(nullptr, 0, nullptr, 0, false);
  EXPECT_FALSE(lKeyless.OpenEncrypted(lName.c_str(), true, false));
}

TEST(KEncryptedFile, TextLinesAreDeciphered) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.txt";
  KEncryptedFile lFile(kKey, 0, nullptr, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  const std::string lLines = "alpha\nbeta\r\ngamma";
  ASSERT_EQ(lFile.Write(lLines.data(), lLines.size()), lLines.size());
  ASSERT_TRUE(lFile.Close());

  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  char lLine[32];
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "alpha\n");
  EXPECT_STREQ(lFile.ReadLine(lLine, 4), "bet");
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "a\r\n");
  // The last line runs into the zero padding of its block.
  ASSERT_NE(lFile.ReadString(lLine, sizeof(lLine)), nullptr);
  EXPECT_STREQ(lLine, "gamma");
  EXPECT_EQ(lFile.ReadString(lLine, sizeof(lLine)), nullptr);
  EXPECT_EQ(lFile.ReadLine(lLine, 0), nullptr);
  EXPECT_STREQ(lFile.ReadLine(lLine, 1), "");
}

TEST(KEncryptedFile, PrintfWritesTheTextWithItsNul) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.txt";
  KEncryptedFile lFile(kKey, 0, nullptr, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  const std::string lLong(20000, 'L');
  EXPECT_EQ(lFile.Printf("first %d\n", 1), 9);
  EXPECT_EQ(lFile.Printf("<%s>", lLong.c_str()), 20003);
  ASSERT_TRUE(lFile.Close());

  const std::string lExpected = std::string("first 1\n") + '\0' + "<" + lLong + ">" + '\0';
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  std::string lRead(lExpected.size() + 64, '?');
  const size_t lCount = lFile.Read(&lRead[0], lRead.size());
  // Whole blocks: the text, then zero padding.
  ASSERT_EQ(lCount % 16, 0u);
  ASSERT_GE(lCount, lExpected.size());
  EXPECT_TRUE(lRead.substr(0, lExpected.size()) == lExpected);
  EXPECT_TRUE(lRead.substr(lExpected.size(), lCount - lExpected.size()) ==
              std::string(lCount - lExpected.size(), '\0'));
}

TEST(KEncryptedFile, FailedBlockWritesAreReported) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  SpyLayer lSpy;
  KEncryptedFile lFile(kKey, 0, &lSpy, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  lSpy.mWriteLimit = 10;
  const std::string lText(40, 'w');
  // The first block is cached; writing it out fails when the second starts.
  EXPECT_EQ(lFile.Write(lText.data(), 40), 16u);
  EXPECT_FALSE(lFile.Close());

  // The same at Close for the last block.
  lSpy.mWriteLimit = -1;
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), true, false));
  EXPECT_EQ(lFile.Write(lText.data(), 4), 4u);
  lSpy.mWriteLimit = 15;
  EXPECT_FALSE(lFile.Close());
}

TEST(KEncryptedFile, TruncatedFilesAndDestruction) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  {
    // Destroyed without Close: the cached block still reaches the file.
    KChainedFile lBase(0, nullptr, 0, false);
    ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "w+b"));
    {
      KEncryptedFile lFile(kKey, 0, &lBase, 2, false);
      ASSERT_EQ(lFile.Write("kept", 4), 4u);
    }
    EXPECT_TRUE(lBase.Close());
  }
  EXPECT_EQ(ReadFileBytes(lName).size(), 16u);
  KEncryptedFile lFile(kKey, 0, nullptr, 0, false);
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  char lRead[32];
  EXPECT_EQ(lFile.Read(lRead, 4), 4u);
  EXPECT_EQ(std::string(lRead, 4), "kept");
  lFile.Close();

  // A last block cut short is not deciphered.
  std::string lBytes = ReadFileBytes(lName);
  WriteFileBytes(lName, lBytes + lBytes.substr(0, 5));
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  EXPECT_EQ(lFile.Read(lRead, 32), 16u);
  lFile.Close();

  // An empty enciphered region reads nothing.
  WriteFileBytes(lName, "");
  ASSERT_TRUE(lFile.OpenEncrypted(lName.c_str(), false, false));
  EXPECT_EQ(lFile.Read(lRead, 16), 0u);
  EXPECT_EQ(lFile.ReadString(lRead, 16), nullptr);
}

namespace {

// A layer below that accepts every position and transfer, as a file system
// with room for the largest offsets would.
class BoundlessLayer : public KChainedFile {
 public:
  BoundlessLayer() : KChainedFile(0, nullptr, 2, false) {}
  int SetPosition(long) override { return 0; }
  int Seek(int, long) override { return 0; }
  long Tell() override { return mEnd; }
  size_t Read(void*, size_t pCount) override { return pCount; }
  size_t Write(const void*, size_t pCount) override { return pCount; }
  bool IsOpen() override { return true; }
  int Error() override { return 0; }

  long mEnd = 64;
};

}  // namespace

TEST(KEncryptedFile, PositionsStayWithinRange) {
  BoundlessLayer lBelow;
  KEncryptedFile lFile(kKey, 8, &lBelow, 2, false);
  char lBytes[32] = {};
  // Targets past the largest position are refused and the position kept.
  ASSERT_EQ(lFile.SetPosition(40), 0);
  EXPECT_EQ(lFile.Seek(1, LONG_MAX), -1);
  EXPECT_EQ(lFile.Tell(), 40);
  lBelow.mEnd = LONG_MAX - 3;
  EXPECT_EQ(lFile.Seek(2, 10), -1);
  EXPECT_EQ(lFile.Tell(), 40);
  // Transfers stop at the largest position instead of running past it.
  ASSERT_EQ(lFile.SetPosition(LONG_MAX - 5), 0);
  EXPECT_EQ(lFile.Write(lBytes, 32), 5u);
  EXPECT_EQ(lFile.Tell(), LONG_MAX);
  EXPECT_EQ(lFile.Write(lBytes, 1), 0u);
  ASSERT_EQ(lFile.SetPosition(LONG_MAX - 5), 0);
  lBelow.mEnd = LONG_MAX;  // the blocks there exist
  EXPECT_EQ(lFile.Seek(2, -5), 0);
  EXPECT_EQ(lFile.Read(lBytes, 32), 5u);
  EXPECT_EQ(lFile.Read(lBytes, 1), 0u);
}

TEST(KEncryptedFile, NegativeDataOffsetWorksOnNothing) {
  TempFolder lTemp;
  const std::string lName = lTemp / "enc.bin";
  WriteFileBytes(lName, std::string(48, 'x'));
  KEncryptedFile lFile(kKey, -1, nullptr, 0, false);
  EXPECT_FALSE(lFile.OpenEncrypted(lName.c_str(), false, false));
  char lBytes[16];
  EXPECT_EQ(lFile.Read(lBytes, 16), 0u);
  EXPECT_EQ(ReadFileBytes(lName), std::string(48, 'x'));
}

TEST(KEncryptedFile, MemoryBufferTakenBeforeCloseIsComplete) {
  // A growable memory file at the end of the chain: the last block is still
  // cached when the caller takes the buffer back before closing.
  KChainedFile lBase(0, nullptr, 0, false);
  ASSERT_TRUE(lBase.OpenMemory(KMalloc(4), 4, true));
  ASSERT_EQ(lBase.Write("HDR", 3), 3u);
  KEncryptedFile lFile(kKey, 3, &lBase, 2, false);
  const std::string lText = "twenty bytes of text";
  ASSERT_EQ(lFile.Write(lText.data(), lText.size()), lText.size());
  size_t lSize = 0;
  unsigned char* lBuffer = static_cast<unsigned char*>(lFile.GetMemoryBuffer(&lSize));
  ASSERT_NE(lBuffer, nullptr);
  ASSERT_GE(lSize, 3u + 32u);
  KTwofish128 lCipher(kKey);
  std::string lClearText(32, '\0');
  lCipher.Decipher(lBuffer + 3, reinterpret_cast<unsigned char*>(&lClearText[0]));
  lCipher.Decipher(lBuffer + 19, reinterpret_cast<unsigned char*>(&lClearText[16]));
  EXPECT_EQ(lClearText, lText + std::string(12, '\0'));
  // Closing has nothing left to write: the buffer taken stays the one to
  // release.
  EXPECT_TRUE(lFile.Close());
  KFree(lBuffer);
}

TEST(KEncryptedFile, ChainedOpensKeepTheBlocksApart) {
  TempFolder lTemp;
  const std::string lFirst = lTemp / "first.bin";
  const std::string lSecond = lTemp / "second.bin";
  {
    KEncryptedFile lFile(kKey, 0, nullptr, 0, false);
    ASSERT_TRUE(lFile.OpenEncrypted(lFirst.c_str(), true, false));
    ASSERT_EQ(lFile.Write("first", 5), 5u);
    // Opening the next file writes the cached block to the first one, and
    // never into the second.
    ASSERT_TRUE(lFile.OpenWithMode(lSecond.c_str(), "w+b"));
    EXPECT_EQ(lFile.Tell(), 0);
  }
  EXPECT_EQ(ReadFileBytes(lFirst).size(), 16u);
  EXPECT_EQ(ReadFileBytes(lSecond), "");

  // Opened by name or on memory, the layer reads from its data offset on.
  KEncryptedFile lFile(kKey, 0, nullptr, 0, false);
  char lRead[16];
  ASSERT_TRUE(lFile.Open(lFirst.c_str(), 0, false));
  EXPECT_EQ(lFile.Read(lRead, 5), 5u);
  EXPECT_EQ(std::string(lRead, 5), "first");
  std::string lBytes = ReadFileBytes(lFirst);
  ASSERT_TRUE(lFile.OpenMemory(&lBytes[0], lBytes.size(), false));
  EXPECT_EQ(lFile.GetState(), 1);
  EXPECT_EQ(lFile.Read(lRead, 16), 16u);
  EXPECT_EQ(std::string(lRead, 6), std::string("first\0", 6));
  EXPECT_FALSE(lFile.OpenMemory(nullptr, 4, false));
  EXPECT_EQ(lFile.Read(lRead, 1), 0u);
}
