#ifndef ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTERLINK_H
#define ZEVUDE_CHARACTER_CHARACTERS_KFBXCHARACTERLINK_H

#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "core/model/kfbxproperty.h"
#include "scene/nodes/kfbxlimits.h"

namespace zevude_2006_11_1 {

class KFbxNode;

// One slot of a character: the node bound to a character node id, its
// template name, offsets and rotation space. A link with no node but a
// template name still counts as set.
class KFbxCharacterLink {
 public:
  // Reset values (below); the link property is invalid.
  KFbxCharacterLink();
  // Copies every field from node to axis length; the link property starts
  // invalid.
  KFbxCharacterLink(const KFbxCharacterLink& pOther);
  // Copies every field from node to axis length; this link's property stays.
  KFbxCharacterLink& operator=(const KFbxCharacterLink& pOther);
  KFbxCharacterLink& Copy(const KFbxCharacterLink& pOther) { return *this = pOther; }
  ~KFbxCharacterLink();

  // No node, empty name, offsets (0, 0, 0, 1) with scaling (1, 1, 1, 1), no
  // rotation space, rotation limits inactive with bounds (0, 0, 0, 1), pre-
  // and post-rotation (0, 0, 0, 1), rotation order 0, axis length 1; the
  // link property becomes invalid.
  void Reset();

  KFbxNode* mNode;  // not owned
  KString mTemplateName;
  KgeTVector mOffsetT;         // "TOFFSETX" ...
  KgeTVector mOffsetR;         // "ROFFSETX" ...
  KgeTVector mOffsetS;         // "SOFFSETX" ...
  KgeTVector mParentROffset;   // "PARENTROFFSETX" ...
  bool mHasRotSpace;           // the writers add a "ROTATIONSPACE" block
  KFbxLimits mRLimits;         // rotation limits, over data of their own
  KgeTVector mPreRotation;
  KgeTVector mPostRotation;
  int mRotOrder;
  double mAxisLen;
  // The character's "%sLink" property of this slot (invalid for the ids
  // without a name); kept by the character.
  KFbxProperty mPropertyLink;
};

}  // namespace zevude_2006_11_1

#endif
