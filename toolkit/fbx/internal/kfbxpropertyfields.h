#ifndef ZEVUDE_FBX_INTERNAL_KFBXPROPERTYFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXPROPERTYFIELDS_H

#include <cstdint>
#include <new>

#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KFbx;

namespace fbxfields {

// Room for a value of any type that ReadFixedSizeValue reads.
union FixedSizeValue {
  FixedSizeValue() : mDouble(0.0) {}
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
// eFbxUndefined. pValues is the field file (KFbx) or anything that reads
// the current field's next values as its FieldReadInt, FieldReadFloat,
// FieldReadDouble and FieldReadDoubleArray do.
template <typename Values>
EFbxType ReadFixedSizeValue(Values& pValues, int32_t pValueType, FixedSizeValue& pValue) {
  switch (pValueType) {
    case eFbxBool:
      pValue.mBool = pValues.FieldReadInt() != 0;
      return eFbxBool;
    case eFbxInt:
    case eFbxEnum:
      pValue.mInt = pValues.FieldReadInt();
      return eFbxInt;
    case eFbxFloat:
      pValue.mFloat = pValues.FieldReadFloat();
      return eFbxFloat;
    case eFbxDouble:
      pValue.mDouble = pValues.FieldReadDouble();
      return eFbxDouble;
    case eFbxDouble3:
      // Values past the last read as 0.
      new (&pValue.mDouble3) fbxDouble3();
      pValues.FieldReadDoubleArray(pValue.mDouble3.mData, 3);
      return eFbxDouble3;
    case eFbxDouble4:
      new (&pValue.mDouble4) fbxDouble4();
      pValues.FieldReadDoubleArray(pValue.mDouble4.mData, 4);
      return eFbxDouble4;
    case eFbxDouble44:
      new (&pValue.mDouble44) fbxDouble44();
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) pValue.mDouble44[r][c] = pValues.FieldReadDouble();
      }
      return eFbxDouble44;
    default:
      return eFbxUndefined;
  }
}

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
