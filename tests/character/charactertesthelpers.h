#ifndef ZEVUDE_TESTS_CHARACTER_CHARACTERTESTHELPERS_H
#define ZEVUDE_TESTS_CHARACTER_CHARACTERTESTHELPERS_H

#include <string>

#include "character/characters/kfbxcharacter.h"
#include "character/tables/kfbxcharacternodegroups.h"
#include "constrainttesthelpers.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace test {

// How many back-references pNode holds for pCharacter of kind pKind at
// pIndex / pSubIndex.
inline int CountRefs(const KFbxNode* pNode, const KFbxObject* pCharacter, int pKind, int pIndex,
                     int pSubIndex = 0) {
  int lCount = 0;
  for (int i = 0; i < pNode->GetCharacterLinkRefCount(); ++i) {
    KFbxNodeCharacterLinkRef lRef{};
    pNode->GetCharacterLinkRef(i, lRef);
    if (lRef.mCharacter == pCharacter && lRef.mKind == pKind && lRef.mIndex == pIndex &&
        lRef.mSubIndex == pSubIndex) {
      ++lCount;
    }
  }
  return lCount;
}

// The name of character node id pId ("Hips" ...); "?" for none.
inline std::string CharacterNodeName(int pId) {
  const char* lName = nullptr;
  GetCharacterNodeNameFromNodeId(pId, lName);
  return lName ? lName : "?";
}

// The name of the link property of character node id pId ("HipsLink" ...).
inline std::string LinkPropertyName(int pId) { return CharacterNodeName(pId) + "Link"; }

// A link holding pNode and nothing else set.
inline KFbxCharacterLink LinkTo(KFbxNode* pNode) {
  KFbxCharacterLink lLink;
  lLink.mNode = pNode;
  return lLink;
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
