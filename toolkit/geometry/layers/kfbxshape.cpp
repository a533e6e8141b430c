/*
 * Adds to the geometry base what a shape needs to be created by class id, given its own body
 * object and cloned; layers and control points are handled by the base.
 */
#include "geometry/layers/kfbxshape.h"

#include <new>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxShape_internal, KFbxNodeAttribute_internal)

KFbxShape::KFbxShape(KZevUdeManager* pManager, const char* pName)
    : KFbxGeometryBase(pManager, pName) {}

KFbxShape::~KFbxShape() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxShape, eFbxClassShape);

KFbxShape* KFbxShape::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxShape*>(
                        pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxShape::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxShape* lShape = new (std::nothrow) KFbxShape(pManager, pName);
  if (lShape) lShape->CreateKObject();
  return lShape;
}

KFbxClassId KFbxShape::GetClassId() const { return ClassId; }

void KFbxShape::CreateKObject() {
  // The shape's own body is adopted before the base step runs, and only when there is none yet, so
  // a repeated call keeps the first.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxShape_internal(this));
  KFbxGeometryBase::CreateKObject();
}

KFbxObject* KFbxShape::Clone(int pCloneType) {
  // Tested before Create, so an unsupported type makes no object in the manager.
  if (pCloneType != 2) return nullptr;
  KFbxShape* lClone = Create(GetZevUdeManager(), "");
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KFbxShape& KFbxShape::Copy(const KFbxShape& pOther) {
  KFbxGeometryBase::Copy(pOther);
  return *this;
}

}  // namespace zevude_2006_11_1
