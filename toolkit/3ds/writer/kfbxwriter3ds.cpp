// The 3DS writer's frame: options, the write sequence, the node walk, the
// coordinate conversions and the light, camera and mesh-settings records.
#include "3ds/writer/kfbxwriter3ds.h"

#include <cerrno>
#include <cstring>
#include <new>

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
#include "io/files/kstagedfiles.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxdefaultconvention.h"
#include "io/plugins/kfbxnotwritten.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/document/kfbxgloballightsettings.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/passes/kfbxscenerenamer.h"
#include "scene/surface/kfbxsurfacematerial.h"

namespace zevude_2006_11_1 {

namespace {

const double kInchToCentimetre = 0.3937007874015748;  // 1 / 2.54

KgeTVector ToVector(const fbxDouble3& pValue) { return KgeTVector(pValue[0], pValue[1], pValue[2], 1.0); }

// The attribute type of pNode's attribute; -1 without one.
int AttributeType(const KFbxNode* pNode) {
  KFbxNodeAttribute* lAttribute = pNode ? pNode->GetNodeAttribute() : nullptr;
  return lAttribute ? static_cast<int>(lAttribute->GetAttributeType()) : -1;
}

}  // namespace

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

KFbxWriter3DS::~KFbxWriter3DS() {
  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  if (mFile) FtkCloseFile(mContext, mFile);
  mFile = nullptr;
}

bool KFbxWriter3DS::FileCreate(const char* pFileName) {
  FtkClearErrors(mContext);
  mError.ClearLastError();
  mCopyError = 0;
  if (mFile) FtkCloseFile(mContext, mFile);
  mFile = nullptr;
  int lSystemError = ENOENT;
  FILE* lStream = pFileName && *pFileName ? CreateOutputFile(pFileName, "wb", lSystemError) : nullptr;
  if (lStream) mFile = FtkOpenFile(mContext, pFileName, "wb", lStream);
  if (mFile && (!mFile->mStream || FtkIsErrorPending(mContext))) {
    FtkCloseFile(mContext, mFile);
    mFile = nullptr;
  }
  FtkClearErrors(mContext);
  if (!mFile) {
    mError.SetLastError(eFileNotOpened, WithSystemReason("File not opened", lSystemError ? lSystemError : EIO).Buffer());
    return false;
  }
  mFileName = pFileName;
  return true;
}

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

KFbxStreamOptions* KFbxWriter3DS::GetWriteOptions() {
  KFbxStreamOptions3dsWriter* lOptions = KFbxStreamOptions3dsWriter::Create(&mManager, "");
  if (lOptions) lOptions->Reset();
  return lOptions;
}

bool KFbxWriter3DS::PreprocessScene(KFbxScene& pScene) {
  KFbxSceneRenamer::RenameFor(&pScene, 3);
  return true;
}

bool KFbxWriter3DS::PostprocessScene(KFbxScene&) { return false; }

bool KFbxWriter3DS::ToolkitFailed() {
  if (!FtkIsErrorPending(mContext)) return false;
  const std::string lReason = FtkErrorReason(mContext);
  mError.SetLastError(eFileCorrupted,
                      lReason.empty() ? "File is corrupted" : ("File is corrupted: " + lReason).c_str());
  return true;
}

bool KFbxWriter3DS::DiskFailed() {
  const FtkErrorEntry* lErrors = FtkGetErrorList(mContext);
  for (int i = 0; i < kFtkErrorSlots; ++i) {
    if (lErrors[i].mCode == ERR_WRITING_FILE || lErrors[i].mCode == ERR_CLOSING_FILE) return true;
  }
  return false;
}

void KFbxWriter3DS::ReleaseToolkit() {
  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  FtkCloseAllFiles(mContext);
  mFile = nullptr;
  FtkClearErrors(mContext);
}

bool KFbxWriter3DS::Write(KFbxScene& pScene, KFbxStreamOptions* pOptions) {
  const KFbxMeshesForFile::Scope lMeshes(mMeshesForFile);
  FtkClearErrors(mContext);
  mError.ClearLastError();
  if (!mFile) {
    mError.SetLastErrorID(eFileNotOpened);
    return false;
  }
  PreprocessScene(pScene);
  const KFbxSceneKindCounts lKinds = CountSceneKinds(pScene);
  // The master scale carries the scene's unit; the axes stay the scene's.
  const KFbxDefaultConvention lConvention(pScene);
  mScene = &pScene;
  if (!ReadWriteOptions(pOptions)) {
    ToolkitFailed();
    ReleaseToolkit();
    return false;
  }
  mMeshFailed = false;
  ExportNode(pScene.GetRootNode());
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
    mMeshSettings->mAmbientLight = FtkColor{0.0f, 0.0f, 0.0f};
  }
  mMeshSettings->mMasterScale =
      static_cast<float>((mRescaling ? mRescaleFactor : 1.0) * lConvention.GetUnitFactor());
  mMeshSettings->mShadowMapSize = 500;
  mMeshSettings->mRayBias = 3.0f;
  mMeshSettings->mShadowFilter = 3.0f;
  FtkPutMeshSettings(mContext, mDatabase, mMeshSettings);
  if (ToolkitFailed()) {
    ReleaseToolkit();
    return false;
  }

