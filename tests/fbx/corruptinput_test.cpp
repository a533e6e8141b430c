#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/model/kzevudemanager.h"
#include "fbx6readertesthelpers.h"
#include "fbxtesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {
namespace {

using namespace testing_fbx;

// The fields of the small fixtures: every letter, a nested block, an empty
// block, exchanged names and repeated names.
std::vector<TField> FixtureFields() {
  return {
      Field("FBXVersion", {I(6100)}),
      Block("Objects", {},
            {Block("Model", {S("Model::Cube"), S("Mesh")},
                   {Field("Version", {I(232)}),
                    Field("Vertices", {D(-1.0), D(1.5), D(0.25), F(2.0f)}),
                    Field("Flags", {C('Y'), C(1), L(-46186158000LL)}),
                    Block("Empty", {}, {})}),
             Block("Model", {S("Model::Scene"), S("Null")}, {Field("Raw", {R("\x01\x02\x03")})}),
             Field("Geometry", {S("Geometry::")})}),
      Field("Texts", {S(""), S("two words"), S("a, b: c")}),
  };
}

std::string FixturePath(bool pBinary) {
  return std::string(ZEVUDE_TEST_DATA_DIR) + (pBinary ? "/fbx/small_binary.fbx" : "/fbx/small_ascii.fbx");
}

Bytes WriteFixture(bool pBinary) {
  MemoryWriter lWriter(pBinary);
  WriteTree(lWriter.File(), FixtureFields());
  return lWriter.Finish();
}

Bytes ReadFile(const std::string& pPath) {
  Bytes lBytes;
  FILE* lStream = std::fopen(pPath.c_str(), "rb");
  if (!lStream) return lBytes;
  for (int c; (c = std::fgetc(lStream)) != EOF;) lBytes.push_back(static_cast<uint8_t>(c));
  std::fclose(lStream);
  return lBytes;
}

// Opens pBytes and walks every field, value and block it offers.
void Walk(const Bytes& pBytes) {
  MemoryReader lReader(pBytes);
  if (lReader.Opened()) {
    ReadTree(lReader.File());
    const int lError = lReader->GetLastErrorID();
    EXPECT_TRUE(lError == -1 || lError == KFbxFieldFile::eFileCorrupted) << lError;
  } else {
    // The text says what is damaged, and where.
    EXPECT_EQ(lReader->GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
    const std::string lText = lReader->GetLastErrorString();
    EXPECT_EQ(lText.rfind("File is corrupted: ", 0), 0u) << lText;
    EXPECT_NE(lText.find(" at "), std::string::npos) << lText;
  }
  ASSERT_TRUE(lReader.Unchanged(pBytes));
}

class FbxFixtures : public ::testing::TestWithParam<bool> {};

// The fixtures are what the writer writes (ZEVUDE_UPDATE_FIXTURES=1 writes
// them again), and they read back whole.
TEST_P(FbxFixtures, AreWhatTheWriterWrites) {
  const Bytes lWritten = WriteFixture(GetParam());
  if (std::getenv("ZEVUDE_UPDATE_FIXTURES")) {
    FILE* lStream = std::fopen(FixturePath(GetParam()).c_str(), "wb");
    ASSERT_NE(lStream, nullptr);
    std::fwrite(lWritten.data(), 1, lWritten.size(), lStream);
    std::fclose(lStream);
  }
  const Bytes lFixture = ReadFile(FixturePath(GetParam()));
  EXPECT_EQ(lFixture, lWritten);
  MemoryReader lReader(lFixture);
  ASSERT_TRUE(lReader.Opened());
  EXPECT_EQ(Describe(ReadTree(lReader.File())), Describe(AsRead(FixtureFields(), GetParam())));
}

TEST_P(FbxFixtures, EveryPrefixReadsSafely) {
  const Bytes lFixture = ReadFile(FixturePath(GetParam()));
  ASSERT_FALSE(lFixture.empty());
  for (size_t lSize = 0; lSize <= lFixture.size(); ++lSize) {
    SCOPED_TRACE(lSize);
    Walk(Bytes(lFixture.begin(), lFixture.begin() + static_cast<long>(lSize)));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST_P(FbxFixtures, SeededByteChangesReadSafely) {
  const Bytes lFixture = ReadFile(FixturePath(GetParam()));
  ASSERT_FALSE(lFixture.empty());
  std::mt19937 lRandom(20061101);
  for (int lRound = 0; lRound < 3000; ++lRound) {
    Bytes lChanged = lFixture;
    const int lChanges = 1 + lRound % 4;
    for (int c = 0; c < lChanges; ++c) {
      const size_t lAt = lRandom() % lChanged.size();
      // Half of the changes put in bytes that matter to the parsers.
      static const uint8_t kBytes[] = {0x00, 0xff, 0x7f, '{', '}', '"', ':', ',', '\n', ';', 'S', 'R'};
      lChanged[lAt] = (lRandom() & 1) ? kBytes[lRandom() % sizeof(kBytes)]
                                        : static_cast<uint8_t>(lRandom());
    }
    SCOPED_TRACE(lRound);
    Walk(lChanged);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, FbxFixtures, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return pInfo.param ? "Binary" : "Ascii";
                         });

// Hand-made damage the sweep may not reach.
TEST(FbxCorruptInput, DamagedRecordsFailTheLevel) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("A");
  lWriter->FieldWriteInt(1);
  lWriter->FieldWriteString("xy");
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("B");
  lWriter->FieldWriteEnd();
  const Bytes lGood = lWriter.Finish();
  const size_t h = kFbxBinaryHeaderSize;
  struct Case {
    const char* mWhat;
    size_t mAt;
    uint32_t mValue;
  };
  const Case kCases[] = {
      {"EndOffset before the record", h, 10},
      {"EndOffset past the file", h, 0x7fffffff},
      {"EndOffset equal to the next one", h + 26, static_cast<uint32_t>(h + 26)},
      {"more values than counted", h + 4, 1},
      {"fewer values than counted", h + 4, 3},
      {"count of 4 billion", h + 4, 0xffffffffu},
      {"list longer than the record", h + 8, 100},
      {"list cutting a value", h + 8, 9},
      {"string length past the list", h + 20, 50},
      {"string length of 4 GB", h + 20, 0xffffffffu},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mWhat);
    Bytes lBad = lGood;
    for (int i = 0; i < 4; ++i) lBad[lCase.mAt + i] = static_cast<uint8_t>(lCase.mValue >> (8 * i));
    MemoryReader lReader(lBad);
    EXPECT_FALSE(lReader.Opened());
    EXPECT_EQ(lReader->GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
    EXPECT_TRUE(lReader.Unchanged(lBad));
  }
  // A name length reaching past the record.
  Bytes lBad = lGood;
  lBad[h + 12] = 200;
  EXPECT_FALSE(MemoryReader(lBad).Opened());
  // An unknown letter.
  lBad = lGood;
  lBad[h + 14] = 'X';
  EXPECT_FALSE(MemoryReader(lBad).Opened());
  // No null record before the end.
  lBad = Bytes(lGood.begin(), lGood.begin() + static_cast<long>(h + 26 + 14));
  EXPECT_FALSE(MemoryReader(lBad).Opened());
}

TEST(FbxCorruptInput, BackwardBlockOffsetsNeverLoop) {
  MemoryWriter lWriter(true);
  lWriter->FieldWriteBegin("Owner");
  lWriter->FieldWriteBlockBegin();
  lWriter->FieldWriteBegin("A");
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBegin("B");
  lWriter->FieldWriteEnd();
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  Bytes lFile = lWriter.Finish();
  // A's EndOffset points back at A itself.
  const size_t lA = kFbxBinaryHeaderSize + 18;
  for (int i = 0; i < 4; ++i) lFile[lA + i] = static_cast<uint8_t>(lA >> (8 * i));
  MemoryReader lReader(lFile);
  ASSERT_TRUE(lReader.Opened());
  ASSERT_TRUE(lReader->FieldReadBegin("Owner"));
  EXPECT_FALSE(lReader->FieldReadBlockBegin());
  EXPECT_EQ(lReader->GetLastErrorID(), KFbxFieldFile::eFileCorrupted);
}

#if defined(__linux__)
// The bytes of the file at pPath that the system holds in memory; -1 when
// it cannot tell.
long long CachedBytes(const std::string& pPath) {
  const int lFile = open(pPath.c_str(), O_RDONLY);
  if (lFile < 0) return -1;
  const off_t lSize = lseek(lFile, 0, SEEK_END);
  void* lView = lSize > 0 ? mmap(nullptr, static_cast<size_t>(lSize), PROT_READ, MAP_SHARED, lFile, 0) : MAP_FAILED;
  close(lFile);
  if (lView == MAP_FAILED) return -1;
  const long lPage = sysconf(_SC_PAGESIZE);
  std::vector<unsigned char> lPages((static_cast<size_t>(lSize) + lPage - 1) / lPage);
  long long lCached = -1;
  if (mincore(lView, static_cast<size_t>(lSize), lPages.data()) == 0) {
    lCached = 0;
    for (unsigned char lState : lPages) lCached += (lState & 1) ? lPage : 0;
  }
  munmap(lView, static_cast<size_t>(lSize));
  return lCached;
}

// The bytes of the top level of the binary file pFile up to its null record
// (the records of the main section, whole): the top-level list followed
// from its first record by the records' end offsets.
Bytes WholeTopLevelRecords(const Bytes& pFile) {
  const bool lSwap = pFile[22] != 0;
  size_t lAt = kFbxBinaryHeaderSize;
  for (;;) {
    uint32_t lEnd = U32At(pFile, lAt);
    if (lSwap) lEnd = __builtin_bswap32(lEnd);
    if (lEnd == 0) return Bytes(pFile.begin(), pFile.begin() + static_cast<long>(lAt));
    lAt = lEnd;
  }
}

// A file whose right start is followed by zeros (here 64 MB of them, a file
// with holes) is refused having read little of it, counted by the pages of
// the file the system then holds: a binary file whose header alone is
// right at its first record, which cannot be one; one whose top-level
// records are whole at the null record the zeros begin with, where the
// list ends (the section's end after it is not there); a text file at its
// first NUL byte, which no text holds, after its header line or past its
// first few KB of text (it was read whole as a scene with nothing more in
// it, and the read succeeded).
TEST(FbxCorruptInput, ZerosAfterARightStartAreRefusedUnread) {
  const std::string kText = "; FBX 6.1.0 project file\n";
  std::string lLongText = kText + "Objects:  {\n";
  while (lLongText.size() < 10000) lLongText += "\tModel: \"Model::Box\", \"Null\" {\n\t}\n";
  lLongText += "}\n";
  const std::string lProject = ::testing::TempDir() + "fbx_zeros_whole_" + std::to_string(::getpid());
  WriteFbxFile(lProject + ".fbx", true, TriangleScene());
  const Bytes lWhole = ReadFileBytes(lProject + ".fbx");
  std::remove((lProject + ".fbx").c_str());
  const Bytes lRecords = WholeTopLevelRecords(lWhole);
  const Bytes lBigEndianRecords = WholeTopLevelRecords(BigEndianTwin(lWhole));
  MemoryWriter lWriter(true);
  const Bytes lBinary = lWriter.Finish();
  const struct {
    const char* mName;
    std::string mStart;
    const char* mError;
  } kCases[] = {
      {"binary", std::string(lBinary.begin(), lBinary.begin() + kFbxBinaryHeaderSize),
       "File is corrupted: the first record, at offset 27, cannot be one: it claims to end at "
       "offset 0 (its header ends at offset 40, the file at 67108864)"},
      {"records", std::string(lRecords.begin(), lRecords.end()), nullptr},
      {"big-endian records", std::string(lBigEndianRecords.begin(), lBigEndianRecords.end()),
       nullptr},
      {"text", kText,
       "File is corrupted: a text file holds no NUL byte, and this one holds one at offset 25"},
      {"long text", lLongText, nullptr},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mName);
    const std::string lPath = ::testing::TempDir() + "fbx_zeros_" + std::to_string(::getpid()) + ".fbx";
    {
      FILE* lStream = std::fopen(lPath.c_str(), "wb");
      ASSERT_NE(lStream, nullptr);
      ASSERT_EQ(std::fwrite(lCase.mStart.data(), 1, lCase.mStart.size(), lStream),
                lCase.mStart.size());
      std::fclose(lStream);
    }
    ASSERT_EQ(truncate(lPath.c_str(), 64 << 20), 0);
    KZevUdeManager* lManager = CreateKZevUdeManager();
    ASSERT_NE(lManager, nullptr);
    KFbxScene* lScene = KFbxScene::Create(lManager, "");
    KFbxImporter* lImporter = KFbxImporter::Create(lManager, "");
    const bool lRead = lImporter->Initialize(lPath.c_str()) && lImporter->Import(*lScene);
    EXPECT_FALSE(lRead);
    EXPECT_EQ(lImporter->GetLastErrorID(), KFbxIO::eFileCorrupted);
    const std::string lError = lImporter->GetLastErrorString();
    if (lCase.mError) {
      EXPECT_EQ(lError, lCase.mError);
    } else if (lCase.mName == std::string("long text")) {
      EXPECT_EQ(lError, "File is corrupted: a text file holds no NUL byte, and this one holds one "
                        "at offset " + std::to_string(lLongText.size()));
    } else {
      EXPECT_NE(lError.find("File is corrupted"), std::string::npos) << lError;
    }
    const long long lCached = CachedBytes(lPath);
    if (lCached >= 0) {
      EXPECT_LT(lCached, 8LL << 20);
    }
    lImporter->Destroy();
    lManager->Destroy();
    std::remove(lPath.c_str());
  }
}
#endif

}  // namespace
}  // namespace zevude_2006_11_1
