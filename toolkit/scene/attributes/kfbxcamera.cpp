#include "scene/attributes/kfbxcamera.h"

#include <cmath>
#include <new>
#include <type_traits>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kattributesupport.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gCameraInternalTypeId = 0;

const bool gRegistered = [] {
  RegisterPlugType(&KFbxCamera_internal::ClassTypeInfo());
  return true;
}();

const char* const kBackgroundColor = "BackgroundColor";
const char* const kAxes[3] = {"X", "Y", "Z"};
const float kAxisColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

// The single channels, in the order they are made and removed.
enum {
  kFieldOfView,
  kFieldOfViewX,
  kFieldOfViewY,
  kFocalLength,
  kOpticalCenterX,
  kOpticalCenterY,
  kRoll,
  kTurnTable,
  kChannelCount
};
const char* const kChannelNames[kChannelCount] = {
    "FieldOfView",    "FieldOfViewX",   "FieldOfViewY", "FocalLength",
    "OpticalCenterX", "OpticalCenterY", "Roll",         "TurnTable"};
const float kChannelColors[kChannelCount][3] = {
    {0.55f, 0.55f, 0.81f}, {0.06f, 0.06f, 0.94f}, {0.04f, 0.04f, 0.4f},
    {0.7f, 0.4f, 0.5f},    {0.5f, 0.88f, 0.73f},  {0.13f, 0.56f, 0.34f},
    {0.13f, 0.18f, 0.4f},  {0.4f, 0.13f, 0.18f}};

double Clamped(double pValue, double pLow, double pHigh) {
  return pValue < pLow ? pLow : (pValue > pHigh ? pHigh : pValue);
}

}  // namespace

// --- implementation object ----------------------------------------------------------------

KPlugTypeInfo& KFbxCamera_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gCameraInternalTypeId, "KFbxCamera_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxCamera_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

KFbxCamera_internal::KFbxCamera_internal(KFbxObject* pOwner)
    : KFbxNodeAttribute_internal(pOwner) {
  (void)gRegistered;
#define ZEVUDE_CAMERA_INIT(TYPE, NAME)                                                 \
  InitStoredProperty(m##NAME, this, #NAME, &KFbxCamera_internal::Get##NAME,            \
                     &KFbxCamera_internal::Set##NAME, TYPE());
#define ZEVUDE_CAMERA_ENUM_INIT(NAME, NAMES)                                           \
  InitEnumProperty(m##NAME, this, #NAME, &KFbxCamera_internal::Get##NAME,              \
                   &KFbxCamera_internal::Set##NAME, 0, &KFbxCamera::NAMES);
  mRoll = AddNamedProperty("Roll", "Roll");
  mFieldOfView = AddNamedProperty("FieldOfView", "FieldOfView");
  mFieldOfViewX = AddNamedProperty("FieldOfViewX", "FieldOfView");
  mFieldOfViewY = AddNamedProperty("FieldOfViewY", "FieldOfView");
  mOpticalCenterX = AddNamedProperty("OpticalCenterX", "Real");
  mOpticalCenterY = AddNamedProperty("OpticalCenterY", "Real");
  mBackgroundColor = AddNamedProperty("BackgroundColor", "Color");
  mTurnTable = AddNamedProperty("TurnTable", "Real");
  ZEVUDE_CAMERA_PROPERTIES_1(ZEVUDE_CAMERA_INIT, ZEVUDE_CAMERA_ENUM_INIT)
  mMotionBlurIntensity = AddNamedProperty("Motion Blur Intensity", "Real");
  ZEVUDE_CAMERA_PROPERTIES_2(ZEVUDE_CAMERA_INIT, ZEVUDE_CAMERA_ENUM_INIT)
  mFocalLength = AddNamedProperty("FocalLength", "Real");
  ZEVUDE_CAMERA_PROPERTIES_3(ZEVUDE_CAMERA_INIT, ZEVUDE_CAMERA_ENUM_INIT)
  m2DMagnifierZoom = AddNamedProperty("2D Magnifier Zoom", "Real");
  m2DMagnifierX = AddNamedProperty("2D Magnifier X", "Real");
  m2DMagnifierY = AddNamedProperty("2D Magnifier Y", "Real");
  ZEVUDE_CAMERA_PROPERTIES_4(ZEVUDE_CAMERA_INIT, ZEVUDE_CAMERA_ENUM_INIT)
#undef ZEVUDE_CAMERA_ENUM_INIT
#undef ZEVUDE_CAMERA_INIT
}

// --- camera ---------------------------------------------------------------------------------

KFbxCamera::KFbxCamera(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName),
      mUpVector(0.0, 0.0, 0.0, 0.0),
      mInterestPosition(0.0, 0.0, 0.0, 0.0),
      mOrthoZoom(1.0),
      mShowInfoOnMoving(true),
      mDisplaySafeAreaOnRender(false),
      mShowAudio(false),
      mAudioColor(0.0, 1.0, 0.0, 1.0),
      mAntialiasingMethod(0),
      mFrameSamplingType(1) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxCamera, eFbxClassCamera);

KFbxCamera* KFbxCamera::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxCamera*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxCamera::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxCamera* lCamera = new (std::nothrow) KFbxCamera(pManager, pName);
  if (lCamera) lCamera->CreateKObject();
  return lCamera;
}

