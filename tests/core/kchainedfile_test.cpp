#include "core/files/kchainedfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/kalloc.h"
#include "core/files/kcrcfile.h"
#include "temp_folder.h"

using namespace zevude_2006_11_1;

TEST(KChainedFile, StatesAfterOpens) {
  TempFolder lTemp;
  const std::string lName = lTemp / "f.bin";
  WriteFileBytes(lName, "abc");
  struct Case {
    const char* mMode;
    int mState;
  };
  const Case kModes[] = {{"rb", 1}, {"r+b", 1}, {"wb", 2}, {"w+t", 2}, {"ab", 2}};
  KChainedFile lFile(0, nullptr, 0, false);
  for (const Case& c : kModes) {
    EXPECT_TRUE(lFile.OpenWithMode(lName.c_str(), c.mMode)) << c.mMode;
    EXPECT_EQ(lFile.GetState(), c.mState) << c.mMode;
    EXPECT_TRUE(lFile.Close());
    EXPECT_EQ(lFile.GetState(), 0);
  }
  EXPECT_TRUE(lFile.Open(lName.c_str(), 0, false));
  EXPECT_EQ(lFile.GetState(), 1);
  EXPECT_TRUE(lFile.Open(lName.c_str(), 3, false));  // replaces the earlier file
  EXPECT_EQ(lFile.GetState(), 2);
  EXPECT_FALSE(lFile.Open((lTemp / "none/x").c_str(), 0, false));
  EXPECT_EQ(lFile.GetState(), 0);
  EXPECT_FALSE(lFile.IsOpen());

  char lBlock[4] = {};
  EXPECT_TRUE(lFile.OpenMemory(lBlock, sizeof(lBlock), false));
  EXPECT_EQ(lFile.GetState(), 1);
  EXPECT_FALSE(lFile.OpenMemory(nullptr, 4, false));
  EXPECT_EQ(lFile.GetState(), 0);
}

TEST(KChainedFile, PassesOperationsDownTheChain) {
  // An owned middle layer over the end of the chain, on a growing block.
  KChainedFile* lEnd = new KChainedFile(0, nullptr, 0, false);
  KChainedFile lTop(0, lEnd, 0, true);
  void* lBlock = KMalloc(4);
  ASSERT_TRUE(lTop.OpenMemory(lBlock, 4, true));
  EXPECT_EQ(lTop.Printf("%s-%03d\n", "line", 7), 9);
  EXPECT_EQ(lTop.Write("tail", 4), 4u);
  EXPECT_EQ(lTop.Tell(), 13);
  EXPECT_EQ(lTop.SetPosition(0), 0);
  char lLine[32];
  EXPECT_STREQ(lTop.ReadString(lLine, sizeof(lLine)), "line-007\n");
  char lBytes[4];
  EXPECT_EQ(lTop.Read(lBytes, 4), 4u);
  EXPECT_EQ(std::string(lBytes, 4), "tail");
  EXPECT_EQ(lTop.Error(), 0);

  // The memory-buffer query gives the block and its allocated size.
  size_t lSize = 0;
  char* lData = static_cast<char*>(lTop.GetMemoryBuffer(&lSize));
  ASSERT_NE(lData, nullptr);
  EXPECT_GE(lSize, 13u);
  EXPECT_EQ(std::string(lData, 13), "line-007\ntail");
  EXPECT_TRUE(lTop.Close());
  EXPECT_EQ(lTop.GetMemoryBuffer(&lSize), nullptr);
  EXPECT_EQ(lSize, 0u);
  KFree(lData);

  // Nothing below: every operation fails quietly.
  KChainedFile lAlone(0, nullptr, 0, false);
  EXPECT_FALSE(lAlone.IsOpen());
  EXPECT_EQ(lAlone.Read(lBytes, 4), 0u);
  EXPECT_EQ(lAlone.Write("x", 1), 0u);
  EXPECT_EQ(lAlone.ReadString(lLine, 4), nullptr);
  EXPECT_EQ(lAlone.Seek(0, 0), -1);
  EXPECT_EQ(lAlone.Printf("x"), 0);
  EXPECT_EQ(lAlone.Truncate(0), -1);
  EXPECT_FALSE(lAlone.Close());
  EXPECT_FALSE(lAlone.IsCrcValid());
}

namespace {
// Writes pContent through a CRC layer into pName.
void WriteWithCrc(const std::string& pName, const std::string& pContent) {
  KCrcFile lFile(0, nullptr, 0, false);
  ASSERT_TRUE(lFile.OpenWithMode(pName.c_str(), "w+b"));
  // Written in two parts, with a patch of the first byte in between.
  ASSERT_EQ(lFile.Write(pContent.data(), pContent.size()), pContent.size());
  ASSERT_EQ(lFile.SetPosition(0), 0);
  ASSERT_EQ(lFile.Write(pContent.data(), 1), 1u);
  ASSERT_TRUE(lFile.Close());
}

bool CrcValid(const std::string& pName) {
  KCrcFile lFile(0, nullptr, 0, false);
  if (!lFile.OpenWithMode(pName.c_str(), "rb")) return false;
  const long lPosition = lFile.Seek(0, 3) == 0 ? lFile.Tell() : -1;
  const bool lValid = lFile.IsCrcValid();
  // The check keeps the position.
  EXPECT_EQ(lFile.Tell(), lPosition);
  return lValid;
}
}  // namespace

