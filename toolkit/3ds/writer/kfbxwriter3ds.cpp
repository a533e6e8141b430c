// The 3DS writer's frame: options, the write sequence, the node walk, the
// coordinate conversions and the light, camera and mesh-settings records.
#include "3ds/writer/kfbxwriter3ds.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "3ds/ftk/3dshier.h"
#include "3ds/ftk/3dskey.h"
#include "3ds/ftkobjects/3dsbgnd.h"
#include "3ds/writer/internal/kfbxwriter3dsutil.h"
#include "3ds/writer/krenamingstrategy3ds.h"
#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgequaternion.h"
#include "core/base/krotation.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "geometry/mesh/kfbxmesh.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "geometry/nurbs/kfbxpatch.h"
#include "io/files/kstagedfiles.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "io/plugins/kfbxlayerindices.h"
#include "io/plugins/kfbxfilestream.h"
#include "io/plugins/kfbxnotwritten.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

// Multiplying by this value divides by 2.54, so a length of 2.54 becomes 1. With "RESCALING" on it
// is the starting value of mRescaleFactor, which ends up in the file's master scale; the
// coordinates themselves are not multiplied by it here.
const double kInchToCentimetre = 0.3937007874015748;  // 1 / 2.54

// The attribute type of pNode's attribute; -1 without one.
int AttributeType(const KFbxNode* pNode) {
  // A null node counts as one without an attribute. ExportNode's switch sends such a node to its
  // default branch, where it is written as a dummy and keeps its place in the hierarchy.
  KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
  return lAttribute ? static_cast<int>(lAttribute->GetAttributeType()) : -1;
}

}  // namespace

// The flags start as the defaults of the write options. ReadWriteOptions overwrites just those it
// finds in the options given, so a flag set by one write still holds for the next write of the
// same writer.
KFbxWriter3DS::KFbxWriter3DS(KZevUdeManager& pManager)
    : KFbxWriter(pManager),
      mTexture(true),
      mMaterial(true),
      mAnimation(true),
      mMesh(true),
      mLight(true),
      mCamera(true),
      mAmbientLight(true),
      mTexUVByPoly(false),
      mReferenceNode(false),
      mRescaling(true),
      mFile(nullptr),
      mDatabase(nullptr),
      mMeshSettings(nullptr),
      mRescaleFactor(1.0),
      mMeshCounter(0),
      mScene(nullptr),
      mAnimate(true),
      mMeshFailed(false) {}

// The record pointers are normally released at the end of Write. The releases here cover a writer
// destroyed with records or a file still held.
KFbxWriter3DS::~KFbxWriter3DS() {
  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  if (mFile) FtkCloseFile(mContext, mFile);
  mFile = nullptr;
}

// Opens the stream first and then hands it to the toolkit, so that the system's reason for a
// failure is at hand for the error text. A file still open from an earlier call is closed first.
bool KFbxWriter3DS::FileCreate(const char* pFileName) {
  FtkClearErrors(mContext);
  mError.ClearLastError();
  if (mFile) FtkCloseFile(mContext, mFile);
  mFile = nullptr;
  // A null or empty name never reaches CreateOutputFile, so the reason is preset to "no such file"
  // for that case.
  int lSystemError = ENOENT;
  FILE* lStream = pFileName && *pFileName ? CreateOutputFile(pFileName, "wb", lSystemError) : nullptr;
  if (lStream) mFile = FtkOpenFile(mContext, pFileName, "wb", lStream);
  // A toolkit file without a stream, or one that left an error pending, counts as not opened. It
  // is closed at once, so that mFile is either usable or null.
  if (mFile && (!mFile->mStream || FtkIsErrorPending(mContext))) {
    FtkCloseFile(mContext, mFile);
    mFile = nullptr;
  }
  FtkClearErrors(mContext);
  if (!mFile) {
    // A system error of 0 would give a text without a cause, for example when the toolkit rather
    // than the system refused the file; EIO stands in for it.
    mError.SetLastError(eFileNotOpened, WithSystemReason("File not opened", lSystemError ? lSystemError : EIO).Buffer());
    return false;
  }
  // Set on success alone. WriteRecords passes this name to mTextureCopies.
  mFileName = pFileName;
  return true;
}

// After a write SaveDatabase or ReleaseToolkit has already closed the file and set mFile to null,
// so a call then does nothing and returns true. False means that the closing itself left an error.
bool KFbxWriter3DS::FileClose() {
  if (!mFile) return true;
  FtkClearErrors(mContext);
  FtkCloseFile(mContext, mFile);
  mFile = nullptr;
  const bool lClosed = !FtkIsErrorPending(mContext);
  FtkClearErrors(mContext);
  return lClosed;
}

bool KFbxWriter3DS::IsFileOpen() { return true; }

KFbxCompanionFiles KFbxWriter3DS::GetCompanionFiles(const char* pFile) const {
  return {KTextureCopies::FolderFor(pFile)};
}

// Returns null if the options object cannot be created; otherwise they are reset to their defaults
// before the caller sees them.
KFbxStreamOptions* KFbxWriter3DS::GetWriteOptions() {
  KFbxStreamOptions3dsWriter* lOptions = KFbxStreamOptions3dsWriter::Create(&mManager, "");
  if (lOptions) lOptions->Reset();
  return lOptions;
}

// Unlike WriteRecords, which keeps its names in mFileNames, this applies the names made for the
// file to the scene's own objects.
bool KFbxWriter3DS::PreprocessScene(KFbxScene& pScene) {
  KFbxFileNames lNames;
  KFbxFileStreamWriter::NameForFile(pScene, lNames);
  lNames.ApplyToObjects();
  return true;
}

bool KFbxWriter3DS::PostprocessScene(KFbxScene&) { return false; }

// Turns a pending toolkit error into the writer's own error and tells whether there was one. The
// toolkit's errors stay pending, so this has to run before ReleaseToolkit, which clears them and
// with them the reason.
bool KFbxWriter3DS::ToolkitFailed() {
  if (!FtkIsErrorPending(mContext)) return false;
  const std::string lReason = FtkErrorReason(mContext);
  mError.SetLastError(eFileCorrupted,
                      lReason.empty() ? "File is corrupted" : ("File is corrupted: " + lReason).c_str());
  return true;
}

