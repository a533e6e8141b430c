#ifndef ZEVUDE_OBJ_KOBJREGISTRATION_H
#define ZEVUDE_OBJ_KOBJREGISTRATION_H

namespace zevude_2006_11_1 {

// The OBJ format's registration: installs the OBJ reader's and writer's
// create functions as the registry's OBJ creators unless creators are
// installed already (a test's stand-ins stay). Run by
// RegisterToolkitSubsystems after the framework's registration; running it
// again changes nothing.
void RegisterObjSubsystem();

}  // namespace zevude_2006_11_1

#endif
