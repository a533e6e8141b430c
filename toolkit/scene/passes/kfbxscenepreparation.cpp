// The scene's preparation steps that need nothing above the scene graph:
// the skeleton inherit fix, videos for texture and light gobo files and the
// removal of curve attributes.
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

const int kSkeletonType = 3;
const int kNurbsCurveType = 13;
// Inherit types "RrSs" and "Rrs".
const int kInheritRrSs = 1;
const int kInheritRrs = 2;

bool HasSkeleton(const KFbxNode* pNode) {
  return pNode->GetDefaultNodeAttributeOfType(kSkeletonType) != nullptr;
}

}  // namespace

void KFbxScene::FixSkeletonInheritTypeRecursive(KFbxNode* pNode) {
  if (!pNode) return;
  const int lCount = pNode->GetChildCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxNode* lChild = pNode->GetChild(i);
    // Only nodes of older files are looked at further.
    if (lChild->OldModelVersion && HasSkeleton(lChild)) {
      int lInherit = 0;
      lChild->GetTransformInheritType(lInherit);
      KFbxNode* lParent = lChild->GetParent();
      if (lInherit == kInheritRrs && lParent && !HasSkeleton(lParent)) {
        lChild->SetTransformInheritType(kInheritRrSs);
      }
    }
    FixSkeletonInheritTypeRecursive(lChild);
  }
}

void KFbxScene::CreateVideoForFile(const char* pFallbackName, const char* pFileName,
                                   const char* pRelativeFileName, KFbxObject* pOwner,
                                   const char* pVideoName, KZevUdeManager* pManager) {
  if (!pFileName || !pFileName[0] || !pOwner || !pManager) return;
  const KFbxClassId& lVideoClass = KFbxVideo::ClassId;
  if (pOwner->GetSrcObjectCount(lVideoClass) > 0) return;
  const char* lName = pVideoName && pVideoName[0] ? pVideoName : pFallbackName;
  KFbxVideo* lVideo = KFbxVideo::Create(pManager, lName ? lName : "");
  if (!lVideo) return;
  lVideo->SetFileName(pFileName);
  if (pRelativeFileName && pRelativeFileName[0]) lVideo->SetRelativeFileName(pRelativeFileName);
  if (!pOwner->ConnectSrcObject(lVideo)) lVideo->Destroy();
}

void KFbxScene::ConnectVideos() {
  const int lCount = GetTextureCount();
  for (int i = 0; i < lCount; ++i) {
    KFbxTexture* lTexture = GetTexture(i);
    if (!lTexture) continue;
    // The texture's names are copied first: the new video hands its names
    // back to the texture when it is connected.
    const KString lFallback(lTexture->GetName());
    const KString lFileName(lTexture->GetFileName());
    const KString lRelative(lTexture->GetRelativeFileName());
    const KString lMedia(lTexture->GetMediaName());
    CreateVideoForFile(lFallback.Buffer(), lFileName.Buffer(), lRelative.Buffer(), lTexture,
                       lMedia.Buffer(), GetZevUdeManager());
  }
  // Light gobos: the video goes to the light's node and is named after the
  // file (its last path component). It gets no relative file name, whether
  // the gobo path is relative or absolute.
  const KFbxClassId& lNodeClass = KFbxNode::ClassId;
  const int lNodeCount = GetSrcObjectCount(lNodeClass);
  for (int i = 0; i < lNodeCount; ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(GetSrcObject(lNodeClass, i));
    KFbxLight* lLight = lNode ? lNode->GetLight() : nullptr;
    const char* lGobo = lLight ? lLight->GetGoboFileName() : nullptr;
    if (!lGobo) continue;
    const KString lPath(lGobo);
    const int lSlash = lPath.ReverseFind('/');
    const int lBackslash = lPath.ReverseFind('\\');
    const KString lFileName = lPath.Mid((lSlash > lBackslash ? lSlash : lBackslash) + 1);
    CreateVideoForFile(lFileName.Buffer(), lPath.Buffer(), nullptr, lNode, "", GetZevUdeManager());
  }
}

void KFbxScene::RemoveAttributesOfType13() {
  const KFbxClassId& lNodeClass = KFbxNode::ClassId;
  const int lCount = GetSrcObjectCount(lNodeClass);
  for (int i = 0; i < lCount; ++i) {
    KFbxNode* lNode = static_cast<KFbxNode*>(GetSrcObject(lNodeClass, i));
    if (lNode && lNode->FindNodeAttributeOfType(kNurbsCurveType)) lNode->SetNodeAttribute(nullptr);
  }
}

}  // namespace zevude_2006_11_1
