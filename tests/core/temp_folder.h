#ifndef ZEVUDE_TESTS_CORE_TEMP_FOLDER_H
#define ZEVUDE_TESTS_CORE_TEMP_FOLDER_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A fresh folder under the temporary folder, removed with everything in it
// when the object goes.
class TempFolder {
 public:
  TempFolder() {
    const char* lBase = std::getenv("TMPDIR");
    std::string lPattern = std::string(lBase && *lBase ? lBase : "/tmp") + "/zevude-XXXXXX";
    std::vector<char> lName(lPattern.begin(), lPattern.end());
    lName.push_back('\0');
    if (mkdtemp(lName.data())) mPath = lName.data();
  }
  ~TempFolder() {
    if (mPath.empty()) return;
    std::error_code lError;
    // Give back write permission that a test may have taken away.
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, lError);
    std::filesystem::remove_all(mPath, lError);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a final "/".
  const std::string& Path() const { return mPath; }
  // The path of pName inside the folder.
  std::string operator/(const std::string& pName) const { return mPath + "/" + pName; }

 private:
  std::string mPath;
};

// Writes pBytes to the file pPath (created or replaced).
inline void WriteFileBytes(const std::string& pPath, const std::string& pBytes) {
  std::ofstream lFile(pPath, std::ios::binary | std::ios::trunc);
  lFile.write(pBytes.data(), static_cast<std::streamsize>(pBytes.size()));
}

// The bytes of the file pPath ("" when it cannot be read).
inline std::string ReadFileBytes(const std::string& pPath) {
  std::ifstream lFile(pPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(lFile), std::istreambuf_iterator<char>());
}

#endif
