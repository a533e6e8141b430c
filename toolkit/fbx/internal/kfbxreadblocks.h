#ifndef ZEVUDE_FBX_INTERNAL_KFBXREADBLOCKS_H
#define ZEVUDE_FBX_INTERNAL_KFBXREADBLOCKS_H

#include <cstring>

#include "core/base/kstring.h"
#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

// Whether two field, type or class names are the same text.
inline bool Same(const char* pA, const char* pB) { return std::strcmp(pA, pB) == 0; }

// Whether two names are the same text but for ASCII case (a null name reads
// as empty). Compared in place: no copy of either name.
inline bool SameIgnoringCase(const char* pA, const char* pB) {
  if (!pA) pA = "";
  if (!pB) pB = "";
  for (;; ++pA, ++pB) {
    const unsigned char lA = static_cast<unsigned char>(*pA);
    const unsigned char lB = static_cast<unsigned char>(*pB);
    if (lA != lB) {
      const int lLowerA = lA >= 'A' && lA <= 'Z' ? lA + ('a' - 'A') : lA;
      const int lLowerB = lB >= 'A' && lB <= 'Z' ? lB + ('a' - 'A') : lB;
      if (lLowerA != lLowerB) return false;
    }
    if (lA == 0) return true;
  }
}

// pText after its class prefix ("Model::Cube" gives "Cube"); pText itself
// when it has none.
inline const char* AfterPrefix(const char* pText) {
  const char* lSeparator = std::strstr(pText, "::");
  return lSeparator ? lSeparator + 2 : pText;
}

// Selects the next field pField of the current block and enters its block;
// false (nothing selected or entered) when either is missing.
inline bool EnterFieldBlock(KFbx& pFbx, const char* pField) {
  if (!pFbx.FieldReadBegin(pField)) return false;
  if (pFbx.FieldReadBlockBegin()) return true;
  pFbx.FieldReadEnd();
  return false;
}

// Leaves the block EnterFieldBlock entered and its field.
inline void LeaveFieldBlock(KFbx& pFbx) {
  pFbx.FieldReadBlockEnd();
  pFbx.FieldReadEnd();
}

}  // namespace zevude_2006_11_1

#endif
