// The FBX 5 writer's "CHARACTER" blocks: character links and groups, the
// character parameters and the control set with its effectors.
#include <cstring>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcontrolset.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "character/tables/kfbxcharacterparameters.h"
#include "fbx/internal/kfbxcharacterfields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// Group elements up to this version are written even when not set.
constexpr int kOldElementVersion = 4000;

// A null node counts as outside the scene, so callers can pass the node of an unset link as it is.
// The scenes are compared by address.
bool InScene(const KFbxNode* pNode, const KFbxScene& pScene) {
  return pNode && pNode->GetScene() == &pScene;
}

// "MODEL" with the prefixed name of pNode in the file (pNames) when it
// belongs to pScene.
void WriteModelField(KFbx& pFile, const KFbxFileNames& pNames, const KFbxNode* pNode,
                     const KFbxScene& pScene) {
  // A null node or one of another scene writes no field at all, so a caller's block may end up
  // without a MODEL.
  if (InScene(pNode, pScene)) {
    pFile.FieldWriteStringField("MODEL", pNames.PrefixedNameOf(*pNode).Buffer());
  }
}

// The position of pObject among the characters of pScene; -1 when it is
// none of them.
int CharacterIndex(const KFbxScene& pScene, const KFbxObject* pObject) {
  // The null test sits in the loop condition, so a null pObject gives -1 instead of matching a
  // null entry in the scene's list. With characters A, B and C, asking for C gives 2.
  for (int i = 0; pObject && i < pScene.GetCharacterCount(); ++i) {
    if (pScene.GetCharacter(i) == pObject) return i;
  }
  return -1;
}

// A control-set link that is written: set, with its node in pScene or a
// template name.
bool IsControlSetLinkWritten(const KFbxControlSet& pControlSet, int pNodeId,
                             const KFbxScene& pScene, KFbxControlSetLink& pLink) {
  // This call has to come first, as it fills the pLink that the next line reads.
  // WriteControlSetLink fetches the link again for itself, so pLink is scratch space here.
  if (!pControlSet.GetControlSetLink(pNodeId, &pLink)) return false;
  // A link to a node of another scene still counts when it has a template name;
  // WriteControlSetLink then writes NAME without MODEL.
  return InScene(pLink.mNode, pScene) || !pLink.mTemplateName.IsEmpty();
}

// One "LINK" block, named after the element, per element of group pGroup
// that pIsSet finds set or, with pOldElements, that is of version 4000 or
// less; pWrite(id, old) fills it.
template <typename IsSet, typename Write>
void WriteGroupLinks(KFbx& pFile, int pGroup, bool pOldElements, IsSet pIsSet, Write pWrite) {
  for (int i = 0; i < GetCharacterGroupCount(pGroup); ++i) {
    const int lNodeId = GetCharacterGroupElementByIndex(pGroup, i);
    // An old element passes without pIsSet being asked, and lOld goes on to pWrite as the order to
    // write even an unset link. With pOldElements true, an unset element of version 4000 gets a
    // block, while an unset one of version 4001 is skipped.
    const bool lOld =
        pOldElements && GetCharacterGroupVersionByIndex(pGroup, i) <= kOldElementVersion;
    // The test comes before the block is opened, so a skipped element leaves no empty LINK behind.
    if (!lOld && !pIsSet(lNodeId)) continue;
    BeginBlockField(pFile, "LINK", GetCharacterGroupNameByIndex(pGroup, i));
    pWrite(lNodeId, lOld);
    EndBlockField(pFile);
  }
}

}  // namespace

// Each index gets a CHARACTER block, even where GetCharacter gives null and WriteCharacter adds
// nothing to it. This keeps the blocks in step with the positions that CharacterIndex returns for
// CHARACTERINDEX: if a null entry at 1 were skipped, character 2 would become the second block
// while references to it still said 2.
bool KFbxWriterFbx::WriteCharacters(KFbxScene& pScene) {
  for (int i = 0; i < pScene.GetCharacterCount(); ++i) {
    BeginBlockField(*mCurrent, "CHARACTER");
    WriteCharacter(pScene, i);
    EndBlockField(*mCurrent);
  }
  return true;
}

