#include "core/files/kcomputername.h"
#include "core/files/kconfigfile.h"
#include "core/files/ktemporaryfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../io/io_test_util.h"
#include "temp_folder.h"

using namespace zevude_2006_11_1;

namespace {

// A fresh folder made the toolkit's temporary folder for the test's length.
class ConfigFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(mTemp.Path().empty());
    mFolder = mTemp.Path();
    SetTemporaryFolderPath(mFolder.c_str());
  }
  void TearDown() override { SetTemporaryFolderPath(nullptr); }
  void Write(const std::string& pName, const std::string& pText) {
    WriteFileBytes(mTemp / pName, pText);
  }
  TempFolder mTemp;
  std::string mFolder;
};

std::string Text(const char* pValue) { return pValue ? pValue : "(null)"; }

TEST_F(ConfigFolder, LookupsBySectionAndKeyPrefix) {
  Write("Settings.txt",
        "Decimal = 9 ; before any section\n"
        "[Other]\n"
        "Decimal = 7\n"
        "[NumericField] ; the number format\n"
        "  Decimal = 3 ; three places\n"
        "Decimal = 4\n"
        "Empty =\n"
        "Tabs==\t value with inner blanks\t\t\r\n"
        "café=crème\n"
        "Looooong = " + std::string(10000, 'x') + "\n"
        "[Numbers]\n"
        "Width = 12\n");
  KConfigFile lConfig("Settings.txt");
  EXPECT_EQ(std::string(lConfig.GetPath()), mFolder + "/Settings.txt");
  struct Case {
    const char* mSection;
    const char* mKey;
    const char* mDefault;
    std::string mExpected;
  };
  const Case lCases[] = {
      {"NumericField", "Decimal", "2", "3"},   // first match wins, comment removed
      {"numericfield", "DECIMAL", "2", "3"},   // case ignored
      // A key that starts the line's key matches it; the rest of that key is
      // taken as part of the value.
      {"NumericField", "Dec", "2", "imal = 3"},
      {"Numeric", "Decimal", "2", "3"},        // section prefix
      {"Other", "Decimal", "2", "7"},
      {"NumericField", "Empty", "2", ""},       // blank value
      {"NumericField", "Tabs", nullptr, "value with inner blanks"},
      {"NumericField", "café", nullptr, "crème"},  // bytes above 127 are text
      {"NumericField", "Looooong", nullptr, std::string(10000, 'x')},
      {"Num", "Width", nullptr, "12"},  // "Num" matches both NumericField and Numbers
      {"Numbers", "Width", nullptr, "12"},
      {"NumericField", "Width", "none", "none"},
      {"NumericField", "Width", nullptr, "(null)"},
      {"Missing", "Decimal", "2", "2"},         // lines before any section never match
  };
  for (const Case& lCase : lCases) {
    SCOPED_TRACE(std::string(lCase.mSection) + "/" + lCase.mKey);
    EXPECT_EQ(Text(lConfig.GetValue(lCase.mSection, lCase.mKey, lCase.mDefault)), lCase.mExpected);
  }
  EXPECT_EQ(Text(lConfig.GetValue(nullptr, "Decimal", "2")), "2");
  EXPECT_EQ(Text(lConfig.GetValue("NumericField", nullptr, nullptr)), "(null)");
}

TEST_F(ConfigFolder, MissingFileGivesTheDefault) {
  KConfigFile lConfig("Absent.txt");
  EXPECT_EQ(Text(lConfig.GetValue("NumericField", "Decimal", "2")), "2");
  EXPECT_EQ(lConfig.GetValue("NumericField", "Decimal", nullptr), nullptr);
}

TEST_F(ConfigFolder, PerComputerFileName) {
  char lComputer[256];
  ASSERT_TRUE(GetLocalComputerName(lComputer, sizeof lComputer));
  Write(std::string(lComputer) + ".Application.txt", "[NumericField]\nDecimal=5\n");
  KConfigFile lConfig("@Application.txt");
  EXPECT_EQ(std::string(lConfig.GetPath()), mFolder + "/" + lComputer + ".Application.txt");
  EXPECT_EQ(Text(lConfig.GetValue("NumericField", "Decimal", "2")), "5");
}

