#ifndef ZEVUDE_FBX_INTERNAL_KFBXSCENEREFERENCEKEEPER_H
#define ZEVUDE_FBX_INTERNAL_KFBXSCENEREFERENCEKEEPER_H

#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "core/base/kitemarray.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxLayerElement;
class KFbxNode;
class KFbxObject;
class KFbxPlug;
class KFbxScene;
class KFbxTexture;

// Prepares a scene's references for the FBX 6 writer (KFbxScene's
// ConnectMaterials, ConnectTextures and ConnectVideos) for one write, and
// puts the scene back as it was when it goes: the material and texture
// elements get their reference modes and index arrays back, the materials
// and textures connected to nodes are let go again, the videos made for
// textures and gobos are destroyed, the textures' media names come back,
// and objects the passes brought into the scene leave it. The scene must
// outlive the keeper.
class KFbxSceneReferenceKeeper {
 public:
  explicit KFbxSceneReferenceKeeper(KFbxScene& pScene);
  ~KFbxSceneReferenceKeeper();
  KFbxSceneReferenceKeeper(const KFbxSceneReferenceKeeper&) = delete;
  KFbxSceneReferenceKeeper& operator=(const KFbxSceneReferenceKeeper&) = delete;

 private:
  struct Element {
    KFbxLayerElement* mElement;
    int mReferenceMode;
    KTypedArray<int32_t> mIndices;
  };
  struct NodeSources {
    KFbxNode* mNode;
    std::vector<KFbxPlug*> mSources;  // its materials and textures
  };
  struct MediaName {
    KFbxTexture* mTexture;
    KString mName;
  };
  // Owners (textures and gobo nodes) that had no video.
  std::vector<KFbxObject*> mWithoutVideo;

  KFbxScene& mScene;
  // A deque: the index arrays are copied once, never moved.
  std::deque<Element> mElements;
  std::vector<NodeSources> mNodes;
  std::vector<MediaName> mMediaNames;
  std::unordered_set<const KFbxPlug*> mSceneSources;
};

}  // namespace zevude_2006_11_1

#endif