// Fills the block that WriteCharacters has opened and will close. The results of the helpers are
// not looked at, so a link that is not set does not stop the fields after it.
bool KFbxWriterFbx::WriteCharacter(KFbxScene& pScene, int pIndex) {
  KFbxCharacter* lCharacter = pScene.GetCharacter(pIndex);
  if (!lCharacter) return false;
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "CHARACTERIZE", 1);
  WriteIntField(lFile, "LOCK_XFORM", 0);
  WriteIntField(lFile, "LOCK_PICK", 0);
  // WriteConstraints names this character's "Constraint" block with the same call, so the two
  // names agree as long as both come from mFileNames.
  lFile.FieldWriteStringField("CONSTRAINT", mFileNames.PrefixedNameOf(*lCharacter).Buffer());
  const int lInputType = lCharacter->GetInputType();
  WriteIntField(lFile, "INPUTOUTPUTTYPE", lInputType);
  // For eInputObject both index fields are left out. For the other types CHARACTERINDEX is a
  // position only when the input is a character, and even then it is -1 if that character is not
  // in pScene.
  if (lInputType != KFbxCharacter::eInputObject) {
    WriteIntField(lFile, "ACTORINDEX", -1);
    WriteIntField(lFile, "CHARACTERINDEX",
                  lInputType == KFbxCharacter::eInputCharacter
                      ? CharacterIndex(pScene, lCharacter->GetInputObject())
                      : -1);
  }
  for (const CharacterLinkField& lField : kCharacterSingleLinkList) {
    BeginBlockField(lFile, lField.mName);
    // With pAlways true, a single link that is not set still gets its nine offset fields, holding
    // the values that Reset gives.
    WriteCharacterLink(*lCharacter, lField.mNumber, pScene, true);
    EndBlockField(lFile);
  }
  for (const CharacterLinkField& lField : kCharacterLinkGroupList) {
    BeginBlockField(lFile, lField.mName);
    WriteCharacterLinkGroup(*lCharacter, lField.mNumber, pScene, true);
    EndBlockField(lFile);
  }
  BeginBlockField(lFile, "FILTERSET");
  WriteCharacterParameters(lCharacter->GetParameters());
  EndBlockField(lFile);
  BeginBlockField(lFile, "GAMEMODEPARENT");
  WriteCharacterLinkGroup(*lCharacter, kGameModeParentGroup, pScene, true);
  EndBlockField(lFile);
  BeginBlockField(lFile, "MB_CONTROLSET");
  WriteControlSet(lCharacter->GetControlSet(), pScene, true);
  EndBlockField(lFile);
  return true;
}

// Writes into a block the caller has opened. The result tells whether the link was set, not
// whether fields were written: with pAlways an unset link writes its offsets and still returns
// false.
bool KFbxWriterFbx::WriteCharacterLink(KFbxCharacter& pCharacter, int pNodeId, KFbxScene& pScene,
                                       bool pAlways) {
  KFbx& lFile = *mCurrent;
  KFbxCharacterLink lLink;
  const bool lSet = IsCharacterLinkWritten(pCharacter, pNodeId, pScene, lLink);
  if (!lSet && !pAlways) return false;
  if (lSet) {
    // A node of another scene would name a model this file does not hold.
    WriteModelField(lFile, mFileNames, lLink.mNode, pScene);
    if (!lLink.mTemplateName.IsEmpty()) {
      lFile.FieldWriteStringField("NAME", lLink.mTemplateName.Buffer());
    }
  } else {
    // The test above was given lLink to fill, so it is reset before the offsets are read;
    // otherwise values of a link that does not count as set could reach the file.
    lLink.Reset();
  }
  const KgeTVector* const kOffsets[3] = {&lLink.mOffsetT, &lLink.mOffsetR, &lLink.mOffsetS};
  for (int k = 0; k < 3; ++k) {
    // The rows of kCharacterOffsetFields must stay in the order of kOffsets: k = 1 and i = 2
    // writes mOffsetR[2] under the name kCharacterOffsetFields[1][2].
    for (int i = 0; i < 3; ++i) WriteDoubleField(lFile, kCharacterOffsetFields[k][i], (*kOffsets[k])[i]);
  }
  return lSet;
}

bool KFbxWriterFbx::WriteCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup,
                                            KFbxScene& pScene, bool pOldElements) {
  // Serves the set test alone, since WriteCharacterLink reads the link into its own variable.
  // There pOld arrives as pAlways, so a newer element, already found set, is written with pAlways
  // false.
  KFbxCharacterLink lLink;
  WriteGroupLinks(
      *mCurrent, pGroup, pOldElements,
      [&](int pNodeId) { return IsCharacterLinkWritten(pCharacter, pNodeId, pScene, lLink); },
      [&](int pNodeId, bool pOld) { WriteCharacterLink(pCharacter, pNodeId, pScene, pOld); });
  return true;
}

bool KFbxWriterFbx::WriteCharacterParameters(const KFbxCharacterParameters& pParameters) {
  KFbx& lFile = *mCurrent;
  // The index i ties the table's name and limits to the character's own mode and value, so both
  // sides must use the same numbering. A parameter is written whatever its mode.
  for (int i = 0; i < GetCharacterParameterCount(); ++i) {
    BeginBlockField(lFile, "PARAM");
    lFile.FieldWriteStringField("NAME", GetCharacterParameterName(i));
    WriteIntField(lFile, "MODE", pParameters.GetMode(i));
    WriteDoubleField(lFile, "MIN", GetCharacterParameterMin(i));
    WriteDoubleField(lFile, "MAX", GetCharacterParameterMax(i));
    WriteDoubleField(lFile, "VALUE0", pParameters.GetValue(i));
    EndBlockField(lFile);
  }
  return true;
}

