/*
 * Heap copies of C strings, plus a length check that stops reading shortly past its limit.
 */
#include "3ds/ftk/strdup.h"

#include "3ds/ftk/3dsfile.h"

#include <cstring>

namespace zevude_2006_11_1 {

char* FtkStrDup(const char* pString) {
  if (!pString) return nullptr;
  size_t lSize = std::strlen(pString) + 1;
  char* lCopy = static_cast<char*>(FtkMalloc(__FILE__, __LINE__, lSize));
  if (lCopy) std::memcpy(lCopy, pString, lSize);
  return lCopy;
}

size_t FtkStringLength(FtkContext& pContext, const char* pString, size_t pLimit) {
  if (!pString) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return 0;
  }
  // With a pLimit of 10, up to 12 bytes are examined: 11 characters pass, 12 are too long.
  size_t lLength = strnlen(pString, pLimit + 2);
  if (lLength == pLimit + 2) {
    FtkPushError(pContext, ERR_STRING_TOO_LONG);
    return 0;
  }
  return lLength;
}

}  // namespace zevude_2006_11_1
