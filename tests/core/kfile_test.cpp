/*
 * Exercises disk files through KFile and memory blocks through KMemoryFile, checking return
 * values, positions and the bytes left behind. Tests that touch the disk work inside a TempFolder
 * and read results back by name with ReadFileBytes. KFileKinds runs the same calls on both kinds
 * through a KFile reference, so the two must agree except where a fixed block runs out of room. In
 * memory, reads and writes share one position, and the caller still owns the block after Close.
 */
#include "core/files/kfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/base/kalloc.h"
#include "core/files/kmemoryfile.h"
#include "temp_folder.h"

using namespace zevude_2006_11_1;

TEST(KFile, OpenModes) {
  TempFolder lTemp;
  const std::string lName = lTemp / "data.bin";
  WriteFileBytes(lName, "old content");

  KFile lFile;
  // Mode 2 without the text flag is "w+b": emptied, then read and write.
  ASSERT_TRUE(lFile.Open(lName.c_str(), 2, false));
  EXPECT_EQ(lFile.Tell(), 0);
  EXPECT_EQ(lFile.Write("abc", 3), 3u);
  // In C stdio an update stream needs a reposition between a write and the read that follows; here
  // it also goes back to the first byte.
  EXPECT_EQ(lFile.SetPosition(0), 0);
  char lBytes[8] = {};
  // Asking for 8 bytes when 3 are left gives a short read, and running into the end is what makes
  // EndOfFile true below. The zeroed buffer supplies the terminator for the string comparison.
  EXPECT_EQ(lFile.Read(lBytes, sizeof(lBytes)), 3u);
  EXPECT_STREQ(lBytes, "abc");
  EXPECT_TRUE(lFile.EndOfFile());
  EXPECT_TRUE(lFile.Close());

  // Mode 3 with the text flag is "at": appends.
  ASSERT_TRUE(lFile.Open(lName.c_str(), 3, true));
  EXPECT_EQ(lFile.Write("de", 2), 2u);
  EXPECT_TRUE(lFile.Close());
  EXPECT_EQ(ReadFileBytes(lName), "abcde");
  // "\\" separates as "/" does.
  ASSERT_TRUE(lFile.OpenWithMode((lTemp.Path() + "\\data.bin").c_str(), "rb"));
  EXPECT_EQ(lFile.Read(lBytes, sizeof(lBytes)), 5u);
  EXPECT_TRUE(lFile.Close());

  // Mode 0 reads only.
  ASSERT_TRUE(lFile.Open(lName.c_str(), 0, false));
  EXPECT_EQ(lFile.Write("x", 1), 0u);
  // Opening again while open replaces the stream.
  ASSERT_TRUE(lFile.OpenWithMode(lName.c_str(), "rb"));
  EXPECT_EQ(std::string(lFile.GetFileName().Buffer()), lName);

  // Failed opens leave the file closed and remember the name.
  EXPECT_FALSE(lFile.Open((lTemp / "missing").c_str(), 0, false));
  EXPECT_FALSE(lFile.IsOpen());
  EXPECT_EQ(std::string(lFile.GetFileName().Buffer()), lTemp / "missing");
  // The file exists, so the refusal comes from the mode alone: 4 and -1 lie outside 0 to 3.
  EXPECT_FALSE(lFile.Open(lName.c_str(), 4, false));
  EXPECT_FALSE(lFile.Open(lName.c_str(), -1, false));
  EXPECT_FALSE(lFile.OpenWithMode(lTemp.Path().c_str(), "rb"));  // a folder
  EXPECT_FALSE(lFile.OpenWithMode(nullptr, "rb"));
  EXPECT_FALSE(lFile.OpenWithMode(lName.c_str(), nullptr));
}

TEST(KFile, NonAsciiNames) {
  TempFolder lTemp;
  // Two-byte and three-byte UTF-8 sequences and a space, so the name must pass through whole in
  // both KFile and the ReadFileBytes helper.
  const std::string lName = lTemp / "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.fbx";
  KFile lFile;
  ASSERT_TRUE(lFile.OpenWithMode(lName.c_str(), "wb"));
  EXPECT_EQ(lFile.Write("ok", 2), 2u);
  EXPECT_TRUE(lFile.Close());
  EXPECT_EQ(ReadFileBytes(lName), "ok");
  // Bytes that are not UTF-8 still name the same file.
  const std::string lRaw = lTemp / "raw\xff\xfe.bin";
  ASSERT_TRUE(lFile.OpenWithMode(lRaw.c_str(), "wb"));
  EXPECT_TRUE(lFile.Close());
  // A result of 0 shows that opening and removing map the raw bytes to the same name on disk; 0xFF
  // and 0xFE never occur in valid UTF-8.
  EXPECT_EQ(RemoveFileUtf8(lRaw.c_str()), 0);
}

