#include "obj/kobjregistration.h"

#include "io/kfbxioregistry.h"
#include "obj/kfbxreaderobj.h"

namespace zevude_2006_11_1 {

void RegisterObjSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormatObj)) SetBuiltInReaderCreator(eFbxFormatObj, &CreateObjReader);
}

}  // namespace zevude_2006_11_1
