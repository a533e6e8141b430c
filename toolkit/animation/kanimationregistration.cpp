/*
 * Pairs class codes with the static CreateInstance functions of the take node container and the
 * curve filter objects, which lets the class registry make them without knowing their C++ types.
 * No object is created here, only function pointers are handed over, and a further class of this
 * subsystem needs its own call.
 */
#include "animation/kanimationregistration.h"

#include "animation/filters/kfbxkfcurvefilters.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/model/kfbxclassregistry.h"

namespace zevude_2006_11_1 {

void RegisterAnimationSubsystem() {
  OfferFbxClassCreateFunction(eFbxClassTakeNodeContainer, &KFbxTakeNodeContainer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassKFCurveFilters, &KFbxKFCurveFilters::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassKFCurveFilterConstantKeyReducer,
                              &KFbxKFCurveFilterConstantKeyReducer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassKFCurveFilterMatrixConverter,
                              &KFbxKFCurveFilterMatrixConverter::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassKFCurveFilterResample,
                              &KFbxKFCurveFilterResample::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassKFCurveFilterUnroll, &KFbxKFCurveFilterUnroll::CreateInstance);
}

}  // namespace zevude_2006_11_1
