// Damaged binary FBX files: the import fails as a corrupt file whose message
// names the block or section, the damaged record, its offset and what is
// wrong, through both readers and with or without reader options.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fbx/fields/kfbxconstants.h"
#include "io/plugins/kfbximporter.h"
#include "scene/document/kfbxscene.h"
#include "fbx5readertesthelpers.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// The largest size_t, which cannot be mistaken for a record's offset inside the file. It must be
// ruled out before the result is used as an index.
constexpr size_t kNone = static_cast<size_t>(-1);

// The offset of the record pPath names (a top-level record, then records of
// its block ...), walking the records from pStart; kNone when missing.
size_t FindRecord(const FileBytes& pBytes, const std::vector<std::string>& pPath,
                  size_t pStart = kFbxBinaryHeaderSize) {
  // End offsets and name lengths are taken from the bytes as they stand, so the callers search
  // before they damage anything.
  size_t lAt = pStart;
  // A whole record header has to fit before its fields are read.
  while (lAt + kFbxRecordHeaderSize <= pBytes.size()) {
    const uint32_t lEnd = U32At(pBytes, lAt);
    // An end offset of 0 is the null record that closes a list, so the name is not in it. An
    // offset that does not lead past the record would keep the loop on the same spot for ever.
    if (lEnd == 0 || lEnd <= lAt) return kNone;
    const size_t lLength = pBytes[lAt + 12];
    const std::string lName(pBytes.begin() + static_cast<long>(lAt + 13),
                            pBytes.begin() + static_cast<long>(lAt + 13 + lLength));
    if (lName == pPath.front()) {
      if (pPath.size() == 1) return lAt;
      // A nested block starts right behind the value list: 13 header bytes, the name, then the
      // list length stored at byte 8. A record "Obj" with one int value has its block at 13 + 3 +
      // 5 = 21 bytes from its start.
      const size_t lBlock = lAt + 13 + lLength + U32At(pBytes, lAt + 8);
      // The search goes down into the first record that matches and does not come back for a later
      // one of the same name.
      return FindRecord(pBytes, std::vector<std::string>(pPath.begin() + 1, pPath.end()), lBlock);
    }
    // End offsets count from the start of the file, so this assignment skips the record together
    // with its nested block.
    lAt = lEnd;
  }
  return kNone;
}

// Where the values of the record at pRecord start, and where they end.
size_t ValuesStart(const FileBytes& pBytes, size_t pRecord) {
  // The name's length is the single byte 12 of the record header.
  return pRecord + kFbxRecordHeaderSize + pBytes[pRecord + 12];
}
// Also the start of the nested block, when the record has one. The length comes from the bytes
// passed in, so expected offsets are worked out on the undamaged bytes.
size_t ValuesEnd(const FileBytes& pBytes, size_t pRecord) {
  return ValuesStart(pBytes, pRecord) + U32At(pBytes, pRecord + 8);
}

// The parameter is the file version handed to WriteFbxFile, which decides the reader under test.
class BinaryDamage : public Fbx5ReaderTest, public ::testing::WithParamInterface<int> {};

