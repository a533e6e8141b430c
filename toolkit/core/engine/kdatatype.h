#ifndef ZEVUDE_CORE_KDATATYPE_H
#define ZEVUDE_CORE_KDATATYPE_H

#include <cstddef>
#include <cstdint>

namespace zevude_2006_11_1 {

// A data type says what a property's value means beyond its storage ("Lcl
// Translation" and "Color" are both three doubles). Each type knows the size
// and member count of its value, how to initialise it, how to read and write
// it as text and what its members are called. Types are found by name in a
// table sorted by name; the 47 built-in types are made and registered on
// first use of the table (of any thread, once), in a fixed order, and live
// for the whole run. Any thread may register and look up types at any time:
// the built-in part of the table never changes, and the types registered
// beyond it are added and found under the table's lock.
//
// Values: a number is one double, a vector three doubles, a vector4 four, a
// matrix sixteen (row by row), a time a KTime.
class KDataType {
 public:
  // Stores pName (a static text, null reads as ""), size and member count 0,
  // itself as base type; with pRegister the type joins the sorted table
  // (RegisterKDataType).
  explicit KDataType(const char* pName, bool pRegister = false);
  virtual ~KDataType();

  KDataType(const KDataType&) = delete;
  KDataType& operator=(const KDataType&) = delete;

  // Sets the value at pValue to the type's initial value; false here.
  virtual bool InitValue(void* pValue) const;
  // Reads pText into the value at pValue; false here and for malformed text
  // (which leaves the value as it was).
  virtual bool FromString(const char* pText, void* pValue) const;
  // Writes the value's text into pBuffer of pLength bytes, cut to
  // pLength - 1 characters and always terminated (nothing for a null buffer
  // or a length of 0); false here.
  virtual bool ToString(char* pBuffer, size_t pLength, const void* pValue) const;
  // The name of member pIndex, "?" outside the member list; null here.
  virtual const char* GetMemberName(int pIndex) const;

  int32_t GetValueSize() const { return mValueSize; }
  int32_t GetMemberCount() const { return mMemberCount; }
  const char* GetName() const { return mName; }
  // The root type of the type's family ("Number", "Time", "Vector",
  // "Vector4", "Matrix"); a root, and a bare KDataType, is its own base.
  KDataType* GetBaseType() const { return mBaseType; }

 protected:
  KDataType(const char* pName, bool pRegister, int32_t pValueSize, int32_t pMemberCount,
            KDataType* pBaseType);

 private:
  int32_t mValueSize;
  int32_t mMemberCount;
  const char* mName;
  KDataType* mBaseType;
};

// The five root types. Their constructors with a name make further types of
// the family (base type: the family's root).
class KDataTypeNumber : public KDataType {
 public:
  KDataTypeNumber();
  KDataTypeNumber(const char* pName, bool pRegister);
  // 0.0.
  bool InitValue(void* pValue) const override;
  // atof of the text; true (also for a text without a number, which reads 0).
  bool FromString(const char* pText, void* pValue) const override;
  // "%.Nf", N = GetNumericDecimalCount().
  bool ToString(char* pBuffer, size_t pLength, const void* pValue) const override;
  const char* GetMemberName(int pIndex) const override;
};

class KDataTypeTime : public KDataType {
 public:
  KDataTypeTime();
  // 0 ticks.
  bool InitValue(void* pValue) const override;
  // The time text for the default mode and protocol 2; false when the text
  // is refused.
  bool FromString(const char* pText, void* pValue) const override;
  // The time with 5 fields shown, default mode, protocol 2.
  bool ToString(char* pBuffer, size_t pLength, const void* pValue) const override;
  // "?".
  const char* GetMemberName(int pIndex) const override;
};

class KDataTypeVector : public KDataType {
 public:
  KDataTypeVector();
  KDataTypeVector(const char* pName, bool pRegister);
  // Zeros.
  bool InitValue(void* pValue) const override;
  // "{x,y,z}": "{", then numbers (leading blanks allowed) separated by ","
  // and closed by "}"; text after "}" is ignored.
  bool FromString(const char* pText, void* pValue) const override;
  // "{%.Nf,%.Nf,%.Nf}".
  bool ToString(char* pBuffer, size_t pLength, const void* pValue) const override;
  // "x", "y", "z".
  const char* GetMemberName(int pIndex) const override;
};

class KDataTypeVector4 : public KDataType {
 public:
  KDataTypeVector4();
  KDataTypeVector4(const char* pName, bool pRegister);
  bool InitValue(void* pValue) const override;
  // "{x,y,z,w}".
  bool FromString(const char* pText, void* pValue) const override;
  bool ToString(char* pBuffer, size_t pLength, const void* pValue) const override;
  // "x", "y", "z", "w".
  const char* GetMemberName(int pIndex) const override;
};

class KDataTypeMatrix : public KDataType {
 public:
  KDataTypeMatrix();
  KDataTypeMatrix(const char* pName, bool pRegister);
  bool InitValue(void* pValue) const override;
  // Sixteen numbers in braces, row by row.
  bool FromString(const char* pText, void* pValue) const override;
  // All sixteen values in braces, so that FromString reads the text back.
  bool ToString(char* pBuffer, size_t pLength, const void* pValue) const override;
  // Null.
  const char* GetMemberName(int pIndex) const override;
};

// The types derived from a root: each has one built-in instance and differs
// from its root only in its name (and, for some vectors, member names).
#define ZEVUDE_DERIVED_DATA_TYPE(CLASS, ROOT, NAME) \
  class CLASS : public ROOT {                       \
   public:                                          \
    CLASS() : ROOT(NAME, true) {}                   \
  };
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeReal, KDataTypeNumber, "Real")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeInteger, KDataTypeNumber, "Integer")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeFloat, KDataTypeNumber, "Float")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeAction, KDataTypeNumber, "Action")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeIntensity, KDataTypeNumber, "Intensity")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeConeAngle, KDataTypeNumber, "Cone angle")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeFog, KDataTypeNumber, "Fog")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeShape, KDataTypeNumber, "Shape")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeFieldOfView, KDataTypeNumber, "FieldOfView")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeFieldOfViewX, KDataTypeNumber, "FieldOfViewX")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeFieldOfViewY, KDataTypeNumber, "FieldOfViewY")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeOpticalCenterX, KDataTypeNumber, "OpticalCenterX")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeOpticalCenterY, KDataTypeNumber, "OpticalCenterY")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeRoll, KDataTypeNumber, "Roll")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeCameraIndex, KDataTypeNumber, "Camera Index")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeTimeWarp, KDataTypeNumber, "TimeWarp")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeVisibility, KDataTypeNumber, "Visibility")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeBool, KDataTypeNumber, "Bool")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeEnum, KDataTypeNumber, "Enum")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeOcclusion, KDataTypeNumber, "Occlusion")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeWeight, KDataTypeNumber, "Weight")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeIKReachTranslation, KDataTypeNumber, "IK Reach Translation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeIKReachRotation, KDataTypeNumber, "IK Reach Rotation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeTranslation, KDataTypeVector, "Translation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeScaling, KDataTypeVector, "Scaling")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeRotation, KDataTypeVector, "Rotation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeLclTranslation, KDataTypeVector, "Lcl Translation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeLclScaling, KDataTypeVector, "Lcl Scaling")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeLclRotation, KDataTypeVector, "Lcl Rotation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeOrientation, KDataTypeVector, "Orientation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeLookAt, KDataTypeVector, "Look at")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeQuaternion, KDataTypeVector4, "Quaternion")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeLclQuaternion, KDataTypeVector4, "Lcl Quaternion")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeMatrixTranslation, KDataTypeMatrix, "Matrix Translation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeMatrixScaling, KDataTypeMatrix, "Matrix Scaling")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeMatrixRotation, KDataTypeMatrix, "Matrix Rotation")
ZEVUDE_DERIVED_DATA_TYPE(KDataTypeMatrixTransformation, KDataTypeMatrix, "Matrix Transformation")
#undef ZEVUDE_DERIVED_DATA_TYPE

