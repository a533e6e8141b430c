// The FBX 5 writer's driver: file creation and closing, the preparation of
// the scene for the export version, the order of the sections, the summary
// and the scenes of character poses.
#include "fbx/writer5/kfbxwriterfbx.h"

#include <cmath>
#include <cstring>

#include "core/base/kasciitext.h"
#include "core/base/kitemarray.h"
#include "core/base/ktime.h"
#include "core/base/ktimemode.h"
#include "core/files/kprogress.h"
#include "core/model/kzevudemanager.h"
#include "core/model/kfbxproperty.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/internal/kfbxwriterfiles.h"
#include "fbx/internal/kfbxwritertakes.h"
#include "fbx/internal/kfbxwriterfbx5fields.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/internal/kfbxwritermediafields.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "character/characters/kfbxcharacter.h"
#include "character/characters/kfbxcharacterpose.h"
#include "character/constraints/kfbxconstraint.h"
#include "geometry/converter/kfbxgeometryconverter.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxnotwritten.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "scene/document/kfbxglobaltimesettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/passes/kfbxscenerenamer.h"

namespace zevude_2006_11_1 {

namespace {

// The export version whose scene conversions PreprocessScene makes.
constexpr const char* kExportVersion = "ZIZ53_OZ55";
constexpr int kFileVersion = 5800;
constexpr int kAnimatedFlagsStep = 20;

}  // namespace

KFbxWriterFbx::KFbxWriterFbx(KZevUdeManager& pManager, KFbxExporter& pExporter)
    : KFbxWriter(pManager),
      mFbx(nullptr),
      mCurrent(nullptr),
      mExporter(pExporter),
      mOptions(nullptr),
      mFileMode(1),
      mProgressCounter(0),
      mProgressTotal(0),
      mTextureAnimatedFlags(kAnimatedFlagsStep),
      mMaterialAnimatedFlags(kAnimatedFlagsStep),
      mTakesWritten(false) {}

// The test keeps FileClose from recording an error when no file is open. A virtual call made in a
// destructor runs this class's FileClose, not one from a derived class.
KFbxWriterFbx::~KFbxWriterFbx() {
  if (mFbx) FileClose();
}

// The file mode is read here, so SetFileMode has to be called before the file is created to have
// an effect on it.
bool KFbxWriterFbx::FileCreate(const char* pFileName) {
  return CreateWriterFile(*this, mFbx, true, kFileVersion, mFileMode, pFileName);
}

bool KFbxWriterFbx::FileClose() { return CloseWriterFile(mFbx, mError, mMessage); }

bool KFbxWriterFbx::IsFileOpen() { return mFbx != nullptr; }

KFbxCompanionFiles KFbxWriterFbx::GetCompanionFiles(const char* pFile) const {
  return FbxWriterCompanionFiles(pFile);
}

KFbxStreamOptions* KFbxWriterFbx::GetWriteOptions() { return CreateWriteOptions(); }

KFbxStreamOptions* KFbxWriterFbx::CreateWriteOptions() {
  return KFbxStreamOptionsFbxWriter::Create(&mManager, "");
}

namespace {

// A node of no scene turned and scaled by pConvention, named "Fbx_Axes"
// (numbered when a node below pRoot has that name); null when it cannot be
// made.
KFbxNode* MakeAxesNode(KZevUdeManager& pManager, KFbxNode& pRoot,
                       const KFbxDefaultConvention& pConvention) {
  KString lName("Fbx_Axes");
  // Searches the whole tree below pRoot, because FBX 5 refers to models by name and a second
  // "Fbx_Axes" would be ambiguous. With "Fbx_Axes" taken, "Fbx_Axes1" is tried, then "Fbx_Axes2",
  // until a name is free.
  for (int i = 1; pRoot.FindChild(lName.Buffer(), true); ++i) lName = KString("Fbx_Axes") + i;
  KFbxNode* lNode = KFbxNode::Create(&pManager, lName.Buffer());
  if (!lNode) return nullptr;
  const KgeTVector& lRotation = pConvention.GetRotation();
  const KgeTVector& lScaling = pConvention.GetScaling();
  lNode->SetLclRotation(fbxDouble3(lRotation.x, lRotation.y, lRotation.z));
  lNode->SetLclScaling(fbxDouble3(lScaling.x, lScaling.y, lScaling.z));
  return lNode;
}

}  // namespace

bool KFbxWriterFbx::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  // The names for the file go to the write's own table, which the sections
  // read: the scene's objects keep theirs throughout.
  mFileNames.Clear();
  PrepareForFile(pScene, mFileNames);
  // The null third argument selects the writer's own file, so FileCreate must have succeeded
  // before. The conversions PrepareForFile made stay in the scene even when this call fails.
  const bool lResult = WriteToFile(pScene, pOptions, nullptr);
  PostprocessScene(pScene);
  mFileNames.Clear();
  return lResult;
}