  FtkKeyframerHeader* lHeader = nullptr;
  FtkInitKeyframerHeader(mContext, &lHeader);
  if (lHeader) {
    lHeader->mAnimLength = static_cast<uint32_t>(mAnimationStop.GetFrame(true, 0));
    FtkPutKeyframerHeader(mContext, mDatabase, lHeader);
    FtkReleaseKeyframerHeader(&lHeader);
  }
  if (!SaveDatabase()) {
    const int lSystemError = errno;
    if (DiskFailed()) {
      mError.SetLastError(eOutOfDiskSpace,
                          WithSystemReason("Out of disk space", lSystemError ? lSystemError : EIO).Buffer());
    } else {
      ToolkitFailed();
    }
    ReleaseToolkit();
    return false;
  }
  if (mCopyError != 0) {
    // A texture copy that could not be written: the write is not whole.
    mError.SetLastError(eOutOfDiskSpace, WithSystemReason("Out of disk space", mCopyError).Buffer());
    return false;
  }
  // Directional lights are written as dummies: the node stays, the light
  // does not.
  if (mLight) {
    ReportNotWritten(mMessage, lKinds.mDirectionalLights, "directional light", "directional lights",
                     "3DS", "directional lights");
  }
  ReportNotWritten(mMessage, lKinds.mSkins, "skin", "skins", "3DS", "skins");
  ReportNotWritten(mMessage, lKinds.mDeformers - lKinds.mSkins, "deformer", "deformers", "3DS",
                   "deformers");
  ReportNotWritten(mMessage, lKinds.mShapes, "shape", "shapes", "3DS", "shapes");
  lConvention.ReportAxesNotWritten(mMessage, "3DS");
  lConvention.ReportInvalidAxes(mMessage, "3DS");
  PostprocessScene(pScene);
  return true;
}

bool KFbxWriter3DS::ReadWriteOptions(KFbxStreamOptions* pOptions) {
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
      bool lValue = *lFlag.mValue;
      if (lOption.IsValid() && lOption.Get(&lValue, eFbxBool)) *lFlag.mValue = lValue;
    }
  } else {
    mError.SetLastErrorID(eStreamOptionsNotSet);
  }
  mRescaleFactor = mRescaling ? kInchToCentimetre : 1.0;

  FtkReleaseMeshSettings(&mMeshSettings);
  FtkReleaseDatabase(&mDatabase);
  FtkInitDatabase(mContext, &mDatabase);
  if (FtkIsErrorPending(mContext) || !mDatabase) return false;
  FtkCreateDatabase(mContext, mDatabase, FTK_DATABASE_MESH_FILE);
  if (FtkIsErrorPending(mContext)) return false;
  FtkInitMeshSettings(mContext, &mMeshSettings);
  if (FtkIsErrorPending(mContext) || !mMeshSettings) return false;

  if (mScene) ShortenNames(*mScene);

  mAnimate = mAnimation;
  KTime lStart, lStop;
  KFbxNode* lRoot = mScene ? mScene->GetRootNode() : nullptr;
  if (lRoot && lRoot->GetAnimationInterval(lStart, lStop)) {
    if (lStart < mAnimationStart) mAnimationStart = lStart;
    if (lStop > mAnimationStop) mAnimationStop = lStop;
  }
  if (mAnimationStart == mAnimationStop) {
    mAnimate = false;
    mAnimationStart = KTime();
    mAnimationStop.SetTime(0, 0, 0, 100, 0, 0);
  }
  return true;
}

