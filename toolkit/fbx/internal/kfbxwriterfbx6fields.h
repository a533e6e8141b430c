#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX6FIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX6FIELDS_H

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {


// One field holding one int.
inline void WriteIntField(KFbx& pFile, const char* pName, int pValue) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteInt(pValue);
  pFile.FieldWriteEnd();
}

// A field with a text value (or none when pValue is null) opening a block.
inline void BeginBlockField(KFbx& pFile, const char* pName, const char* pValue = nullptr,
                            const char* pSecond = nullptr) {
  pFile.FieldWriteBegin(pName);
  if (pValue) pFile.FieldWriteString(pValue);
  if (pSecond) pFile.FieldWriteString(pSecond);
  pFile.FieldWriteBlockBegin();
}

inline void EndBlockField(KFbx& pFile) {
  pFile.FieldWriteBlockEnd();
  pFile.FieldWriteEnd();
}

}  // namespace zevude_2006_11_1

#endif
