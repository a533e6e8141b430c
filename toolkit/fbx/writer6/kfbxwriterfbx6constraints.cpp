// The FBX 6 writer's control-set plugs, constraints and characters with
// their links, and the constraints' "Relations" entries.
#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/constraints/kfbxconstraint.h"
#include "character/constraints/kfbxconstraintparent.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "core/model/kfbxclassregistry.h"
#include "fbx/internal/kfbxcharacterfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Writes control-set plugs, constraints and characters as blocks in the current field file, along
// with the constraints' relation entries and connections. The three constraint passes share
// ForEachSelectedConstraint, so with unchanged options and scene they cover the same constraints
// in the same order. A character's block goes on to its links, single ones first and then groups,
// and IsCharacterLinkWritten is the one test for whether a link has anything to write. Block names
// come from mFileNames, so an object is named alike in its own block and in its relation entry.
void WriteVectorField(KFbx& pFile, const char* pName, const KgeTVector& pVector) {
  pFile.FieldWriteBegin(pName);
  for (int i = 0; i < 3; ++i) pFile.FieldWriteDouble(pVector[i]);
  pFile.FieldWriteEnd();
}

// pVisit for each constraint of pScene the options let through, in order:
// characters with pCharacters ("CHARACTER"), the others with pOthers
// ("CONSTRAINT").
template <typename F>
void ForEachSelectedConstraint(KFbxScene& pScene, bool pCharacters, bool pOthers, F pVisit) {
  const KFbxClassId& lClass = KFbxConstraint::ClassId;
  for (int i = 0; i < pScene.GetSrcObjectCount(lClass); ++i) {
    auto* lConstraint = dynamic_cast<KFbxConstraint*>(pScene.GetSrcObject(lClass, i));
    // The list is searched by class id, and an entry that doesn't cast to a constraint is passed
    // over.
    if (!lConstraint) continue;
    const bool lCharacter = lConstraint->GetConstraintType() == KFbxConstraint::eCharacter;
    // Each option governs its own kind: with "CHARACTER" off and "CONSTRAINT" on, a character is
    // skipped although it is a constraint too.
    if (lCharacter ? pCharacters : pOthers) pVisit(*lConstraint);
  }
}

}  // namespace

// Writes one "ROTATIONSPACE" block from the link's values. It doesn't look at mHasRotSpace;
// WriteCharacterLink checks that before calling.
void WriteRotationSpace(KFbx& pFile, const KFbxCharacterLink& pLink) {
  BeginBlockField(pFile, "ROTATIONSPACE");
  WriteVectorField(pFile, "PRE", pLink.mPreRotation);
  WriteVectorField(pFile, "POST", pLink.mPostRotation);
  WriteDoubleField(pFile, "AXISLEN", pLink.mAxisLen);
  WriteIntField(pFile, "ORDER", pLink.mRotOrder);
  // Elements 0 to 2 take the minimum switches for x, y and z, elements 3 to 5 the maximum ones.
  // kEnables must keep this order: lActive[4] is the y maximum and goes out as "YMAXENABLE".
  bool lActive[6];
  pLink.mRLimits.GetLimitMinActive(lActive[0], lActive[1], lActive[2]);
  pLink.mRLimits.GetLimitMaxActive(lActive[3], lActive[4], lActive[5]);
  static const char* const kEnables[6] = {"XMINENABLE", "YMINENABLE", "ZMINENABLE",
                                          "XMAXENABLE", "YMAXENABLE", "ZMAXENABLE"};
  for (int i = 0; i < 6; ++i) WriteIntField(pFile, kEnables[i], lActive[i] ? 1 : 0);
  WriteVectorField(pFile, "MIN", pLink.mRLimits.GetLimitMin());
  WriteVectorField(pFile, "MAX", pLink.mRLimits.GetLimitMax());
  EndBlockField(pFile);
}

