#include "core/files/kconfigfile.h"

#include "core/base/kasciitext.h"
#include "core/files/kcomputername.h"
#include "core/files/ktemporaryfolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/files.h"

namespace zevude_2006_11_1 {

namespace {

// Room for the computer name in the per-computer file name.
constexpr unsigned kComputerNameSize = 256;

bool IsConfigBlank(char pChar) {
  const unsigned char lByte = static_cast<unsigned char>(pChar);
  return lByte != 0 && lByte <= 32;
}

// The whole regular file pPath, when it holds at most pMost bytes, into
// pText; false when it cannot be read so (a FIFO, a device or a folder is
// never waited on nor read).
bool ReadSmallFile(const char* pPath, long pMost, std::string& pText) {
  pText.clear();
  int lError = 0;
  const int lFile = os::OpenRegularFileForReading(pPath, lError);
  if (lFile < 0) return false;
  struct stat lStatus;
  bool lRead = fstat(lFile, &lStatus) == 0 && lStatus.st_size <= pMost;
  if (lRead) pText.resize(static_cast<size_t>(lStatus.st_size));
  // Never more than the size told, even when the file grows meanwhile.
  size_t lDone = 0;
  while (lRead && lDone < pText.size()) {
    const ssize_t lGot = read(lFile, &pText[lDone], pText.size() - lDone);
    if (lGot < 0 && errno == EINTR) continue;
    if (lGot < 0) lRead = false;
    if (lGot <= 0) break;
    lDone += static_cast<size_t>(lGot);
  }
  close(lFile);
  pText.resize(lRead ? lDone : 0);
  return lRead;
}

// The line of pText that starts at pAt (its end of line dropped) into
// pLine, pAt moved past it. False at the end of the text.
bool NextLine(const std::string& pText, size_t& pAt, std::string& pLine) {
  if (pAt >= pText.size()) return false;
  size_t lEnd = pText.find('\n', pAt);
  if (lEnd == std::string::npos) lEnd = pText.size();
  pLine.assign(pText, pAt, lEnd - pAt);
  pAt = lEnd + 1;
  return true;
}

}  // namespace

KConfigFile::KConfigFile(const char* pName) {
  const char* lName = pName ? pName : "";
  mPath = GetTemporaryFolderPath();
  mFolderSet = !mPath.IsEmpty();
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
  std::string lText;
  if (pSection && pKey && mFolderSet && ReadSmallFile(mPath.Buffer(), kMostBytes, lText)) {
    std::string lLine;
    bool lInSection = false;
    for (size_t lAt = 0; !lFound && NextLine(lText, lAt, lLine);) {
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
      const char* lValue = lLine.c_str();
      while (IsConfigBlank(*lValue)) ++lValue;
      if (!StartsWithNoCase(lValue, pKey)) continue;
      lValue += std::strlen(pKey);
      while (IsConfigBlank(*lValue) || *lValue == '=') ++lValue;
      size_t lLength = std::strlen(lValue);
      while (lLength > 0 && IsConfigBlank(lValue[lLength - 1])) --lLength;
      mValue = KString(lValue, static_cast<int>(lLength));
      lFound = true;
    }
  }
  return (lFound || pDefault) ? mValue.Buffer() : nullptr;
}

}  // namespace zevude_2006_11_1