KFbxClassId KFbxCamera::GetClassId() const { return ClassId; }

void KFbxCamera::CreateKObject() {
  if (!GetKObject()) {
    KFbxCamera_internal* lBody = new (std::nothrow) KFbxCamera_internal(this);
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
  Reset();
}

KFbxCamera_internal* KFbxCamera::GetCameraInternal() const { return BodyOf<KFbxCamera_internal>(*this); }

KFbxObject* KFbxCamera::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KFbxCamera* lClone = Create(GetZevUdeManager(), "");
  if (!lClone) return nullptr;
  lClone->Copy(*this);
  return lClone;
}

KStringList KFbxCamera::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Camera");
  return lFlags;
}

// --- take channels ------------------------------------------------------------------------

void KFbxCamera::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lRoot || !lBody) return;
  // The background colour the curves start from is the property's: the
  // curves of the default take may be the ones being made.
  KFbxProperty* lColorHandle = FindPropertyHandleOf(lBody->mBackgroundColor);
  const fbxDouble3 lColor = lColorHandle ? lColorHandle->GetDouble3() : fbxDouble3();
  const double lDefaults[kChannelCount] = {25.115, 40.0, 40.0, ComputeFocalLength(25.115),
                                           0.0,    0.0,  0.0,  0.0};
  KProperty* const lProperties[kChannelCount] = {
      lBody->mFieldOfView,    lBody->mFieldOfViewX,   lBody->mFieldOfViewY, lBody->mFocalLength,
      lBody->mOpticalCenterX, lBody->mOpticalCenterY, lBody->mRoll,         lBody->mTurnTable};
  const bool lBind = IsDefaultTakeName(pTakeNode->GetName());
  for (int i = 0; i < kChannelCount; ++i) {
    KFCurve* lCurve = AddChannel(lRoot, kChannelNames[i], static_cast<float>(lDefaults[i]),
                                 kChannelColors[i]);
    if (lBind) BindChannel(GetNode(), lProperties[i], 0, lCurve);
  }
  KFCurveNode* lBackground = lRoot->FindOrCreate(kBackgroundColor, false);
  for (int i = 0; i < 3; ++i) {
    KFCurve* lCurve =
        AddChannel(lBackground, kAxes[i], static_cast<float>(lColor[i]), kAxisColors[i]);
    if (lBind) BindChannel(GetNode(), lBody->mBackgroundColor, i, lCurve);
  }
}

void KFbxCamera::RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  // The "BackgroundColor" curves stay in the take but no longer write into
  // this camera.
  UnbindProperties(GetNode(), GetKObject());
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  for (const char* lName : kChannelNames) RemoveChannel(lRoot, lName);
}

// --- value names ----------------------------------------------------------------------------

namespace {

const char* NameAt(const char* const* pNames, int pCount, int pValue) {
  return pValue >= 0 && pValue < pCount ? pNames[pValue] : nullptr;
}

}  // namespace

#define ZEVUDE_CAMERA_NAMES(FUNCTION, ...)                            \
  const char* KFbxCamera::FUNCTION(int pValue) {                      \
    static const char* const kNames[] = {__VA_ARGS__};                \
    return NameAt(kNames, sizeof(kNames) / sizeof(kNames[0]), pValue); \
  }
