// File identifier, creation time, footer code and the stored password.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/base/kalloc.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbxtesthelpers.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Checks how a field file ties its identifier and footer code to its creation time, and how it
// keeps a password. The first tests set a time on a KFbxFieldFile with no file on disk and pin the
// computed codes to fixed bytes; later tests use the same functions for their expected values. The
// fixture writes a real file, or a test builds a section by hand, and the bytes then go through a
// second file whose opening must succeed or fail. The password tests cover the scrambling, what
// cannot be stored, and the unlocking that a right password brings.
std::string Hex(const uint8_t* pBytes, size_t pCount) {
  static const char kDigits[] = "0123456789abcdef";
  std::string lText;
  for (size_t i = 0; i < pCount; ++i) {
    if (i) lText += ' ';
    lText += kDigits[pBytes[i] >> 4];
    lText += kDigits[pBytes[i] & 15];
  }
  return lText;
}

TEST(FileIdentity, TheWorkedCreationTimeGivesItsCodeIdentifierAndFooterCode) {
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.SetCreationTimeString("2007-03-01 14:05:09:123"));
  EXPECT_STREQ(lFile.GetCreationTimeString().Buffer(), "2007-03-01 14:05:09:123");
  KString lCode;
  ASSERT_TRUE(lFile.GetCreationTimeCode(lCode));
  // The sixteen digits are second 09, month 03, hour 14, day 01, the first two digits of the
  // milliseconds 12, year 2007 and minute 05. The last digit of the milliseconds, 3, does not
  // enter the code.
  EXPECT_STREQ(lCode.Buffer(), "0903140112200705");
  uint8_t lId[16];
  uint8_t lFooter[16];
  ASSERT_TRUE(lFile.ComputeFileId(lId));
  ASSERT_TRUE(lFile.ComputeFooterCode(lFooter));
  EXPECT_EQ(Hex(lId, 16), "28 ba 23 e0 bd 2b c3 cd b1 c4 bf 2c a8 2d fa f2");
  EXPECT_EQ(Hex(lFooter, 16), "fa bc ab 00 d9 ca d6 6b bc 74 f8 8d 10 ff 2b 70");
  // Decoding undoes encoding.
  uint8_t lBlock[16];
  std::memcpy(lBlock, lId, 16);
  // The same time code serves as the key in both directions, so decoding the identifier must give
  // back the fixed seed it started from.
  KFbxFieldFile::ChainDecode(lBlock, lCode.Buffer());
  EXPECT_EQ(std::memcmp(lBlock, kFbxIdentifierSeed, 16), 0);
}

TEST(FileIdentity, CreationTimesOutsideTheirFieldsGiveNoCode) {
  // Each text has one part too wide for its digits in the code, negative, or too large for an int:
  // a five-digit year, a month of 100, an hour of -1, 1000 milliseconds.
  const char* const kBad[] = {"10000-01-01 00:00:00:000", "2007-100-01 00:00:00:000",
                              "2007-01-01 -1:00:00:000",  "2007-01-01 00:00:00:1000",
                              "2007-01-01 00:00:99999999999:000"};
  for (const char* lText : kBad) {
    SCOPED_TRACE(lText);
    KFbxFieldFile lFile;
    // Starts non-empty, so that the IsEmpty check below proves that a failed call clears the text.
    KString lCode("x");
    uint8_t lId[16];
    // Either refusal is accepted: the text may fail to parse, or parse and then give neither a
    // code nor an identifier.
    if (lFile.SetCreationTimeString(lText)) {
      EXPECT_FALSE(lFile.GetCreationTimeCode(lCode));
      EXPECT_TRUE(lCode.IsEmpty());
      EXPECT_FALSE(lFile.ComputeFileId(lId));
    }
  }
  KFbxFieldFile lFile;
  EXPECT_FALSE(lFile.SetCreationTimeString("2007-03-01"));
  EXPECT_FALSE(lFile.SetCreationTimeString("2007/03/01 14:05:09:123"));
  // Parts padded with spaces instead of zeros are read, and the stored text comes back with zeros:
  // millisecond "  7" becomes "007".
  EXPECT_TRUE(lFile.SetCreationTimeString(" 2007- 3- 1  14: 5: 9:  7"));
  EXPECT_STREQ(lFile.GetCreationTimeString().Buffer(), "2007-03-01 14:05:09:007");
}

