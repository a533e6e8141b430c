#include "scene/ksceneregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "scene/kfbxnode.h"
#include "scene/kfbxnodeattribute.h"
#include "scene/kfbxsurfacelambert.h"
#include "scene/kfbxsurfacematerial.h"
#include "scene/kfbxsurfacephong.h"
#include "scene/kfbxtexture.h"
#include "scene/kfbxvideo.h"

namespace zevude_2006_11_1 {

void RegisterSceneSubsystem() {
  OfferFbxClassCreateFunction(eFbxClassNodeAttribute, &KFbxNodeAttribute::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNode, &KFbxNode::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSurfaceMaterial, &KFbxSurfaceMaterial::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSurfaceLambert, &KFbxSurfaceLambert::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSurfacePhong, &KFbxSurfacePhong::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassTexture, &KFbxTexture::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassVideo, &KFbxVideo::CreateInstance);
}

}  // namespace zevude_2006_11_1
