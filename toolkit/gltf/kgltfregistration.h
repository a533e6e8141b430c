#ifndef ZEVUDE_GLTF_KGLTFREGISTRATION_H
#define ZEVUDE_GLTF_KGLTFREGISTRATION_H

namespace zevude_2006_11_1 {

// The glTF format's registration: installs the glTF reader's and writer's
// create functions as the registry's glTF creators unless one is installed already
// (a test's stand-in stays). Run by RegisterToolkitSubsystems after the
// framework's registration; running it again changes nothing.
void RegisterGltfSubsystem();

}  // namespace zevude_2006_11_1

#endif
