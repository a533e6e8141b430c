// The reader's frame: the document, its asset and libraries, and the visual
// scenes the document's scene instances, built straight into the caller's
// scene.

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collada/internal/kcolladareaderimpl.h"
#include "core/base/knumbertextparse.h"
#include "core/files/kpath.h"
#include "core/model/kzevudemanager.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxskin.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/files/kstagedfiles.h"
#include "io/files/ktextscan.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/document/kfbxpose.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

// The entry of the user notification that receives the reader's reports.
const int kSupportedMajor = 1;
// CheckVersion compares a document's version with this pair; a lower or higher one is read all the
// same, after a warning.
const int kSupportedMinor = 4;

// Whether pNode hangs (at any depth) from pRoot, or is it.
bool InTree(KFbxNode* pNode, const KFbxNode* pRoot) {
  while (pNode && pNode != pRoot) pNode = pNode->GetParent();
  // A null pNode gives false, and so does a walk that passes the topmost parent without meeting
  // pRoot; a null pRoot is never met either.
  return pNode != nullptr;
}

// A library of one of these names costs one warning and is passed over, whether ImportCollada or
// ImportLibrary meets it; it does not fail the read.
bool IsUnsupportedLibrary(const KString& pName) {
  return pName == "library_nodes" || pName == "library_physics_materials" ||
         pName == "library_physics_models" || pName == "library_physics_scenes" ||
         pName == "library_force_fields";
}

}  // namespace

// pMessage is kept and handed to ColladaReport with each report, so what it points to has to last
// as long as the reader may report.
KFbxReaderColladaImpl::KFbxReaderColladaImpl(KZevUdeManager& pManager, KString* pMessage)
    : mManager(pManager), mMessage(pMessage), mImportStatus(true), mCurrentVisualScene(nullptr) {}

KFbxReaderColladaImpl::~KFbxReaderColladaImpl() { DestroyReplacedMaterials(); }

// Works in two passes over the manager's objects: the first gathers the replaced materials that a
// mesh layer still refers to, the second gathers the replaced ones outside that set, and these are
// destroyed at the end.
void KFbxReaderColladaImpl::DestroyReplacedMaterials() {
  if (mReplacedMaterials.empty()) return;
  // Every instance of a geometry starts as a copy of the library mesh, so a
  // placeholder that one instance's bind_material replaced can still stand
  // in the library mesh and in the copies of instances that did not bind it:
  // only those no mesh holds any more go.
  std::set<const KFbxObject*> lHeld;
  const KFbxClassId lMeshClass = KFbxMesh::ClassId;
  const int lMeshes = mManager.GetSrcObjectCount(lMeshClass);
  for (int m = 0; m < lMeshes; ++m) {
    const auto* lMesh = static_cast<const KFbxMesh*>(mManager.GetSrcObject(lMeshClass, m));
    for (int l = 0; lMesh && l < lMesh->GetLayerCount(); ++l) {
      const KFbxLayerElementMaterial* lElement = lMesh->GetLayer(l)->GetMaterials();
      if (!lElement) continue;
      const KTypedArray<KFbxSurfaceMaterial*>& lDirect = lElement->GetDirectArray();
      for (int i = 0; i < lDirect.GetCount(); ++i) {
        // Entries of the set are compared by address and not followed, since an object behind one
        // may be gone already.
        if (mReplacedMaterials.count(lDirect.GetAt(i))) lHeld.insert(lDirect.GetAt(i));
      }
    }
  }
  // Only those the manager still lists: the caller may have destroyed some,
  // or the manager may be destroying its objects with this reader's importer.
  std::vector<KFbxObject*> lUnheld;
  const KFbxClassId lMaterialClass = KFbxSurfaceMaterial::ClassId;
  const int lMaterials = mManager.GetSrcObjectCount(lMaterialClass);
  for (int m = 0; m < lMaterials; ++m) {
    KFbxObject* lMaterial = mManager.GetSrcObject(lMaterialClass, m);
    // Gathered here and destroyed after the loop: destroying one now would shorten the manager's
    // list while m and lMaterials still count on its old length.
    if (mReplacedMaterials.count(lMaterial) && !lHeld.count(lMaterial)) lUnheld.push_back(lMaterial);
  }
  // Emptied before the objects go, so that the set is not left holding addresses of destroyed
  // materials.
  mReplacedMaterials.clear();
  for (KFbxObject* lMaterial : lUnheld) lMaterial->Destroy(false, false);
}

// Runs at both ends of ReadDocument. The tables hold xmlNode pointers cast to kReference and the
// maps hold objects of the read, so they have to be emptied together with the document. What the
// caller may want after the read, such as mFirstError, mTakeName, the clip span and
// mRestoredNames, is left alone here.
void KFbxReaderColladaImpl::ClearReadState() {
  mDocument.Clear();
  mCorners.Clear();
  mCurrentVisualScene = nullptr;
  for (ColladaTable* lTable : {&mVisualSceneTable, &mMaterialTable, &mEffectTable, &mImageTable,
                              &mSharedTextureTable, &mTextureTable, &mAttributeTable, &mControllerTable,
                              &mAnimationTable, &mChannelTable, &mMorphChannelTable}) {
    lTable->Clear();
  }
  mUsedImages.clear();
  mInstancePoses.clear();
  mReplacedMaterials.clear();
  mClusters.clear();
  mLinkPoses.clear();
  mChannels.clear();
  mBindings.clear();
  mControllers.clear();
  mMorphChannels.clear();
  mTakeSpanSet = false;
  mInstancedScenes.clear();
  mVisualSceneCount = 0;
  mVisualScenes.clear();
  mMeshUses.clear();
  mPlaceholders.clear();
  mCopiedFrom.clear();
  mExactNames.clear();
  mGivenNames.clear();
  mNodeOfElement.clear();
  mExtraInstanceNodes.clear();
  mClosingTurns.clear();
  mOpeningTurns.clear();
  mShapeNames.clear();
  mJointBindings.clear();
  mUnresolvedJoints.clear();
}

