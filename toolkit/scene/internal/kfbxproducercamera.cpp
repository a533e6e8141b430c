// The producer cameras while the camera class is not part of the toolkit:
// none can be created, so the settings hold their seven nodes without
// cameras.
#include "scene/internal/kfbxproducercamera.h"

namespace zevude_2006_11_1 {

KFbxNodeAttribute* CreateProducerCamera(KZevUdeManager*) { return nullptr; }

void ResetProducerCamera(KFbxNodeAttribute*, int) {}

bool CopyProducerCameraFrom(KFbxNodeAttribute*, const KFbxCamera*) { return false; }

KFbxCamera* AsCamera(KFbxNodeAttribute*) { return nullptr; }

}  // namespace zevude_2006_11_1
