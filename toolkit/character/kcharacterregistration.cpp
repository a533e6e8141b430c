/*
 * Connects the character classes to the toolkit's shared machinery in a single call. One part
 * stores a callback that the node code can run with a character link, and the callback passes that
 * link on to the character owning it. The other part pairs each class id with the function that
 * builds an object of that class, so that code holding just an id can create one.
 */
#include "character/kcharacterregistration.h"

#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/characters/kfbxcontrolsetplug.h"
#include "character/constraints/kfbxconstraint.h"
#include "character/constraints/kfbxconstraintaim.h"
#include "character/constraints/kfbxconstraintaxis.h"
#include "character/constraints/kfbxconstraintparent.h"
#include "character/constraints/kfbxconstraintsinglechainik.h"
#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

// A destroyed node: the character or control-set place that holds it lets
// go of it.
void ClearDestroyedNode(KFbxNode*, const KFbxNodeCharacterLinkRef& pRef) {
  // The type test must come before the cast, because static_cast itself checks nothing. A link
  // with a null mCharacter, or one whose object is not a KFbxCharacter, is left alone.
  if (pRef.mCharacter && pRef.mCharacter->Is(KFbxCharacter::ClassId)) {
    static_cast<KFbxCharacter*>(pRef.mCharacter)->ClearNodeReference(pRef);
  }
}

}  // namespace

void RegisterCharacterSubsystem() {
  SetFbxNodeCharacterLinkHook(&ClearDestroyedNode);
  // Each id must stand beside its own class's CreateInstance. The pairing is made by hand here, so
  // a new class needs its own line.
  OfferFbxClassCreateFunction(eFbxClassConstraint, &KFbxConstraint::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassConstraintAim, &KFbxConstraintAim::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassConstraintParent, &KFbxConstraintParent::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassConstraintPosition,
                              &KFbxConstraintPosition::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassConstraintRotation,
                              &KFbxConstraintRotation::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassConstraintScale, &KFbxConstraintScale::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassConstraintSingleChainIK,
                              &KFbxConstraintSingleChainIK::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCharacter, &KFbxCharacter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassControlSetPlug, &KFbxControlSetPlug::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCharacterPose, &KFbxCharacterPose::CreateInstance);
}

}  // namespace zevude_2006_11_1
