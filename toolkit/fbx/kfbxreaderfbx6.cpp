/*
 * Turns the object layout of an FBX 6 file into scene objects and links them, and picks the reader
 * class that suits a file's version. ReadFromFile drives the read in a fixed order: type names,
 * objects, the root's name, then connections. Objects are registered in the field file under their
 * full names as they are read, and the connection pass finds them again by those names, so it
 * cannot run earlier. The field file, the options and the name of the object being read are
 * members that the steps share, set for one read.
 */
#include "fbx/kfbxreaderfbx6.h"

#include <cstring>

#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "fbx/ifbxobject.h"
#include "fbx/kfbxreaderfbx.h"
#include "fbx/kfbxsceneinfofields.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/kfbximporter.h"
#include "io/kfbxstreamoptionsfbx.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

bool Same(const char* pA, const char* pB) { return std::strcmp(pA, pB) == 0; }

// The root node's name in "Connections".
constexpr const char* kSceneRootName = "Model::Scene";

}  // namespace

KFbxReaderFbx6::KFbxReaderFbx6(KZevUdeManager& pManager, KFbxImporter& pImporter)
    : KFbxReaderFbxCommon(pManager, pImporter) {}

KFbxReaderFbx6::~KFbxReaderFbx6() = default;

KFbxStreamOptions* KFbxReaderFbx6::GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile) {
  return ReadOptionsFromFile(pFbx, pParseFile);
}

bool KFbxReaderFbx6::UpdateSummary(KFbxStreamOptions* pOptions) {
  return UpdateFileSummary(pOptions);
}

bool KFbxReaderFbx6::KeepSectionCopy(KFbxObject* /*pObject*/, const char* /*pPropertyName*/,
                                     const char* const* /*pLeaveOut*/,
                                     const char* /*pBlockName*/) {
  return true;
}

