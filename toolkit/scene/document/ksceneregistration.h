#ifndef ZEVUDE_SCENE_KSCENEREGISTRATION_H
#define ZEVUDE_SCENE_KSCENEREGISTRATION_H

namespace zevude_2006_11_1 {

// The scene subsystem's registration: hands the create functions of its
// classes (KFbxNodeAttribute, KFbxNode, the scene and what it owns, the
// materials, textures and videos) to the classes that have none yet
// (OfferFbxClassCreateFunction) and installs the node's pose hook. Run by
// RegisterToolkitSubsystems; running it again changes nothing.
void RegisterSceneSubsystem();

}  // namespace zevude_2006_11_1

#endif