// Looks through every slot of the error list, because a failed write or close can be followed by
// other errors that it caused. Like ToolkitFailed it needs the list as it was before
// ReleaseToolkit.
bool KFbxWriter3DS::DiskFailed() {
  const FtkErrorEntry* lErrors = FtkGetErrorList(mContext);
  for (int i = 0; i < kFtkErrorSlots; ++i) {
    if (lErrors[i].mCode == ERR_WRITING_FILE || lErrors[i].mCode == ERR_CLOSING_FILE) return true;
  }
  return false;
}

// Ends a write that failed. Closing all files of the context closes mFile too, so the pointer must
// be dropped, and a further write needs FileCreate first. Callers set mError beforehand, since the
// toolkit's reason is gone afterwards.
void KFbxWriter3DS::ReleaseToolkit() {
  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  FtkCloseAllFiles(mContext);
  mFile = nullptr;
  FtkClearErrors(mContext);
}

// Wraps WriteRecords in the lifetime of the arena; the result is passed on unchanged.
bool KFbxWriter3DS::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  // The records of the write come from the arena, and every one goes back
  // while the arena is still current, whichever way the write ends: a block
  // of the arena freed later would reach KFree.
  struct Records {
    // The body of the destructor runs before the members are destroyed, so the three releases
    // happen while mScope still keeps the arena current. Moving them out of this destructor, to
    // after the scope's end, would break that.
    KFbxWriter3DS& mWriter;
    FtkArenaScope mScope;
    ~Records() {
      FtkReleaseMeshSettings(&mWriter.mMeshSettings);
      FtkReleaseDatabase(&mWriter.mDatabase);
      FtkFreeHierarchy(mWriter.mContext);
    }
  };
  bool lWritten;
  {
    // The enclosing braces end the life of lRecords before the arena's live blocks are counted
    // below.
    const Records lRecords{*this, FtkArenaScope(mArena)};
    lWritten = WriteRecords(pScene, pOptions);
  }
  // The arena is reset only when no block is in use; resetting it earlier would pull the memory
  // from under a block still held.
  if (mArena.GetLiveBlockCount() == 0) mArena.Reset();
  return lWritten;
}

// Runs the whole write in a fixed order: names, options and an empty database, the node walk, mesh
// settings, keyframer header, saving, then the messages. Each stage relies on state the earlier
// ones left in the members, and the messages are added only once the file is complete, apart from
// those the stages add as they go.
bool KFbxWriter3DS::WriteRecords(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  const KFbxMeshesForFile::Scope lMeshes(mMeshesForFile);
  FtkClearErrors(mContext);
  mError.ClearLastError();
  // A write closes its file whether it succeeds or fails, so a second Write without a new
  // FileCreate stops here.
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  // The names given for the file are the write's own: the scene's objects
  // keep theirs throughout.
  struct NamesOfThisWrite {
    // Clearing in a destructor covers each of the early returns below as well as the normal end.
    KFbxFileNames& mNames;
    ~NamesOfThisWrite() { mNames.Clear(); }
  } const lNames{mFileNames};
  mFileNames.Clear();
  // Clashing names are numbered; blanks, hyphens and the other characters
  // 3DS names hold stay as they are.
  KFbxFileStreamWriter::NameForFile(pScene, mFileNames);
  // Counted over the scene up front and used at the end to report the kinds that 3DS cannot hold.
  const KFbxSceneKindCounts lKinds = CountSceneKinds(pScene);
  // The master scale carries the scene's unit; the axes stay the scene's.
  const KFbxDefaultConvention lConvention(pScene);
  // Must be set before ReadWriteOptions, which reads the current take from mScene and shortens its
  // names.
  mScene = &pScene;
  // Reset before ReadWriteOptions too, because that call already counts the take's name as an
  // omission.
  mOmissions = Omissions();
  mCountedMaterials.clear();
  mUnheldMaps.clear();
  // The toolkit's reason is copied into mError before ReleaseToolkit clears it.
  if (!ReadWriteOptions(pOptions)) {
    ToolkitFailed();
    ReleaseToolkit();
    return false;
  }
  // ExportMeshNode sets this and the walk goes on; it is tested once after the walk, so one bad
  // mesh fails the write but does not cut the walk short.
  mMeshFailed = false;
  mWrittenMaterials.clear();
  mUsedMaterialNames.clear();
  mTextureCopies.Start(*this, mFileName.Buffer());
  // Has to come after ReadWriteOptions, whose flags and default scale factor it uses, and before
  // ExportNode, because it settles which nodes are left to the master scale or to their owners.
  PrepareNodes(pScene);
  ExportNode(pScene.GetRootNode());
  // The working room of the nodes' records is not needed past them.
  mTriangles = MeshTriangles();
  mSampleScratch = SampleScratch();
  std::vector<Local>().swap(mLocals);
  std::vector<Local>().swap(mTargetLocals);
  if (mMeshFailed) {
    ReleaseToolkit();
    return false;
  }

  if (mAmbientLight) {
    const KgeRGBAVector lAmbient = pScene.GetGlobalLightSettings().GetAmbientColor();
    mMeshSettings->mAmbientLight = FtkColor{static_cast<float>(lAmbient.red),
                                            static_cast<float>(lAmbient.green),
                                            static_cast<float>(lAmbient.blue)};
  } else {
    // With "AMBIENT LIGHT" off, black is written in place of the scene's colour.
    mMeshSettings->mAmbientLight = FtkColor{0.0f, 0.0f, 0.0f};
  }
  // The factor is 1 without rescaling, so the scene's unit still counts. It is read here, after
  // PrepareNodes, because that may have replaced it with the scale of a reference node.
  mMeshSettings->mMasterScale =
      static_cast<float>((mRescaling ? mRescaleFactor : 1.0) * lConvention.GetUnitFactor());
  // This value and the two below it are fixed and do not come from the scene.
  mMeshSettings->mShadowMapSize = 500;
  mMeshSettings->mRayBias = 3.0f;
  mMeshSettings->mShadowFilter = 3.0f;
  FtkPutMeshSettings(mContext, mDatabase, mMeshSettings);
  // Catches an error left pending by the node walk as well as one from the settings just put.
  if (ToolkitFailed()) {
    ReleaseToolkit();
    return false;
  }

  FtkKeyframerHeader* lHeader = nullptr;
  FtkInitKeyframerHeader(mContext, &lHeader);
  if (lHeader) {
    // For a scene without motion this is the 100 frames that ReadWriteOptions sets.
    lHeader->mAnimLength = static_cast<uint32_t>(mAnimationStop.GetFrame(true, 0));
    // The take's own span, as whole frames of 30 per second: the active
    // segment.
    if (mTakeStop > mTakeStart) {
      // A remainder at either end means the span does not fall on whole frames. The count is 1 at
      // most, as there is one span: a stop at 1.01 s is frame 30.3, so its rounding is reported.
      if (mTakeStart.GetResidual(6) != 0 || mTakeStop.GetResidual(6) != 0) mOmissions.mTakeSpans = 1;
      const long long lBegin = mTakeStart.GetFrame(true, 6);
      const long long lEnd = mTakeStop.GetFrame(true, 6);
      // The segment's fields are unsigned and 32 bits wide, so a negative start or an end past
      // their range is left out. A span of 0 to 2 s gives frames 0 to 60; one of 0 to 0.01 s has
      // both ends on frame 0 and gives no segment.
      if (lBegin >= 0 && lEnd > lBegin && lEnd <= 0xFFFFFFFFLL) {
        lHeader->mSegment.mUse = 1;
        lHeader->mSegment.mBegin = static_cast<uint32_t>(lBegin);
        lHeader->mSegment.mEnd = static_cast<uint32_t>(lEnd);
        // Keeps the segment inside the animation's length.
        if (lHeader->mAnimLength < lHeader->mSegment.mEnd) lHeader->mAnimLength = lHeader->mSegment.mEnd;
      }
    }
    FtkPutKeyframerHeader(mContext, mDatabase, lHeader);
    FtkReleaseKeyframerHeader(&lHeader);
  }
  if (!SaveDatabase()) {
    // errno is read first, before a later call can change it.
    const int lSystemError = errno;
    // A failed write or close on disk gets an error of its own with the system's reason; other
    // failures go through ToolkitFailed. Both have to happen before ReleaseToolkit empties the
    // error list.
    if (DiskFailed()) {
      mError.SetLastError(eOutOfDiskSpace, WriteFailureText(lSystemError ? lSystemError : EIO).Buffer());
    } else {
      ToolkitFailed();
    }
    ReleaseToolkit();
    return false;
  }
  // A texture copy that could not be written: the write is not whole.
  if (mTextureCopies.ReportFailure(*this)) return false;
  // Directional lights are written as dummies: the node stays, the light
  // does not.
  if (mLight) {
    ReportNotWritten(mMessage, lKinds.mDirectionalLights, "directional light", "directional lights",
                     "3DS", "directional lights");
  }
  ReportNotWritten(mMessage, lKinds.mSkins, "skin", "skins", "3DS", "skins");
  // The deformer count includes the skins, which have their own line above. With 5 deformers of
  // which 3 are skins, this reports 2.
  ReportNotWritten(mMessage, lKinds.mDeformers - lKinds.mSkins, "deformer", "deformers", "3DS",
                   "deformers");
  ReportNotWritten(mMessage, lKinds.mShapes, "shape", "shapes", "3DS", "shapes");
  ReportOmissions();
  lConvention.ReportAxesNotWritten(mMessage, "3DS");
  lConvention.ReportInvalidAxes(mMessage, "3DS");
  PostprocessScene(pScene);
  return true;
}

