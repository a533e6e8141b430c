/*
 * Implements the base of typed properties: a plug with a data record for name, label, limits and
 * enumeration names, whose value is left to derived classes. Those override GetValue, SetValue,
 * GetValueStorage and the raw-double methods; the typed getters and setters wrap the property in a
 * PlugAccess and let kconvert convert through these hooks. References are ordinary plug
 * connections: the property referred to is a source, and the properties referring to it are
 * destinations. Changes to the limits and to the second flag word are announced with an object
 * event.
 */
#include "core/engine/kproperty.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/base/kalloc.h"
#include "core/engine/internal/kpropertyconvert.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kobject.h"
#include "core/base/kstringlist.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gKPropertyTypeId = 0;

const bool gKPropertyRegistered = [] {
  RegisterPlugType(&KProperty::ClassTypeInfo());
  return true;
}();

// Indexed by EKType, so the order must follow the enum. A new code without a name here would leave
// a null pointer that GetKTypeFromName hands to strcmp.
const char* const kKTypeNames[eKTypeCount] = {
    "unknown", "int",     "bool",       "float",    "double",    "charptr", "enum",
    "KTime",   "KString", "object",     "event",    "stringlist", "Vector4D", "Vector3D",
    "ColorRGB", "ColorRGBA", "Action",  "Reference", "Matrix4x4"};

// A copy of pText in memory from KMalloc; null when memory runs out.
char* CopyText(const char* pText) {
  const size_t lLength = std::strlen(pText);
  char* lCopy = static_cast<char*>(KMalloc(lLength + 1));
  if (lCopy) std::memcpy(lCopy, pText, lLength + 1);
  return lCopy;
}


}  // namespace

const char* GetKTypeName(int32_t pTypeCode) {
  return pTypeCode >= 0 && pTypeCode < eKTypeCount ? kKTypeNames[pTypeCode] : kKTypeNames[0];
}

int32_t GetKTypeFromName(const char* pName) {
  if (!pName) return 0;
  for (int32_t i = 0; i < eKTypeCount; ++i) {
    if (std::strcmp(kKTypeNames[i], pName) == 0) return i;
  }
  return 0;
}

// --- data record --------------------------------------------------------------

KPropertyData::~KPropertyData() {
  SetBorrowedName(nullptr);
  KFree(mLabel);
  delete mEnumList;
}

void KPropertyData::SetEnumList(KEnumNameCallback pCallback) {
  mEnumNameCallback = pCallback;
  ModifyFlag(kPropertyEnumCallback, pCallback != nullptr);
}

void KPropertyData::SetBorrowedName(const char* pName) {
  // The flag must still describe the old name at this point: it alone tells whether the text came
  // from KMalloc or is borrowed and must not be freed.
  if (mFlags & kPropertyOwnsName) KFree(const_cast<char*>(mName));
  mName = pName ? pName : "";
  ModifyFlag(kPropertyOwnsName, false);
}

bool KPropertyData::SetOwnedName(const char* pName) {
  if (!pName) pName = "";
  // The copy is made before the old name is freed, so pName may be the current name itself. The
  // full length is enough, as dropping quotes only shortens the text: a"b" reserves 5 bytes and
  // fills 3.
  char* lCopy = static_cast<char*>(KMalloc(std::strlen(pName) + 1));
  if (!lCopy) return false;
  char* lOut = lCopy;
  for (const char* lIn = pName; *lIn; ++lIn) {
    if (*lIn != '"') *lOut++ = *lIn;
  }
  *lOut = '\0';
  // Has to run before mName takes the copy: with the ownership flag still set from an earlier
  // name, it would free the new text instead of the old one.
  SetBorrowedName(nullptr);
  mName = lCopy;
  ModifyFlag(kPropertyOwnsName, true);
  return true;
}

// --- construction ---------------------------------------------------------------

KPlugTypeInfo& KProperty::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gKPropertyTypeId, "KProperty", &GetKPlugTypeInfo());
  return sInfo;
}

KProperty::KProperty() : mKFlags(0) { (void)gKPropertyRegistered; }

KProperty::~KProperty() {
  // Derived parts are already destroyed here, so the virtual call reaches KProperty::Dispose and
  // no override further down.
  if (!(GetFlags() & kPlugDisposed)) Dispose();
  // A property destroyed while its object still lists it leaves the list.
  if (KObject* lOwner = GetOwnerObject()) {
    const int lIndex = lOwner->IndexOfProperty(this);
    if (lIndex >= 0) lOwner->RemovePropertyAt(lIndex);
  }
}

