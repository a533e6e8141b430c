#ifndef ZEVUDE_FBX_INTERNAL_KFBXREADBLOCKS_H
#define ZEVUDE_FBX_INTERNAL_KFBXREADBLOCKS_H

#include <cstring>

#include "core/base/kasciitext.h"
#include "core/base/kstring.h"
#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

// Whether two field, type or class names are the same text.
inline bool Same(const char* pA, const char* pB) { return std::strcmp(pA, pB) == 0; }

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