// Reads the flags and then sets up what depends on them: the default scale factor, an empty
// database with its mesh settings, the shortened names and the time range. It returns false only
// when the toolkit cannot make the database or the settings, and the caller then releases what
// exists.
bool KFbxWriter3DS::ReadWriteOptions(KFbxStreamOptions* pOptions) {
  // The cast gives null for no options as well as for options of another format. The error id is
  // set in both cases, but the write goes on with the flags as they stand.
  KFbxStreamOptions3dsWriter* lOptions = dynamic_cast<KFbxStreamOptions3dsWriter*>(pOptions);
  if (lOptions) {
    struct Flag {
      const char* mKey;
      bool* mValue;
    };
    const Flag lFlags[] = {{"TEXTURE", &mTexture},           {"MATERIAL", &mMaterial},
                           {"ANIMATION", &mAnimation},       {"MESH", &mMesh},
                           {"LIGHT", &mLight},               {"CAMERA", &mCamera},
                           {"AMBIENT LIGHT", &mAmbientLight}, {"REFERENCENODE", &mReferenceNode},
                           {"RESCALING", &mRescaling},       {"TEXUVBYPOLY", &mTexUVByPoly}};
    for (const Flag& lFlag : lFlags) {
      KFbxProperty lOption = lOptions->GetOption(lFlag.mKey);
      // Starts from the flag's present value, and the flag is assigned only after a successful
      // read, so a missing or unreadable option leaves it alone.
      bool lValue = *lFlag.mValue;
      if (lOption.IsValid() && lOption.Get(&lValue, eFbxBool)) *lFlag.mValue = lValue;
    }
  } else {
    mError.SetLastErrorID(eStreamOptionsNotSet);
  }
  // PrepareNodes replaces this if the scene holds a reference node with a scaling of its own.
  mRescaleFactor = mRescaling ? kInchToCentimetre : 1.0;

  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  FtkInitDatabase(mContext, &mDatabase);
  // A null pointer without a pending error fails too, since everything below uses the database.
  if (FtkIsErrorPending(mContext) || !mDatabase) return false;
  FtkCreateDatabase(mContext, mDatabase, FTK_DATABASE_MESH_FILE);
  if (FtkIsErrorPending(mContext)) return false;
  FtkInitMeshSettings(mContext, &mMeshSettings);
  if (FtkIsErrorPending(mContext) || !mMeshSettings) return false;

  // Needs mFileNames to be filled already, because it works on those names and not on the objects'
  // own.
  if (mScene) ShortenNames(*mScene);

  mAnimate = mAnimation;
  KTime lStart, lStop;
  KFbxNode* lRoot = mScene ? mScene->GetRootNode() : nullptr;
  // The current take's span is kept whether or not its curves fill it.
  mTakeStart = KTime();
  mTakeStop = KTime();
  // Without a take of that name mTakeStart and mTakeStop stay equal, and WriteRecords then writes
  // no segment.
  const KFbxTakeInfo* lTakeInfo = mScene ? mScene->GetTakeInfo(KString(mScene->GetCurrentTakeName())) : nullptr;
  if (lTakeInfo) {
    // 3DS holds one span and no take name.
    if (!lTakeInfo->mName.IsEmpty()) mOmissions.mTakeNames = 1;
    mTakeStart = lTakeInfo->mLocalTimeSpan.GetStart();
    mTakeStop = lTakeInfo->mLocalTimeSpan.GetStop();
    // The range is only widened here and below, to cover both the take's span and its curves.
    // Starting from zero, a take of 0 to 2 s with curves running to 3 s gives a range up to 3 s,
    // while the segment in the header still ends at 2 s.
    if (mTakeStart < mAnimationStart) mAnimationStart = mTakeStart;
    if (mTakeStop > mAnimationStop) mAnimationStop = mTakeStop;
  }
  if (lRoot && lRoot->GetAnimationInterval(lStart, lStop)) {
    if (lStart < mAnimationStart) mAnimationStart = lStart;
    if (lStop > mAnimationStop) mAnimationStop = lStop;
  }
  // An empty range means nothing moves. Switching mAnimate off also makes the light and camera
  // code ignore curves, and the header gets a length of 100 frames.
  if (mAnimationStart == mAnimationStop) {
    mAnimate = false;
    mAnimationStart = KTime();
    mAnimationStop.SetTime(0, 0, 0, 100, 0, 0);
  }
  return true;
}

