#ifndef ZEVUDE_3DS_K3DSREGISTRATION_H
#define ZEVUDE_3DS_K3DSREGISTRATION_H

namespace zevude_2006_11_1 {

// The 3DS format's registration: installs Create3dsReader as the registry's
// 3DS reader unless a creator is installed already (a test's stand-in stays).
// Run by RegisterToolkitSubsystems after the framework's registration;
// running it again changes nothing.
void Register3dsSubsystem();

}  // namespace zevude_2006_11_1

#endif