TEST(KCrcFile, AppendsAndChecksTheCrc) {
  TempFolder lTemp;
  const std::string lName = lTemp / "check.bin";
  // The standard check text of CRC-32/BZIP2 gives 0xFC891918.
  WriteWithCrc(lName, "123456789");
  EXPECT_EQ(ReadFileBytes(lName), std::string("123456789\xFC\x89\x19\x18", 13));
  EXPECT_TRUE(CrcValid(lName));

  // Any changed byte, in the content or in the CRC, is found.
  for (size_t lAt : {0u, 4u, 8u, 9u, 12u}) {
    std::string lBytes = ReadFileBytes(lName);
    const std::string lGood = lBytes;
    lBytes[lAt] ^= 0x20;
    WriteFileBytes(lName, lBytes);
    EXPECT_FALSE(CrcValid(lName)) << lAt;
    WriteFileBytes(lName, lGood);
  }
  EXPECT_TRUE(CrcValid(lName));

  // A longer content, past the reading chunk.
  std::string lLong;
  for (int i = 0; i < 10000; ++i) lLong += static_cast<char>(i * 7);
  WriteWithCrc(lName, lLong);
  EXPECT_TRUE(CrcValid(lName));

  // Only a layer open for reading is checked.
  KCrcFile lWriting(0, nullptr, 0, false);
  ASSERT_TRUE(lWriting.OpenWithMode(lName.c_str(), "r+b"));
  EXPECT_TRUE(lWriting.IsCrcValid());
  lWriting.Close();
  ASSERT_TRUE(lWriting.OpenWithMode(lName.c_str(), "w+b"));
  EXPECT_FALSE(lWriting.IsCrcValid());
  lWriting.Close();

  // Opened for writing only, the content cannot be read back: no CRC.
  ASSERT_TRUE(lWriting.OpenWithMode(lName.c_str(), "ab"));
  EXPECT_FALSE(lWriting.Close());
  ASSERT_TRUE(lWriting.OpenWithMode(lName.c_str(), "wb"));
  ASSERT_EQ(lWriting.Write("content", 7), 7u);
  EXPECT_FALSE(lWriting.Close());
  EXPECT_EQ(ReadFileBytes(lName), "content");

  WriteFileBytes(lName, "");
  EXPECT_FALSE(CrcValid(lName));
  WriteFileBytes(lName, "ab");
  EXPECT_FALSE(CrcValid(lName));
}

TEST(KCrcFile, ChecksThroughAnUpperLayer) {
  TempFolder lTemp;
  const std::string lName = lTemp / "check.bin";
  WriteWithCrc(lName, "scene bytes");
  KChainedFile lBase(0, nullptr, 0, false);
  ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "rb"));
  KCrcFile lCheck(0, &lBase, 1, false);
  EXPECT_TRUE(lCheck.IsCrcValid());
}

namespace {
// A layer whose reads stop after a number of bytes, as when the rest of a
// file cannot be read, or whose moves fail.
class FailingLayer : public KChainedFile {
 public:
  FailingLayer() : KChainedFile(0, nullptr, 0, false) {}
  size_t Read(void* pBuffer, size_t pCount) override {
    if (pCount > mReadable) pCount = mReadable;
    mReadable -= pCount;
    return KChainedFile::Read(pBuffer, pCount);
  }
  int Seek(int pOrigin, long pOffset) override {
    return mSeekFails ? -1 : KChainedFile::Seek(pOrigin, pOffset);
  }

  size_t mReadable = static_cast<size_t>(-1);
  bool mSeekFails = false;
};
}  // namespace

TEST(KCrcFile, ContentThatCannotAllBeReadIsNotValid) {
  TempFolder lTemp;
  const std::string lName = lTemp / "check.bin";
  WriteWithCrc(lName, "scene bytes");
  // Content and CRC, then bytes that belong to neither.
  WriteFileBytes(lName, ReadFileBytes(lName) + "trailer");
  FailingLayer lBase;
  ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "rb"));
  KCrcFile lCheck(0, &lBase, 1, false);
  EXPECT_FALSE(lCheck.IsCrcValid());
  // Read only up to the CRC, the prefix would pass: it must not.
  lBase.mReadable = 11 + 4;
  EXPECT_FALSE(lCheck.IsCrcValid());

  // Without the end of the file there is no length to check.
  WriteWithCrc(lName, "scene bytes");
  lBase.mReadable = static_cast<size_t>(-1);
  ASSERT_TRUE(lBase.OpenWithMode(lName.c_str(), "rb"));
  EXPECT_TRUE(lCheck.IsCrcValid());
  lBase.mSeekFails = true;
  EXPECT_FALSE(lCheck.IsCrcValid());
}
