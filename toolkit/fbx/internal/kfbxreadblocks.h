#ifndef ZEVUDE_FBX_INTERNAL_KFBXREADBLOCKS_H
#define ZEVUDE_FBX_INTERNAL_KFBXREADBLOCKS_H

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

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
