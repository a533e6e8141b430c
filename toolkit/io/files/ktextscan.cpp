#include "io/files/ktextscan.h"

#include <cstdint>
#include <cstring>
#include <exception>

namespace zevude_2006_11_1 {

namespace {

void SkipSpace(std::string_view& pText) {
  size_t i = 0;
  while (i < pText.size() && IsSpace(pText[i])) ++i;
  pText.remove_prefix(i);
}

}  // namespace

bool ReadWholeFile(FILE* pFile, std::string& pText) {
  pText.clear();
  if (!pFile) return false;
  std::rewind(pFile);
  // The size first, so that the text is read into storage of its size (no
  // regrowth, no copy); a stream that cannot tell is read block by block.
  size_t lRead = 0;
  if (std::fseek(pFile, 0, SEEK_END) == 0) {
    const long lSize = std::ftell(pFile);
    std::rewind(pFile);
    // A folder opened as a stream tells a size no file has (LONG_MAX here).
    if (lSize > 0 && static_cast<unsigned long>(lSize) >= pText.max_size()) return false;
    if (lSize > 0) {
      try {
        pText.resize(static_cast<size_t>(lSize));
      } catch (const std::exception&) {
        pText.clear();
        return false;
      }
      lRead = std::fread(&pText[0], 1, pText.size(), pFile);
      pText.resize(lRead);
      if (lRead < static_cast<size_t>(lSize)) return !std::ferror(pFile);
    }
  } else {
    std::rewind(pFile);
  }
  // What is left (a stream without a size, or a file that grew).
  char lBlock[65536];
  for (;;) {
    const size_t lBlockRead = std::fread(lBlock, 1, sizeof(lBlock), pFile);
    pText.append(lBlock, lBlockRead);
    if (lBlockRead < sizeof(lBlock)) break;
  }
  return !std::ferror(pFile);
}

std::string_view TrimSpace(std::string_view pText) {
  SkipSpace(pText);
  while (!pText.empty() && IsSpace(pText.back())) pText.remove_suffix(1);
  return pText;
}

namespace {

// The first byte of pText .. pEnd below kLimit (at most 128) for which
// pIsStop holds; pEnd when none. Eight bytes at a time: such bytes are rare
// in text.
template <unsigned kLimit, typename IsStop>
const char* FindStopBelow(const char* pText, const char* pEnd, IsStop pIsStop) {
  const char* lAt = pText;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  const uint64_t kOnes = 0x0101010101010101ull;
  const uint64_t kHighs = 0x8080808080808080ull;
  while (pEnd - lAt >= 8) {
    uint64_t lWord;
    std::memcpy(&lWord, lAt, 8);
    // A high bit for each byte below the limit (exact for the first such
    // byte, which is all that is used).
    const uint64_t lLow = (lWord - kOnes * kLimit) & ~lWord & kHighs;
    if (!lLow) {
      lAt += 8;
      continue;
    }
    const char* lCandidate = lAt + (__builtin_ctzll(lLow) >> 3);
    if (pIsStop(*lCandidate)) return lCandidate;
    lAt = lCandidate + 1;
  }
#endif
  while (lAt < pEnd && !(static_cast<unsigned char>(*lAt) < kLimit && pIsStop(*lAt))) ++lAt;
  return lAt;
}

}  // namespace

const char* FindLineEnd(const char* pText, const char* pEnd) {
  return FindStopBelow<'\r' + 1>(pText, pEnd,
                                  [](char pChar) { return pChar == '\n' || pChar == '\r'; });
}

const char* FindSpace(const char* pText, const char* pEnd) {
  return FindStopBelow<' ' + 1>(pText, pEnd, IsSpace);
}

std::string_view NextLine(std::string_view pText, size_t& pPosition) {
  if (pPosition >= pText.size()) return std::string_view();
  const char* const lStart = pText.data() + pPosition;
  const char* const lEnd = pText.data() + pText.size();
  const char* const lStop = FindLineEnd(lStart, lEnd);
  const std::string_view lLine(lStart, static_cast<size_t>(lStop - lStart));
  pPosition = static_cast<size_t>(PassLineEnd(lStop, lEnd) - pText.data());
  return lLine;
}

std::string_view ScanWord(std::string_view& pText) {
  SkipSpace(pText);
  const char* const lEnd = pText.data() + pText.size();
  const char* const lStop = FindSpace(pText.data(), lEnd);
  const std::string_view lWord(pText.data(), static_cast<size_t>(lStop - pText.data()));
  pText = std::string_view(lStop, static_cast<size_t>(lEnd - lStop));
  return lWord;
}

}  // namespace zevude_2006_11_1
