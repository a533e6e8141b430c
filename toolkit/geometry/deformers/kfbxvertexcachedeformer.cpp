/*
 * Stores a deformer's link to a point cache, with the channel name and the on-off switch kept as
 * named properties rather than as fields. Setters and getters look the property up by name on each
 * call and fall back quietly when it is missing. The cache is a connected source object, and
 * replacing it disconnects the old one first.
 */
#include "geometry/deformers/kfbxvertexcachedeformer.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/layers/internal/kgeometrybody.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxVertexCacheDeformer_internal, KFbxDeformer_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxVertexCacheDeformer, KFbxDeformer, eFbxClassVertexCacheDeformer)

namespace {
const char* const kChannelName = "ChannelName";
const char* const kActive = "Active";
const KFbxClassId& CacheClass() { return KFbxCache::ClassId; }
}  // namespace

KFbxVertexCacheDeformer::KFbxVertexCacheDeformer(KZevUdeManager* pManager, const char* pName)
    : KFbxDeformer(pManager, pName) {
  CreateKObject();
  // Both properties must exist before SetActive runs, because it finds its property by name and
  // does nothing when there is none.
  KFbxProperty::CreateOrReuse(this, kChannelName, DTString, "", false);
  KFbxProperty::CreateOrReuse(this, kActive, DTBool, "", false);
  SetActive(true);
}

KFbxVertexCacheDeformer::~KFbxVertexCacheDeformer() = default;

KString KFbxVertexCacheDeformer::GetTypeName() const { return KString("VertexCacheDeformer"); }

KStringList KFbxVertexCacheDeformer::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Deformer");
  return lFlags;
}

int KFbxVertexCacheDeformer::GetDeformerType() const { return eVERTEX_CACHE; }

void KFbxVertexCacheDeformer::SetChannelName(const char* pName) {
  KFbxProperty lProperty = FindProperty(kChannelName);
  const KString lName(pName ? pName : "");
  if (lProperty.IsValid()) lProperty.Set(&lName, eFbxString);
}

KString KFbxVertexCacheDeformer::GetChannelName() const {
  KFbxProperty lProperty = FindProperty(kChannelName);
  return lProperty.IsValid() ? lProperty.GetString() : KString("");
}

void KFbxVertexCacheDeformer::SetActive(bool pActive) {
  KFbxProperty lProperty = FindProperty(kActive);
  if (lProperty.IsValid()) lProperty.Set(&pActive, eFbxBool);
}

bool KFbxVertexCacheDeformer::IsActive() const {
  KFbxProperty lProperty = FindProperty(kActive);
  bool lActive = false;
  if (lProperty.IsValid()) lProperty.Get(&lActive, eFbxBool);
  return lActive;
}

void KFbxVertexCacheDeformer::SetCache(KFbxCache* pCache) {
  if (!pCache) return;
  // Disconnecting first leaves pCache as the sole cache source, so GetCache finds it at index 0.
  DisconnectCaches();
  ConnectSrcObject(pCache);
}

KFbxCache* KFbxVertexCacheDeformer::GetCache() const {
  return static_cast<KFbxCache*>(GetSrcObject(CacheClass(), 0));
}

void KFbxVertexCacheDeformer::DisconnectCaches() { DisconnectAllSrcObject(CacheClass()); }

KFbxVertexCacheDeformer& KFbxVertexCacheDeformer::Copy(const KFbxVertexCacheDeformer& pOther) {
  if (this == &pOther) return *this;
  SetActive(pOther.IsActive());
  // The temporary string lives until the call returns, so its buffer stays valid while
  // SetChannelName copies it.
  SetChannelName(pOther.GetChannelName().Buffer());
  // Connects the very cache object pOther uses, not a duplicate, so both deformers then share it.
  SetCache(pOther.GetCache());
  CopyDeformerPart(pOther);
  return *this;
}

}  // namespace zevude_2006_11_1