// Tests no option itself, whereas WriteConstraintConnections writes the plugs' connections with
// "CHARACTER" on.
void KFbxWriterFbx6::WriteControlSetPlugs(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetControlSetPlugCount(); ++i) {
    KFbxControlSetPlug* lPlug = pScene.GetControlSetPlug(i);
    if (!lPlug) continue;
    BeginBlockField(*mCurrent, "ControlSetPlug", mFileNames.PrefixedNameOf(*lPlug).Buffer(),
                    "ControlSetPlug");
    mCurrent->FieldWriteStringField("Type", "ControlSetPlug");
    WriteIntField(*mCurrent, "MultiLayer", 0);
    WriteObjectProperties(*lPlug);
    EndBlockField(*mCurrent);
  }
}

void KFbxWriterFbx6::WriteConstraints(KFbxScene& pScene) {
  ForEachSelectedConstraint(pScene, GetOption("CHARACTER"), GetOption("CONSTRAINT"),
                            [this, &pScene](KFbxConstraint& pConstraint) {
                              WriteConstraint(pConstraint, pScene);
                            });
}

// Writes the whole block: type and properties for every constraint, then extra fields for
// characters and parent constraints. Other kinds end after their properties.
void KFbxWriterFbx6::WriteConstraint(KFbxConstraint& pConstraint, KFbxScene& pScene) {
  KFbx& lFile = *mCurrent;
  const KString lType = pConstraint.GetTypeName();
  BeginBlockField(lFile, "Constraint", mFileNames.PrefixedNameOf(pConstraint).Buffer(),
                  lType.Buffer());
  lFile.FieldWriteStringField("Type", lType.Buffer());
  WriteIntField(lFile, "MultiLayer", 0);
  WriteObjectProperties(pConstraint);
  if (auto* lCharacter = dynamic_cast<KFbxCharacter*>(&pConstraint)) {
    WriteIntField(lFile, "CHARACTERIZE", 1);
    WriteIntField(lFile, "LOCK_XFORM", 0);
    WriteIntField(lFile, "LOCK_PICK", 0);
    // Single links, then groups, each field with its block, empty or not.
    for (int lGroups = 0; lGroups < 2; ++lGroups) {
      // The meaning of mNumber changes with the pass: in the first it is a character node id, in
      // the second the number of a group whose members are looked up one by one.
      for (const CharacterLinkField& lField :
           lGroups ? kCharacterLinkGroupList : kCharacterSingleLinkList) {
        BeginBlockField(lFile, lField.mName);
        if (lGroups) {
          WriteCharacterLinkGroup(*lCharacter, lField.mNumber, pScene);
        } else {
          WriteCharacterLink(*lCharacter, lField.mNumber, pScene);
        }
        EndBlockField(lFile);
      }
    }
  } else if (auto* lParent = dynamic_cast<KFbxConstraintParent*>(&pConstraint)) {
    // Only the first source's offsets have a place in the file.
    if (const KFbxObject* lSource = lParent->GetConstraintSource(0)) {
      WriteIntField(lFile, "Version", 101);
      const KgeTVector lRotation = lParent->GetRotationOffset(lSource);
      const KgeTVector lTranslation = lParent->GetTranslationOffset(lSource);
      // One field of nine values: rotation, translation, then three zeros. A rotation of (0, 90,
      // 0) with a translation of (1, 2, 3) gives 0, 90, 0, 1, 2, 3, 0, 0, 0.
      lFile.FieldWriteBegin("Offset");
      for (int i = 0; i < 3; ++i) lFile.FieldWriteDouble(lRotation[i]);
      for (int i = 0; i < 3; ++i) lFile.FieldWriteDouble(lTranslation[i]);
      for (int i = 0; i < 3; ++i) lFile.FieldWriteDouble(0.0);
      lFile.FieldWriteEnd();
    }
  }
  EndBlockField(lFile);
}

