// The FBX 6 reader's constraints, characters and their links.
#include <cstring>
#include <functional>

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

// pName after its first "::" (the whole text without one).
const char* WithoutPrefix(const char* pName) {
  // The result points into pName itself, so it is valid only as long as that text is. Only the
  // first separator counts: "A::B::C" gives "B::C".
  const char* lSeparator = std::strstr(pName, "::");
  return lSeparator ? lSeparator + 2 : pName;
}

// Three doubles of the open field into the double-triple property pProperty.
void ReadTriple(KFbx& pFbx, KFbxProperty& pProperty) {
  // The three reads take the next values of the field in order, so two calls in a row read values
  // one to three and then four to six, as ReadConstraintOffsets does.
  fbxDouble3 lValue;
  for (int i = 0; i < 3; ++i) lValue[i] = pFbx.FieldReadDouble();
  pProperty.Set(&lValue, eFbxDouble3);
}

}  // namespace

// The type is the place of the name in the table plus one, so "Position From Positions" gives 1
// and "Character" gives 7. The order of the names must therefore follow the type values
// ReadConstraintObject compares with and creates from. An unknown or null name gives 0.
int GetConstraintTypeFromName(const char* pName) {
  static const char* const kNames[] = {"Position From Positions", "Rotation From Rotations",
                                       "Scale From Scales",       "Parent-Child",
                                       "Single Chain IK",         "Aim",
                                       "Character"};
  for (int i = 0; pName && i < 7; ++i) {
    if (std::strcmp(pName, kNames[i]) == 0) return i + 1;
  }
  return 0;
}

// A constraint that cannot be made, or is switched off, is left out and still gives true, so that
// it does not stop the read. Only the generic path passes on a result of its own.
bool KFbxReaderFbx6::ReadConstraintObject(KFbxScene& pScene, const char* pSubType,
                                          const char* pName, const char* pFullName) {
  const int lType = GetConstraintTypeFromName(pSubType);
  // The scene makes the character and hands out its index, so the character is only added to the
  // field file under its full name and does not go through Register.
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
  // The object exists before the option is looked at, so a refused one is destroyed here, before
  // anything is registered under its name.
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
  ReadConstraintOffsets(*mFbx, pConstraint, true);
  return true;
}

// Only parent constraints whose block has "Version" 101 go on. "Offset" holds six values, the
// rotation first and then the translation.
void ReadConstraintOffsets(KFbx& pFbx, KFbxConstraint& pConstraint, bool pExactName) {
  if (pConstraint.GetConstraintType() != KFbxConstraint::eParent ||
      pFbx.FieldReadInt("Version", 0) != 101) {
    return;
  }
  // The offsets of the first source: the first property whose name holds
  // ".Offset R" and its ".Offset T" twin.
  KFbxProperty lRotation;
  int lSourceLength = -1;
  // The loop ends at the first match, which leaves lRotation on the property found. Without a
  // match it stays on the last property looked at, so the length must be tested before lRotation
  // is used. For "Arm.Offset R" the length is 3, and the twin is "Arm" plus ".Offset T".
  for (int i = 0; i < pConstraint.GetPropertyCount() && lSourceLength < 0; ++i) {
    lRotation = pConstraint.GetProperty(i);
    const char* lName = lRotation.GetName();
    if (const char* lAt = std::strstr(lName, ".Offset R")) {
      lSourceLength = static_cast<int>(lAt - lName);
    }
  }
  if (lSourceLength < 0 || !pFbx.FieldReadBegin("Offset")) return;
  ReadTriple(pFbx, lRotation);
  KString lName(lRotation.GetName());
  lName = lName.Left(lSourceLength);
  lName += ".Offset T";
  KFbxProperty lTranslation = pConstraint.FindProperty(lName.Buffer(), pExactName);
  // Without a twin the last three values stay unread, and closing the field skips them.
  if (lTranslation.IsValid()) ReadTriple(pFbx, lTranslation);
  pFbx.FieldReadEnd();
  pConstraint.RebuildPropertyHandles();
}