// Parses the stream, builds into pScene, and then settles what stays. The order counts: the
// manager's objects are counted before the import makes any, a failed read is undone before the
// release, and the names are settled after it, when the objects left in the scene are known.
// Returns whether the import succeeded; exact names still wait for RestoreExactNames.
bool KFbxReaderColladaImpl::ReadDocument(std::FILE* pStream, const KString& pFileName, KFbxScene& pScene) {
  ClearReadState();
  // Reset here and not in ClearReadState, which also runs at the end and would wipe the error
  // before a caller could ask for it.
  mFirstError.Clear();
  mTakeKeyed = false;
  // The take and its span stay after the read, for the caller's scene.
  mTakeName = kColladaDefaultTakeName;
  mClipSpanSet = false;
  mDocumentPath = MakeFullPath(pFileName.Buffer());
  if (!mDocument.Read(pStream, pFileName.Buffer())) {
    // Why the file could not be read, else what libxml2 found wrong.
    if (mDocument.GetOpenError() != 0) {
      ReportError(WithFileReason("File not opened", mDocument.GetOpenError()));
    } else if (!mDocument.GetErrorText().empty()) {
      ReportError("XML error at line " + KString(mDocument.GetErrorLine()) + ": " +
                  KString(mDocument.GetErrorText().c_str()).Pad(0));
    }
    // The import has not begun, so there are no nodes to take back and no objects to release.
    return false;
  }
  const KFbxObject* lLastOld = nullptr;
  // The count and the last object mark where the read's own objects begin in the manager's list;
  // ReleaseReadObjects needs both, as older objects may disappear during the read.
  const int lOldCount = CountObjects(&lLastOld);
  xmlNode* lRoot = mDocument.GetRoot();
  const bool lRead = lRoot && ImportCollada(pScene, lRoot);
  // Has to come before the release, which spares whatever the scene owns: nodes still hanging from
  // the root would count as owned and stay behind after a failed read.
  if (!lRead) UndoVisualScenes(pScene);
  ReleaseReadObjects(pScene, lOldCount, lLastOld);
  // The objects the scene kept take their given names now; their exact
  // names are given by RestoreExactNames.
  mRestoredNames.clear();
  // Walks what the scene still holds rather than the maps, whose keys may be objects the release
  // has just destroyed. A failed read, or one that noted no names, skips the loop.
  for (int i = 0; lRead && !(mExactNames.empty() && mGivenNames.empty()) && i < pScene.GetSrcObjectCount(); ++i) {
    auto* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i));
    if (!lObject) continue;
    auto lFound = mExactNames.find(lObject);
    if (lFound != mExactNames.end()) {
      // An exact name wins over a given one. It is set aside with its object because
      // ClearReadState empties mExactNames a few lines on.
      mRestoredNames.emplace_back(lObject, lFound->second);
      continue;
    }
    auto lGiven = mGivenNames.find(lObject);
    if (lGiven != mGivenNames.end()) lObject->SetName(lGiven->second.Buffer());
  }
  ClearReadState();
  return lRead;
}

// The second half of the naming, for the caller to run after ReadDocument and while the scene's
// objects still exist, since the list holds plain pointers to them. The list is emptied
// afterwards, so a second call changes nothing.
void KFbxReaderColladaImpl::RestoreExactNames() {
  for (const auto& lName : mRestoredNames) lName.first->SetName(lName.second.Buffer());
  mRestoredNames.clear();
}

// While mDeferredError is set, the first text is put there and later ones are dropped, with
// nothing reported and mFirstError untouched. Otherwise each error is reported, and the first is
// also kept in mFirstError.
void KFbxReaderColladaImpl::ReportError(KString pText) {
  if (mDeferredError) {
    if (mDeferredError->IsEmpty()) *mDeferredError = pText;
    return;
  }
  if (mFirstError.IsEmpty()) mFirstError = pText;
  ColladaReport(mManager, mMessage, KString("ERROR: ") + pText);
}

// A warning leaves mFirstError, mDeferredError and mImportStatus as they are, so it cannot turn a
// read into a failed one.
void KFbxReaderColladaImpl::ReportWarning(KString pText) {
  ColladaReport(mManager, mMessage, KString("Warning: ") + pText);
}

// pName is the key and pText the message: a second call with the same key is silent even if its
// text differs. Two "library" elements, for instance, give one warning that the structure is
// deprecated.
void KFbxReaderColladaImpl::WarnOnce(const KString& pName, const KString& pText) {
  if (mWarnedNames.Find(pName.Buffer()) >= 0) return;
  mWarnedNames.Add(pName.Buffer(), 1);
  ReportWarning(pText);
}

// Builds the warning text for an extra that is not read, naming the profiles of its techniques.
// The toolkit's own profile is left out of that list, so an extra with no other technique gets the
// shorter text.
KString KFbxReaderColladaImpl::ExtraNotReadText(const KString& pWhere, const xmlNode* pExtra) {
  std::vector<xmlNode*> lTechniques;
  ColladaFindChildrenByName(pExtra, "technique", lTechniques);
  KString lProfiles;
  for (const xmlNode* lTechnique : lTechniques) {
    const KString lProfile = ColladaGetAttribute(lTechnique, "profile");
    if (lProfile == kColladaOwnProfile) continue;
    // The first profile adds just its opening quote and later ones a comma before it, so profiles
    // A and B come out as "A", "B".
    lProfiles += lProfiles.IsEmpty() ? "\"" : ", \"";
    lProfiles += lProfile + "\"";
  }
  KString lText = "Extra node is not supported in node " + pWhere;
  if (lProfiles.IsEmpty()) return lText + ": its <extra> holds nothing the toolkit reads";
  return lText + ": its <extra> holds data for other programs (technique profile " + lProfiles +
         "), which the toolkit does not read";
}

