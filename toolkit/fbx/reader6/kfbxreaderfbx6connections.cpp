// "Connections" and "Relations": links between the objects already read.

#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// What the redirection asks of an object's class, found by casts once per
// class a read meets (a read connects thousands of objects of a few classes).
class ClassKinds {
 public:
  enum : uint8_t { kNode = 1, kGeometryPart = 2, kTexture = 4 };

  uint8_t Of(KFbxObject& pObject) {
    const std::type_info* lType = &typeid(pObject);
    for (const auto& lKnown : mKnown) {
      if (lKnown.first == lType) return lKnown.second;
    }
    KFbxObject* lObject = &pObject;
    const uint8_t lKinds =
        (dynamic_cast<KFbxNode*>(lObject) ? kNode : 0) |
        (dynamic_cast<KFbxDeformer*>(lObject) || dynamic_cast<KFbxGeometryWeightedMap*>(lObject)
             ? kGeometryPart
             : 0) |
        (dynamic_cast<KFbxTexture*>(lObject) ? kTexture : 0);
    mKnown.emplace_back(lType, lKinds);
    return lKinds;
  }

 private:
  std::vector<std::pair<const std::type_info*, uint8_t>> mKnown;
};

// Connections from pSource to a node go to the node's first attribute for
// deformers, weighted maps and textures of a light; pDestination then names
// the attribute (null when the node has none).
void RedirectToNodeAttribute(ClassKinds& pKinds, KFbxObject* pSource,
                             KFbxObject*& pDestination) {
  if (!pDestination || !pSource || !(pKinds.Of(*pDestination) & ClassKinds::kNode)) return;
  KFbxNode* lNode = static_cast<KFbxNode*>(pDestination);
  const uint8_t lSource = pKinds.Of(*pSource);
  const bool lRedirect = (lSource & ClassKinds::kGeometryPart) ||
                         ((lSource & ClassKinds::kTexture) && lNode->GetLight());
  if (!lRedirect) return;
  // Deformers and weighted maps belong to the geometry, gobo textures to the
  // light.
  pDestination = static_cast<KFbxObject*>(lNode->GetSrcObject(KFbxNodeAttribute::ClassId, 0));
}

// The connections name each object several times: while they are read,
// the file object finds names by hash.
class NameLookups {
 public:
  explicit NameLookups(IFbxObject& pFbx) : mFbx(pFbx) { mFbx.BeginNameLookups(); }
  ~NameLookups() { mFbx.EndNameLookups(); }
  NameLookups(const NameLookups&) = delete;
  NameLookups& operator=(const NameLookups&) = delete;

 private:
  IFbxObject& mFbx;
};

}  // namespace

bool KFbxReaderFbx6::ReadConnections(KFbxScene& pScene) {
  if (!mFbx->FieldReadBegin("Connections")) return true;
  if (mFbx->FieldReadBlockBegin()) {
    ClassKinds lKinds;
    const NameLookups lLookups(*mFbx);
    while (mFbx->FieldReadBegin("Connect")) {
      // The kind is compared on its first 31 characters.
      char lKind[32] = {0};
      std::strncpy(lKind, mFbx->FieldReadString(), sizeof(lKind) - 1);
      KFbxPlug* lSource = nullptr;
      KFbxPlug* lDestination = nullptr;
      KFbxProperty lProperty;
      if (Same(lKind, "OO")) {
        KFbxObject* lSrc = mFbx->FindObject(mFbx->FieldReadString());
        KFbxObject* lDst = mFbx->FindObject(mFbx->FieldReadString());
        BeforeChanging(pScene, lSrc);
        BeforeChanging(pScene, lDst);
        RedirectToNodeAttribute(lKinds, lSrc, lDst);
        lSource = lSrc;
        lDestination = lDst;
      } else if (Same(lKind, "PO")) {
        // A property of one object to another object.
        if (KFbxObject* lObject = mFbx->FindObject(mFbx->FieldReadString())) {
          lProperty = lObject->FindProperty(mFbx->FieldReadString());
          if (lProperty.IsValid()) lSource = &lProperty;
          KFbxObject* lDst = mFbx->FindObject(mFbx->FieldReadString());
          lDestination = lDst;
          BeforeChanging(pScene, lObject);
          BeforeChanging(pScene, lDst);
        }
      } else if (Same(lKind, "OP")) {
        // An object to a property of another object.
        KFbxObject* lSrc = mFbx->FindObject(mFbx->FieldReadString());
        lSource = lSrc;
        BeforeChanging(pScene, lSrc);
        if (KFbxObject* lObject = mFbx->FindObject(mFbx->FieldReadString())) {
          BeforeChanging(pScene, lObject);
          lProperty = lObject->FindProperty(mFbx->FieldReadString());
          if (lProperty.IsValid()) lDestination = &lProperty;
        }
      }
      if (lSource && lDestination && lSource != lDestination &&
          !lDestination->IsConnectedSrcObject(lSource)) {
        lDestination->ConnectSrcObject(lSource);
      }
      mFbx->FieldReadEnd();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return true;
}

bool KFbxReaderFbx6::ReadRelations(KFbxScene& pScene) {
  if (!mFbx->FieldReadBegin("Relations")) return true;
  if (mFbx->FieldReadBlockBegin()) {
    // Constraints move to the end of the scene's sources in the order the
    // relations list them; devices are only offered for a section copy.
    static const char* const kKinds[] = {"Constraint", "Device"};
    for (const char* lKind : kKinds) {
      const bool lMove = Same(lKind, "Constraint");
      while (mFbx->FieldReadBegin(lKind)) {
        if (KFbxObject* lObject = mFbx->FindObject(mFbx->FieldReadString())) {
          BeforeChanging(pScene, lObject);
          if (mFbx->FieldReadBlockBegin()) {
            KeepSectionCopy(lObject, "MBVersion60Relation", nullptr, nullptr);
            mFbx->FieldReadBlockEnd();
          }
          if (lMove) {
            pScene.DisconnectSrcObject(lObject);
            pScene.ConnectSrcObject(lObject);
          }
        }
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadResetPosition();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return true;
}

}  // namespace zevude_2006_11_1