ZEVUDE_CAMERA_NAMES(GetAspectRatioModeName, "Window Size", "Fixed Ratio", "Fixed Resolution",
                    "Fixed Width Resolution", "Fixed Height Resolution")
ZEVUDE_CAMERA_NAMES(GetApertureModeName, "Horizontal & Vertical", "Horizontal", "Vertical")
ZEVUDE_CAMERA_NAMES(GetGateFitName, "No Fit", "Vertical Fit", "Horizontal Fit", "Fill Fit",
                    "Overscan Fit", "Stretch Fit")
ZEVUDE_CAMERA_NAMES(GetCameraFormatName, "Custom", "D1 NTSC", "NTSC", "PAL", "D1 PAL", "HD",
                    "640x480", "320x200", "320x240", nullptr, "Full Screen")
ZEVUDE_CAMERA_NAMES(GetApertureFormatName, "Custom", "16mm Theatrical", "Super 16mm",
                    "35mm Academy", "35mm TV Projection", "35mm Full Aperture",
                    "35mm 1.85 Projection", "35mm Anamorphic", "70mm Projection", "VistaVision",
                    "Dynavision", "Imax")
ZEVUDE_CAMERA_NAMES(GetBackgroundDisplayModeName, "Disabled", "Always", "When Media")
ZEVUDE_CAMERA_NAMES(GetBackgroundDistanceModeName, "Relative to Interest", "Relative to Camera")
ZEVUDE_CAMERA_NAMES(GetBackgroundDrawingModeName, "Background", "Foreground",
                    "Background & Forground")
ZEVUDE_CAMERA_NAMES(GetSafeAreaStyleName, "Round Safe Area", "Square Safe Area")
ZEVUDE_CAMERA_NAMES(GetProjectionTypeName, "Perspective", "Orthographic")
ZEVUDE_CAMERA_NAMES(GetFocusDistanceSourceName, "Camera Interest", "Specific Distance")
#undef ZEVUDE_CAMERA_NAMES

// --- whole camera ---------------------------------------------------------------------------

