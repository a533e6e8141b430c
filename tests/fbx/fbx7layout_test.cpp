// Version 7 files (7.1 to 7.7) through the field file: binary files with the
// record headers of 7.1 to 7.4 and the wide ones of 7.5 on, in both byte
// orders, arrays plain and zlib-compressed, and ASCII files, all written by
// the tests' record writer from one tree of records, read back as the same
// records and values; the importer still refuses them; damaged files
// (cut, bytes changed, counts that do not fit, arrays that inflate to more
// or less than they claim) give clear errors, never a crash.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include "core/model/kzevudemanager.h"
#include "fbx7records.h"
#include "fbxtesthelpers.h"
#include "io/plugins/kfbximporter.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using namespace fbx7;

// A mesh of pColumns x pRows points off the origin, single-precision values
// (as exporters widen floats), its quads' polygon indices (the last of
// each complemented), three UV sets and a bit more, as a file of version
// pVersion writes them; an animation curve with times past 2^31 ticks;
// ids above 2^32; names with blanks; texts with quotes and line ends.
std::vector<Record> Scene(int pVersion, int pColumns, int pRows) {
  std::vector<double> lPoints;
  for (int r = 0; r < pRows; ++r) {
    for (int c = 0; c < pColumns; ++c) {
      lPoints.push_back(static_cast<float>(12.5 + c * 0.1f));
      lPoints.push_back(static_cast<float>(-3.25 + std::sin(c * 0.7 + r) * 0.37f));
      lPoints.push_back(static_cast<float>(r * 0.3f - 100.0f));
    }
  }
  std::vector<int32_t> lPolygons;
  std::vector<int32_t> lEdges;
  for (int r = 0; r + 1 < pRows; ++r) {
    for (int c = 0; c + 1 < pColumns; ++c) {
      const int32_t a = r * pColumns + c;
      lEdges.push_back(static_cast<int32_t>(lPolygons.size()));
      lPolygons.insert(lPolygons.end(), {a, a + 1, a + 1 + pColumns, ~(a + pColumns)});
    }
  }
  const auto lUvSet = [&](int pSet) {
    std::vector<double> lUvs;
    std::vector<int32_t> lIndices;
    for (size_t i = 0; i < lPolygons.size(); ++i) {
      lUvs.push_back(static_cast<float>(0.125 * pSet + i * 0.001f));
      lUvs.push_back(static_cast<float>(1.0 - i * 0.002f));
      lIndices.push_back(static_cast<int32_t>(lPolygons.size() - 1 - i));
    }
    return Record{"LayerElementUV", {Int(pSet)},
                  {{"Version", {Int(101)}},
                   {"Name", {Text(pSet == 0 ? "map one" : pSet == 1 ? "detail \"B\"" : "light\nmap")}},
                   {"MappingInformationType", {Text("ByPolygonVertex")}},
                   {"ReferenceInformationType", {Text("IndexToDirect")}},
                   {"UV", {Doubles(lUvs)}},
                   {"UVIndex", {Ints(lIndices)}}}};
  };
  const int64_t kGeometry = 2035613470432;
  const int64_t kModel = 4294967301;
  const int64_t kCurve = int64_t{1} << 40;
  const int64_t kCurveNode = -9000000000000000000;
  float lPacked;
  const uint32_t kPackedWeights = 218434821;
  std::memcpy(&lPacked, &kPackedWeights, sizeof lPacked);
  const std::string lFileId("\x28\xb3\x2a\xeb\xb6\x24\xcc\xc2\xbf\xc8\xb0\x2a\xa9\x2b\xfc\xf1", 16);
  return {
      {"FBXHeaderExtension",
       {},
       {{"FBXHeaderVersion", {Int(1003)}},
        {"FBXVersion", {Int(pVersion)}},
        {"EncryptionType", {Int(0)}},
        {"CreationTimeStamp",
         {},
         {{"Version", {Int(1000)}}, {"Year", {Int(2014)}}, {"Month", {Int(3)}}, {"Day", {Int(7)}},
          {"Hour", {Int(10)}}, {"Minute", {Int(5)}}, {"Second", {Int(9)}},
          {"Millisecond", {Int(250)}}}},
        {"Creator", {Text("a tool of 7 \"point\" x")}}}},
      {"FileId", {Raw(lFileId)}},
      {"CreationTime", {Text("2014-03-07 10:05:09:250")}},
      {"GlobalSettings",
       {},
       {{"Version", {Int(1000)}},
        {"Properties70",
         {},
         {{"P", {Text("UpAxis"), Text("int"), Text("Integer"), Text(""), Int(1)}},
          {"P", {Text("UnitScaleFactor"), Text("double"), Text("Number"), Text(""), Double(2.54)}},
          {"P", {Text("TimeSpanStop"), Text("KTime"), Text("Time"), Text(""), Long(46186158000)}},
          {"P", {Text("AmbientColor"), Text("ColorRGB"), Text("Color"), Text(""), Double(0.1),
                 Double(0.2), Double(1.0 / 3.0)}}}}}},
      {"Documents",
       {},
       {{"Count", {Int(1)}},
        {"Document",
         {Long(1234567890123), Text("Scene"), Text("Scene")},
         {{"Properties70", {}, {{"P", {Text("ActiveAnimStackName"), Text("KString"), Text(""),
                                       Text(""), Text("Take 001")}}}},
          {"RootNode", {Long(0)}}}}}},
      {"References", {}, {}},
      {"Definitions",
       {},
       {{"Version", {Int(100)}},
        {"Count", {Int(3)}},
        {"ObjectType",
         {Text("Model")},
         {{"Count", {Int(1)}},
          {"PropertyTemplate",
           {Text("FbxNode")},
           {{"Properties70", {}, {{"P", {Text("Lcl Scaling"), Text("Lcl Scaling"), Text(""), Text("A"),
                                         Double(1), Double(1), Double(1)}}}}}}}}}},
      {"Objects",
       {},
       {{"Geometry",
         {Long(kGeometry), ObjectName("Geometry", "left arm mesh"), Text("Mesh")},
         {{"Properties70", {}, {}, false},
          {"Vertices", {Doubles(lPoints)}},
          {"PolygonVertexIndex", {Ints(lPolygons)}},
          {"Edges", {Ints(lEdges)}},
          {"GeometryVersion", {Int(124)}},
          lUvSet(0),
          lUvSet(1),
          lUvSet(2),
          {"LayerElementVisibility", {Int(0)}, {{"Visibility", {Bools({1, 0, 1, 1, 0, 1})}}}}}},
        {"Model",
         {Long(kModel), ObjectName("Model", "left arm"), Text("Mesh")},
         {{"Version", {Int(232)}},
          {"Properties70",
           {},
           {{"P", {Text("Lcl Translation"), Text("Lcl Translation"), Text(""), Text("A+"),
                   Double(1.5), Double(-2.25), Double(3.125)}},
            {"P", {Text("Lcl Scaling"), Text("Lcl Scaling"), Text(""), Text("A"), Double(1),
                   Double(2), Double(0.5)}}}},
          {"Shading", {Char('T')}},
          {"Culling", {Text("CullingOff")}},
          {"LodLevel", {Short(-12345)}},
          {"Pivot", {Float(0.1f), Float(-7.5f)}}}},
        {"AnimationCurve",
         {Long(kCurve), ObjectName("AnimCurve", ""), Text("")},
         {{"Default", {Double(0.30000001192092896)}},
          {"KeyVer", {Int(4008)}},
          {"KeyTime", {Longs({0, 46186158000, 92372316000, int64_t{1} << 53 | 1})}},
          {"KeyValueFloat", {Floats({0.3f, 2.1f, -3.7f, 1e-30f})}},
          {"KeyAttrFlags", {Ints({24840})}},
          {"KeyAttrDataFloat", {Floats({0.0f, -1.5f, lPacked, 0.0f})}},
          {"KeyAttrRefCount", {Ints({4})}}}},
        {"AnimationCurveNode",
         {Long(kCurveNode), ObjectName("AnimCurveNode", "T"), Text("")},
         {{"Properties70", {}, {{"P", {Text("d|X"), Text("Number"), Text(""), Text("A"), Double(1.5)}}}}}},
        {"Video",
         {Long(99), ObjectName("Video", "wood grain"), Text("Clip")},
         {{"Content", {Raw(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))}},
          {"RelativeFilename", {Text("textures/wood grain.png")}}}}}},
      {"Connections",
       {},
       {{"C", {Text("OO"), Long(kGeometry), Long(kModel)}},
        {"C", {Text("OO"), Long(kModel), Long(0)}},
        {"C", {Text("OP"), Long(kCurveNode), Long(kModel), Text("Lcl Translation")}},
        {"C", {Text("OP"), Long(kCurve), Long(kCurveNode), Text("d|X")}}}},
      {"Takes", {}, {{"Current", {Text("Take 001")}}}},
  };
}

