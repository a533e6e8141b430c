/*
 * Tests the reader slot and the writer slot separately before filling them, so a creator already
 * present in one does not block the other.
 */
#include "collada/kcolladaregistration.h"

#include "collada/kfbxreadercollada.h"
#include "collada/kfbxwritercollada.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void RegisterColladaSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormatCollada)) {
    SetBuiltInReaderCreator(eFbxFormatCollada, &CreateColladaReader);
  }
  if (!GetBuiltInWriterCreator(eFbxFormatCollada)) {
    SetBuiltInWriterCreator(eFbxFormatCollada, &CreateColladaWriter);
  }
}

}  // namespace zevude_2006_11_1
