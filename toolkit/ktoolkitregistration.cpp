// The toolkit-level registration road: the one function the SDK manager runs
// at the start-up of the first manager, calling every subsystem's
// registration function in layer order. Each subsystem adds its line here.
#include "3ds/k3dsregistration.h"
#include "animation/kanimationregistration.h"
#include "character/kcharacterregistration.h"
#include "collada/kcolladaregistration.h"
#include "core/model/kfbxclassregistry.h"
#include "dxf/kdxfregistration.h"
#include "fbx/kfbxregistration.h"
#include "geometry/kgeometryregistration.h"
#include "gltf/kgltfregistration.h"
#include "io/kioregistration.h"
#include "obj/kobjregistration.h"
#include "scene/document/ksceneregistration.h"

namespace zevude_2006_11_1 {

void RegisterToolkitSubsystems() {
  RegisterAnimationSubsystem();
  RegisterSceneSubsystem();
  RegisterGeometrySubsystem();
  RegisterCharacterSubsystem();
  RegisterIOSubsystem();
  RegisterFbxSubsystem();
  RegisterFbxWriterSubsystem();
  RegisterColladaSubsystem();
  Register3dsSubsystem();
  RegisterDxfSubsystem();
  RegisterObjSubsystem();
  RegisterGltfSubsystem();
}

}  // namespace zevude_2006_11_1