void KFbxCamera::Reset() {
  SetPosition(KgeTVector(0.0, 0.0, -50.0, 1.0));
  mUpVector = KgeTVector(0.0, 1.0, 0.0, 1.0);
  mInterestPosition = KgeTVector(0.0, 0.0, 0.0, 1.0);
  mBackgroundMediaName = "";
  mBackgroundFileName = "";
  mOrthoZoom = 1.0;
  mShowInfoOnMoving = true;
  mDisplaySafeAreaOnRender = false;
  mShowAudio = false;
  mAudioColor = KgeRGBAVector(0.0, 1.0, 0.0, 1.0);
  mAntialiasingMethod = 0;
  mFrameSamplingType = 1;
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  SetRollValue(0.0);
  SetTurnTableValue(0.0);
  const struct {
    KProperty* mProperty;
    double mValue;
  } kNamed[] = {{lBody->mFieldOfView, 40.0},       {lBody->mFieldOfViewX, 1.0},
                {lBody->mFieldOfViewY, 1.0},       {lBody->mOpticalCenterX, 0.0},
                {lBody->mOpticalCenterY, 0.0},     {lBody->mMotionBlurIntensity, 1.0},
                {lBody->m2DMagnifierZoom, 100.0},  {lBody->m2DMagnifierX, 50.0},
                {lBody->m2DMagnifierY, 50.0}};
  for (const auto& lNamed : kNamed) {
    if (KFbxProperty* lHandle = FindPropertyHandleOf(lNamed.mProperty)) {
      lHandle->Set(&lNamed.mValue, eFbxDouble);
    }
  }
  if (KFbxProperty* lHandle = FindPropertyHandleOf(lBody->mBackgroundColor)) {
    const fbxDouble3 lGrey(0.63, 0.63, 0.63);
    lHandle->Set(&lGrey, eFbxDouble3);
  }
  lBody->mDisplayTurnTableIcon.StoreValue(true);
  lBody->mUseMotionBlur.StoreValue(false);
  lBody->mUseRealTimeMotionBlur.StoreValue(true);
  lBody->mResolutionMode.StoreValue(eWINDOW_SIZE);
  lBody->mGateFit.StoreValue(eNO_FIT);
  lBody->mCameraFormat.StoreValue(eCUSTOM_FORMAT);
  lBody->mAspectW.StoreValue(320.0);
  lBody->mAspectH.StoreValue(200.0);
  lBody->mPixelAspectRatio.StoreValue(1.0);
  lBody->mUseFrameColor.StoreValue(false);
  lBody->mFrameColor.StoreValue(KgeRGBVector(0.3, 0.3, 0.3));
  lBody->mShowName.StoreValue(true);
  lBody->mShowGrid.StoreValue(true);
  lBody->mShowOpticalCenter.StoreValue(false);
  lBody->mShowAzimut.StoreValue(true);
  lBody->mShowTimeCode.StoreValue(false);
  lBody->mNearPlane.StoreValue(10.0);
  lBody->mFarPlane.StoreValue(4000.0);
  lBody->mViewFrustum.StoreValue(true);
  lBody->mViewFrustumNearFarPlane.StoreValue(false);
  lBody->mViewFrustumBackPlaneMode.StoreValue(eWHEN_MEDIA);
  lBody->mBackPlaneDistance.StoreValue(100.0);
  lBody->mBackPlaneDistanceMode.StoreValue(eRELATIVE_TO_INTEREST);
  lBody->mViewCameraToLookAt.StoreValue(true);
  lBody->mLockMode.StoreValue(false);
  lBody->mFitImage.StoreValue(false);
  lBody->mCrop.StoreValue(false);
  lBody->mCenter.StoreValue(true);
  lBody->mKeepRatio.StoreValue(true);
  lBody->mBackgroundMode.StoreValue(eBACKGROUND);
  lBody->mBackgroundAlphaTreshold.StoreValue(0.5);
  lBody->mForegroundTransparent.StoreValue(true);
  lBody->mDisplaySafeArea.StoreValue(false);
  lBody->mSafeAreaDisplayStyle.StoreValue(eSQUARE);
  lBody->mSafeAreaAspectRatio.StoreValue(1.33333333333333);
  lBody->mUse2DMagnifierZoom.StoreValue(false);
  lBody->mCameraProjectionType.StoreValue(ePERSPECTIVE);
  lBody->mUseRealTimeDOFAndAA.StoreValue(false);
  lBody->mUseDepthOfField.StoreValue(false);
  lBody->mFocusSource.StoreValue(eCAMERA_INTEREST);
  lBody->mFocusAngle.StoreValue(3.5);
  lBody->mFocusDistance.StoreValue(200.0);
  lBody->mUseAntialiasing.StoreValue(false);
  lBody->mAntialiasingIntensity.StoreValue(0.77777);
  lBody->mUseAccumulationBuffer.StoreValue(false);
  lBody->mFrameSamplingCount.StoreValue(7);
  SetApertureFormat(e35MM_TV_PROJECTION);
  lBody->mApertureMode.StoreValue(eVERTICAL);
  const double lFocalLength = ComputeFocalLength(40.0);
  if (KFbxProperty* lHandle = FindPropertyHandleOf(lBody->mFocalLength)) {
    lHandle->Set(&lFocalLength, eFbxDouble);
  }
}

