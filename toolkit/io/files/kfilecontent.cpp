#include "io/files/kfilecontent.h"

#include <sys/stat.h>

#include <cstdio>
#include <string_view>

#include "core/base/kbyteorder.h"
#include "io/files/kstagedfiles.h"

namespace zevude_2006_11_1 {

namespace {

constexpr size_t kHeaderTextLength = 20;
constexpr uint32_t kLowestVersion = 1000;
constexpr uint32_t kHighestVersion = 99999;
// The bytes of a file's start that FormatOfFile looks at.
constexpr size_t kStartLength = 4096;

bool IsPrintable(unsigned char pByte) { return pByte >= 0x20 && pByte <= 0x7E; }

// Past a UTF-8 byte-order mark and white space at the start of pText.
size_t FirstMeaningful(std::string_view pText) {
  size_t lAt = pText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (lAt < pText.size() && (pText[lAt] == ' ' || pText[lAt] == '\t' || pText[lAt] == '\r' ||
                                pText[lAt] == '\n')) {
    ++lAt;
  }
  return lAt;
}

// The line of pText at pAt without its blanks around it and its line end;
// pAt moves past the line end. False at the end of pText.
bool NextTrimmedLine(std::string_view pText, size_t& pAt, std::string_view& pLine) {
  if (pAt >= pText.size()) return false;
  size_t lEnd = pText.find('\n', pAt);
  if (lEnd == std::string_view::npos) lEnd = pText.size();
  std::string_view lLine = pText.substr(pAt, lEnd - pAt);
  pAt = lEnd + 1;
  while (!lLine.empty() && (lLine.front() == ' ' || lLine.front() == '\t')) lLine.remove_prefix(1);
  while (!lLine.empty() && (lLine.back() == ' ' || lLine.back() == '\t' || lLine.back() == '\r'))
    lLine.remove_suffix(1);
  pLine = lLine;
  return true;
}

// Whether pText opens with DXF groups: comments (group code 999) and then
// the group code 0 with the value SECTION.
bool StartsDxfSection(std::string_view pText) {
  size_t lAt = 0;
  std::string_view lCode;
  std::string_view lValue;
  while (NextTrimmedLine(pText, lAt, lCode) && NextTrimmedLine(pText, lAt, lValue)) {
    if (lCode == "999") continue;
    return lCode == "0" && lValue == "SECTION";
  }
  return false;
}

}  // namespace

bool ParseFbxBinaryHeader(const unsigned char* pBytes, size_t pLength,
                          KFbxBinaryHeaderFields& pFields) {
  if (!pBytes || pLength < kFbxBinaryHeaderLength || pBytes[0] == ' ') return false;
  for (size_t i = 0; i < kHeaderTextLength; ++i) {
    if (!IsPrintable(pBytes[i])) return false;
  }
  if (pBytes[20] != 0x00 || pBytes[21] != 0x1A) return false;
  const bool lSwap = pBytes[22] != 0;
  const uint32_t lVersion = LoadU32(pBytes + 23, lSwap);
  if (lVersion < kLowestVersion || lVersion > kHighestVersion) return false;
  pFields.mSwap = lSwap;
  pFields.mVersion = lVersion;
  return true;
}

bool StartsAtFbxHeaderExtension(const unsigned char* pBytes, size_t pLength) {
  if (!pBytes) return false;
  const std::string_view lText(reinterpret_cast<const char*>(pBytes), pLength);
  size_t lAt = 0;
  for (;;) {
    lAt = lText.find_first_not_of(" \t\r\n", lAt);
    if (lAt == std::string_view::npos) return false;
    if (lText[lAt] != ';') break;
    lAt = lText.find_first_of("\r\n", lAt);
    if (lAt == std::string_view::npos) return false;
  }
  constexpr std::string_view kName = "FBXHeaderExtension";
  if (lText.compare(lAt, kName.size(), kName) != 0) return false;
  lAt = lText.find_first_not_of(" \t", lAt + kName.size());
  return lAt != std::string_view::npos && lText[lAt] == ':';
}

const char* FormatOfContent(const unsigned char* pBytes, size_t pLength,
                            unsigned long long pFileSize) {
  if (!pBytes) return nullptr;
  KFbxBinaryHeaderFields lHeader;
  if (ParseFbxBinaryHeader(pBytes, pLength, lHeader)) return "fbx";
  const std::string_view lText(reinterpret_cast<const char*>(pBytes), pLength);
  const size_t lStart = FirstMeaningful(lText);
  if (lText.compare(lStart, 5, "; FBX") == 0) return "fbx";
  if (StartsAtFbxHeaderExtension(pBytes, pLength)) return "fbx";
  if (lText.compare(lStart, 1, "<") == 0 && lText.find("<COLLADA") != std::string_view::npos)
    return "dae";
  if (StartsDxfSection(lText.substr(lStart))) return "dxf";
  // A 3DS file opens with its main chunk: id 0x4D4D and its length (no more
  // than the file) in little-endian order.
  if (pLength >= 6 && pBytes[0] == 0x4D && pBytes[1] == 0x4D) {
    const uint32_t lChunk = LoadU32(pBytes + 2);
    if (lChunk >= 6 && lChunk <= pFileSize) return "3ds";
  }
  return nullptr;
}

const char* FormatOfFile(const char* pPath) {
  // The kind is told before the open and again on what opened: a FIFO put
  // in the file's place meanwhile is refused, never waited on.
  int lError = 0;
  FILE* lFile = OpenFileForReading(pPath, lError);
  struct stat lStatus;
  if (lFile && fstat(fileno(lFile), &lStatus) != 0) {
    std::fclose(lFile);
    lFile = nullptr;
  }
  if (!lFile) return nullptr;
  unsigned char lStart[kStartLength];
  const size_t lLength = std::fread(lStart, 1, sizeof(lStart), lFile);
  std::fclose(lFile);
  return FormatOfContent(lStart, lLength, static_cast<unsigned long long>(lStatus.st_size));
}

}  // namespace zevude_2006_11_1
