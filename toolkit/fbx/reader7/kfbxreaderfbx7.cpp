// The FBX 7 reader: the order of a read, the objects by id and the
// connections between them.

#include "fbx/reader7/kfbxreaderfbx7.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "core/files/kprogress.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxreadblocks.h"
#include "geometry/deformers/kfbxcluster.h"
#include "geometry/deformers/kfbxdeformer.h"
#include "geometry/mesh/kfbxgeometry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/plugins/kfbximporter.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

KFbxReaderFbx7::KFbxReaderFbx7(KZevUdeManager& pManager, KFbxImporter& pImporter)
    : KFbxReaderFbxCommon(pManager, pImporter) {}

KFbxReaderFbx7::~KFbxReaderFbx7() = default;

KFbxStreamOptions* KFbxReaderFbx7::GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile) {
  return ReadOptionsFromFile(pFbx, pParseFile);
}

bool KFbxReaderFbx7::ReadTakeContent(IFbxObject& /*pFbx*/, KFbxScene& /*pScene*/,
                                     KFbxTakeInfo& /*pTakeInfo*/) {
  return true;
}

// Compares whole texts, so a line is dropped only when it is identical to an earlier one. Callers
// that want one line per kind must keep object names out of the text; a text that names the object
// gives one line per object.
void KFbxReaderFbx7::NoteOnce(const KString& pText) {
  for (const KString& lNote : mNotes) {
    if (lNote == pText) return;
  }
  mNotes.push_back(pText);
  mMessage += pText;
  mMessage += "\n";
}

// The result is false in every case, so a reading method can record the error and fail in one
// statement.
bool KFbxReaderFbx7::Corrupt(const Object& pObject, const char* pField) {
  KString lName(pObject.mCategory);
  lName += "::";
  lName += pObject.mName;
  SetCorrupt(lName.Buffer(), pField);
  return false;
}

// The text holds category, name and field, so NoteOnce keeps one line for each damaged field of an
// object. Only a message is added; no error is set here.
void KFbxReaderFbx7::NoteDamagedArray(const Object& pObject, const char* pField) {
  KString lText("Arrays that are missing or damaged left out (");
  lText += pObject.mCategory;
  lText += "::";
  lText += pObject.mName;
  lText += ", field \"";
  lText += pField;
  lText += "\")";
  NoteOnce(lText);
}

// The pointer goes into mObjects and becomes invalid when that vector grows, so it must not be
// kept while objects are still being added.
KFbxReaderFbx7::Object* KFbxReaderFbx7::Find(kLongLong pId) {
  const int lIndex = IndexOf(pId);
  return lIndex < 0 ? nullptr : &mObjects[static_cast<size_t>(lIndex)];
}

// Id 0 gives -1 like any unknown id, because ReadObjects does not enter it in mIds. Callers have
// to tell the scene root apart themselves.
int KFbxReaderFbx7::IndexOf(kLongLong pId) const {
  const auto lFound = mIds.find(pId);
  return lFound == mIds.end() ? -1 : lFound->second;
}

void KFbxReaderFbx7::Register(KFbxScene& pScene, KFbxObject& pObject) {
  pScene.ConnectSrcObject(&pObject);
}

