#ifndef ZEVUDE_COLLADA_KCOLLADAREGISTRATION_H
#define ZEVUDE_COLLADA_KCOLLADAREGISTRATION_H

namespace zevude_2006_11_1 {

// The Collada format's registration: installs CreateColladaReader as the
// registry's Collada reader and CreateColladaWriter as its Collada writer,
// each unless a creator is installed already (a test's
// stand-in stays). Run by RegisterToolkitSubsystems after the framework's
// registration; running it again changes nothing.
void RegisterColladaSubsystem();

}  // namespace zevude_2006_11_1

#endif