// What another program may have put at the settings file's name: a FIFO, a
// link to a device that never ends, a file too large to be settings, a
// folder. None is read and nothing waits: the default is given. Before,
// the FIFO blocked every number-to-text conversion of the process for
// ever, and the link to /dev/zero spun for ever.
TEST_F(ConfigFolder, OnlyASmallRegularFileIsRead) {
  const std::string lSettings = "[NumericField]\nDecimal=5\n";
  ASSERT_EQ(mkfifo((mTemp / "Fifo.txt").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (mTemp / "Zero.txt").c_str()), 0);
  Write("Large.txt", lSettings + std::string(KConfigFile::kMostBytes, ';'));
  ASSERT_TRUE(std::filesystem::create_directory(mTemp / "Folder.txt"));
  Write("Small.txt", lSettings + std::string(KConfigFile::kMostBytes - lSettings.size(), ';'));
  for (const char* lName : {"Fifo.txt", "Zero.txt", "Large.txt", "Folder.txt"}) {
    SCOPED_TRACE(lName);
    zevude_2006_11_1::test::WaitingPeer lWriter(mTemp / "Fifo.txt", false);
    EXPECT_EQ(Text(KConfigFile(lName).GetValue("NumericField", "Decimal", "2")), "2");
    EXPECT_FALSE(lWriter.Released());
  }
  // Up to the bound, a file is read.
  EXPECT_EQ(Text(KConfigFile("Small.txt").GetValue("NumericField", "Decimal", "2")), "5");
}

// Without a temporary folder the path lies in the root folder, where any
// program may have put anything: nothing is read there. The file named
// here is one the test can make, reached from the root.
TEST(KConfigFile, NothingIsReadWithoutATemporaryFolder) {
  TempFolder lTemp;
  ASSERT_FALSE(lTemp.Path().empty());
  WriteFileBytes(lTemp / "Settings.txt", "[NumericField]\nDecimal=5\n");
  const std::string lFromRoot = (lTemp / "Settings.txt").substr(1);
  SetTemporaryFolderPath(lTemp.Path().c_str());
  EXPECT_EQ(Text(KConfigFile("Settings.txt").GetValue("NumericField", "Decimal", "2")), "5");
  SetTemporaryFolderPath(nullptr);
  KConfigFile lConfig(lFromRoot.c_str());
  EXPECT_EQ(std::string(lConfig.GetPath()), lTemp / "Settings.txt");
  EXPECT_EQ(Text(lConfig.GetValue("NumericField", "Decimal", "2")), "2");
}

TEST(KConfigFile, PathInTheDefaultFolder) {
  SetTemporaryFolderPath(nullptr);
  EXPECT_EQ(std::string(KConfigFile("Application.txt").GetPath()), "/Application.txt");
  SetTemporaryFolderPath("C:\\Backup");
  EXPECT_EQ(std::string(GetTemporaryFolderPath()), "C:/Backup");
  EXPECT_EQ(std::string(KConfigFile("a.txt").GetPath()), "C:/Backup/a.txt");
  SetTemporaryFolderPath(nullptr);
  EXPECT_EQ(std::string(GetTemporaryFolderPath()), "");
}

TEST(GetLocalComputerName, SmallBufferGivesQuestionMark) {
  char lName[256];
  ASSERT_TRUE(GetLocalComputerName(lName, sizeof lName));
  EXPECT_GT(std::strlen(lName), 0u);
  char lSmall[2] = {'x', 'x'};
  EXPECT_FALSE(GetLocalComputerName(lSmall, sizeof lSmall));
  EXPECT_STREQ(lSmall, "?");
  EXPECT_FALSE(GetLocalComputerName(nullptr, 10));
}

}  // namespace
