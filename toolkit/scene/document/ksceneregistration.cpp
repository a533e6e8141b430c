#include "scene/document/ksceneregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

void RegisterSceneSubsystem() {
  OfferFbxClassCreateFunction(eFbxClassNodeAttribute, &KFbxNodeAttribute::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNode, &KFbxNode::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSurfaceMaterial, &KFbxSurfaceMaterial::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSurfaceLambert, &KFbxSurfaceLambert::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSurfacePhong, &KFbxSurfacePhong::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassTexture, &KFbxTexture::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassVideo, &KFbxVideo::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassScene, &KFbxScene::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassPose, &KFbxPose::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGlobalSettings, &KFbxGlobalSettings::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassGenericNode, &KFbxGenericNode::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassThumbnail, &KFbxThumbnail::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSceneInfo, &KFbxSceneInfo::CreateInstance);
  SetFbxNodePoseHook(&KFbxPose::RemoveNodeFromAllPoses);
}

}  // namespace zevude_2006_11_1