// Goes through the root's children in document order, except that materials pull in the images and
// effects they rest on. Animations wait until the scene stands; scene information, unused images
// and material connections follow them. A false result can leave pScene partly built, and
// ReadDocument then undoes and releases.
bool KFbxReaderColladaImpl::ImportCollada(KFbxScene& pScene, xmlNode* pRoot) {
  // The assignment within the return stores the outcome in mImportStatus and hands the same value
  // back, a form used throughout the reader.
  if (!ColladaIsElement(pRoot, "COLLADA")) return mImportStatus = false;
  mColladaVersion = ColladaGetAttribute(pRoot, "version");
  if (!CheckVersion()) return false;
  // Looks ahead to the scene element, which comes after the libraries: ImportVisualScene has to
  // know which visual scene is instanced while it is still reading the library.
  PlanVisualScenes(pRoot);
  pScene.GetGlobalLightSettings().SetAmbientColor(KgeRGBAVector(0.0, 0.0, 0.0, 1.0));

  KFbxSceneInfo* lSceneInfo = nullptr;
  xmlNode* lChild = ColladaNextElement(pRoot->children);
  // A root without child elements passes as an empty document; as soon as there is one, the first
  // has to be the asset.
  if (lChild) {
    if (!ColladaIsElement(lChild, "asset")) {
      ReportError("<asset> node not found, at node: <" + ColladaElementName(lChild) + ">");
      return mImportStatus = false;
    }
    lSceneInfo = KFbxSceneInfo::Create(&mManager, "");
    ImportAsset(lChild, pScene, lSceneInfo);
    lChild = ColladaNextElement(lChild->next);
  }

  for (; lChild; lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "library_animations" || lName == "library_cameras" ||
        lName == "library_controllers" || lName == "library_geometries" ||
        lName == "library_lights" || lName == "library_visual_scenes") {
      if (!ImportLibrary(pScene, lChild)) return mImportStatus = false;
    } else if (lName == "library_effects") {
      // Effects are read by the library_materials branch, whichever of the two libraries the
      // document puts first, so there is nothing to import here.
      if (!ColladaFindChildByName(pRoot, "library_materials")) {
        ReportWarning(
            "library_effects exists but there is no library_materials using it."
            " This library will not be read.");
      }
    } else if (lName == "library_images") {
      // Without materials no effect uses the images: they are read here,
      // as clips; with materials they are read before the effects.
      if (!ColladaFindChildByName(pRoot, "library_materials") && !ImportLibrary(pScene, lChild)) {
        return mImportStatus = false;
      }
    } else if (lName == "library_materials") {
      // Materials refer to effects and effects to images, so both are fetched ahead of the
      // materials wherever they stand. A document may do without library_images, but materials
      // without library_effects fail the read.
      xmlNode* lImages = ColladaFindChildByName(pRoot, "library_images");
      if (lImages && !ImportLibrary(pScene, lImages)) return mImportStatus = false;
      xmlNode* lEffects = ColladaFindChildByName(pRoot, "library_effects");
      if (!lEffects || !ImportLibrary(pScene, lEffects)) return mImportStatus = false;
      if (!ImportLibrary(pScene, lChild)) return mImportStatus = false;
    } else if (lName == "library_animation_clips") {
      ImportAnimationClips(lChild);
    } else if (IsUnsupportedLibrary(lName)) {
      WarnOnce(lName, "library type not supported: " + lName);
    } else if (lName == "library") {
      // The old form names no kind in its element; ImportLibrary goes by the type attribute
      // instead.
      WarnOnce(lName, "structure " + lName + " is deprecated in Collada 1.4.");
      if (!ImportLibrary(pScene, lChild)) return mImportStatus = false;
    } else if (lName == "scene") {
      if (!ImportScene(pScene, lChild)) return mImportStatus = false;
      // The scene has to be the last element. One more after it fails the read, although the scene
      // has been built by then.
      if (xmlNode* lExtra = ColladaNextElement(lChild->next)) {
        ReportError("extra structure at the end of the main structure: <" + ColladaElementName(lExtra) +
                    ">");
        return mImportStatus = false;
      }
      break;
    } else {
      ReportWarning("unknown structure in the main structure: <" + lName + ">");
    }
  }

  // The animations find their nodes by name; they make or rename none.
  mIndexedRoot = pScene.GetRootNode();
  // The index is filled depth first with a stack. Children are pushed last to first so that they
  // come off in their own order: a root with children A and B, where A holds C, enters A, C, B.
  // When a name occurs twice, the node earlier in that order is entered first. The root itself is
  // not entered.
  mNodesByName.clear();
  std::vector<KFbxNode*> lPending;
  for (int i = mIndexedRoot ? mIndexedRoot->GetChildCount() - 1 : -1; i >= 0; --i) {
    lPending.push_back(mIndexedRoot->GetChild(i));
  }
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    if (!lNode) continue;
    mNodesByName.emplace(lNode->GetName(), lNode);
    for (int i = lNode->GetChildCount() - 1; i >= 0; --i) lPending.push_back(lNode->GetChild(i));
  }
  bool lAnimated = true;
  for (int i = 0; lAnimated && i < mAnimationTable.GetCount(); ++i) {
    // ImportLibrary stored the element's pointer as the table's reference, so the document must
    // not have released the animations by now.
    auto* lAnimation = reinterpret_cast<xmlNode*>(mAnimationTable.GetReferenceAt(i));
    lAnimated = ImportAnimation(lAnimation, pScene);
  }
  // The index goes before the result is looked at, so that a failed animation does not leave it
  // behind.
  mIndexedRoot = nullptr;
  mNodesByName.clear();
  if (!lAnimated) return mImportStatus = false;
  // Until here the scene information belongs to no scene. If an earlier step fails it stays that
  // way, and ReleaseReadObjects destroys it with the other unowned objects.
  if (lSceneInfo) pScene.SetSceneInfo(lSceneInfo);
  if (!ImportUnusedImages(pScene)) return mImportStatus = false;
  // Comes last because it walks the geometries standing in the scene; the materials it connects
  // become the scene's before the release sorts out what to keep.
  ConnectMaterials(pScene);
  return mImportStatus = true;
}

bool KFbxReaderColladaImpl::CheckVersion() {
  const KString& lVersion = mColladaVersion;
  int lFirst = lVersion.Find('.');
  if (lFirst < 0) {
    ReportError("Bad syntax for version number (" + lVersion + ")");
    return mImportStatus = false;
  }
  int lSecond = lVersion.Find('.', lFirst + 1);
  KString lMajorText = lVersion.Left(lFirst);
  KString lMinorText = lSecond < 0 ? lVersion.Mid(lFirst) : lVersion.Mid(lFirst, lSecond - lFirst);
  const char* lCursor = lMajorText.Buffer();
  int lMajor = ColladaParseInt(&lCursor);
  lCursor = lMinorText.Buffer();
  int lMinor = ColladaParseInt(&lCursor);
  KString lSupported = KString(kSupportedMajor) + "." + KString(kSupportedMinor);
  // The numbers are compared as a pair: major 1 with minor 3 is old, and so is major 0 with minor
  // 9. Major 2 with minor 0 counts as newer although 0 is below 4, because the major decides
  // first.
  if (lMajor < kSupportedMajor || (lMajor == kSupportedMajor && lMinor < kSupportedMinor)) {
    ReportWarning("Old Collada format (" + lVersion + "). " +
                  "This format is weakly supported and could cause read errors. " +
                  "There is strong support for Collada format " + lSupported + ".*.");
  } else if (lMajor > kSupportedMajor || lMinor > kSupportedMinor) {
    ReportWarning("Collada format " + lVersion + " newer than supported format " + lSupported +
                  ".*." + " Might be weakly supported.");
  }
  return mImportStatus = true;
}