// Runs the same two passes over the nodes and the materials, each with its own limit, name
// strategy and way of reporting.
void KFbxWriter3DS::ShortenNames(KFbxScene& pScene) {
  // Only the scene being written, and in the write's own names: the
  // objects, and other scenes of the manager, keep their names. Names that already fit and are unique are reserved first, so
  // that the shortened names of others never take them. pChanged hears of
  // each name changed.
  auto Shorten = [this, &pScene](KRenamingStrategy3DS& pStrategy, const KFbxClassId& pClass, unsigned pLimit,
                           bool pNodes, const auto& pChanged) {
    // Drops the names reserved by an earlier write, which would otherwise count as taken.
    pStrategy.Clear();
    const KFbxClassId lClass = pClass;
    const int lCount = pScene.GetSrcObjectCount(lClass);
    // A node name holds no '.': records join a name and an instance name
    // with one.
    auto FileName = [pNodes](const char* pName) {
      std::string lName(pName ? pName : "");
      // "Arm.Left" becomes "Arm_Left". Material names keep their dots.
      if (pNodes) std::replace(lName.begin(), lName.end(), '.', '_');
      return KString(lName.c_str());
    };
    for (int i = 0; i < lCount; ++i) {
      // This first pass must be complete before any name is changed; with a single pass, a
      // shortened name could take one that a later object already bears.
      if (KFbxObject* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i)))
        pStrategy.Reserve(FileName(mFileNames.NameOf(*lObject)), pLimit);
    }
    for (int i = 0; i < lCount; ++i) {
      KFbxObject* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i));
      if (!lObject) continue;
      KString lName = FileName(mFileNames.NameOf(*lObject));
      pStrategy.MakeUniqueName(lName, pLimit);
      // The comparison is with the name before its dots were replaced, so a name that differs only
      // in a dot is stored and reported as well.
      if (std::strcmp(lName.Buffer(), mFileNames.NameOf(*lObject)) == 0) continue;
      // Called before SetName, so that the callback can still look up the old name; the material
      // message below relies on this.
      pChanged(*lObject, lName.Buffer());
      mFileNames.SetName(*lObject, lName.Buffer());
    }
  };
  int lNodes = 0;
  // The root node is written only with "REFERENCENODE".
  Shorten(mNodeNames, KFbxNode::ClassId, 10, true, [this, &lNodes](KFbxObject& pNode, const char*) {
    const KFbxNode* lNode = dynamic_cast<KFbxNode*>(&pNode);
    // A node without a parent is the root; its changed name is counted only if the root is
    // written.
    if (!lNode || lNode->GetParent() || mReferenceNode) ++lNodes;
  });
  if (lNodes > 0) {
    mMessage += KString(lNodes) + (lNodes == 1 ? " node name" : " node names") +
                " shortened: 3DS holds names of up to 10 characters, without '.'\n";
  }
  // Materials get a line each with the old and the new name, unlike the nodes, which are only
  // counted.
  Shorten(mMaterialNames, KFbxSurfaceMaterial::ClassId, 15, false, [this](KFbxObject& pOld, const char* pNew) {
    mMessage += "Material \"";
    mMessage += mFileNames.NameOf(pOld);
    mMessage += "\" is written as \"";
    mMessage += pNew;
    mMessage += "\": 3DS holds material names of up to 15 characters\n";
  });
}

// Turns Y-up coordinates into Z-up ones, a quarter turn about X: (1, 2, 3) becomes (1, -3, 2), and
// the up direction (0, 1, 0) becomes (0, 0, 1). The w component passes through.
KgeTVector KFbxWriter3DS::ConvertPoint(const KgeTVector& pPoint) {
  return KgeTVector(pPoint.x, -pPoint.z, pPoint.y, pPoint.w);
}

// Swaps the axes as ConvertPoint does but without the sign, since a factor along an axis is the
// same in both directions: (1, 2, 3) becomes (1, 3, 2).
KgeTVector KFbxWriter3DS::ConvertScale(const KgeTVector& pScale) {
  return KgeTVector(pScale.x, pScale.z, pScale.y, pScale.w);
}

// Euler angles depend on the order of their axes and cannot simply be swapped, so the turn goes
// through a quaternion. Its vector part is the rotation axis and is converted like a point: 90
// degrees about Y has the vector part (0, 0.707, 0), which becomes (0, 0, 0.707), 90 degrees about
// Z.
KgeTVector KFbxWriter3DS::ConvertRotation(const KgeTVector& pRotation) {
  KgeMatrix lMatrix;
  EulerXYZToMatrix(lMatrix, pRotation.x, pRotation.y, pRotation.z);
  KgeQuaternion lQuaternion;
  KgeMatrixToQuaternion(lQuaternion, lMatrix);
  const KgeQuaternion lConverted(lQuaternion.x, -lQuaternion.z, lQuaternion.y, lQuaternion.w);
  KgeQuaternionToMatrix(lMatrix, lConverted);
  KgeTVector lEuler(0.0, 0.0, 0.0, pRotation.w);
  KgeMatrixToEuler(lEuler, lMatrix);
  return lEuler;
}