bool KFbxWriterFbx::PreprocessScene(KFbxScene& pScene) {
  KFbxFileNames lNames;
  PrepareForFile(pScene, lNames);
  lNames.ApplyToObjects();
  return false;
}

void KFbxWriterFbx::PrepareForFile(KFbxScene& pScene, KFbxFileNames& pNames) {
  // For another export version the scene is not converted and pNames stays as it was passed in.
  if (mFileVersion != kExportVersion) return;
  // A resampling rate that is not a positive number cannot resample: the
  // pivots are then left as they are.
  if (KFbxNode* lRoot = pScene.GetRootNode()) {
    if (mFileVersionValue > 0.0 && std::isfinite(mFileVersionValue)) {
      lRoot->ConvertPivotAnimation(1, mFileVersionValue, true);
    }
  }
  // The nodes are gathered before the first conversion, so the search does not run over attributes
  // that are being replaced. If no converter can be made, the surfaces stay in the scene and
  // WriteNodeAttribute converts copies of them instead.
  KTypedArray<KFbxNode*> lSurfaces;
  pScene.FillNodeArrayByAttributeType(lSurfaces, KFbxNodeAttribute::eNURBS_SURFACE, true);
  if (lSurfaces.GetCount() > 0) {
    if (KFbxGeometryConverter* lConverter = KFbxGeometryConverter::Create(&mManager, "")) {
      for (int i = 0; i < lSurfaces.GetCount(); ++i) {
        lConverter->NurbsSurfaceToNurbInPlace(lSurfaces.GetAt(i));
      }
      lConverter->Destroy();
    }
  }
  // The replacement is stored in the member, so later writes by this writer also use mode 1.
  if (mFileVersionNumber == 6) mFileVersionNumber = 1;
  KFbxSceneRenamer::NameFor(pScene, mFileVersionNumber, pNames);
}

bool KFbxWriterFbx::PostprocessScene(KFbxScene&) { return mFileVersion == kExportVersion; }

bool KFbxWriterFbx::GetOption(const char* pKey) const { return GetWriterOption(mOptions, pKey); }

KString KFbxWriterFbx::GetOptionText(const char* pKey) const {
  return GetWriterOptionText(mOptions, pKey);
}

// Dereferences mCurrent, so it may run only after WriteToFile has found a field file. Sections are
// followed by this call, and a cleared pResult is what makes the later ones skip.
bool KFbxWriterFbx::CheckSection(bool& pResult) {
  return CheckWriterSection(*mCurrent, mError, pResult);
}

void KFbxWriterFbx::ReportProgressStep(const char* pText) {
  ReportWriterProgress(mExporter, pText, mProgressCounter, mProgressTotal);
}