// Writes the axis system and unit straight into the scene's global settings and the texts into
// pSceneInfo. A bad value costs a warning and a default, and other elements are passed over in
// silence, so the result is true in all cases.
bool KFbxReaderColladaImpl::ImportAsset(xmlNode* pAsset, KFbxScene& pScene,
                                        KFbxSceneInfo* pSceneInfo) {
  for (xmlNode* lChild = ColladaNextElement(pAsset->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "up_axis") {
      KString lContent = ColladaGetContent(lChild);
      // The values of Y_UP, which an unrecognised text also keeps after its warning. X_UP changes
      // the first number alone, Z_UP both.
      int lUp = 2, lFront = 2;
      if (lContent == "X_UP") {
        lUp = 1;
      } else if (lContent == "Z_UP") {
        lUp = 3;
        lFront = -2;
      } else if (lContent != "Y_UP") {
        ReportWarning("Unrecognized up_axis value: " + lContent);
      }
      if (KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings()) {
        lSettings->SetAxisSystem(KFbxAxisSystem(lUp, lFront, false));
      }
    } else if (lName == "unit") {
      KString lText = ColladaGetAttribute(lChild, "meter");
      std::string_view lNumber(lText.Buffer(), static_cast<size_t>(lText.GetLen()));
      double lMeter = 0.0;
      // Written as a negated comparison so that a value that is not a number, which compares false
      // with everything, is refused like zero, a negative or a tiny one. The bound is the
      // single-precision 1.0e-4 widened to double, which lies just under 0.0001, so a meter of
      // exactly 0.0001 still passes.
      if (!ScanDouble(lNumber, lMeter) || !(lMeter >= static_cast<double>(1.0e-4f))) {
        ReportWarning("Meter conversion factor is too small or invalid: " + lText +
                      ". Using 1 instead.");
        lMeter = 1.0;
      }
      // Saturated at the largest number of Collada's single precision, so
      // that the scale in centimetres stays finite.
      if (lMeter > static_cast<double>(FLT_MAX)) lMeter = static_cast<double>(FLT_MAX);
      if (KFbxGlobalSettings* lSettings = pScene.GetGlobalSettings()) {
        // The attribute is in metres and the unit scale in centimetres: a meter of 0.0254 gives
        // 2.54, and the default of 1 gives 100.
        lSettings->SetSystemUnit(KFbxUnitScale(lMeter * 100.0));
      }
    } else if (!pSceneInfo) {
      // The axis and unit above are read even without scene information; the remaining elements
      // have nowhere to go then.
      continue;
    } else if (lName == "contributor") {
      for (xmlNode* lItem = ColladaNextElement(lChild->children); lItem;
           lItem = ColladaNextElement(lItem->next)) {
        // Each author found replaces the one before, so with several contributors the last to name
        // an author is kept; comments go the same way.
        if (ColladaIsElement(lItem, "author")) pSceneInfo->mAuthor = ColladaGetContent(lItem);
        if (ColladaIsElement(lItem, "comments")) pSceneInfo->mComment = ColladaGetContent(lItem);
      }
    } else if (lName == "title") {
      pSceneInfo->mTitle = ColladaGetContent(lChild);
    } else if (lName == "subject") {
      pSceneInfo->mSubject = ColladaGetContent(lChild);
    } else if (lName == "keywords") {
      pSceneInfo->mKeywords = ColladaGetContent(lChild);
    } else if (lName == "revision") {
      pSceneInfo->mRevision = ColladaGetContent(lChild);
    }
  }
  return true;
}

// Finds the library's kind from its element name or, for the older "library" form, from its type
// attribute, and then passes each child of the matching name to its importer. The first child that
// cannot be read ends the library and fails the read; libraries of unsupported kinds count as
// read.
bool KFbxReaderColladaImpl::ImportLibrary(KFbxScene& pScene, xmlNode* pLibrary) {
  KString lName = ColladaElementName(pLibrary);
  KString lType = ColladaGetAttribute(pLibrary, "type");
  enum { kGeometry, kController, kAnimation, kMaterial, kEffect, kImage, kCamera, kLight, kVisualScene };
  // Indexed by the enum above, so the names and the enumerators have to keep the same order.
  static const char* const kChildNames[] = {"geometry", "controller", "animation", "material", "effect",
                                            "image", "camera", "light", "visual_scene"};
  int lKind;
  if (lName == "library_geometries" || lType == "GEOMETRY") {
    lKind = kGeometry;
  } else if (lName == "library_controllers" || lType == "CONTROLLER") {
    lKind = kController;
  } else if (lName == "library_animations" || lType == "ANIMATION") {
    lKind = kAnimation;
  } else if (lName == "library_materials" || lType == "MATERIAL") {
    lKind = kMaterial;
  } else if (lName == "library_effects") {
    lKind = kEffect;
  } else if (lName == "library_images" || lType == "IMAGE") {
    lKind = kImage;
  } else if (lName == "library_cameras" || lType == "CAMERA") {
    lKind = kCamera;
  } else if (lName == "library_lights" || lType == "LIGHT") {
    lKind = kLight;
  } else if (lType == "PHYSICS") {
    WarnOnce(lType, "library type not supported: " + lType);
    return mImportStatus = true;
  } else if (lName == "library_visual_scenes") {
    lKind = kVisualScene;
  } else if (IsUnsupportedLibrary(lName)) {
    WarnOnce(lName, "library type not supported: " + lName);
    return mImportStatus = true;
  } else {
    // Stricter than the loop of ImportCollada, which only warns of an unknown element: a "library"
    // whose type is none of those above fails the read.
    ReportError("Unrecognized library element: " + lName);
    return mImportStatus = false;
  }
  for (xmlNode* lChild = ColladaNextElement(pLibrary->children), *lNext = nullptr; lChild; lChild = lNext) {
    // Fetched before the child is read: a geometry or controller is released from the document at
    // the end of this pass, and its next pointer must not be followed after that.
    lNext = ColladaNextElement(lChild->next);
    // Children of other names, such as an asset or extra of the library itself, are passed over
    // without a report.
    if (!ColladaIsElement(lChild, kChildNames[lKind])) continue;
    bool lResult = true;
    switch (lKind) {
      case kGeometry: lResult = ImportGeometry(lChild); break;
      case kController: lResult = ImportController(lChild); break;
      case kAnimation:
        // Animations are read once the scene stands.
        mAnimationTable.Add(ColladaGetAttribute(lChild, "id").Buffer(), reinterpret_cast<kReference>(lChild));
        break;
      case kMaterial: lResult = ImportInstanceEffect(lChild); break;
      case kEffect: lResult = ImportEffect(lChild); break;
      case kImage: lResult = ImportImage(lChild); break;
      case kCamera: lResult = ImportCamera(lChild); break;
      case kLight: lResult = ImportLight(pScene, lChild); break;
      default: lResult = ImportVisualScene(pScene, lChild); break;
    }
    if (!lResult) return mImportStatus = false;
    // A geometry or controller stands as objects now: its part of the
    // document goes.
    if (lKind == kGeometry || lKind == kController) mDocument.Release(lChild);
  }
  return mImportStatus = true;
}

