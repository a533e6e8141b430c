#ifndef ZEVUDE_CHARACTER_CHARACTERS_KFBXCONTROLSET_H
#define ZEVUDE_CHARACTER_CHARACTERS_KFBXCONTROLSET_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxCharacter;
class KFbxControlSetPlug;
class KFbxNode;

// One control-set link: the node that drives one character node, and a
// template name. Empty when the node is null and the name is empty.
class KFbxControlSetLink {
 public:
  KFbxControlSetLink();
  KFbxControlSetLink(const KFbxControlSetLink& pOther);
  KFbxControlSetLink& operator=(const KFbxControlSetLink& pOther);
  ~KFbxControlSetLink();

  // Node null, template name emptied.
  void Reset();
  // Both fields from pOther.
  KFbxControlSetLink& Copy(const KFbxControlSetLink& pOther) { return *this = pOther; }
  bool IsEmpty() const { return mNode == nullptr && mTemplateName.IsEmpty(); }

  KFbxNode* mNode;  // not owned
  KString mTemplateName;
};

// One effector: its node, its show flag and four pinning flags. A slot holding
// an effector counts as set when its node is not null.
class KFbxEffector {
 public:
  // The defaults: no node, shown, no pinning.
  KFbxEffector();
  // Back to the defaults.
  void Reset();
  // All six fields from pOther.
  KFbxEffector& Copy(const KFbxEffector& pOther) { return *this = pOther; }

  KFbxNode* mNode;  // not owned
  bool mShow;                          // file key "SHOW"
  bool mTActive;                       // "TACTIVE"
  bool mRActive;                       // "RACTIVE"
  bool mCandidateTActive;              // "CANDIDATE_TACTIVE"
  bool mCandidateRActive;              // "CANDIDATE_RACTIVE"
};

// A character's rig: a control-set link per character node id (0..190), 44
// effectors (0..43) and 14 auxiliary effector nodes (1..14) per effector.
// Plain data owned by a character; it holds node pointers it does not own.
//
// While it has an owner (the character that made it), every node it holds
// carries a back-reference {owner, kind, slot, sub-slot} (kind 1 a link, 2 an
// effector, 3 an auxiliary effector with sub-slot aux - 1), so a destroyed
// node is cleared from it. A control set without owner records none, and its
// user must clear nodes it destroys.
//
// Indices are tested unsigned: negative ones are out of range too.
class KFbxControlSet {
 public:
  // The control-set type: the files store it as an integer; no value names.
  enum EType : int { eNone = 0 };

  enum { kLinkCount = 191, kEffectorCount = 44, kAuxCount = 14 };

  // Type 0, use axis true, both locks false, links and effectors empty with
  // the default pinning of hips, ankles and wrists; owner null.
  KFbxControlSet();
  // Reset (which removes every back-reference).
  ~KFbxControlSet();
  KFbxControlSet(const KFbxControlSet&) = delete;
  KFbxControlSet& operator=(const KFbxControlSet&) = delete;

  // Type 0, both locks false (use axis kept); every link, effector and
  // auxiliary slot emptied (their back-references removed); the default
  // pinning set again.
  void Reset();

  // The owner recorded in the back-references. Set by the character that
  // owns the control set, before any node is stored.
  void SetCharacter(KFbxCharacter* pCharacter) { mCharacter = pCharacter; }
  KFbxCharacter* GetCharacter() const { return mCharacter; }

  void SetType(int pType) { mType = pType; }
  int GetType() const { return mType; }
  void SetUseAxis(bool pUseAxis) { mUseAxis = pUseAxis; }
  bool GetUseAxis() const { return mUseAxis; }
  void SetLockTransform(bool pLock) { mLockTransform = pLock; }
  bool GetLockTransform() const { return mLockTransform; }
  void SetLock3DPick(bool pLock) { mLock3DPick = pLock; }
  bool GetLock3DPick() const { return mLock3DPick; }

  // Stores pLink at character node id pIndex (an empty link empties the
  // slot); false for pIndex above 190.
  bool SetControlSetLink(int pIndex, const KFbxControlSetLink& pLink);
  // False for pIndex above 190 or an empty slot; otherwise true, and the
  // slot is copied into pLink when it is not null.
  bool GetControlSetLink(int pIndex, KFbxControlSetLink* pLink) const;

  // Stores pEffector at effector pIndex; an effector without node resets the
  // slot to the plain defaults (shown, no pinning). False above 43.
  bool SetEffector(int pIndex, const KFbxEffector& pEffector);
  // False above 43 or for a slot without node; otherwise true, and the slot
  // is copied into pEffector when it is not null.
  bool GetEffector(int pIndex, KFbxEffector* pEffector) const;

  // The slot of effector pIndex as it stands, set or not (so the flags of a
  // slot without node can be read); null above 43.
  const KFbxEffector* GetEffectorSlot(int pIndex) const;

  // Stores pNode (null empties) as auxiliary effector pAuxIndex (1..14) of
  // effector pIndex (0..43); false when either is out of range.
  bool SetEffectorAux(int pIndex, KFbxNode* pNode, int pAuxIndex = 1);
  // False out of range or for an empty slot; otherwise true, and the node
  // is stored into pNode when it is not null.
  bool GetEffectorAux(int pIndex, KFbxNode** pNode, int pAuxIndex = 1) const;

  // The name of effector pIndex ("HipsEffector" ...); null above 43.
  static const char* GetEffectorNodeName(int pIndex);
  // The id of the effector named exactly pName (case-sensitive); -1 when
  // none or for null.
  static int GetEffectorNodeIndex(const char* pName);

  // Fills the control set from pPlug: type and use axis from its properties,
  // Reset (type kept), then each link property's first node source as that
  // link, each effector property's first node source as the effector (shown,
  // no pinning) and its later node sources as auxiliary effectors 1, 2 ...
  // Nothing for null.
  void FromPlug(KFbxControlSetPlug* pPlug);
  // Writes the control set into pPlug: type, use axis, then every link and
  // effector property's sources replaced by the link's node, the effector's
  // node and its auxiliary nodes in order. Template names, show and pinning
  // flags are not carried. Nothing for null.
  void ToPlug(KFbxControlSetPlug* pPlug) const;

  // The node at a back-referenced place (kind 1, 2 or 3 with its slot and
  // sub-slot) is cleared; used when that node is destroyed. Nothing for an
  // unknown kind or a place out of range.
  void ClearNodeAt(int pKind, int pIndex, int pSubIndex);

 private:
  void AddRef(KFbxNode* pNode, int pKind, int pIndex, int pSubIndex) const;
  void RemoveRef(KFbxNode* pNode, int pKind, int pIndex, int pSubIndex) const;
  void SetDefaultPinning();

  KFbxCharacter* mCharacter;
  int mType;
  bool mUseAxis;
  bool mLockTransform;
  bool mLock3DPick;
  KFbxControlSetLink mLinks[kLinkCount];
  KFbxEffector mEffectors[kEffectorCount];
  KFbxNode* mAux[kEffectorCount][kAuxCount];
};

}  // namespace zevude_2006_11_1

#endif