// The early returns come before the scene is cleared, so bad options or a missing file leave
// pScene as it was. Later failures go through the common exit, which puts the reader's members
// back.
bool KFbxReaderFbx6::ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  KFbxStreamOptionsFbxReader* lOptions =
      dynamic_cast<KFbxStreamOptionsFbxReader*>(pOptions);
  if (!lOptions) {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  // The reading methods all work through mFbx, so a caller's file takes its place for this read
  // and lOwn is put back at the end.
  IFbxObject* lOwn = mFbx;
  IFbxObject* lExternal = pFbx ? dynamic_cast<IFbxObject*>(pFbx) : nullptr;
  if (pFbx && !lExternal) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  if (lExternal) mFbx = lExternal;
  if (!mFbx) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  mOptions = lOptions;
  mError.ClearLastError();
  // Also true when the caller passes the reader's own file. The rewind and the password check
  // apply just to that file; another file with an open section keeps its position at this point.
  const bool lOwnFile = mFbx == lOwn;

  bool lResult = true;
  if (mFbx->GetCurrentSection() < 0) {
    lResult = mFbx->ProjectOpenMainSection();
    if (!lResult) {
      const int lId = mFbx->GetLastErrorID();
      // An ID from 0 to eFileNotCreated is taken over as it is. Any other becomes
      // eUnidentifiedError, but the field file's text is kept either way.
      mError.SetLastError(lId >= 0 && lId <= eFileNotCreated ? lId : eUnidentifiedError,
                          mFbx->GetLastErrorString());
    }
  } else if (lOwnFile) {
    mFbx->FieldReadResetPosition();
  }
  if (lResult && lOwnFile) lResult = CheckFilePassword(*lOptions);

  // Done even when the section did not open or the password was wrong, so a failed read does not
  // leave the scene's former content behind.
  pScene.Clear();
  mTypeNames.clear();

  if (lResult) {
    ReadDefinitions();
    // ReadDefinitions has moved the field position; the object search has to start from the top
    // again.
    mFbx->FieldReadResetPosition();
    lResult = ReadObjects(pScene);
  }
  // Connections name the root like any other object, so it needs an entry before ReadConnections
  // runs. Removing the name first makes it stand for this scene's root and not for an object
  // registered under it earlier.
  if (KFbxNode* lRoot = pScene.GetRootNode()) {
    mFbx->RemoveObject(kSceneRootName);
    mFbx->AddObject(kSceneRootName, lRoot);
  }
  if (lResult) lResult = ReadRelations(pScene);
  if (lResult && IsOptionOn("GLOBAL SETTINGS") && mFbx->FieldReadBegin("Version5")) {
    if (mFbx->FieldReadBlockBegin()) {
      KFbxReaderFbx::ReadGlobalLightSettings(*mFbx, pScene);
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  if (lResult) lResult = ReadConnections(pScene);
  if (lResult) KFbxReaderFbx::RemapCameraSwitcherIndices(pScene);

  // Both results end here: the options belong to the caller and must not be kept past the read.
  mTypeNames.clear();
  mOptions = nullptr;
  mFbx = lOwn;
  return lResult;
}

bool KFbxReaderFbx6::ReadDefinitions() {
  ReadDefinitionTypes(mTypeNames);
  return true;
}

bool KFbxReaderFbx6::ReadObjects(KFbxScene& pScene) {
  return ReadObjectFields(mTypeNames, [&](const char* pType, const char* pSubType,
                                          const char* pName, const char* pFullName) {
    // Set before the object is read, so that ReadNodeAttribute can name the model when its mesh
    // data is corrupt.
    mCorruptObject = pFullName;
    return ReadObject(pScene, pType, pSubType, pName, pFullName);
  });
}

// Gives the object its two links: the full name by which ReadConnections looks it up, and its
// place in the scene.
void KFbxReaderFbx6::Register(KFbxScene& pScene, KFbxObject* pObject, const char* pFullName) {
  mFbx->AddObject(pFullName, pObject);
  pScene.ConnectSrcObject(pObject);
}

// True also covers types that are skipped and objects that could not be created, so neither counts
// as a failed read. False comes from the type's own reading method.
bool KFbxReaderFbx6::ReadObject(KFbxScene& pScene, const char* pType, const char* pSubType,
                                const char* pName, const char* pFullName) {
  if (Same(pType, "Model")) {
    const char* lSubType = pSubType;
    // A model without a subtype is taken for a mesh, unless its name is exactly "Camera Switcher".
    if (!*lSubType) lSubType = Same(pName, "Camera Switcher") ? "CameraSwitcher" : "Mesh";
    KFbxNode* lNode = KFbxNode::Create(&mManager, pName);
    if (!lNode) return true;
    const bool lOk = ReadModel(*lNode, lSubType);
    // Registered whatever lOk says, so a partly read node stays in the scene after a failure. The
    // other types below do the same.
    Register(pScene, lNode, pFullName);
    return lOk;
  }
  if (Same(pType, "Geometry")) {
    if (Same(pSubType, "Mesh")) {
      KFbxMesh* lMesh = KFbxMesh::Create(&mManager, pName);
      if (!lMesh) return true;
      const bool lOk = ReadMesh(*lMesh, pFullName);
      Register(pScene, lMesh, pFullName);
      return lOk;
    }
    // The other geometry kinds come with their readers.
    return true;
  }
  if (Same(pType, "SceneInfo")) {
    pScene.SetSceneInfo(ReadSceneInfo(*mFbx, mManager, pSubType));
    return true;
  }
  if (Same(pType, "Material")) return ReadMaterial(pScene, pSubType, pName, pFullName);
  if (Same(pType, "Texture")) {
    KFbxTexture* lTexture = KFbxTexture::Create(&mManager, pName);
    if (!lTexture) return true;
    const bool lOk = ReadTexture(*lTexture);
    Register(pScene, lTexture, pFullName);
    return lOk;
  }
  if (Same(pType, "Video")) {
    KFbxVideo* lVideo = KFbxVideo::Create(&mManager, pName);
    if (!lVideo) return true;
    const bool lOk = ReadVideo(*lVideo);
    Register(pScene, lVideo, pFullName);
    return lOk;
  }
  // Deformers, poses, generic nodes, constraints,
  // characters, caches, global settings and objects of other types are read
  // by readers still to come; until then they are left out.
  return true;
}

bool KFbxReaderFbx6::ReadConnections(KFbxScene& /*pScene*/) {
  if (!mFbx->FieldReadBegin("Connections")) return true;
  if (mFbx->FieldReadBlockBegin()) {
    while (mFbx->FieldReadBegin("Connect")) {
      // The kind is compared on its first 31 characters.
      char lKind[32] = {0};
      // The copy stops one short of the zero-filled buffer, so the text stays terminated even when
      // it is cut.
      std::strncpy(lKind, mFbx->FieldReadString(), sizeof(lKind) - 1);
      KFbxPlug* lSource = nullptr;
      KFbxPlug* lDestination = nullptr;
      if (Same(lKind, "OO")) {
        // The source name comes first in the field and the destination second; each call takes the
        // next string, so these two lines cannot be swapped.
        KFbxObject* lSrc = mFbx->FindObject(mFbx->FieldReadString());
        KFbxObject* lDst = mFbx->FindObject(mFbx->FieldReadString());
        // A texture on a light model belongs to its light.
        KFbxNode* lNode = dynamic_cast<KFbxNode*>(lDst);
        if (lNode && dynamic_cast<KFbxTexture*>(lSrc)) {
          KFbxNodeAttribute* lAttribute = lNode->GetNodeAttribute();
          if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eLIGHT) {
            lDst = lAttribute;
          }
        }
        lSource = lSrc;
        lDestination = lDst;
      } else if (Same(lKind, "PO") || Same(lKind, "OP")) {
        // Property connections wait for the objects whose properties take
        // part in them.
      }
      // A name that was not found leaves a null end and the entry is skipped. A pair listed twice
      // is connected once.
      if (lSource && lDestination && !lDestination->IsConnectedSrcObject(lSource)) {
        lDestination->ConnectSrcObject(lSource);
      }
      mFbx->FieldReadEnd();
    }
    mFbx->FieldReadBlockEnd();
  }
  mFbx->FieldReadEnd();
  return true;
}

bool KFbxReaderFbx6::ReadRelations(KFbxScene& /*pScene*/) {
  // "Relations" lists constraints and devices, whose readers come later.
  return true;
}

// "Model::Producer Top" gives "Producer Top", while "Model::Cube" keeps its prefix because the
// rest is not in the list. Null gives an empty string.
KString KFbxReaderFbx6::GetProducerCameraName(const char* pName) {
  static const char* const kNames[] = {"Producer Perspective", "Producer Top", "Producer Bottom",
                                       "Producer Front",       "Producer Back", "Producer Right",
                                       "Producer Left",        "Camera Switcher"};
  if (!pName) return KString("");
  if (std::strncmp(pName, "Model::", 7) == 0) {
    for (const char* lName : kNames) {
      if (Same(pName + 7, lName)) return KString(lName);
    }
  }
  return KString(pName);
}

KFbxReader* CreateFbxReader(KZevUdeManager& pManager, KFbxImporter& pImporter, int /*pSubFormat*/) {
  const KString lFileName = pImporter.GetFileName();
  if (lFileName.IsEmpty()) return new (std::nothrow) KFbxReaderFbx6(pManager, pImporter);
  // One probe tells the major version: below 6 the FBX 5 reader, else the
  // FBX 6 reader (the importer refuses majors above 6).
  int lMajor = 0, lMinor = 0, lRevision = 0;
  {
    // The probe lives in its own block, so it has closed the file and is gone before the real
    // reader is made. The reader returned has no file open yet; the caller opens it.
    KFbxReaderFbx lProbe(pManager, pImporter);
    if (!lProbe.FileOpen(lFileName.Buffer())) return nullptr;
    lProbe.GetVersion(lMajor, lMinor, lRevision);
    lProbe.FileClose();
  }
  if (lMajor < 6) {
    if (KFbxReader* lReader = new (std::nothrow) KFbxReaderFbx(pManager, pImporter)) return lReader;
    return nullptr;
  }
  return new (std::nothrow) KFbxReaderFbx6(pManager, pImporter);
}

}  // namespace zevude_2006_11_1
