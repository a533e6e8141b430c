#include "collada/kcolladaregistration.h"

#include "collada/kfbxreadercollada.h"
#include "io/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void RegisterColladaSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormatCollada)) {
    SetBuiltInReaderCreator(eFbxFormatCollada, &CreateColladaReader);
  }
}

}  // namespace zevude_2006_11_1