// Writes one good file, looks up the records to be hit, then for each case damages a fresh copy,
// imports it in both ways and compares the whole message. Comparing complete texts pins the block,
// the record, the offset and the value in parentheses together.
TEST_P(BinaryDamage, MessagesNameWhatFailedAndWhere) {
  const std::string lPath = PathOf("damaged.fbx");
  WriteFbxFile(lPath, true, TriangleScene(), GetParam());
  const FileBytes lWhole = ReadFileBytes(lPath);
  const size_t lObjects = FindRecord(lWhole, {"Objects"});
  const size_t lModel = FindRecord(lWhole, {"Objects", "Model"});
  const size_t lVertices = FindRecord(lWhole, {"Objects", "Model", "Vertices"});
  const size_t lConnections = FindRecord(lWhole, {"Connections"});
  const size_t lConnect = FindRecord(lWhole, {"Connections", "Connect"});
  const size_t lHeaderVersion = FindRecord(lWhole, {"FBXHeaderExtension", "FBXHeaderVersion"});
  const size_t lCreationTime = FindRecord(lWhole, {"CreationTime"});
  // These offsets are used as indexes in every case below, so a missing record has to stop the
  // test here.
  for (size_t lRecord :
       {lObjects, lModel, lVertices, lConnections, lConnect, lHeaderVersion, lCreationTime}) {
    ASSERT_NE(lRecord, kNone);
  }
  // The top level's null record follows "Connections".
  const size_t lTopNull = U32At(lWhole, lConnections);
  const std::string lInObjects = "File is corrupted: the block of \"Objects\", record ";
  const std::string lInModel = "File is corrupted: the block of \"Model\", record \"Vertices\" at offset ";
  const auto N = [](size_t pValue) { return std::to_string(pValue); };

  // mDamage edits a copy of the good file in place. mText is the complete message expected, built
  // from offsets in the good file, because the damage may change the very fields the offsets are
  // derived from.
  struct Case {
    const char* mWhat;
    std::function<void(FileBytes&)> mDamage;
    std::string mText;
  };
  // Damage to a record header is reported at the record's own offset, damage to a value at that
  // value's type letter; a missing value is reported where the list ends. The + 9 steps over the
  // first vertex value, a letter and eight bytes. In the creation time, + 5 skips the letter and
  // the four-byte length, and flipping the lowest bit turns one digit into another ('2' into '3'):
  // every record stays well formed and just the code behind the top level's null record disagrees.
  const std::vector<Case> kCases = {
      {"top-level end offset past the file",
       [&](FileBytes& b) { PutU32(b, lObjects, 0x7fffffff); },
       "File is corrupted: section 0, record \"Objects\" at offset " + N(lObjects) +
           ": an end offset past the end of its block (2147483647)"},
      {"nested end offset past its block",
       [&](FileBytes& b) { PutU32(b, lModel, 0x7fffffff); },
       lInObjects + "\"Model\" at offset " + N(lModel) +
           ": an end offset past the end of its block (2147483647)"},
      {"end offset before the record's end",
       [&](FileBytes& b) { PutU32(b, lModel, static_cast<uint32_t>(lModel)); },
       lInObjects + "\"Model\" at offset " + N(lModel) +
           ": an end offset that does not follow the record (" + N(lModel) + ")"},
      {"value list past the record",
       [&](FileBytes& b) { PutU32(b, lModel + 8, 0x10000); },
       lInObjects + "\"Model\" at offset " + N(lModel) +
           ": a name and value list passing the record's end offset (" + N(U32At(lWhole, lModel)) +
           ")"},
      {"unknown value type",
       [&](FileBytes& b) { b[ValuesStart(b, lVertices)] = 'Q'; },
       lInModel + N(ValuesStart(lWhole, lVertices)) + ": a value of unknown type 'Q'"},
      {"unprintable value type",
       [&](FileBytes& b) { b[ValuesStart(b, lVertices) + 9] = 0x02; },
       lInModel + N(ValuesStart(lWhole, lVertices) + 9) + ": a value of unknown type (2)"},
      {"fewer values than counted",
       [&](FileBytes& b) { PutU32(b, lVertices + 4, 99); },
       lInModel + N(ValuesEnd(lWhole, lVertices)) + ": fewer values than the record counts (99)"},
      {"more values than counted",
       [&](FileBytes& b) { PutU32(b, lVertices + 4, 1); },
       lInModel + N(ValuesStart(lWhole, lVertices) + 9) +
           ": more values than the record counts (1)"},
      {"text longer than its list",
       [&](FileBytes& b) { PutU32(b, ValuesStart(b, lConnect) + 1, 0x7fffffff); },
       "File is corrupted: the block of \"Connections\", record \"Connect\" at offset " +
           N(ValuesStart(lWhole, lConnect)) + ": a value passing the end of the value list (" +
           N(ValuesEnd(lWhole, lConnect)) + ")"},
      {"cut inside a top-level block",
       [&](FileBytes& b) { b.resize(lConnect + 5); },
       "File is corrupted: section 0, record \"Connections\" at offset " + N(lConnections) +
           ": an end offset past the end of its block (" + N(U32At(lWhole, lConnections)) + ")"},
      {"cut before the top level's null record",
       [&](FileBytes& b) { b.resize(lTopNull); },
       "File is corrupted: section 0, at offset " + N(lTopNull) +
           ": the list of records ends without its null record"},
      {"damaged header extension",
       [&](FileBytes& b) { b[ValuesStart(b, lHeaderVersion)] = 'Q'; },
       "File is corrupted: the block of \"FBXHeaderExtension\", record \"FBXHeaderVersion\" at "
       "offset " + N(ValuesStart(lWhole, lHeaderVersion)) + ": a value of unknown type 'Q'"},
      {"creation time changed",
       // The first digit of the year, after the text's letter and length.
       [&](FileBytes& b) { b[ValuesStart(b, lCreationTime) + 5] ^= 1; },
       "File is corrupted: section 0: its \"FileId\" and \"CreationTime\" do not agree with the "
       "code at offset " + N(lTopNull + kFbxRecordHeaderSize)},
  };
  for (const Case& lCase : kCases) {
    SCOPED_TRACE(lCase.mWhat);
    // A fresh copy for each case keeps one damage from adding to the next.
    FileBytes lBytes = lWhole;
    lCase.mDamage(lBytes);
    WriteFileBytes(lPath, lBytes);
    // Taken after the damaged bytes are on disk, so the check at the end of the loop covers what
    // the two imports do to the file.
    const FileSnapshot lBefore(lPath);
    EXPECT_FALSE(Import(lPath));
    // The id is the same for each kind of damage; the text alone tells them apart.
    EXPECT_EQ(mErrorId, 0);
    EXPECT_EQ(mErrorText, lCase.mText);
    // The importer asking the reader for the file's options says the same.
    EXPECT_FALSE(ImportWithFileOptions(lPath));
    EXPECT_EQ(mErrorId, 0);
    EXPECT_EQ(mErrorText, lCase.mText);
    EXPECT_TRUE(lBefore.Unchanged());
  }
  // The untouched bytes must still import, which ties the failures above to the damage and not to
  // the scene.
  WriteFileBytes(lPath, lWhole);
  EXPECT_TRUE(Import(lPath)) << mErrorText;
}

