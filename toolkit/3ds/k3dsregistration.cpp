/*
 * Fills the registry's reader and writer slots for 3DS independently of each other, so a preset
 * reader does not keep the writer out.
 */
#include "3ds/k3dsregistration.h"

#include "3ds/reader/kfbxreader3ds.h"
#include "3ds/writer/kfbxwriter3ds.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void Register3dsSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormat3ds)) SetBuiltInReaderCreator(eFbxFormat3ds, &Create3dsReader);
  if (!GetBuiltInWriterCreator(eFbxFormat3ds)) SetBuiltInWriterCreator(eFbxFormat3ds, &Create3dsWriter);
}

}  // namespace zevude_2006_11_1