void KFbxWriter3DS::ShortenNames(KFbxScene& pScene) {
  // Only the scene being written: other scenes of the manager keep their
  // names. Names that already fit and are unique are reserved first, so
  // that the shortened names of others never take them.
  auto Shorten = [&pScene](KRenamingStrategy3DS& pStrategy, const KFbxClassId& pClass, unsigned pLimit) {
    pStrategy.Clear();
    const KFbxClassId lClass = pClass;
    const int lCount = pScene.GetSrcObjectCount(lClass);
    for (int i = 0; i < lCount; ++i) {
      if (KFbxObject* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i)))
        pStrategy.Reserve(KString(lObject->GetName()), pLimit);
    }
    for (int i = 0; i < lCount; ++i) {
      KFbxObject* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(lClass, i));
      if (!lObject) continue;
      KString lName(lObject->GetName());
      pStrategy.MakeUniqueName(lName, pLimit);
      if (std::strcmp(lName.Buffer(), lObject->GetName()) != 0) lObject->SetName(lName.Buffer());
    }
  };
  Shorten(mNodeNames, KFbxNode::ClassId, 10);
  Shorten(mMaterialNames, KFbxSurfaceMaterial::ClassId, 15);
}

KgeTVector KFbxWriter3DS::ConvertPoint(const KgeTVector& pPoint) {
  return KgeTVector(pPoint.x, -pPoint.z, pPoint.y, pPoint.w);
}

KgeTVector KFbxWriter3DS::ConvertScale(const KgeTVector& pScale) {
  return KgeTVector(pScale.x, pScale.z, pScale.y, pScale.w);
}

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

void KFbxWriter3DS::ExportNode(KFbxNode* pNode) {
  if (!pNode) return;
  // The static transform: the current take's curves at time 0 where all
  // three curves of a vector exist, else the node's local values.
  KFCurve* lT[3] = {nullptr, nullptr, nullptr};
  KFCurve* lR[3] = {nullptr, nullptr, nullptr};
  KFCurve* lS[3] = {nullptr, nullptr, nullptr};
  KFbxTakeNode* lTake = pNode->GetCurrentTakeNode();
  // A take still waiting for its tree would make key-less curves holding
  // the values the node kept for them: those are read without making it.
  double lPending[9];
  const bool lIsPending = pNode->GetPendingTransformValues(lTake, lPending);
  if (!lIsPending && lTake && lTake->GetKFCurveNode()) {
    lTake->GetKFCurveNode()->GetTransformCurves(lT, lR, lS);
  }
  auto Static = [&](KFCurve* const pCurves[3], const fbxDouble3& pLocal, int pChannel) {
    if (lIsPending) {
      const double* lValues = lPending + 3 * pChannel;
      return KgeTVector(lValues[0], lValues[1], lValues[2], 1.0);
    }
    if (!pCurves[0] || !pCurves[1] || !pCurves[2]) return ToVector(pLocal);
    KgeTVector lValue(0.0, 0.0, 0.0, 1.0);
    for (int i = 0; i < 3; ++i) lValue[i] = pCurves[i]->Evaluate(KTime());
    return lValue;
  };
  const KgeTVector lTranslation = Static(lT, pNode->GetLclTranslation(), 0);
  const KgeTVector lRotation = Static(lR, pNode->GetLclRotation(), 1);
  const KgeTVector lScaling = Static(lS, pNode->GetLclScaling(), 2);

  switch (AttributeType(pNode)) {
    case KFbxNodeAttribute::eMESH:
    case KFbxNodeAttribute::eNURB:
    case KFbxNodeAttribute::ePATCH:
      if (mMesh) ExportMeshNode(pNode, lTranslation, lRotation, lScaling);
      break;
    case KFbxNodeAttribute::eLIGHT:
      if (mLight) ExportLightNode(pNode, lTranslation, lRotation);
      break;
    case KFbxNodeAttribute::eCAMERA:
      if (mCamera) ExportCameraNode(pNode, lTranslation);
      break;
    default:
      ExportDummy(pNode);
      break;
  }
  const int lChildren = pNode->GetChildCount();
  for (int i = 0; i < lChildren; ++i) ExportNode(pNode->GetChild(i));
}