// Also fills pLink, which WriteCharacterLink then writes from. A link counts when its node is in
// pScene; failing that, a template name is enough. So a link to a node of another scene is kept if
// it has a template name and dropped if not.
bool IsCharacterLinkWritten(const KFbxCharacter& pCharacter, int pNodeId, const KFbxScene& pScene,
                            KFbxCharacterLink& pLink) {
  if (!pCharacter.GetCharacterLink(pNodeId, &pLink)) return false;
  if (pLink.mNode && pLink.mNode->GetScene() == &pScene) return true;
  return !pLink.mTemplateName.IsEmpty();
}

void KFbxWriterFbx6::WriteCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup,
                                             KFbxScene& pScene) {
  KFbxCharacterLink lLink;
  for (int i = 0; i < GetCharacterGroupCount(pGroup); ++i) {
    const int lNodeId = GetCharacterGroupElementByIndex(pGroup, i);
    // Tested before the block is opened, so an unset member leaves no "LINK" at all, unlike an
    // unset single link, whose field stays as an empty block. WriteCharacterLink repeats the test
    // with the same arguments and fetches the link again.
    if (!IsCharacterLinkWritten(pCharacter, lNodeId, pScene, lLink)) continue;
    BeginBlockField(*mCurrent, "LINK", GetCharacterGroupNameByIndex(pGroup, i));
    WriteCharacterLink(pCharacter, lNodeId, pScene);
    EndBlockField(*mCurrent);
  }
}

void KFbxWriterFbx6::WriteCharacterLink(KFbxCharacter& pCharacter, int pNodeId,
                                        KFbxScene& pScene) {
  KFbxCharacterLink lLink;
  if (!IsCharacterLinkWritten(pCharacter, pNodeId, pScene, lLink)) return;
  KFbx& lFile = *mCurrent;
  // A link that qualifies through its node alone has no "NAME" and starts with its offsets.
  if (!lLink.mTemplateName.IsEmpty()) lFile.FieldWriteStringField("NAME", lLink.mTemplateName.Buffer());
  // The order must match the rows of kCharacterOffsetFields, as k indexes both. With k = 1 and i =
  // 2, mOffsetR[2] is written under the name in row 1, column 2; together the loops write twelve
  // fields.
  const KgeTVector* const kOffsets[4] = {&lLink.mOffsetT, &lLink.mOffsetR, &lLink.mOffsetS,
                                         &lLink.mParentROffset};
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) WriteDoubleField(lFile, kCharacterOffsetFields[k][i], (*kOffsets[k])[i]);
  }
  if (lLink.mHasRotSpace) WriteRotationSpace(lFile, lLink);
}

void KFbxWriterFbx6::WriteConstraintRelations(KFbxScene& pScene) {
  ForEachSelectedConstraint(pScene, GetOption("CHARACTER"), GetOption("CONSTRAINT"),
                            [this](KFbxConstraint& pConstraint) {
                              WriteConstraintRelation(pConstraint);
                            });
}

// Opens the block with the same kind, name and type as WriteConstraint does, then closes it empty.
void KFbxWriterFbx6::WriteConstraintRelation(KFbxConstraint& pConstraint) {
  BeginBlockField(*mCurrent, "Constraint", mFileNames.PrefixedNameOf(pConstraint).Buffer(),
                  pConstraint.GetTypeName().Buffer());
  EndBlockField(*mCurrent);
}

void KFbxWriterFbx6::WriteConstraintConnections(KFbxScene& pScene) {
  const bool lCharacters = GetOption("CHARACTER");
  const bool lOthers = GetOption("CONSTRAINT");
  // Plugs depend on "CHARACTER" alone and their connections come before those of the constraints.
  if (lCharacters) {
    for (int i = 0; i < pScene.GetControlSetPlugCount(); ++i) {
      if (KFbxControlSetPlug* lPlug = pScene.GetControlSetPlug(i)) {
        WriteObjectConnections(*lPlug, false);
      }
    }
  }
  ForEachSelectedConstraint(pScene, lCharacters, lOthers, [this](KFbxConstraint& pConstraint) {
    WriteObjectConnections(pConstraint, false);
  });
}

}  // namespace zevude_2006_11_1