// The properties come first, then the links. In the first pass the number in the table is a node
// id, in the second it is a group whose "LINK" fields give the node ids.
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
      // A field that was begun is ended even when it has no block, so that the next look-up starts
      // from the character's own level.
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

// Without narrowing, each link is looked up in the groups up to pGroup, whatever group the link
// before it was found in.
void KFbxReaderFbx6::ReadCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup) {
  ReadCharacterLinkGroupFields(*mFbx, pGroup, false,
                               [&](int pNodeId) { ReadCharacterLink(pCharacter, pNodeId); });
}

// Each call starts from a new link, so a field missing for this node does not take the value of
// the node read before.
void KFbxReaderFbx6::ReadCharacterLink(KFbxCharacter& pCharacter, int pNodeId) {
  KFbxCharacterLink lLink;
  ReadCharacterLinkFields(*mFbx, lLink);
  pCharacter.SetCharacterLink(pNodeId, lLink, true);
}

// The first "LINK" decides how all of them are read: by name when it has one, by position when its
// name is empty. pRead is called with the block of the link open and must leave it open.
void ReadCharacterLinkGroupFields(KFbx& pFbx, int pGroup, bool pNarrow,
                                  const std::function<void(int pNodeId)>& pRead) {
  KString lFirst;
  if (pFbx.FieldReadBegin("LINK")) {
    lFirst = WithoutPrefix(pFbx.FieldReadString());
    pFbx.FieldReadEnd();
    // The look at the first link has moved past it, so the position is reset for the loop to meet
    // it again.
    pFbx.FieldReadResetPosition();
  }
  const int lElements = GetCharacterGroupCount(pGroup);
  int lLimit = pGroup;
  int lPosition = 0;
  while (pFbx.FieldReadBegin("LINK")) {
    int lNodeId = -1;
    if (!lFirst.IsEmpty()) {
      // Links by name among the elements of the groups up to this one.
      int lGroup = lLimit, lIndex = -1;
      // lGroup goes in as the highest group to search and comes back as the group that holds the
      // element.
      if (FindCharacterGroupIndexByName(WithoutPrefix(pFbx.FieldReadString()), true, lGroup,
                                        lIndex)) {
        lNodeId = GetCharacterGroupElementByIndex(lGroup, lIndex);
        // With narrowing, the group just found becomes the limit for the links after it.
        if (pNarrow) lLimit = lGroup;
      }
    } else if (pFbx.FieldReadIsBlock()) {
      // Links by position.
      if (lPosition < lElements) lNodeId = GetCharacterGroupElementByIndex(pGroup, lPosition);
      ++lPosition;
    }
    if (lNodeId >= 0 && pFbx.FieldReadBlockBegin()) {
      pRead(lNodeId);
      pFbx.FieldReadBlockEnd();
    }
    pFbx.FieldReadEnd();
  }
}

// An empty or missing "NAME" leaves the template name of the link as it was.
void ReadCharacterLinkFields(KFbx& pFbx, KFbxCharacterLink& pLink) {
  const KString lTemplate(pFbx.FieldReadString("NAME", ""));
  if (!lTemplate.IsEmpty()) pLink.mTemplateName = lTemplate;
  // The order here must match the rows of kCharacterOffsetFields, as both are indexed by k.
  KgeTVector* const kOffsets[4] = {&pLink.mOffsetT, &pLink.mOffsetR, &pLink.mOffsetS,
                                   &pLink.mParentROffset};
  for (int k = 0; k < 4; ++k) {
    // Row 2 is the scaling, whose neutral value is 1. The translation and the two rotations
    // default to 0.
    const double lDefault = k == 2 ? 1.0 : 0.0;
    for (int i = 0; i < 3; ++i) {
      (*kOffsets[k])[i] = pFbx.FieldReadDouble(kCharacterOffsetFields[k][i], lDefault);
    }
  }
  ReadRotationSpace(pFbx, pLink);
}

}  // namespace zevude_2006_11_1
