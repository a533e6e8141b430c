// Text forms of the data types and the number of decimals they show.
#include <cstring>

#include "core/base/knumbertextfixed.h"
#include "core/base/knumbertextparse.h"
#include "core/base/internal/ktimetext.h"
#include "core/files/kconfigfile.h"
#include "core/engine/kdatatype.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"

namespace zevude_2006_11_1 {

namespace {

// Copies pText into pBuffer, cut to pLength - 1 characters and terminated.
bool CopyOut(const KString& pText, char* pBuffer, size_t pLength) {
  if (!pBuffer || pLength == 0) return false;
  size_t lCount = static_cast<size_t>(pText.GetLen());
  // The last byte is kept for the terminator: a pLength of 4 and the text "{1.50}" give "{1." and
  // the zero byte. A cut text still counts as success, so the caller can't tell from the result
  // that it was cut.
  if (lCount > pLength - 1) lCount = pLength - 1;
  std::memcpy(pBuffer, pText.Buffer(), lCount);
  pBuffer[lCount] = '\0';
  return true;
}

// "{v0,v1,...}" with the current number of decimals.
bool BracesToString(char* pBuffer, size_t pLength, const void* pValue, int pCount) {
  if (!pValue) return false;
  const double* lValues = static_cast<const double*>(pValue);
  const int lDecimals = GetNumericDecimalCount();
  KString lText("{");
  for (int i = 0; i < pCount; ++i) {
    if (i > 0) lText += ',';
    AppendFixed(lText, lValues[i], lDecimals);
  }
  lText += '}';
  return CopyOut(lText, pBuffer, pLength);
}

// The most numbers a braced text holds (a matrix).
const int kMostBracedValues = 16;

// Reads "{v0,v1,...}" of pCount numbers (at most kMostBracedValues) into
// pValue: "{" first, each number after optional blanks, "," between them and
// "}" after the last. A malformed text leaves pValue as it was.
bool BracesFromString(const char* pText, void* pValue, int pCount) {
  // The limit on pCount keeps the loop inside lValues, which has room for a matrix and no more.
  if (!pText || !pValue || *pText != '{' || pCount > kMostBracedValues) return false;
  // Numbers are collected here first and reach pValue only after the closing "}" is seen; parsing
  // straight into pValue would leave it half changed when a later number is malformed.
  double lValues[kMostBracedValues];
  const char* lCursor = pText + 1;
  for (int i = 0; i < pCount; ++i) {
    const char* lEnd = TextToDouble(lCursor, lValues[i]);
    if (!lEnd) return false;
    // With pCount 3 the first two numbers must be followed by "," and the third by "}". So "{1,2}"
    // fails at its second number and "{1,2,3,4}" at its third.
    if (*lEnd != (i + 1 < pCount ? ',' : '}')) return false;
    lCursor = lEnd + 1;
  }
  std::memcpy(pValue, lValues, sizeof(double) * static_cast<size_t>(pCount));
  return true;
}

}  // namespace

int GetNumericDecimalCount() {
  // The local static is initialised once, even with several threads calling, so the settings file
  // is opened a single time and later changes to it have no effect on this run.
  static const int sCount = [] {
    KConfigFile lSettings("@Application.txt");
    return TextToInt(lSettings.GetValue("NumericField", "Decimal", "2"));
  }();
  return sCount;
}

bool KDataTypeNumber::InitValue(void* pValue) const {
  if (!pValue) return false;
  *static_cast<double*>(pValue) = 0.0;
  return true;
}

bool KDataTypeNumber::FromString(const char* pText, void* pValue) const {
  if (!pValue) return false;
  *static_cast<double*>(pValue) = TextToDoubleOrZero(pText);
  return true;
}

bool KDataTypeNumber::ToString(char* pBuffer, size_t pLength, const void* pValue) const {
  if (!pValue) return false;
  KString lText;
  AppendFixed(lText, *static_cast<const double*>(pValue), GetNumericDecimalCount());
  return CopyOut(lText, pBuffer, pLength);
}

bool KDataTypeTime::InitValue(void* pValue) const {
  if (!pValue) return false;
  static_cast<KTime*>(pValue)->Set(0);
  return true;
}

bool KDataTypeTime::FromString(const char* pText, void* pValue) const {
  // The test of pValue comes first, so a null value is refused before it is dereferenced for
  // ReadTimeText.
  return pValue && ReadTimeText(pText, *static_cast<KTime*>(pValue));
}

bool KDataTypeTime::ToString(char* pBuffer, size_t pLength, const void* pValue) const {
  if (!pValue) return false;
  const KString lText(static_cast<const KTime*>(pValue)->GetTimeString(5, 0, 2).c_str());
  return CopyOut(lText, pBuffer, pLength);
}

bool KDataTypeVector::InitValue(void* pValue) const {
  if (!pValue) return false;
  // Zero bytes are 0.0 in the doubles used here, so clearing the memory sets all the components.
  std::memset(pValue, 0, 3 * sizeof(double));
  return true;
}

bool KDataTypeVector::FromString(const char* pText, void* pValue) const {
  return BracesFromString(pText, pValue, 3);
}

bool KDataTypeVector::ToString(char* pBuffer, size_t pLength, const void* pValue) const {
  return BracesToString(pBuffer, pLength, pValue, 3);
}

bool KDataTypeVector4::InitValue(void* pValue) const {
  if (!pValue) return false;
  std::memset(pValue, 0, 4 * sizeof(double));
  return true;
}

bool KDataTypeVector4::FromString(const char* pText, void* pValue) const {
  return BracesFromString(pText, pValue, 4);
}

bool KDataTypeVector4::ToString(char* pBuffer, size_t pLength, const void* pValue) const {
  return BracesToString(pBuffer, pLength, pValue, 4);
}

bool KDataTypeMatrix::InitValue(void* pValue) const {
  if (!pValue) return false;
  // All sixteen values become 0.0, the diagonal included, so the initial value is the zero matrix
  // and not the identity.
  std::memset(pValue, 0, 16 * sizeof(double));
  return true;
}

bool KDataTypeMatrix::FromString(const char* pText, void* pValue) const {
  return BracesFromString(pText, pValue, 16);
}

bool KDataTypeMatrix::ToString(char* pBuffer, size_t pLength, const void* pValue) const {
  // With 2 decimals a zero matrix takes 81 characters (16 times 4, 15 commas, 2 braces), so the
  // buffer needs 82 bytes. A shorter one loses the "}", and FromString then refuses the text.
  return BracesToString(pBuffer, pLength, pValue, 16);
}

}  // namespace zevude_2006_11_1
