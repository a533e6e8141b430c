/*
 * Fills the registry's OBJ reader and writer entries, each checked on its own, so a preset reader
 * creator still lets the writer's be installed.
 */
#include "obj/kobjregistration.h"

#include "io/plugins/kfbxioregistry.h"
#include "obj/kfbxreaderobj.h"
#include "obj/kfbxwriterobj.h"

namespace zevude_2006_11_1 {

void RegisterObjSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormatObj))
    SetBuiltInReaderCreator(eFbxFormatObj, &CreateObjReader);
  if (!GetBuiltInWriterCreator(eFbxFormatObj))
    SetBuiltInWriterCreator(eFbxFormatObj, &CreateObjWriter);
}

}  // namespace zevude_2006_11_1