KFbxCamera& KFbxCamera::Copy(const KFbxCamera& pOther) {
  if (&pOther == this) return *this;
  mUpVector = pOther.mUpVector;
  mInterestPosition = pOther.mInterestPosition;
  SetPosition(pOther.GetPosition());
  SetRollValue(pOther.GetDefaultRoll());
  SetTurnTableValue(pOther.GetDefaultTurnTable());
  SetDefaultBackgroundColor(pOther.GetDefaultBackgroundColor());
  KFbxCamera_internal* lFrom = pOther.GetCameraInternal();
  KFbxCamera_internal* lTo = GetCameraInternal();
  if (lFrom && lTo) {
#define ZEVUDE_CAMERA_COPY(NAME) lTo->m##NAME.StoreValue(lFrom->m##NAME.GetStoredValue());
    ZEVUDE_CAMERA_COPY(CameraProjectionType) ZEVUDE_CAMERA_COPY(CameraFormat)
    ZEVUDE_CAMERA_COPY(ResolutionMode) ZEVUDE_CAMERA_COPY(AspectW) ZEVUDE_CAMERA_COPY(AspectH)
    ZEVUDE_CAMERA_COPY(PixelAspectRatio) ZEVUDE_CAMERA_COPY(NearPlane)
    ZEVUDE_CAMERA_COPY(FarPlane) ZEVUDE_CAMERA_COPY(LockMode) ZEVUDE_CAMERA_COPY(FilmFormatIndex)
    ZEVUDE_CAMERA_COPY(ApertureMode) ZEVUDE_CAMERA_COPY(FilmWidth) ZEVUDE_CAMERA_COPY(FilmHeight)
    ZEVUDE_CAMERA_COPY(FilmSqueezeRatio) ZEVUDE_CAMERA_COPY(GateFit)
    ZEVUDE_CAMERA_COPY(ViewFrustumBackPlaneMode) ZEVUDE_CAMERA_COPY(BackgroundMode)
    ZEVUDE_CAMERA_COPY(ForegroundTransparent) ZEVUDE_CAMERA_COPY(BackgroundAlphaTreshold)
    ZEVUDE_CAMERA_COPY(FitImage) ZEVUDE_CAMERA_COPY(Center) ZEVUDE_CAMERA_COPY(KeepRatio)
    ZEVUDE_CAMERA_COPY(Crop) ZEVUDE_CAMERA_COPY(BackPlaneDistance)
    ZEVUDE_CAMERA_COPY(BackPlaneDistanceMode) ZEVUDE_CAMERA_COPY(ViewFrustum)
    ZEVUDE_CAMERA_COPY(ViewFrustumNearFarPlane) ZEVUDE_CAMERA_COPY(ShowGrid)
    ZEVUDE_CAMERA_COPY(ShowAzimut) ZEVUDE_CAMERA_COPY(ShowName) ZEVUDE_CAMERA_COPY(ShowTimeCode)
    ZEVUDE_CAMERA_COPY(DisplaySafeArea) ZEVUDE_CAMERA_COPY(SafeAreaDisplayStyle)
    ZEVUDE_CAMERA_COPY(UseFrameColor) ZEVUDE_CAMERA_COPY(FrameColor)
    ZEVUDE_CAMERA_COPY(UseRealTimeDOFAndAA) ZEVUDE_CAMERA_COPY(UseAntialiasing)
    ZEVUDE_CAMERA_COPY(AntialiasingIntensity) ZEVUDE_CAMERA_COPY(FrameSamplingCount)
    ZEVUDE_CAMERA_COPY(UseAccumulationBuffer) ZEVUDE_CAMERA_COPY(UseDepthOfField)
    ZEVUDE_CAMERA_COPY(FocusSource) ZEVUDE_CAMERA_COPY(FocusDistance)
    ZEVUDE_CAMERA_COPY(FocusAngle)
    // The optics and the display values too: a producer camera copied into
    // the scene settings keeps its field of view, focal length and optical
    // centre (through the default take's curves when attached, unclamped).
    // Only the navigation lock stays as it was.
    struct Channel {
      KProperty* KFbxCamera_internal::*mProperty;
      const char* mName;
    };
    static const Channel kOptics[] = {
        {&KFbxCamera_internal::mFieldOfView, "FieldOfView"},
        {&KFbxCamera_internal::mFieldOfViewX, "FieldOfViewX"},
        {&KFbxCamera_internal::mFieldOfViewY, "FieldOfViewY"},
        {&KFbxCamera_internal::mFocalLength, "FocalLength"},
        {&KFbxCamera_internal::mOpticalCenterX, "OpticalCenterX"},
        {&KFbxCamera_internal::mOpticalCenterY, "OpticalCenterY"}};
    for (const Channel& lChannel : kOptics) {
      SetDefaultChannel(lTo->*lChannel.mProperty, lChannel.mName,
                        pOther.GetDefaultChannel(lFrom->*lChannel.mProperty, lChannel.mName));
    }
    KProperty* const lNamed[][2] = {
        {lFrom->mMotionBlurIntensity, lTo->mMotionBlurIntensity},
        {lFrom->m2DMagnifierZoom, lTo->m2DMagnifierZoom},
        {lFrom->m2DMagnifierX, lTo->m2DMagnifierX},
        {lFrom->m2DMagnifierY, lTo->m2DMagnifierY}};
    for (const auto& lPair : lNamed) {
      KFbxProperty* lSource = pOther.FindPropertyHandleOf(lPair[0]);
      KFbxProperty* lTarget = FindPropertyHandleOf(lPair[1]);
      if (lSource && lTarget) lTarget->CopyValue(*lSource);
    }
    ZEVUDE_CAMERA_COPY(FilmAspectRatio) ZEVUDE_CAMERA_COPY(DisplayTurnTableIcon)
    ZEVUDE_CAMERA_COPY(UseMotionBlur) ZEVUDE_CAMERA_COPY(UseRealTimeMotionBlur)
    ZEVUDE_CAMERA_COPY(ShowOpticalCenter) ZEVUDE_CAMERA_COPY(ViewCameraToLookAt)
    ZEVUDE_CAMERA_COPY(SafeAreaAspectRatio) ZEVUDE_CAMERA_COPY(Use2DMagnifierZoom)
#undef ZEVUDE_CAMERA_COPY
  }
  mBackgroundMediaName = pOther.mBackgroundMediaName;
  mBackgroundFileName = pOther.mBackgroundFileName;
  mOrthoZoom = pOther.mOrthoZoom;
  mShowInfoOnMoving = pOther.mShowInfoOnMoving;
  mDisplaySafeAreaOnRender = pOther.mDisplaySafeAreaOnRender;
  mShowAudio = pOther.mShowAudio;
  mAudioColor = pOther.mAudioColor;
  mAntialiasingMethod = pOther.mAntialiasingMethod;
  mFrameSamplingType = pOther.mFrameSamplingType;
  return *this;
}

