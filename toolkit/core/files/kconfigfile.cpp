#include "core/files/kconfigfile.h"

#include "core/base/kasciitext.h"
#include "core/files/kcomputername.h"
#include "core/files/ktemporaryfolder.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace zevude_2006_11_1 {

namespace {

// Room for the computer name in the per-computer file name.
constexpr unsigned kComputerNameSize = 256;

bool IsConfigBlank(char pChar) {
  const unsigned char lByte = static_cast<unsigned char>(pChar);
  return lByte != 0 && lByte <= 32;
}

// Reads one line of any length, its end of line included, into pLine. False
// at the end of the file with nothing read.
bool ReadLine(FILE* pFile, std::string& pLine) {
  pLine.clear();
  char lChunk[512];
  while (std::fgets(lChunk, sizeof lChunk, pFile)) {
    pLine += lChunk;
    if (!pLine.empty() && pLine.back() == '\n') break;
  }
  return !pLine.empty();
}

}  // namespace

KConfigFile::KConfigFile(const char* pName) {
  const char* lName = pName ? pName : "";
  mPath = GetTemporaryFolderPath();
  mPath += "/";
  if (lName[0] == '@') {
    char lComputer[kComputerNameSize];
    GetLocalComputerName(lComputer, kComputerNameSize);
    mPath += lComputer;
    mPath += ".";
    mPath += lName + 1;
  } else {
    mPath += lName;
  }
}

KConfigFile::~KConfigFile() = default;

const char* KConfigFile::GetValue(const char* pSection, const char* pKey,
                                  const char* pDefault) {
  if (pDefault) mValue = pDefault;
  bool lFound = false;
  FILE* lFile = (pSection && pKey) ? std::fopen(mPath.Buffer(), "r") : nullptr;
  if (lFile) {
    std::string lLine;
    bool lInSection = false;
    while (!lFound && ReadLine(lFile, lLine)) {
      // Text stops at the first NUL byte or the start of a comment.
      lLine.resize(std::strlen(lLine.c_str()));
      const size_t lComment = lLine.find(';');
      if (lComment != std::string::npos) lLine.resize(lComment);
      const size_t lOpen = lLine.find('[');
      if (lOpen != std::string::npos && lLine.find(']') != std::string::npos) {
        lInSection = StartsWithNoCase(lLine.c_str() + lOpen + 1, pSection);
        continue;
      }
      if (!lInSection) continue;
      const char* lText = lLine.c_str();
      while (IsConfigBlank(*lText)) ++lText;
      if (!StartsWithNoCase(lText, pKey)) continue;
      lText += std::strlen(pKey);
      while (IsConfigBlank(*lText) || *lText == '=') ++lText;
      size_t lLength = std::strlen(lText);
      while (lLength > 0 && IsConfigBlank(lText[lLength - 1])) --lLength;
      mValue = KString(lText, static_cast<int>(lLength));
      lFound = true;
    }
    std::fclose(lFile);
  }
  return (lFound || pDefault) ? mValue.Buffer() : nullptr;
}

}  // namespace zevude_2006_11_1
