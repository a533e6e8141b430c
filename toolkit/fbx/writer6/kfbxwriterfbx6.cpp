// The FBX 6 writer's driver: file creation and closing, the preparation of
// the scene, the order of the sections, the password and the summary.
#include "fbx/writer6/kfbxwriterfbx6.h"

#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/files/kprogress.h"
#include "core/model/kzevudemanager.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxscenereferencekeeper.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "io/plugins/kfbxexporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/attributes/kfbxnull.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/passes/kfbxfilenames.h"
#include "scene/passes/kfbxscenerenamer.h"

namespace zevude_2006_11_1 {

KFbxWriterFbx6::KFbxWriterFbx6(KZevUdeManager& pManager, KFbxExporter& pExporter)
    : KFbxWriter(pManager),
      mFbx(nullptr),
      mCurrent(nullptr),
      mExporter(pExporter),
      mOptions(nullptr),
      mFileMode(1),
      mProgressCounter(0),
      mProgressTotal(0),
      mTakesWritten(false),
      mEmbeddingFailed(false),
      mDefaultNull(nullptr) {}

KFbxWriterFbx6::~KFbxWriterFbx6() {
  if (mFbx) FileClose();
}

bool KFbxWriterFbx6::FileCreate(const char* pFileName) {
  return CreateWriterFile(*this, mFbx, false, 6100, mFileMode, pFileName);
}

bool KFbxWriterFbx6::FileClose() { return CloseWriterFile(mFbx, mError, mMessage); }

bool KFbxWriterFbx6::IsFileOpen() { return mFbx != nullptr; }

KFbxCompanionFiles KFbxWriterFbx6::GetCompanionFiles(const char* pFile) const {
  return FbxWriterCompanionFiles(pFile);
}

KFbxStreamOptions* KFbxWriterFbx6::GetWriteOptions() { return CreateWriteOptions(); }

KFbxStreamOptions* KFbxWriterFbx6::CreateWriteOptions() {
  return KFbxStreamOptionsFbxWriter::Create(&mManager, "");
}

bool KFbxWriterFbx6::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  // The names for the file go to the write's own table, which the sections
  // read: the scene's objects keep theirs throughout.
  mFileNames.Clear();
  PrepareForFile(pScene, mFileNames);
  const bool lResult = WriteToFile(pScene, pOptions, nullptr);
  PostprocessScene(pScene);
  mFileNames.Clear();
  return lResult;
}

namespace {

bool IsFbx6TargetText(const KString& pText) {
  return pText == "FBX200508_ZI70" || pText == "FBX200602_MB75" || pText == "FBX200608" ||
         pText == "FBX200611";
}

// How NameForFile treats the objects of one class beyond its rule.
struct FileNaming {
  // An object left out (it keeps its name and takes none from the others).
  const KFbxObject* mLeftOut = nullptr;
  // A name the file gives to an object left out: no object keeps it.
  const char* mReserved = nullptr;
  // Whether an object without a name, and without one given, keeps the
  // empty name when no object before it has it.
  bool mEmptyKept = false;
};

// Gives the scene's objects of class pClass, which share one name space in
// the file, names that differ: an object keeps its name, or the one
// pGiven(object) makes for an unnamed object, unless an object before it
// holds that name already; such an object, and one left without a name
// (but as pNaming says), takes its name followed by "_" and its index (the
// index counted up past every name in use). So a scene whose names differ
// keeps every name, and a file written and read again names its objects as
// before.
template <typename F>
void NameForFile(KFbxScene& pScene, KFbxFileNames& pNames, const KFbxClassId& pClass, F pGiven,
                 const FileNaming& pNaming = FileNaming()) {
  const int lCount = pScene.GetSrcObjectCount(pClass);
  std::vector<KString> lNames(static_cast<size_t>(lCount > 0 ? lCount : 0));
  std::unordered_set<std::string> lHeld;
  lHeld.reserve(lNames.size() + 1);
  std::unordered_set<std::string> lTaken;
  lTaken.reserve(lNames.size() + 1);
  if (pNaming.mReserved) {
    lHeld.insert(pNaming.mReserved);
    lTaken.insert(pNaming.mReserved);
  }
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lObject = static_cast<KFbxObject*>(pScene.GetSrcObject(pClass, i));
    if (!lObject || lObject == pNaming.mLeftOut) continue;
    KString& lName = lNames[static_cast<size_t>(i)];
    lName = pNames.NameOf(*lObject);
    if (lName.IsEmpty()) lName = pGiven(*lObject);
    if (!lName.IsEmpty()) lHeld.insert(lName.Buffer());
  }
  for (int i = 0; i < lCount; ++i) {
    KFbxObject* lObject = static_cast<KFbxObject*>(pScene.GetSrcObject(pClass, i));
    if (!lObject || lObject == pNaming.mLeftOut) continue;
    const KString& lName = lNames[static_cast<size_t>(i)];
    if ((lName.IsEmpty() && !pNaming.mEmptyKept) || !lTaken.insert(lName.Buffer()).second) {
      std::string lUnique;
      for (int k = i;; ++k) {
        char lSuffix[16];
        std::snprintf(lSuffix, sizeof(lSuffix), "_%d", k);
        lUnique = std::string(lName.Buffer()) + lSuffix;
        if (!lHeld.count(lUnique) && lTaken.insert(lUnique).second) break;
      }
      pNames.SetName(*lObject, lUnique.c_str());
    } else if (lName != pNames.NameOf(*lObject)) {
      pNames.SetName(*lObject, lName.Buffer());
    }
  }
}

