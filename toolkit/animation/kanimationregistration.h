#ifndef ZEVUDE_ANIMATION_KANIMATIONREGISTRATION_H
#define ZEVUDE_ANIMATION_KANIMATIONREGISTRATION_H

namespace zevude_2006_11_1 {

// The animation subsystem's registration: hands the create functions of its
// classes (KFbxTakeNodeContainer and the five curve filter objects) to the
// classes that have none yet
// (OfferFbxClassCreateFunction). Run by RegisterToolkitSubsystems; running it
// again changes nothing.
void RegisterAnimationSubsystem();

}  // namespace zevude_2006_11_1

#endif