// Collects the ids the scene instances, in order and with repeats, and counts the visual scenes of
// all libraries. ImportVisualScene uses both to decide what goes straight into the caller's scene
// and whether library meshes may be given away: a scene that instances the same id twice leaves
// two entries, and the meshes are then not given away.
void KFbxReaderColladaImpl::PlanVisualScenes(xmlNode* pRoot) {
  mInstancedScenes.clear();
  mVisualSceneCount = 0;
  xmlNode* lScene = ColladaFindChildByName(pRoot, "scene");
  for (xmlNode* lChild = lScene ? ColladaNextElement(lScene->children) : nullptr; lChild;
       lChild = ColladaNextElement(lChild->next)) {
    // An instance without a fragment is entered as an empty text; the test for an empty id in
    // ImportVisualScene keeps that from matching a visual scene that has no id.
    if (ColladaIsElement(lChild, "instance_visual_scene")) mInstancedScenes.push_back(ColladaGetUrl(lChild).fragment);
  }
  for (xmlNode* lLibrary = ColladaNextElement(pRoot->children); lLibrary;
       lLibrary = ColladaNextElement(lLibrary->next)) {
    if (!ColladaIsElement(lLibrary, "library_visual_scenes")) continue;
    for (xmlNode* lChild = ColladaNextElement(lLibrary->children); lChild; lChild = ColladaNextElement(lChild->next)) {
      if (ColladaIsElement(lChild, "visual_scene")) ++mVisualSceneCount;
    }
  }
}

// Builds the visual scene apart from the caller's scene and attaches it at once if it is the first
// one instanced. The others wait in mVisualScenes until ImportScene asks for them.
bool KFbxReaderColladaImpl::ImportVisualScene(KFbxScene& pScene, xmlNode* pElement) {
  mCurrentVisualScene = pElement;
  const KString lId = ColladaGetAttribute(pElement, "id");
  // The list holds pointers, so the ColladaVisualScene behind lBuilt stays in place when the list
  // grows.
  mVisualScenes.push_back(std::unique_ptr<ColladaVisualScene>(new ColladaVisualScene()));
  ColladaVisualScene& lBuilt = *mVisualScenes.back();
  // The visual scene the document's scene instances first (the first of
  // that id, as a look-up finds) goes into the caller's scene; the others
  // are read as well (what they hold that cannot be read fails the read, as
  // in any library), and an instance takes them later.
  const bool lInstanced = !mInstancedScenes.empty() && !lId.IsEmpty() && lId == mInstancedScenes.front() &&
                          mVisualSceneTable.Find(lId.Buffer()) < 0;
  // The document's one visual scene, instanced once (the schema's form):
  // each library mesh goes to its last use itself rather than as a copy.
  if (lInstanced && mInstancedScenes.size() == 1 && mVisualSceneCount == 1) CountMeshUses(pElement);
  if (!BuildVisualScene(pElement, lBuilt)) return mImportStatus = false;
  if (lInstanced && !AttachVisualScene(pScene, lBuilt)) return mImportStatus = false;
  // Entered only now, because the test for lInstanced asks that no earlier visual scene has this
  // id; entered sooner, the scene would find itself and not be attached here.
  mVisualSceneTable.Add(lId.Buffer(), reinterpret_cast<kReference>(pElement));
  return mImportStatus = true;
}

// Makes the top nodes in the manager without connecting them to a scene, and gathers them in
// pBuilt together with the poses their instances added. Attaching is a separate step, so a visual
// scene that nothing instances is still checked by being built.
bool KFbxReaderColladaImpl::BuildVisualScene(xmlNode* pElement, ColladaVisualScene& pBuilt) {
  pBuilt.element = pElement;
  // This visual scene's instances add their poses from here on.
  const size_t lFirstPose = mInstancePoses.size();
  for (xmlNode* lChild = ColladaNextElement(pElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "node") {
      KString lNodeId = ColladaGetAttribute(lChild, "id");
      // A node refused here is left out with everything below it, as its content is not read.
      if (!IsImportableNodeId(lNodeId)) continue;
      KFbxNode* lNode = KFbxNode::Create(&mManager, lNodeId.Buffer());
      if (!lNode) return mImportStatus = false;
      lNode->SetTransformInheritType(1);
      mNodeOfElement[lChild] = lNode;
      if (!ImportNodeContent(lChild, lNode, lNodeId)) return mImportStatus = false;
      // A top node's list may still open with a turn to undo.
      const auto lOpening = mOpeningTurns.find(lNode);
      if (lOpening != mOpeningTurns.end()) FoldParentTurn(lNode, lOpening->second);
      // nodes and nodeElements are filled in step: the same index gives a node and its element,
      // which AttachVisualScene relies on to name the node in an error.
      pBuilt.nodes.push_back(lNode);
      pBuilt.nodeElements.push_back(lChild);
    } else if (lName == "extra") {
      ReportWarning(ExtraNotReadText(ColladaElementName(pElement), lChild));
    } else if (lName == "boundingbox") {
      WarnOnce(lName, "Bounding boxes are not supported");
    } else {
      // An unknown child fails the read here, whereas an unknown element directly under the root
      // is merely warned of.
      ReportError("structure " + lName + " unknown");
      return mImportStatus = false;
    }
  }
  // mInstancePoses runs on through all visual scenes, so this one's share starts at the length
  // noted on entry: with 2 poses before and 5 now, the poses at indices 2, 3 and 4 are taken.
  pBuilt.poses.assign(mInstancePoses.begin() + static_cast<std::ptrdiff_t>(lFirstPose), mInstancePoses.end());
  // Left until the loop is done, when all the nodes of this visual scene that a joint could name
  // have been made.
  ResolveJoints(pElement);
  return mImportStatus = true;
}

// Hangs the built nodes from the scene's root and connects the poses. It may run once for each
// visual scene, as the nodes themselves move in; later instances go through CopyVisualScene.
bool KFbxReaderColladaImpl::AttachVisualScene(KFbxScene& pScene, ColladaVisualScene& pBuilt) {
  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot) return mImportStatus = false;
  // Notes how many sources the scene had, so that UndoVisualScenes can disconnect those added from
  // here on. Both fields are set before the first node is added; a failure halfway through the
  // nodes can then still be undone.
  pBuilt.firstSource = pScene.GetSrcObjectCount();
  pBuilt.attached = true;
  // Each node joins the scene with what it holds as the build left it (a
  // skin's clusters hold the joints that took over their links).
  for (size_t i = 0; i < pBuilt.nodes.size(); ++i) {
    if (!lRoot->AddChild(pBuilt.nodes[i])) {
      ReportError("could not add node " + ColladaGetAttribute(pBuilt.nodeElements[i], "name") + "\nError: " +
                  lRoot->GetErrorString());
      return mImportStatus = false;
    }
  }
  for (KFbxPose* lPose : pBuilt.poses) pScene.ConnectSrcObject(lPose);
  return mImportStatus = true;
}