KString NameOf(const KFbxFileNames& pNames, KFbxPlug* pPlug) {
  return pPlug ? KString(pNames.NameOf(*static_cast<KFbxObject*>(pPlug))) : KString();
}

// Names pScene's objects for the file into pNames (see PrepareForFile).
void NameObjects(KFbxScene& pScene, KFbxFileNames& pNames) {
  const KFbxClassId lAttributeClass = KFbxNodeAttribute::ClassId;
  const KFbxClassId lNodeClass = KFbxNode::ClassId;
  // Nodes first, so that an attribute named after its node takes the
  // node's name for the file. The root node is written as "Scene", which
  // no other node keeps; an unnamed node keeps its empty name when it is
  // the only one.
  FileNaming lNodes;
  lNodes.mLeftOut = pScene.GetRootNode();
  lNodes.mReserved = "Scene";
  lNodes.mEmptyKept = true;
  NameForFile(pScene, pNames, lNodeClass, [](KFbxObject&) { return KString(); }, lNodes);
  // An unnamed attribute takes its node's name.
  NameForFile(pScene, pNames, lAttributeClass, [&](KFbxObject& pAttribute) {
    return NameOf(pNames, pAttribute.GetDstObject(lNodeClass, 0));
  });
  // An unnamed deformer: a prefix by its type and the name of the node of
  // the attribute it deforms.
  NameForFile(pScene, pNames, KFbxDeformer::ClassId, [&](KFbxObject& pDeformer) {
    KFbxPlug* lAttribute = pDeformer.GetDstObject(lAttributeClass, 0);
    KFbxPlug* lNode = lAttribute ? lAttribute->GetDstObject(lNodeClass, 0) : nullptr;
    if (!lNode) return KString();
    const int lType = static_cast<KFbxDeformer&>(pDeformer).GetDeformerType();
    KString lName(lType == 1 ? "Skin " : lType == 2 ? "VertexCache " : " ");
    lName += NameOf(pNames, lNode);
    return lName;
  });
  // An unnamed sub-deformer: "Cluster " and the name of its link node.
  NameForFile(pScene, pNames, KFbxSubDeformer::ClassId, [&](KFbxObject& pSubDeformer) {
    KFbxPlug* lLink = pSubDeformer.GetSrcObject(lNodeClass, 0);
    if (!lLink) return KString();
    KString lName("Cluster ");
    lName += NameOf(pNames, lLink);
    return lName;
  });
}