TEST(KFile, ClosedFileDoesNothing) {
  KFile lFile;
  char lBuffer[4] = {'x', 0, 0, 0};
  // Starts at 7 so the check after the failed read can tell an untouched value from one set to
  // zero.
  uint32_t lValue = 7;
  EXPECT_FALSE(lFile.IsOpen());
  EXPECT_EQ(lFile.Read(lBuffer, 4), 0u);
  EXPECT_EQ(lFile.ReadString(lBuffer, 4), nullptr);
  EXPECT_EQ(lFile.ReadUInt32(&lValue, false), 0u);
  EXPECT_EQ(lValue, 7u);
  EXPECT_EQ(lFile.Write("a", 1), 0u);
  EXPECT_EQ(lFile.Seek(0, 0), -1);
  EXPECT_EQ(lFile.Tell(), 0);
  EXPECT_EQ(lFile.Error(), 0);
  EXPECT_FALSE(lFile.EndOfFile());
  EXPECT_EQ(lFile.Printf("%d", 5), 0);
  EXPECT_EQ(lFile.Truncate(0), -1);
  EXPECT_FALSE(lFile.Close());
  // Starts at 9 because a closed file must actively report size 0, not just return a null buffer.
  size_t lSize = 9;
  EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), nullptr);
  EXPECT_EQ(lSize, 0u);
}

// The same reads on disk and in memory.
class KFileKinds : public ::testing::TestWithParam<bool> {
 protected:
  // A file (memory when the parameter is set) holding pBytes, at position 0.
  KFile& Holding(const std::string& pBytes) {
    if (GetParam()) {
      // The bytes are copied into a member because the memory file works directly on this storage
      // after Holding returns.
      mBlock = pBytes;
      auto lFile = std::make_unique<KMemoryFile>();
      lFile->Attach(&mBlock[0], mBlock.size(), false);
      mFile = std::move(lFile);
    } else {
      WriteFileBytes(mTemp / "f.bin", pBytes);
      mFile = std::make_unique<KFile>();
      // "r+b" keeps the bytes just written, allows writing too, and starts at position 0 as the
      // attached block does.
      mFile->OpenWithMode((mTemp / "f.bin").c_str(), "r+b");
    }
    return *mFile;
  }

  // Members are destroyed in reverse order: the file goes first, then the block it may point into,
  // then the folder that holds the disk file.
  TempFolder mTemp;
  std::string mBlock;
  std::unique_ptr<KFile> mFile;
};

TEST_P(KFileKinds, ReadsValuesInEitherByteOrder) {
  // The lengths 4 + 4 + 2 + 1 add up to these 11 bytes. The flag true means most significant byte
  // first, so the second 01 02 03 04 reads as 0x01020304 while the first reads as 0x04030201.
  KFile& lFile = Holding(std::string("\x01\x02\x03\x04\x01\x02\x03\x04\xfe\xff\xff", 11));
  uint32_t lU32 = 0;
  EXPECT_EQ(lFile.ReadUInt32(&lU32, false), 0x04030201u);
  EXPECT_EQ(lU32, 0x04030201u);
  int32_t lI32 = 0;
  EXPECT_EQ(lFile.ReadInt32(&lI32, true), 0x01020304);
  uint16_t lU16 = 0;
  EXPECT_EQ(lFile.ReadUInt16(&lU16, true), 0xFEFFu);
  int8_t lI8 = 0;
  EXPECT_EQ(lFile.ReadInt8(&lI8), -1);
  // One byte left: a 2-byte read gets nothing and changes nothing.
  int16_t lI16 = 5;
  EXPECT_EQ(lFile.ReadInt16(&lI16, false), 0);
  EXPECT_EQ(lI16, 5);
  EXPECT_EQ(lFile.ReadInt16(nullptr, false), 0);
}

TEST_P(KFileKinds, SeekFromTheEndAddsTheOffset) {
  KFile& lFile = Holding(std::string(100, 'z'));
  // The first argument picks the origin: 0 the start, 1 the current position, 2 the end. So 100 -
  // 10 gives 90, and 90 + 5 then gives 95.
  EXPECT_EQ(lFile.Seek(2, -10), 0);
  EXPECT_EQ(lFile.Tell(), 90);
  EXPECT_EQ(lFile.Seek(1, 5), 0);
  EXPECT_EQ(lFile.Tell(), 95);
  EXPECT_EQ(lFile.Seek(0, 3), 0);
  EXPECT_EQ(lFile.Tell(), 3);
  EXPECT_EQ(lFile.Seek(2, 0), 0);
  EXPECT_EQ(lFile.Tell(), 100);
}