// Writes a node before its children, depth first. Children are visited whatever becomes of the
// node itself, so a mesh left out because "MESH" is off does not take its subtree with it.
void KFbxWriter3DS::ExportNode(KFbxNode* pNode) {
  if (!pNode) return;
  // The static transform: the node's placement in the current take at
  // time 0, as the scene shows it.
  PlacementOf(pNode).Sample(1, mLocals, mSampleScratch);
  // A copy is needed: mLocals is working room shared by the samplings, and the values are still
  // used after it may have been filled again.
  const Local lStatic = mLocals[0];
  mStaticNode = pNode;
  mStaticLocal = lStatic;
  switch (AttributeType(pNode)) {
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      if (mMesh) ExportMeshNode(pNode, lStatic.mT, lStatic.mR, lStatic.mS);
      break;
    case KFbxNodeAttribute::eLIGHT:
      if (mLight) ExportLightNode(pNode, lStatic.mT, lStatic.mR);
      break;
    case KFbxNodeAttribute::eCAMERA:
      if (mCamera) ExportCameraNode(pNode, lStatic.mT);
      break;
    case KFbxNodeAttribute::eSKELETON:
      // 3DS holds no joints: the node stays, as a dummy.
      if (IsWritten(pNode)) ++mOmissions.mSkeletons;
      ExportDummy(pNode);
      break;
    default:
      ExportDummy(pNode);
      break;
  }
  const int lChildren = pNode->GetChildCount();
  for (int i = 0; i < lChildren; ++i) ExportNode(pNode->GetChild(i));
}

// Decides before the walk which nodes get no record of their own: at most one reference node, and
// the targets that serve only as a camera's or spotlight's aim. The results of an earlier write
// are reset first, even for a scene without a root.
void KFbxWriter3DS::PrepareNodes(KFbxScene& pScene) {
  mSkippedReference = nullptr;
  mStaticNode = nullptr;
  mTargetsOnly.clear();
  KFbxNode* lRoot = pScene.GetRootNode();
  if (!lRoot) return;
  // The node a 3DS read makes to hold a file's scaling, alone below the
  // root with a uniform scaling and nothing else: the master scale carries
  // its scaling. Any other "Fbx_Root" is a node like the others.
  KFbxNode* lReference = lRoot->GetChildCount() == 1 ? lRoot->GetChild(0) : nullptr;
  if (mRescaling && lReference && IsReferenceNodeName3ds(mFileNames.NameOf(*lReference)) &&
      !lReference->GetNodeAttribute()) {
    KTime lStart, lStop;
    KFbxTakeNode* lTake = lReference->GetCurrentTakeNode();
    // The master scale is a single number, so a reference node with curves of its own has to be
    // written as a normal node.
    const bool lAnimated = lTake && lTake->GetAnimationInterval(lStart, lStop);
    Placement lPlacement;
    lPlacement.mNode = lReference;
    lPlacement.mParent = lRoot;
    lPlacement.Sample(1, mLocals, mSampleScratch);
    const Local lLocal = mLocals[0];
    const double lScale = lLocal.mS.x;
    // The tolerance grows with the value compared: 1e-9 around 0, and 3.54e-9 around 2.54. It
    // absorbs rounding from the sampling.
    auto Near = [](double pA, double pB) { return std::fabs(pA - pB) <= 1e-9 * (1.0 + std::fabs(pB)); };
    if (!lAnimated && lScale > 0.0 && Near(lLocal.mS.y, lScale) && Near(lLocal.mS.z, lScale) &&
        Near(lLocal.mT.x, 0.0) && Near(lLocal.mT.y, 0.0) && Near(lLocal.mT.z, 0.0) &&
        Near(lLocal.mR.x, 0.0) && Near(lLocal.mR.y, 0.0) && Near(lLocal.mR.z, 0.0)) {
      mSkippedReference = lReference;
      // The node's scale is folded into the master scale instead of being lost. A reference node
      // scaled by 2.54 gives 2.54 * 0.3937 = 1, so its contents keep their numbers with a master
      // scale factor of 1.
      mRescaleFactor = lScale * kInchToCentimetre;
    }
  }
  // Look-at targets of the cameras and spotlights written: one without
  // children and without an object of its own is its owner's target track.
  std::vector<KFbxNode*> lPending{lRoot};
  // Visits the whole tree with a stack of its own. The order does not matter for the set of
  // targets.
  while (!lPending.empty()) {
    KFbxNode* lNode = lPending.back();
    lPending.pop_back();
    for (int i = 0; i < lNode->GetChildCount(); ++i) lPending.push_back(lNode->GetChild(i));
    const int lType = AttributeType(lNode);
    const KFbxLight* lLight = dynamic_cast<const KFbxLight*>(lNode->GetNodeAttribute());
    // Owners count only if they are written themselves; with "CAMERA" off, a camera's target stays
    // a node like the others.
    const bool lOwner = (lType == KFbxNodeAttribute::eCAMERA && mCamera) ||
                        (lType == KFbxNodeAttribute::eLIGHT && mLight && lLight &&
                         lLight->GetLightType() == KFbxLight::eSPOT);
    KFbxNode* lTarget = lOwner ? lNode->GetLookAtTarget() : nullptr;
    // A target without a parent, with children or with an object of its own has to be written in
    // its own right, since a target track could not stand for it.
    if (!lTarget || !lTarget->GetParent() || lTarget->GetChildCount() > 0 || HasOwnObject(lTarget) ||
        lTarget == mSkippedReference) {
      continue;
    }
    // Two owners may share a target; the set lets its name be compared, and counted, only once.
    if (!mTargetsOnly.insert(lTarget).second) continue;
    // The file names a target after its owner.
    const KString lName = KString(mFileNames.NameOf(*lNode)) + ".Target";
    if (std::strcmp(lName.Buffer(), mFileNames.NameOf(*lTarget)) != 0) ++mOmissions.mTargetNames;
  }
}

