/*
 * Ties each public data type to a record compared by address, and translates between handles,
 * names and value-type codes. Registration walks one table and lets the caller's function make the
 * handle for each static; a second, shorter table of standard names serves the lookups in both
 * directions. Both tables point at the statics, so they follow whatever registration stores.
 * Before registration a name lookup gives a null handle and every type name reads "unknown".
 */
#include "core/model/kfbxtypehandle.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/model/internal/krunrecords.h"

namespace zevude_2006_11_1 {

namespace {

// Every record made, freed at the end of the run.
KRunRecords<KFbxTypeRecord>& Records() {
  // Built on first use, so Create also works when another file's static initialiser calls it.
  static KRunRecords<KFbxTypeRecord> sRecords;
  return sRecords;
}

struct NamedHandle {
  KFbxTypeHandle* mHandle;
  const char* mName;
  int32_t mType;
};

// Row order is registration order. Codes repeat ("Enum" and "stringlist" are both 8, "KString" and
// "charptr" both 9), so a code alone does not identify a data type.
const NamedHandle kRegistered[] = {
    {&DTBool, "Bool", 1},
    {&DTInteger, "Integer", 2},
    {&DTFloat, "Float", 3},
    {&DTNumber, "Number", 4},
    {&DTVector, "Vector", 5},
    {&DTVector4, "Vector4", 6},
    {&DTMatrix, "Matrix", 7},
    {&DTEnum, "Enum", 8},
    {&DTStringList, "stringlist", 8},
    {&DTTime, "Time", 10},
    {&DTRef, "Ref", 11},
    {&DTStream, "Stream", 12},
    {&DTString, "KString", 9},
    {&DTCharPtr, "charptr", 9},
    {&DTAction, "Action", 0},
    {&DTEvent, "event", 0},
    {&DTColor, "Color", 5},
    {&DTColorAndAlpha, "ColorAndAlpha", 6},
    {&DTObject, "object", 11},
    {&DTReference, "Reference", 11},
    {&DTReal, "Real", 4},
    {&DTVector3D, "Vector3D", 5},
    {&DTVector4D, "Vector4D", 6},
    {&DTTranslation, "Translation", 5},
    {&DTRotation, "Rotation", 5},
    {&DTScaling, "Scaling", 5},
    {&DTQuaternion, "Quaternion", 6},
    {&DTLclTranslation, "Lcl Translation", 5},
    {&DTLclRotation, "Lcl Rotation", 5},
    {&DTLclScaling, "Lcl Scaling", 5},
    {&DTLclQuaternion, "Lcl Quaternion", 6},
    {&DTMatrixTransformation, "Matrix Transformation", 7},
    {&DTMatrixTranslation, "Matrix Translation", 7},
    {&DTMatrixRotation, "Matrix Rotation", 7},
    {&DTMatrixScaling, "Matrix Scaling", 7},
    {&DTEmissive, "Emissive", 5},
    {&DTEmissiveFactor, "EmissiveFactor", 4},
    {&DTAmbient, "Ambient", 5},
    {&DTAmbientFactor, "AmbientFactor", 4},
    {&DTDiffuse, "Diffuse", 5},
    {&DTDiffuseFactor, "DiffuseFactor", 4},
    {&DTNormalMap, "NormalMap", 5},
    {&DTBump, "Bump", 4},
    {&DTTransparent, "Transparent", 5},
    {&DTTransparencyFactor, "TransparencyFactor", 4},
    {&DTSpecular, "Specular", 5},
    {&DTSpecularFactor, "SpecularFactor", 4},
    {&DTShininess, "Shininess", 4},
    {&DTReflection, "Reflection", 5},
    {&DTReflectionFactor, "ReflectionFactor", 4},
    {&DTIntensity, "Intensity", 4},
    {&DTConeAngle, "Cone angle", 4},
    {&DTFog, "Fog", 4},
    {&DTShape, "Shape", 4},
    {&DTFieldOfView, "FieldOfView", 4},
    {&DTFieldOfViewX, "FieldOfViewX", 4},
    {&DTFieldOfViewY, "FieldOfViewY", 4},
    {&DTOpticalCenterX, "OpticalCenterX", 4},
    {&DTOpticalCenterY, "OpticalCenterY", 4},
    {&DTRoll, "Roll", 4},
    {&DTCameraIndex, "Camera Index", 2},
    {&DTTimeWarp, "TimeWarp", 4},
    {&DTVisibility, "Visibility", 4},
    {&DTTranslationUV, "Translation UV", 5},
    {&DTScalingUV, "Scaling UV", 5},
    {&DTHSB, "HSB", 5},
    {&DTOrientation, "Orientation", 5},
    {&DTLookAt, "Look at", 5},
    {&DTOcclusion, "Occlusion", 4},
    {&DTWeight, "Weight", 4},
    {&DTIKReachTranslation, "IK Reach Translation", 4},
    {&DTIKReachRotation, "IK Reach Rotation", 4},
};

// The row holds the address of a static, not a copy of the handle, which would stay null after
// registration.
struct StandardName {
  const KFbxTypeHandle* mHandle;
  const char* mName;
};

// Row order decides GetDataTypeName's fallback by code: "ColorRGB" and "Vector3D" both have code
// 5, and the earlier one wins. These names are not always the registered ones: "double" is
// registered as "Number", and "Vector3D" here means DTVector, not DTVector3D.
const StandardName kStandard[] = {
    {&DTAction, "Action"},       {&DTBool, "bool"},          {&DTInteger, "int"},
    {&DTColor, "ColorRGB"},      {&DTColorAndAlpha, "ColorRGBA"}, {&DTTime, "KTime"},
    {&DTEnum, "enum"},           {&DTNumber, "double"},      {&DTVector, "Vector3D"},
    {&DTVector4, "Vector4D"},    {&DTReference, "Reference"}, {&DTString, "KString"},
    {&DTObject, "object"},       {&DTEvent, "event"},        {&DTStringList, "stringlist"},
    {&DTFloat, "float"},         {&DTCharPtr, "charptr"},    {&DTMatrix, "matrix4x4"},
};

}  // namespace

// Has no row in kRegistered, so registration leaves it null.
KFbxTypeHandle DTNone;
KFbxTypeHandle DTBool, DTInteger, DTFloat, DTNumber, DTVector, DTVector4, DTMatrix, DTEnum,
    DTStringList, DTTime, DTRef, DTStream, DTString, DTCharPtr, DTAction, DTEvent, DTColor,
    DTColorAndAlpha, DTObject, DTReference, DTReal, DTVector3D, DTVector4D, DTTranslation,
    DTRotation, DTScaling, DTQuaternion, DTLclTranslation, DTLclRotation, DTLclScaling,
    DTLclQuaternion, DTMatrixTransformation, DTMatrixTranslation, DTMatrixRotation,
    DTMatrixScaling, DTEmissive, DTEmissiveFactor, DTAmbient, DTAmbientFactor, DTDiffuse,
    DTDiffuseFactor, DTNormalMap, DTBump, DTTransparent, DTTransparencyFactor, DTSpecular,
    DTSpecularFactor, DTShininess, DTReflection, DTReflectionFactor, DTIntensity, DTConeAngle,
    DTFog, DTShape, DTFieldOfView, DTFieldOfViewX, DTFieldOfViewY, DTOpticalCenterX,
    DTOpticalCenterY, DTRoll, DTCameraIndex, DTTimeWarp, DTVisibility, DTTranslationUV,
    DTScalingUV, DTHSB, DTOrientation, DTLookAt, DTOcclusion, DTWeight, DTIKReachTranslation,
    DTIKReachRotation;

// Each successful call makes a new record, so two handles created with the same name and code
// compare unequal; only copies of one handle match.
KFbxTypeHandle& KFbxTypeHandle::Create(const char* pName, int32_t pType) {
  // Cleared first, so running out of memory gives a null handle instead of leaving the previous
  // record in place.
  mRecord = nullptr;
  std::unique_ptr<KFbxTypeRecord> lRecord(new (std::nothrow) KFbxTypeRecord{pType, KString()});
  if (!lRecord) return *this;
  lRecord->mName = pName ? pName : "";
  mRecord = Records().Keep(std::move(lRecord));
  return *this;
}

bool RegisterFbxDataTypes(KFbxDataTypeRegistrar pRegister, void* pContext) {
  if (!pRegister) return false;
  // Running this again overwrites the statics, while copies taken earlier keep the record they
  // had.
  for (const NamedHandle& lEntry : kRegistered) {
    *lEntry.mHandle = pRegister(pContext, lEntry.mName, lEntry.mType);
  }
  return true;
}

// An exact record match comes first, so DTStringList gives "stringlist" although "enum" shares its
// code 8 and stands earlier. Otherwise the code decides: DTReal (4) gives "double", DTTranslation
// (5) gives "ColorRGB", and DTStream (12) finds no row and gives "unknown".
const char* GetDataTypeName(const KFbxTypeHandle& pHandle) {
  if (pHandle.IsNull()) return "unknown";
  for (const StandardName& lEntry : kStandard) {
    if (*lEntry.mHandle == pHandle) return lEntry.mName;
  }
  for (const StandardName& lEntry : kStandard) {
    // A null handle reads as code 0, so without the null check an unregistered row would match a
    // handle whose code really is 0.
    if (!lEntry.mHandle->IsNull() && lEntry.mHandle->GetType() == pHandle.GetType()) {
      return lEntry.mName;
    }
  }
  return "unknown";
}

const KFbxTypeHandle& GetBuiltInTypeHandle(int32_t pType) {
  // Indexed by value-type code, so the order must follow EFbxType and not the registration table:
  // 9 is DTString and 10 is DTTime. With 13 rows, code 12 is the last one accepted.
  static const KFbxTypeHandle* const kBuiltIn[] = {
      &DTNone,   &DTBool, &DTInteger, &DTFloat, &DTNumber, &DTVector, &DTVector4,
      &DTMatrix, &DTEnum, &DTString,  &DTTime,  &DTRef,    &DTStream};
  if (pType < 0 || pType >= static_cast<int32_t>(sizeof(kBuiltIn) / sizeof(kBuiltIn[0]))) {
    return DTNone;
  }
  return *kBuiltIn[pType];
}

// Returns a copy of the static as it is now: a handle fetched before registration stays null
// afterwards.
KFbxTypeHandle GetDataTypeFromName(const char* pName) {
  if (pName) {
    for (const StandardName& lEntry : kStandard) {
      if (std::strcmp(lEntry.mName, pName) == 0) return *lEntry.mHandle;
    }
  }
  return DTNone;
}

}  // namespace zevude_2006_11_1