// A "Property" record damaged after sound ones of the same block (which the
// FBX 6 reader may read where they lie): the import fails as for any
// damaged block, the message naming the record.
class PropertyBlockDamage : public Fbx5ReaderTest {};

// Hits the second and the third of three records in turn, so that good records of the same block
// always come before the damaged one.
TEST_F(PropertyBlockDamage, ARecordAfterSoundOnesFailsTheRead) {
  const std::string lPath = PathOf("damaged.fbx");
  // The last record ends in a single double, which puts that value's type letter nine bytes before
  // the end of its list.
  const TField lProperties = Block(
      "Properties60", {},
      {Field("Property", {S("Lcl Rotation"), S("Lcl Rotation"), S("A"), D(5), D(6), D(7)}),
       Field("Property", {S("Lcl Scaling"), S("Lcl Scaling"), S("A"), D(2), D(3), D(4)}),
       Field("Property", {S("Visibility"), S("Visibility"), S("A"), D(0.5)})});
  WriteFbxFile(lPath, true, TriangleScene({lProperties}));
  const FileBytes lWhole = ReadFileBytes(lPath);
  const size_t lFirst = FindRecord(lWhole, {"Objects", "Model", "Properties60", "Property"});
  ASSERT_NE(lFirst, kNone);
  // Records of a block lie end to end, so the end offset of one is the start of the next.
  const size_t lSecond = U32At(lWhole, lFirst);
  const size_t lThird = U32At(lWhole, lSecond);
  // mAt is the offset of a type letter: the first value of the second record, or the only number
  // of the third. The same offset must turn up in the message.
  const struct {
    const char* mWhat;
    size_t mAt;
  } kCases[] = {
      {"the second record's name", ValuesStart(lWhole, lSecond)},
      {"the last record's value", ValuesEnd(lWhole, lThird) - 9},
  };
  for (const auto& lCase : kCases) {
    SCOPED_TRACE(lCase.mWhat);
    FileBytes lBytes = lWhole;
    // 'Q' is no value type, and since one byte replaces another, all lengths and end offsets stay
    // right.
    lBytes[lCase.mAt] = 'Q';
    WriteFileBytes(lPath, lBytes);
    EXPECT_FALSE(Import(lPath));
    EXPECT_EQ(mErrorText, "File is corrupted: the block of \"Properties60\", record \"Property\" "
                          "at offset " + std::to_string(lCase.mAt) +
                              ": a value of unknown type 'Q'");
  }
  WriteFileBytes(lPath, lWhole);
  EXPECT_TRUE(Import(lPath)) << mErrorText;
}