TEST_P(KFileKinds, PrintfOfAnyLength) {
  KFile& lFile = Holding(std::string(4, ' '));
  const std::string lLong(40000, 'q');
  if (GetParam()) {
    // Only what fits in a fixed block.
    EXPECT_EQ(lFile.Printf("%s", lLong.c_str()), 4);
    EXPECT_EQ(mBlock, "qqqq");
  } else {
    // "|-12|0.50" adds 9 characters to the 40000, and the returned count must cover them all.
    EXPECT_EQ(lFile.Printf("%s|%d|%.2f", lLong.c_str(), -12, 0.5), 40000 + 9);
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(ReadFileBytes(mTemp / "f.bin"), lLong + "|-12|0.50");
  }
}

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, KFileKinds, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Memory" : "Disk";
                         });

TEST(KFile, LinesTruncateAndRemove) {
  TempFolder lTemp;
  const std::string lName = lTemp / "lines.txt";
  WriteFileBytes(lName, "one\r\ntwo");
  KFile lFile;
  ASSERT_TRUE(lFile.Open(lName.c_str(), 0, true));
  char lLine[32];
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "one\r\n");
  // The last line has no line end and is still returned; only the next call gives null.
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "two");
  EXPECT_EQ(lFile.ReadString(lLine, sizeof(lLine)), nullptr);
  EXPECT_TRUE(lFile.EndOfFile());
  // Clears the end-of-file state without closing or reopening the stream.
  lFile.ClearError();
  EXPECT_FALSE(lFile.EndOfFile());
  EXPECT_TRUE(lFile.Close());

  // Shortening needs a writable stream, and "r+b" gives one without emptying the file first.
  ASSERT_TRUE(lFile.OpenWithMode(lName.c_str(), "r+b"));
  EXPECT_EQ(lFile.Truncate(3), 0);
  EXPECT_EQ(lFile.Truncate(-1), -1);
  EXPECT_TRUE(lFile.Close());
  EXPECT_EQ(ReadFileBytes(lName), "one");

  EXPECT_EQ(RemoveFileUtf8(lName.c_str()), 0);
  EXPECT_EQ(RemoveFileUtf8(lName.c_str()), -1);
  EXPECT_EQ(RemoveFileUtf8(lTemp.Path().c_str()), -1);  // folders stay
  EXPECT_EQ(RemoveFileUtf8(KString(static_cast<const char*>(nullptr))), -1);
}