// The layouts the tests write: every version, binary in both byte orders
// with arrays plain, compressed from 64 stored bytes on (as exporters
// compress the large ones) or all compressed, and ASCII.
std::vector<Fbx7Layout> Layouts() {
  std::vector<Fbx7Layout> lLayouts;
  for (int lVersion = 7100; lVersion <= 7700; lVersion += 100) {
    for (const bool lBig : {false, true}) {
      for (const size_t lFrom : {SIZE_MAX, size_t{64}, size_t{0}}) {
        Fbx7Layout lLayout;
        lLayout.mVersion = lVersion;
        lLayout.mBigEndian = lBig;
        lLayout.mCompressFrom = lFrom;
        lLayouts.push_back(lLayout);
      }
    }
    Fbx7Layout lAscii;
    lAscii.mVersion = lVersion;
    lAscii.mAscii = true;
    lAscii.mAsciiWrap = lVersion == 7300 ? 7 : 0;
    lLayouts.push_back(lAscii);
  }
  return lLayouts;
}

std::string NameOf(const Fbx7Layout& pLayout) {
  return std::to_string(pLayout.mVersion) + (pLayout.mAscii ? " ascii" : " binary") +
         (pLayout.mBigEndian ? " big-endian" : "") +
         (pLayout.mCompressFrom == 0 ? " all compressed"
          : pLayout.mCompressFrom == SIZE_MAX ? "" : " large compressed");
}

