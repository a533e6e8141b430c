// The FBX 6 reader's constraints, characters and their links.
#include <cstring>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/constraints/kfbxconstraint.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxcharacterfields.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// The constraint type of a "Constraint" header's type name (exact
// comparison); 0 for any other text.
int ConstraintTypeOf(const char* pTypeName) {
  static const char* const kNames[] = {"Position From Positions", "Rotation From Rotations",
                                       "Scale From Scales",       "Parent-Child",
                                       "Single Chain IK",         "Aim",
                                       "Character"};
  for (int i = 0; i < 7; ++i) {
    if (std::strcmp(pTypeName, kNames[i]) == 0) return i + 1;
  }
  return 0;
}

// pName after its first "::" (the whole text without one).
const char* WithoutPrefix(const char* pName) {
  const char* lSeparator = std::strstr(pName, "::");
  return lSeparator ? lSeparator + 2 : pName;
}

// Three doubles of the open field into the double-triple property pProperty.
void ReadTriple(KFbx& pFbx, KFbxProperty& pProperty) {
  fbxDouble3 lValue;
  for (int i = 0; i < 3; ++i) lValue[i] = pFbx.FieldReadDouble();
  pProperty.Set(&lValue, eFbxDouble3);
}

}  // namespace

bool KFbxReaderFbx6::ReadConstraintObject(KFbxScene& pScene, const char* pSubType,
                                          const char* pName, const char* pFullName) {
  const int lType = ConstraintTypeOf(pSubType);
  if (lType == KFbxConstraint::eCharacter) {
    const int lIndex = pScene.CreateCharacter(pName);
    KFbxCharacter* lCharacter = lIndex >= 0 ? pScene.GetCharacter(lIndex) : nullptr;
    if (!lCharacter) return true;
    ReadCharacter(*lCharacter);
    mFbx->AddObject(pFullName, lCharacter);
    return true;
  }
  if (lType == 0) return ReadGenericObject(pScene, "Constraint", pSubType, pName, pFullName);
  auto* lConstraint =
      dynamic_cast<KFbxConstraint*>(mManager.CreateConstraintOfType(pName, lType));
  if (!lConstraint) return true;
  if (!ReadConstraint(*lConstraint)) {
    lConstraint->Destroy();
    return true;
  }
  Register(pScene, lConstraint, pFullName);
  return true;
}

bool KFbxReaderFbx6::ReadConstraint(KFbxConstraint& pConstraint) {
  if (!GetReadOption("CONSTRAINT")) return false;
  ReadObjectProperties(pConstraint);
  pConstraint.RebuildPropertyHandles();
  if (pConstraint.GetConstraintType() != KFbxConstraint::eParent ||
      !mFbx->FieldReadBegin("Version")) {
    return true;
  }
  if (mFbx->FieldReadInt() == 101) {
    // The offsets of the first source: the first property ending in
    // ".Offset R" and its ".Offset T" twin.
    KFbxProperty lRotation;
    for (int i = 0; i < pConstraint.GetPropertyCount() && !lRotation.IsValid(); ++i) {
      KFbxProperty lProperty = pConstraint.GetProperty(i);
      if (std::strstr(lProperty.GetName(), ".Offset R")) lRotation = lProperty;
    }
    if (lRotation.IsValid() && mFbx->FieldReadBegin("Offset")) {
      ReadTriple(*mFbx, lRotation);
      KString lName(lRotation.GetName());
      lName = lName.Left(static_cast<int>(std::strstr(lName.Buffer(), ".Offset R") - lName.Buffer()));
      lName += ".Offset T";
      KFbxProperty lTranslation = pConstraint.FindProperty(lName.Buffer());
      if (lTranslation.IsValid()) ReadTriple(*mFbx, lTranslation);
      mFbx->FieldReadEnd();
      pConstraint.RebuildPropertyHandles();
    }
  }
  mFbx->FieldReadEnd();
  return true;
}

bool KFbxReaderFbx6::ReadCharacter(KFbxCharacter& pCharacter) {
  ReadObjectProperties(pCharacter);
  pCharacter.RebuildPropertyHandles();
  mFbx->FieldReadInt("CHARACTERIZE", 0);
  mFbx->FieldReadInt("LOCK_XFORM", 0);
  mFbx->FieldReadInt("LOCK_PICK", 0);
  // Single links, then groups, each field read when present with a block.
  for (int lGroups = 0; lGroups < 2; ++lGroups) {
    for (const CharacterLinkField& lField :
         lGroups ? kCharacterLinkGroupList : kCharacterSingleLinkList) {
      if (!mFbx->FieldReadBegin(lField.mName)) continue;
      if (mFbx->FieldReadBlockBegin()) {
        if (lGroups) {
          ReadCharacterLinkGroup(pCharacter, lField.mNumber);
        } else {
          ReadCharacterLink(pCharacter, lField.mNumber);
        }
        mFbx->FieldReadBlockEnd();
      }
      mFbx->FieldReadEnd();
    }
  }
  return true;
}

void KFbxReaderFbx6::ReadCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup) {
  KString lFirst;
  if (mFbx->FieldReadBegin("LINK")) {
    lFirst = WithoutPrefix(mFbx->FieldReadString());
    mFbx->FieldReadEnd();
    mFbx->FieldReadResetPosition();
  }
  const int lElements = GetCharacterGroupCount(pGroup);
  int lPosition = 0;
  while (mFbx->FieldReadBegin("LINK")) {
    int lNodeId = -1;
    if (!lFirst.IsEmpty()) {
      // Links by name among the elements of the groups up to this one.
      int lGroup = pGroup, lIndex = -1;
      if (FindCharacterGroupIndexByName(WithoutPrefix(mFbx->FieldReadString()), true, lGroup,
                                        lIndex)) {
        lNodeId = GetCharacterGroupElementByIndex(lGroup, lIndex);
      }
    } else if (mFbx->FieldReadIsBlock()) {
      // Links by position.
      if (lPosition < lElements) lNodeId = GetCharacterGroupElementByIndex(pGroup, lPosition);
      ++lPosition;
    }
    if (lNodeId >= 0 && mFbx->FieldReadBlockBegin()) {
      ReadCharacterLink(pCharacter, lNodeId);
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
}

void KFbxReaderFbx6::ReadCharacterLink(KFbxCharacter& pCharacter, int pNodeId) {
  KFbxCharacterLink lLink;
  const KString lTemplate(mFbx->FieldReadString("NAME", ""));
  if (!lTemplate.IsEmpty()) lLink.mTemplateName = lTemplate;
  KgeTVector* const kOffsets[4] = {&lLink.mOffsetT, &lLink.mOffsetR, &lLink.mOffsetS,
                                   &lLink.mParentROffset};
  for (int k = 0; k < 4; ++k) {
    const double lDefault = k == 2 ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i) {
      (*kOffsets[k])[i] = mFbx->FieldReadDouble(kCharacterOffsetFields[k][i], lDefault);
    }
  }
  ReadRotationSpace(*mFbx, lLink);
  pCharacter.SetCharacterLink(pNodeId, lLink, true);
}

}  // namespace zevude_2006_11_1
