// Data types: the type classes, the built-in instances and the table sorted
// by name. The text forms are in kdatatypetext.cpp.
#include "core/engine/kdatatype.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/engine/kproperty.h"

namespace zevude_2006_11_1 {

namespace {

// The registered types, each part sorted by name (strcmp): the built-in
// types, made in one go by the first use of any thread and never changed
// after (but by their destruction at exit), which every thread reads without
// a lock; and the types registered beyond them, which threads read and
// change under the lock. A name is looked for among the built-in types
// first, as a table sorted once would find the one registered first. Never
// destroyed, so that types destroyed late at exit can still leave it.
struct TypeTable {
  // Read without a lock, which works because GetBuiltIns has finished filling it before a lookup
  // reaches it. It stays sorted by name, as FindIn does a binary search on it.
  std::vector<KDataType*> mBuiltIn;
  std::mutex mLock;
  std::vector<KDataType*> mOthers;
  // The size of mOthers, written under mLock but read without it, so that FindDataTypeByName can
  // skip the lock while nothing beyond the built-in types is registered.
  std::atomic<size_t> mOtherCount{0};
};
TypeTable& Table() {
  // A local static is initialised on the first call, so a type constructed during static
  // initialisation elsewhere still finds a table. The pointer has no destructor to run at exit.
  static TypeTable* const sTable = new TypeTable();
  return *sTable;
}
// Set on the thread that makes the built-in types while it makes them.
thread_local bool tMakingBuiltIns = false;

bool NameLess(const KDataType* pA, const KDataType* pB) {
  return std::strcmp(pA->GetName(), pB->GetName()) < 0;
}

// Called from the KDataType constructor and from RegisterKDataType. The mark is per thread, so a
// type that another thread registers while the built-in types are being made goes to mOthers under
// the lock.
void AddToTable(KDataType* pType) {
  TypeTable& lTable = Table();
  if (tMakingBuiltIns) {
    lTable.mBuiltIn.push_back(pType);
    // The sort is stable, so types of equal name keep their order of registration and FindIn
    // returns the one added first.
    std::stable_sort(lTable.mBuiltIn.begin(), lTable.mBuiltIn.end(), NameLess);
    return;
  }
  const std::lock_guard<std::mutex> lGuard(lTable.mLock);
  lTable.mOthers.push_back(pType);
  std::stable_sort(lTable.mOthers.begin(), lTable.mOthers.end(), NameLess);
  lTable.mOtherCount.store(lTable.mOthers.size());
}

void RemoveFrom(std::vector<KDataType*>& pPart, KDataType* pType) {
  // Removes every occurrence, since a type constructed with pRegister and then passed to
  // RegisterKDataType stands twice. The remaining entries keep their order, so the part needs no
  // new sort.
  pPart.erase(std::remove(pPart.begin(), pPart.end(), pType), pPart.end());
}

// A type does not record which part holds it, so both are searched by address. For a type that was
// never registered this changes nothing.
void RemoveFromTable(KDataType* pType) {
  TypeTable& lTable = Table();
  {
    const std::lock_guard<std::mutex> lGuard(lTable.mLock);
    RemoveFrom(lTable.mOthers, pType);
    lTable.mOtherCount.store(lTable.mOthers.size());
  }
  // Built-in types go only at exit, when no other thread runs.
  RemoveFrom(lTable.mBuiltIn, pType);
}

// The first type of pPart named pName; null when none.
KDataType* FindIn(const std::vector<KDataType*>& pPart, const char* pName) {
  auto lFound = std::lower_bound(pPart.begin(), pPart.end(), pName,
                                 [](const KDataType* pType, const char* pKey) {
                                   return std::strcmp(pType->GetName(), pKey) < 0;
                                 });
  // lower_bound gives the first name not below pName, which may be a different one: among
  // "Number", "Time" and "Vector", the key "Up" lands on "Vector". Hence the second comparison.
  if (lFound == pPart.end() || std::strcmp((*lFound)->GetName(), pName) != 0) return nullptr;
  return *lFound;
}

// The root instances, each made on first use.
KDataTypeNumber& NumberRoot() {
  static KDataTypeNumber sType;
  return sType;
}
KDataTypeTime& TimeRoot() {
  static KDataTypeTime sType;
  return sType;
}
KDataTypeVector& VectorRoot() {
  static KDataTypeVector sType;
  return sType;
}
KDataTypeVector4& Vector4Root() {
  static KDataTypeVector4 sType;
  return sType;
}
KDataTypeMatrix& MatrixRoot() {
  static KDataTypeMatrix sType;
  return sType;
}

// Makes the roots in their order before the derived types.
struct Roots {
  // The constructors of derived types call these functions for their base. As the roots are
  // complete before the BuiltIns object is, they are also destroyed after it, so no built-in type
  // outlives its base.
  Roots() {
    NumberRoot();
    TimeRoot();
    VectorRoot();
    Vector4Root();
    MatrixRoot();
  }
};

// The built-in instances, made in this order, and their pointer table.
struct BuiltIns {
  // Must stay the first member: members are constructed in the order they are declared.
  Roots mRoots;
  KDataTypeReal mReal;
  KDataTypeInteger mInteger;
  KDataTypeFloat mFloat;
  KDataTypeAction mAction;
  KDataTypeIntensity mIntensity;
  KDataTypeConeAngle mConeAngle;
  KDataTypeFog mFog;
  KDataTypeShape mShape;
  KDataTypeFieldOfView mFieldOfView;
  KDataTypeFieldOfViewX mFieldOfViewX;
  KDataTypeFieldOfViewY mFieldOfViewY;
  KDataTypeOpticalCenterX mOpticalCenterX;
  KDataTypeOpticalCenterY mOpticalCenterY;
  KDataTypeRoll mRoll;
  KDataTypeCameraIndex mCameraIndex;
  KDataTypeTimeWarp mTimeWarp;
  KDataTypeVisibility mVisibility;
  KDataTypeBool mBool;
  KDataTypeEnum mEnum;
  KDataTypeColor mColor;
  KDataTypeColorAndAlpha mColorAndAlpha;
  KDataTypeTranslationUV mTranslationUV;
  KDataTypeScalingUV mScalingUV;
  KDataTypeColorHSB mColorHSB;
  KDataTypeTranslation mTranslation;
  KDataTypeScaling mScaling;
  KDataTypeRotation mRotation;
  KDataTypeLclTranslation mLclTranslation;
  KDataTypeLclScaling mLclScaling;
  KDataTypeLclRotation mLclRotation;
  KDataTypeMatrixTranslation mMatrixTranslation;
  KDataTypeMatrixScaling mMatrixScaling;
  KDataTypeMatrixRotation mMatrixRotation;
  KDataTypeMatrixTransformation mMatrixTransformation;
  KDataTypeOrientation mOrientation;
  KDataTypeLookAt mLookAt;
  KDataTypeQuaternion mQuaternion;
  KDataTypeLclQuaternion mLclQuaternion;
  KDataTypeOcclusion mOcclusion;
  KDataTypeWeight mWeight;
  KDataTypeIKReachTranslation mIKReachTranslation;
  KDataTypeIKReachRotation mIKReachRotation;
  // The index order of GetBuiltInDataType, unlike the table's order by name. A new member must be
  // listed in the constructor as well, and an entry put in the middle shifts the indices after it.
  std::vector<KDataType*> mOrder;

