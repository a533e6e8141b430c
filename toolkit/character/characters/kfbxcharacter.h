#ifndef ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTER_H
#define ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTER_H

#include "character/characters/kfbxcharacterenums.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcontrolset.h"
#include "character/constraints/kfbxconstraint.h"
#include "character/tables/kfbxcharacterparameters.h"

namespace zevude_2006_11_1 {

class KFbxCharacter_Internal;
struct KFbxNodeCharacterLinkRef;

// A character: the nodes of a skeleton mapped onto the 191 character node
// ids (its links), the settings with which it is solved and retargeted, a
// control set and an input object. It stores characters; it never solves
// them and moves no node. Constraint type 7, type name "Character", object
// type code 8.
//
// Properties (of its body, reached by name or through its handles): the
// 191 value properties ("Active", "Lock", "Weight", "PullIterationCount" ...
// "ContactBehaviour"), the object lists "SourceObject", "DestinationObject",
// "Actor", "Character" and "ControlSet", then a "<node name>Link" object
// property per named character node id (187, "HipsLink" ... "ReferenceLink"),
// whose source node is bound to that link.
//
// The value properties start from the parameters (GetParameters). Afterwards
// a write of a property reaches the parameter only where the property is tied
// to one (modes, enumerations, "PullIterationCount" clamped to [0, 30], the
// foot and hand distances and finger tips clamped to [0.01, 1000]); the other
// properties and direct writes to the parameters change one side only, so the
// two may drift apart. Copy carries parameters and property values.
//
// Every bound node carries a back-reference to the character (kind 0 with the
// link id; kinds 1 to 3 for the control set), so that a destroyed node is
// cleared from the character; Reset and destruction remove them all.
// Ids are tested unsigned: negative ones are out of range too.
class KFbxCharacter : public KFbxConstraint {
 public:
  enum { kLinkCount = 191 };
  // The input types (GetInputType).
  enum EInputType {
    eInputObject = 0,       // an object of object type code 6
    eInputCharacter = 1,    // a character
    eInputControlSet = 2,   // a control-set plug
    eInputNone = 4,         // no input, or an input of another kind
  };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new character made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxCharacter* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class; null when memory runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // 8: character names carry "Constraint::" in files.
  int GetObjectTypeCode() const override;
  // "Character".
  KString GetTypeName() const override;
  // A list holding "Character".
  KStringList GetTypeFlags() const override;
  // 7.
  EConstraintType GetConstraintType() const override;
  // Null unless pCloneType is 2; otherwise a new character of the same
  // manager and current name, made equal by Copy.
  KFbxObject* Clone(int pCloneType) override;
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  void Destruct(bool pRecursive, bool pDependents) override;

  // Connects pObject as the input when its object type code matches pType
  // (0: code 6, 1: a character, code 8, 2: a control-set plug, code 12):
  // it replaces the sources of "SourceObject" and, for types 1 and 2, of
  // "Character" or "ControlSet". Nothing for null or a mismatch.
  void SetInput(int pType, KFbxObject* pObject);
  // The kind of the input (EInputType).
  int GetInputType() const;
  // The first source of "SourceObject"; null when none.
  KFbxObject* GetInputObject() const;

  // Stores pLink at pId (the link property stays), moving the node's
  // back-reference; with pUpdateProperty, the link property's only source
  // becomes the new node (none for a null node). False for pId above 190.
  bool SetCharacterLink(int pId, const KFbxCharacterLink& pLink, bool pUpdateProperty = false);
  // False for pId above 190 or an empty link (no node and no template
  // name); otherwise true, and the link is copied into pLink when not null.
  bool GetCharacterLink(int pId, KFbxCharacterLink* pLink = nullptr) const;
  // The owned control set and parameters (null only after destruction).
  KFbxControlSet& GetControlSet() { return *mControlSet; }
  KFbxCharacterParameters& GetParameters() { return *mParameters; }
  const KFbxCharacterParameters& GetParameters() const { return *mParameters; }

  // Empties the name and every link (removing the back-references and
  // invalidating every link property handle) and resets the control set.
  void Reset();
  // Makes this character equal to pSource: the name, the input, every set
  // link (its node recorded in the link property), every parameter's mode
  // and value, the value of every value property, and the control set's
  // type, links, effectors and all auxiliary effector nodes. Returns this.
  KFbxCharacter& Copy(const KFbxCharacter& pSource);

  // Clears whatever place pRef names (a link or a control-set slot); used
  // when the node there is destroyed.
  void ClearNodeReference(const KFbxNodeCharacterLinkRef& pRef);

 protected:
  KFbxCharacter(KZevUdeManager* pManager, const char* pName);
  ~KFbxCharacter() override;

 private:
  friend class KFbxCharacter_Internal;
  void CreateLinkProperties();
  // The property of the body named pName as a handle (invalid when none).
  KFbxProperty FindOwnProperty(const char* pName) const;

  KFbxCharacterLink mLinks[kLinkCount];
  KFbxControlSet* mControlSet;
  KFbxCharacterParameters* mParameters;
};

}  // namespace zevude_2006_11_1

#endif
