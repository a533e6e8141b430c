/*
 * Fills the registry's DXF reader and writer slots independently, so a creator already present in
 * one does not block the other.
 */
#include "dxf/kdxfregistration.h"

#include "dxf/kfbxreaderdxf.h"
#include "dxf/kfbxwriterdxf.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void RegisterDxfSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormatDxf))
    SetBuiltInReaderCreator(eFbxFormatDxf, &CreateDxfReader);
  if (!GetBuiltInWriterCreator(eFbxFormatDxf))
    SetBuiltInWriterCreator(eFbxFormatDxf, &CreateDxfWriter);
}

}  // namespace zevude_2006_11_1
