// Golden text files: tests that describe what the toolkit does as lines of
// text compare them with a file stored in tests/data/, which today's code
// wrote. With the environment variable ZEVUDE_UPDATE_FIXTURES set the test
// writes the file anew from what it sees instead of failing on a difference.
//
// Number texts are exact and locale-independent: std::to_chars in its
// shortest round-trip form, "inf", "-inf" and "nan" for the special values.
#ifndef ZEVUDE_TESTS_CORE_GOLDEN_TEXT_H
#define ZEVUDE_TESTS_CORE_GOLDEN_TEXT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace zevude_2006_11_1 {
namespace golden {

template <typename T>
std::string Number(T pValue) {
  if constexpr (std::is_floating_point<T>::value) {
    if (std::isnan(pValue)) return "nan";
    if (std::isinf(pValue)) return pValue < 0 ? "-inf" : "inf";
  }
  char lBuffer[64];
  const std::to_chars_result lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue);
  return std::string(lBuffer, lResult.ptr);
}

// pCount numbers joined by ",".
template <typename T>
std::string Numbers(const T* pValues, int pCount) {
  std::string lText;
  for (int i = 0; i < pCount; ++i) {
    if (i) lText += ',';
    lText += Number(pValues[i]);
  }
  return lText;
}

// pText with '\\', '"', control characters and bytes above 126 escaped,
// between double quotes; "null" for a null text.
inline std::string Quoted(const char* pText) {
  if (!pText) return "null";
  std::string lText = "\"";
  static const char kHex[] = "0123456789abcdef";
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(pText); *c; ++c) {
    if (*c == '\\' || *c == '"') {
      lText += '\\';
      lText += static_cast<char>(*c);
    } else if (*c < 32 || *c > 126) {
      lText += "\\x";
      lText += kHex[*c >> 4];
      lText += kHex[*c & 15];
    } else {
      lText += static_cast<char>(*c);
    }
  }
  return lText + "\"";
}

inline std::string Hex(uint32_t pValue) {
  char lBuffer[16];
  const std::to_chars_result lResult = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), pValue, 16);
  return "0x" + std::string(lBuffer, lResult.ptr);
}

inline std::string DataPath(const std::string& pName) {
  return std::string(ZEVUDE_TEST_DATA_DIR) + "/" + pName;
}

inline std::vector<std::string> SplitLines(const std::string& pText) {
  std::vector<std::string> lLines;
  std::istringstream lStream(pText);
  for (std::string lLine; std::getline(lStream, lLine);) lLines.push_back(lLine);
  return lLines;
}

// Compares pActual with the golden file pName (relative to tests/data/);
// a difference fails the test with the first differing lines. With
// ZEVUDE_UPDATE_FIXTURES set, writes pActual to the file instead.
inline void ExpectGolden(const std::string& pName, const std::string& pActual) {
  const std::string lPath = DataPath(pName);
  if (std::getenv("ZEVUDE_UPDATE_FIXTURES")) {
    std::ofstream lOut(lPath, std::ios::binary | std::ios::trunc);
    ASSERT_TRUE(lOut.good()) << "cannot write " << lPath;
    lOut << pActual;
    return;
  }
  std::ifstream lIn(lPath, std::ios::binary);
  ASSERT_TRUE(lIn.good()) << "missing golden file " << lPath
                          << " (run with ZEVUDE_UPDATE_FIXTURES=1 to write it)";
  std::ostringstream lBuffer;
  lBuffer << lIn.rdbuf();
  const std::string lExpected = lBuffer.str();
  if (lExpected == pActual) return;

  const std::vector<std::string> lWant = SplitLines(lExpected);
  const std::vector<std::string> lHave = SplitLines(pActual);
  std::ostringstream lReport;
  int lShown = 0;
  const size_t lCount = std::max(lWant.size(), lHave.size());
  for (size_t i = 0; i < lCount && lShown < 12; ++i) {
    const std::string* lA = i < lWant.size() ? &lWant[i] : nullptr;
    const std::string* lB = i < lHave.size() ? &lHave[i] : nullptr;
    if (lA && lB && *lA == *lB) continue;
    lReport << "line " << (i + 1) << "\n  golden: " << (lA ? *lA : "<none>")
            << "\n  now:    " << (lB ? *lB : "<none>") << "\n";
    ++lShown;
  }
  ADD_FAILURE() << pName << " differs (" << lWant.size() << " golden lines, " << lHave.size()
                << " now):\n"
                << lReport.str();
}

}  // namespace golden
}  // namespace zevude_2006_11_1

#endif
