#include "scene/ksceneregistration.h"

#include "core/model/kfbxclassregistry.h"
#include "scene/kfbxnode.h"
#include "scene/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

void RegisterSceneSubsystem() {
  OfferFbxClassCreateFunction(eFbxClassNodeAttribute, &KFbxNodeAttribute::CreateInstance);
  OfferFbxClassCreateFunction(eFbxClassNode, &KFbxNode::CreateInstance);
}

}  // namespace zevude_2006_11_1
