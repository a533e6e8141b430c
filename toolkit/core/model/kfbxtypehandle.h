#ifndef ZEVUDE_CORE_KFBXTYPEHANDLE_H
#define ZEVUDE_CORE_KFBXTYPEHANDLE_H

#include <cstdint>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The value type of a public property (the value-type code of a data-type
// handle).
enum EFbxType : int32_t {
  eFbxUndefined = 0,
  eFbxBool = 1,
  eFbxInt = 2,
  eFbxFloat = 3,
  eFbxDouble = 4,
  eFbxDouble3 = 5,
  eFbxDouble4 = 6,
  eFbxDouble44 = 7,
  eFbxEnum = 8,
  eFbxString = 9,
  eFbxTime = 10,
  eFbxReference = 11,
  eFbxStream = 12,
};

// The record a data-type handle points at: a value-type code and a name.
struct KFbxTypeRecord {
  int32_t mType;
  KString mName;
};

// A handle on a public data type: one pointer to a shared record, null by
// default. Copies share the record; two handles name the same data type
// exactly when they hold the same record. Records are never freed by handles:
// they live until the end of the run.
class KFbxTypeHandle {
 public:
  // Constant: static handles are null before any initialiser runs, so one
  // filled early by another file's initialiser is not cleared again.
  constexpr KFbxTypeHandle() : mRecord(nullptr) {}

  // Makes a new record of pName (null reads as "") and pType and points the
  // handle at it; returns the handle. When memory runs out the handle
  // becomes null.
  KFbxTypeHandle& Create(const char* pName, int32_t pType);

  // The record's value-type code; eFbxUndefined for a null handle.
  int32_t GetType() const { return mRecord ? mRecord->mType : eFbxUndefined; }
  // The record's name; "" for a null handle.
  const char* GetName() const { return mRecord ? mRecord->mName.Buffer() : ""; }
  bool IsNull() const { return mRecord == nullptr; }
  const KFbxTypeRecord* GetRecord() const { return mRecord; }

  bool operator==(const KFbxTypeHandle& pOther) const { return mRecord == pOther.mRecord; }
  bool operator!=(const KFbxTypeHandle& pOther) const { return mRecord != pOther.mRecord; }

 private:
  KFbxTypeRecord* mRecord;
};

// The static data-type handles, null until RegisterFbxDataTypes fills them
// (the SDK manager does, when the first manager is made). DTNone stays null:
// it is the no-type handle.
extern KFbxTypeHandle DTNone;
extern KFbxTypeHandle DTBool, DTInteger, DTFloat, DTNumber, DTVector, DTVector4, DTMatrix,
    DTEnum, DTStringList, DTTime, DTRef, DTStream, DTString, DTCharPtr, DTAction, DTEvent,
    DTColor, DTColorAndAlpha, DTObject, DTReference, DTReal, DTVector3D, DTVector4D,
    DTTranslation, DTRotation, DTScaling, DTQuaternion, DTLclTranslation, DTLclRotation,
    DTLclScaling, DTLclQuaternion, DTMatrixTransformation, DTMatrixTranslation,
    DTMatrixRotation, DTMatrixScaling, DTEmissive, DTEmissiveFactor, DTAmbient,
    DTAmbientFactor, DTDiffuse, DTDiffuseFactor, DTNormalMap, DTBump, DTTransparent,
    DTTransparencyFactor, DTSpecular, DTSpecularFactor, DTShininess, DTReflection,
    DTReflectionFactor, DTIntensity, DTConeAngle, DTFog, DTShape, DTFieldOfView,
    DTFieldOfViewX, DTFieldOfViewY, DTOpticalCenterX, DTOpticalCenterY, DTRoll,
    DTCameraIndex, DTTimeWarp, DTVisibility, DTTranslationUV, DTScalingUV, DTHSB,
    DTOrientation, DTLookAt, DTOcclusion, DTWeight, DTIKReachTranslation, DTIKReachRotation;

// Registers one named data type: returns the handle made for pName and pType
// (KZevUdeManager::RegisterDataType). pContext is passed through.
typedef KFbxTypeHandle (*KFbxDataTypeRegistrar)(void* pContext, const char* pName,
                                                int32_t pType);

// Calls pRegister for each of the 72 named data types in their order ("Bool"
// 1, "Integer" 2, "Float" 3, "Number" 4, ... "IK Reach Rotation" 4) and
// stores each handle it returns in the static of that name. The names are
// static texts. False, nothing done, for a null function; else true.
bool RegisterFbxDataTypes(KFbxDataTypeRegistrar pRegister, void* pContext);

// The name of the first standard entry holding pHandle's record; else of the
// first standard entry whose handle has pHandle's value-type code; else
// "unknown". The standard entries, in order: "Action", "bool", "int",
// "ColorRGB", "ColorRGBA", "KTime", "enum", "double", "Vector3D", "Vector4D",
// "Reference", "KString", "object", "event", "stringlist", "float",
// "charptr", "matrix4x4" (for the handles of "Action", "Bool", "Integer",
// "Color", "ColorAndAlpha", "Time", "Enum", "Number", "Vector", "Vector4",
// "Reference", "KString", "object", "event", "stringlist", "Float",
// "charptr", "Matrix"). "unknown" for a null handle.
const char* GetDataTypeName(const KFbxTypeHandle& pHandle);

// The static handle of the built-in data type of value type pType (EFbxType):
// 1 "Bool", 2 "Integer", 3 "Float", 4 "Number", 5 "Vector", 6 "Vector4",
// 7 "Matrix", 8 "Enum", 9 "KString", 10 "Time", 11 "Ref", 12 "Stream"; DTNone
// (which stays null) for 0 and every code outside 0 to 12. Null until the
// data types are registered.
const KFbxTypeHandle& GetBuiltInTypeHandle(int32_t pType);

// The handle of the standard entry named pName exactly (case-sensitive);
// DTNone when none (or null).
KFbxTypeHandle GetDataTypeFromName(const char* pName);

}  // namespace zevude_2006_11_1

#endif