// --- position -------------------------------------------------------------------------------

void KFbxCamera::SetPosition(const KgeTVector& pPosition) {
  if (KFbxNode* lNode = GetNode()) lNode->SetLclTranslation(pPosition);
}

KgeTVector KFbxCamera::GetPosition() const {
  KFbxNode* lNode = GetNode();
  if (!lNode) return KgeTVector(0.0, 0.0, 0.0, 0.0);
  const fbxDouble3 lTranslation = lNode->GetLclTranslation();
  return KgeTVector(lTranslation[0], lTranslation[1], lTranslation[2], 1.0);
}

// --- animatable defaults ---------------------------------------------------------------------

double KFbxCamera::GetDefaultChannel(KProperty* pProperty, const char* pChannel) const {
  if (pChannel) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), pChannel)) return lCurve->GetValue();
  }
  KFbxProperty* lHandle = FindPropertyHandleOf(pProperty);
  return lHandle ? lHandle->GetDouble() : 0.0;
}

void KFbxCamera::SetDefaultChannel(KProperty* pProperty, const char* pChannel, double pValue) {
  if (KFbxProperty* lHandle = FindPropertyHandleOf(pProperty)) lHandle->Set(&pValue, eFbxDouble);
  if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), pChannel)) {
    lCurve->SetValue(static_cast<float>(pValue));
  }
}

#define ZEVUDE_CAMERA_DEFAULT(NAME, CHANNEL, SETTER_VALUE)                                \
  double KFbxCamera::GetDefault##NAME() const {                                         \
    KFbxCamera_internal* lBody = GetCameraInternal();                                   \
    return GetDefaultChannel(lBody ? lBody->m##NAME : nullptr, CHANNEL);                \
  }                                                                                     \
  void KFbxCamera::SetDefault##NAME(double pValue) {                                    \
    KFbxCamera_internal* lBody = GetCameraInternal();                                   \
    SetDefaultChannel(lBody ? lBody->m##NAME : nullptr, #NAME, SETTER_VALUE);           \
  }
