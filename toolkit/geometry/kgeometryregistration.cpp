#include "geometry/kgeometryregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kfbxlayercontainer.h"
#include "geometry/mesh/kfbxmesh.h"

namespace zevude_2006_11_1 {

void RegisterGeometrySubsystem() {
  OfferFbxClassCreateFunction(eFbxClassLayerContainer, &KFbxLayerContainer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometryBase, &KFbxGeometryBase::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometry, &KFbxGeometry::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassMesh, &KFbxMesh::CreateInstance);
}

}  // namespace zevude_2006_11_1
