#ifndef ZEVUDE_GEOMETRY_DEFORMERS_KFBXCACHE_H
#define ZEVUDE_GEOMETRY_DEFORMERS_KFBXCACHE_H

#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

// The core body of a cache: its error state over the cache messages and two
// slots for cache-file objects (this toolkit opens no cache file, so they
// stay empty).
class KFbxCache_internal : public KFbxObject_internal {
 public:
  // The cache messages (error ids).
  enum EError {
    eUNSUPPORTED_ARCHITECTURE = 0,  // "Point cache data is not supported on this architecture"
    eINVALID_ABSOLUTE_PATH,         // "Invalid absolute path"
    eINVALID_SAMPLING_RATE,         // "Invalid sampling rate"
    eINVALID_CACHE_FORMAT,          // "Invalid/unspecified cache format"
    eUNSUPPORTED_FILE_VERSION,      // "Unsupported file version"
    eCONVERSION_FROM_PC2_FAILED,    // "Conversion from PC2 to MC failed"
    eCONVERSION_FROM_MC_FAILED,     // "Conversion from MC to PC2 failed"
    eCACHE_FILE_NOT_FOUND,          // "Cache file not found"
    eCACHE_FILE_NOT_OPENED,         // "Cache file not opened"
    eCACHE_FILE_NOT_CREATED,        // "Cache file could not be created"
    eINVALID_OPEN_FLAG,             // "Invalid open flag"
    eERROR_WRITING_SAMPLE_DATA,     // "Error writing sample data"
    eERROR_READING_SAMPLE_DATA,     // "Error reading sample data"
    eERROR_COUNT
  };

  explicit KFbxCache_internal(KFbxObject* pOwner);
  ~KFbxCache_internal() override;
  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  KErrorState& GetError() { return mError; }
  bool HasOpenFiles() const { return mFiles[0] != nullptr || mFiles[1] != nullptr; }

 private:
  KErrorState mError;
  void* mFiles[2];
};

// A point-cache file named by a vertex-cache deformer: the properties
// "CacheFileName" and "CacheAbsoluteFileName" (KString) and "CacheFileType"
// (enum, 0 at first). Not animatable.
class KFbxCache : public KFbxObject {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  static KFbxCache* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  void CreateKObject() override;
  // 21 ("Cache::").
  int GetObjectTypeCode() const override;
  // Any clone type: a new cache with the same name, the same file names and
  // the same file type; null when it cannot be made.
  KFbxObject* Clone(int pCloneType) override;

  // Sets the two file-name properties (each only when it exists; null reads
  // as "").
  void SetCacheFileName(const char* pFileName, const char* pAbsoluteFileName);
  // Clears both strings, then fills them from the two properties.
  void GetCacheFileName(KString& pFileName, KString& pAbsoluteFileName) const;
  void SetCacheFileType(int pType);
  // "CacheFileType" (0 when the property is missing).
  int GetCacheFileType() const;

 protected:
  KFbxCache(KZevUdeManager* pManager, const char* pName);
  ~KFbxCache() override;
};

}  // namespace zevude_2006_11_1

#endif
