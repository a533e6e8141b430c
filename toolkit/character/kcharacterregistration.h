#ifndef ZEVUDE_CHARACTER_KCHARACTERREGISTRATION_H
#define ZEVUDE_CHARACTER_KCHARACTERREGISTRATION_H

namespace zevude_2006_11_1 {

// The character subsystem's registration: hands the create functions of its
// classes (KFbxConstraint and the six constraints) to the classes that have
// none yet (OfferFbxClassCreateFunction). Run by RegisterToolkitSubsystems;
// running it again changes nothing.
void RegisterCharacterSubsystem();

}  // namespace zevude_2006_11_1

#endif