class FileIdentityOnDisk : public ProjectFolderTest {
 protected:
  // A binary file with one field, closed.
  FileBytes MakeFile(const char* pPassword = nullptr) {
    KFbxFieldFile lFile;
    EXPECT_TRUE(lFile.ProjectCreate(PathOf("f.fbx").c_str(), true, false, nullptr));
    if (pPassword) {
      EXPECT_TRUE(lFile.WritePassword(pPassword)) << lFile.GetLastErrorString();
    }
    lFile.FieldWriteStringField("Payload", "value");
    // Must come before the bytes are read back, since only a closed file is complete on disk.
    lFile.ProjectClose();
    return ReadFileBytes(PathOf("f.fbx"));
  }
  bool Opens(const FileBytes& pBytes, KFbxFieldFile& pFile) {
    WriteFileBytes(PathOf("g.fbx"), pBytes);
    // The result is the outcome under test: damaged bytes are expected to make this call itself
    // fail, not a later read.
    return pFile.ProjectOpenDirect(PathOf("g.fbx").c_str(), false, true, nullptr);
  }
};

TEST_F(FileIdentityOnDisk, TheWrittenIdentifierMatchesTheCreationTime) {
  const FileBytes lBytes = MakeFile();
  KFbxFieldFile lFile;
  ASSERT_TRUE(Opens(lBytes, lFile));
  ASSERT_TRUE(lFile.FieldReadBegin("FileId"));
  int lCount = 0;
  const uint8_t* lId = static_cast<const uint8_t*>(lFile.FieldReadRaw(lCount));
  // Stops the test before Hex reads 16 bytes from a shorter value.
  ASSERT_EQ(lCount, 16);
  uint8_t lExpected[16];
  ASSERT_TRUE(lFile.ComputeFileId(lExpected));  // from the "CreationTime" read
  EXPECT_EQ(Hex(lId, 16), Hex(lExpected, 16));
  lFile.FieldReadEnd();
}

TEST_F(FileIdentityOnDisk, OneChangedCreationTimeByteFailsTheSection) {
  FileBytes lBytes = MakeFile();
  // The field, not the "CreationTimeStamp" block: the name, 'S' and the
  // text's length 23.
  const size_t lText = FindText(lBytes, std::string("CreationTimeS\x17\0\0\0", 17));
  ASSERT_NE(lText, std::string::npos);
  // Change the last digit of the year.
  const size_t lDigit = lText + 17 + 3;
  // The new byte is still a digit, so the time stays well formed and only its match with the
  // stored identifier breaks.
  lBytes[lDigit] = lBytes[lDigit] == '1' ? '2' : '1';
  KFbxFieldFile lFile;
  EXPECT_FALSE(Opens(lBytes, lFile));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
}

