#ifndef ZEVUDE_GEOMETRY_MESH_KFBXGEOMETRYWEIGHTEDMAP_H
#define ZEVUDE_GEOMETRY_MESH_KFBXGEOMETRYWEIGHTEDMAP_H

#include "core/base/kerror.h"
#include "core/model/kfbxobject.h"
#include "geometry/layers/kgeometrybodydecl.h"
#include "geometry/mesh/kfbxweightedmapping.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxGeometryWeightedMap_internal, KFbxObject_internal)

// An object that can own one weighted mapping between two geometries (none
// at first). No properties; its error state has the one message "Error".
class KFbxGeometryWeightedMap : public KFbxObject {
 public:
  ZEVUDE_GEOMETRY_CLASS_DECLARE(KFbxGeometryWeightedMap)
  // Deletes the mapping, then the object's destruct step.
  void Destruct(bool pRecursive, bool pDependents) override;
  // 16 ("GeometryWeightedMap::").
  int GetObjectTypeCode() const override;

  // The mapping, null when there is none.
  KFbxWeightedMapping* GetValues() const { return mValues; }
  // A copy of pOther's mapping, owned by this map (none when pOther has
  // none). Returns this.
  KFbxGeometryWeightedMap& Copy(const KFbxGeometryWeightedMap& pOther);

  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxGeometryWeightedMap(KZevUdeManager* pManager, const char* pName);
  ~KFbxGeometryWeightedMap() override;

 private:
  KFbxWeightedMapping* mValues;
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
