/*
 * Ties the geometry classes to the class registry: each built-in class id is offered its class's
 * CreateInstance, the function that builds the object and its core body. One more link runs the
 * other way, from animation to geometry: the take node gets a plain function through which it can
 * ask a geometry for a shape channel.
 */
#include "geometry/kgeometryregistration.h"

#include "animation/curvenodes/kfbxtakenode.h"
#include "core/model/kfbxclassregistry.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/deformers/kfbxcache.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/deformers/kfbxvertexcachedeformer.h"
#include "geometry/layers/kfbxgeometrybase.h"
#include "geometry/layers/kfbxlayercontainer.h"
#include "geometry/layers/kfbxshape.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxboundary.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxnurbscurve.h"
#include "geometry/nurbs/kfbxnurbssurface.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "geometry/nurbs/kfbxtrimnurbssurface.h"

namespace zevude_2006_11_1 {

namespace {

// Turns the member call into a free function whose address can serve as the hook. A null geometry
// gives null; the take node and index go on to GetShapeChannel as they came.
KFCurve* GeometryShapeChannel(KFbxGeometry* pGeometry, KFbxTakeNode* pTakeNode, int pIndex) {
  return pGeometry ? pGeometry->GetShapeChannel(pTakeNode, pIndex) : nullptr;
}

}  // namespace

void RegisterGeometrySubsystem() {
  // Id and function must belong to the same class in each pair. The compiler can't tell them
  // apart, since CreateInstance returns a KFbxPlug*, while a Create such as KFbxGeometryBase's
  // casts what the factory made for its id without a check.
  OfferFbxClassCreateFunction(eFbxClassLayerContainer, &KFbxLayerContainer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometryBase, &KFbxGeometryBase::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassShape, &KFbxShape::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometry, &KFbxGeometry::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassMesh, &KFbxMesh::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassDeformer, &KFbxDeformer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSubDeformer, &KFbxSubDeformer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSkin, &KFbxSkin::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCluster, &KFbxCluster::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassVertexCacheDeformer,
                              &KFbxVertexCacheDeformer::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCache, &KFbxCache::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNurbsSurface, &KFbxNurbsSurface::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNurb, &KFbxNurb::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassPatch, &KFbxPatch::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNurbsCurve, &KFbxNurbsCurve::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassBoundary, &KFbxBoundary::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassTrimNurbsSurface, &KFbxTrimNurbsSurface::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometryWeightedMap,
                              &KFbxGeometryWeightedMap::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGeometryConverter,
                              &KFbxGeometryConverter::CreateInstance);
  // A plain function pointer with no captured state, so nothing has to be kept alive for the hook.
  SetTakeNodeShapeChannelHook(&GeometryShapeChannel);
}

}  // namespace zevude_2006_11_1
