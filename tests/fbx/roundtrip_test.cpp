#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fbxtesthelpers.h"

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
    Bytes lFile;
    FILE* lStream = std::fopen(lPath.c_str(), "rb");
    ASSERT_NE(lStream, nullptr);
    for (int c; (c = std::fgetc(lStream)) != EOF;) lFile.push_back(static_cast<uint8_t>(c));
    std::fclose(lStream);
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
