// "Connections" and "Relations": links between the objects already read.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/mesh/kfbxgeometryweightedmap.h"
#include "io/plugins/kfbxreportlines.h"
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

void KFbxReaderFbx6::FindModelsOfOneName() {
  mModelsOfOneName.clear();
  mGroupOfFound.clear();
  if (mModels.size() < 2) return;
  // The models by name, file order kept among those of one name.
  std::vector<KFbxNode*> lByName(mModels);
  std::stable_sort(lByName.begin(), lByName.end(), [](const KFbxNode* pA, const KFbxNode* pB) {
    return std::strcmp(pA->GetName(), pB->GetName()) < 0;
  });
  for (size_t lFirst = 0; lFirst < lByName.size();) {
    size_t lEnd = lFirst + 1;
    while (lEnd < lByName.size() && std::strcmp(lByName[lEnd]->GetName(), lByName[lFirst]->GetName()) == 0) {
      ++lEnd;
    }
    if (lEnd - lFirst > 1) {
      // The one the connections' name finds stands for them all.
      const KString lName = KString("Model::") + lByName[lFirst]->GetName();
      const KFbxObject* lFound = mFbx->FindObject(lName.Buffer());
      const auto lIn = std::find(lByName.begin() + static_cast<long>(lFirst),
                                 lByName.begin() + static_cast<long>(lEnd), lFound);
      if (lFound && lIn != lByName.begin() + static_cast<long>(lEnd)) {
        ModelsOfOneName lGroup;
        lGroup.mModels.assign(lByName.begin() + static_cast<long>(lFirst),
                              lByName.begin() + static_cast<long>(lEnd));
        lGroup.mCurrent = lGroup.mModels.front();
        mGroupOfFound[lFound] = mModelsOfOneName.size();
        mModelsOfOneName.push_back(std::move(lGroup));
        std::string lLine = std::to_string(lEnd - lFirst) + " models are named \"" +
                            lByName[lFirst]->GetName() +
                            "\" in the file: each is kept, the connections that name them given to "
                            "them in the file's order";
        AppendReportLine(mMessage, lLine.c_str());
      }
    }
    lFirst = lEnd;
  }
}

KFbxObject* KFbxReaderFbx6::ModelNamed(KFbxObject* pFound, bool pParentLink) {
  if (!pFound || mGroupOfFound.empty()) return pFound;
  const auto lGroup = mGroupOfFound.find(pFound);
  if (lGroup == mGroupOfFound.end()) return pFound;
  ModelsOfOneName& lModels = mModelsOfOneName[lGroup->second];
  if (pParentLink) {
    lModels.mCurrent = lModels.mModels[std::min(lModels.mParented, lModels.mModels.size() - 1)];
    ++lModels.mParented;
  }
  return lModels.mCurrent;
}

void KFbxReaderFbx6::BeginTakeModels() {
  for (ModelsOfOneName& lGroup : mModelsOfOneName) lGroup.mTakeBlocks = 0;
}

KFbxObject* KFbxReaderFbx6::TakeModel(KFbxObject* pFound) {
  if (!pFound || mGroupOfFound.empty()) return pFound;
  const auto lGroup = mGroupOfFound.find(pFound);
  if (lGroup == mGroupOfFound.end()) return pFound;
  ModelsOfOneName& lModels = mModelsOfOneName[lGroup->second];
  return lModels.mModels[std::min(lModels.mTakeBlocks++, lModels.mModels.size() - 1)];
}

bool KFbxReaderFbx6::ReadConnections(KFbxScene& pScene) {
  FindModelsOfOneName();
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
        KFbxObject* lDst = ModelNamed(mFbx->FindObject(mFbx->FieldReadString()), false);
        // A model made the child of a node.
        lSrc = ModelNamed(lSrc, lDst && (lKinds.Of(*lDst) & ClassKinds::kNode));
        BeforeChanging(pScene, lSrc);
        BeforeChanging(pScene, lDst);
        RedirectToNodeAttribute(lKinds, lSrc, lDst);
        lSource = lSrc;
        lDestination = lDst;
      } else if (Same(lKind, "PO")) {
        // A property of one object to another object.
        if (KFbxObject* lObject = ModelNamed(mFbx->FindObject(mFbx->FieldReadString()), false)) {
          lProperty = lObject->FindProperty(mFbx->FieldReadString());
          if (lProperty.IsValid()) lSource = &lProperty;
          KFbxObject* lDst = ModelNamed(mFbx->FindObject(mFbx->FieldReadString()), false);
          lDestination = lDst;
          BeforeChanging(pScene, lObject);
          BeforeChanging(pScene, lDst);
        }
      } else if (Same(lKind, "OP")) {
        // An object to a property of another object.
        KFbxObject* lSrc = ModelNamed(mFbx->FindObject(mFbx->FieldReadString()), false);
        lSource = lSrc;
        BeforeChanging(pScene, lSrc);
        if (KFbxObject* lObject = ModelNamed(mFbx->FindObject(mFbx->FieldReadString()), false)) {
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

void KFbxReaderFbx6::ResolveLayeredTextures(KFbxScene& pScene) {
  const KFbxClassId& lTextureClass = KFbxTexture::ClassId;
  for (KFbxObject* lLayered : mLayeredTextures) {
    std::vector<KFbxPlug*> lTextures;
    for (int i = 0; i < lLayered->GetSrcObjectCount(lTextureClass); ++i) {
      lTextures.push_back(lLayered->GetSrcObject(lTextureClass, i));
    }
    // Where it is connected: nodes, material properties (the scene keeps
    // every object and needs no texture of it).
    std::vector<KFbxPlug*> lDestinations;
    for (int i = 0; KFbxPlug* lDestination = lLayered->GetDstObject(KFbxPlug::ClassId, i); ++i) {
      if (lDestination != &pScene) lDestinations.push_back(lDestination);
    }
    for (KFbxPlug* lDestination : lDestinations) {
      KFbxNode* lNode = dynamic_cast<KFbxNode*>(lDestination);
      // A node's textures after the layered texture leave for a moment, so
      // that its first texture takes its place among them.
      std::vector<KFbxPlug*> lAfter;
      if (lNode) {
        bool lPast = false;
        for (int i = 0; i < lNode->GetSrcPlugCount(); ++i) {
          KFbxPlug* lSource = lNode->GetSrcPlugAt(i);
          if (lSource == lLayered) {
            lPast = true;
          } else if (lPast && lSource && lSource->Is(lTextureClass)) {
            lAfter.push_back(lSource);
          }
        }
      }
      for (KFbxPlug* lSource : lAfter) lDestination->DisconnectSrcObject(lSource);
      lDestination->DisconnectSrcObject(lLayered);
      if (!lTextures.empty() && !lDestination->IsConnectedSrcObject(lTextures.front())) {
        lDestination->ConnectSrcObject(lTextures.front());
      }
      for (KFbxPlug* lSource : lAfter) lDestination->ConnectSrcObject(lSource);
      for (size_t i = 1; i < lTextures.size(); ++i) {
        if (!lDestination->IsConnectedSrcObject(lTextures[i])) lDestination->ConnectSrcObject(lTextures[i]);
      }
    }
    const std::string lLine = std::string("layered texture \"") + lLayered->GetName() +
                              "\" is read as the " + std::to_string(lTextures.size()) +
                              " textures it layers: the toolkit holds no layered textures, nor "
                              "their blending";
    AppendReportLine(mMessage, lLine.c_str());
    mFbx->RemoveObjectEntries(lLayered);
    lLayered->Destroy();
  }
  mLayeredTextures.clear();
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
