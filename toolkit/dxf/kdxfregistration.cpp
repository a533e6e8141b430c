#include "dxf/kdxfregistration.h"

#include "dxf/kfbxreaderdxf.h"
#include "io/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void RegisterDxfSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormatDxf)) SetBuiltInReaderCreator(eFbxFormatDxf, &CreateDxfReader);
}

}  // namespace zevude_2006_11_1