// Fills the MB_CONTROLSET block from the same group table that WriteCharacter uses. The two locks
// come from the control set here, whereas the character's own are written as 0.
bool KFbxWriterFbx::WriteControlSet(KFbxControlSet& pControlSet, KFbxScene& pScene,
                                    bool pOldElements) {
  KFbx& lFile = *mCurrent;
  WriteIntField(lFile, "TYPE", pControlSet.GetType());
  WriteIntField(lFile, "LOCK_XFORM", pControlSet.GetLockTransform() ? 1 : 0);
  WriteIntField(lFile, "LOCK_PICK", pControlSet.GetLock3DPick() ? 1 : 0);
  BeginBlockField(lFile, "REFERENCE");
  WriteControlSetLink(pControlSet, kReferenceNodeId, pScene, true);
  EndBlockField(lFile);
  for (const CharacterLinkField& lField : kCharacterLinkGroupList) {
    // Props are a character's own.
    if (std::strcmp(lField.mName, "PROPS") == 0) continue;
    BeginBlockField(lFile, lField.mName);
    WriteControlSetLinkGroup(pControlSet, lField.mNumber, pScene, pOldElements);
    EndBlockField(lFile);
  }
  BeginBlockField(lFile, "EFFECTOR");
  // An effector without a node in pScene leaves no LINK, so a block's position is not the
  // effector's id. If just ids 0 and 5 have nodes, EFFECTOR holds two LINK blocks, told apart by
  // NAME. The EFFECTOR_AUX1 pass below works the same way.
  for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) WriteControlSetEffector(pControlSet, i, pScene);
  EndBlockField(lFile);
  BeginBlockField(lFile, "EFFECTOR_AUX1");
  for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) {
    WriteControlSetEffectorAux(pControlSet, i, pScene);
  }
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx::WriteControlSetLink(KFbxControlSet& pControlSet, int pNodeId,
                                        KFbxScene& pScene, bool /*pAlways*/) {
  // A link block has no defaults to write: an unset link leaves it empty.
  KFbxControlSetLink lLink;
  if (!pControlSet.GetControlSetLink(pNodeId, &lLink)) return false;
  // REFERENCE comes here without the test of IsControlSetLinkWritten, so the link may be set and
  // still have its node in another scene. MODEL is then left out, and the result is true all the
  // same.
  WriteModelField(*mCurrent, mFileNames, lLink.mNode, pScene);
  if (!lLink.mTemplateName.IsEmpty()) {
    mCurrent->FieldWriteStringField("NAME", lLink.mTemplateName.Buffer());
  }
  return true;
}

bool KFbxWriterFbx::WriteControlSetLinkGroup(KFbxControlSet& pControlSet, int pGroup,
                                             KFbxScene& pScene, bool pOldElements) {
  // An old element that is not set gives an empty LINK block here, where a character's would hold
  // default offsets; the name WriteGroupLinks puts on the block still tells which element it is.
  KFbxControlSetLink lLink;
  WriteGroupLinks(
      *mCurrent, pGroup, pOldElements,
      [&](int pNodeId) { return IsControlSetLinkWritten(pControlSet, pNodeId, pScene, lLink); },
      [&](int pNodeId, bool pOld) { WriteControlSetLink(pControlSet, pNodeId, pScene, pOld); });
  return true;
}

bool KFbxWriterFbx::WriteControlSetEffector(KFbxControlSet& pControlSet, int pEffectorId,
                                            KFbxScene& pScene) {
  KFbxEffector lEffector;
  // Both tests run before the block is opened, so an effector without a usable node writes
  // nothing, whatever its flags say.
  if (!pControlSet.GetEffector(pEffectorId, &lEffector) || !InScene(lEffector.mNode, pScene)) {
    return false;
  }
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "LINK");
  lFile.FieldWriteStringField("NAME", KFbxControlSet::GetEffectorNodeName(pEffectorId));
  WriteModelField(lFile, mFileNames, lEffector.mNode, pScene);
  WriteIntField(lFile, "SHOW", lEffector.mShow ? 1 : 0);
  WriteIntField(lFile, "TACTIVE", lEffector.mTActive ? 1 : 0);
  WriteIntField(lFile, "RACTIVE", lEffector.mRActive ? 1 : 0);
  WriteIntField(lFile, "CANDIDATE_TACTIVE", lEffector.mCandidateTActive ? 1 : 0);
  WriteIntField(lFile, "CANDIDATE_RACTIVE", lEffector.mCandidateRActive ? 1 : 0);
  EndBlockField(lFile);
  return true;
}

bool KFbxWriterFbx::WriteControlSetEffectorAux(KFbxControlSet& pControlSet, int pEffectorId,
                                               KFbxScene& pScene) {
  KFbxNode* lNode = nullptr;
  // Starting from null, lNode fails InScene if the call succeeds without giving a node. Past this
  // line MODEL is certain to be written.
  if (!pControlSet.GetEffectorAux(pEffectorId, &lNode, 1) || !InScene(lNode, pScene)) return false;
  KFbx& lFile = *mCurrent;
  BeginBlockField(lFile, "LINK");
  lFile.FieldWriteStringField("NAME", KFbxControlSet::GetEffectorNodeName(pEffectorId));
  WriteModelField(lFile, mFileNames, lNode, pScene);
  EndBlockField(lFile);
  return true;
}

}  // namespace zevude_2006_11_1