bool KFbxReaderFbx7::ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  KFbxStreamOptionsFbxReader* lOptions = dynamic_cast<KFbxStreamOptionsFbxReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  // mFbx may be replaced by the caller's field file for the length of the read. It is put back at
  // the end, so no return may be added between the swap and that point.
  IFbxObject* lOwn = mFbx;
  IFbxObject* lExternal = pFbx ? dynamic_cast<IFbxObject*>(pFbx) : nullptr;
  if ((pFbx && !lExternal) || (!lExternal && !mFbx)) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  if (lExternal) mFbx = lExternal;
  mOptions = lOptions;
  mError.ClearLastError();
  mMessage = "";
  BeginFieldFileNotes();
  IProgress* lProgress = mManager.GetProgress();
  if (lProgress) {
    lProgress->StartOperation();
    lProgress->SetStepCount(1);
  }

  bool lResult = true;
  // A negative section means none is open yet. With a section already open, the position is reset,
  // as earlier calls may have moved it.
  if (mFbx->GetCurrentSection() < 0) {
    lResult = mFbx->ProjectOpenMainSection();
    if (!lResult) SetErrorFromFieldFile(*mFbx);
  } else {
    mFbx->FieldReadResetPosition();
  }

  // The scene and the tables of an earlier read are emptied even when the main section could not
  // be opened. Ids, connections and the per-kind records refer to each other by index, so they
  // have to be cleared together.
  pScene.Clear();
  mObjects.clear();
  mIds.clear();
  mConnections.clear();
  mTemplates.clear();
  mNotes.clear();
  mShapes.clear();
  mChannels.clear();
  mPoses.clear();
  mCurves.clear();
  mCurveNodes.clear();
  mCurrentTemplate = -1;
  mWrongTypeEntries = 0;

  if (lResult) {
    // Templates have to be known before the objects, whose properties start from the template
    // defaults. The active stack name is only stored here.
    ReadDocuments();
    ReadDefinitions();
    if (IsOptionOn("GLOBAL SETTINGS")) ReadGlobalSettings(pScene);
    mImporter.ReportProgress(0, "Reading objects", "", 0.0f);
    lResult = ReadObjects(pScene);
  }
  // Runs after the last object is registered, since a connection is stored as indexes into
  // mObjects and may name objects from anywhere in the section.
  if (lResult) lResult = ReadConnections();
  if (lResult) {
    mImporter.ReportProgress(0, "Reading connections", "", 0.0f);
    // The objects are wired first; the steps that resolve clusters, shapes and poses, and then the
    // animation, follow once the connections are in place.
    ApplyConnections(pScene);
    ResolveClusterLinks();
    if (IsOptionOn("SHAPE")) ResolveBlendShapes();
    ResolvePoses();
  }
  if (lResult && IsOptionOn("ANIMATION")) ReadAnimation(pScene);
  // Reported after the animation so that one line carries the total of the whole read.
  if (mWrongTypeEntries > 0) {
    KString lText(KString(std::to_string(mWrongTypeEntries).c_str()));
    lText += " properties of the wrong type (a text where a number is expected) keep their "
             "template or default values";
    NoteOnce(lText);
  }
  if (lResult) {
    pScene.BakeMaterialIndices();
    pScene.BakeTextureIndices();
  }
  // The returned value replaces lResult, so the field file's notes have their say in the final
  // result.
  lResult = EndFieldFileNotes(lResult);

  // Drops the pointers that are valid only during this call, the options being the caller's, and
  // restores the reader's own field file.
  mCurrentTemplate = -1;
  mReading = nullptr;
  mOptions = nullptr;
  mFbx = lOwn;
  if (lProgress) {
    lProgress->AdvanceStep();
    lProgress->EndOperation();
  }
  return lResult;
}

