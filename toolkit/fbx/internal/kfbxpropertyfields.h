#ifndef ZEVUDE_FBX_INTERNAL_KFBXPROPERTYFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXPROPERTYFIELDS_H

#include <cstdint>

#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KFbx;

namespace fbxfields {

// Room for a value of any type that ReadPlainValue reads.
union PlainValue {
  PlainValue() : mDouble(0.0) {}
  bool mBool;
  int32_t mInt;
  float mFloat;
  double mDouble;
  fbxDouble3 mDouble3;
  fbxDouble4 mDouble4;
  fbxDouble44 mDouble44;
};

// The next values of the current field as a value of type pValueType into
// pValue, read as ReadValue reads them, for a bool, int, enum, float,
// double, three or four doubles or sixteen doubles; the type to store the
// value as (an enum as int). Other codes read nothing and give
// eFbxUndefined.
EFbxType ReadPlainValue(KFbx& pFbx, int32_t pValueType, PlainValue& pValue);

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