bool KFbxWriterFbx::WriteToFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) {
  bool lResult = true;
  // Options of the motion writer are replaced by default FBX writer options.
  KFbxStreamOptionsFbxWriter* lFresh = nullptr;
  // The caller's options are used directly and stay the caller's. Only lFresh belongs to this
  // method, and both ways out after this choice destroy it.
  if (pOptions && pOptions->Is(KFbxStreamOptionsFbxWriter::ClassId)) {
    mOptions = static_cast<KFbxStreamOptionsFbxWriter*>(pOptions);
  } else if (pOptions && pOptions->Is(KFbxStreamOptionsMotionWriter::ClassId) &&
             (lFresh = KFbxStreamOptionsFbxWriter::Create(&mManager, "")) != nullptr) {
    lFresh->Reset();
    mOptions = lFresh;
  } else {
    mError.SetLastErrorID(eStreamOptionsNotSet);
    return false;
  }
  // One writer can write more than once. Without these resets the summary could list the takes of
  // the previous write, and the warning about UV set names would count that write's names too.
  mWrittenTakes.clear();
  mTakesWritten = false;
  mUVSetNamesDropped = 0;
  // Resampled rotations step by one frame of the scene's time mode: at the
  // rate of the mode table, or, for a mode it has no row for (1,000 frames a
  // second), one frame as the time conversions count it.
  const int lTimeMode = pScene.GetGlobalTimeSettings().GetTimeMode();
  // The step is the inverse of the frame rate: 25 frames a second give 0.04 seconds.
  mFoldFrame.SetSecondDouble(1.0 / GetFrameRate(lTimeMode));
  if (!GetGlobalTimeModeTable().FindByMode(lTimeMode)) {
    KTime lFrame;
    lFrame.SetTime(0, 0, 0, 1, 0, lTimeMode);
    // The step above is kept when the conversion gives no positive time, since a step of zero
    // would never advance through a curve.
    if (lFrame.Get() > 0) mFoldFrame = lFrame;
  }
  mFoldWarned.clear();
  KFbx* const lOwn = mFbx;
  // A field file handed in takes precedence over the writer's own. The section writers use
  // mCurrent, so they need not know which one it is; lOwn is put back at the end.
  mCurrent = pFbx ? pFbx : lOwn;
  if (!mCurrent) {
    mError.SetLastErrorID(eFileNotCreated);
    mOptions = nullptr;
    if (lFresh) lFresh->Destroy();
    return false;
  }

  IProgress* lProgress = mManager.GetProgress();
  if (lProgress) lProgress->SetStepCount(CountWriterSteps(*mOptions));

  KFbxNode* lRoot = pScene.GetRootNode();
  // The shape channels carry their file names from here until RestoreShapeChannels. A return added
  // in between would leave the scene renamed, which is why failures below only clear lResult and
  // run on to the common clean-up.
  if (lRoot) ConvertShapeChannels(*lRoot);
  const KFbxDefaultConvention lConvention(pScene);
  // Without children there is nothing to turn or scale, so no node is added. The node belongs to
  // no scene, which lets the models be written under it while the scene's own hierarchy stays
  // unchanged.
  if (lRoot && lRoot->GetChildCount() > 0 && lConvention.IsNeeded()) {
    mAxesNode = MakeAxesNode(mManager, *lRoot, lConvention);
    if (mAxesNode) {
      KString lText("the scene is written under the node \"");
      lText += mAxesNode->GetName();
      lText += "\" added above its nodes, which ";
      lText += lConvention.IsAxisChange() && lConvention.IsUnitChange()
                   ? "turns and scales it to Y up and centimetres"
                   : lConvention.IsAxisChange() ? "turns it to Y up" : "scales it to centimetres";
      lText += ": FBX 5 files hold no axis system or unit";
      ReportWriterWarning(*this, lText);
    }
  }

  // Group A: media, the scene's camera switcher, the models, the password
  // and the takes.
  int lMediaCount = 0;
  // A medium left out fails the write once the file is finished.
  bool lMediaEmbedded = true;
  if (GetOption("TEXTURE")) {
    WarnMissingTextureFiles(*this, pScene, mCurrent);
    // The outcome is kept apart from lResult so that a clip that cannot be embedded does not stop
    // the sections that follow. lMediaCount stays 0 when textures are off and is passed on to the
    // summary.
    lMediaEmbedded = WriteMedia(pScene, GetOption("EMBEDDED"), lMediaCount);
    CheckSection(lResult);
  }
  if (lResult) {
    WriteSceneCameraSwitcher(pScene);
    CheckSection(lResult);
  }
  // Runs even after a failed section and is matched by ClearAnimatedFlags below the takes, so the
  // records exist for both the models and the takes.
  CollectAnimatedFlags(pScene);
  if (lResult) {
    mExporter.ReportProgress(0, "Storing models", nullptr, 0.0f);
    mProgressCounter = 0;
    // Counts all descendants, matching the one report per node of WriteModelTree. A counter of 50
    // with a total of 200 is reported as 25.
    mProgressTotal = lRoot ? lRoot->GetChildCount(true) : 0;
    if (lRoot) WriteModelTree(*lRoot);
    CheckSection(lResult);
    if (GetOption("MATERIAL")) WarnFlattenedMaterials(pScene);
    if (GetOption("TEXTURE")) WarnUnwrittenTextures(pScene);
  }
  if (lResult) {
    KFbxWriterFbx6::WritePassword(*mCurrent, mOptions);
    CheckSection(lResult);
  }
  if (lResult && GetOption("ANIMATION")) {
    WriteTakes(pScene);
    CheckSection(lResult);
  }
  ClearAnimatedFlags();
  // Must come after the models and the takes, during which the node stands above the root's
  // children. No scene owns it, so it is destroyed here whether or not those sections succeeded.
  if (mAxesNode) {
    mAxesNode->Destroy();
    mAxesNode = nullptr;
  }

  // Group B: gobos, characters, poses and scene information, constraints
  // and the scene-wide settings.
  if (lResult && GetOption("GOBO")) {
    WriteGoboManager(pScene);
    CheckSection(lResult);
  }
  if (lResult && GetOption("CHARACTER")) {
    WriteCharacters(pScene);
    CheckSection(lResult);
  }
  // Depends on no option, unlike its neighbours. The constraints after it share the "CHARACTER"
  // option with the characters.
  if (lResult) {
    WriteSceneGenericPersistence(pScene);
    CheckSection(lResult);
  }
  if (lResult && GetOption("CHARACTER")) {
    WriteConstraints(pScene);
    CheckSection(lResult);
  }
  if (lResult && GetOption("GLOBAL SETTINGS")) {
    KFbxWriterFbx6::WriteGlobalLightSettings(*mCurrent, pScene);
    WriteRendererAndTimeSettings(pScene);
    CheckSection(lResult);
  }

  // Done even when a section failed, so that the main section is still closed. The summary is a
  // section of its own and can start only after that. It also reads mOptions, so it has to come
  // before the options are cleared below. With a file handed in, both steps are left to the writer
  // that owns it.
  if (!pFbx) {
    mFbx->ProjectCloseSection();
    WriteSummarySection(pScene, lMediaCount);
  }
  mCurrent = lOwn;
  mOptions = nullptr;
  if (lFresh) lFresh->Destroy();
  ClearMediaNames();
  if (lRoot) RestoreShapeChannels(*lRoot);
  if (lProgress) lProgress->EndOperation();
  if (lResult) {
    lConvention.ReportInvalidAxes(mMessage, "FBX 5");
    // Characters are counted among the constraints and have been dealt with by their own section,
    // so they are subtracted: 5 constraints of which 2 are characters leave 3 to report.
    const int lOthers = pScene.GetSrcObjectCount(KFbxConstraint::ClassId) -
                        pScene.GetSrcObjectCount(KFbxCharacter::ClassId);
    ReportNotWritten(mMessage, lOthers, "constraint", "constraints", "FBX 5",
                     "constraints other than characters");
    ReportNotWritten(mMessage, mUVSetNamesDropped, "UV set name", "UV set names", "FBX 5",
                     "UV set names");
  }
  return lResult && lMediaEmbedded;
}