// Each instance finds its visual scene by id. The first instance of one puts the built nodes
// themselves into the scene and finishes them; a repeat copies them. A scene listing a, b, a
// therefore attaches a and b and ends with a copy of a.
bool KFbxReaderColladaImpl::ImportScene(KFbxScene& pScene, xmlNode* pSceneElement) {
  for (xmlNode* lChild = ColladaNextElement(pSceneElement->children); lChild;
       lChild = ColladaNextElement(lChild->next)) {
    KString lName = ColladaElementName(lChild);
    if (lName == "instance_visual_scene") {
      ColladaUrl lUrl = ColladaGetUrl(lChild);
      // An empty fragment is not looked up, because visual scenes without an id stand in the table
      // under an empty name.
      int lIndex = lUrl.fragment.IsEmpty() ? -1 : mVisualSceneTable.Find(lUrl.fragment.Buffer());
      if (lIndex < 0) {
        ReportError("Scene not found: " + lUrl.url);
        return mImportStatus = false;
      }
      auto* lElement = reinterpret_cast<xmlNode*>(mVisualSceneTable.GetReferenceAt(lIndex));
      ColladaVisualScene* lBuilt = nullptr;
      for (const auto& lScene : mVisualScenes) {
        if (lScene->element == lElement) lBuilt = lScene.get();
      }
      if (!lBuilt) return mImportStatus = false;
      if (lBuilt->merged) {
        // Instanced again: its nodes once more, as copies.
        if (!CopyVisualScene(pScene, *lBuilt)) return mImportStatus = false;
        continue;
      }
      // The first visual scene instanced was attached while its library was read; a different one
      // instanced after it is attached here.
      if (!lBuilt->attached && !AttachVisualScene(pScene, *lBuilt)) return mImportStatus = false;
      FinishVisualScene(pScene, *lBuilt);
      // From here on a further instance makes copies, and UndoVisualScenes leaves this visual
      // scene's nodes where they are.
      lBuilt->merged = true;
    } else if (lName == "instance_physics_scene") {
      ReportWarning("structure " + lName + " is not supported.");
    } else {
      ReportError("structure " + lName + " unknown");
      return mImportStatus = false;
    }
  }
  return mImportStatus = true;
}

// Runs for first instances and copies alike and replaces whatever transform the caller's root had:
// the visual scene's top nodes hang directly from the root, so a transform left on it would move
// them all.
void KFbxReaderColladaImpl::ResetRootTransform(KFbxNode* pRoot) {
  // The values of a new node (the root of the scene the visual scene was
  // once built in).
  const KgeTVector lZero(0.0, 0.0, 0.0, 1.0);
  pRoot->SetRotationOrder(0, 0);
  pRoot->SetTransformInheritType(1);
  pRoot->SetShadingMode(KFbxNode::eLIGHT_SHADING);
  pRoot->SetLclTranslation(fbxDouble3(0.0, 0.0, 0.0));
  pRoot->SetLclRotation(fbxDouble3(0.0, 0.0, 0.0));
  pRoot->SetLclScaling(fbxDouble3(1.0, 1.0, 1.0));
  pRoot->SetPreRotation(0, lZero);
  pRoot->SetPostRotation(0, lZero);
  pRoot->SetRotationPivot(0, lZero);
  pRoot->SetScalingPivot(0, lZero);
  pRoot->SetRotationOffset(0, lZero);
  pRoot->SetScalingOffset(0, lZero);
  pRoot->SetRotationActive(false);
}

// Runs once the nodes hang from the root, since it tells inside from outside by walking up to it.
// The clusters are relinked before the joints are reported, so that a joint whose node was found
// by name gives no warning.
void KFbxReaderColladaImpl::FinishVisualScene(KFbxScene& pScene, const ColladaVisualScene& pBuilt) {
  KFbxNode* lRoot = pScene.GetRootNode();
  ResetRootTransform(lRoot);
  // Poses and clusters holding nodes outside the scene's tree (links no
  // joint of this visual scene took over) take the scene's nodes of their
  // names, as copies do.
  for (KFbxPose* lPose : pBuilt.poses) {
    bool lOutside = false;
    for (int i = 0; i < lPose->GetCount() && !lOutside; ++i) lOutside = !InTree(lPose->GetNode(i), lRoot);
    if (!lOutside) continue;
    struct Entry {
      KFbxNode* node;
      KgeMatrix matrix;
      bool local;
    };
    // The pose is emptied and refilled from this list, which keeps the order, the matrices and the
    // local flags and changes just the nodes.
    std::vector<Entry> lEntries;
    for (int i = 0; i < lPose->GetCount(); ++i) {
      KFbxNode* lNode = lPose->GetNode(i);
      // A node already in the tree is kept without a look-up. One outside is replaced by the
      // scene's node of the same name, or stays if there is none.
      KFbxNode* lFound = lNode && !InTree(lNode, lRoot) ? pScene.FindNodeByName(lNode->GetNameAsString()) : nullptr;
      lEntries.push_back({lFound ? lFound : lNode, lPose->GetMatrix(i), lPose->IsLocalMatrix(i)});
    }
    while (lPose->GetCount() > 0) lPose->Remove(lPose->GetCount() - 1);
    for (const Entry& lEntry : lEntries) lPose->Add(lEntry.node, lEntry.matrix, lEntry.local);
  }
  RelinkClusters(pScene, lRoot);
  ReportUnresolvedJoints(lRoot);
}

// Of the joints left unresolved by the build, those whose cluster now links into the tree are
// passed over and the others are warned of. The list is then emptied, so finishing another visual
// scene does not repeat the warnings.
void KFbxReaderColladaImpl::ReportUnresolvedJoints(KFbxNode* pRoot) {
  for (const ColladaJointBinding& lBinding : mUnresolvedJoints) {
    KFbxNode* lLink = lBinding.cluster->GetLink();
    if (lLink && InTree(lLink, pRoot)) continue;
    ReportWarning("joint " + lBinding.joint + " of controller " + lBinding.controllerId +
                  " names no node of the scene: its cluster is linked to a node outside the scene");
  }
  mUnresolvedJoints.clear();
}

// The nodes in pBuilt are in the scene already and serve as the source. The copies take the same
// names, and poses and cluster links are then matched by name within the scene. A node or pose
// that cannot be created is left out without failing the read.
bool KFbxReaderColladaImpl::CopyVisualScene(KFbxScene& pScene, const ColladaVisualScene& pBuilt) {
  KFbxNode* lRoot = pScene.GetRootNode();
  ResetRootTransform(lRoot);
  for (KFbxNode* lSource : pBuilt.nodes) {
    KFbxNode* lNode = KFbxNode::Create(&mManager, lSource->GetName());
    if (!lNode) continue;
    // The names to be given after the read are kept by object, so a copy needs entries of its own
    // or it would end up with its plain id.
    CopyExactName(lNode, lSource);
    CopyNodeTree(lNode, lSource);
    lRoot->AddChild(lNode);
  }
  for (KFbxPose* lSource : pBuilt.poses) {
    KFbxPose* lPose = KFbxPose::Create(&mManager, lSource->GetName());
    if (!lPose) continue;
    lPose->SetIsBindPose(true);
    // The entries point at the scene's nodes of their names, as the
    // clusters' links do.
    CopyPoseInto(lPose, lSource, &pScene);
    pScene.ConnectSrcObject(lPose);
  }
  RelinkClusters(pScene, lRoot);
  return mImportStatus = true;
}

