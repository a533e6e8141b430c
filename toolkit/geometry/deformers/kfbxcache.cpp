/*
 * Keeps a cache's file name, absolute file name and file type as three properties of the object,
 * with no other state of its own. The constructor attaches the core body, which carries the error
 * messages, and then creates the properties. The accessors look a property up by name at each
 * call, so a missing one makes a write do nothing and a read give an empty string or 0. Clone
 * copies through these same accessors.
 */
#include "geometry/deformers/kfbxcache.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gCacheInternalTypeId = 0;

// Registers the body's type during static initialization; the lambda is run for that effect, and
// its result is always true.
const bool gKFbxCacheRegistered = [] {
  RegisterPlugType(&KFbxCache_internal::ClassTypeInfo());
  return true;
}();

// Kept in the order of EError, so that an id and its text share a position: eINVALID_SAMPLING_RATE
// is 2, and kCacheErrors[2] is its message.
const char* const kCacheErrors[KFbxCache_internal::eERROR_COUNT] = {
    "Point cache data is not supported on this architecture",
    "Invalid absolute path",
    "Invalid sampling rate",
    "Invalid/unspecified cache format",
    "Unsupported file version",
    "Conversion from PC2 to MC failed",
    "Conversion from MC to PC2 failed",
    "Cache file not found",
    "Cache file not opened",
    "Cache file could not be created",
    "Invalid open flag",
    "Error writing sample data",
    "Error reading sample data"};

const char* const kFileName = "CacheFileName";
const char* const kAbsoluteFileName = "CacheAbsoluteFileName";
const char* const kFileType = "CacheFileType";

}  // namespace

KPlugTypeInfo& KFbxCache_internal::ClassTypeInfo() {
  // Built on the first call, so the registration above can use it however early it runs.
  static KPlugTypeInfo sInfo(&gCacheInternalTypeId, "KFbxCache_internal",
                             &KFbxObject_internal::ClassTypeInfo());
  return sInfo;
}

KFbxCache_internal::KFbxCache_internal(KFbxObject* pOwner)
    : KFbxObject_internal(pOwner), mError(kCacheErrors, eERROR_COUNT), mFiles{nullptr, nullptr} {
  (void)gKFbxCacheRegistered;
}

// The file slots never hold an object here: no cache file is opened.
KFbxCache_internal::~KFbxCache_internal() = default;

const KPlugTypeInfo* KFbxCache_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KFbxCache::KFbxCache(KZevUdeManager* pManager, const char* pName) : KFbxObject(pManager, pName) {
  // Inside a constructor this virtual call runs KFbxCache's own version, so the body made is a
  // KFbxCache_internal.
  CreateKObject();
  KFbxProperty::CreateOrReuse(this, kFileName, DTString, "", false);
  KFbxProperty::CreateOrReuse(this, kAbsoluteFileName, DTString, "", false);
  KFbxProperty lType = KFbxProperty::CreateOrReuse(this, kFileType, DTEnum, "", false);
  // Must follow the creation of the property, because the setter skips one it can't find.
  SetCacheFileType(0);
  (void)lType;
}

KFbxCache::~KFbxCache() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxCache, eFbxClassCache);

KFbxCache* KFbxCache::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxCache*>(
                        pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxCache::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  return new (std::nothrow) KFbxCache(pManager, pName);
}

KFbxClassId KFbxCache::GetClassId() const { return ClassId; }

void KFbxCache::CreateKObject() {
  // A body already in place is kept, so a repeated call doesn't replace it.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxCache_internal(this));
  KFbxObject::CreateKObject();
}

int KFbxCache::GetObjectTypeCode() const { return eFbxObjectTypeCache; }

KFbxObject* KFbxCache::Clone(int) {
  KFbxCache* lClone = Create(GetZevUdeManager(), GetName());
  if (!lClone) return nullptr;
  KString lName, lAbsolute;
  GetCacheFileName(lName, lAbsolute);
  lClone->SetCacheFileName(lName.Buffer(), lAbsolute.Buffer());
  lClone->SetCacheFileType(GetCacheFileType());
  return lClone;
}

void KFbxCache::SetCacheFileName(const char* pFileName, const char* pAbsoluteFileName) {
  const KString lValues[2] = {KString(pFileName ? pFileName : ""),
                              KString(pAbsoluteFileName ? pAbsoluteFileName : "")};
  const char* const kNames[2] = {kFileName, kAbsoluteFileName};
  for (int i = 0; i < 2; ++i) {
    KFbxProperty lProperty = FindProperty(kNames[i]);
    if (lProperty.IsValid()) lProperty.Set(&lValues[i], eFbxString);
  }
}

void KFbxCache::GetCacheFileName(KString& pFileName, KString& pAbsoluteFileName) const {
  // Cleared first, so a missing property leaves an empty string and not the caller's earlier text.
  pFileName = "";
  pAbsoluteFileName = "";
  KFbxProperty lName = FindProperty(kFileName);
  if (lName.IsValid()) pFileName = lName.GetString();
  KFbxProperty lAbsolute = FindProperty(kAbsoluteFileName);
  if (lAbsolute.IsValid()) pAbsoluteFileName = lAbsolute.GetString();
}

void KFbxCache::SetCacheFileType(int pType) {
  KFbxProperty lProperty = FindProperty(kFileType);
  if (lProperty.IsValid()) lProperty.Set(&pType, eFbxEnum);
}

int KFbxCache::GetCacheFileType() const {
  KFbxProperty lProperty = FindProperty(kFileType);
  int lType = 0;
  if (lProperty.IsValid()) lProperty.Get(&lType, eFbxEnum);
  return lType;
}

}  // namespace zevude_2006_11_1
