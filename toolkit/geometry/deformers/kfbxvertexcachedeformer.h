#ifndef ZEVUDE_GEOMETRY_DEFORMERS_KFBXVERTEXCACHEDEFORMER_H
#define ZEVUDE_GEOMETRY_DEFORMERS_KFBXVERTEXCACHEDEFORMER_H

#include "core/base/kstringlist.h"
#include "geometry/deformers/kfbxdeformer.h"

#include "geometry/layers/kgeometrybodydecl.h"

namespace zevude_2006_11_1 {

class KFbxCache;

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxVertexCacheDeformer_internal, KFbxDeformer_internal)

// A deformer animating its geometry's control points from a point-cache
// file: its cache is its first source of class KFbxCache (SetCache keeps at
// most one); the properties "ChannelName" (KString, empty) and "Active"
// (bool, true) name the channel in the file and switch it.
class KFbxVertexCacheDeformer : public KFbxDeformer {
 public:
  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxVertexCacheDeformer)
  // "VertexCacheDeformer".
  KString GetTypeName() const override;
  // A list holding "Deformer".
  KStringList GetTypeFlags() const override;
  // 2.
  int GetDeformerType() const override;

  // The properties; a missing property makes a setter do nothing and a
  // getter answer "" or false.
  void SetChannelName(const char* pName);
  KString GetChannelName() const;
  void SetActive(bool pActive);
  bool IsActive() const;
  bool GetActive() const { return IsActive(); }

  // With a non-null cache: disconnects every connected cache and connects
  // pCache. Null changes nothing.
  void SetCache(KFbxCache* pCache);
  // The first connected cache, or null.
  KFbxCache* GetCache() const;
  void DisconnectCaches();

  // pOther's "Active", channel name and cache (a source without a cache
  // leaves this one's), then the deformer part (takes, error state,
  // multi-layer flag). Returns this.
  KFbxVertexCacheDeformer& Copy(const KFbxVertexCacheDeformer& pOther);

 protected:
  KFbxVertexCacheDeformer(KZevUdeManager* pManager, const char* pName);
  ~KFbxVertexCacheDeformer() override;
};

}  // namespace zevude_2006_11_1

#endif