ZEVUDE_CAMERA_DEFAULT(FieldOfView, "FieldOfView", Clamped(pValue, 1.0, 179.0))
ZEVUDE_CAMERA_DEFAULT(FieldOfViewX, "FieldOfViewX", Clamped(pValue, 1.0, 179.0))
ZEVUDE_CAMERA_DEFAULT(FieldOfViewY, "FieldOfViewY", Clamped(pValue, 1.0, 179.0))
ZEVUDE_CAMERA_DEFAULT(OpticalCenterX, "OpticalCenterX", pValue)
ZEVUDE_CAMERA_DEFAULT(OpticalCenterY, "OpticalCenterY", pValue)
ZEVUDE_CAMERA_DEFAULT(FocalLength, "FocalLength", pValue)
ZEVUDE_CAMERA_DEFAULT(Roll, nullptr, pValue)
ZEVUDE_CAMERA_DEFAULT(TurnTable, nullptr, pValue)
#undef ZEVUDE_CAMERA_DEFAULT

KgeTVector KFbxCamera::GetDefaultBackgroundColor() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  KFbxProperty* lHandle = lBody ? FindPropertyHandleOf(lBody->mBackgroundColor) : nullptr;
  const fbxDouble3 lStored = lHandle ? lHandle->GetDouble3() : fbxDouble3();
  double lValues[3] = {lStored[0], lStored[1], lStored[2]};
  for (int i = 0; i < 3; ++i) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), kBackgroundColor, kAxes[i])) {
      lValues[i] = lCurve->GetValue();
    }
  }
  return KgeTVector(lValues[0], lValues[1], lValues[2], 1.0);
}

void KFbxCamera::SetDefaultBackgroundColor(const KgeTVector& pColor) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (KFbxProperty* lHandle = lBody ? FindPropertyHandleOf(lBody->mBackgroundColor) : nullptr) {
    const fbxDouble3 lColor(pColor.x, pColor.y, pColor.z);
    lHandle->Set(&lColor, eFbxDouble3);
  }
  const double lValues[3] = {pColor.x, pColor.y, pColor.z};
  for (int i = 0; i < 3; ++i) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), kBackgroundColor, kAxes[i])) {
      lCurve->SetValue(static_cast<float>(lValues[i]));
    }
  }
}

// --- optics -----------------------------------------------------------------------------------

double KFbxCamera::GetApertureMillimetres() const {
  if (GetApertureMode() == eVERTICAL) return GetFilmHeight() * 25.4;
  return GetFilmWidth() * 25.4 * GetFilmSqueezeRatio();
}

double KFbxCamera::ComputeFieldOfView(double pFocalLength) const {
  if (pFocalLength == 0.0) return 0.0;
  return 2.0 * std::atan(GetApertureMillimetres() / pFocalLength * 0.5) * 57.29577951308232;
}

double KFbxCamera::ComputeFocalLength(double pAngleOfView) const {
  if (pAngleOfView == 0.0) return 0.0;
  return GetApertureMillimetres() / std::tan(pAngleOfView * 0.017453292519943295 * 0.5) * 0.5;
}

void KFbxCamera::SetNearPlane(double pDistance) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  lBody->mNearPlane.StoreValue(Clamped(pDistance, 0.001, 600000.0));
  if (lBody->mFarPlane.GetStoredValue() < lBody->mNearPlane.GetStoredValue()) {
    lBody->mFarPlane.StoreValue(lBody->mNearPlane.GetStoredValue());
  }
}

void KFbxCamera::SetFarPlane(double pDistance) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  lBody->mFarPlane.StoreValue(Clamped(pDistance, 0.001, 600000.0));
  if (lBody->mNearPlane.GetStoredValue() > lBody->mFarPlane.GetStoredValue()) {
    lBody->mNearPlane.StoreValue(lBody->mFarPlane.GetStoredValue());
  }
}

double KFbxCamera::GetNearPlane() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  return lBody ? lBody->mNearPlane.GetStoredValue() : 0.0;
}

double KFbxCamera::GetFarPlane() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  return lBody ? lBody->mFarPlane.GetStoredValue() : 0.0;
}

// --- background -------------------------------------------------------------------------------

void KFbxCamera::SetBackgroundFileName(const char* pName) { mBackgroundFileName = pName ? pName : ""; }

const char* KFbxCamera::GetBackgroundFileName() const {
  return mBackgroundFileName.IsEmpty() ? nullptr : mBackgroundFileName.Buffer();
}

void KFbxCamera::SetBackgroundMediaName(const char* pName) {
  mBackgroundMediaName = pName ? pName : "";
}

