#include "animation/kanimationregistration.h"

#include "animation/kfbxtakenodecontainer.h"
#include "core/model/kfbxclassregistry.h"

namespace zevude_2006_11_1 {

void RegisterAnimationSubsystem() {
  OfferFbxClassCreateFunction(eFbxClassTakeNodeContainer, &KFbxTakeNodeContainer::CreateInstance);
}

}  // namespace zevude_2006_11_1
