#include "gltf/kgltfregistration.h"

#include "gltf/kfbxwritergltf.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void RegisterGltfSubsystem() {
  if (!GetBuiltInWriterCreator(eFbxFormatGltf)) SetBuiltInWriterCreator(eFbxFormatGltf, &CreateGltfWriter);
}

}  // namespace zevude_2006_11_1