// Every version and form reads back as the records and values written,
// ids above 2^32 and packed float bits kept, texts with their quotes and
// line ends, object names joined as "Class::Name"; the header extension is
// read by the open, and the bytes read are never changed.
TEST(Fbx7Layout, EveryVersionAndFormReadsTheSameRecordsAndValues) {
  for (const Fbx7Layout& lLayout : Layouts()) {
    SCOPED_TRACE(NameOf(lLayout));
    const std::vector<Record> lScene = Scene(lLayout.mVersion, 24, 9);
    const Bytes lBytes = WriteFile(lScene, lLayout);
    OpenedFile lOpened(lBytes);
    ASSERT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
    KFbxFieldFile& lFile = lOpened.File();
    EXPECT_EQ(lFile.GetVersion(), lLayout.mVersion);
    EXPECT_EQ(lFile.IsBinary(), !lLayout.mAscii);
    EXPECT_EQ(lFile.IsByteOrderReversed(), lLayout.mBigEndian);
    EXPECT_EQ(lFile.HasWideRecords(), !lLayout.mAscii && lLayout.mVersion >= 7500);
    EXPECT_EQ(lOpened.Header().mCreator, "a tool of 7 \"point\" x");
    EXPECT_EQ(lOpened.Header().mYear * 10000 + lOpened.Header().mMonth * 100 + lOpened.Header().mDay,
              20140307);
    EXPECT_EQ(ReadFile(lBytes, lScene), Describe(lScene));
    EXPECT_TRUE(lOpened.Unchanged(lBytes));
  }
}

// The scalars of a binary file convert as the one-value reads say: the
// 16-bit 'Y' reads as an int and a 64-bit one, an id above 2^31 saturates
// as an int, the type letters are the file's (the arrays' too) and an
// array read asks for its own count.
TEST(Fbx7Layout, BinaryScalarsAndArraysConvertAsTheReadsSay) {
  const std::vector<Record> lTop = {
      {"FBXHeaderExtension", {}, {{"FBXHeaderVersion", {Int(1003)}}}},
      {"Values",
       {Short(-300), Long(int64_t{5} << 33), Char('Y'), Float(2.5f), Doubles({1.5, -2.75}, 1),
        Floats({0.5f, 3e38f}), Longs({-(int64_t{1} << 40), 7}), Ints({-4, 9}, 1), Bools({1, 0, 1})}}};
  for (const int lVersion : {7400, 7500}) {
    SCOPED_TRACE(lVersion);
    Fbx7Layout lLayout;
    lLayout.mVersion = lVersion;
    OpenedFile lOpened(WriteFile(lTop, lLayout));
    ASSERT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
    KFbxFieldFile& lFile = lOpened.File();
    ASSERT_TRUE(lFile.FieldReadBegin("Values"));
    std::string lTypes;
    for (int i = 0; i < lFile.FieldReadGetCount(); ++i) {
      lTypes += lFile.FieldReadGetType();
      KFbxBinaryValue lValue;
      lFile.FieldReadBinaryValues(&lValue, 1);
    }
    EXPECT_EQ(lTypes, "YLCFdflib");
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBeginInstance("Values", 0));
    EXPECT_EQ(lFile.FieldReadArrayCount(), -1);  // a scalar is no array
    EXPECT_EQ(lFile.FieldReadInt(), -300);
    EXPECT_EQ(lFile.FieldReadInt(), 2147483647);
    EXPECT_EQ(lFile.FieldReadChar(), 'Y');
    EXPECT_EQ(lFile.FieldReadFloat(), 2.5f);
    // The doubles (compressed) as floats, ints and 64-bit ints.
    ASSERT_EQ(lFile.FieldReadArrayCount(), 2);
    int lWrongCount[3] = {};
    EXPECT_FALSE(lFile.FieldReadArray(lWrongCount, 3));
    int lInts[2] = {};
    ASSERT_TRUE(lFile.FieldReadArray(lInts, 2));
    EXPECT_EQ(lInts[0], 1);
    EXPECT_EQ(lInts[1], -2);
    // The floats as doubles, the largest float kept.
    double lWide[2] = {};
    ASSERT_TRUE(lFile.FieldReadArray(lWide, 2));
    EXPECT_EQ(lWide[1], double(3e38f));
    // The 64-bit ints as ints (saturated) and as doubles.
    int lNarrow[2] = {};
    ASSERT_TRUE(lFile.FieldReadArray(lNarrow, 2));
    EXPECT_EQ(lNarrow[0], -2147483647 - 1);
    EXPECT_EQ(lNarrow[1], 7);
    // The compressed ints widened in place to 64 bits.
    kLongLong lLongs[2] = {};
    ASSERT_TRUE(lFile.FieldReadArray(lLongs, 2));
    EXPECT_EQ(lLongs[0], -4);
    EXPECT_EQ(lLongs[1], 9);
    char lBools[3] = {};
    ASSERT_TRUE(lFile.FieldReadArray(lBools, 3));
    EXPECT_EQ(std::string(lBools, 3), std::string("\1\0\1", 3));
    EXPECT_EQ(lFile.FieldReadGetRemain(), 0);
    EXPECT_EQ(lFile.FieldReadArrayCount(), -1);
    lFile.FieldReadEnd();
  }
}

// A binary file is recognised by its structure, whatever word its writer
// put before " FBX Binary  ".
TEST(Fbx7Layout, ABinaryFileOfAnotherWriterIsRecognisedByItsStructure) {
  Fbx7Layout lLayout;
  lLayout.mWriterWord = "Qwertyu";
  lLayout.mVersion = 7500;
  const std::vector<Record> lScene = Scene(7500, 3, 3);
  EXPECT_EQ(ReadFile(WriteFile(lScene, lLayout), lScene), Describe(lScene));
}

