// The producer cameras of the global camera settings: cameras of the
// toolkit's own class, set up as the standard perspective and orthographic
// views.
#include "scene/internal/kfbxproducercamera.h"

#include "scene/attributes/kfbxcamera.h"
#include "scene/document/kfbxglobalcamerasettings.h"

namespace zevude_2006_11_1 {

namespace {

// Holds what differs between the producer views; the 40 degree field of view they share is set in
// ResetProducerCamera.
struct ProducerDefaults {
  KFbxCamera::ECameraProjectionType mProjection;
  double mNearPlane;
  double mFarPlane;
  double mPosition[3];
  double mUpVector[3];
};

// Indexed by KFbxGlobalCameraSettings::EProducer.
ProducerDefaults DefaultsOf(int pProducer) {
  const KFbxCamera::ECameraProjectionType kOrtho = KFbxCamera::eORTHOGONAL;
  switch (pProducer) {
    case KFbxGlobalCameraSettings::eTop:
      // The camera sits on the Y axis, so a view towards the origin runs along Y. An up vector
      // along Y would be parallel to it, hence -Z here and for the bottom view.
      return {kOrtho, 1.0, 30000.0, {0.0, 4000.0, 0.0}, {0.0, 0.0, -1.0}};
    case KFbxGlobalCameraSettings::eBottom:
      return {kOrtho, 1.0, 30000.0, {0.0, -4000.0, 0.0}, {0.0, 0.0, -1.0}};
    case KFbxGlobalCameraSettings::eFront:
      return {kOrtho, 1.0, 30000.0, {0.0, 0.0, 4000.0}, {0.0, 1.0, 0.0}};
    case KFbxGlobalCameraSettings::eBack:
      return {kOrtho, 1.0, 30000.0, {0.0, 0.0, -4000.0}, {0.0, 1.0, 0.0}};
    case KFbxGlobalCameraSettings::eRight:
      return {kOrtho, 1.0, 30000.0, {4000.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    case KFbxGlobalCameraSettings::eLeft:
      return {kOrtho, 1.0, 30000.0, {-4000.0, 0.0, 0.0}, {0.0, 1.0, 0.0}};
    default:
      // Any value not listed above, out-of-range numbers included, gets the perspective view.
      return {KFbxCamera::ePERSPECTIVE, 10.0, 4000.0, {0.0, 71.3, 287.5}, {0.0, 1.0, 0.0}};
  }
}

}  // namespace

KFbxNodeAttribute* CreateProducerCamera(KZevUdeManager* pManager) {
  return KFbxCamera::Create(pManager, "");
}

void ResetProducerCamera(KFbxNodeAttribute* pCamera, int pProducer) {
  KFbxCamera* lCamera = AsCamera(pCamera);
  if (!lCamera) return;
  const ProducerDefaults lDefaults = DefaultsOf(pProducer);
  // Reset has to come first, or it could undo the values set below.
  lCamera->Reset();
  lCamera->SetDefaultFieldOfView(40.0);
  // The focal length is computed by the camera itself after the reset, so it comes from the reset
  // state and not from earlier settings. Both calls use 40 degrees; change them together.
  lCamera->SetDefaultFocalLength(lCamera->ComputeFocalLength(40.0));
  lCamera->SetCameraProjectionType(lDefaults.mProjection);
  lCamera->SetNearPlane(lDefaults.mNearPlane);
  lCamera->SetFarPlane(lDefaults.mFarPlane);
  // Position and up vector are stored as three numbers; the fourth component is filled in as 1.0
  // for both.
  lCamera->SetPosition(KgeTVector(lDefaults.mPosition[0], lDefaults.mPosition[1],
                                  lDefaults.mPosition[2], 1.0));
  lCamera->SetUpVector(KgeTVector(lDefaults.mUpVector[0], lDefaults.mUpVector[1],
                                  lDefaults.mUpVector[2], 1.0));
}

bool CopyProducerCameraFrom(KFbxNodeAttribute* pCamera, const KFbxCamera* pSource) {
  KFbxCamera* lCamera = AsCamera(pCamera);
  if (!lCamera || !pSource) return false;
  // Reached only with a real camera on both sides; otherwise the function has returned false and
  // left the target as it was.
  lCamera->Copy(*pSource);
  return true;
}

KFbxCamera* AsCamera(KFbxNodeAttribute* pCamera) {
  // The type test must precede the static_cast, which checks nothing at run time. Null and
  // attributes of another type both give null, which the two functions above take as nothing to
  // do.
  if (!pCamera || pCamera->GetAttributeType() != KFbxNodeAttribute::eCAMERA) return nullptr;
  return static_cast<KFbxCamera*>(pCamera);
}

}  // namespace zevude_2006_11_1