// Puts a node's mesh object or objects and a motion for each. A failed conversion is only noted in
// mMeshFailed, and the rest of the method still runs so that the records are released and mTexture
// is restored.
void KFbxWriter3DS::ExportMeshNode(KFbxNode* pNode, const KgeTVector& pT, const KgeTVector& pR,
                                   const KgeTVector& pS) {
  // Kept because textures are switched off below for a NURB or patch; the last line puts the
  // option back for the nodes that follow.
  const bool lTexture = mTexture;
  // A NURB or a patch becomes a mesh for the file, not in the caller's scene.
  if (AttributeType(pNode) != KFbxNodeAttribute::eMESH) mTexture = false;
  int lOutside = 0;
  KFbxMesh* lMesh = mMeshesForFile.Get(pNode, false, &lOutside);
  if (AttributeType(pNode) == KFbxNodeAttribute::eMESH) {
    if (lOutside > 0) {
      mMessage += CornersOutsideText(mFileNames.NameOf(*pNode), *pNode->GetMesh(), lOutside) + "\n";
    }
  } else {
    const KString lChange = SurfaceAsMeshText(*pNode, mFileNames.NameOf(*pNode), lMesh);
    if (!lChange.IsEmpty()) mMessage += lChange + "\n";
  }
  std::vector<FtkMeshObject*> lParts;
  if (!ExportMeshObject(lMesh, pT, pR, pS, mFileNames.NameOf(*pNode), lParts)) mMeshFailed = true;
  // The node's motion is written even without a mesh object, so that its
  // children keep their parent; every further object of a split mesh moves
  // with it under its own name.
  for (size_t k = 0; k < lParts.size() || k == 0; ++k) {
    // The loop runs at least once, so with no parts at all this pass has a motion but no mesh to
    // put.
    if (k < lParts.size()) FtkPutMeshObjectTaking(mContext, mDatabase, lParts[k]);
    FtkObjectMotion* lMotion = ExportObjectMotion(pNode);
    if (lMotion) {
      // The first motion keeps the name it was made with. A mesh split into three parts gives
      // three motions, and the second and third are renamed after their parts so that each finds
      // its object.
      if (k > 0) CopyName3ds(lMotion->mNode.mName, kObjectNameSize3ds, lParts[k]->mName);
      FtkPutObjectMotionTaking(mContext, mDatabase, lMotion);
      FtkReleaseObjectMotion(&lMotion);
    }
  }
  // The parts are released after the loop and not inside it, because a part's name is read for its
  // motion after the part has been put.
  for (FtkMeshObject*& lPart : lParts) FtkReleaseMeshObject(&lPart);
  mTexture = lTexture;
}

namespace {

// The value of pTrack's first key into pField, when it has one.
template <typename Value>
void TakeFirstKey(const FtkMotionTrack<Value>& pTrack, Value& pField) {
  // A track without keys leaves the field as it was, so the value set from the attribute's
  // defaults remains.
  if (pTrack.mKeyCount > 0 && pTrack.mValues) pField = pTrack.mValues[0];
}

// Whether pCurve (may be null) changes value: more than one key of
// different values.
bool Varies(KFCurve* pCurve) {
  // One key, or none, holds a single value for all times and cannot vary.
  if (!pCurve || pCurve->KeyGetCount() < 2) return false;
  const float lFirst = pCurve->KeyGetValue(0);
  for (int i = 1; i < pCurve->KeyGetCount(); ++i) {
    // Each key is compared exactly with the first, so values 100, 100, 100 count as constant and
    // 100, 50, 100 as varying. Only key values count, not the shape of the curve between them.
    if (pCurve->KeyGetValue(i) != lFirst) return true;
  }
  return false;
}

}  // namespace

// Builds the static light record and its motion, makes the two agree at time 0, then puts and
// releases both. What 3DS cannot hold is counted on the way for ReportOmissions.
void KFbxWriter3DS::ExportLightNode(KFbxNode* pNode, const KgeTVector& pT, const KgeTVector& pR) {
  KFbxLight* lLight = dynamic_cast<KFbxLight*>(pNode->GetNodeAttribute());
  if (!lLight) return;
  // A type the toolkit does not know is kept as the nearest the file
  // holds, and named.
  const int lType = lLight->GetLightType();
  if (!IsKnownLightType(lType)) {
    mMessage += UnknownLightTypeText(mFileNames.NameOf(*pNode), lType) + "\n";
  }
  // An unknown type is written as an omni light, so it must not fall into the dummy branch below.
  const bool lPoint = lType == KFbxLight::ePOINT || !IsKnownLightType(lType);
  if (!lPoint && lType != KFbxLight::eSPOT) {
    // 3DS has no directional light: the node stays, as a dummy, so that its
    // children keep their parent (Write reports the lights left out).
    ExportDummy(pNode);
    return;
  }
  // What 3DS holds no track or field for.
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  // A take whose tree is still pending is treated as no take, so its curves are not asked for.
  if (lTake && lTake->IsTreePending()) lTake = nullptr;
  if (mAnimate && lTake && Varies(lTake->GetIntensity())) ++mOmissions.mIntensityCurves;
  if (mAnimate && lTake && Varies(lTake->GetVisibility())) ++mOmissions.mVisibilityCurves;
  int lDecay = 0;
  KFbxProperty lDecayType = lLight->FindProperty("DecayType");
  if (lDecayType.IsValid() && lDecayType.Get(&lDecay, eFbxEnum) && lDecay != 0) ++mOmissions.mDecays;

  // Shadows: a spot light holds whether it casts them, an omni light not.
  bool lShadows = false;
  const KFbxProperty lCastShadows = lLight->FindProperty("CastShadows");
  // A missing property or a failed read means no shadows, whatever Get may have left in the
  // variable.
  if (!(lCastShadows.IsValid() && lCastShadows.Get(&lShadows, eFbxBool))) lShadows = false;
  if (lShadows && lPoint) ++mOmissions.mOmniShadows;

  FtkLight* lRecord = lPoint ? ExportOmniLight(lLight, pT, mFileNames.NameOf(*pNode))
                             : ExportSpotLight(lLight, pT, pR, mFileNames.NameOf(*pNode));
  // Only a spot record has the mSpot part, so an omni light's shadows are counted above instead.
  if (lRecord && lRecord->mSpot && lShadows) lRecord->mSpot->mShadowed = 1;
  // The record holds what the scene shows at time 0: the keyframer's first
  // keys.
  FtkOmniMotion* lOmni = lPoint ? ExportOmniMotion(pNode) : nullptr;
  // At most one of lOmni and lSpot is set, matching the kind of lRecord.
  FtkSpotMotion* lSpot = lPoint ? nullptr : ExportSpotMotion(pNode);
  // Replaces the default colour that ExportOmniLight put in. The position needs no such step: it
  // comes from pT, which ExportNode sampled at time 0.
  if (lRecord && lOmni) TakeFirstKey(lOmni->mColor, lRecord->mColor);
  if (lRecord && lSpot) {
    TakeFirstKey(lSpot->mColor, lRecord->mColor);
    if (lRecord->mSpot) {
      TakeFirstKey(lSpot->mHotspot, lRecord->mSpot->mHotspot);
      TakeFirstKey(lSpot->mFalloff, lRecord->mSpot->mFalloff);
      TakeFirstKey(lSpot->mTarget.mPosition, lRecord->mSpot->mTarget);
    }
  }
  // Record and motion are put independently, so a failure to make one does not drop the other.
  if (lRecord) {
    FtkPutLight(mContext, mDatabase, lRecord);
    FtkReleaseLight(mContext, &lRecord);
  }
  if (lOmni) {
    FtkPutOmniMotion(mContext, mDatabase, lOmni);
    FtkReleaseOmniMotion(&lOmni);
  }
  if (lSpot) {
    FtkPutSpotMotion(mContext, mDatabase, lSpot);
    FtkReleaseSpotMotion(&lSpot);
  }
}