void KFbxWriterFbx::WriteCharacterPoseScene(KFbxCharacterPose& pPose) {
  KFbxScene* lScene = pPose.GetPoseScene();
  if (!lScene || !mCurrent) return;
  // A second writer puts the pose's scene into this file's open block.
  KFbxExporter* lExporter = KFbxExporter::Create(&mManager, "");
  KFbxStreamOptionsFbxWriter* lOptions = CreatePoseSceneWriterOptions(mManager);
  if (lExporter && lOptions) {
    // Passing mCurrent makes the second writer treat it as a file handed in: it adds its sections
    // to the open block, closes no main section and writes no summary. The character's own block
    // can then continue after it.
    lExporter->ExportToFile(*lScene, lOptions, mCurrent);
  }
  if (lOptions) lOptions->Destroy();
  if (lExporter) lExporter->Destroy();
}

bool KFbxWriterFbx::WriteSummarySection(KFbxScene& pScene, int pMediaCount) {
  // The null pointer tells "takes were not written" (animation off, or an earlier section failed)
  // apart from a list that is merely empty.
  return WriteSummarySectionOf(mFbx, pScene, mFileNames, mOptions, pMediaCount,
                               mTakesWritten ? &mWrittenTakes : nullptr, false);
}

// Helpers of the model writers ----------------------------------------------

