#ifndef ZEVUDE_GEOMETRY_KFBXLAYERCONTAINER_H
#define ZEVUDE_GEOMETRY_KFBXLAYERCONTAINER_H

#include "core/base/kitemarray.h"
#include "geometry/layers/kfbxlayer.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

class KFbxSurfaceMaterial;
class KFbxTexture;

// A node attribute with layers: the base of every geometry. It owns its list
// of layers (not their elements, which belong to the SDK manager; but when
// the container is destroyed, the elements of its layers that no other
// layer refers to are freed, KZevUdeManager::ReleaseLayerElement) and
// answers material and texture questions per layer. Texture channels are
// layer-element types 3 and 10 to 23 (KFbxLayerElement::ELayerElementType).
//
// The material and texture look-ups take a layer index; a missing layer or
// element gives 0, null or -1 without an error.
class KFbxLayerContainer : public KFbxNodeAttribute {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new layer container made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxLayerContainer* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Nothing when pScene is the scene the container is in, or when it is in
  // another one; null leaves the scene (KFbxObject::ConnectToScene(null)).
  // Otherwise every material of a materials element, and every texture of a
  // texture element, whose reference mode is "Direct" or "IndexToDirect"
  // joins pScene first (all layers, all fifteen channels), then the
  // container itself.
  void ConnectToScene(KFbxObject* pScene) override;

  // Layers.
  int GetLayerCount() const;
  // Null when pIndex is negative or not below the count.
  KFbxLayer* GetLayer(int pIndex);
  const KFbxLayer* GetLayer(int pIndex) const;
  // Appends a new empty layer; its index, or -1 when memory runs out.
  int CreateLayer();
  // Deletes every layer, last first (their elements stay with the manager).
  void ClearLayers();
  // The number of layers holding an element of pType: with pIsUV the
  // layer's GetUVs(pType), otherwise GetLayerElementOfType(pType, false).
  int GetLayerCountOfType(int pType, bool pIsUV = false) const;
  // The index of the pIndex-th layer (from 0) whose GetLayerElementOfType
  // (pType, pIsUV) is not null; -1 when there are fewer.
  int GetLayerIndexOfType(int pIndex, int pType, bool pIsUV = false) const;
  // That layer; null when there are fewer.
  KFbxLayer* GetLayerOfType(int pIndex, int pType, bool pIsUV = false);

  // Materials of a layer.
  // 0 without the layer or its materials element. "Direct" and
  // "IndexToDirect": the direct array's count. "Index": the number of
  // distinct indices, but at most the number of materials connected to the
  // attribute's node (0 without a node).
  int GetMaterialCount(int pLayerIndex = 0) const;
  // "Index": the node's pIndex-th connected material (null without a node);
  // otherwise the direct array's entry (null outside it).
  KFbxSurfaceMaterial* GetMaterial(int pIndex, int pLayerIndex = 0) const;
  // The position of the first material of the direct array whose name is
  // pName byte for byte; -1 when none, for a null name or without the layer
  // or element (the reference mode is not looked at).
  int GetMaterialIndex(const char* pName, int pLayerIndex = 0) const;
  // Creates layers up to pLayerIndex and the layer's materials element
  // (named "") when missing; -1 when pMaterial is already in its direct
  // array. Otherwise, when the container is in a scene, the scene takes the
  // material as a source; the material is appended and its position
  // returned. -1 for a null material or a negative layer index, or when the
  // layer or element cannot be made.
  int AddMaterial(KFbxSurfaceMaterial* pMaterial, int pLayerIndex = 0);

  // The same for the textures of channel pType (3 or 10 to 23), over the
  // node's connected textures for "Index". AddTexture returns the existing
  // position of a texture already in the element; a type that is no
  // texture channel gives 0, null or -1.
  int GetTextureCount(int pLayerIndex = 0, int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  KFbxTexture* GetTexture(int pIndex, int pLayerIndex = 0,
                          int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  int GetTextureIndex(const char* pName, int pLayerIndex = 0,
                      int pType = KFbxLayerElement::eDIFFUSE_TEXTURES) const;
  int AddTexture(KFbxTexture* pTexture, int pLayerIndex = 0,
                 int pType = KFbxLayerElement::eDIFFUSE_TEXTURES);

  // Deletes this container's layers, then appends a deep copy
  // (KFbxLayer::Copy with this container's manager) of each of pOther's
  // layers in order. False when a copy could not be made whole.
  bool CopyLayers(const KFbxLayerContainer& pOther);
  // CopyLayers. Returns this container.
  KFbxLayerContainer& Copy(const KFbxLayerContainer& pOther);

 protected:
  KFbxLayerContainer(KZevUdeManager* pManager, const char* pName);
  // Deletes the layers, then frees the elements they held that no other
  // layer refers to.
  ~KFbxLayerContainer() override;

  // ConnectToScene for a container whose scene (GetScene) is pCurrent.
  void ConnectContainerToScene(KFbxObject* pScene, KFbxObject* pCurrent);
  // Layer pIndex, creating empty layers up to it; null for a negative index
  // or when memory runs out.
  KFbxLayer* GetOrCreateLayer(int pIndex);
  // The node this attribute is attached to, as an object; null when none.
  KFbxObject* GetNodeObject() const;

 private:
  KTypedArray<KFbxLayer*> mLayers;
};

}  // namespace zevude_2006_11_1

#endif