void KFbxWriter3DS::ExportMeshNode(KFbxNode* pNode, const KgeTVector& pT, const KgeTVector& pR,
                                   const KgeTVector& pS) {
  const bool lTexture = mTexture;
  // A NURB or a patch becomes a mesh for the file, not in the caller's scene.
  if (AttributeType(pNode) != KFbxNodeAttribute::eMESH) mTexture = false;
  KFbxMesh* lMesh = mMeshesForFile.Get(pNode, false);
  std::vector<FtkMeshObject*> lParts;
  if (!ExportMeshObject(lMesh, pT, pR, pS, pNode->GetName(), lParts)) mMeshFailed = true;
  // The node's motion is written even without a mesh object, so that its
  // children keep their parent; every further object of a split mesh moves
  // with it under its own name.
  for (size_t k = 0; k < lParts.size() || k == 0; ++k) {
    if (k < lParts.size()) FtkPutMeshObject(mContext, mDatabase, lParts[k]);
    FtkObjectMotion* lMotion = ExportObjectMotion(pNode);
    if (lMotion) {
      if (k > 0) CopyName3ds(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), lParts[k]->mName);
      FtkPutObjectMotion(mContext, mDatabase, lMotion);
      FtkReleaseObjectMotion(&lMotion);
    }
  }
  for (FtkMeshObject*& lPart : lParts) FtkReleaseMeshObject(&lPart);
  mTexture = lTexture;
}

void KFbxWriter3DS::ExportLightNode(KFbxNode* pNode, const KgeTVector& pT, const KgeTVector& pR) {
  KFbxLight* lLight = dynamic_cast<KFbxLight*>(pNode->GetNodeAttribute());
  if (!lLight) return;
  if (lLight->GetLightType() == KFbxLight::ePOINT) {
    FtkLight* lRecord = ExportOmniLight(lLight, pT, pNode->GetName());
    if (lRecord) {
      FtkPutLight(mContext, mDatabase, lRecord);
      FtkReleaseLight(mContext, &lRecord);
    }
    FtkOmniMotion* lMotion = ExportOmniMotion(pNode);
    if (lMotion) {
      FtkPutOmniMotion(mContext, mDatabase, lMotion);
      FtkReleaseOmniMotion(&lMotion);
    }
  } else if (lLight->GetLightType() == KFbxLight::eSPOT) {
    FtkLight* lRecord = ExportSpotLight(lLight, pT, pR, pNode->GetName());
    if (lRecord) {
      FtkPutLight(mContext, mDatabase, lRecord);
      FtkReleaseLight(mContext, &lRecord);
    }
    FtkSpotMotion* lMotion = ExportSpotMotion(pNode);
    if (lMotion) {
      FtkPutSpotMotion(mContext, mDatabase, lMotion);
      FtkReleaseSpotMotion(&lMotion);
    }
  } else {
    // 3DS has no directional light: the node stays, as a dummy, so that its
    // children keep their parent (Write reports the lights left out).
    ExportDummy(pNode);
  }
}

void KFbxWriter3DS::ExportCameraNode(KFbxNode* pNode, const KgeTVector& pT) {
  KFbxCamera* lCamera = dynamic_cast<KFbxCamera*>(pNode->GetNodeAttribute());
  if (!lCamera) return;
  FtkCamera* lRecord = ExportCamera(lCamera, pT, pNode->GetName());
  if (lRecord) {
    FtkPutCamera(mContext, mDatabase, lRecord);
    FtkReleaseCamera(&lRecord);
  }
  FtkCameraMotion* lMotion = ExportCameraMotion(pNode);
  if (lMotion) {
    FtkPutCameraMotion(mContext, mDatabase, lMotion);
    FtkReleaseCameraMotion(&lMotion);
  }
}