  BuiltIns()
      : mOrder{&NumberRoot(),
               &TimeRoot(),
               &VectorRoot(),
               &Vector4Root(),
               &MatrixRoot(),
               &mReal,
               &mInteger,
               &mFloat,
               &mAction,
               &mIntensity,
               &mConeAngle,
               &mFog,
               &mShape,
               &mFieldOfView,
               &mFieldOfViewX,
               &mFieldOfViewY,
               &mOpticalCenterX,
               &mOpticalCenterY,
               &mRoll,
               &mCameraIndex,
               &mTimeWarp,
               &mVisibility,
               &mBool,
               &mEnum,
               &mColor,
               &mColorAndAlpha,
               &mTranslationUV,
               &mScalingUV,
               &mColorHSB,
               &mTranslation,
               &mScaling,
               &mRotation,
               &mLclTranslation,
               &mLclScaling,
               &mLclRotation,
               &mMatrixTranslation,
               &mMatrixScaling,
               &mMatrixRotation,
               &mMatrixTransformation,
               &mOrientation,
               &mLookAt,
               &mQuaternion,
               &mLclQuaternion,
               &mOcclusion,
               &mWeight,
               &mIKReachTranslation,
               &mIKReachRotation} {}
};

// Marks the thread that makes the built-in types (a member made first).
struct MakingBuiltIns {
  MakingBuiltIns() { tMakingBuiltIns = true; }
};
struct BuiltInsMade {
  BuiltInsMade() { tMakingBuiltIns = false; }
};

// The built-in types in their order, between the two marks.
struct MarkedBuiltIns {
  // The order of these three members does the work: the mark is set, the types register themselves
  // into mBuiltIn, then the mark is cleared. With another order they would land in mOthers.
  MakingBuiltIns mStart;
  BuiltIns mTypes;
  BuiltInsMade mEnd;
};

BuiltIns& GetBuiltIns() {
  // Other threads wait here until the first has made all the types. Nothing constructed inside may
  // call GetBuiltIns, since entering a static's initialisation again is undefined; the type
  // constructors use the root functions instead.
  static MarkedBuiltIns sBuiltIns;
  return sBuiltIns.mTypes;
}

const char* MemberNameAt(const char* const* pNames, int pCount, int pIndex) {
  // pCount may be less than the array's length: the three-component vector passes 3 with kXyzw, so
  // index 3 gives "?" and not "w".
  return pIndex >= 0 && pIndex < pCount ? pNames[pIndex] : "?";
}

const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
const char* const kUv[] = {"U", "V"};
const char* const kHsb[] = {"H", "S", "B"};

}  // namespace

// --- the classes ----------------------------------------------------------------

KDataType::KDataType(const char* pName, bool pRegister) : KDataType(pName, pRegister, 0, 0, this) {}

// A null pBaseType makes the type its own base, as the roots are by passing this. A null pName
// becomes an empty name, so that the strcmp calls of the table have a text to compare.
KDataType::KDataType(const char* pName, bool pRegister, int32_t pValueSize, int32_t pMemberCount,
                     KDataType* pBaseType)
    : mValueSize(pValueSize),
      mMemberCount(pMemberCount),
      mName(pName ? pName : ""),
      mBaseType(pBaseType ? pBaseType : this) {
  // Comes after the name is set, because adding to the table sorts by name at once.
  if (pRegister) AddToTable(this);
}

KDataType::~KDataType() { RemoveFromTable(this); }

// This and the two text conversions below report failure and leave their arguments untouched, for
// types that do not override them.
bool KDataType::InitValue(void*) const { return false; }

bool KDataType::FromString(const char*, void*) const { return false; }

bool KDataType::ToString(char*, size_t, const void*) const { return false; }

const char* KDataType::GetMemberName(int) const { return nullptr; }

// The root passes this as its base. Going through the named constructor would call NumberRoot
// while its static is still being initialised. The other roots follow the same pattern.
KDataTypeNumber::KDataTypeNumber() : KDataType("Number", true, 8, 1, this) {}
KDataTypeNumber::KDataTypeNumber(const char* pName, bool pRegister)
    : KDataType(pName, pRegister, 8, 1, &NumberRoot()) {}
const char* KDataTypeNumber::GetMemberName(int) const { return nullptr; }

KDataTypeTime::KDataTypeTime() : KDataType("Time", true, 8, 0, this) {}
// Time has no members and answers "?" for any index, whereas Number and Matrix answer null, so a
// caller must be ready for both.
const char* KDataTypeTime::GetMemberName(int) const { return "?"; }

KDataTypeVector::KDataTypeVector() : KDataType("Vector", true, 24, 3, this) {}
KDataTypeVector::KDataTypeVector(const char* pName, bool pRegister)
    : KDataType(pName, pRegister, 24, 3, &VectorRoot()) {}
const char* KDataTypeVector::GetMemberName(int pIndex) const {
  return MemberNameAt(kXyzw, 3, pIndex);
}

KDataTypeVector4::KDataTypeVector4() : KDataType("Vector4", true, 32, 4, this) {}
KDataTypeVector4::KDataTypeVector4(const char* pName, bool pRegister)
    : KDataType(pName, pRegister, 32, 4, &Vector4Root()) {}
const char* KDataTypeVector4::GetMemberName(int pIndex) const {
  return MemberNameAt(kXyzw, 4, pIndex);
}

// The size is 8 bytes for each of the 16 members, the same ratio as 24 for 3 in Vector and 32 for
// 4 in Vector4.
KDataTypeMatrix::KDataTypeMatrix() : KDataType("Matrix", true, 128, 16, this) {}
KDataTypeMatrix::KDataTypeMatrix(const char* pName, bool pRegister)
    : KDataType(pName, pRegister, 128, 16, &MatrixRoot()) {}
const char* KDataTypeMatrix::GetMemberName(int) const { return nullptr; }

KDataTypeColor::KDataTypeColor() : KDataTypeVector("Color", true) {}
const char* KDataTypeColor::GetMemberName(int pIndex) const {
  return MemberNameAt(kRgba, 3, pIndex);
}

// The base still gives the type three members, but only two have names: index 2 gives "?".
KDataTypeTranslationUV::KDataTypeTranslationUV() : KDataTypeVector("Translation UV", true) {}
const char* KDataTypeTranslationUV::GetMemberName(int pIndex) const {
  return MemberNameAt(kUv, 2, pIndex);
}

KDataTypeScalingUV::KDataTypeScalingUV() : KDataTypeVector("Scaling UV", true) {}
const char* KDataTypeScalingUV::GetMemberName(int pIndex) const {
  return MemberNameAt(kUv, 2, pIndex);
}

KDataTypeColorHSB::KDataTypeColorHSB() : KDataTypeVector("HSB", true) {}
const char* KDataTypeColorHSB::GetMemberName(int pIndex) const {
  return MemberNameAt(kHsb, 3, pIndex);
}

KDataTypeColorAndAlpha::KDataTypeColorAndAlpha() : KDataTypeVector4("ColorAndAlpha", true) {}
const char* KDataTypeColorAndAlpha::GetMemberName(int pIndex) const {
  return MemberNameAt(kRgba, 4, pIndex);
}

// --- the table -------------------------------------------------------------------

void RegisterKDataType(KDataType* pType) {
  if (!pType) return;
  // Makes the built-in types first. The mark is clear again when this returns, so pType joins
  // mOthers. The table keeps only the pointer; the type's destructor takes it out again.
  GetBuiltIns();
  AddToTable(pType);
}

KDataType* FindDataTypeByName(const char* pName) {
  if (!pName) return nullptr;
  BuiltIns& lBuiltIns = GetBuiltIns();
  // "Trigger" is a second name for the action type and is answered before the table, so a type
  // registered under that name is not found by it.
  if (std::strcmp(pName, "Trigger") == 0) return &lBuiltIns.mAction;
  TypeTable& lTable = Table();
  if (KDataType* lType = FindIn(lTable.mBuiltIn, pName)) return lType;
  if (lTable.mOtherCount.load() == 0) return nullptr;
  const std::lock_guard<std::mutex> lGuard(lTable.mLock);
  return FindIn(lTable.mOthers, pName);
}

int32_t GetKTypeOfDataType(const KDataType* pType) {
  if (!pType) return eKTypeUnknown;
  BuiltIns& lBuiltIns = GetBuiltIns();
  // Types with a code of their own are tested by address before the base is looked at. Color, for
  // one, has VectorRoot as its base and would otherwise come out as eKTypeVector3D.
  if (pType == &lBuiltIns.mAction) return eKTypeAction;
  if (pType == &lBuiltIns.mBool) return eKTypeBool;
  if (pType == &lBuiltIns.mInteger) return eKTypeInt;
  if (pType == &lBuiltIns.mColor) return eKTypeColorRGB;
  if (pType == &lBuiltIns.mColorAndAlpha) return eKTypeColorRGBA;
  if (pType == &lBuiltIns.mEnum) return eKTypeEnum;
  const KDataType* lBase = pType->GetBaseType();
  // The roots are their own base, so they match here too. A type without a case above takes its
  // root's code: "Translation UV" gives eKTypeVector3D.
  if (lBase == &TimeRoot()) return eKTypeTime;
  if (lBase == &NumberRoot()) return eKTypeDouble;
  if (lBase == &VectorRoot()) return eKTypeVector3D;
  if (lBase == &Vector4Root()) return eKTypeVector4D;
  if (lBase == &MatrixRoot()) return eKTypeMatrix4x4;
  return eKTypeUnknown;
}

KDataType* GetDefaultDataTypeOfKType(int32_t pTypeCode) {
  // Called even when only a root is wanted, so that the roots are made under the mark and enter
  // mBuiltIn.
  BuiltIns& lBuiltIns = GetBuiltIns();
  switch (pTypeCode) {
    case eKTypeDouble:
      return &NumberRoot();
    case eKTypeTime:
      return &TimeRoot();
    case eKTypeVector4D:
      return &Vector4Root();
    case eKTypeVector3D:
      return &VectorRoot();
    case eKTypeColorRGB:
      return &lBuiltIns.mColor;
    case eKTypeColorRGBA:
      return &lBuiltIns.mColorAndAlpha;
    case eKTypeMatrix4x4:
      return &MatrixRoot();
    // Not a full inverse of GetKTypeOfDataType: eKTypeInt, eKTypeBool, eKTypeEnum and eKTypeAction
    // end here with null, though that function returns them.
    default:
      return nullptr;
  }
}

int GetBuiltInDataTypeCount() { return static_cast<int>(GetBuiltIns().mOrder.size()); }

KDataType* GetBuiltInDataType(int pIndex) {
  const std::vector<KDataType*>& lOrder = GetBuiltIns().mOrder;
  // Index 0 is the Number root and index 5 is mReal, the first after the five roots. An index
  // outside the list gives null.
  return pIndex >= 0 && pIndex < static_cast<int>(lOrder.size()) ? lOrder[pIndex] : nullptr;
}

}  // namespace zevude_2006_11_1