// Works as ExportLightNode does: count what cannot be held, build record and motion, copy the
// first keys into the record, then put and release both.
void KFbxWriter3DS::ExportCameraNode(KFbxNode* pNode, const KgeTVector& pT) {
  KFbxCamera* lCamera = dynamic_cast<KFbxCamera*>(pNode->GetNodeAttribute());
  if (!lCamera) return;
  // What 3DS holds no field for: the projection, the film back and the
  // picture's aspect (its one lens value is the horizontal field of view).
  if (lCamera->GetCameraProjectionType() == KFbxCamera::eORTHOGONAL) ++mOmissions.mOrthographic;
  // A temporary camera supplies the default values to compare with, so a camera left at its
  // defaults causes no message. If it cannot be made, the comparison is skipped.
  KFbxCamera* lDefault = KFbxCamera::Create(&mManager, "");
  if (lDefault) {
    auto Differs = [](double pA, double pB) { return std::fabs(pA - pB) > 1e-9 * (1.0 + std::fabs(pB)); };
    if (Differs(lCamera->GetFilmWidth(), lDefault->GetFilmWidth()) ||
        Differs(lCamera->GetFilmHeight(), lDefault->GetFilmHeight()) ||
        Differs(lCamera->GetFilmSqueezeRatio(), lDefault->GetFilmSqueezeRatio()) ||
        lCamera->GetResolutionMode() != lDefault->GetResolutionMode() ||
        Differs(lCamera->GetAspectW(), lDefault->GetAspectW()) ||
        Differs(lCamera->GetAspectH(), lDefault->GetAspectH())) {
      // Counted once per camera, however many of these values differ.
      ++mOmissions.mFilmBacks;
    }
    lDefault->Destroy();
  }
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  if (mAnimate && lTake && !lTake->IsTreePending() && Varies(lTake->GetVisibility())) {
    ++mOmissions.mVisibilityCurves;
  }

  FtkCamera* lRecord = ExportCamera(lCamera, pT, mFileNames.NameOf(*pNode));
  FtkCameraMotion* lMotion = ExportCameraMotion(pNode);
  // The record holds what the scene shows at time 0: the keyframer's first
  // keys.
  if (lRecord && lMotion) {
    // These fields get their values here and not in ExportCamera, which fills in the name,
    // position and ranges.
    TakeFirstKey(lMotion->mFov, lRecord->mFov);
    TakeFirstKey(lMotion->mRoll, lRecord->mRoll);
    TakeFirstKey(lMotion->mTarget.mPosition, lRecord->mTarget);
  }
  if (lRecord) {
    FtkPutCamera(mContext, mDatabase, lRecord);
    FtkReleaseCamera(&lRecord);
  }
  if (lMotion) {
    FtkPutCameraMotion(mContext, mDatabase, lMotion);
    FtkReleaseCameraMotion(&lMotion);
  }
}

// Keeps a node without a 3DS object of its own in the file as a motion record, so that its
// children have a parent to refer to.
void KFbxWriter3DS::ExportDummy(KFbxNode* pNode) {
  // The root (unless "REFERENCENODE"), the reference node whose scaling the
  // master scale carries and the targets their owners hold are not written.
  if (!IsWritten(pNode)) return;
  FtkObjectMotion* lMotion = ExportObjectMotion(pNode);
  if (!lMotion) return;
  // All dummies bear this same object name; the node's own name goes into the instance name, which
  // tells them apart.
  CopyName3ds(lMotion->mNode.mName, kObjectNameSize3ds, "$$$DUMMY");
  CopyName3ds(lMotion->mInstance, kObjectNameSize3ds, mFileNames.NameOf(*pNode));
  // A box of side 1 around the origin, since a dummy has no geometry to measure.
  lMotion->mBoundMin = FtkPoint{-0.5f, -0.5f, -0.5f};
  lMotion->mBoundMax = FtkPoint{0.5f, 0.5f, 0.5f};
  FtkPutObjectMotionTaking(mContext, mDatabase, lMotion);
  FtkReleaseObjectMotion(&lMotion);
}

// Also serves ExportSpotLight, which takes the fields common to both kinds from it. The result may
// be null, and callers have to check it.
FtkLight* KFbxWriter3DS::ExportOmniLight(KFbxLight* pLight, const KgeTVector& pT, const char* pName) {
  FtkLight* lRecord = nullptr;
  FtkInitLight(mContext, &lRecord);
  if (!lRecord || !pLight) return lRecord;
  CopyName3ds(lRecord->mName, kObjectNameSize3ds, pName);
  lRecord->mPosition = ToFtkPoint(ConvertPoint(pT));
  KgeTVector lColor;
  pLight->GetDefaultColor(lColor);
  lRecord->mColor = ToFtkColor(lColor);
  // The intensity the scene shows at time 0.
  double lIntensity = pLight->GetDefaultIntensity();
  KFbxNode* lNode = pLight->GetNode();
  KFbxTakeNode* lTake = lNode && mAnimate ? lNode->GetCurrentTakeNode() : nullptr;
  KFCurve* lCurve = lTake && !lTake->IsTreePending() ? lTake->GetIntensity() : nullptr;
  // The curve wins over the default value when it has keys. With mAnimate off, or a take still
  // pending, the default stands.
  if (lCurve && lCurve->KeyGetCount() > 0) lIntensity = lCurve->Evaluate(KTime());
  // Intensity is a percentage and the multiplier a plain factor: 100 becomes 1.0 and 50 becomes
  // 0.5.
  lRecord->mMultiplier = static_cast<float>(lIntensity / 100.0);
  return lRecord;
}

// The rotation is not used: a 3DS spotlight is aimed by its target point, which ExportLightNode
// copies from the motion's first key.
FtkLight* KFbxWriter3DS::ExportSpotLight(KFbxLight* pLight, const KgeTVector& pT, const KgeTVector&,
                                         const char* pName) {
  FtkLight* lRecord = nullptr;
  FtkInitSpotlight(mContext, &lRecord);
  if (!lRecord || !pLight) return lRecord;
  // A temporary omni record supplies name, position, colour and multiplier. The fields are copied
  // one by one, because lRecord must keep the mSpot part it was initialised with.
  FtkLight* lOmni = ExportOmniLight(pLight, pT, pName);
  if (lOmni) {
    CopyName3ds(lRecord->mName, kObjectNameSize3ds, lOmni->mName);
    lRecord->mPosition = lOmni->mPosition;
    lRecord->mColor = lOmni->mColor;
    lRecord->mMultiplier = lOmni->mMultiplier;
    FtkReleaseLight(mContext, &lOmni);
  }
  // A first value from the light's default cone angle; ExportLightNode overwrites it if the motion
  // has a hotspot key, and may set the falloff likewise.
  if (lRecord->mSpot) lRecord->mSpot->mHotspot = static_cast<float>(pLight->GetDefaultConeAngle());
  return lRecord;
}

