#ifndef ZEVUDE_DXF_KDXFREGISTRATION_H
#define ZEVUDE_DXF_KDXFREGISTRATION_H

namespace zevude_2006_11_1 {

// The DXF format's registration: installs the DXF reader's and writer's
// create functions as the registry's DXF creators unless creators are
// installed already (a test's stand-ins stay). Run by
// RegisterToolkitSubsystems after the framework's registration; running it
// again changes nothing.
void RegisterDxfSubsystem();

}  // namespace zevude_2006_11_1

#endif
