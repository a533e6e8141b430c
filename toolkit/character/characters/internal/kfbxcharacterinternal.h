#ifndef ZEVUDE_CHARACTER_CHARACTERS_INTERNAL_KFBXCHARACTERINTERNAL_H
#define ZEVUDE_CHARACTER_CHARACTERS_INTERNAL_KFBXCHARACTERINTERNAL_H

#include "character/constraints/kfbxconstraint.h"

namespace zevude_2006_11_1 {

class KFbxCharacter;

// The body of a character: its 191 value properties (made from the
// character's parameters) and five object lists, in that order. Type record
// "KFbxCharacter_Internal".
class KFbxCharacter_Internal : public KFbxConstraint_internal {
 public:
  // Builds the property set; pCharacter's parameters must exist.
  explicit KFbxCharacter_Internal(KFbxCharacter* pCharacter);
  ~KFbxCharacter_Internal() override;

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
