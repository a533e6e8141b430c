#ifndef ZEVUDE_3DS_FTK_STRDUP_H
#define ZEVUDE_3DS_FTK_STRDUP_H

#include <cstddef>

namespace zevude_2006_11_1 {

struct FtkContext;

// A copy of pString allocated with FtkMalloc (the caller frees it with
// FtkFree); null when pString is null or the allocation fails (no error is
// recorded: callers record ERR_NO_MEM).
char* FtkStrDup(const char* pString);

// The length of pString when its terminator lies within the first pLimit + 2
// bytes (at most pLimit + 1 characters). A longer string records
// ERR_STRING_TOO_LONG and gives 0; a null string records ERR_INVALID_ARG and
// gives 0. Never reads past the first pLimit + 2 bytes.
size_t FtkStringLength(FtkContext& pContext, const char* pString, size_t pLimit);

}  // namespace zevude_2006_11_1

#endif