const KPlugTypeInfo* KProperty::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

void KProperty::Dispose() {
  delete mData.mEnumList;
  // Cleared because the data record's destructor deletes the list as well.
  mData.mEnumList = nullptr;
  KPlug::Dispose();
}

void KProperty::Init(KPlug* pOwner, const char* pName) {
  if (pOwner) pOwner->AdoptChild(this);
  mData.SetBorrowedName(pName);
}

void KProperty::SetUp(KObject* pOwner, const char* pName, KDataType* pDataType, bool pDynamic,
                      KProperty* pReferenceSource, uint32_t pKFlags, int32_t pTypeCode) {
  mKFlags = pKFlags;
  if (pOwner) pOwner->AdoptChild(this);
  mData.SetOwnedName(pName);
  mData.ModifyFlag(kPropertyDynamic, pDynamic);
  mData.ModifyFlag(kPropertyCreatedByObject, true);
  mData.mDataType = pDataType;
  if (pReferenceSource) ConnectSrc(pReferenceSource);
  mData.mTypeCode = pTypeCode;
  // Comes last, so the object receives a property whose name, flags, data type, source and type
  // code have already been set.
  if (pOwner) pOwner->AddProperty(this);
}

// --- names, limits, flags ---------------------------------------------------------

void KProperty::SetNameAndType(const char* pName, int32_t pTypeCode) {
  mData.SetBorrowedName(pName);
  mData.mTypeCode = pTypeCode;
}

void KProperty::SetLabel(const char* pLabel) {
  // Copied before the old label is freed, so pLabel may be the property's own label. When memory
  // runs out the label ends up null.
  char* lCopy = pLabel && *pLabel ? CopyText(pLabel) : nullptr;
  KFree(mData.mLabel);
  mData.mLabel = lCopy;
}

void KProperty::SetMin(double pMin) {
  // An equal value sends no event. NaN compares unequal even to itself, so storing it sends one
  // each time.
  if (pMin == mData.mMin) return;
  mData.mMin = pMin;
  SendObjectEvent(nullptr, eObjectEventPropertyChanged, this);
}

void KProperty::SetMax(double pMax) {
  if (pMax == mData.mMax) return;
  mData.mMax = pMax;
  SendObjectEvent(nullptr, eObjectEventPropertyChanged, this);
}

bool KProperty::SetMinMax(double pMin, double pMax) {
  // Compared before the stores overwrite the old limits. Both are in place before the single event
  // goes out, whereas SetMin followed by SetMax can send two, the first with the new minimum
  // beside the old maximum.
  const bool lUnchanged = pMin == mData.mMin && pMax == mData.mMax;
  mData.mMin = pMin;
  mData.mMax = pMax;
  if (!lUnchanged) SendObjectEvent(nullptr, eObjectEventPropertyChanged, this);
  return true;
}

void KProperty::ModifyKFlag(uint32_t pFlags, bool pOn) {
  mKFlags = pOn ? (mKFlags | pFlags) : (mKFlags & ~pFlags);
  // Sent even when the bits already had the wanted state, unlike in the limit setters.
  SendObjectEvent(nullptr, eObjectEventPropertyChanged, this);
}

KDataType* KProperty::GetDataType() const {
  return mData.mDataType ? mData.mDataType : GetDefaultDataTypeOfKType(mData.mTypeCode);
}

KStringList* KProperty::GetEnumList(bool pCreate) {
  if (!mData.mEnumList && pCreate) mData.mEnumList = new (std::nothrow) KStringList();
  return mData.mEnumList;
}

const char* KProperty::GetEnumValue(int pIndex) const {
  if (!IsDynamic() && (mData.mFlags & kPropertyEnumCallback) && mData.mEnumNameCallback) {
    return mData.mEnumNameCallback(pIndex);
  }
  return mData.mEnumList ? mData.mEnumList->GetStringAt(pIndex) : nullptr;
}

bool KProperty::IsNumeric() const { return kconvert::IsNumericType(mData.mTypeCode); }

bool KProperty::IsVector() const { return kconvert::IsVectorType(mData.mTypeCode); }

// --- owner and references -----------------------------------------------------------

KObject* KProperty::GetOwnerObject() const {
  KPlug* lOwner = GetOwner();
  return lOwner ? static_cast<KObject*>(lOwner->QueryInterface(eKObjectId)) : nullptr;
}