// A read that notes a damaged block and then reads axis fields outside the
// axes: each note and each warning is a line of its own, never two run
// together on one line.
TEST_F(PropertyBlockDamage, ANoteAndAWarningAfterItAreTwoLines) {
  // Two independent troubles are put into one file, a damaged vertex list and an axis value out of
  // range, and the importer's message is then checked line by line.
  const std::string lPath = PathOf("noted.fbx");
  std::vector<TField> lAxes;
  const char* const kNames[6] = {"UpAxis", "UpAxisSign", "FrontAxis", "FrontAxisSign", "CoordAxis",
                                 "CoordAxisSign"};
  // In the order of kNames. UpAxis gets the largest int, which is no axis, and the warning must
  // quote it.
  const int kFields[6] = {2147483647, 1, 2, 1, 0, 1};
  for (int i = 0; i < 6; ++i) lAxes.push_back(Field("Property", {S(kNames[i]), S("int"), S(""), I(kFields[i])}));
  WriteFbxFile(lPath, true,
               TriangleScene({},
                             {Block("GlobalSettings", {},
                                    {Field("Version", {I(1000)}), Block("Properties60", {}, lAxes)})},
                             {}, {"GlobalSettings"}));
  FileBytes lBytes = ReadFileBytes(lPath);
  const size_t lVertices = FindRecord(lBytes, {"Objects", "Model", "Vertices"});
  ASSERT_NE(lVertices, kNone);
  // The damage that produces the note: the first vertex value loses its type letter.
  lBytes[ValuesStart(lBytes, lVertices)] = 'Q';
  WriteFileBytes(lPath, lBytes);
  // The importer is driven by hand here because the test needs its collected message. The result
  // of Import is not checked, only what it reports.
  KFbxScene* lScene = KFbxScene::Create(mManager, "");
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  ASSERT_TRUE(lImporter->Initialize(lPath.c_str())) << lImporter->GetLastErrorString();
  lImporter->Import(*lScene);
  // Copied into a string of its own, so the text outlives the importer destroyed next.
  const std::string lMessage = lImporter->GetMessage().Buffer();
  lImporter->Destroy();
  lScene->Destroy();
  bool lAxesLine = false;
  size_t lLines = 0;
  size_t lStart = 0;
  // Cuts the message at its line ends. A last line without '\n' is counted too, as its end is then
  // the end of the text; an empty line in between would fail the prefix check.
  while (lStart < lMessage.size()) {
    size_t lEnd = lMessage.find('\n', lStart);
    if (lEnd == std::string::npos) lEnd = lMessage.size();
    const std::string lLine = lMessage.substr(lStart, lEnd - lStart);
    lStart = lEnd + 1;
    ++lLines;
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // line begins with one of the two prefixes.
    EXPECT_TRUE(lLine.rfind("Warning: ", 0) == 0 || lLine.rfind("ERROR: ", 0) == 0) << lLine;
    // The warning of the axes starts its line and ends it.
    if (lLine.find("The axis system") == std::string::npos) continue;
    lAxesLine = true;
    // If the warning had been joined to the note before it, the text would be found in this line
    // but not at its start.
    EXPECT_EQ(lLine.rfind("Warning: The axis system of the file is not valid (UpAxis 2147483647)", 0), 0u)
        << lLine;
  }
  EXPECT_TRUE(lAxesLine) << lMessage;
  // One line for the note and one for the warning at the least; the check after it makes sure the
  // note is really among them.
  EXPECT_GE(lLines, 2u) << lMessage;
  EXPECT_NE(lMessage.find("a value of unknown type 'Q'"), std::string::npos) << lMessage;
}

// The FBX 6 reader, and the FBX 5 reader for a 5.8 file in the object
// layout.
INSTANTIATE_TEST_SUITE_P(BothReaders, BinaryDamage, ::testing::Values(6100, 5800),
                         [](const ::testing::TestParamInfo<int>& pInfo) {
                           // Gives test names such as "Version6100"; googletest accepts letters,
                           // digits and underscores in this suffix.
                           return "Version" + std::to_string(pInfo.param);
                         });

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
