/*
 * Gives the class registry a create function for each scene class listed here, so that objects can
 * be made from a class id, and installs the hook through which a node leaves its poses.
 */
#include "scene/ksceneregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "scene/kfbxgenericnode.h"
#include "scene/kfbxglobalsettings.h"
#include "scene/kfbxnode.h"
#include "scene/kfbxnodeattribute.h"
#include "scene/kfbxpose.h"
#include "scene/kfbxscene.h"
#include "scene/kfbxsceneinfo.h"
#include "scene/kfbxsurfacelambert.h"
#include "scene/kfbxsurfacematerial.h"
#include "scene/kfbxsurfacephong.h"
#include "scene/kfbxtexture.h"
#include "scene/kfbxthumbnail.h"
#include "scene/kfbxvideo.h"

namespace zevude_2006_11_1 {

void RegisterSceneSubsystem() {
  // Each pair must match: the id selects the function, and callers such as KFbxNode::Create cast
  // the result to the id's class without a further check.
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
  // KFbxNode::Destruct calls this hook before the container's teardown, so node code needs no pose
  // header. Until it is set, Destruct skips that step.
  SetFbxNodePoseHook(&KFbxPose::RemoveNodeFromAllPoses);
}

}  // namespace zevude_2006_11_1
