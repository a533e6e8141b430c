#ifndef ZEVUDE_SCENE_KFBXNODEFINDER_H
#define ZEVUDE_SCENE_KFBXNODEFINDER_H

#include "core/base/kitemarray.h"
#include "core/base/ksortedmap.h"

namespace zevude_2006_11_1 {

class KFbxGeometry;
class KFbxLayerElementTexture;
class KFbxNode;
class KFbxScene;
class KFbxSurfaceMaterial;
class KFbxTexture;
class KFbxVideo;

// Walks a node hierarchy depth first (a node before its children, children
// in index order) and collects the nodes that pass CheckNode.
class KFbxNodeFinder {
 public:
  KFbxNodeFinder();
  virtual ~KFbxNodeFinder();

  KFbxNodeFinder(const KFbxNodeFinder&) = delete;
  KFbxNodeFinder& operator=(const KFbxNodeFinder&) = delete;

  // Keeps pNode as the start node, walks from it and returns the results,
  // which are not emptied first (ClearResults does that). Null walks
  // nothing.
  KTypedArray<KFbxNode*>& Find(KFbxNode* pNode);
  void ClearResults() { mResults.Clear(); }
  KFbxNode* GetStartNode() const { return mStartNode; }

  // Forgets what the finder has seen.
  virtual void Reset() = 0;

 protected:
  // Appends pNode to the results when CheckNode passes it, then walks its
  // children.
  virtual void Walk(KFbxNode* pNode);
  virtual bool CheckNode(KFbxNode* pNode) = 0;

  KFbxNode* mStartNode;
  KTypedArray<KFbxNode*> mResults;
};

// Finds name clashes: a node whose current name another node has already
// (in the scene given to the constructor, or among the nodes walked before
// it) and, when asked, materials, textures and videos of the node's
// geometry whose names clash the same way. Names compare byte for byte. An
// object never clashes with itself (the same pointer).
class KFbxNodeFinderDuplicateName : public KFbxNodeFinder {
 public:
  // The check flags.
  enum {
    eCHECK_NODE_NAME = 0,
    eCHECK_MATERIAL_NAME = 1,
    eCHECK_TEXTURE_NAME = 2,
    eCHECK_VIDEO_NAME = 3,
    eCHECK_FLAG_COUNT = 5,
  };

  // pScene (may be null, not owned) is the scene to compare against. Node
  // names are checked; materials, textures and videos are not.
  explicit KFbxNodeFinderDuplicateName(KFbxScene* pScene);
  ~KFbxNodeFinderDuplicateName() override;

  // Flags 0 to 4; another index is ignored.
  void SetCheckFlag(int pIndex, bool pValue);
  bool GetCheckFlag(int pIndex) const;
  // The clashing nodes, in the order met (each at most once per walk while
  // node names alone are checked).
  KTypedArray<KFbxNode*>& GetResults() { return mClashingNodes; }
  const KTypedArray<KFbxSurfaceMaterial*>& GetClashingMaterials() const {
    return mClashingMaterials;
  }
  const KTypedArray<KFbxTexture*>& GetClashingTextures() const { return mClashingTextures; }
  const KTypedArray<KFbxVideo*>& GetClashingVideos() const { return mClashingVideos; }

  // Empties every seen and clashing list and the results.
  void Reset() override;

 protected:
  // The node name check, then, for a node whose default attribute is a
  // geometry, the material, texture and video checks. True when the node
  // name, a material or a texture clashed (a video clash is only recorded).
  bool CheckNode(KFbxNode* pNode) override;
  bool CheckNodeName(KFbxNode* pNode);
  bool CheckMaterials(KFbxGeometry* pGeometry);
  bool CheckTextures(KFbxGeometry* pGeometry);
  bool CheckTextureElement(KFbxLayerElementTexture* pElement);
  bool CheckVideos(KFbxGeometry* pGeometry);
  bool CheckVideoElement(KFbxLayerElementTexture* pElement);

 private:
  // Rebuilds the index of the seen nodes from their current names.
  void IndexSeenNodes();
  // Counts pNode under its current name unless it is counted already;
  // whether it was new.
  bool IndexNode(KFbxNode* pNode);
  // Appends pNode to the seen nodes and the index unless it is there.
  void AddSeenNode(KFbxNode* pNode);

  bool mCheckFlags[eCHECK_FLAG_COUNT];
  KTypedArray<KFbxNode*> mSeenNodes;
  KTypedArray<KFbxNode*> mClashingNodes;
  KTypedArray<KFbxSurfaceMaterial*> mSeenMaterials;
  KTypedArray<KFbxSurfaceMaterial*> mClashingMaterials;
  KTypedArray<KFbxTexture*> mSeenTextures;
  KTypedArray<KFbxTexture*> mClashingTextures;
  KTypedArray<KFbxVideo*> mSeenVideos;
  KTypedArray<KFbxVideo*> mClashingVideos;
  KFbxScene* mScene;
  // The seen nodes (each once) and, by name, how many of them bear it, so
  // that a walk compares each node in logarithmic time.
  KSortedPointerMap mSeenNodeSet;
  KSortedStringMap mSeenNodeNames;
};

}  // namespace zevude_2006_11_1

#endif
