#ifndef ZEVUDE_GEOMETRY_KGEOMETRYREGISTRATION_H
#define ZEVUDE_GEOMETRY_KGEOMETRYREGISTRATION_H

namespace zevude_2006_11_1 {

// The geometry subsystem's registration: hands the create functions of its
// classes (layer containers, geometry bases, shapes, geometries, meshes,
// deformers, skins, clusters, caches, NURBS, patches, curves, boundaries,
// trimmed surfaces, weighted maps, the geometry converter) to the classes that have none yet
// (OfferFbxClassCreateFunction), and installs the take node's shape-channel
// hook. Run by RegisterToolkitSubsystems; running it again changes nothing.
void RegisterGeometrySubsystem();

}  // namespace zevude_2006_11_1

#endif