TEST_F(FileIdentityOnDisk, ShortIdentifiersFailAndLongSourcesCheckTheirFirstSixteenBytes) {
  KFbxFieldFile lCheck;
  ASSERT_TRUE(lCheck.SetCreationTimeString("2007-03-01 14:05:09:123"));
  uint8_t lId[16];
  uint8_t lFooter[16];
  ASSERT_TRUE(lCheck.ComputeFileId(lId));
  ASSERT_TRUE(lCheck.ComputeFooterCode(lFooter));
  // Hand-built sections: an identifier field, the time, the null record,
  // then the footer code.
  auto lBuild = [&](const char* pName, const std::string& pValue, char pLetter,
                    const uint8_t* pFooter) {
    MemoryWriter lWriter(true);
    lWriter->FieldWriteBegin(pName);
    if (pLetter == 'R') {
      // Raw values carry their own size, so identifier bytes that happen to be zero are kept; the
      // text branch ends at the first zero byte.
      lWriter->FieldWriteRaw(pValue.data(), static_cast<int>(pValue.size()));
    } else {
      lWriter->FieldWriteString(pValue.c_str());
    }
    lWriter->FieldWriteEnd();
    lWriter->FieldWriteStringField("CreationTime", "2007-03-01 14:05:09:123");
    lWriter->WriteNullRecord();
    // Takes only what has been written so far, so that the footer code chosen by the caller comes
    // directly after the null record.
    Bytes lBytes = lWriter.Written();
    lBytes.insert(lBytes.end(), pFooter, pFooter + 16);
    return lBytes;
  };
  const std::string lFull(reinterpret_cast<const char*>(lId), 16);
  KFbxFieldFile lFile;
  EXPECT_TRUE(Opens(lBuild("FileId", lFull, 'R', lFooter), lFile)) << lFile.GetLastErrorString();
  // One byte short of sixteen fails even though the bytes present and the footer code are right.
  EXPECT_FALSE(Opens(lBuild("FileId", lFull.substr(0, 15), 'R', lFooter), lFile));
  // Twenty bytes open with the footer code of the first sixteen, so the tail plays no part in the
  // check.
  EXPECT_TRUE(Opens(lBuild("FileId", lFull + "tail", 'R', lFooter), lFile));

  // A text identifier: the footer code that goes with its first 16 bytes.
  const std::string lSource = "ABCDEFGHIJKLMNOPtail";
  KString lCode;
  ASSERT_TRUE(lCheck.GetCreationTimeCode(lCode));
  uint8_t lSourceFooter[16];
  std::memcpy(lSourceFooter, lSource.data(), 16);
  // Two passes in this order: the mixing block is the key of the first, the time code that of the
  // second. The source text itself is the starting block, where the other sections use the
  // computed identifier.
  KFbxFieldFile::ChainEncode(lSourceFooter, reinterpret_cast<const char*>(kFbxFooterMixingBlock));
  KFbxFieldFile::ChainEncode(lSourceFooter, lCode.Buffer());
  EXPECT_TRUE(Opens(lBuild("Source", lSource, 'S', lSourceFooter), lFile))
      << lFile.GetLastErrorString();
  EXPECT_FALSE(Opens(lBuild("Source", "ABCDEFGHIJKLMNO", 'S', lSourceFooter), lFile));
  EXPECT_FALSE(Opens(lBuild("Source", "short", 'S', lSourceFooter), lFile));
}

TEST_F(FileIdentityOnDisk, AnOldFileWithoutIdentifierOpensUnlessBytesFollowItsTopLevel) {
  // Declares version 5000 and writes neither an identifier nor a creation time.
  MemoryWriter lWriter(true, 5000);
  lWriter->FieldWriteStringField("Payload", "old");
  lWriter->WriteNullRecord();
  Bytes lBytes = lWriter.Written();
  KFbxFieldFile lFile;
  ASSERT_TRUE(Opens(lBytes, lFile)) << lFile.GetLastErrorString();
  EXPECT_STREQ(lFile.FieldReadString("Payload", ""), "old");
  lFile.ProjectClose();
  // Sixteen bytes, the size of a footer code, but with no identifier in the file that they could
  // belong to.
  lBytes.insert(lBytes.end(), 16, 0x33);
  EXPECT_FALSE(Opens(lBytes, lFile));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
}

