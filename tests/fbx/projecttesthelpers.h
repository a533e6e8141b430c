#ifndef ZEVUDE_TESTS_FBX_PROJECTTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_PROJECTTESTHELPERS_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fbx/fields/kfbxfieldfile.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

using FileBytes = std::vector<uint8_t>;

// A fresh folder per test, removed afterwards.
class ProjectFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* lInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string lName = std::string(lInfo->test_suite_name()) + "_" + lInfo->name();
    for (char& lChar : lName) {
      if (lChar == '/') lChar = '_';
    }
    // The process id keeps checkouts tested side by side apart.
    mFolder = std::filesystem::temp_directory_path() /
              ("zevude_fbx_" + std::to_string(::getpid()) + "_" + lName);
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
  }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  // pName inside the test's folder.
  std::string PathOf(const std::string& pName) const { return (mFolder / pName).string(); }

  std::filesystem::path mFolder;
};

// The three forms of a field file.
enum class Kind { eAscii, eBinary, eEnciphered };

inline FileBytes ReadFileBytes(const std::string& pPath) {
  std::ifstream lIn(pPath, std::ios::binary);
  return FileBytes((std::istreambuf_iterator<char>(lIn)), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& pPath, const FileBytes& pBytes) {
  std::ofstream lOut(pPath, std::ios::binary | std::ios::trunc);
  lOut.write(reinterpret_cast<const char*>(pBytes.data()),
             static_cast<std::streamsize>(pBytes.size()));
}

// The bytes of pPath as text; empty when it cannot be read.
inline std::string ReadFileText(const std::string& pPath) {
  const FileBytes lBytes = ReadFileBytes(pPath);
  return std::string(lBytes.begin(), lBytes.end());
}

inline void WriteFileText(const std::string& pPath, const std::string& pText) {
  WriteFileBytes(pPath, FileBytes(pText.begin(), pText.end()));
}

// Offset of the first occurrence of pText in pBytes, npos when absent.
inline size_t FindText(const FileBytes& pBytes, const std::string& pText, size_t pFrom = 0) {
  if (pText.empty() || pBytes.size() < pText.size()) return std::string::npos;
  for (size_t i = pFrom; i + pText.size() <= pBytes.size(); ++i) {
    if (std::memcmp(pText.data(), &pBytes[i], pText.size()) == 0) return i;
  }
  return std::string::npos;
}

// The file's bytes and modification time, to show that reading left it alone.
struct FileSnapshot {
  explicit FileSnapshot(const std::string& pPath)
      : mPath(pPath),
        mBytes(ReadFileBytes(pPath)),
        mTime(std::filesystem::last_write_time(pPath)) {}
  bool Unchanged() const {
    return ReadFileBytes(mPath) == mBytes && std::filesystem::last_write_time(mPath) == mTime;
  }
  std::string mPath;
  FileBytes mBytes;
  std::filesystem::file_time_type mTime;
};

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
