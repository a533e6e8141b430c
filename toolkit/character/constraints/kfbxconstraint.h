#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINT_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_KFBXCONSTRAINT_H

#include <cstdint>
#include <new>

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertytemplate.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KPropertyObjectList;

// The core body of every constraint (and of the character): a take-node
// container body whose concrete forms create the constraint's properties.
// Its type record "KFbxConstraint_internal" sits under the take-node
// container body's.
class KFbxConstraint_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxConstraint_internal(KFbxObject* pFbxObject);
  // Unselects and disposes the body unless that has happened.
  ~KFbxConstraint_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

 protected:
  // The property makers of the concrete bodies' constructors. Each appends
  // a property the body owns; each returns null when memory runs out.
  // A boolean (type code 2) holding pValue; no data type, no flag.
  KProperty* AddBoolProperty(const char* pName, bool pValue);
  // An object list (type code 9) accepting objects of any class, at most
  // pMaxCount of them (-1: no limit): a source list (its objects are
  // connected as its sources) or, with pSourceList false, a destination list
  // (its object is connected as its destination).
  KPropertyObjectList* AddObjectListProperty(const char* pName, int pMaxCount, bool pSourceList);
  // An enumeration over E: a KPropertyTemplate<E> (type code 0 when made)
  // given type code 6, the value pValue and its value names from pNames.
  template <typename E>
  KProperty* AddEnumProperty(const char* pName, KEnumNameCallback pNames, E pValue) {
    return AdoptEnumProperty(new (std::nothrow) KPropertyTemplate<E>(), pName, pNames,
                             static_cast<int>(pValue));
  }
  // An animatable property (data flag 2 and second-word flag 8) of type
  // code pTypeCode (4 double, 13 vector) and the data type named
  // pDataTypeName ("Weight", "Vector", "Number"); its value stays the type's
  // initial one (0, or (0, 0, 0, 1) for a vector).
  KProperty* AddAnimatableProperty(const char* pName, int32_t pTypeCode,
                                   const char* pDataTypeName);

 private:
  // The end of AddEnumProperty for pProperty (new, null when memory ran out).
  KProperty* AdoptEnumProperty(KProperty* pProperty, const char* pName, KEnumNameCallback pNames,
                               int pValue);
};

// The base of the constraints: an animatable object that ties the transform
// of a constrained object to source objects. It only stores the definition
// (the objects hang on its object-list properties, the settings are its
// properties); nothing evaluates it. The base adds an error holder, the type
// query and the offset setter; it creates no property of its own.
//
// Every concrete class creates the properties "Active" (true), "Lock"
// (false) and "Weight" (data type "Weight", animatable, 100.0); no value is
// clamped or checked.
class KFbxConstraint : public KFbxTakeNodeContainer {
 public:
  enum EConstraintType {
    eUnidentified = 0,    // the plain constraint
    ePosition = 1,        // KFbxConstraintPosition
    eRotation = 2,        // KFbxConstraintRotation
    eScale = 3,           // KFbxConstraintScale
    eParent = 4,          // KFbxConstraintParent
    eSingleChainIK = 5,   // KFbxConstraintSingleChainIK
    eAim = 6,             // KFbxConstraintAim
    eCharacter = 7,       // KFbxCharacter
  };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new plain constraint made by pManager's class factory (it has a plain
  // take-node container body and no property); null for a null manager or
  // while the class cannot be created.
  static KFbxConstraint* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new constraint with its body; null
  // when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  // The class id of KFbxConstraint (null until the manager registers the
  // class).
  KFbxClassId GetClassId() const override;
  // 13: constraint names carry the prefix "Constraint::".
  int GetObjectTypeCode() const override;
  // "Constraint" here; each class gives its own.
  KString GetTypeName() const override;
  // A list holding one empty text.
  KStringList GetTypeFlags() const override;
  // For every animatable property of the body, in property order, its
  // curve node in pTakeNode (made when missing, with the property's value as
  // defaults). Nothing for null or without body.
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // Null unless pCloneType is 2. Otherwise a new constraint of the same
  // class, made by the same manager under this one's current name, given
  // this one's takes and property values by Copy. Null for a plain
  // constraint (type 0) and when the new object cannot be made.
  KFbxObject* Clone(int pCloneType) override;

  // The kind of the constraint (EConstraintType): 0 here.
  virtual EConstraintType GetConstraintType() const;
  // Stores x, y and z of pOffset in the offset property of the classes that
  // have one (position, rotation, scale, aim); nothing here and in the
  // classes without.
  virtual void SetOffset(const KgeTVector& pOffset);

  // Makes this constraint equal to pSource: the take-node container's
  // assignment (name, takes, current take), the last error, then the value
  // of every property of pSource that this constraint has under the same
  // name and data type. Each constraint keeps its own body and properties;
  // connections are not copied. Returns this constraint.
  KFbxConstraint& Copy(const KFbxConstraint& pSource);

  // The error holder (one message, 0 "Error").
  KErrorState& GetError() { return mError; }
  const KErrorState& GetError() const { return mError; }

 protected:
  // pName null reads as "". No body, take or property is made here.
  KFbxConstraint(KZevUdeManager* pManager, const char* pName);
  ~KFbxConstraint() override;

  // The first steps of a concrete constructor: adopts pBody (made by the
  // caller, may be null when memory ran out), adds the default take, names
  // the body after the constraint and gives each of its properties a handle.
  void AttachBody(KFbxConstraint_internal* pBody);
  // The classes' Create: an object of the built-in class pClass made by
  // pManager's class factory; null for a null manager or while the class
  // cannot be created.
  static KFbxObject* CreateConstraintOfClass(KZevUdeManager* pManager, EFbxBuiltInClass pClass,
                                             const char* pName);
  // The end of the classes' CreateInstance: gives pConstraint (null when
  // memory ran out) a body when it has none; returns it.
  static KFbxPlug* FinishInstance(KFbxConstraint* pConstraint);

 private:
  KErrorState mError;
};

}  // namespace zevude_2006_11_1

#endif