// The field file reads versions 7100 to 7799 only; the importer takes
// those and refuses the others, naming the version it found.
class Fbx7Refusal : public ProjectFolderTest {
 protected:
  void SetUp() override {
    ProjectFolderTest::SetUp();
    mManager = CreateKZevUdeManager();
  }
  void TearDown() override {
    mManager->Destroy();
    ProjectFolderTest::TearDown();
  }
  KZevUdeManager* mManager = nullptr;
};

TEST_F(Fbx7Refusal, TheImporterTakesTheVersionsTheFieldFileReadsAndRefusesTheOthers) {
  const struct {
    int mVersion;
    bool mAscii;
    const char* mFieldFileError;  // null: the field file opens it
  } kCases[] = {
      {7400, false, nullptr},
      {7700, false, nullptr},
      {7500, true, nullptr},
      {7000, false, "FBX file version 7.0.0 is not supported in this product"},
      {8000, false, "FBX file version 8.0.0 is not supported in this product"},
      {7800, true, "FBX file version 7.8.0 is not supported in this product"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(std::to_string(lCase.mVersion) + (lCase.mAscii ? " ascii" : " binary"));
    Fbx7Layout lLayout;
    lLayout.mVersion = lCase.mVersion;
    lLayout.mAscii = lCase.mAscii;
    const Bytes lBytes = WriteFile(Scene(lCase.mVersion, 3, 2), lLayout);
    OpenedFile lOpened(lBytes);
    if (lCase.mFieldFileError) {
      EXPECT_FALSE(lOpened.IsOpen());
      EXPECT_STREQ(lOpened.File().GetLastErrorString(), lCase.mFieldFileError);
    } else {
      EXPECT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
    }
    const std::string lPath = PathOf("version seven.fbx");
    WriteFileBytes(lPath, lBytes);
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    // The versions the field file reads, the importer takes (the FBX 7
    // reader reads them); the others it refuses by their version.
    if (!lCase.mFieldFileError) {
      EXPECT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
    } else {
      EXPECT_FALSE(lImporter->Initialize(lPath.c_str()));
      EXPECT_EQ(lImporter->GetLastErrorID(), 1);
      EXPECT_STREQ(lImporter->GetLastErrorString(),
                   lCase.mVersion >= 8000 ? "FBX File version 8 is not supported in this product"
                                          : "FBX File version 7 is not supported in this product");
    }
    int lMajor = 0, lMinor = 0, lRevision = 0;
    lImporter->GetFileVersion(lMajor, lMinor, lRevision);
    EXPECT_EQ(lMajor * 1000 + lMinor * 100 + lRevision, lCase.mVersion);
    lImporter->Destroy();
  }
  // A damaged version 7 file (a right header, then zeros): the field file
  // says what is damaged, and so does the importer (the version is read).
  Bytes lDamaged = WriteFile(Scene(7400, 3, 2), Fbx7Layout());
  std::fill(lDamaged.begin() + 27, lDamaged.end(), uint8_t{0});
  OpenedFile lOpened(lDamaged);
  EXPECT_FALSE(lOpened.IsOpen());
  EXPECT_NE(std::string(lOpened.File().GetLastErrorString()).find("File is corrupted: the first record"),
            std::string::npos)
      << lOpened.File().GetLastErrorString();
  const std::string lPath = PathOf("damaged seven.fbx");
  WriteFileBytes(lPath, lDamaged);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  EXPECT_FALSE(lImporter->Initialize(lPath.c_str()));
  EXPECT_NE(std::string(lImporter->GetLastErrorString()).find("File is corrupted: the first record"),
            std::string::npos)
      << lImporter->GetLastErrorString();
  lImporter->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using namespace fbx7;

// The small scene the damage sweeps read: every kind of record and value,
// arrays compressed from 32 stored bytes on.
Fbx7Layout SmallLayout(int pVersion, bool pBigEndian) {
  Fbx7Layout lLayout;
  lLayout.mVersion = pVersion;
  lLayout.mBigEndian = pBigEndian;
  lLayout.mCompressFrom = 32;
  return lLayout;
}

// Whether the read pText of a damaged file says that it is damaged: the
// open refused it, a block or an array was refused as corrupt.
bool SaysDamaged(const std::string& pText) {
  return pText.rfind("not opened: ", 0) == 0 || pText.find("(File is corrupted") != std::string::npos;
}

// A file cut short anywhere before the end of its top level's null record
// is refused at its open, as a corrupt file that names the damage; cut
// after it (in the footer, which nothing needs) it reads whole. Both
// widths of record header, both byte orders.
TEST(Fbx7Damage, EveryCutOfABinaryFileIsRefusedOrReadWhole) {
  for (const int lVersion : {7400, 7500}) {
    {
      const bool lBig = lVersion == 7500;
      SCOPED_TRACE(std::to_string(lVersion) + (lBig ? " big-endian" : ""));
      const std::vector<Record> lScene = Scene(lVersion, 3, 2);
      std::vector<fbx7test::Fbx7RecordSpan> lSpans;
      const Bytes lFile = WriteFile(lScene, SmallLayout(lVersion, lBig), &lSpans);
      size_t lTopEnd = 0;
      for (const auto& lSpan : lSpans) lTopEnd = std::max(lTopEnd, lSpan.mEnd);
      lTopEnd += lVersion >= 7500 ? 25 : 13;
      const std::string lWhole = Describe(lScene);
      for (size_t lCut = 0; lCut < lFile.size(); ++lCut) {
        const std::string lRead = ReadFile(Bytes(lFile.begin(), lFile.begin() + long(lCut)), lScene);
        if (lCut < lTopEnd) {
          ASSERT_TRUE(lRead.rfind("not opened: ", 0) == 0) << "cut at " << lCut << "\n" << lRead;
          ASSERT_TRUE(lRead.find("File is corrupted") != std::string::npos ||
                      lRead.find("Not a file this toolkit reads") != std::string::npos)
              << "cut at " << lCut << "\n" << lRead;
        } else {
          ASSERT_EQ(lRead, lWhole) << "cut at " << lCut;
        }
      }
    }
  }
}

// Every byte of a small file changed (one way in a file of narrow record
// headers, another in one of wide ones): the read never crashes, hangs or
// reads outside the file, and never changes the bytes. A changed end
// offset or name length of a record is named as damage, or at least reads
// as other records than were written: an end offset moved to where a
// later record ends makes that one part of this one's block, which no walk
// of records can tell from a block of its own.
TEST(Fbx7Damage, EveryChangedByteOfABinaryFileReadsSafely) {
  for (const auto& lWay : {std::make_pair(7400, uint8_t{0x01}), std::make_pair(7500, uint8_t{0xff})}) {
    const int lVersion = lWay.first;
    SCOPED_TRACE(lVersion);
    const std::vector<Record> lScene = Scene(lVersion, 3, 2);
    std::vector<fbx7test::Fbx7RecordSpan> lSpans;
    const Bytes lFile = WriteFile(lScene, SmallLayout(lVersion, false), &lSpans);
    const std::string lWhole = Describe(lScene);
    const size_t lHeader = lVersion >= 7500 ? 25 : 13;
    int lHeaderBytes = 0;
    int lNamed = 0;
    for (size_t lAt = 0; lAt < lFile.size(); ++lAt) {
      Bytes lBytes = lFile;
      lBytes[lAt] ^= lWay.second;
      const std::string lRead = ReadFile(lBytes, lScene);
      ASSERT_EQ(lRead.find("bytes changed"), std::string::npos);
      for (const auto& lSpan : lSpans) {
        // (The header extension is the open's, read when found.)
        if (lSpan.mPath.rfind("FBXHeaderExtension", 0) == 0) continue;
        if (lAt == lSpan.mStart || lAt == lSpan.mStart + lHeader - 1) {
          ++lHeaderBytes;
          lNamed += SaysDamaged(lRead);
          ASSERT_TRUE(SaysDamaged(lRead) || lRead != lWhole)
              << "byte " << lAt << " of " << lSpan.mPath << " read as written";
        }
      }
    }
    // Most are named.
    EXPECT_GT(lNamed, lHeaderBytes * 4 / 5);
  }
}

// Counts that do not fit the bytes are refused where the block holding
// them is parsed, before anything is sized by them; arrays whose streams
// inflate to more or fewer bytes than they claim, or fail their checksum,
// are refused when read, naming the field, where it lies and what is
// wrong; ASCII arrays whose count disagrees with their elements too.
TEST(Fbx7Damage, CountsThatDoNotFitAndArraysThatInflateWronglyAreClearErrors) {
  std::vector<double> lFifty(50);
  for (size_t i = 0; i < lFifty.size(); ++i) lFifty[i] = 0.5 * static_cast<double>(i);
  std::vector<double> lHundred(100, -1.25);
  const auto lStream = [](const std::vector<double>& pValues) {
    return Fbx7RecordWriter::Deflate(pValues.data(), pValues.size() * sizeof(double));
  };
  Bytes lBadSum = lStream(lFifty);
  lBadSum.back() ^= 0x01;
  Bytes lGarbage(40, 0x5a);
  const struct {
    const char* mName;
    char mLetter;
    uint32_t mCount;
    uint32_t mEncoding;
    Bytes mStored;
    const char* mError;  // what the block's parse or the array's read says
  } kCases[] = {
      {"plain, bytes of another count", 'd', 5, 0, Bytes(32, 0),
       "record \"Vertices\" at offset N: an array whose element count does not fit its bytes (5)"},
      {"compressed, more than deflate gives", 'd', 1000000000, 1, lStream(lFifty),
       "record \"Vertices\" at offset N: an array whose element count does not fit its bytes "
       "(1000000000)"},
      {"an unknown encoding", 'i', 4, 2, Bytes(16, 1),
       "record \"Vertices\" at offset N: an array in an unknown encoding (2)"},
      {"inflates to fewer bytes", 'd', 100, 1, lStream(lFifty),
       "the array of \"Vertices\" at offset N inflates to fewer bytes (400) than its elements take "
       "(800)"},
      {"inflates to more bytes", 'd', 50, 1, lStream(lHundred),
       "the array of \"Vertices\" at offset N inflates to more bytes than its elements take (400)"},
      {"fails its checksum", 'd', 50, 1, lBadSum,
       "the array of \"Vertices\" at offset N is not a sound zlib stream (damaged, or its Adler-32 "
       "check fails)"},
      {"no zlib stream", 'f', 10, 1, lGarbage,
       "the array of \"Vertices\" at offset N is not a sound zlib stream (damaged, or its Adler-32 "
       "check fails)"},
  };
  for (const int lVersion : {7400, 7700}) {
    for (const auto& lCase : kCases) {
      SCOPED_TRACE(std::to_string(lVersion) + " " + lCase.mName);
      Fbx7RecordWriter lWriter(SmallLayout(lVersion, false));
      lWriter.Begin("FBXHeaderExtension").Begin("FBXVersion").Int(lVersion).End().End();
      lWriter.Begin("Objects").Begin("Geometry").Long(int64_t{7} << 36);
      lWriter.Begin("Vertices").RawArray(lCase.mLetter, lCase.mCount, lCase.mEncoding, lCase.mStored).End();
      lWriter.End().End();
      const Bytes lBytes = lWriter.Finish();
      OpenedFile lOpened(lBytes);
      ASSERT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
      KFbxFieldFile& lFile = lOpened.File();
      ASSERT_TRUE(lFile.FieldReadBegin("Objects"));
      ASSERT_TRUE(lFile.FieldReadBlockBegin());
      ASSERT_TRUE(lFile.FieldReadBegin("Geometry"));
      std::string lError;
      if (!lFile.FieldReadBlockBegin()) {
        lError = lFile.GetLastErrorString();
        EXPECT_EQ(lFile.GetDamagedBlockCount(), 1);
      } else {
        ASSERT_TRUE(lFile.FieldReadBegin("Vertices"));
        const int lCount = lFile.FieldReadArrayCount();
        ASSERT_EQ(lCount, static_cast<int>(lCase.mCount));
        // A guard on each side: nothing is written outside the array.
        std::vector<double> lValues(static_cast<size_t>(lCount) + 2, 9.0);
        EXPECT_FALSE(lFile.FieldReadArray(lValues.data() + 1, lCount));
        EXPECT_EQ(lValues.front(), 9.0);
        EXPECT_EQ(lValues.back(), 9.0);
        lError = lFile.GetLastErrorString();
        // Not read: the cursor stays at the array.
        EXPECT_EQ(lFile.FieldReadGetRemain(), 1);
      }
      // The offsets differ by version: each is named, then left out here.
      const size_t lOffset = lError.find("offset ") + 7;
      ASSERT_NE(lOffset, std::string::npos + 7) << lError;
      const size_t lDigits = lError.find_first_not_of("0123456789", lOffset);
      EXPECT_GT(lDigits, lOffset);
      lError.replace(lOffset, lDigits - lOffset, "N");
      EXPECT_NE(lError.find(lCase.mError), std::string::npos) << lError;
      EXPECT_EQ(lError.rfind("File is corrupted: ", 0), 0u) << lError;
    }
  }
}

// Wide record headers with numbers beyond what the bytes hold: a value
// count, a value list length or an end offset past 32 bits are refused as
// damage; none sizes anything.
TEST(Fbx7Damage, WideHeaderNumbersBeyondTheBytesAreRefused) {
  const struct {
    size_t mField;  // 0 end offset, 8 value count, 16 list length
    uint64_t mValue;
    const char* mError;
  } kCases[] = {
      {0, uint64_t{1} << 40, "an end offset past the end of its block (1099511627776)"},
      {8, uint64_t{1} << 40, "fewer values than the record counts (4294967295)"},
      {8, 0, "more values than the record counts (0)"},
      {16, uint64_t{1} << 40, "a name and value list passing the record's end offset"},
      {16, ~uint64_t{0}, "a name and value list passing the record's end offset"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mError);
    Fbx7RecordWriter lWriter(SmallLayout(7600, false));
    lWriter.Begin("FBXHeaderExtension").Begin("FBXVersion").Int(7600).End().End();
    lWriter.Begin("Objects").Begin("Model").Long(5).Doubles({1, 2, 3}).End().End();
    Bytes lBytes = lWriter.Finish();
    size_t lModel = 0;
    for (const auto& lSpan : lWriter.Spans()) {
      if (lSpan.mPath == "Objects/Model") lModel = lSpan.mStart;
    }
    ASSERT_GT(lModel, 0u);
    for (int i = 0; i < 8; ++i) {
      lBytes[lModel + lCase.mField + size_t(i)] = static_cast<uint8_t>(lCase.mValue >> (8 * i));
    }
    OpenedFile lOpened(lBytes);
    ASSERT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
    KFbxFieldFile& lFile = lOpened.File();
    ASSERT_TRUE(lFile.FieldReadBegin("Objects"));
    EXPECT_FALSE(lFile.FieldReadBlockBegin());
    EXPECT_NE(std::string(lFile.GetLastErrorString()).find(lCase.mError), std::string::npos)
        << lFile.GetLastErrorString();
    EXPECT_NE(std::string(lFile.GetLastErrorString()).find("record \"Model\""), std::string::npos)
        << lFile.GetLastErrorString();
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using namespace fbx7;

// What the ASCII scanner was once limited to, lifted for every version: a
// line of megabytes (a whole array on one line), integers beyond 32 bits
// read exactly as 64-bit values (and saturated as ints), values and whole
// blocks after "{" on the "{" line, an empty block on one line; in a
// version 6 file and a version 7 one alike.
TEST(Fbx7Ascii, LongLinesWideIntegersAndValuesAfterABraceReadInEveryVersion) {
  std::string lLongLine;
  std::vector<double> lExpected;
  for (int i = 0; i < 250000; ++i) {
    const double lValue = i * 0.25 - 1000.0;
    lExpected.push_back(lValue);
    lLongLine += (i ? "," : "") + Fbx7RecordWriter::Number(lValue);
  }
  ASSERT_GT(lLongLine.size(), 1u << 20);
  for (const char* lHeader : {"; FBX 6.1.0 project file\n", "; FBX 7.4.0 project file\n"}) {
    SCOPED_TRACE(lHeader);
    const std::string lText =
        std::string(lHeader) +
        "; ----------------------------------------------------\n"
        "Big: 9007199254740993,-9000000000000000000,4294967296\n"
        "Long: " + lLongLine + "\n"
        "Array: *" + std::to_string(lExpected.size()) + " {\n\ta: " + lLongLine + "\n}\n"
        "Short: *3 { a: 1,-2,3 }\n"
        "Inline: 1,2 { Child: 3 }\n"
        "Nested: { Inner: { Deep: \"x\" } }\n"
        "Empty: { }\n"
        "After: 7\n";
    OpenedFile lOpened(Bytes(lText.begin(), lText.end()));
    ASSERT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
    KFbxFieldFile& lFile = lOpened.File();
    ASSERT_TRUE(lFile.FieldReadBegin("Big"));
    EXPECT_EQ(lFile.FieldReadLongLong(), 9007199254740993LL);
    EXPECT_EQ(lFile.FieldReadLongLong(), -9000000000000000000LL);
    EXPECT_EQ(lFile.FieldReadInt(), 2147483647);
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBegin("Long"));
    ASSERT_EQ(lFile.FieldReadGetCount(), static_cast<int>(lExpected.size()));
    std::vector<double> lRead(lExpected.size());
    lFile.FieldReadDoubleArray(lRead.data(), static_cast<int>(lRead.size()));
    EXPECT_EQ(lRead, lExpected);
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBegin("Array"));
    ASSERT_EQ(lFile.FieldReadArrayCount(), static_cast<int>(lExpected.size()));
    std::fill(lRead.begin(), lRead.end(), 0.0);
    ASSERT_TRUE(lFile.FieldReadArray(lRead.data(), static_cast<int>(lRead.size())));
    EXPECT_EQ(lRead, lExpected);
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBegin("Short"));
    int lShort[3] = {};
    ASSERT_EQ(lFile.FieldReadArrayCount(), 3);
    ASSERT_TRUE(lFile.FieldReadArray(lShort, 3));
    EXPECT_EQ(lShort[0] * 100 + lShort[1] * 10 + lShort[2], 100 - 20 + 3);
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBegin("Inline"));
    EXPECT_EQ(lFile.FieldReadGetCount(), 2);
    EXPECT_EQ(lFile.FieldReadInt(), 1);
    EXPECT_EQ(lFile.FieldReadInt(), 2);
    ASSERT_TRUE(lFile.FieldReadBlockBegin());
    EXPECT_EQ(lFile.FieldReadInt("Child", 0), 3);
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBegin("Nested"));
    ASSERT_TRUE(lFile.FieldReadBlockBegin());
    ASSERT_TRUE(lFile.FieldReadBegin("Inner"));
    ASSERT_TRUE(lFile.FieldReadBlockBegin());
    EXPECT_STREQ(lFile.FieldReadString("Deep", ""), "x");
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
    ASSERT_TRUE(lFile.FieldReadBegin("Empty"));
    ASSERT_TRUE(lFile.FieldReadBlockBegin());
    EXPECT_EQ(lFile.FieldGetCount(), 0);
    lFile.FieldReadBlockEnd();
    lFile.FieldReadEnd();
    EXPECT_EQ(lFile.FieldReadInt("After", 0), 7);
  }
}

