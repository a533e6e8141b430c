// FBX 5 files: characters ("CHARACTER"), their links, parameters and
// control sets, the control-set plugs made for them and their inputs.

#include <cstring>
#include <vector>

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterlink.h"
#include "character/characters/kfbxcontrolset.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/tables/kfbxcharacterparameters.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxcharacterfields.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "scene/document/kfbxscene.h"

namespace zevude_2006_11_1 {

namespace {

// Parameters stored as one "PARAM" for their three components.
constexpr const char* kVectorParameters[] = {"ChestTOffset", "HipsTOffset"};

// An int field read as a flag, pCurrent when absent.
bool ReadFlag(KFbx& pFbx, const char* pField, bool pCurrent) {
  // pCurrent goes in as the default 1 or 0, so an absent field hands the flag back unchanged. A
  // stored value other than 0, such as 2 or -1, reads as true.
  return pFbx.FieldReadInt(pField, pCurrent ? 1 : 0) != 0;
}

// The row of parameter pName; pExpected (the row after the last one found:
// files list the parameters in table order) is tried first.
int ParameterRow(const KString& pName, int pExpected) {
  const char* lExpected = GetCharacterParameterName(pExpected);
  // A null expected name or one that differs falls through to the search by name. With pExpected 4
  // and a name that sits in row 9, the result is 9, and the caller then expects row 10. Callers
  // take a negative result as an unknown parameter.
  if (lExpected && pName == lExpected) return pExpected;
  return GetCharacterParameterIndex(pName.Buffer());
}

// pFrom's type, locks, links, effectors that have a node and auxiliary
// effector nodes into pTo.
void CopyControlSet(const KFbxControlSet& pFrom, KFbxControlSet& pTo) {
  pTo.SetType(pFrom.GetType());
  pTo.SetUseAxis(pFrom.GetUseAxis());
  pTo.SetLockTransform(pFrom.GetLockTransform());
  pTo.SetLock3DPick(pFrom.GetLock3DPick());
  for (int i = 0; i < KFbxControlSet::kLinkCount; ++i) {
    KFbxControlSetLink lLink;
    // A link that pFrom does not give is written as a default one, so a link already in pTo does
    // not survive the copy. ReadCharacters depends on this when it copies back over a control set
    // that the plug has refilled.
    if (!pFrom.GetControlSetLink(i, &lLink)) lLink = KFbxControlSetLink();
    pTo.SetControlSetLink(i, lLink);
  }
  for (int i = 0; i < KFbxControlSet::kEffectorCount; ++i) {
    KFbxEffector lEffector;
    // Unlike the links, an effector that pFrom does not give is skipped, and pTo keeps its own at
    // that index.
    if (pFrom.GetEffector(i, &lEffector)) pTo.SetEffector(i, lEffector);
    for (int j = 1; j <= KFbxControlSet::kAuxCount; ++j) {
      // Starts null for each slot, so that a slot for which nothing is stored is written as null
      // and not with the node of the slot before. Auxiliary slots count from 1.
      KFbxNode* lNode = nullptr;
      pFrom.GetEffectorAux(i, &lNode, j);
      pTo.SetEffectorAux(i, lNode, j);
    }
  }
}

}  // namespace

// Null and empty values give no node without a search, so callers can pass a "MODEL" field read
// with the default "" straight in and test the result alone.
KFbxNode* KFbxReaderFbx::FindModelOfField(const char* pValue) {
  const KString lName = StripNameSpacePrefix(pValue ? pValue : "");
  return lName.IsEmpty() ? nullptr : FindModelByName(lName.Buffer());
}

// Characters --------------------------------------------------------------------------

bool KFbxReaderFbx::ReadCharacters(KFbxScene& pScene) {
  // In the object layout the characters come through ReadSceneObject, which calls ReadCharacter
  // itself, so there is nothing to do here.
  if (!IsFbx5Layout()) return true;
  // One record per "CHARACTER" field, in file order (a character that could
  // not be made leaves an empty one), so that input positions, which count
  // the fields, find their own character.
  struct Record {
    KFbxCharacter* mCharacter;
    int mInputType;
    int mInputIndex;
  };
  // Two passes are needed because an input may be a character further down the file. If the first
  // character has CHARACTERINDEX 2, its input is the third record, which does not exist yet while
  // the first is being read.
  std::vector<Record> lRecords;
  int lUnnamed = 0;
  while (mFbx->FieldReadBegin("CHARACTER")) {
    // These defaults stay when the field has no block or no character could be created. The second
    // pass skips a record whose character is null.
    Record lRecord{nullptr, KFbxCharacter::eInputNone, -1};
    if (mFbx->FieldReadBlockBegin()) {
      KString lName;
      if (mFbx->FieldReadBegin("CONSTRAINT")) {
        lName = StripNameSpacePrefix(mFbx->FieldReadString());
        mFbx->FieldReadEnd();
      } else {
        lName = "Character";
        // The first character without "CONSTRAINT" is "Character", the second gets 1 appended and
        // the third 2. Characters that have the field do not advance the count.
        if (lUnnamed > 0) lName += lUnnamed;
        ++lUnnamed;
      }
      const int lIndex = pScene.CreateCharacter(lName.Buffer());
      lRecord.mCharacter = lIndex >= 0 ? pScene.GetCharacter(lIndex) : nullptr;
      if (lRecord.mCharacter) {
        ReadCharacter(*lRecord.mCharacter, lRecord.mInputType, lRecord.mInputIndex);
      }
      // Closed inside the test, since a block may be ended only if it was begun, while the field
      // itself is ended further down in both cases.
      mFbx->FieldReadBlockEnd();
    }
    lRecords.push_back(lRecord);
    mFbx->FieldReadEnd();
  }

  for (const Record& lRecord : lRecords) {
    KFbxCharacter* lCharacter = lRecord.mCharacter;
    if (!lCharacter) continue;
    KFbxControlSetPlug* lPlug = nullptr;
    // A reference to the character's own control set, so what SetInput does to that set below
    // shows through this name too.
    KFbxControlSet& lControlSet = lCharacter->GetControlSet();
    // A control set with a type gets its plug whether or not it is the character's input; the
    // input type is looked at afterwards.
    if (lControlSet.GetType() != KFbxControlSet::eNone) {
      KString lPlugName(lCharacter->GetName());
      lPlugName += "_Ctrl";
      lPlug = pScene.GetControlSetPlug(pScene.CreateControlSetPlug(lPlugName.Buffer()));
      // The plug has to receive the control set before it becomes the input below, because
      // SetInput fills the control set back from the plug.
      if (lPlug) lControlSet.ToPlug(lPlug);
    }
    if (lRecord.mInputType == KFbxCharacter::eInputCharacter) {
      // The input is the character of that position; never the character
      // itself.
      const int lIndex = lRecord.mInputIndex;
      // The sign is tested before the cast: -1, the value for an absent position, would turn into
      // a huge size_t. A valid position can still hold a null character, which the next test
      // catches.
      KFbxCharacter* lInput = lIndex >= 0 && static_cast<size_t>(lIndex) < lRecords.size()
                                  ? lRecords[lIndex].mCharacter
                                  : nullptr;
      if (lInput && lInput != lCharacter)
        lCharacter->SetInput(KFbxCharacter::eInputCharacter, lInput);
    } else if (lRecord.mInputType == KFbxCharacter::eInputControlSet && lPlug) {
      // Taking the plug as input fills the control set from it again, which
      // carries neither locks nor template names nor effector flags: the
      // control set as read is put back.
      KFbxControlSet lRead;
      // The copy is taken before SetInput and put back after it; in the other order the values
      // from the file would already be overwritten.
      CopyControlSet(lControlSet, lRead);
      lCharacter->SetInput(KFbxCharacter::eInputControlSet, lPlug);
      CopyControlSet(lRead, lControlSet);
    }
  }
  return true;
}

bool KFbxReaderFbx::ReadCharacter(KFbxCharacter& pCharacter, int& pInputType, int& pInputIndex) {
  KFbx& lFbx = *mFbx;
  const bool lFbx5 = IsFbx5Layout();
  if (!lFbx5) ReadObjectProperties(pCharacter);
  // Follows ReadObjectProperties, so in the object layout the handles are rebuilt with the file's
  // properties in place.
  pCharacter.RebuildPropertyHandles();
  lFbx.FieldReadInt("CHARACTERIZE", 0);
  lFbx.FieldReadInt("LOCK_XFORM", 0);
  lFbx.FieldReadInt("LOCK_PICK", 0);
  if (lFbx5) {
    // Type and position are only handed back, not applied, because the input may not have been
    // read yet; ReadCharacters sets it in its second pass. For types other than these two,
    // pInputIndex keeps the caller's value.
    pInputType = lFbx.FieldReadInt("INPUTOUTPUTTYPE", pCharacter.GetInputType());
    if (pInputType == KFbxCharacter::eInputObject) {
      pInputIndex = lFbx.FieldReadInt("ACTORINDEX", -1);
    } else if (pInputType == KFbxCharacter::eInputCharacter) {
      pInputIndex = lFbx.FieldReadInt("CHARACTERINDEX", -1);
    }
  }
  for (const CharacterLinkField& lField : kCharacterSingleLinkList) {
    // An absent field is skipped without leaving a block, since LeaveFieldBlock belongs to a
    // successful EnterFieldBlock.
    if (!EnterFieldBlock(lFbx, lField.mName)) continue;
    ReadCharacterLink(pCharacter, lField.mNumber);
    LeaveFieldBlock(lFbx);
  }
  for (const CharacterLinkField& lField : kCharacterLinkGroupList) {
    if (!EnterFieldBlock(lFbx, lField.mName)) continue;
    ReadCharacterLinkGroup(pCharacter, lField.mNumber);
    LeaveFieldBlock(lFbx);
  }
  // The sections below are read in the FBX 5 layout alone; an object layout character is complete
  // with its properties and links.
  if (!lFbx5) return true;
  if (EnterFieldBlock(lFbx, "GAMEMODEPARENT")) {
    ReadCharacterLinkGroup(pCharacter, kGameModeParentGroup);
    LeaveFieldBlock(lFbx);
  }
  if (EnterFieldBlock(lFbx, "FILTERSET")) {
    ReadCharacterParameters(pCharacter.GetParameters());
    LeaveFieldBlock(lFbx);
  }
  // The second name is tried only if the first cannot be entered, so one block at most is open
  // here and a single LeaveFieldBlock matches it.
  if (EnterFieldBlock(lFbx, "CONTROLSET") || EnterFieldBlock(lFbx, "MB_CONTROLSET")) {
    ReadControlSet(pCharacter.GetControlSet());
    LeaveFieldBlock(lFbx);
  }
  return true;
}

void KFbxReaderFbx::ReadCharacterLink(KFbxCharacter& pCharacter, int pNodeId) {
  KFbxCharacterLink lLink;
  // Works on the block the caller has entered. In the object layout no "MODEL" is looked up, so
  // the node stays at its default unless ReadCharacterLinkFields sets it.
  if (IsFbx5Layout()) lLink.mNode = FindModelOfField(mFbx->FieldReadString("MODEL", ""));
  ReadCharacterLinkFields(*mFbx, lLink);
  pCharacter.SetCharacterLink(pNodeId, lLink, true);
}

void KFbxReaderFbx::ReadCharacterLinkGroup(KFbxCharacter& pCharacter, int pGroup) {
  // The shared helper walks the group and hands node ids to the callback, which reads the link at
  // the current position. ReadControlSetLinkGroup uses the same walk with its own callback.
  ReadCharacterLinkGroupFields(*mFbx, pGroup, true,
                               [&](int pNodeId) { ReadCharacterLink(pCharacter, pNodeId); });
}

void KFbxReaderFbx::ReadCharacterParameters(KFbxCharacterParameters& pParameters) {
  KFbx& lFbx = *mFbx;
  int lExpected = 0;
  while (lFbx.FieldReadBegin("PARAM")) {
    if (lFbx.FieldReadBlockBegin()) {
      const KString lName(lFbx.FieldReadString("NAME", "PARAM"));
      const int lMode = lFbx.FieldReadInt("MODE", 0);
      const double lValue = lFbx.FieldReadDouble("VALUE", 0.0);
      // "VALUE0" wins over "VALUE", and 0 stands if both are absent. For a vector, missing
      // "VALUE1" and "VALUE2" take the first component, so a lone "VALUE" of 5 gives 5, 5, 5.
      const double lValue0 = lFbx.FieldReadDouble("VALUE0", lValue);
      lFbx.FieldReadDouble("MIN", 0.0);
      lFbx.FieldReadDouble("MAX", 0.0);
      bool lVector = false;
      for (const char* lVectorName : kVectorParameters) lVector = lVector || lName == lVectorName;
      if (lVector) {
        const double lValues[3] = {lValue0, lFbx.FieldReadDouble("VALUE1", lValue0),
                                   lFbx.FieldReadDouble("VALUE2", lValue0)};
        static const char* const kAxes[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i) {
          // "HipsTOffset" is looked up as "HipsTOffsetX", "HipsTOffsetY" and "HipsTOffsetZ". An
          // axis without a row is skipped and leaves lExpected where it was.
          const int lRow = ParameterRow(lName + kAxes[i], lExpected);
          if (lRow < 0) continue;
          pParameters.SetMode(lRow, lMode);
          pParameters.SetValue(lRow, lValues[i]);
          lExpected = lRow + 1;
        }
      } else {
        const int lRow = ParameterRow(lName, lExpected);
        if (lRow >= 0) {
          pParameters.SetMode(lRow, lMode);
          pParameters.SetValue(lRow, lValue0);
          lExpected = lRow + 1;
        }
      }
      lFbx.FieldReadBlockEnd();
    }
    lFbx.FieldReadEnd();
  }
}

// Control sets -------------------------------------------------------------------------

void KFbxReaderFbx::ReadControlSet(KFbxControlSet& pControlSet) {
  KFbx& lFbx = *mFbx;
  // The control set's present type and locks serve as defaults, so fields absent from the file
  // change nothing.
  pControlSet.SetType(lFbx.FieldReadInt("TYPE", pControlSet.GetType()));
  pControlSet.SetLockTransform(ReadFlag(lFbx, "LOCK_XFORM", pControlSet.GetLockTransform()));
  pControlSet.SetLock3DPick(ReadFlag(lFbx, "LOCK_PICK", pControlSet.GetLock3DPick()));
  if (EnterFieldBlock(lFbx, "REFERENCE")) {
    ReadControlSetLink(pControlSet, kReferenceNodeId);
    LeaveFieldBlock(lFbx);
  }
  for (const CharacterLinkField& lField : kCharacterLinkGroupList) {
    // Props are a character's own.
    if (std::strcmp(lField.mName, "PROPS") == 0 || !EnterFieldBlock(lFbx, lField.mName)) continue;
    ReadControlSetLinkGroup(pControlSet, lField.mNumber);
    LeaveFieldBlock(lFbx);
  }
  for (const bool lAux : {false, true}) {
    if (!EnterFieldBlock(lFbx, lAux ? "EFFECTOR_AUX1" : "EFFECTOR")) continue;
    // Takes one "LINK" per round until none is left. The effector readers may return early,
    // because the block is left here and not in them.
    while (EnterFieldBlock(lFbx, "LINK")) {
      if (lAux) {
        ReadControlSetEffectorAux(pControlSet);
      } else {
        ReadControlSetEffector(pControlSet);
      }
      LeaveFieldBlock(lFbx);
    }
    LeaveFieldBlock(lFbx);
  }
}

void KFbxReaderFbx::ReadControlSetLink(KFbxControlSet& pControlSet, int pNodeId) {
  KFbxControlSetLink lLink;
  lLink.mNode = FindModelOfField(mFbx->FieldReadString("MODEL", ""));
  lLink.mTemplateName = mFbx->FieldReadString("NAME", "");
  // An empty link is not stored, so it cannot replace what the control set already holds for that
  // node.
  if (!lLink.IsEmpty()) pControlSet.SetControlSetLink(pNodeId, lLink);
}

void KFbxReaderFbx::ReadControlSetLinkGroup(KFbxControlSet& pControlSet, int pGroup) {
  ReadCharacterLinkGroupFields(*mFbx, pGroup, true,
                               [&](int pNodeId) { ReadControlSetLink(pControlSet, pNodeId); });
}

void KFbxReaderFbx::ReadControlSetEffector(KFbxControlSet& pControlSet) {
  KFbx& lFbx = *mFbx;
  const int lIndex = KFbxControlSet::GetEffectorNodeIndex(lFbx.FieldReadString("NAME", "Unknown"));
  if (lIndex < 0) return;
  KFbxNode* lNode = FindModelOfField(lFbx.FieldReadString("MODEL", ""));
  if (!lNode) return;
  KFbxEffector lEffector;
  // Starts from the effector already there, so flags missing from the file keep their values while
  // the node is replaced.
  if (!pControlSet.GetEffector(lIndex, &lEffector)) lEffector = KFbxEffector();
  lEffector.mNode = lNode;
  lEffector.mShow = ReadFlag(lFbx, "SHOW", lEffector.mShow);
  lEffector.mTActive = ReadFlag(lFbx, "TACTIVE", lEffector.mTActive);
  lEffector.mRActive = ReadFlag(lFbx, "RACTIVE", lEffector.mRActive);
  lEffector.mCandidateTActive = ReadFlag(lFbx, "CANDIDATE_TACTIVE", lEffector.mCandidateTActive);
  lEffector.mCandidateRActive = ReadFlag(lFbx, "CANDIDATE_RACTIVE", lEffector.mCandidateRActive);
  pControlSet.SetEffector(lIndex, lEffector);
}

void KFbxReaderFbx::ReadControlSetEffectorAux(KFbxControlSet& pControlSet) {
  const int lIndex = KFbxControlSet::GetEffectorNodeIndex(mFbx->FieldReadString("NAME", "Unknown"));
  KFbxNode* lNode = lIndex >= 0 ? FindModelOfField(mFbx->FieldReadString("MODEL", "")) : nullptr;
  // An unknown effector name or a model that is not found stores nothing. Slot 1 is the first
  // auxiliary slot, the one "EFFECTOR_AUX1" is read into.
  if (lNode) pControlSet.SetEffectorAux(lIndex, lNode, 1);
}

}  // namespace zevude_2006_11_1
