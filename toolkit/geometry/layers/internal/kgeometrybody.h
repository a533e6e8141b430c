#ifndef ZEVUDE_GEOMETRY_LAYERS_INTERNAL_KGEOMETRYBODY_H
#define ZEVUDE_GEOMETRY_LAYERS_INTERNAL_KGEOMETRYBODY_H

#include <new>

#include "core/engine/kplugtype.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

// The type record of a core body class CLASS of the geometry subsystem, named
// after the class, under PARENT's record.
#define ZEVUDE_GEOMETRY_BODY_TYPE(CLASS, PARENT) ZEVUDE_PLUG_BODY_TYPE(CLASS, #CLASS, PARENT)

// The members ZEVUDE_GEOMETRY_CLASS_DECLARE declares, for CLASS over BASE,
// built-in class CLASSID, core body CLASS##_internal: ClassId, Create through the
// manager's class factory (null for a null manager), CreateInstance (the
// object with its core body; null when memory runs out), GetClassId,
// CreateKObject, and Clone (clone type 2: a new object of the class with the
// same name filled by CLASS::Copy; null for any other clone type).
#define ZEVUDE_GEOMETRY_CLASS_DEFINE(CLASS, BASE, CLASSID)                                   \
  ZEVUDE_DEFINE_CLASS_ID(CLASS, CLASSID);                                                   \
  CLASS* CLASS::Create(KZevUdeManager* pManager, const char* pName) {                       \
    return pManager ? static_cast<CLASS*>(pManager->CreateClass(ClassId, pName)) : nullptr; \
  }                                                                                         \
  KFbxPlug* CLASS::CreateInstance(KZevUdeManager* pManager, const char* pName) {            \
    CLASS* lObject = new (std::nothrow) CLASS(pManager, pName);                             \
    if (lObject) lObject->CreateKObject();                                                  \
    return lObject;                                                                         \
  }                                                                                         \
  KFbxClassId CLASS::GetClassId() const { return ClassId; }                                 \
  void CLASS::CreateKObject() {                                                             \
    if (!GetKObject()) AdoptKObject(new (std::nothrow) CLASS##_internal(this));             \
    BASE::CreateKObject();                                                                  \
  }                                                                                         \
  KFbxObject* CLASS::Clone(int pCloneType) {                                                \
    if (pCloneType != 2) return nullptr;                                                    \
    CLASS* lClone = Create(GetZevUdeManager(), GetName());                                  \
    if (lClone) lClone->Copy(*this);                                                        \
    return lClone;                                                                          \
  }

}  // namespace zevude_2006_11_1

#endif