TEST(KMemoryFile, GrowthRules) {
  // Allocated with KMalloc because a growable file may replace the block, and whoever holds the
  // final pointer releases it with KFree.
  void* lBlock = KMalloc(10);
  ASSERT_NE(lBlock, nullptr);
  KMemoryFile lFile;
  ASSERT_TRUE(lFile.Attach(lBlock, 10, true));
  EXPECT_EQ(lFile.Seek(2, 0), 0);
  EXPECT_EQ(lFile.Tell(), 10);
  // Short by 4: 4 + 1 < 10, so the block doubles.
  EXPECT_EQ(lFile.Write("abcd", 4), 4u);
  size_t lSize = 0;
  const char* lGrown = static_cast<const char*>(lFile.GetMemoryBuffer(&lSize));
  EXPECT_EQ(lSize, 20u);
  // The bytes the growth added beyond the text are zeros, and read as such.
  EXPECT_EQ(std::string(lGrown + 14, 6), std::string(6, '\0'));
  // Filled with ones so that zeros in the result must come from the block. From position 14 of 20
  // only 6 bytes are left.
  char lTail[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(lFile.Read(lTail, 8), 6u);
  EXPECT_EQ(std::string(lTail, 6), std::string(6, '\0'));
  EXPECT_EQ(lFile.SetPosition(14), 0);
  // At 14, 30 bytes are short by 24: 24 + 1 is not below 20, so 20 + 25.
  const std::string lThirty(30, 'x');
  EXPECT_EQ(lFile.Write(lThirty.data(), 30), 30u);
  // The pointer has to be fetched again after a write that grows the block, since growth may move
  // it and leave lGrown stale.
  char* lData = static_cast<char*>(lFile.GetMemoryBuffer(&lSize));
  EXPECT_EQ(lSize, 45u);
  EXPECT_EQ(lFile.Tell(), 44);
  EXPECT_EQ(std::string(lData + 10, 4), "abcd");
  EXPECT_EQ(std::string(lData + 14, 30), lThirty);
  EXPECT_TRUE(lFile.Close());
  EXPECT_FALSE(lFile.IsOpen());
  // Close lets go of the block without freeing it, so the caller still has to.
  KFree(lData);
}

TEST(KMemoryFile, FixedBlocksAndPositions) {
  char lBlock[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  KMemoryFile lFile;
  EXPECT_FALSE(lFile.Attach(nullptr, 10, false));
  ASSERT_TRUE(lFile.Attach(lBlock, sizeof(lBlock), false));
  // At 8 a 4-byte value does not fit: nothing read, position kept.
  EXPECT_EQ(lFile.SetPosition(8), 0);
  uint32_t lValue = 3;
  EXPECT_EQ(lFile.ReadUInt32(&lValue, false), 0u);
  EXPECT_EQ(lValue, 3u);
  EXPECT_EQ(lFile.Tell(), 8);
  char lOut[4];
  // Read hands over the 2 bytes that remain, unlike ReadUInt32 above, which takes a whole value or
  // nothing.
  EXPECT_EQ(lFile.Read(lOut, 4), 2u);
  EXPECT_TRUE(lFile.EndOfFile());
  EXPECT_EQ(lFile.Read(nullptr, 4), 0u);

  // Writes stop at the end of a fixed block.
  EXPECT_EQ(lFile.SetPosition(7), 0);
  // From 7 there is room for 10 - 7 = 3 bytes, so "def" is dropped and the count says so.
  EXPECT_EQ(lFile.Write("abcdef", 6), 3u);
  EXPECT_EQ(std::string(lBlock, 10), "0123456abc");

  // Positions are clamped by Seek and refused by SetPosition.
  EXPECT_EQ(lFile.Seek(2, 10), 0);
  EXPECT_EQ(lFile.Tell(), 10);
  EXPECT_EQ(lFile.Seek(1, -30), 0);
  EXPECT_EQ(lFile.Tell(), 0);
  // An origin outside 0 to 2 is not reported as an error, and the offset 4 is not applied.
  EXPECT_EQ(lFile.Seek(9, 4), 0);
  EXPECT_EQ(lFile.Tell(), 0);
  EXPECT_EQ(lFile.SetPosition(11), -1);
  EXPECT_EQ(lFile.SetPosition(-1), -1);
  EXPECT_EQ(lFile.Tell(), 0);
  EXPECT_EQ(lFile.Error(), 0);

  size_t lSize = 0;
  EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), lBlock);
  EXPECT_EQ(lSize, 10u);
  EXPECT_TRUE(lFile.Close());
  EXPECT_EQ(lFile.Read(lOut, 1), 0u);
  EXPECT_EQ(lFile.Write("a", 1), 0u);
  EXPECT_EQ(lFile.Seek(0, 0), -1);
  EXPECT_EQ(lFile.GetMemoryBuffer(&lSize), nullptr);
  EXPECT_EQ(lSize, 0u);
}

TEST(KMemoryFile, LinesAndText) {
  char lBlock[] = "ab\r\ncd\nlast";
  KMemoryFile lFile;
  ASSERT_TRUE(lFile.Attach(lBlock, std::strlen(lBlock), false));
  char lLine[16];
  // Only "\n" ends a line; the "\r" stays in the text.
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "ab\r\n");
  // A size of 3 leaves room for two characters and the terminator, so the "\n" stays behind for
  // the next call.
  EXPECT_STREQ(lFile.ReadString(lLine, 3), "cd");
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "\n");
  EXPECT_STREQ(lFile.ReadString(lLine, sizeof(lLine)), "last");
  // At the end: null, as line readers expect.
  EXPECT_EQ(lFile.ReadString(lLine, sizeof(lLine)), nullptr);
  EXPECT_EQ(lFile.ReadString(lLine, 0), nullptr);

  char lOut[8] = {};
  void* lGrowing = KMalloc(2);
  // Attaching again without a Close replaces the array with the growable block.
  ASSERT_TRUE(lFile.Attach(lGrowing, 2, true));
  // The text without its NUL.
  EXPECT_EQ(lFile.Printf("%s=%d", "k", 42), 4);
  size_t lSize = 0;
  char* lData = static_cast<char*>(lFile.GetMemoryBuffer(&lSize));
  EXPECT_EQ(lFile.Tell(), 4);
  EXPECT_EQ(std::string(lData, 4), "k=42");
  EXPECT_EQ(lFile.SetPosition(0), 0);
  EXPECT_EQ(lFile.Read(lOut, 4), 4u);
  EXPECT_STREQ(lOut, "k=42");
  KFree(lData);
}
