#ifndef ZEVUDE_GEOMETRY_LAYERS_KFBXSHAPE_H
#define ZEVUDE_GEOMETRY_LAYERS_KFBXSHAPE_H

#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kgeometrybodydecl.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxShape_internal, KFbxNodeAttribute_internal)

// A blend-shape target: an alternative set of control points (and layers)
// for the geometry that lists it (KFbxGeometry::AddShape). Its type name and
// attribute type are the node attribute's.
class KFbxShape : public KFbxGeometryBase {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new shape made by pManager's class factory; null for a null manager or
  // while the class cannot be created.
  static KFbxShape* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  void CreateKObject() override;
  // Clone type 2: a new shape with an empty name in the same manager,
  // filled by Copy; null for any other clone type.
  KFbxObject* Clone(int pCloneType) override;

  // The geometry base's copy: layers, then control points. Returns this.
  KFbxShape& Copy(const KFbxShape& pOther);

 protected:
  KFbxShape(KZevUdeManager* pManager, const char* pName);
  ~KFbxShape() override;
};

}  // namespace zevude_2006_11_1

#endif
