#ifndef ZEVUDE_GEOMETRY_KGEOMETRYREGISTRATION_H
#define ZEVUDE_GEOMETRY_KGEOMETRYREGISTRATION_H

namespace zevude_2006_11_1 {

// The geometry subsystem's registration: hands the create functions of its
// classes (layer containers, geometry bases, geometries, meshes) to the
// classes that have none yet (OfferFbxClassCreateFunction). Run by
// RegisterToolkitSubsystems; running it again changes nothing.
void RegisterGeometrySubsystem();

}  // namespace zevude_2006_11_1

#endif