// Takes back what AttachVisualScene connected, for visual scenes that ImportScene has not merged
// yet. The last attached goes first: each firstSource was noted when the earlier ones were already
// in, so it is still right when its turn comes. The objects are disconnected, not destroyed; that
// is left to ReleaseReadObjects.
void KFbxReaderColladaImpl::UndoVisualScenes(KFbxScene& pScene) {
  for (auto lIt = mVisualScenes.rbegin(); lIt != mVisualScenes.rend(); ++lIt) {
    const ColladaVisualScene& lBuilt = **lIt;
    if (!lBuilt.attached || lBuilt.merged) continue;
    KFbxNode* lRoot = pScene.GetRootNode();
    for (auto lNode = lBuilt.nodes.rbegin(); lNode != lBuilt.nodes.rend(); ++lNode) {
      if (lRoot && (*lNode)->GetParent() == lRoot) lRoot->RemoveChild(*lNode);
    }
    // Runs from the end because each disconnection shortens the list. With firstSource 3 and 6
    // sources, indices 5, 4 and 3 go and the first three sources stay.
    for (int i = pScene.GetSrcObjectCount() - 1; i >= lBuilt.firstSource; --i) {
      pScene.DisconnectSrcObject(pScene.GetSrcObject(KFbxClassId(), i));
    }
  }
}

void KFbxReaderColladaImpl::CopyExactName(KFbxObject* pTarget, KFbxObject* pSource) {
  auto lGiven = mGivenNames.find(pSource);
  if (lGiven != mGivenNames.end()) {
    // Copied out before the new entry is made, since adding an entry may rehash the map and leave
    // lGiven invalid; the exact name below is handled alike.
    const KString lName = lGiven->second;
    mGivenNames[pTarget] = lName;
  }
  auto lFound = mExactNames.find(pSource);
  if (lFound == mExactNames.end()) return;
  const KString lName = lFound->second;
  mExactNames[pTarget] = lName;
}

// Objects carry their ids as names during the read, because poses, clusters and animations find
// nodes by name. A differing name attribute is noted here and set at the end by ReadDocument: id
// "n1" with name "Arm" is noted, while an empty name or one equal to the id is not.
void KFbxReaderColladaImpl::NoteGivenName(const xmlNode* pElement, KFbxObject* pObject, const KString& pId) {
  if (!pObject) return;
  const KString lName = ColladaGetAttribute(pElement, "name");
  if (!lName.IsEmpty() && lName != pId) mGivenNames[pObject] = lName;
}

// Copies pSource onto the existing pTarget and then makes a node for each child, recursively.
// pTarget's own name and parent are the caller's business. A child that cannot be created is left
// out with all that hangs below it.
bool KFbxReaderColladaImpl::CopyNodeTree(KFbxNode* pTarget, KFbxNode* pSource) {
  CopyNode(pTarget, pSource);
  for (int i = 0; i < pSource->GetChildCount(); ++i) {
    KFbxNode* lChild = pSource->GetChild(i);
    KFbxNode* lNode = KFbxNode::Create(&mManager, lChild->GetName());
    if (!lNode) continue;
    CopyExactName(lNode, lChild);
    CopyNodeTree(lNode, lChild);
    pTarget->AddChild(lNode);
  }
  return true;
}

bool KFbxReaderColladaImpl::CopyNode(KFbxNode* pTarget, KFbxNode* pSource) {
  CopyNodeAttribute(pTarget, pSource);
  int lOrder = 0;
  pSource->GetRotationOrder(0, lOrder);
  pTarget->SetRotationOrder(0, lOrder);
  pTarget->SetTransformInheritType(1);
  // The shading mode an instance gave its node stays with the copy.
  pTarget->SetShadingMode(pSource->GetShadingMode());
  CopyNodeTransform(pTarget, pSource);
  return true;
}

// Gives pTarget an attribute of its own, so that the two nodes do not share one. A source without
// an attribute is no failure; false means the copy could not be made, and pTarget then goes
// without.
bool KFbxReaderColladaImpl::CopyNodeAttribute(KFbxNode* pTarget, KFbxNode* pSource) {
  KFbxNodeAttribute* lAttribute = pSource->GetNodeAttribute();
  if (!lAttribute) return true;
  if (lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) {
    KFbxMesh* lMesh = KFbxMesh::Create(&mManager, "");
    if (!lMesh) return false;
    pTarget->SetNodeAttribute(lMesh);
    CopyMesh(lMesh, static_cast<KFbxMesh*>(lAttribute));
    return true;
  }
  KFbxNodeAttribute* lCopy = nullptr;
  switch (lAttribute->GetAttributeType()) {
    case KFbxNodeAttribute::eCAMERA:
      if (KFbxCamera* lCamera = KFbxCamera::Create(&mManager, "")) {
        pTarget->SetNodeAttribute(lCamera);
        CopyCameraSettings(lCamera, static_cast<KFbxCamera*>(lAttribute));
        return true;
      }
      break;
    case KFbxNodeAttribute::eLIGHT:
      if (KFbxLight* lLight = KFbxLight::Create(&mManager, "")) {
        pTarget->SetNodeAttribute(lLight);
        CopyLightSettings(lLight, static_cast<KFbxLight*>(lAttribute));
        return true;
      }
      break;
    case KFbxNodeAttribute::eNULL:
      lCopy = KFbxNull::Create(&mManager, "");
      break;
    case KFbxNodeAttribute::eSKELETON:
      if (KFbxSkeleton* lSkeleton = KFbxSkeleton::Create(&mManager, "")) {
        // The skeleton type is the one setting carried over to the new skeleton.
        lSkeleton->SetSkeletonType(static_cast<KFbxSkeleton*>(lAttribute)->GetSkeletonType());
        lCopy = lSkeleton;
      }
      break;
    case KFbxNodeAttribute::eNURB:
      lCopy = dynamic_cast<KFbxNodeAttribute*>(lAttribute->Clone(2));
      break;
    default:
      // The node is still copied, without an attribute, and true is returned so that this does not
      // count as a failure.
      ReportWarning(KString("unknown attribute type found in node ") + pSource->GetName());
      return true;
  }
  if (!lCopy) return false;
  pTarget->SetNodeAttribute(lCopy);
  return true;
}

