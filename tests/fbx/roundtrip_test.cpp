#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "../io/residentbytes.h"
#include "fbxtesthelpers.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace {

using namespace testing_fbx;

// Every letter, names of 0 and 255 bytes, names that differ only in case,
// repeated names, nested and empty blocks, exchanged object names.
std::vector<TField> EveryKindOfField() {
  return {
      Field("Letters", {C('a'), I(-7), L(-(1LL << 62)), F(0.125f), D(-1.0 / 3.0), S("text"),
                        R(std::string("r\0w", 3)), C(1), I(std::numeric_limits<int>::max())}),
      Field("", {I(0)}),
      Field(std::string(255, 'z'), {S(std::string(300, 'v'))}),
      Block("Model", {S("Model::Scene"), S("Null")},
            {Field("Version", {I(232)}),
             Block("Properties60", {},
                   {Field("Property", {S("Lcl Translation"), S("Lcl Translation"), S("A+"),
                                       D(0.0), D(1.5), D(-2e-5)}),
                    Field("Property", {S("Visibility"), S("Visibility"), S(""), D(1.0)})}),
             Block("Empty", {}, {}), Field("Shading", {C('Y')})}),
      Field("model", {S("Geometry::"), S("a::b::c"), S("::Name")}),
      Block("Deep", {I(1)}, {Block("Deep", {I(2)}, {Block("Deep", {I(3)}, {Field("Leaf")})})}),
      Field("Floats", {F(1.5f), F(100.0f), F(0.0f), F(-1e-3f), F(3.4e38f)}),
      Field("Doubles", {D(0.1), D(1e300), D(-123456789.125), D(5e-324)}),
      Field("Texts", {S(""), S("with space"), S("percent %s %d"), S("comma, colon: at@")}),
      Block("Empty", {}, {}),
  };
}

void ExpectRoundTrip(const std::vector<TField>& pFields, bool pBinary, const Bytes& pFile) {
  MemoryReader lReader(pFile);
  ASSERT_TRUE(lReader.Opened()) << lReader->GetLastErrorString();
  EXPECT_EQ(lReader->IsBinary(), pBinary);
  EXPECT_EQ(Describe(ReadTree(lReader.File())), Describe(AsRead(pFields, pBinary)));
  EXPECT_TRUE(lReader.Unchanged(pFile));
}

TEST(FbxRoundTrip, MemoryFileBinaryAndAscii) {
  const std::vector<TField> lFields = EveryKindOfField();
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ASCII");
    MemoryWriter lWriter(lBinary);
    WriteTree(lWriter.File(), lFields);
    const Bytes lFile = lWriter.Finish();
    EXPECT_EQ(lWriter->GetLastErrorID(), -1) << lWriter->GetLastErrorString();
    ExpectRoundTrip(lFields, lBinary, lFile);
  }
}

// Writes pFields as a field file on disk at pPath.
void WriteDiskFile(const std::string& pPath, bool pBinary, const std::vector<TField>& pFields) {
  KFbxFieldFile lFbx;
  lFbx.SetBinary(pBinary);
  ASSERT_TRUE(lFbx.GetBaseFile()->OpenWithMode(pPath.c_str(), pBinary ? "w+b" : "w+t"));
  lFbx.SetOpenMode(1);
  if (pBinary) {
    lFbx.WriteBinaryHeader();
  } else {
    lFbx.WriteAsciiHeader();
  }
  lFbx.BeginSection();
  WriteTree(lFbx, pFields);
  ASSERT_TRUE(lFbx.WriteSectionEnd(nullptr));
  lFbx.Close(nullptr, nullptr);
}

// Opens the field file at pPath for reading, its top level parsed.
void OpenDiskFile(KFbxFieldFile& pFbx, const std::string& pPath, bool pBinary) {
  ASSERT_TRUE(pFbx.GetBaseFile()->OpenWithMode(pPath.c_str(), "rb"));
  pFbx.SetBinary(pFbx.ReadBinaryHeader());
  if (!pBinary) {
    ASSERT_TRUE(pFbx.ReadAsciiHeader());
  }
  pFbx.SetSingleSection();
  pFbx.SetCurrentSection(0);
  ASSERT_TRUE(pFbx.LoadReadBuffer());
  ASSERT_TRUE(pFbx.OpenReadTree(pFbx.GetSectionStart(0)));
}

std::string DiskPath(const char* pStem, bool pBinary) {
  return ::testing::TempDir() + pStem + std::to_string(::getpid()) + (pBinary ? ".bin" : ".txt");
}

TEST(FbxRoundTrip, DiskFileBinaryAndAscii) {
  const std::vector<TField> lFields = EveryKindOfField();
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ASCII");
    const std::string lPath = DiskPath("fbx_roundtrip_", lBinary);
    WriteDiskFile(lPath, lBinary, lFields);
    const Bytes lFile = ReadFileBytes(lPath);
    ASSERT_FALSE(lFile.empty());
    ExpectRoundTrip(lFields, lBinary, lFile);

    // Read from disk too.
    KFbxFieldFile lFbx;
    OpenDiskFile(lFbx, lPath, lBinary);
    EXPECT_EQ(Describe(ReadTree(lFbx)), Describe(AsRead(lFields, lBinary)));
    lFbx.Close(nullptr, nullptr);
    std::remove(lPath.c_str());
  }
}

