#ifndef ZEVUDE_FBX_INTERNAL_KFBXPROPERTYFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXPROPERTYFIELDS_H

#include <cstdint>

namespace zevude_2006_11_1 {

class KFbx;
class KFbxProperty;

namespace fbxfields {

// The next values of the current field stored in pProperty by the value
// type code pValueType (bool and int and enum as 'I', float 'F', double 'D',
// three or four doubles (missing ones 0), sixteen doubles row by row, a
// string, a time); enums are stored as int. Other codes read nothing.
void ReadValue(KFbx& pFbx, KFbxProperty& pProperty, int32_t pValueType);

// The value of pProperty as the next values of the open field, by its value
// type: the counterpart of ReadValue (bool, int and enum as one int, float,
// double, three, four or sixteen doubles, a string, a time); nothing for
// other value types.
void WriteValue(KFbx& pFbx, const KFbxProperty& pProperty);

}  // namespace fbxfields
}  // namespace zevude_2006_11_1

#endif