const char* KFbxCamera::GetBackgroundMediaName() const {
  return mBackgroundMediaName.IsEmpty() ? nullptr : mBackgroundMediaName.Buffer();
}

void KFbxCamera::SetBackgroundPlacementOptions(int pOptions) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  lBody->mFitImage.StoreValue((pOptions & eFIT) != 0);
  lBody->mCenter.StoreValue((pOptions & eCENTER) != 0);
  lBody->mKeepRatio.StoreValue((pOptions & eKEEP_RATIO) != 0);
  lBody->mCrop.StoreValue((pOptions & eCROP) != 0);
}

int KFbxCamera::GetBackgroundPlacementOptions() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return 0;
  return (lBody->mFitImage.GetStoredValue() ? eFIT : 0) |
         (lBody->mCenter.GetStoredValue() ? eCENTER : 0) |
         (lBody->mKeepRatio.GetStoredValue() ? eKEEP_RATIO : 0) |
         (lBody->mCrop.GetStoredValue() ? eCROP : 0);
}

// --- plain values -----------------------------------------------------------------------------

#define ZEVUDE_CAMERA_ACCESSORS(TYPE, NAME)                                          \
  void KFbxCamera::Set##NAME(TYPE pValue) {                                          \
    KFbxCamera_internal* lBody = GetCameraInternal();                                \
    if (lBody) lBody->m##NAME.StoreValue(static_cast<std::decay<decltype(lBody->m##NAME.GetStoredValue())>::type>(pValue)); \
  }                                                                                  \
  auto KFbxCamera::Get##NAME() const -> TYPE {                                      \
    KFbxCamera_internal* lBody = GetCameraInternal();                                \
    return lBody ? static_cast<TYPE>(lBody->m##NAME.GetStoredValue()) : TYPE();       \
  }
ZEVUDE_CAMERA_PLAIN_ACCESSORS(ZEVUDE_CAMERA_ACCESSORS)
#undef ZEVUDE_CAMERA_ACCESSORS

#define ZEVUDE_CAMERA_READER(TYPE, NAME)                                       \
  TYPE KFbxCamera::Get##NAME() const {                                         \
    KFbxCamera_internal* lBody = GetCameraInternal();                          \
    return lBody ? static_cast<TYPE>(lBody->m##NAME.GetStoredValue()) : TYPE(); \
  }
ZEVUDE_CAMERA_READER(double, FilmWidth)
ZEVUDE_CAMERA_READER(double, FilmHeight)
ZEVUDE_CAMERA_READER(double, FilmSqueezeRatio)
ZEVUDE_CAMERA_READER(KFbxCamera::ECameraApertureFormat, FilmFormatIndex)
ZEVUDE_CAMERA_READER(KFbxCamera::ECameraFormat, CameraFormat)
ZEVUDE_CAMERA_READER(KFbxCamera::ECameraAspectRatioMode, ResolutionMode)
ZEVUDE_CAMERA_READER(double, AspectW)
ZEVUDE_CAMERA_READER(double, AspectH)
ZEVUDE_CAMERA_READER(double, PixelAspectRatio)
#undef ZEVUDE_CAMERA_READER

void KFbxCamera::SetAudioColor(const KgeRGBAVector& pColor) {
  mAudioColor = KgeRGBAVector(Clamped(pColor.red, 0.0, 1.0), Clamped(pColor.green, 0.0, 1.0),
                              Clamped(pColor.blue, 0.0, 1.0), Clamped(pColor.alpha, 0.0, 1.0));
}

void KFbxCamera::SetRenderOptionsUsage(int pUsage) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  if (pUsage == eCAMERA_REAL_TIME) lBody->mUseRealTimeDOFAndAA.StoreValue(true);
  if (pUsage == eCAMERA_RENDER) lBody->mUseRealTimeDOFAndAA.StoreValue(false);
}

int KFbxCamera::GetRenderOptionsUsage() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  return lBody && lBody->mUseRealTimeDOFAndAA.GetStoredValue() ? eCAMERA_REAL_TIME
                                                                 : eCAMERA_RENDER;
}

KFbxCamera* KFbxNode::GetCamera() {
  return static_cast<KFbxCamera*>(GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eCAMERA));
}

}  // namespace zevude_2006_11_1
