// The scene's object lists: filters of its sources by class, in connection
// order.
#include <new>

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/nodes/kfbxgenericnode.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// Objects of classes whose headers lie above this subsystem (geometries,
// characters) or beside it are handed out from their KFbxPlug address:
// every public class derives from KFbxPlug through single, non-virtual
// inheritance, so an object and its KFbxPlug part share one address.
template <typename T>
T* FromPlug(KFbxPlug* pPlug) {
  // The cast through void compiles with T only forward-declared and moves no address, so it holds
  // only while KFbxPlug sits at the start of the object. Null stays null, which lets a getter pass
  // on a failed lookup.
  return static_cast<T*>(static_cast<void*>(pPlug));
}

}  // namespace

// Each use defines a count and a getter over the same class filter, so valid indices run from 0 to
// count - 1 within that class, not within all sources. With the sources texture A, video V,
// texture B, GetTexture(1) gives B and GetVideo(0) gives V.
#define ZEVUDE_SCENE_LIST(Type, Name, Class)                                        \
  int KFbxScene::Get##Name##Count() const {                                        \
    return GetSrcObjectCount(GetFbxBuiltInClassId(Class));                          \
  }                                                                                 \
  Type* KFbxScene::Get##Name(int pIndex) const {                                    \
    return FromPlug<Type>(GetSrcObject(GetFbxBuiltInClassId(Class), pIndex));       \
  }

ZEVUDE_SCENE_LIST(KFbxSurfaceMaterial, Material, eFbxClassSurfaceMaterial)
ZEVUDE_SCENE_LIST(KFbxTexture, Texture, eFbxClassTexture)
ZEVUDE_SCENE_LIST(KFbxGeometry, Geometry, eFbxClassGeometry)
ZEVUDE_SCENE_LIST(KFbxVideo, Video, eFbxClassVideo)
ZEVUDE_SCENE_LIST(KFbxTakeNodeContainer, TakeNodeContainer, eFbxClassTakeNodeContainer)
ZEVUDE_SCENE_LIST(KFbxGenericNode, GenericNode, eFbxClassGenericNode)
ZEVUDE_SCENE_LIST(KFbxCharacter, Character, eFbxClassCharacter)
ZEVUDE_SCENE_LIST(KFbxControlSetPlug, ControlSetPlug, eFbxClassControlSetPlug)
ZEVUDE_SCENE_LIST(KFbxCharacterPose, CharacterPose, eFbxClassCharacterPose)
ZEVUDE_SCENE_LIST(KFbxPose, Pose, eFbxClassPose)

#undef ZEVUDE_SCENE_LIST

KFbxSurfaceMaterial* KFbxScene::FindMaterialByName(const char* pName) const {
  return FromPlug<KFbxSurfaceMaterial>(
      FindSrcObject(KFbxSurfaceMaterial::ClassId, pName));
}

KFbxTexture* KFbxScene::FindTextureByName(const char* pName) const {
  return FromPlug<KFbxTexture>(FindSrcObject(KFbxTexture::ClassId, pName));
}

KFbxGenericNode* KFbxScene::FindGenericNodeByName(const char* pName) const {
  return FromPlug<KFbxGenericNode>(
      FindSrcObject(KFbxGenericNode::ClassId, pName));
}

// The array is a snapshot of pointers the scene keeps: entry i is what GetTexture(i) gave during
// the call, and later connections do not show in it.
void KFbxScene::FillTextureArray(KTypedArray<KFbxTexture*>& pArray) const {
  pArray.Clear();
  const int lCount = GetTextureCount();
  for (int i = 0; i < lCount; ++i) pArray.Add(GetTexture(i));
}

void KFbxScene::FillMaterialArray(KTypedArray<KFbxSurfaceMaterial*>& pArray) const {
  pArray.Clear();
  const int lCount = GetMaterialCount();
  for (int i = 0; i < lCount; ++i) pArray.Add(GetMaterial(i));
}

// Shared body of the three Create functions below. The index it returns is a position in the list
// of that class and holds only until the list changes.
int KFbxScene::CreateAndConnect(int pBuiltInClass, const char* pName) {
  KZevUdeManager* lManager = GetZevUdeManager();
  const KFbxClassId& lClass = GetFbxBuiltInClassId(static_cast<EFbxBuiltInClass>(pBuiltInClass));
  KFbxObject* lObject = lManager ? lManager->CreateClass(lClass, pName) : nullptr;
  if (!lObject) return -1;
  // An object that could not be connected is in no list of the scene, and the caller would get
  // only -1, so it is destroyed here rather than left without a holder.
  if (!ConnectSrcObject(lObject)) {
    lObject->Destroy();
    return -1;
  }
  const int lCount = GetSrcObjectCount(lClass);
  // Lists follow connection order, so the new object is expected last and the search starts there.
  // With three characters already present the count is 4, and i = 3 matches at once.
  for (int i = lCount - 1; i >= 0; --i) {
    if (GetSrcObject(lClass, i) == lObject) return i;
  }
  return -1;
}

int KFbxScene::CreateCharacter(const char* pName) {
  return CreateAndConnect(eFbxClassCharacter, pName);
}

int KFbxScene::CreateControlSetPlug(const char* pName) {
  return CreateAndConnect(eFbxClassControlSetPlug, pName);
}

int KFbxScene::CreateCharacterPose(const char* pName) {
  return CreateAndConnect(eFbxClassCharacterPose, pName);
}

// Poses behind the destroyed one move down a place: after destroying index 1 of four, the former 2
// and 3 are 1 and 2. A loop that destroys several should therefore run from the highest index
// down.
void KFbxScene::DestroyCharacterPose(int pIndex) {
  KFbxPlug* lPose = GetSrcObject(GetFbxBuiltInClassId(eFbxClassCharacterPose), pIndex);
  if (lPose) lPose->Destroy(false, false);
}

}  // namespace zevude_2006_11_1