// Derived types with member names of their own; every index outside the list
// gives "?".
// "Color": "r", "g", "b".
class KDataTypeColor : public KDataTypeVector {
 public:
  KDataTypeColor();
  const char* GetMemberName(int pIndex) const override;
};
// "Translation UV" and "Scaling UV": "U", "V".
class KDataTypeTranslationUV : public KDataTypeVector {
 public:
  KDataTypeTranslationUV();
  const char* GetMemberName(int pIndex) const override;
};
class KDataTypeScalingUV : public KDataTypeVector {
 public:
  KDataTypeScalingUV();
  const char* GetMemberName(int pIndex) const override;
};
// "HSB": "H", "S", "B".
class KDataTypeColorHSB : public KDataTypeVector {
 public:
  KDataTypeColorHSB();
  const char* GetMemberName(int pIndex) const override;
};
// "ColorAndAlpha": "r", "g", "b", "a".
class KDataTypeColorAndAlpha : public KDataTypeVector4 {
 public:
  KDataTypeColorAndAlpha();
  const char* GetMemberName(int pIndex) const override;
};

// Appends pType to the sorted table (pType must outlive the table: a static
// or a type that is never destroyed) and sorts the table by name again.
// Nothing for null.
void RegisterKDataType(KDataType* pType);

// "Trigger" gives "Action"; otherwise the type whose name equals pName byte
// for byte (case-sensitive); null when absent or for null.
KDataType* FindDataTypeByName(const char* pName);

// The K type code (core/engine/kproperty.h) of values of pType: 0 for null; 16
// "Action", 2 "Bool", 1 "Integer", 14 "Color", 15 "ColorAndAlpha", 6 "Enum",
// 18 "Matrix"; otherwise by base type: 7 "Time", 4 "Number", 13 "Vector",
// 12 "Vector4", 18 "Matrix"; else 0.
int32_t GetKTypeOfDataType(const KDataType* pType);

// The data type a property of type code pTypeCode has when it has none of
// its own: 4 "Number", 7 "Time", 12 "Vector4", 13 "Vector", 14 "Color",
// 15 "ColorAndAlpha", 18 "Matrix"; null for the other codes.
KDataType* GetDefaultDataTypeOfKType(int32_t pTypeCode);

// The number of built-in types (47) and the one at pIndex in their order of
// creation ("Number", "Time", "Vector", "Vector4", "Matrix", "Real", ...);
// null outside the range.
int GetBuiltInDataTypeCount();
KDataType* GetBuiltInDataType(int pIndex);

// The number of decimals of the number texts: key "Decimal" of section
// "NumericField" in the settings file "@Application.txt" (core/files/kconfigfile.h),
// "2" when absent, read with atoi on the first call and kept for the rest of
// the run. Formats use it clamped to 0 .. 20.
int GetNumericDecimalCount();

}  // namespace zevude_2006_11_1

#endif