// ASCII arrays whose count disagrees with their elements, or that count
// more than an array holds, are refused before anything is sized by the
// count, naming the field.
TEST(Fbx7Ascii, ArraysWhoseCountDisagreesAreRefused) {
  const struct {
    const char* mArray;
    const char* mError;
  } kCases[] = {
      {"*5 {\n\ta: 1,2,3\n}", "counts 5 elements and its \"a\" holds 3"},
      {"*2 {\n\ta: 1,2,3\n}", "counts 2 elements and its \"a\" holds 3"},
      {"*3 {\n}", "counts 3 elements and its \"a\" holds 0"},
      {"*99999999999 {\n\ta: 1\n}", "counts more elements than an array holds"},
      {"*4", "has no block of elements"},
      {"*3 {\n\ta: 1\n\ta: 2,3\n}", "has more than one \"a\" in its block"},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mArray);
    const std::string lText = std::string("; FBX 7.7.0 project file\nVertices: ") + lCase.mArray + "\n";
    OpenedFile lOpened(Bytes(lText.begin(), lText.end()));
    ASSERT_TRUE(lOpened.IsOpen()) << lOpened.File().GetLastErrorString();
    KFbxFieldFile& lFile = lOpened.File();
    ASSERT_TRUE(lFile.FieldReadBegin("Vertices"));
    EXPECT_EQ(lFile.FieldReadArrayCount(), -1);
    const std::string lError = lFile.GetLastErrorString();
    EXPECT_EQ(lError.rfind("File is corrupted: the array of \"Vertices\" at offset ", 0), 0u) << lError;
    EXPECT_NE(lError.find(lCase.mError), std::string::npos) << lError;
    double lValues[8] = {};
    EXPECT_FALSE(lFile.FieldReadArray(lValues, 3));
    EXPECT_EQ(lFile.FieldReadGetRemain(), 1);
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using namespace fbx7;

// Every cut of an ASCII file of version 7: one that leaves a block open is
// refused naming the block; any other reads without fault (records cut
// away between blocks are simply not there, as in an ASCII file of version
// 6), never changing the bytes. Seeded changes of its bytes read without
// fault too.
TEST(Fbx7Damage, EveryCutAndSeededChangesOfAnAsciiFileReadSafely) {
  Fbx7Layout lLayout;
  lLayout.mVersion = 7500;
  lLayout.mAscii = true;
  lLayout.mAsciiWrap = 5;
  const std::vector<Record> lScene = Scene(7500, 3, 2);
  const Bytes lFile = WriteFile(lScene, lLayout);
  const std::string lText(lFile.begin(), lFile.end());
  int lRefused = 0;
  for (size_t lCut = 0; lCut < lFile.size(); ++lCut) {
    const std::string lRead = ReadFile(Bytes(lFile.begin(), lFile.begin() + long(lCut)), lScene);
    ASSERT_EQ(lRead.find("bytes changed"), std::string::npos) << "cut at " << lCut;
    const std::string lOpen = OutermostOpenBlock(lText.substr(0, lCut));
    if (!lOpen.empty()) {
      ASSERT_EQ(lRead.rfind("not opened: File is corrupted: block \"" + lOpen + "\" ", 0), 0u)
          << "cut at " << lCut << "\n" << lRead;
      ASSERT_NE(lRead.find("is not closed before the end of the file"), std::string::npos) << lRead;
      ++lRefused;
    }
  }
  EXPECT_GT(lRefused, static_cast<int>(lFile.size() / 2));
  std::mt19937 lRandom(7);
  for (int lRound = 0; lRound < 1000; ++lRound) {
    Bytes lBytes = lFile;
    const size_t lAt = lRandom() % lBytes.size();
    const char kBytes[] = {'{', '}', '"', ',', ':', '*', '\n', ';', '9', '-', 'a', ' ', '\0'};
    lBytes[lAt] = static_cast<uint8_t>(kBytes[lRandom() % sizeof kBytes]);
    const std::string lRead = ReadFile(lBytes, lScene);
    ASSERT_EQ(lRead.find("bytes changed"), std::string::npos) << "byte " << lAt;
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

using namespace fbx7;

class Fbx7Disk : public ProjectFolderTest {};

// A file of a few MB read from the disk is mapped, and a file of this size
// has its sections and small blocks read apart from the mapping (listed,
// or read into a window): it reads as the same records and values as from
// memory: headers of 7.4, little-endian, some arrays compressed; wide
// headers, big-endian.
TEST_F(Fbx7Disk, AFileOfAFewMegabytesReadsAsFromMemory) {
  for (const int lVersion : {7400, 7500}) {
    {
      const bool lBig = lVersion == 7500;
      SCOPED_TRACE(std::to_string(lVersion) + (lBig ? " big-endian" : ""));
      Fbx7Layout lLayout;
      lLayout.mVersion = lVersion;
      lLayout.mBigEndian = lBig;
      lLayout.mCompressFrom = lBig ? SIZE_MAX : size_t(512) << 10;
      std::vector<Record> lScene = Scene(lVersion, 160, 90);
      // Many small objects after the mesh: a section of many blocks.
      for (int i = 0; i < 400; ++i) {
        lScene[7].mChildren.push_back(
            Record("Model", {Long((int64_t{3} << 40) + i), ObjectName("Model", "node " + std::to_string(i)),
                             Text("Null")},
                   {Record("Version", {Int(232)}),
                    Record("Properties70", {}, {Record("P", {Text("Lcl Translation"), Text("Lcl Translation"),
                                                             Text(""), Text("A"), Double(i), Double(-i),
                                                             Double(0.5 * i)})})}));
      }
      const Bytes lBytes = WriteFile(lScene, lLayout);
      ASSERT_GT(lBytes.size(), size_t(2) << 20);
      ASSERT_LT(lBytes.size(), size_t(8) << 20);
      const std::string lPath = PathOf("large " + std::to_string(lVersion) + ".fbx");
      WriteFileBytes(lPath, lBytes);
      KFbxFieldFile lFile;
      ASSERT_TRUE(lFile.ProjectOpen(lPath.c_str(), false, true, nullptr)) << lFile.GetLastErrorString();
      std::vector<Record> lAfterHeader(lScene.begin() + 1, lScene.end());
      std::string lRead;
      ReadBack(lFile, lAfterHeader, "", lRead);
      lFile.ProjectClose();
      EXPECT_TRUE(lRead == Describe(lScene)) << "the read from the disk differs";
      EXPECT_EQ(ReadFile(lBytes, lScene), Describe(lScene));
    }
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
