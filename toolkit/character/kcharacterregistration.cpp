#include "character/kcharacterregistration.h"

#include "character/kfbxconstraint.h"
#include "character/kfbxconstraintaim.h"
#include "character/kfbxconstraintaxis.h"
#include "character/kfbxconstraintparent.h"
#include "character/kfbxconstraintsinglechainik.h"
#include "core/model/kfbxclassregistry.h"

namespace zevude_2006_11_1 {

void RegisterCharacterSubsystem() {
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
}

}  // namespace zevude_2006_11_1