TEST(FilePassword, ScramblingFollowsItsChainAndRoundTrips) {
  // A single character is only XORed with 0x40: 'p' is 0x70 and becomes 0x30, the character '0'.
  EXPECT_STREQ(KFbxFieldFile::EncodePassword("p").Buffer(), std::string(1, 'p' ^ 0x40).c_str());
  const KString lCoded = KFbxFieldFile::EncodePassword("secret");
  EXPECT_EQ(lCoded.GetLen(), 6);
  const uint8_t lFirst = static_cast<uint8_t>(lCoded.Buffer()[0]);
  const uint8_t lSecond = static_cast<uint8_t>(lCoded.Buffer()[1]);
  EXPECT_EQ(lFirst, 's' ^ 0x40);
  // From the second character on, the previous scrambled byte is mixed in as well. 's' (0x73)
  // gives 0x33, then 'e' (0x65) gives 0x33 ^ 0x65 = 0x56, XORed with the second key byte.
  EXPECT_EQ(lSecond, lFirst ^ 'e' ^ kFbxPasswordKey[1]);
  EXPECT_STREQ(KFbxFieldFile::DecodePassword(lCoded.Buffer()).Buffer(), "secret");
}

TEST_F(FileIdentityOnDisk, AStoredPasswordIsCheckedOnReading) {
  const FileBytes lBytes = MakeFile("secret");
  KFbxFieldFile lFile;
  ASSERT_TRUE(Opens(lBytes, lFile));
  EXPECT_TRUE(lFile.IsPasswordProtected());
  // The order of these checks matters: wrong passwords leave the file locked, while the first
  // right one unlocks it and from then on any text is accepted.
  EXPECT_FALSE(lFile.CheckPassword("Secret"));
  EXPECT_FALSE(lFile.CheckPassword(""));
  EXPECT_TRUE(lFile.CheckPassword("secret"));
  EXPECT_FALSE(lFile.IsPasswordProtected());
  EXPECT_TRUE(lFile.CheckPassword("anything now"));

  KFbxFieldFile lUnprotected;
  ASSERT_TRUE(Opens(MakeFile(), lUnprotected));
  EXPECT_FALSE(lUnprotected.IsPasswordProtected());
  EXPECT_TRUE(lUnprotected.CheckPassword("whatever"));
}

TEST_F(FileIdentityOnDisk, APasswordThatCannotBeStoredWholeIsRefused) {
  // 'a' scrambles to 0x21; a second character equal to 0x21 ^ key[1]
  // scrambles to zero, which a text value cannot carry.
  const char lBad[3] = {'a', static_cast<char>(0x21 ^ kFbxPasswordKey[1]), '\0'};
  // The static check and WritePassword must agree, so the same text is tried on both.
  EXPECT_FALSE(KFbxFieldFile::IsPasswordStorable(lBad));
  EXPECT_TRUE(KFbxFieldFile::IsPasswordStorable("secret"));
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectCreate(PathOf("p.fbx").c_str(), true, false, nullptr));
  EXPECT_FALSE(lFile.WritePassword(lBad));
  EXPECT_EQ(lFile.GetLastErrorID(), KFbxFieldFile::eInvalidData);
  // Only one password per file.
  KFbxFieldFile lTwice;
  ASSERT_TRUE(lTwice.ProjectCreate(PathOf("q.fbx").c_str(), true, false, nullptr));
  EXPECT_TRUE(lTwice.WritePassword("one"));
  // "two" could be stored by itself; it is refused because the file already holds a password.
  EXPECT_FALSE(lTwice.WritePassword("two"));
}

TEST_F(FileIdentityOnDisk, AnOlderPasswordFieldNameIsRead) {
  MemoryWriter lWriter(true, 5000);
  // Written as an ordinary text field, already scrambled, because the field's name is what this
  // test is about.
  lWriter->FieldWriteStringField("Param2a", KFbxFieldFile::EncodePassword("old").Buffer());
  lWriter->WriteNullRecord();
  KFbxFieldFile lFile;
  ASSERT_TRUE(Opens(lWriter.Written(), lFile));
  EXPECT_TRUE(lFile.IsPasswordProtected());
  EXPECT_TRUE(lFile.CheckPassword("old"));
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
