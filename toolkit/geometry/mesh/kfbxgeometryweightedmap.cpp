/*
 * Manages a single heap-allocated KFbxWeightedMapping behind a raw pointer, created lazily by Copy
 * and deleted by Destruct, by the destructor or by copying from a map that has none.
 */
#include "geometry/mesh/kfbxgeometryweightedmap.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxGeometryWeightedMap_internal, KFbxObject_internal)
ZEVUDE_GEOMETRY_CLASS_DEFINE(KFbxGeometryWeightedMap, KFbxObject, eFbxClassGeometryWeightedMap)

namespace {
const char* const kWeightedMapErrors[] = {"Error"};
}  // namespace

KFbxGeometryWeightedMap::KFbxGeometryWeightedMap(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName), mValues(nullptr), mError(kWeightedMapErrors, 1) {}

KFbxGeometryWeightedMap::~KFbxGeometryWeightedMap() { delete mValues; }

// The pointer is nulled after the delete because the destructor deletes it again, and deleting
// null does nothing.
void KFbxGeometryWeightedMap::Destruct(bool pRecursive, bool pDependents) {
  delete mValues;
  mValues = nullptr;
  KFbxObject::Destruct(pRecursive, pDependents);
}

int KFbxGeometryWeightedMap::GetObjectTypeCode() const {
  return eFbxObjectTypeGeometryWeightedMap;
}

KFbxGeometryWeightedMap& KFbxGeometryWeightedMap::Copy(const KFbxGeometryWeightedMap& pOther) {
  if (this == &pOther) return *this;
  if (!pOther.mValues) {
    delete mValues;
    mValues = nullptr;
    return *this;
  }
  // A mapping already held is assigned over in place, so pointers obtained from GetValues survive
  // this path.
  if (!mValues) mValues = new (std::nothrow) KFbxWeightedMapping(0, 0);
  if (mValues) *mValues = *pOther.mValues;
  return *this;
}

}  // namespace zevude_2006_11_1
