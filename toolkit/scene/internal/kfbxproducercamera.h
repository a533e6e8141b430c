#ifndef ZEVUDE_SCENE_INTERNAL_KFBXPRODUCERCAMERA_H
#define ZEVUDE_SCENE_INTERNAL_KFBXPRODUCERCAMERA_H

namespace zevude_2006_11_1 {

class KFbxCamera;
class KFbxNodeAttribute;
class KZevUdeManager;

// What the global camera settings need of the camera class, kept in one
// place so that the settings name no camera operation themselves.

// A new camera of pManager with an empty name; null while the camera class
// cannot be created.
KFbxNodeAttribute* CreateProducerCamera(KZevUdeManager* pManager);
// Gives the camera the defaults of producer view pProducer
// (KFbxGlobalCameraSettings::EProducer): reset, a field of view of 40
// degrees with its focal length, the view's projection, clipping planes,
// position (the default translation of the node carrying it) and up vector.
void ResetProducerCamera(KFbxNodeAttribute* pCamera, int pProducer);
// Copies pSource into pCamera; false when either is null.
bool CopyProducerCameraFrom(KFbxNodeAttribute* pCamera, const KFbxCamera* pSource);
// The camera behind an attribute made by CreateProducerCamera.
KFbxCamera* AsCamera(KFbxNodeAttribute* pCamera);

}  // namespace zevude_2006_11_1

#endif
