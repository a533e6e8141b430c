#ifndef ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX6FIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXWRITERFBX6FIELDS_H

#include "core/model/kfbxfieldinterface.h"

namespace zevude_2006_11_1 {

// Field helpers both FBX writers share.

// One field holding one int.
inline void WriteIntField(KFbx& pFile, const char* pName, int pValue) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteInt(pValue);
  pFile.FieldWriteEnd();
}

// One field holding one double.
inline void WriteDoubleField(KFbx& pFile, const char* pName, double pValue) {
  pFile.FieldWriteBegin(pName);
  pFile.FieldWriteDouble(pValue);
  pFile.FieldWriteEnd();
}

// One field holding the pCount doubles of pValues (none when pValues is
// null).
inline void WriteDoubles(KFbx& pFile, const char* pName, const double* pValues, int pCount) {
  pFile.FieldWriteBegin(pName);
  for (int i = 0; pValues && i < pCount; ++i) pFile.FieldWriteDouble(pValues[i]);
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
