/*
 * Puts the glTF create functions into the registry's built-in reader and writer slots.
 */
#include "gltf/kgltfregistration.h"

#include "gltf/kfbxreadergltf.h"
#include "gltf/kfbxwritergltf.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void RegisterGltfSubsystem() {
  // Each slot is tested separately, so presetting one still installs the other.
  if (!GetBuiltInReaderCreator(eFbxFormatGltf)) SetBuiltInReaderCreator(eFbxFormatGltf, &CreateGltfReader);
  if (!GetBuiltInWriterCreator(eFbxFormatGltf)) SetBuiltInWriterCreator(eFbxFormatGltf, &CreateGltfWriter);
}

}  // namespace zevude_2006_11_1