// Fills in the static camera record and, as a side effect, puts the camera's background colour
// into the database.
FtkCamera* KFbxWriter3DS::ExportCamera(KFbxCamera* pCamera, const KgeTVector& pT, const char* pName) {
  FtkCamera* lRecord = nullptr;
  FtkInitCamera(mContext, &lRecord);
  if (!lRecord || !pCamera) return lRecord;
  CopyName3ds(lRecord->mName, kObjectNameSize3ds, pName);
  lRecord->mPosition = ToFtkPoint(ConvertPoint(pT));
  // The clipping planes, in the file's units as positions are.
  lRecord->mNearRange = static_cast<float>(pCamera->GetNearPlane());
  lRecord->mFarRange = static_cast<float>(pCamera->GetFarPlane());
  FtkBackground* lBackground = nullptr;
  FtkInitBackground(mContext, &lBackground);
  // The background is a record of the database and not part of the camera, so it is put and
  // released here. Failing to make it does not affect the camera.
  if (lBackground) {
    lBackground->mSolidColor = ToFtkColor(pCamera->GetDefaultBackgroundColor());
    FtkPutBackground(mContext, mDatabase, lBackground);
    FtkReleaseBackground(&lBackground);
  }
  return lRecord;
}

// Turns the counts gathered during the write into messages. Line is used for things written in a
// changed form, such as clamped colours, and ReportNotWritten for things the file does not hold as
// the scene does.
void KFbxWriter3DS::ReportOmissions() {
  const Omissions& lO = mOmissions;
  auto Line = [this](int pCount, const char* pText) {
    // A count of zero gives no message, so the calls below need no tests of their own.
    if (pCount <= 0) return;
    mMessage += KString(pCount) + " " + pText + "\n";
  };
  Line(lO.mPolygons, lO.mPolygons == 1 ? "polygon of more than three corners triangulated: 3DS holds triangles only"
                                       : "polygons of more than three corners triangulated: 3DS holds triangles only");
  ReportNotWritten(mMessage, lO.mNormalSets, "mesh's normals", "meshes' normals", "3DS",
                   "normals (they are rebuilt from the smoothing groups)");
  ReportNotWritten(mMessage, lO.mUVSetNames, "UV set name", "UV set names", "3DS", "UV set names");
  ReportNotWritten(mMessage, lO.mUVSets, "UV set past a mesh's first", "UV sets past a mesh's first", "3DS",
                   "more than one UV set per mesh");
  ReportNotWritten(mMessage, lO.mOrthographic, "orthographic projection", "orthographic projections", "3DS",
                   "orthographic cameras (written as perspective cameras)");
  ReportNotWritten(mMessage, lO.mFilmBacks, "camera film back and aspect", "camera film backs and aspects",
                   "3DS", "film backs or aspect ratios (a camera holds its horizontal field of view)");
  ReportNotWritten(mMessage, lO.mIntensityCurves, "light intensity curve", "light intensity curves", "3DS",
                   "intensity curves");
  ReportNotWritten(mMessage, lO.mVisibilityCurves, "visibility curve of a light or camera",
                   "visibility curves of lights or cameras", "3DS", "visibility tracks for lights or cameras");
  ReportNotWritten(mMessage, lO.mShininess, "shininess exponent outside 1 to 1024",
                   "shininess exponents outside 1 to 1024", "3DS", "other shininess exponents");
  ReportNotWritten(mMessage, lO.mDecays, "light decay", "light decays", "3DS", "light decays");
  ReportNotWritten(mMessage, lO.mEmissions, "emission colour", "emission colours", "3DS",
                   "emission colours (an amount of self-illumination stands for each)");
  ReportNotWritten(mMessage, lO.mReflections, "reflection colour", "reflection colours", "3DS",
                   "reflection colours");
  ReportNotWritten(mMessage, lO.mConstantShading, "constant shading", "constant shadings", "3DS",
                   "constant (unlit) shading (written as Gouraud shading)");
  Line(lO.mColorRanges, lO.mColorRanges == 1
                            ? "material with a colour outside 0 to 1 clamped to it: 3DS holds material colours of 8 bits a component"
                            : "materials with a colour outside 0 to 1 clamped to it: 3DS holds material colours of 8 bits a component");
  ReportUnheldMaps();
  ReportNotWritten(mMessage, lO.mSkeletons, "skeleton joint", "skeleton joints", "3DS",
                   "skeletons (their joints are written as dummies)");
  ReportNotWritten(mMessage, lO.mTakeNames, "take name", "take names", "3DS", "take names");
  Line(lO.mTakeSpans, "take span rounded to whole frames of 1/30 s: 3DS holds its span in frames");
  ReportNotWritten(mMessage, lO.mOmniShadows, "omni light's shadows", "omni lights' shadows", "3DS",
                   "shadows of omni lights (spot lights hold them)");
  ReportNotWritten(mMessage, lO.mTargetNames, "target name", "target names", "3DS",
                   "target names (a target is named after its camera or light)");
}

// Writes the database, frees the records and closes the files, stopping at the first error. After
// a failure mFile and some records may still be held; the caller's ReleaseToolkit takes care of
// them.
bool KFbxWriter3DS::SaveDatabase() {
  FtkWriteDatabase(mContext, mFile, mDatabase);
  if (FtkIsErrorPending(mContext)) return false;
  FtkReleaseMeshSettings(&mMeshSettings);
  if (FtkIsErrorPending(mContext)) return false;
  FtkReleaseDatabase(&mDatabase);
  if (FtkIsErrorPending(mContext)) return false;
  // Buffered data may reach the disk only on closing, so a full disk can show up as late as this.
  // The final check therefore decides the result.
  FtkCloseAllFiles(mContext);
  mFile = nullptr;
  return !FtkIsErrorPending(mContext);
}

// Returns null if memory runs out instead of throwing. The exporter and the last argument are not
// needed for this format.
KFbxWriter* Create3dsWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new (std::nothrow) KFbxWriter3DS(pManager);
}

}  // namespace zevude_2006_11_1
