#include "geometry/kgeometryregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "geometry/kfbxgeometry.h"
#include "geometry/kfbxgeometrybase.h"
#include "geometry/kfbxlayercontainer.h"
#include "geometry/kfbxmesh.h"

namespace zevude_2006_11_1 {

void RegisterGeometrySubsystem() {
  OfferFbxClassCreateFunction(eFbxClassLayerContainer, &KFbxLayerContainer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometryBase, &KFbxGeometryBase::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometry, &KFbxGeometry::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassMesh, &KFbxMesh::CreateInstance);
}

}  // namespace zevude_2006_11_1
