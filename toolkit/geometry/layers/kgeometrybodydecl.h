#ifndef ZEVUDE_GEOMETRY_LAYERS_KGEOMETRYBODYDECL_H
#define ZEVUDE_GEOMETRY_LAYERS_KGEOMETRYBODYDECL_H

#include "core/engine/kplugtype.h"

namespace zevude_2006_11_1 {

// Declares CLASS, a core body with no properties of its own over PARENT, made
// for the public object pOwner. Its type record is defined in the class's
// source file.
#define ZEVUDE_GEOMETRY_BODY_CLASS(CLASS, PARENT)                      \
  class CLASS : public PARENT {                                       \
   public:                                                            \
    explicit CLASS(KFbxObject* pOwner) : PARENT(pOwner) {}            \
    static KPlugTypeInfo& ClassTypeInfo();                            \
    const KPlugTypeInfo* GetPlugTypeInfo() const override;            \
  };

// Declares the object-pattern members of a geometry class CLASS: ClassId (the
// class's own id, its built-in class variable), Create (a
// new object made by pManager's class factory; null for a null manager or
// while the class cannot be created), CreateInstance (the class factory's
// create function), GetClassId, CreateKObject (makes its CLASS_internal body
// when there is none, then the base behaviour) and Clone (clone type 2: a new
// object of the class with the same name in the same manager, filled by
// Copy; null for any other clone type).
#define ZEVUDE_GEOMETRY_CLASS_DECLARE(CLASS)                                  \
  static KFbxClassId& ClassId;                                                \
  static CLASS* Create(KZevUdeManager* pManager, const char* pName);          \
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName); \
  KFbxClassId GetClassId() const override;                                    \
  void CreateKObject() override;                                              \
  KFbxObject* Clone(int pCloneType) override;

}  // namespace zevude_2006_11_1

#endif
