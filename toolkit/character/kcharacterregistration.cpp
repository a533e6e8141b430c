#include "character/kcharacterregistration.h"

#include "character/constraints/kfbxconstraint.h"
#include "character/constraints/kfbxconstraintaim.h"
#include "character/constraints/kfbxconstraintaxis.h"
#include "character/constraints/kfbxconstraintparent.h"
#include "character/constraints/kfbxconstraintsinglechainik.h"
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