void KFbxReaderFbx7::ReadDocuments() {
  // Reset before the first return, so a file without "Documents" does not keep the stack name of
  // the previous read.
  mActiveStack = "";
  if (!mFbx->FieldReadBegin("Documents")) return;
  if (mFbx->FieldReadBlockBegin()) {
    if (mFbx->FieldReadBegin("Document")) {
      if (mFbx->FieldReadBlockBegin()) {
        EachPropertyEntry([this](const KString& pName) {
          // EachPropertyEntry has already read the entry's four texts, so the next text is the
          // property's value.
          if (pName == "ActiveAnimStackName") mActiveStack = mFbx->FieldReadString();
        });
        mFbx->FieldReadBlockEnd();
      }
      mFbx->FieldReadEnd();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
}

// Objects --------------------------------------------------------------------------

bool KFbxReaderFbx7::ReadObjects(KFbxScene& pScene) {
  if (!mFbx->FieldReadBegin("Objects")) return true;
  bool lResult = true;
  if (mFbx->FieldReadBlockBegin()) {
    // Objects are read grouped by record name, not in file order: for Model, Geometry, Model both
    // models come first. A false result ends both loops, while the block and field below are still
    // closed.
    const int lNames = mFbx->FieldGetCount();
    for (int f = 0; lResult && f < lNames; ++f) {
      const KString lCategory(mFbx->FieldGetName(f));
      const int lInstances = mFbx->FieldGetInstanceCount(lCategory.Buffer());
      for (int i = 0; lResult && i < lInstances; ++i) {
        if (!mFbx->FieldReadBeginIndex(f, i)) break;
        Object lObject;
        lObject.mCategory = lCategory;
        // An object's first value is its 64-bit id; a file whose objects
        // begin with a text is of a layout this reader does not know.
        const char lType = mFbx->FieldReadGetType();
        if (mFbx->IsBinary() && lType != 'L' && lType != 'I') {
          mFbx->FieldReadEnd();
          KString lText("File is corrupted: the object \"");
          lText += lCategory;
          lText += "\" has no id (its first value is not an integer)";
          mError.SetLastError(eFileCorrupted, lText.Buffer());
          lResult = false;
          break;
        }
        // The values are read in order: id, full name, sub-type. The last two may be absent and
        // then become empty texts.
        lObject.mId = mFbx->FieldReadLongLong();
        const char* lFullName = mFbx->FieldReadGetRemain() > 0 ? mFbx->FieldReadString() : "";
        const char* lSeparator = std::strstr(lFullName, "::");
        // "Model::Cube" gives "Cube", and a name without "::" is kept whole. Only the first "::"
        // splits, so "Model::a::b" gives "a::b". The name is copied here, before the next text
        // read can invalidate lFullName.
        lObject.mName = lSeparator ? lSeparator + 2 : lFullName;
        lObject.mSubType = mFbx->FieldReadGetRemain() > 0 ? mFbx->FieldReadString() : "";
        // Ids must be unique for connections to be resolved, so the first object keeps the id. Id
        // 0 is refused because connections use it for the scene root.
        if (lObject.mId == 0 || mIds.count(lObject.mId) != 0) {
          KString lText("Objects with the id ");
          lText += KString(std::to_string(lObject.mId).c_str());
          lText += lObject.mId == 0 ? " (the scene root's)" : " more than once";
          lText += ": all but the first ignored";
          NoteOnce(lText);
          mFbx->FieldReadEnd();
          continue;
        }
        // The size before the push is the index the object is about to get.
        mIds.emplace(lObject.mId, static_cast<int>(mObjects.size()));
        mObjects.push_back(std::move(lObject));
        // This reference is used until the end of the iteration, so ReadObject must not add to
        // mObjects.
        Object& lStored = mObjects.back();
        const bool lBlock = mFbx->FieldReadBlockBegin();
        mReading = &lStored;
        lResult = ReadObject(pScene, lStored);
        mReading = nullptr;
        // Keeps the template chosen for this object from being applied to the next one.
        mCurrentTemplate = -1;
        if (lBlock) mFbx->FieldReadBlockEnd();
        mFbx->FieldReadEnd();
        KString lName(lStored.mCategory);
        lName += "::";
        lName += lStored.mName;
        NoteFieldFileError(lName.Buffer());
      }
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return lResult;
}

void KFbxReaderFbx7::ReadGenericObject(KFbxScene& pScene, Object& pObject) {
  const char* lType = pObject.mCategory.Buffer();
  const char* lSubType = pObject.mSubType.Buffer();
  KFbxClassId lClass = mManager.FindClassByTypeName(lType, lSubType);
  // An unknown pair of type and sub-type is registered as a class of its own, named for example
  // "Constraint_Aim", whose instances are take node containers.
  if (!lClass.IsValid()) {
    KString lClassName(lType);
    lClassName += "_";
    lClassName += lSubType;
    lClass = mManager.RegisterClass(lClassName.Buffer(), KFbxTakeNodeContainer::ClassId,
                                    &KFbxTakeNodeContainer::CreateInstance, lType, lSubType);
  }
  KFbxObject* lObject = mManager.CreateClass(lClass, pObject.mName.Buffer());
  if (!lObject) return;
  // Must be set before the properties are read, as ApplyPropertyDefaults takes its template from
  // this member. A null class asks for the only template of the record name.
  mCurrentTemplate = FindTemplate(lType, nullptr);
  ReadPropertyBlock(*lObject, kProperties70);
  lObject->RebuildPropertyHandles();
  Register(pScene, *lObject);
  // Without this pointer ApplyConnections would pass over the object's connections.
  pObject.mObject = lObject;
  // The text names only category and sub-type, as in "Constraint" (Aim), so NoteOnce gives one
  // line for all objects of the kind.
  KString lText("Objects of the kind \"");
  lText += pObject.mCategory;
  if (!pObject.mSubType.IsEmpty()) {
    lText += "\" (";
    lText += pObject.mSubType;
    lText += ")";
  } else {
    lText += "\"";
  }
  lText += " kept as generic objects with their properties";
  NoteOnce(lText);
}

// Connections ----------------------------------------------------------------------

bool KFbxReaderFbx7::ReadConnections() {
  // A missing section is not an error, and bad records are only counted, so this method returns
  // true on every path.
  if (!mFbx->FieldReadBegin("Connections")) return true;
  if (mFbx->FieldReadBlockBegin()) {
    const int lField = mFbx->FieldFindIndex("C");
    const int lCount = lField < 0 ? 0 : mFbx->FieldGetInstanceCount("C");
    int lUnknown = 0;
    int lOther = 0;
    for (int i = 0; i < lCount; ++i) {
      if (!mFbx->FieldReadBeginIndex(lField, i)) break;
      size_t lLength = 0;
      const char* lKind = mFbx->FieldReadText(lLength);
      // The length is tested first, so that a shorter text is not indexed past its end.
      const bool lOO = lLength == 2 && lKind[0] == 'O' && lKind[1] == 'O';
      const bool lOP = lLength == 2 && lKind[0] == 'O' && lKind[1] == 'P';
      if (!lOO && !lOP) {
        ++lOther;
        mFbx->FieldReadEnd();
        continue;
      }
      // The child comes before the parent: "OO", 100, 0 places object 100 under the scene root.
      const kLongLong lChildId = mFbx->FieldReadLongLong();
      const kLongLong lParentId = mFbx->FieldReadLongLong();
      const int lChild = IndexOf(lChildId);
      const int lParent = lParentId == 0 ? -1 : IndexOf(lParentId);
      // -1 as parent stands for both the root and an unknown id, so the id itself is tested to
      // keep root connections and drop the others.
      if (lChild < 0 || (lParentId != 0 && lParent < 0)) {
        ++lUnknown;
        mFbx->FieldReadEnd();
        continue;
      }
      Connection lConnection{lChild, lParent, lOP, KString()};
      // Only an "OP" record carries a property name; for "OO" it stays empty.
      if (lOP && mFbx->FieldReadGetRemain() > 0) lConnection.mProperty = mFbx->FieldReadString();
      mConnections.push_back(std::move(lConnection));
      mFbx->FieldReadEnd();
    }
    if (lUnknown > 0) {
      KString lText(KString(std::to_string(lUnknown).c_str()));
      lText += " connections name no object of the file: skipped";
      NoteOnce(lText);
    }
    if (lOther > 0) {
      KString lText(KString(std::to_string(lOther).c_str()));
      lText += " connections of property to object or property to property: left out";
      NoteOnce(lText);
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return true;
}

void KFbxReaderFbx7::ApplyConnections(KFbxScene& pScene) {
  KFbxNode* lRoot = pScene.GetRootNode();
  int lCycles = 0;
  // Connections are applied in file order, which matters for models: of several parents other than
  // the root, the first one wins.
  for (const Connection& lConnection : mConnections) {
    Object& lChild = mObjects[static_cast<size_t>(lConnection.mChild)];
    KFbxObject* lSource = lChild.mObject;
    // Objects for which the read made no scene object have nothing to connect here.
    if (!lSource) continue;
    KFbxObject* lDestination =
        lConnection.mParent < 0 ? lRoot : mObjects[static_cast<size_t>(lConnection.mParent)].mObject;
    if (!lDestination || lDestination == lSource) continue;
    // Only models hang under the root; anything else connected to id 0
    // belongs to the scene already.
    if (lConnection.mParent < 0 && !dynamic_cast<KFbxNode*>(lSource)) continue;
    if (lConnection.mToProperty) {
      // Curve nodes are bound by the animation; other objects connect to
      // the property (textures to a material's channel).
      KFbxProperty lProperty = lDestination->FindProperty(lConnection.mProperty.Buffer());
      // A property the destination does not have drops the connection without a message, and a
      // repeated record does not connect twice.
      if (lProperty.IsValid() && !lProperty.IsConnectedSrcObject(lSource)) {
        lProperty.ConnectSrcObject(lSource);
      }
      continue;
    }
    KFbxNode* lChildNode = dynamic_cast<KFbxNode*>(lSource);
    KFbxNode* lParentNode = dynamic_cast<KFbxNode*>(lDestination);
    if (lChildNode && lParentNode) {
      // A child already placed under another parent keeps that one.
      if (lChildNode->GetParent() && lChildNode->GetParent() != lRoot) continue;
      // A child that so far hangs under the root may still move to a real parent, but not the
      // other way round. A refused AddChild is counted as a cycle.
      if (!lParentNode->AddChild(lChildNode)) ++lCycles;
      continue;
    }
    // A model linked to a cluster is the cluster's link, connected the way
    // the scene holds links.
    if (lDestination->IsConnectedSrcObject(lSource)) continue;
    lDestination->ConnectSrcObject(lSource);
  }
  // A model whose attribute came by a connection and that names none as
  // its default takes its first.
  for (const Object& lObject : mObjects) {
    KFbxNode* lNode = dynamic_cast<KFbxNode*>(lObject.mObject);
    // A separate pass after all connections, so that every attribute is attached before the first
    // is chosen. A negative index means no default is set; one already set is left alone.
    if (lNode && lNode->GetNodeAttributeCount() > 0 && lNode->GetDefaultNodeAttributeIndex() < 0) {
      lNode->SetDefaultNodeAttributeIndex(0);
    }
  }
  if (lCycles > 0) {
    KString lText(KString(std::to_string(lCycles).c_str()));
    lText += " model connections would make a cycle of models: skipped";
    NoteOnce(lText);
  }
}

}  // namespace zevude_2006_11_1
