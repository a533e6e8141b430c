#ifndef ZEVUDE_CHARACTER_CHARACTERS_INTERNAL_KFBXCHARACTERINTERNAL_H
#define ZEVUDE_CHARACTER_CHARACTERS_INTERNAL_KFBXCHARACTERINTERNAL_H

#include "character/constraints/kfbxconstraint.h"

namespace zevude_2006_11_1 {

class KFbxCharacter;

// The body of a character: its 191 value properties (made from the
// character's parameters), five object lists and the link properties, in
// that order, the static properties of its layout. Type record
// "KFbxCharacter_Internal".
class KFbxCharacter_Internal : public KFbxConstraint_internal {
 public:
  // What a link property carries as user data: its link's id plus this.
  enum { kLinkUserDataBase = 1000 };

  // Gives the body the character's layout: the 191 value properties, the
  // five object lists and the link properties (of the public layer's
  // making), then fills the values from pCharacter's parameters, which must
  // exist.
  explicit KFbxCharacter_Internal(KFbxCharacter* pCharacter);
  ~KFbxCharacter_Internal() override;

  // The character's layout, built on first use.
  static const KPropertyLayout& GetLayout();
  // The layout index of the link property of link pLinkId; -1 for a link
  // without node name or out of range.
  static int GetLinkPropertyIndex(int pLinkId);

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  // Writes the character's parameters into every value property tied to one
  // ("Active", "Lock" and "Weight" are not).
  void InitPropertiesFromParameters();
  // The character, null once it has let the body go.
  KFbxCharacter* GetCharacter() const { return mCharacter; }
  void ForgetCharacter() { mCharacter = nullptr; }
  // False while the properties are being filled from the parameters.
  bool WritesParameters() const { return mWritesParameters; }

 private:
  KFbxCharacter* mCharacter;
  bool mWritesParameters;
};

}  // namespace zevude_2006_11_1

#endif