// A file read from disk lends its pages to the reader and takes back those
// of the blocks read (in batches of about a megabyte): blocks read again
// afterwards read the same.
TEST(FbxRoundTrip, DiskFileBlocksReadTheSameWhenReadAgain) {
  std::vector<TField> lFields;
  for (int i = 0; i < 300; ++i) {
    std::vector<TValue> lValues;
    for (int v = 0; v < 1300; ++v) lValues.push_back(D(i * 10000.0 + v + 0.25));
    lFields.push_back(Block("Object", {S("Model::" + std::to_string(i))},
                            {Field("Values", lValues), Block("Inner", {I(i)}, {Field("Index", {I(-i)})})}));
  }
  for (bool lBinary : {true, false}) {
    SCOPED_TRACE(lBinary ? "binary" : "ASCII");
    const std::string lPath = DiskPath("fbx_reread_", lBinary);
    WriteDiskFile(lPath, lBinary, lFields);
    KFbxFieldFile lFbx;
    OpenDiskFile(lFbx, lPath, lBinary);
    ASSERT_GT(lFbx.GetReadBufferSize(), size_t(3) << 20);
    const std::string lExpected = Describe(AsRead(lFields, lBinary));
    EXPECT_EQ(Describe(ReadTree(lFbx)), lExpected);
    lFbx.RewindReadTree();
    EXPECT_EQ(Describe(ReadTree(lFbx)), lExpected);
    lFbx.Close(nullptr, nullptr);
    std::remove(lPath.c_str());
  }
}

// A binary file of a few MB laid out as a scene file is: small sections, a
// large one of object blocks (one of them, of more than 64 KB, made of
// blocks itself), and another large one whose one record holds more than
// 64 KB of values.
std::vector<TField> SectionedFields() {
  const auto lValues = [](int pFirst, int pCount) {
    std::vector<TValue> lList;
    for (int v = 0; v < pCount; ++v) lList.push_back(D(pFirst * 10000.0 + v + 0.5));
    return lList;
  };
  std::vector<TField> lObjects;
  for (int i = 0; i < 220; ++i) {
    lObjects.push_back(Block(
        "Model", {S("Model::M" + std::to_string(i)), S("Mesh")},
        {Field("Version", {I(232)}), Field("Vertices", lValues(i, 1000)),
         Block("Properties60", {}, {Field("Property", {S("Visibility"), S(""), D(i)})}),
         Block("Layer", {I(0)},
               {Block("LayerElement", {}, {Field("Raw", {R(std::string(40, char('a' + i % 26)))})})})}));
  }
  std::vector<TField> lParts;
  for (int k = 0; k < 12; ++k) {
    lParts.push_back(Block("Part", {I(k)}, {Field("Values", lValues(1000 + k, 1000))}));
  }
  lObjects.push_back(Block("Model", {S("Model::Large"), S("Null")}, lParts));
  return {Field("FBXVersion", {I(6100)}),
          Block("Definitions", {}, {Field("Count", {I(221)})}),
          Block("Objects", {}, lObjects),
          Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::M0"), S("Model::Scene")})}),
          Block("Takes", {}, {Field("Big", {R(std::string(70 << 10, 't'))}), Field("Current", {S("")})})};
}

// Where the record named pName (by its length byte and name) starts for the
// pNth time in pBytes; 0 when it does not.
size_t RecordStart(const Bytes& pBytes, const std::string& pName, int pNth) {
  const std::string lPattern = std::string(1, static_cast<char>(pName.size())) + pName;
  size_t lAt = FindText(pBytes, lPattern);
  for (int n = 0; n < pNth && lAt != std::string::npos; ++n) lAt = FindText(pBytes, lPattern, lAt + 1);
  return lAt == std::string::npos ? 0 : lAt + 1 - kFbxRecordHeaderSize;
}

