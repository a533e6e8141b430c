// The Collada writer's document frame: root, asset, visual scene, the node
// walk, the libraries' placement and the scene preparation.
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "animation/curves/kfcurve.h"
#include "collada/internal/kcolladawriterimpl.h"
#include "core/base/kutf8.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/document/kfbxaxissystem.h"
#include "scene/document/kfbxglobalsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakestart.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/passes/kfbxscenerenamer.h"

namespace zevude_2006_11_1 {

namespace {

const char kNamespace[] = "http://www.collada.org/2005/11/COLLADASchema";
const char kVersion[] = "1.4.0";


xmlNode* AddChild(xmlNode* pParent, const char* pName, const KString& pText) {
  return xmlNewTextChild(pParent, nullptr, X(pName), X(pText.Buffer()));
}

}  // namespace

double ColladaFinite(double pValue) {
  // Negative zero is written as zero too.
  return std::isfinite(pValue) && pValue != 0.0 ? pValue : 0.0;
}

KString ColladaNumber(double pValue) { return ColladaRealText(ColladaFinite(pValue)); }

KFbxWriterColladaImpl::KFbxWriterColladaImpl(KZevUdeManager& pManager, KString* pMessage)
    : mManager(pManager), mMessage(pMessage) {
  ColladaInitXml();
  mSamplingPeriod.SetSecondDouble(1.0 / 30.0);
}

KFbxWriterColladaImpl::~KFbxWriterColladaImpl() {
  FreeDocument();
  for (ColladaMorphTarget& lTarget : mMorphTargets) {
    if (lTarget.mesh) lTarget.mesh->Destroy();
  }
  for (auto& lMaterial : mTextureMaterials) {
    if (lMaterial.second) lMaterial.second->Destroy();
  }
  if (mReadPhong) mReadPhong->Destroy();
  if (mReadNull) mReadNull->Destroy();
  for (KFCurve* lCurve : mMadeCurves) delete lCurve;
}

void KFbxWriterColladaImpl::FreeDocument() {
  // Libraries that never reached the document; their names may be in its
  // dictionary, which goes with it.
  for (xmlNode*& lLibrary : mLibraries) {
    if (lLibrary && !lLibrary->parent) xmlFreeNode(lLibrary);
    lLibrary = nullptr;
  }
  FreeGeometryText();
  if (mDocument) xmlFreeDoc(mDocument);
  mDocument = nullptr;
}

xmlNode* KFbxWriterColladaImpl::NewElement(const char* pName) {
  return xmlNewDocNode(mDocument, nullptr, X(pName), nullptr);
}

void KFbxWriterColladaImpl::ReportError(const KString& pText) {
  ColladaReport(mManager, mMessage, KString("ERROR: ") + pText);
}

void KFbxWriterColladaImpl::ReportWarning(const KString& pText) {
  ColladaReport(mManager, mMessage, KString("Warning: ") + pText);
}

KString KFbxWriterColladaImpl::UniqueId(const KString& pWanted) {
  std::string lBase = ColladaNameForm(Utf8Text(pWanted.Buffer()).Buffer());
  // One look-up per candidate: the insertion tells whether it was taken.
  std::string lId = lBase;
  for (int lSuffix = 1; !mUsedIds.insert(lId).second; ++lSuffix) lId = lBase + std::to_string(lSuffix);
  return KString(lId.c_str());
}

KString KFbxWriterColladaImpl::ExactName(const KFbxObject* pObject) const {
  return Utf8Text(pObject ? pObject->GetName() : "");
}

KString KFbxWriterColladaImpl::Utf8Text(const char* pText) const {
  const size_t lLength = pText ? std::strlen(pText) : 0;
  if (IsValidUtf8(pText, lLength)) return KString(pText ? pText : "");
  KString lText = Latin1ToUtf8(pText, lLength);
  if (mFirstLatin1.IsEmpty()) mFirstLatin1 = lText;
  return lText;
}

void KFbxWriterColladaImpl::MakeUtf8(xmlNode* pElement) {
  TextsToUtf8(pElement);
  if (!mFirstLatin1.IsEmpty()) {
    ReportWarning("Text that is not UTF-8 was read as Latin-1 and written in UTF-8 (the first: \"" + mFirstLatin1 +
                  "\")");
  }
}

void KFbxWriterColladaImpl::TextsToUtf8(xmlNode* pElement) {
  // Names and texts were made UTF-8 as they were written; what else came
  // from the scene (scene information, file names) is made so here.
  std::vector<xmlNode*> lPending{pElement};
  while (!lPending.empty()) {
    xmlNode* lNode = lPending.back();
    lPending.pop_back();
    if (lNode->type == XML_TEXT_NODE) {
      // Number texts (written unescaped) are ASCII as they were made.
      if (lNode->name == xmlStringTextNoenc) continue;
      const char* lText = reinterpret_cast<const char*>(lNode->content);
      if (lText && !IsValidUtf8(lText, std::strlen(lText))) xmlNodeSetContent(lNode, X(Utf8Text(lText).Buffer()));
      continue;
    }
    if (lNode->type != XML_ELEMENT_NODE) continue;
    for (xmlAttr* lAttribute = lNode->properties; lAttribute; lAttribute = lAttribute->next) {
      for (xmlNode* lValue = lAttribute->children; lValue; lValue = lValue->next) lPending.push_back(lValue);
    }
    for (xmlNode* lChild = lNode->children; lChild; lChild = lChild->next) lPending.push_back(lChild);
  }
}

void KFbxWriterColladaImpl::WriteName(xmlNode* pElement, const KFbxObject* pObject, const KString& pId,
                                      std::vector<std::pair<xmlNode*, KString>>* pExtras) {
  const KString lExact = ExactName(pObject);
  xmlNewProp(pElement, X("name"), X(ColladaNameForm(lExact.Buffer()).c_str()));
  // The reader names the object after its id: a name the id does not
  // spell goes into the toolkit's own technique.
  if (lExact == pId) return;
  if (pExtras) {
    pExtras->emplace_back(pElement, lExact);
  } else {
    ColladaAddOwnExtra(pElement, "name", lExact.Buffer());
  }
}

KString KFbxWriterColladaImpl::NodeId(KFbxNode* pNode) const {
  auto lFound = mNodeIds.find(pNode);
  return lFound != mNodeIds.end() ? lFound->second : KString(pNode ? mFileNames.NameOf(*pNode) : "");
}

xmlNode* KFbxWriterColladaImpl::Library(int pSlot) {
  static const char* const kNames[eLibraryCount] = {
      "library_animations", "library_cameras", "library_controllers",
      "library_geometries", "library_images",  "library_lights",
      "library_materials",  "library_effects", "library_visual_scenes",
      "library_animation_clips"};
  if (!mLibraries[pSlot]) mLibraries[pSlot] = NewElement(kNames[pSlot]);
  return mLibraries[pSlot];
}

namespace {

// The stream a document is written to, the first failure of a transfer,
// and the bytes gathered for it. The serializer hands its text on a few
// kilobytes at a time and the stream is unbuffered (the other writers give it
// large pieces): the bytes go to it kGatheredBytes at a time, in one system
// call each, rather than one call per piece.
struct DocumentStream {
  static constexpr size_t kGatheredBytes = 256 * 1024;
  FILE* mStream;
  int mSystemError;
  std::vector<char> mGathered;
};

void PutDocumentBytes(DocumentStream& pOut, const char* pBytes, size_t pCount) {
  errno = 0;
  if (std::fwrite(pBytes, 1, pCount, pOut.mStream) != pCount) pOut.mSystemError = errno ? errno : EIO;
}

// Writes the gathered bytes; false on a failure, now or before.
bool FlushDocumentBytes(DocumentStream& pOut) {
  if (pOut.mSystemError == 0 && !pOut.mGathered.empty()) {
    PutDocumentBytes(pOut, pOut.mGathered.data(), pOut.mGathered.size());
  }
  pOut.mGathered.clear();
  return pOut.mSystemError == 0;
}

int WriteDocumentBytes(void* pContext, const char* pBytes, int pCount) {
  DocumentStream& lOut = *static_cast<DocumentStream*>(pContext);
  if (pCount <= 0) return 0;
  // After a failure the rest is dropped. The failure is the writer's to
  // report: libxml2 would print one of its own.
  if (lOut.mSystemError != 0) return pCount;
  const size_t lCount = static_cast<size_t>(pCount);
  if (lOut.mGathered.size() + lCount > DocumentStream::kGatheredBytes && !FlushDocumentBytes(lOut)) {
    return pCount;
  }
  if (lCount >= DocumentStream::kGatheredBytes) {
    PutDocumentBytes(lOut, pBytes, lCount);
    return pCount;
  }
  try {
    if (lOut.mGathered.capacity() == 0) lOut.mGathered.reserve(DocumentStream::kGatheredBytes);
    lOut.mGathered.insert(lOut.mGathered.end(), pBytes, pBytes + lCount);
  } catch (const std::bad_alloc&) {
    // Without room to gather, straight on.
    PutDocumentBytes(lOut, pBytes, lCount);
  }
  return pCount;
}

// Writes what is gathered when the serializer closes; the stream stays
// open: its owner closes it.
int KeepDocumentStream(void* pContext) {
  return FlushDocumentBytes(*static_cast<DocumentStream*>(pContext)) ? 0 : -1;
}

}  // namespace

int KFbxWriterColladaImpl::SaveDocument(xmlOutputBuffer* pBuffer, xmlNode* pRoot, const xmlNode* pGeometries) {
  // As xmlSaveFormatFileTo lays a document out (its declaration, each
  // element on a line of its own, children indented by two blanks), each
  // child of the root written by the same serializer; the geometry library's
  // content is the text its geometries were written into.
  xmlOutputBufferWriteString(pBuffer, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA xmlns=\"");
  xmlOutputBufferWriteString(pBuffer, kNamespace);
  xmlOutputBufferWriteString(pBuffer, "\" version=\"");
  xmlOutputBufferWriteString(pBuffer, kVersion);
  xmlOutputBufferWriteString(pBuffer, "\">\n");
  for (xmlNode* lChild = pRoot->children; lChild; lChild = lChild->next) {
    xmlOutputBufferWrite(pBuffer, 2, "  ");
    if (lChild == pGeometries && !mGeometryText.empty()) {
      xmlOutputBufferWrite(pBuffer, 20, "<library_geometries>");
      for (const GeometryTextBlock& lBlock : mGeometryText) {
        xmlOutputBufferWrite(pBuffer, static_cast<int>(lBlock.mUsed), lBlock.mBegin);
      }
      xmlOutputBufferWrite(pBuffer, 24, "\n  </library_geometries>");
    } else {
      xmlNodeDumpOutput(pBuffer, mDocument, lChild, 1, 1, "utf-8");
    }
    xmlOutputBufferWrite(pBuffer, 1, "\n");
  }
  xmlOutputBufferWrite(pBuffer, 11, "</COLLADA>\n");
  // Closing flushes the buffer: the bytes written, or a negative error.
  return xmlOutputBufferClose(pBuffer);
}

KFbxWriterColladaImpl::EResult KFbxWriterColladaImpl::WriteDocument(KFbxScene& pScene,
                                                                    FILE* pStream,
                                                                    int& pSystemError) {
  pSystemError = 0;
  mScene = &pScene;
  mShownTime = GetCurrentTakeStartTime(pScene);
  FreeDocument();
  // The document first, so that every element is made in it: one copy of
  // each name in its dictionary, and no pass giving the tree its document
  // at the end.
  mDocument = xmlNewDoc(X("1.0"));
  if (!mDocument) return eNotBuilt;
  mDocument->dict = xmlDictCreate();
  // What the serializer sets while it saves a document in UTF-8: attribute
  // values keep their characters rather than turning into references. The
  // geometries are written before the document is.
  mDocument->encoding = xmlStrdup(X("utf-8"));
  xmlNode* lRoot = NewElement("COLLADA");
  if (!lRoot) return eNotBuilt;
  xmlNewProp(lRoot, X("xmlns"), X(kNamespace));
  xmlNewProp(lRoot, X("version"), X(kVersion));
  xmlNode* lAsset = ExportAsset(lRoot, pScene.GetSceneInfo());
  // A scene without nodes is written without a visual scene.
  if (lAsset) ExportScene(lRoot, pScene);
  bool lBuilt = lAsset != nullptr && !mGeometryTextLost;
  if (lBuilt) {
    ExportUnusedImages();
    ExportAmbientLight();
    lBuilt = ExportMorphTargetGeometries() &&
             (!pScene.GetRootNode() || ExportTakeAnimations(pScene.GetRootNode()));
    if (lBuilt) ExportAnimationClip();
  }
  xmlNode* const lGeometries = mLibraries[eGeometries];
  if (lBuilt) {
    AppendLibraries(lAsset);
    // The libraries belong to the document now.
    for (xmlNode*& lLibrary : mLibraries) lLibrary = nullptr;
    MakeUtf8(lRoot);
  }
  xmlDoc* const lDocument = mDocument;
  if (!lBuilt) {
    xmlFreeNode(lRoot);
    FreeDocument();
    return eNotBuilt;
  }
  xmlDocSetRootElement(lDocument, lRoot);
  DocumentStream lOut{pStream, 0, {}};
  xmlOutputBuffer* lBuffer =
      pStream ? xmlOutputBufferCreateIO(&WriteDocumentBytes, &KeepDocumentStream, &lOut,
                                        xmlFindCharEncodingHandler("utf-8"))
              : nullptr;
  const int lSaved = lBuffer ? SaveDocument(lBuffer, lRoot, lGeometries) : -1;
  // The bytes still held by the stream are the document's too.
  errno = 0;
  if (pStream && lOut.mSystemError == 0 && std::fflush(pStream) != 0) {
    lOut.mSystemError = errno ? errno : EIO;
  }
  FreeDocument();
  pSystemError = lOut.mSystemError;
  return lSaved < 0 || lOut.mSystemError != 0 ? eNotSaved : eWritten;
}

xmlNode* KFbxWriterColladaImpl::ExportAsset(xmlNode* pParent, KFbxSceneInfo* pInfo) {
  xmlNode* lAsset = xmlNewChild(pParent, nullptr, X("asset"), nullptr);
  if (!lAsset) return nullptr;
  // The scene's description where it holds a text: empty fields would come
  // back as texts another pass writes.
  auto Given = [pInfo](const KString KFbxSceneInfo::*pField) { return pInfo && !(pInfo->*pField).IsEmpty(); };
  xmlNode* lContributor = xmlNewChild(lAsset, nullptr, X("contributor"), nullptr);
  if (Given(&KFbxSceneInfo::mAuthor)) AddChild(lContributor, "author", pInfo->mAuthor);
  AddChild(lContributor, "authoring_tool", "FBX COLLADA exporter");
  if (Given(&KFbxSceneInfo::mComment)) AddChild(lContributor, "comments", pInfo->mComment);

  std::time_t lNow = std::time(nullptr);
  std::tm lTime = {};
  gmtime_r(&lNow, &lTime);
  char lText[64];
  std::snprintf(lText, sizeof(lText), "%d-%02d-%02dT%02d:%02d:%02dZ", lTime.tm_year + 1900,
                lTime.tm_mon + 1, lTime.tm_mday, lTime.tm_hour, lTime.tm_min, lTime.tm_sec);
  // The children in the order Collada's asset has them.
  AddChild(lAsset, "created", lText);
  if (Given(&KFbxSceneInfo::mKeywords)) AddChild(lAsset, "keywords", pInfo->mKeywords);
  AddChild(lAsset, "modified", lText);
  if (Given(&KFbxSceneInfo::mRevision)) AddChild(lAsset, "revision", pInfo->mRevision);
  if (Given(&KFbxSceneInfo::mSubject)) AddChild(lAsset, "subject", pInfo->mSubject);
  if (Given(&KFbxSceneInfo::mTitle)) AddChild(lAsset, "title", pInfo->mTitle);

  KFbxGlobalSettings* lSettings = mScene ? mScene->GetGlobalSettings() : nullptr;
  double lScale = lSettings ? lSettings->GetSystemUnit().GetScaleFactor() : 1.0;
  xmlNode* lUnit = xmlNewChild(lAsset, nullptr, X("unit"), nullptr);
  xmlNewProp(lUnit, X("meter"), X(ColladaNumber(lScale / 100.0).Buffer()));

  const char* lUp = "Y_UP";
  if (lSettings) {
    KFbxAxisSystem lAxes = lSettings->GetAxisSystem();
    int lSign = 1;
    int lAxis = lAxes.GetUpAxis(lSign);
    if (lAxis == 1) {
      lUp = "X_UP";
    } else if (lAxis == 2) {
      lUp = "Y_UP";
    } else if (lAxis == 3) {
      lUp = "Z_UP";
    } else {
      ReportWarning("Invalid up-axis: default Y up is used");
    }
    if (lSign < 0) ReportWarning("Invalid direction for up-axis: exporter should convert scene.");
    if (lAxes.IsLeftHanded()) ReportWarning("Axis system is Left Handed: exporter should convert scene.");
  }
  AddChild(lAsset, "up_axis", lUp);
  return lAsset;
}

xmlNode* KFbxWriterColladaImpl::ExportVisualScene(KFbxNode* pRootNode) {
  xmlNode* lScene = NewElement("visual_scene");
  if (!lScene) return nullptr;
  KString lId = UniqueId(KString(mFileNames.NameOf(*pRootNode)));
  mNodeIds[pRootNode] = lId;
  xmlNewProp(lScene, X("id"), X(lId.Buffer()));
  xmlNewProp(lScene, X("name"), X(ColladaNameForm(ExactName(pRootNode).Buffer()).c_str()));
  return lScene;
}

xmlNode* KFbxWriterColladaImpl::ExportScene(xmlNode* pParent, KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  xmlNode* lScene = lRoot ? ExportVisualScene(lRoot) : nullptr;
  if (!lScene) {
    ReportError("Could not export scene node.");
    return nullptr;
  }
  for (int i = 0; i < lRoot->GetChildCount(); ++i) ExportNodeRecursive(lScene, lRoot->GetChild(i));
  // A scene without nodes is written as no scene at all: an empty visual
  // scene is not valid Collada.
  if (!ColladaNextElement(lScene->children)) {
    xmlFreeNode(lScene);
    return nullptr;
  }
  xmlAddChild(Library(eVisualScenes), lScene);
  xmlNode* lInstanceScene = xmlNewChild(pParent, nullptr, X("scene"), nullptr);
  xmlNode* lInstance = xmlNewChild(lInstanceScene, nullptr, X("instance_visual_scene"), nullptr);
  xmlNewProp(lInstance, X("url"), X(("#" + mNodeIds[lRoot]).Buffer()));
  return lScene;
}

xmlNode* KFbxWriterColladaImpl::ExportNodeRecursive(xmlNode* pParent, KFbxNode* pNode) {
  xmlNode* lElement = ExportNode(pParent, pNode);
  if (!lElement) {
    ReportError(KString("Could not export node ") + Quoted(mFileNames.NameOf(*pNode)));
    return nullptr;
  }
  for (int i = 0; i < pNode->GetChildCount(); ++i) ExportNodeRecursive(lElement, pNode->GetChild(i));
  ExportNodeVisibility(lElement, pNode);
  // The exact name after the child nodes, where a node holds its extras.
  const KString lExact = ExactName(pNode);
  if (lExact != mNodeIds[pNode]) ColladaAddOwnExtra(lElement, "name", lExact.Buffer());
  return lElement;
}

bool KFbxWriterColladaImpl::AppendLibraries(xmlNode* pAnchor) {
  static const ELibrary kOrder[] = {eImages,      eMaterials,      eEffects, eGeometries, eControllers,
                                    eAnimations, eAnimationClips, eLights,  eCameras,    eVisualScenes};
  xmlNode* lPrevious = pAnchor;
  for (ELibrary lSlot : kOrder) {
    if (!mLibraries[lSlot]) continue;
    xmlAddNextSibling(lPrevious, mLibraries[lSlot]);
    lPrevious = mLibraries[lSlot];
  }
  return true;
}

void KFbxWriterColladaImpl::NameForFile(KFbxScene& pScene) {
  // The objects keep the names the caller gave them, which the document
  // also keeps (ExactName).
  mFileNames.Clear();
  KFbxSceneRenamer::NameFor(pScene, 17, mFileNames);
  // With the single-matrix flag each matrix is the node's evaluated one,
  // pivots, pre- and post-rotations included: nothing of the caller's scene
  // needs baking.
}

}  // namespace zevude_2006_11_1