// Goes through pNode and everything below it and points the skin clusters that link outside the
// scene's tree at the scene's nodes of the same names. The look-up covers the whole scene, not
// just the part below pNode.
void KFbxReaderColladaImpl::RelinkClusters(KFbxScene& pScene, KFbxNode* pNode) {
  KFbxNodeAttribute* lAttribute = pNode->GetNodeAttribute();
  if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH) {
    auto* lMesh = static_cast<KFbxMesh*>(lAttribute);
    for (int s = 0; s < lMesh->GetDeformerCountOfType(KFbxGeometry::eDEFORMER_SKIN); ++s) {
      auto* lSkin = static_cast<KFbxSkin*>(lMesh->GetDeformerOfType(s, KFbxGeometry::eDEFORMER_SKIN));
      for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c) {
        KFbxCluster* lCluster = lSkin->GetCluster(c);
        KFbxNode* lLink = lCluster->GetLink();
        // A link in the scene's tree stays (the nodes a visual scene gave
        // the scene are its links already).
        if (!lLink || InTree(lLink, pScene.GetRootNode())) continue;
        KFbxNode* lFound = pScene.FindNodeByName(lLink->GetNameAsString());
        // Without a node of that name the cluster keeps its outside link; ReportUnresolvedJoints
        // warns of it if the joint was noted as unresolved.
        if (!lFound || lFound == lLink) continue;
        lCluster->DisconnectSrcObject(lLink);
        lCluster->SetLink(lFound);
      }
    }
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) RelinkClusters(pScene, pNode->GetChild(i));
}

// Adds to what pTarget already holds. With a scene, each entry takes the scene's node of the same
// name if there is one; with a null pScene, or no such node, it keeps the source's node.
void KFbxReaderColladaImpl::CopyPoseInto(KFbxPose* pTarget, KFbxPose* pSource, KFbxScene* pScene) {
  for (int i = 0; i < pSource->GetCount(); ++i) {
    KFbxNode* lNode = pSource->GetNode(i);
    KFbxNode* lFound = pScene && lNode ? pScene->FindNodeByName(lNode->GetNameAsString()) : nullptr;
    pTarget->Add(lFound ? lFound : lNode, pSource->GetMatrix(i), false);
  }
}

// Rotation order and inherit type are not carried over here; CopyNode sets them itself before
// calling this, and another caller would have to do the same.
void KFbxReaderColladaImpl::CopyNodeTransform(KFbxNode* pTarget, KFbxNode* pSource) {
  pTarget->SetLclTranslation(pSource->GetLclTranslation());
  pTarget->SetLclRotation(pSource->GetLclRotation());
  pTarget->SetLclScaling(pSource->GetLclScaling());
  pTarget->SetPreRotation(0, pSource->GetPreRotation(0));
  pTarget->SetPostRotation(0, pSource->GetPostRotation(0));
  pTarget->SetRotationPivot(0, pSource->GetRotationPivot(0));
  pTarget->SetScalingPivot(0, pSource->GetScalingPivot(0));
  pTarget->SetRotationOffset(0, pSource->GetRotationOffset(0));
  pTarget->SetScalingOffset(0, pSource->GetScalingOffset(0));
  pTarget->SetRotationActive(pSource->GetRotationActive());
}

// No scene is given, so the entries keep pointing at the very nodes of pSource.
void KFbxReaderColladaImpl::CopyPose(KFbxPose* pTarget, KFbxPose* pSource) {
  CopyPoseInto(pTarget, pSource, nullptr);
}

// Connects each material in the layers of the scene's meshes to the mesh's node and to the scene.
// A mesh without a node is passed over.
void KFbxReaderColladaImpl::ConnectMaterials(KFbxScene& pScene) {
  for (int g = 0; g < pScene.GetGeometryCount(); ++g) {
    KFbxGeometry* lGeometry = pScene.GetGeometry(g);
    KFbxMesh* lMesh = lGeometry && lGeometry->GetAttributeType() == KFbxNodeAttribute::eMESH
                          ? static_cast<KFbxMesh*>(lGeometry)
                          : nullptr;
    KFbxNode* lNode = lMesh ? lMesh->GetNode() : nullptr;
    if (!lNode) continue;
    for (int l = 0; l < lMesh->GetLayerCount(); ++l) {
      KFbxLayerElementMaterial* lMaterials = lMesh->GetLayer(l)->GetMaterials();
      if (!lMaterials || lMaterials->GetReferenceMode() == KFbxLayerElement::eINDEX) continue;
      for (int m = 0; m < lMaterials->GetDirectArray().GetCount(); ++m) {
        KFbxSurfaceMaterial* lMaterial = lMaterials->GetDirectArray().GetAt(m);
        if (!lMaterial) continue;
        // The same material may stand several times in one direct array or in several layers; the
        // test keeps the node from being connected to it twice.
        if (!lNode->IsConnectedSrcObject(lMaterial)) lNode->ConnectSrcObject(lMaterial);
        KFbxObject* lOwner = lMaterial->GetScene();
        if (lOwner == &pScene) continue;
        // A material belongs to one scene at a time here: it leaves the other scene before it
        // joins this one. One without a scene is simply connected.
        if (lOwner) lOwner->DisconnectSrcObject(lMaterial);
        pScene.ConnectSrcObject(lMaterial);
      }
    }
  }
}

void KFbxReaderColladaImpl::ImportAnimationClips(xmlNode* pLibrary) {
  // The toolkit keeps one take of a document: the first clip names it and
  // gives its span.
  std::vector<xmlNode*> lClips;
  ColladaFindChildrenByName(pLibrary, "animation_clip", lClips);
  // Once a clip has set the span, a further library of clips changes nothing; ReadDocument resets
  // the flag for the next document.
  if (lClips.empty() || mClipSpanSet) return;
  if (lClips.size() > 1) {
    ReportWarning("Only the first of the " + KString(static_cast<int>(lClips.size())) +
                  " animation clips names the take; every animation is read into it");
  }
  xmlNode* lClip = lClips.front();
  KString lName;
  // The toolkit's own extra goes first, then the name attribute, then the id. If all three are
  // empty, the default name set by ReadDocument stays.
  if (!ColladaFindOwnExtra(lClip, "name", lName)) lName = ColladaGetAttribute(lClip, "name");
  if (lName.IsEmpty()) lName = ColladaGetAttribute(lClip, "id");
  // The default take keeps its own name.
  if (!lName.IsEmpty() && lName.CompareNoCase("Default") != 0) mTakeName = lName;
  // Gives the first number of the attribute, or pDefault when the attribute is empty or holds no
  // number.
  auto Seconds = [lClip](const char* pName, double pDefault) {
    KString lText = ColladaGetAttribute(lClip, pName);
    if (lText.IsEmpty()) return pDefault;
    std::vector<double> lValues;
    ColladaAppendWideRealList(lText.Buffer(), lValues);
    return lValues.empty() ? pDefault : lValues.front();
  };
  const double lStart = Seconds("start", 0.0);
  // The end falls back to the start: a clip with a start of 1.5 and no end spans 1.5 to 1.5, and
  // one with neither spans 0 to 0.
  const double lEnd = Seconds("end", lStart);
  mClipStart = ColladaTimeOfSeconds(lStart);
  mClipStop = ColladaTimeOfSeconds(lEnd);
  mClipSpanSet = true;
}

}  // namespace zevude_2006_11_1