// A file of a few MB read from disk reads its large sections from bytes
// read apart from its view, block by block: it reads what it holds (again
// when read again), and the view's pages inside those sections stay
// untouched.
TEST(FbxRoundTrip, AFileOfAFewMBReadsItsSectionsApartFromItsView) {
  const std::vector<TField> lFields = SectionedFields();
  const std::string lPath = DiskPath("fbx_apart_", true);
  WriteDiskFile(lPath, true, lFields);
  const Bytes lBytes = ReadFileBytes(lPath);
  ASSERT_GT(lBytes.size(), size_t(2) << 20);
  ASSERT_LT(lBytes.size(), size_t(8) << 20);
  const std::string lExpected = Describe(AsRead(lFields, true));
  KFbxFieldFile lFbx;
  OpenDiskFile(lFbx, lPath, true);
  ASSERT_TRUE(lFbx.FieldReadBegin("Objects"));
  ASSERT_TRUE(lFbx.FieldReadBlockBegin());
  const std::vector<TField> lObjects = ReadTree(lFbx);
  EXPECT_EQ(lObjects.size(), 221u);
#if defined(__linux__)
  // Past the file's first pieces (its top level was read there), none of
  // the section is resident.
  const size_t lFrom = RecordStart(lBytes, "Objects", 0) + (size_t(256) << 10);
  const size_t lTo = RecordStart(lBytes, "Connections", 0);
  ASSERT_LT(lFrom, lTo);
  EXPECT_EQ(testing_io::ResidentInside(lFbx.GetReadBuffer() + lFrom, lTo - lFrom), 0);
#endif
  lFbx.FieldReadBlockEnd();
  lFbx.FieldReadEnd();
  lFbx.RewindReadTree();
  EXPECT_EQ(Describe(ReadTree(lFbx)), lExpected);
  lFbx.RewindReadTree();
  EXPECT_EQ(Describe(ReadTree(lFbx)), lExpected);
  EXPECT_EQ(lFbx.GetDamagedBlockCount(), 0);
  lFbx.Close(nullptr, nullptr);
  ExpectRoundTrip(lFields, true, lBytes);
  std::remove(lPath.c_str());
}

// Damage in such a file reads as it does from memory: the same blocks
// refused with the same detail, the rest read the same.
TEST(FbxRoundTrip, DamageInAFileOfAFewMBReadsAsInMemory) {
  const std::vector<TField> lFields = SectionedFields();
  const std::string lPath = DiskPath("fbx_apart_damaged_", true);
  WriteDiskFile(lPath, true, lFields);
  const Bytes lWhole = ReadFileBytes(lPath);
  struct Case {
    const char* mWhat;
    std::function<void(Bytes&)> mDamage;
  };
  const std::vector<Case> lCases = {
      {"an end offset before its record, in an object's block",
       [](Bytes& pBytes) {
         const size_t lAt = RecordStart(pBytes, "Vertices", 9);
         PutU32(pBytes, lAt, static_cast<uint32_t>(lAt - 1));
       }},
      {"an unknown value letter of an object's record",
       [](Bytes& pBytes) { pBytes[RecordStart(pBytes, "Model", 30) + kFbxRecordHeaderSize + 5] = 'Q'; }},
      {"an end offset past its block, in the large object",
       [](Bytes& pBytes) {
         PutU32(pBytes, RecordStart(pBytes, "Part", 4), static_cast<uint32_t>(pBytes.size() - 20));
       }},
      {"a value count too large, in the large object's part",
       [](Bytes& pBytes) { PutU32(pBytes, RecordStart(pBytes, "Values", 3) + 4, 1001); }},
      {"the objects' null record gone",
       [](Bytes& pBytes) { PutU32(pBytes, RecordStart(pBytes, "Connections", 0) - kFbxRecordHeaderSize, 7); }},
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(lCase.mWhat);
    Bytes lBytes = lWhole;
    lCase.mDamage(lBytes);
    ASSERT_NE(lBytes, lWhole);
    WriteFileBytes(lPath, lBytes);
    MemoryReader lMemory(lBytes);
    ASSERT_TRUE(lMemory.Opened());
    const std::string lInMemory = Describe(ReadTree(lMemory.File()));
    ASSERT_GT(lMemory->GetDamagedBlockCount(), 0);
    KFbxFieldFile lFbx;
    OpenDiskFile(lFbx, lPath, true);
    EXPECT_EQ(Describe(ReadTree(lFbx)), lInMemory);
    EXPECT_EQ(lFbx.GetDamagedBlockCount(), lMemory->GetDamagedBlockCount());
    EXPECT_STREQ(lFbx.GetDamagedBlockDetail().Buffer(), lMemory->GetDamagedBlockDetail().Buffer());
    lFbx.Close(nullptr, nullptr);
  }
  std::remove(lPath.c_str());
}

TEST(FbxRoundTrip, ManyFieldsAndLargeValues) {
  // Enough records to pass the writer's gathering buffer, so record headers
  // are patched both in memory and on the layer.
  std::vector<TField> lFields;
  for (int i = 0; i < 150; ++i) {
    std::vector<TValue> lValues;
    for (int v = 0; v < 400; ++v) lValues.push_back(D(i * 1000.0 + v));
    lFields.push_back(Block("Array", lValues, {Field("Index", {I(i)})}));
  }
  lFields.push_back(Field("Big", {R(std::string(2 << 20, 'b'))}));
  MemoryWriter lWriter(true);
  WriteTree(lWriter.File(), lFields);
  const Bytes lFile = lWriter.Finish();
  ExpectRoundTrip(lFields, true, lFile);
}

}  // namespace
}  // namespace zevude_2006_11_1