void KFbxWriter3DS::ExportDummy(KFbxNode* pNode) {
  const bool lReference = IsReferenceNodeName3ds(pNode->GetName());
  if (lReference) mRescaleFactor = pNode->GetLclScaling()[0] * kInchToCentimetre;
  if (!pNode->GetParent() && !mReferenceNode) return;
  if (lReference) return;
  FtkObjectMotion* lMotion = ExportObjectMotion(pNode);
  if (!lMotion) return;
  CopyName3ds(lMotion->mNode.mName, sizeof(lMotion->mNode.mName), "$$$DUMMY");
  CopyName3ds(lMotion->mInstance, sizeof(lMotion->mInstance), pNode->GetName());
  lMotion->mBoundMin = FtkPoint{-0.5f, -0.5f, -0.5f};
  lMotion->mBoundMax = FtkPoint{0.5f, 0.5f, 0.5f};
  FtkPutObjectMotion(mContext, mDatabase, lMotion);
  FtkReleaseObjectMotion(&lMotion);
}

FtkLight* KFbxWriter3DS::ExportOmniLight(KFbxLight* pLight, const KgeTVector& pT, const char* pName) {
  FtkLight* lRecord = nullptr;
  FtkInitLight(mContext, &lRecord);
  if (!lRecord || !pLight) return lRecord;
  CopyName3ds(lRecord->mName, sizeof(lRecord->mName), pName);
  lRecord->mPosition = ToFtkPoint(ConvertPoint(pT));
  KgeTVector lColor;
  pLight->GetDefaultColor(lColor);
  lRecord->mColor = ToFtkColor(lColor);
  lRecord->mMultiplier = static_cast<float>(pLight->GetDefaultIntensity() / 100.0);
  return lRecord;
}

FtkLight* KFbxWriter3DS::ExportSpotLight(KFbxLight* pLight, const KgeTVector& pT, const KgeTVector&,
                                         const char* pName) {
  FtkLight* lRecord = nullptr;
  FtkInitSpotlight(mContext, &lRecord);
  if (!lRecord || !pLight) return lRecord;
  FtkLight* lOmni = ExportOmniLight(pLight, pT, pName);
  if (lOmni) {
    std::memcpy(lRecord->mName, lOmni->mName, sizeof(lRecord->mName));
    lRecord->mPosition = lOmni->mPosition;
    lRecord->mColor = lOmni->mColor;
    lRecord->mMultiplier = lOmni->mMultiplier;
    FtkReleaseLight(mContext, &lOmni);
  }
  if (lRecord->mSpot) lRecord->mSpot->mHotspot = static_cast<float>(pLight->GetDefaultConeAngle());
  return lRecord;
}

FtkCamera* KFbxWriter3DS::ExportCamera(KFbxCamera* pCamera, const KgeTVector& pT, const char* pName) {
  FtkCamera* lRecord = nullptr;
  FtkInitCamera(mContext, &lRecord);
  if (!lRecord || !pCamera) return lRecord;
  CopyName3ds(lRecord->mName, sizeof(lRecord->mName), pName);
  lRecord->mPosition = ToFtkPoint(ConvertPoint(pT));
  FtkBackground* lBackground = nullptr;
  FtkInitBackground(mContext, &lBackground);
  if (lBackground) {
    lBackground->mSolidColor = ToFtkColor(pCamera->GetDefaultBackgroundColor());
    FtkPutBackground(mContext, mDatabase, lBackground);
    FtkReleaseBackground(&lBackground);
  }
  return lRecord;
}

bool KFbxWriter3DS::SaveDatabase() {
  FtkWriteDatabase(mContext, mFile, mDatabase);
  if (FtkIsErrorPending(mContext)) return false;
  FtkReleaseMeshSettings(&mMeshSettings);
  if (FtkIsErrorPending(mContext)) return false;
  FtkReleaseDatabase(&mDatabase);
  if (FtkIsErrorPending(mContext)) return false;
  FtkCloseAllFiles(mContext);
  mFile = nullptr;
  return !FtkIsErrorPending(mContext);
}

KFbxWriter* Create3dsWriter(KZevUdeManager& pManager, KFbxExporter&, int) {
  return new (std::nothrow) KFbxWriter3DS(pManager);
}

}  // namespace zevude_2006_11_1