// Gives in pNames each object pScene holds (its root node and its sources)
// the name pBefore gives it, when it gives one.
void KeepNamesOfHeldObjects(KFbxScene& pScene, const KFbxFileNames& pBefore,
                            KFbxFileNames& pNames) {
  const auto lKeep = [&](KFbxObject* pObject) {
    if (pObject && pBefore.HasName(*pObject)) pNames.SetName(*pObject, pBefore.NameOf(*pObject));
  };
  lKeep(pScene.GetRootNode());
  const KFbxClassId lObjectClass = KFbxObject::ClassId;
  for (int i = 0; i < pScene.GetSrcPlugCount(); ++i) {
    KFbxPlug* lPlug = pScene.GetSrcPlugAt(i);
    if (lPlug && lPlug->IsRuntime(lObjectClass)) lKeep(static_cast<KFbxObject*>(lPlug));
  }
}

}  // namespace

bool KFbxWriterFbx6::PreprocessScene(KFbxScene& pScene) {
  KFbxFileNames lNames;
  const bool lKnown = PrepareForFile(pScene, lNames);
  lNames.ApplyToObjects();
  return lKnown;
}

bool KFbxWriterFbx6::PrepareForFile(KFbxScene& pScene, KFbxFileNames& pNames) {
  // The target versions: which convert the scene's geometry, and the
  // renaming mode of each (0: none).
  bool lKnown = false;
  bool lConvert = false;
  int lMode = 0;
  const bool lOlderText = mFileVersion == "FBX200508_ZI70" || mFileVersion == "FBX60_MB60";
  switch (mFileVersionNumber) {
    case 4:
      lKnown = true;
      lMode = 4;
      break;
    case 6:
      if (lOlderText || mFileVersion == "FBX200602_MB75") {
        lKnown = lConvert = true;
        lMode = lOlderText ? 3 : 2;
      } else if (mFileVersion == "FBX200608" || mFileVersion == "FBX200611") {
        lKnown = true;
        lMode = 2;
      }
      break;
    case 12:
      lKnown = lConvert = lOlderText || mFileVersion == "FBX200602_MB75";
      break;
    default:
      break;
  }
  if (!lConvert) {
    NameObjects(pScene, pNames);
  } else {
    // Named as the caller's objects stand (an unnamed curve takes its
    // node's name before the conversion takes it off the node); of those
    // names, the objects the scene still holds afterwards keep theirs.
    KFbxFileNames lBefore;
    NameObjects(pScene, lBefore);
    pScene.ConvertGeometryOfType16();
    pScene.ComputeMeshVertexNormals();
    pScene.RemoveAttributesOfType13();
    KeepNamesOfHeldObjects(pScene, lBefore, pNames);
  }
  if (lMode > 0) KFbxSceneRenamer::NameFor(pScene, lMode, pNames);
  return lKnown;
}

bool KFbxWriterFbx6::PostprocessScene(KFbxScene&) {
  return mFileVersionNumber == 6 && IsFbx6TargetText(mFileVersion);
}

bool KFbxWriterFbx6::GetOption(const char* pKey) const { return GetWriterOption(mOptions, pKey); }

KString KFbxWriterFbx6::GetOptionText(const char* pKey) const {
  return GetWriterOptionText(mOptions, pKey);
}

void KFbxWriterFbx6::WriteSectionComments(const char* pTitle) {
  mCurrent->WriteComment("");
  mCurrent->WriteComment(pTitle);
  mCurrent->WriteComment(KString('-', 66).Buffer());
  mCurrent->WriteComment("");
}

bool KFbxWriterFbx6::CheckSection(bool& pResult) {
  return CheckWriterSection(*mCurrent, mError, pResult);
}

void KFbxWriterFbx6::ReportProgressStep(const char* pText) {
  ReportWriterProgress(mExporter, pText, mProgressCounter, mProgressTotal);
}

