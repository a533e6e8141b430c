// What the first bytes of a file show about its format: a binary FBX header
// of any program (by its layout, whatever its text), an FBX header line, a
// Collada document, a DXF file, a 3DS main chunk; nothing for the rest.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "io/files/kfilecontent.h"

namespace zevude_2006_11_1 {
namespace {

// A binary header: pText (20 characters), 0x00, pMark, the byte-order byte
// and pVersion stored in that order.
std::string BinaryHeader(const char* pText, bool pBigEndian, uint32_t pVersion,
                         unsigned char pMark = 0x1A) {
  // Exactly 20 characters are read from pText whatever its length, so each case pads its text with
  // blanks to that width.
  std::string lHeader(pText, 20);
  lHeader += '\0';
  lHeader += static_cast<char>(pMark);
  // This byte sits at offset 22, after 20 characters, the zero and the mark; the misread case
  // below overwrites it there.
  lHeader += pBigEndian ? '\1' : '\0';
  for (int i = 0; i < 4; ++i) {
    // Little-endian puts the lowest byte first: 6100 is 0x17D4, stored as D4 17 00 00, or as 00 00
    // 17 D4 when pBigEndian is set.
    const int lShift = 8 * (pBigEndian ? 3 - i : i);
    lHeader += static_cast<char>((pVersion >> lShift) & 0xFF);
  }
  // The 13 zeros pad the 27 header bytes to 40. The short case keeps 26 bytes, which cuts off the
  // last byte of the version.
  return lHeader + std::string(13, '\0');
}

const char* Format(const std::string& pBytes, unsigned long long pFileSize = 1u << 20) {
  // The size is passed along with the bytes because the binary cases hold zeros, at which a C
  // string would end.
  return FormatOfContent(reinterpret_cast<const unsigned char*>(pBytes.data()), pBytes.size(),
                         pFileSize);
}

TEST(FileContent, BinaryFbxHeadersAreTakenByTheirLayout) {
  // In the misread row the version is stored big-endian but the order byte is cleared, so 00 00 17
  // D4 reads as 0xD4170000, far above even the refused 100000.
  const struct {
    const char* mName;
    std::string mBytes;
    bool mTaken;
    bool mSwap;
    uint32_t mVersion;
  } kCases[] = {
      {"ours", BinaryHeader("Zevaraz FBX Binary  ", false, 6100), true, false, 6100},
      {"other text", BinaryHeader("Acme Scene Binary   ", false, 6100), true, false, 6100},
      {"big-endian", BinaryHeader("Acme Scene Binary   ", true, 3000), true, true, 3000},
      {"later version", BinaryHeader("Acme Scene Binary   ", false, 7400), true, false, 7400},
      {"no 0x1A", BinaryHeader("Acme Scene Binary   ", false, 6100, 0x00), false, false, 0},
      {"version 0", BinaryHeader("Acme Scene Binary   ", false, 0), false, false, 0},
      {"version too large", BinaryHeader("Acme Scene Binary   ", false, 100000), false, false, 0},
      {"byte order misread", BinaryHeader("Acme Scene Binary   ", true, 6100).replace(22, 1, 1, '\0'),
       false, false, 0},
      {"control character", BinaryHeader("Acme\tScene Binary   ", false, 6100), false, false, 0},
      {"blank first", BinaryHeader("  Acme Scene Binary ", false, 6100), false, false, 0},
      {"short", BinaryHeader("Acme Scene Binary   ", false, 6100).substr(0, 26), false, false, 0},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    KFbxBinaryHeaderFields lFields;
    const bool lTaken = ParseFbxBinaryHeader(
        reinterpret_cast<const unsigned char*>(lCase.mBytes.data()), lCase.mBytes.size(), lFields);
    EXPECT_EQ(lTaken, lCase.mTaken);
    // A refused header ends its case here, so the false and 0 in those rows are fillers that are
    // not compared.
    if (!lTaken) continue;
    EXPECT_EQ(lFields.mSwap, lCase.mSwap);
    EXPECT_EQ(lFields.mVersion, lCase.mVersion);
    EXPECT_STREQ(Format(lCase.mBytes), "fbx");
  }
}

TEST(FileContent, TheMarkOfEachFormatNamesIt) {
  // The explicit count of 6 keeps the zeros of the literal. After MM comes the chunk length 0x10,
  // lowest byte first, which equals the 16 bytes built here: a file size of 16 holds the chunk, 15
  // does not.
  const std::string k3ds = std::string("MM\x10\0\0\0", 6) + std::string(10, '\0');
  const struct {
    const char* mName;
    std::string mBytes;
    // Given apart from mBytes, since the bytes may be only the start of a larger file; the text
    // rows claim 100 whatever their length.
    unsigned long long mFileSize;
    const char* mFormat;
  } kCases[] = {
      {"fbx text", "; FBX 6.1.0 project file\n", 100, "fbx"},
      {"fbx text after a mark and blanks", "\xEF\xBB\xBF\n  ; FBX 5.8.0 project file\n", 100, "fbx"},
      {"collada", "<?xml version=\"1.0\"?>\n<COLLADA version=\"1.4.1\">", 100, "dae"},
      {"xml without collada", "<?xml version=\"1.0\"?>\n<notes/>", 100, nullptr},
      {"collada named in a comment", "# <COLLADA>\nv 0 0 0\n", 100, nullptr},
      {"dxf", "  0\r\nSECTION\r\n  2\r\nHEADER\r\n", 100, "dxf"},
      {"dxf after comments", "999\nmade by hand\n999\nsecond\n  0\nSECTION\n", 100, "dxf"},
      {"dxf without a line end", "0SECTION\n", 100, nullptr},
      {"dxf entity first", "  0\nLINE\n", 100, nullptr},
      {"3ds", k3ds, 16, "3ds"},
      {"3ds chunk longer than the file", k3ds, 15, nullptr},
      {"obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", 100, nullptr},
      {"empty", "", 0, nullptr},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    const char* lFormat = Format(lCase.mBytes, lCase.mFileSize);
    if (lCase.mFormat) {
      EXPECT_STREQ(lFormat, lCase.mFormat);
    } else {
      // The message is streamed only when the check fails, and then lFormat is not null.
      EXPECT_EQ(lFormat, nullptr) << lFormat;
    }
  }
}

TEST(FileContent, OnlyRegularFilesAreLookedAt) {
  EXPECT_EQ(FormatOfFile(nullptr), nullptr);
  // The .fbx ending gives no format by itself when there is no file to read.
  EXPECT_EQ(FormatOfFile("/nonexistent/zevude/scene.fbx"), nullptr);
  EXPECT_EQ(FormatOfFile("/dev/null"), nullptr);
  EXPECT_EQ(FormatOfFile("/"), nullptr);
}

}  // namespace
}  // namespace zevude_2006_11_1