bool RotationsDiffer(const KgeTVector& pA, const KgeTVector& pB, double pTolerance) {
  // First the plain comparison: angles that agree within pTolerance on all three axes are the same
  // rotation, and the second test is not needed.
  bool lDiffer = false;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(pA[i] - pB[i]) > pTolerance) lDiffer = true;
  }
  if (!lDiffer) return false;
  // (x, y, z) and (x + 180, 180 - y, z + 180) are the same rotation.
  double lA[3];
  double lB[3];
  for (int i = 0; i < 3; ++i) {
    // Whole turns are removed before looking for the second form, so 550 counts as 190. fmod keeps
    // the sign of the angle, which the outer fabs calls below allow for.
    lA[i] = std::fmod(pA[i], 360.0);
    lB[i] = std::fmod(pB[i], 360.0);
  }
  // All three axes must fit the second form for the rotations to count as equal. For (10, 20, 30)
  // and (190, 160, 210) the x and z differences and the y sum are each 180 in size, so the result
  // is false. If one axis misses by more than the tolerance, it is true.
  return std::fabs(std::fabs(lA[0] - lB[0]) - 180.0) > pTolerance ||
         std::fabs(std::fabs(lA[1] + lB[1]) - 180.0) > pTolerance ||
         std::fabs(std::fabs(lA[2] - lB[2]) - 180.0) > pTolerance;
}

// Removes a trailing type in brackets: "Speed (Float)" with the type "Float" has 13 characters,
// the suffix 8, and the first 5, "Speed", remain. The suffix must match in case, while the
// exception for "Vector" ignores case. Names without the suffix are left alone.
void StripPropertyTypeSuffix(KString& pName, const char* pTypeName) {
  if (!pTypeName || !*pTypeName || EqualNoCase(pTypeName, "Vector")) return;
  KString lSuffix(" (");
  lSuffix += pTypeName;
  lSuffix += ")";
  const int lLength = pName.GetLen();
  const int lSuffixLength = lSuffix.GetLen();
  // Keeps the pointer in the comparison below from starting before the name's buffer.
  if (lLength < lSuffixLength) return;
  if (std::strcmp(pName.Buffer() + lLength - lSuffixLength, lSuffix.Buffer()) != 0) return;
  pName = KString(pName.Buffer(), lLength - lSuffixLength);
}

}  // namespace zevude_2006_11_1
