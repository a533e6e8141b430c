/*
 * Connects the class ids of the scene subsystem to the static functions that build their objects,
 * then installs the pose hook. Creation by id, as in KFbxThumbnail::Create, goes through the
 * manager and relies on these functions, so registration belongs before the first such creation.
 */
#include "scene/document/ksceneregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxcameraswitcher.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxmarker.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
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
  // Each line must pair an id with the CreateInstance of the same class. A typed Create such as
  // KFbxThumbnail's casts the manager's result with static_cast, so a mismatched pair would go
  // unnoticed and yield a pointer of the wrong type.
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
  // This is the id that KFbxThumbnail's own source gives to ZEVUDE_DEFINE_CLASS_ID; the two places
  // have to agree.
  OfferFbxClassCreateFunction(eFbxClassThumbnail, &KFbxThumbnail::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSceneInfo, &KFbxSceneInfo::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNull, &KFbxNull::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassMarker, &KFbxMarker::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCamera, &KFbxCamera::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassCameraSwitcher, &KFbxCameraSwitcher::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassLight, &KFbxLight::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassSkeleton, &KFbxSkeleton::CreateInstance);
  // No include above carries this class's name; its declaration arrives through one of the other
  // headers, so take care when trimming the list.
  OfferFbxClassCreateFunction(eFbxClassOpticalReference, &KFbxOpticalReference::CreateInstance);
  // The hook is set outright, not offered, but with the same function on each run, so a repeated
  // registration leaves it as it was.
  SetFbxNodePoseHook(&KFbxPose::RemoveNodeFromAllPoses);
}

}  // namespace zevude_2006_11_1