bool KFbxWriterFbx6::WriteToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  bool lResult = true;
  KFbxStreamOptionsFbxWriter* lFresh = KFbxStreamOptionsFbxWriter::Create(&mManager, "");
  IProgress* lProgress = mManager.GetProgress();
  if (lProgress) lProgress->StartOperation();
  if (pOptions && pOptions->Is(KFbxStreamOptionsFbxWriter::ClassId)) {
    mOptions = static_cast<KFbxStreamOptionsFbxWriter*>(pOptions);
  } else if (pOptions && pOptions->Is(KFbxStreamOptionsMotionWriter::ClassId) && lFresh) {
    lFresh->Reset();
    lFresh->SetBoolOption("ANIMATION", true);
    mOptions = lFresh;
  } else {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    lResult = false;
  }
  mWrittenTakes.clear();
  mTakesWritten = false;
  mVideoNames.clear();
  mEmbeddingFailed = false;
  if (lResult) {
    if (pFbx) {
      mCurrent = pFbx;
    } else if (mFbx) {
      mCurrent = mFbx;
    } else {
      mError.SetLastErrorID(eFileNotCreated);
      lResult = false;
    }
  }
  // One step for the objects and one per selected take of the options.
  if (lProgress) lProgress->SetStepCount(lResult ? CountWriterSteps(*mOptions) : 1);
  if (lResult) {
    // The layer elements' references and the media as the file needs them,
    // for this write only.
    const KFbxSceneReferenceKeeper lReferences(pScene);
    if (CheckSection(lResult)) WriteDefinitions(pScene);
    if (CheckSection(lResult)) WriteObjects(pScene);
    CheckSection(lResult);
    // A medium left out fails the write once the file is finished.
    const bool lEmbeddingFailed = mEmbeddingFailed;
    WritePassword();
    if (lResult) {
      WriteRelations(pScene);
      if (CheckSection(lResult)) WriteConnections(pScene);
      if (CheckSection(lResult)) WriteTakes(pScene);
      if (CheckSection(lResult) && GetOption("GLOBAL SETTINGS")) {
        mCurrent->WriteComment("Version 5 settings");
        mCurrent->WriteComment(KString('-', 66).Buffer());
        mCurrent->WriteComment("");
        mCurrent->FieldWriteBegin("Version5");
        mCurrent->FieldWriteBlockBegin();
        WriteGlobalLightSettings(pScene);
        WriteTimeSettings(pScene);
        WriteRendererSetting(pScene);
        mCurrent->FieldWriteBlockEnd();
        mCurrent->FieldWriteEnd();
        CheckSection(lResult);
      }
    }
    if (lEmbeddingFailed) lResult = false;
    if (!pFbx && mFbx) {
      mFbx->ProjectCloseSection();
      WriteSummarySection(pScene, 0);
    }
  }
  mCurrent = pFbx ? nullptr : mFbx;
  mOptions = nullptr;
  if (lFresh) lFresh->Destroy();
  if (mDefaultNull) mDefaultNull->Destroy();
  mDefaultNull = nullptr;
  if (lProgress) {
    lProgress->FinishOperation();
    lProgress->EndOperation();
  }
  return lResult;
}

void KFbxWriterFbx6::WritePassword() {
  if (mCurrent) WritePassword(*mCurrent, mOptions);
}

void KFbxWriterFbx6::WritePassword(KFbx& pFile, const KFbxStreamOptionsFbxWriter* pOptions) {
  KFbxFieldFile* lFile = dynamic_cast<KFbxFieldFile*>(&pFile);
  if (!pOptions || !lFile) return;
  bool lEnabled = false;
  const KFbxProperty lEnable = pOptions->GetOption("PASSWORD ENABLE");
  if (!lEnable.IsValid() || !lEnable.Get(&lEnabled, eFbxBool) || !lEnabled) return;
  KString lText;
  const KFbxProperty lPassword = pOptions->GetOption("PASSWORD");
  if (lPassword.IsValid()) lPassword.Get(&lText, eFbxString);
  if (!lText.IsEmpty()) lFile->WritePassword(lText.Buffer());
}

}  // namespace zevude_2006_11_1
