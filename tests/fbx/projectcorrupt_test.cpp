// Damaged project files: every prefix and seeded byte changes of binary,
// enciphered and ASCII files open, read and close safely, and the file
// stays as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "fbx/fields/kfbxfieldfile.h"
#include "fbxtesthelpers.h"
#include "io/files/kfbxfileheaderinfo.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Writes one small project file per kind, damages copies of its bytes and checks that the field
// file can open, walk and close each copy. MakeFixture creates the file in the test's folder and
// returns its bytes; the damage tests cut or alter them and pass them to ReadSafely, which opens
// them from memory. An open that is refused counts as a good outcome there: what matters is that
// nothing crashes, the section list stays plausible and the input is not modified. A separate test
// shows that the undamaged fixture reads properly, without which the damage tests would prove
// little.
class ProjectCorruptInput : public ProjectFolderTest, public ::testing::WithParamInterface<Kind> {
 protected:
  // A small file with a password, a nested block, an embedded value and
  // (binary) one extension section.
  FileBytes MakeFixture() {
    const Kind lKind = GetParam();
    const std::string lPath = PathOf("fixture.fbx");
    WriteFileBytes(PathOf("media.bin"), FileBytes{1, 2, 3, 4, 5, 6, 7});
    KFbxFieldFile lFile;
    const bool lBinary = lKind != Kind::eAscii;
    EXPECT_TRUE(lFile.ProjectCreate(lPath.c_str(), lBinary, lKind == Kind::eEnciphered, nullptr));
    lFile.WritePassword("pw");
    lFile.FieldWriteBegin("Objects");
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteBegin("Model");
    lFile.FieldWriteString("Model::Box");
    lFile.FieldWriteInt(7);
    lFile.FieldWriteBlockBegin();
    lFile.FieldWriteBegin("Vertices");
    for (int i = 0; i < 6; ++i) lFile.FieldWriteDouble(i * 0.5);
    lFile.FieldWriteEnd();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    lFile.FieldWriteBegin("Content");
    lFile.FieldWriteEmbeddedFile(PathOf("media.bin").c_str(), nullptr);
    lFile.FieldWriteEnd();
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    lFile.ProjectCloseSection();
    if (lBinary) {
      EXPECT_TRUE(lFile.ProjectAppendSection(false));
      lFile.FieldWriteStringField("Summary", "extension");
      lFile.ProjectCloseSection();
    }
    // A negative ID means that no call so far has recorded an error.
    EXPECT_LT(lFile.GetLastErrorID(), 0);
    lFile.ProjectClose();
    return ReadFileBytes(lPath);
  }

  // Opens a copy of pBytes held in an allocation of exactly their size (a
  // memory file under the field file), reads every section it lists and
  // closes; the bytes must be unchanged afterwards.
  void ReadSafely(const FileBytes& pBytes) {
    // Empty input still gets one byte of storage, although OpenMemory is told that the size is 0.
    std::unique_ptr<uint8_t[]> lCopy(new uint8_t[pBytes.size() + (pBytes.empty() ? 1 : 0)]);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (!pBytes.empty()) std::memcpy(lCopy.get(), pBytes.data(), pBytes.size());
    {
      // The inner scope destroys the field file before the bytes are compared, so a change made by
      // its destructor would show too.
      KFbxFieldFile lFile;
      KFbxFileHeaderInfo lInfo;
      ASSERT_TRUE(lFile.GetBaseFile()->OpenMemory(lCopy.get(), pBytes.size(), false));
      if (lFile.ProjectOpenFile(false, false, false, &lInfo)) {
        const int lSections = lFile.GetSectionCount();
        // Every section past the first needs room for a 144-byte footer: 1000 bytes allow at most
        // 1 + 6 = 7. The bound catches damaged offsets that make the list grow without end.
        ASSERT_LE(lSections, 1 + static_cast<int>(pBytes.size() / 144));
        for (int s = 0; s < lSections; ++s) {
          if (!lFile.ProjectOpenSection(s)) continue;
          lFile.CheckPassword("pw");
          ReadTree(lFile);
          lFile.ProjectCloseSection();
        }
      }
      lFile.ProjectClose();
    }
    ASSERT_TRUE(pBytes.empty() || std::memcmp(lCopy.get(), pBytes.data(), pBytes.size()) == 0);
  }
};

TEST_P(ProjectCorruptInput, TheFixtureReadsWhole) {
  const FileBytes lBytes = MakeFixture();
  WriteFileBytes(PathOf("whole.fbx"), lBytes);
  KFbxFieldFile lFile;
  ASSERT_TRUE(lFile.ProjectOpenDirect(PathOf("whole.fbx").c_str(), false, true, nullptr))
      << lFile.GetLastErrorString();
  // MakeFixture calls WritePassword for all three kinds, but only the binary forms store a
  // password.
  EXPECT_EQ(lFile.IsPasswordProtected(), GetParam() != Kind::eAscii);
  ASSERT_TRUE(lFile.FieldReadBegin("Objects"));
  ASSERT_TRUE(lFile.FieldReadBlockBegin());
  EXPECT_EQ(lFile.FieldGetInstanceCount("Model"), 1);
}

TEST_P(ProjectCorruptInput, EveryPrefixOpensSafely) {
  const FileBytes lBytes = MakeFixture();
  // Runs from the empty file to one byte short of the whole; the whole file has its own test
  // above.
  for (size_t lLength = 0; lLength < lBytes.size(); ++lLength) {
    SCOPED_TRACE(lLength);
    ReadSafely(FileBytes(lBytes.begin(), lBytes.begin() + static_cast<long>(lLength)));
    // A failed ASSERT in ReadSafely leaves only that function, so the loop has to stop itself or
    // the same failure repeats for every longer prefix.
    if (HasFatalFailure()) return;
  }
}

TEST_P(ProjectCorruptInput, SeededByteChangesOpenSafely) {
  const FileBytes lBytes = MakeFixture();
  std::mt19937 lRandom(20070301u);
  // Both bounds are inclusive, hence the size minus one.
  std::uniform_int_distribution<size_t> lWhere(0, lBytes.size() - 1);
  std::uniform_int_distribution<int> lValue(0, 255);
  for (int lRound = 0; lRound < 400; ++lRound) {
    SCOPED_TRACE(lRound);
    FileBytes lChanged = lBytes;
    // Rounds 0, 1 and 2 draw 1, 2 and 3 changes, and round 3 starts again at 1. Fewer bytes may
    // really differ, since a draw can repeat a position or the value already there.
    const int lChanges = 1 + lRound % 3;
    for (int c = 0; c < lChanges; ++c) {
      lChanged[lWhere(lRandom)] = static_cast<uint8_t>(lValue(lRandom));
    }
    ReadSafely(lChanged);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProjectCorruptInput,
                         ::testing::Values(Kind::eAscii, Kind::eBinary, Kind::eEnciphered),
                         [](const ::testing::TestParamInfo<Kind>& pInfo) {
                           return std::string(pInfo.param == Kind::eAscii    ? "Ascii"
                                              : pInfo.param == Kind::eBinary ? "Binary"
                                                                             : "Enciphered");
                         });

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
