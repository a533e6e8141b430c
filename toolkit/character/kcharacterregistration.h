#ifndef ZEVUDE_CHARACTER_KCHARACTERREGISTRATION_H
#define ZEVUDE_CHARACTER_KCHARACTERREGISTRATION_H

namespace zevude_2006_11_1 {

// The character subsystem's registration: hands the create functions of its
// classes (KFbxConstraint, the six constraints, KFbxCharacter,
// KFbxControlSetPlug and KFbxCharacterPose) to the classes that have none yet
// (OfferFbxClassCreateFunction), and installs the node hook through which a
// destroyed node is cleared from the characters and control sets that hold
// it. Run by RegisterToolkitSubsystems; running it again changes nothing.
void RegisterCharacterSubsystem();

}  // namespace zevude_2006_11_1

#endif