KProperty* KProperty::GetReferencedProperty() {
  if (!IsReference()) return this;
  const int32_t lPropertyType = ClassTypeInfo().GetTypeId();
  for (int i = 0; i < GetSrcCount(); ++i) {
    KPlug* lSrc = GetSrcAt(i);
    // Sources of other types are passed over, and the type test is what makes the static_cast
    // valid.
    if (lSrc && lSrc->IsPlugTypeOf(lPropertyType)) return static_cast<KProperty*>(lSrc);
  }
  return nullptr;
}

int KProperty::GetReferenceCount() {
  if (GetFlags() & kPlugSubList) return 0;
  const int32_t lPropertyType = ClassTypeInfo().GetTypeId();
  int lCount = 0;
  for (int i = 0; i < GetDstCount(); ++i) {
    KPlug* lDst = GetDstAt(i);
    if (lDst && lDst->IsPlugTypeOf(lPropertyType)) ++lCount;
  }
  return lCount;
}

KProperty* KProperty::GetReferenceAt(int pIndex) {
  if (pIndex < 0 || (GetFlags() & kPlugSubList)) return nullptr;
  const int32_t lPropertyType = ClassTypeInfo().GetTypeId();
  for (int i = 0; i < GetDstCount(); ++i) {
    KPlug* lDst = GetDstAt(i);
    // The index drops only for properties, since && stops before the decrement for other plugs.
    // With destinations plug, A, B (A and B properties) and index 1, the plug is skipped, A lowers
    // the index to 0 and B is returned.
    if (lDst && lDst->IsPlugTypeOf(lPropertyType) && pIndex-- == 0) {
      return static_cast<KProperty*>(lDst);
    }
  }
  return nullptr;
}

// --- typed access ------------------------------------------------------------------

bool KProperty::GetValue(void*) { return false; }

bool KProperty::SetValue(const void*) { return false; }

EKValueStorage KProperty::GetValueStorage() const { return eStorageNone; }

int KProperty::GetRawDoubleCount() const { return 0; }

void KProperty::ReadRawDoubles(double*, int) const {}

void KProperty::WriteRawDoubles(const double*, int) {}

// Gives the kconvert functions a uniform view of a property. As a nested type it can reach the
// protected raw-double methods, and its calls are virtual, so a derived property's own storage is
// used. It holds a reference and must not outlive the property; the typed operations make one on
// the stack for each call.
struct KProperty::PlugAccess {
  KProperty& mProperty;

  int32_t Type() const { return mProperty.GetType(); }
  bool IsAnimatable() const { return mProperty.IsAnimatable(); }
  EKValueStorage Storage() const { return mProperty.GetValueStorage(); }
  bool Read(void* pValue) { return mProperty.GetValue(pValue); }
  bool Write(const void* pValue) { return mProperty.SetValue(pValue); }
  int RawCount() const { return mProperty.GetRawDoubleCount(); }
  void ReadRaw(double* pValues, int pCount) const { mProperty.ReadRawDoubles(pValues, pCount); }
  void WriteRaw(const double* pValues, int pCount) { mProperty.WriteRawDoubles(pValues, pCount); }
};

int KProperty::GetInt() {
  PlugAccess lAccess{*this};
  return kconvert::GetInt(lAccess);
}

bool KProperty::SetInt(int pValue) {
  PlugAccess lAccess{*this};
  return kconvert::SetInt(lAccess, pValue);
}

double KProperty::GetDouble() {
  PlugAccess lAccess{*this};
  return kconvert::GetDouble(lAccess);
}

bool KProperty::SetDouble(double pValue) {
  PlugAccess lAccess{*this};
  return kconvert::SetDouble(lAccess, pValue);
}

bool KProperty::GetAsDouble(double* pValues, int pCount) {
  PlugAccess lAccess{*this};
  return kconvert::GetAsDouble(lAccess, pValues, pCount);
}

bool KProperty::SetAsDouble(const double* pValues, int pCount) {
  PlugAccess lAccess{*this};
  return kconvert::SetAsDouble(lAccess, pValues, pCount);
}

bool KProperty::SetFromString(const char* pText) {
  PlugAccess lAccess{*this};
  return kconvert::SetFromString(lAccess, pText);
}

// --- copying ---------------------------------------------------------------------

void KProperty::CopyConnections(KProperty*) {}

// Calls the virtual CopyValue, so an override of that method takes effect here too.
void KProperty::CopyValueFrom(KProperty* pSource) { CopyValue(pSource); }

}  // namespace zevude_2006_11_1
