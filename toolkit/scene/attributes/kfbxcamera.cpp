/*
 * Keeps a camera's settings in two places: plain members of KFbxCamera, and typed properties of a
 * KFbxCamera_internal body that the camera creates for itself. Eight single values and the
 * background colour can also have animation curves in a take; those of the default take are bound
 * to the properties, so the default getters and setters consult both. Position is not stored here
 * at all but read from and written to the node that holds the camera. The lens functions turn
 * focal length into field of view and back, using the film size and aperture mode held in the
 * body. The body can be absent, in which case setters do nothing and getters return a zero value.
 * CreateKObject makes the body first and then calls Reset to fill it.
 */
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
#include "scene/internal/kfbxnodechannels.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

using kfbxnode_internal::kAxes;
using kfbxnode_internal::kAxisColors;

namespace {

// Only its address is used here, by the type info below. It has a constant initializer, so it
// already holds zero when the registration underneath runs during static initialization.
int32_t gCameraInternalTypeId = 0;

// Runs once at program start, before main uses any camera. The type info is a function-local
// static, so calling ClassTypeInfo this early builds it on demand, whatever the order in which
// other files initialize.
const bool gKFbxCameraRegistered = [] {
  RegisterPlugType(&KFbxCamera_internal::ClassTypeInfo());
  return true;
}();

const char* const kBackgroundColor = "BackgroundColor";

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
// Indexed by the enum above, as are the colours below and lProperties in AddDefaultTakeChannels. A
// new channel needs an entry at the same position in all of them, before kChannelCount.
const char* const kChannelNames[kChannelCount] = {
    "FieldOfView",    "FieldOfViewX",   "FieldOfViewY", "FocalLength",
    "OpticalCenterX", "OpticalCenterY", "Roll",         "TurnTable"};
const float kChannelColors[kChannelCount][3] = {
    {0.55f, 0.55f, 0.81f}, {0.06f, 0.06f, 0.94f}, {0.04f, 0.04f, 0.4f},
    {0.7f, 0.4f, 0.5f},    {0.5f, 0.88f, 0.73f},  {0.13f, 0.56f, 0.34f},
    {0.13f, 0.18f, 0.4f},  {0.4f, 0.13f, 0.18f}};

// Both ends are included. A NaN fails both comparisons and comes back unchanged, so callers cannot
// count on the range for such input.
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

namespace {

// Starts from the node attribute's layout, so the inherited properties stay part of the camera's.
// The list macro is expanded with three different adders: named entries carry their own text,
// while typed and enum entries use the member's name as the text. The order of that list is the
// order in which the properties are added.
const KPropertyLayout* BuildCameraLayout() {
  KPropertyLayoutBuilder lBuilder(&KFbxNodeAttribute_internal::GetLayout());
#define ZEVUDE_CAMERA_NAMED(NAME, TEXT, TYPE) lBuilder.AddNamed(TEXT, TYPE);
#define ZEVUDE_CAMERA_TYPED(TYPE, NAME) lBuilder.AddMember<TYPE>(#NAME);
#define ZEVUDE_CAMERA_ENUM(NAME, NAMES) lBuilder.AddEnumMember(#NAME, &KFbxCamera::NAMES);
  ZEVUDE_CAMERA_PROPERTY_ORDER(ZEVUDE_CAMERA_NAMED, ZEVUDE_CAMERA_TYPED, ZEVUDE_CAMERA_ENUM)
#undef ZEVUDE_CAMERA_ENUM
#undef ZEVUDE_CAMERA_TYPED
#undef ZEVUDE_CAMERA_NAMED
  return lBuilder.Build();
}

}  // namespace

// The layout is built on the first call and shared by every camera body after that. Constructor
// and destructor must see the same one, because the destructor uses it to find the properties to
// destroy.
const KPropertyLayout& KFbxCamera_internal::GetLayout() {
  static const KPropertyLayout* const sLayout = BuildCameraLayout();
  return *sLayout;
}

KFbxCamera_internal::KFbxCamera_internal(KFbxObject* pOwner)
    : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxCameraRegistered;
  SetPropertyLayout(&GetLayout());
}

// A body that was disposed earlier carries the kPlugDisposed flag and skips that step, so it is
// not disposed twice. The work is done here and not left to the base destructor, because by then
// the camera part of the object is gone. The properties go last, after Dispose has finished with
// them.
KFbxCamera_internal::~KFbxCamera_internal() {
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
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

// Goes through the manager's class registry instead of calling new, and returns null without a
// manager. The cast is not checked at run time, so whatever is registered under ClassId has to be
// a KFbxCamera or derive from it.
KFbxCamera* KFbxCamera::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxCamera*>(
      pManager->CreateClass(ClassId, pName));
}

// Returns null when memory runs out. The body is made in a second step, after the constructor has
// finished; if only that step fails, the camera is still returned, without a body.
KFbxPlug* KFbxCamera::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxCamera* lCamera = new (std::nothrow) KFbxCamera(pManager, pName);
  if (lCamera) lCamera->CreateKObject();
  return lCamera;
}

KFbxClassId KFbxCamera::GetClassId() const { return ClassId; }

// Puts a camera body in place before calling the base version, and keeps a body that is already
// there. Reset runs on every call, so calling this again on a camera in use puts its values back
// to the defaults.
void KFbxCamera::CreateKObject() {
  if (!GetKObject()) {
    KFbxCamera_internal* lBody = new (std::nothrow) KFbxCamera_internal(this);
    // Ownership passes to the camera only if the body is adopted; otherwise it is still ours to
    // delete.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
  Reset();
}

// Callers must expect null. Those in this file test for it and then do nothing or return a neutral
// value.
KFbxCamera_internal* KFbxCamera::GetCameraInternal() const { return BodyOf<KFbxCamera_internal>(*this); }

// Only clone type 2 is supported; other types give null. The copy is made under the same manager
// with an empty name. While the clone has no node, the source's position is not carried over,
// since SetPosition has nowhere to write it.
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
  // The curves start from the camera's own values (the properties), so that
  // attaching keeps what was set before: the curves of the default take may
  // be the ones being made, and they drive the properties from then on.
  const fbxDouble3 lColor =
      GetStaticPropertyHandle(KFbxCamera_internal::kBackgroundColor).GetDouble3();
  // Maps each channel to its property, in the order of the channel enum.
  const int lProperties[kChannelCount] = {
      KFbxCamera_internal::kFieldOfView,    KFbxCamera_internal::kFieldOfViewX,
      KFbxCamera_internal::kFieldOfViewY,   KFbxCamera_internal::kFocalLength,
      KFbxCamera_internal::kOpticalCenterX, KFbxCamera_internal::kOpticalCenterY,
      KFbxCamera_internal::kRoll,           KFbxCamera_internal::kTurnTable};
  // Curves are added to whichever take is given, but only those of the default take are tied to
  // the properties. Another take gets the same starting values without driving the camera.
  const bool lBind = IsDefaultTakeName(pTakeNode->GetName());
  for (int i = 0; i < kChannelCount; ++i) {
    // Read before the curve is bound, since from then on the property follows the curve. The curve
    // stores a float, so some precision is lost here; CurveOrProperty makes up for that when the
    // value is read back.
    const double lValue = GetStaticPropertyHandle(lProperties[i]).GetDouble();
    KFCurve* lCurve =
        AddChannel(lRoot, kChannelNames[i], static_cast<float>(lValue), kChannelColors[i]);
    if (lBind) BindChannel(GetNode(), lBody->GetStaticProperty(lProperties[i]), 0, lCurve);
  }
  // The colour is a node with one curve per axis, each bound to its own component of a single
  // property. The single channels above use component 0.
  KFCurveNode* lBackground = lRoot->FindOrCreate(kBackgroundColor, false);
  for (int i = 0; i < 3; ++i) {
    KFCurve* lCurve =
        AddChannel(lBackground, kAxes[i], static_cast<float>(lColor[i]), kAxisColors[i]);
    if (lBind) {
      BindChannel(GetNode(), lBody->GetStaticProperty(KFbxCamera_internal::kBackgroundColor), i,
                  lCurve);
    }
  }
}

void KFbxCamera::RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  // The "BackgroundColor" curves stay in the take but no longer write into
  // this camera.
  UnbindProperties(GetNode(), GetKObject());
  // Done after the unbinding above, so that no property is still tied to a curve when the curve is
  // removed.
  KFCurveNode* lRoot = TakeRoot(pTakeNode);
  for (const char* lName : kChannelNames) RemoveChannel(lRoot, lName);
}

// --- value names ----------------------------------------------------------------------------

namespace {

// Any value outside the table, negative ones included, gives null, so callers must test before
// printing.
const char* NameAt(const char* const* pNames, int pCount, int pValue) {
  return pValue >= 0 && pValue < pCount ? pNames[pValue] : nullptr;
}

}  // namespace

// Defines one lookup function per list. A name's position is the value it stands for, so the order
// must follow the matching enum, and the size comes from the list itself. For example,
// GetGateFitName(3) gives "Fill Fit" and GetGateFitName(6) gives null. A null entry keeps its
// place: GetCameraFormatName(9) is null although 10 is "Full Screen".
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
  // Takes effect only when the camera sits on a node; see SetPosition.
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
  // Everything from here on lives in the body. Without one, the plain members above have still
  // been reset.
  if (!lBody) return;
  SetRollValue(0.0);
  SetTurnTableValue(0.0);
  // Properties reached by index through a generic handle. The values are doubles because Set is
  // told to read an eFbxDouble through the pointer.
  const struct {
    int mIndex;
    double mValue;
  } kNamed[] = {{KFbxCamera_internal::kFieldOfView, 40.0},
                {KFbxCamera_internal::kFieldOfViewX, 1.0},
                {KFbxCamera_internal::kFieldOfViewY, 1.0},
                {KFbxCamera_internal::kOpticalCenterX, 0.0},
                {KFbxCamera_internal::kOpticalCenterY, 0.0},
                {KFbxCamera_internal::kMotionBlurIntensity, 1.0},
                {KFbxCamera_internal::k2DMagnifierZoom, 100.0},
                {KFbxCamera_internal::k2DMagnifierX, 50.0},
                {KFbxCamera_internal::k2DMagnifierY, 50.0}};
  for (const auto& lNamed : kNamed) {
    GetStaticPropertyHandle(lNamed.mIndex).Set(&lNamed.mValue, eFbxDouble);
  }
  const fbxDouble3 lGrey(0.63, 0.63, 0.63);
  GetStaticPropertyHandle(KFbxCamera_internal::kBackgroundColor).Set(&lGrey, eFbxDouble3);
  lBody->DisplayTurnTableIcon().StoreValue(true);
  lBody->UseMotionBlur().StoreValue(false);
  lBody->UseRealTimeMotionBlur().StoreValue(true);
  lBody->ResolutionMode().StoreValue(eWINDOW_SIZE);
  lBody->GateFit().StoreValue(eNO_FIT);
  lBody->CameraFormat().StoreValue(eCUSTOM_FORMAT);
  lBody->AspectW().StoreValue(320.0);
  lBody->AspectH().StoreValue(200.0);
  lBody->PixelAspectRatio().StoreValue(1.0);
  lBody->UseFrameColor().StoreValue(false);
  lBody->FrameColor().StoreValue(KgeRGBVector(0.3, 0.3, 0.3));
  lBody->ShowName().StoreValue(true);
  lBody->ShowGrid().StoreValue(true);
  lBody->ShowOpticalCenter().StoreValue(false);
  lBody->ShowAzimut().StoreValue(true);
  lBody->ShowTimeCode().StoreValue(false);
  // Stored directly, without the mutual adjustment made by SetNearPlane and SetFarPlane, so the
  // two defaults must themselves keep near below far.
  lBody->NearPlane().StoreValue(10.0);
  lBody->FarPlane().StoreValue(4000.0);
  lBody->ViewFrustum().StoreValue(true);
  lBody->ViewFrustumNearFarPlane().StoreValue(false);
  lBody->ViewFrustumBackPlaneMode().StoreValue(eWHEN_MEDIA);
  lBody->BackPlaneDistance().StoreValue(100.0);
  lBody->BackPlaneDistanceMode().StoreValue(eRELATIVE_TO_INTEREST);
  lBody->ViewCameraToLookAt().StoreValue(true);
  lBody->LockMode().StoreValue(false);
  lBody->FitImage().StoreValue(false);
  lBody->Crop().StoreValue(false);
  lBody->Center().StoreValue(true);
  lBody->KeepRatio().StoreValue(true);
  lBody->BackgroundMode().StoreValue(eBACKGROUND);
  lBody->BackgroundAlphaTreshold().StoreValue(0.5);
  lBody->ForegroundTransparent().StoreValue(true);
  lBody->DisplaySafeArea().StoreValue(false);
  lBody->SafeAreaDisplayStyle().StoreValue(eSQUARE);
  lBody->SafeAreaAspectRatio().StoreValue(1.33333333333333);
  lBody->Use2DMagnifierZoom().StoreValue(false);
  lBody->CameraProjectionType().StoreValue(ePERSPECTIVE);
  lBody->UseRealTimeDOFAndAA().StoreValue(false);
  lBody->UseDepthOfField().StoreValue(false);
  lBody->FocusSource().StoreValue(eCAMERA_INTEREST);
  lBody->FocusAngle().StoreValue(3.5);
  lBody->FocusDistance().StoreValue(200.0);
  lBody->UseAntialiasing().StoreValue(false);
  lBody->AntialiasingIntensity().StoreValue(0.77777);
  lBody->UseAccumulationBuffer().StoreValue(false);
  lBody->FrameSamplingCount().StoreValue(7);
  // Film format and aperture mode have to be set before the focal length, because
  // ComputeFocalLength reads the film size and the mode from the body. The mode is vertical, so
  // the film height is the side that counts.
  SetApertureFormat(e35MM_TV_PROJECTION);
  lBody->ApertureMode().StoreValue(eVERTICAL);
  // The angle must match the FieldOfView default set above, or the two lens values would disagree
  // after a reset.
  const double lFocalLength = ComputeFocalLength(40.0);
  GetStaticPropertyHandle(KFbxCamera_internal::kFocalLength).Set(&lFocalLength, eFbxDouble);
}

// Copies everything through values, so the two cameras share nothing afterwards. Copying a camera
// onto itself is a no-op. The body's properties are copied only if both cameras have a body, while
// the plain members are copied regardless.
KFbxCamera& KFbxCamera::Copy(const KFbxCamera& pOther) {
  if (&pOther == this) return *this;
  mUpVector = pOther.mUpVector;
  mInterestPosition = pOther.mInterestPosition;
  SetPosition(pOther.GetPosition());
  // The default roll and turntable getters pass no channel, so these two come from the source's
  // properties and not from its curves.
  SetRollValue(pOther.GetDefaultRoll());
  SetTurnTableValue(pOther.GetDefaultTurnTable());
  SetDefaultBackgroundColor(pOther.GetDefaultBackgroundColor());
  KFbxCamera_internal* lFrom = pOther.GetCameraInternal();
  KFbxCamera_internal* lTo = GetCameraInternal();
  if (lFrom && lTo) {
// Copies the stored value as it is, with no clamping or adjustment. That is why the near and far
// planes can go one after the other: the setters would move one while setting the other.
#define ZEVUDE_CAMERA_COPY(NAME) lTo->NAME().StoreValue(lFrom->NAME().GetStoredValue());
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
      int mIndex;
      const char* mName;
    };
    static const Channel kOptics[] = {
        {KFbxCamera_internal::kFieldOfView, "FieldOfView"},
        {KFbxCamera_internal::kFieldOfViewX, "FieldOfViewX"},
        {KFbxCamera_internal::kFieldOfViewY, "FieldOfViewY"},
        {KFbxCamera_internal::kFocalLength, "FocalLength"},
        {KFbxCamera_internal::kOpticalCenterX, "OpticalCenterX"},
        {KFbxCamera_internal::kOpticalCenterY, "OpticalCenterY"}};
    // Calls SetDefaultChannel directly and so skips the limits in SetDefaultFieldOfView: a source
    // angle of 0.5 arrives as 0.5, where that setter would store 1. The value read is the source's
    // curve if it has one in the default take.
    for (const Channel& lChannel : kOptics) {
      SetDefaultChannel(lChannel.mIndex, lChannel.mName,
                        pOther.GetDefaultChannel(lChannel.mIndex, lChannel.mName));
    }
    // These four have no take channel, so copying the property is enough.
    for (int lIndex : {KFbxCamera_internal::kMotionBlurIntensity,
                       KFbxCamera_internal::k2DMagnifierZoom, KFbxCamera_internal::k2DMagnifierX,
                       KFbxCamera_internal::k2DMagnifierY}) {
      KFbxProperty lTarget = GetStaticPropertyHandle(lIndex);
      lTarget.CopyValue(pOther.GetStaticPropertyHandle(lIndex));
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

// The fourth component tells the cases apart: it is 1 for a real position and 0 when the camera
// has no node.
KgeTVector KFbxCamera::GetPosition() const {
  KFbxNode* lNode = GetNode();
  if (!lNode) return KgeTVector(0.0, 0.0, 0.0, 0.0);
  const fbxDouble3 lTranslation = lNode->GetLclTranslation();
  return KgeTVector(lTranslation[0], lTranslation[1], lTranslation[2], 1.0);
}

// --- animatable defaults ---------------------------------------------------------------------

namespace {

// A channel's default: the curve's value (a float), or the property's when
// the curve holds just that value as a float, so that a double set on the
// camera is not given back rounded.
double CurveOrProperty(const KFCurve& pCurve, double pProperty) {
  const float lValue = pCurve.GetValue();
  return lValue == static_cast<float>(pProperty) ? pProperty : lValue;
}

}  // namespace

// A null channel name means the property alone decides, even if a curve exists.
double KFbxCamera::GetDefaultChannel(int pIndex, const char* pChannel) const {
  const double lProperty = GetStaticPropertyHandle(pIndex).GetDouble();
  if (pChannel) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), pChannel)) {
      return CurveOrProperty(*lCurve, lProperty);
    }
  }
  return lProperty;
}

// Writes both places. The property receives the full double and the curve a float, which is the
// pair CurveOrProperty recognizes on reading.
void KFbxCamera::SetDefaultChannel(int pIndex, const char* pChannel, double pValue) {
  GetStaticPropertyHandle(pIndex).Set(&pValue, eFbxDouble);
  if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), pChannel)) {
    lCurve->SetValue(static_cast<float>(pValue));
  }
}

// The getter looks for the curve given by CHANNEL, while the setter uses the property's own name.
// Roll and TurnTable pass nullptr, so their getters read the property alone, but their setters
// also write a curve of that name if the default take has one.
#define ZEVUDE_CAMERA_DEFAULT(NAME, CHANNEL, SETTER_VALUE)                                \
  double KFbxCamera::GetDefault##NAME() const {                                         \
    return GetDefaultChannel(KFbxCamera_internal::k##NAME, CHANNEL);                    \
  }                                                                                     \
  void KFbxCamera::SetDefault##NAME(double pValue) {                                    \
    SetDefaultChannel(KFbxCamera_internal::k##NAME, #NAME, SETTER_VALUE);               \
  }
// Angles are held between 1 and 179 degrees because ComputeFocalLength divides by the tangent of
// half the angle: that is zero at 0 degrees and grows without bound towards 180.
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
  // The property supplies all three components first, then each one that has a curve is replaced.
  // A colour with only some of its curves therefore still comes back complete.
  const fbxDouble3 lStored =
      GetStaticPropertyHandle(KFbxCamera_internal::kBackgroundColor).GetDouble3();
  double lValues[3] = {lStored[0], lStored[1], lStored[2]};
  for (int i = 0; i < 3; ++i) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), kBackgroundColor, kAxes[i])) {
      lValues[i] = CurveOrProperty(*lCurve, lStored[i]);
    }
  }
  return KgeTVector(lValues[0], lValues[1], lValues[2], 1.0);
}

void KFbxCamera::SetDefaultBackgroundColor(const KgeTVector& pColor) {
  // The fourth component of the given colour is ignored; the getter always reports 1 for it.
  const fbxDouble3 lColor(pColor.x, pColor.y, pColor.z);
  GetStaticPropertyHandle(KFbxCamera_internal::kBackgroundColor).Set(&lColor, eFbxDouble3);
  const double lValues[3] = {pColor.x, pColor.y, pColor.z};
  for (int i = 0; i < 3; ++i) {
    if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), kBackgroundColor, kAxes[i])) {
      lCurve->SetValue(static_cast<float>(lValues[i]));
    }
  }
}

// --- optics -----------------------------------------------------------------------------------

double KFbxCamera::GetApertureMillimetres() const {
  return GetApertureMillimetres(GetFilmWidth(), GetFilmHeight(), GetFilmSqueezeRatio());
}

double KFbxCamera::GetApertureMillimetres(double pFilmWidth, double pFilmHeight,
                                          double pSqueezeRatio) const {
  if (GetApertureMode() == eVERTICAL) return pFilmHeight * 25.4;
  return pFilmWidth * 25.4 * pSqueezeRatio;
}

double KFbxCamera::ComputeFieldOfView(double pFocalLength) const {
  return ComputeFieldOfView(pFocalLength, GetFilmWidth(), GetFilmHeight(), GetFilmSqueezeRatio());
}

double KFbxCamera::ComputeFocalLength(double pAngleOfView) const {
  return ComputeFocalLength(pAngleOfView, GetFilmWidth(), GetFilmHeight(), GetFilmSqueezeRatio());
}

double KFbxCamera::ComputeFieldOfView(double pFocalLength, double pFilmWidth, double pFilmHeight,
                                      double pSqueezeRatio) const {
  // Without this test, the division would give infinity and the result would be 180 degrees
  // instead of 0.
  if (pFocalLength == 0.0) return 0.0;
  const double lAperture = GetApertureMillimetres(pFilmWidth, pFilmHeight, pSqueezeRatio);
  // Half the aperture over the focal length is the tangent of half the angle; the last factor
  // turns radians into degrees. With an aperture of 25.4 mm and a focal length of 25.4 mm, this is
  // 2 * atan(0.5), about 53.13 degrees.
  return 2.0 * std::atan(lAperture / pFocalLength * 0.5) * 57.29577951308232;
}

double KFbxCamera::ComputeFocalLength(double pAngleOfView, double pFilmWidth, double pFilmHeight,
                                      double pSqueezeRatio) const {
  // The tangent would be zero and the division would not give a finite length.
  if (pAngleOfView == 0.0) return 0.0;
  const double lAperture = GetApertureMillimetres(pFilmWidth, pFilmHeight, pSqueezeRatio);
  // The inverse of the formula in ComputeFieldOfView. An aperture of 25.4 mm and an angle of 40
  // degrees give 25.4 / tan(20) / 2, about 34.9 mm.
  return lAperture / std::tan(pAngleOfView * 0.017453292519943295 * 0.5) * 0.5;
}

// The aperture mode decides which value is the source and which is derived, so the returned pair
// always agrees. The separate X and Y fields of view are not consulted.
void KFbxCamera::ComputeLens(double& pFieldOfView, double& pFocalLength) const {
  if (GetApertureMode() == eFOCAL_LENGTH) {
    pFocalLength = GetDefaultFocalLength();
    pFieldOfView = ComputeFieldOfView(pFocalLength);
  } else {
    pFieldOfView = GetDefaultFieldOfView();
    pFocalLength = ComputeFocalLength(pFieldOfView);
  }
}

// Keeps near from passing far by pushing far along. With far at 4000, a near of 5000 moves far to
// 5000 as well, and a near of 0 is stored as 0.001. The comparison uses the clamped value, not the
// argument.
void KFbxCamera::SetNearPlane(double pDistance) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  lBody->NearPlane().StoreValue(Clamped(pDistance, 0.001, 600000.0));
  if (lBody->FarPlane().GetStoredValue() < lBody->NearPlane().GetStoredValue()) {
    lBody->FarPlane().StoreValue(lBody->NearPlane().GetStoredValue());
  }
}

// The mirror of SetNearPlane: near is pulled down to the new far distance. With near at 10, a far
// of 5 leaves both at 5.
void KFbxCamera::SetFarPlane(double pDistance) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  lBody->FarPlane().StoreValue(Clamped(pDistance, 0.001, 600000.0));
  if (lBody->NearPlane().GetStoredValue() > lBody->FarPlane().GetStoredValue()) {
    lBody->NearPlane().StoreValue(lBody->FarPlane().GetStoredValue());
  }
}

double KFbxCamera::GetNearPlane() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  return lBody ? lBody->NearPlane().GetStoredValue() : 0.0;
}

double KFbxCamera::GetFarPlane() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  return lBody ? lBody->FarPlane().GetStoredValue() : 0.0;
}

// --- background -------------------------------------------------------------------------------

void KFbxCamera::SetBackgroundFileName(const char* pName) { mBackgroundFileName = pName ? pName : ""; }

// An empty name is reported as null, so a name set to null and one set to "" look the same to
// callers. The pointer refers to the camera's own string; copy the text if it must outlive the
// next change of the name.
const char* KFbxCamera::GetBackgroundFileName() const {
  return mBackgroundFileName.IsEmpty() ? nullptr : mBackgroundFileName.Buffer();
}

// Null is stored as an empty name, which GetBackgroundMediaName reports as null again.
void KFbxCamera::SetBackgroundMediaName(const char* pName) {
  mBackgroundMediaName = pName ? pName : "";
}

const char* KFbxCamera::GetBackgroundMediaName() const {
  return mBackgroundMediaName.IsEmpty() ? nullptr : mBackgroundMediaName.Buffer();
}

// Replaces all four flags at once: one missing from pOptions is switched off, and 0 clears them
// all. To change a single flag, start from GetBackgroundPlacementOptions.
void KFbxCamera::SetBackgroundPlacementOptions(int pOptions) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  lBody->FitImage().StoreValue((pOptions & eFIT) != 0);
  lBody->Center().StoreValue((pOptions & eCENTER) != 0);
  lBody->KeepRatio().StoreValue((pOptions & eKEEP_RATIO) != 0);
  lBody->Crop().StoreValue((pOptions & eCROP) != 0);
}

int KFbxCamera::GetBackgroundPlacementOptions() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return 0;
  return (lBody->FitImage().GetStoredValue() ? eFIT : 0) |
         (lBody->Center().GetStoredValue() ? eCENTER : 0) |
         (lBody->KeepRatio().GetStoredValue() ? eKEEP_RATIO : 0) |
         (lBody->Crop().GetStoredValue() ? eCROP : 0);
}

// --- plain values -----------------------------------------------------------------------------

#define ZEVUDE_CAMERA_ACCESSORS(TYPE, NAME)                                          \
  void KFbxCamera::Set##NAME(TYPE pValue) {                                          \
    KFbxCamera_internal* lBody = GetCameraInternal();                                \
    if (lBody) lBody->NAME().StoreValue(static_cast<std::decay<decltype(lBody->NAME().GetStoredValue())>::type>(pValue)); \
  }                                                                                  \
  auto KFbxCamera::Get##NAME() const -> TYPE {                                      \
    KFbxCamera_internal* lBody = GetCameraInternal();                                \
    return lBody ? static_cast<TYPE>(lBody->NAME().GetStoredValue()) : TYPE();        \
  }
// Makes a setter and getter for each entry of the list. The setter casts to the type the property
// stores, with references stripped, so an enum can be kept in a different type, and it stores the
// value without any range check. Without a body, the getter returns the type's zero value.
ZEVUDE_CAMERA_PLAIN_ACCESSORS(ZEVUDE_CAMERA_ACCESSORS)
#undef ZEVUDE_CAMERA_ACCESSORS

#define ZEVUDE_CAMERA_READER(TYPE, NAME)                                       \
  TYPE KFbxCamera::Get##NAME() const {                                         \
    KFbxCamera_internal* lBody = GetCameraInternal();                          \
    return lBody ? static_cast<TYPE>(lBody->NAME().GetStoredValue()) : TYPE(); \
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
  // Each component, alpha included, is held between 0 and 1, so 1.5 becomes 1.
  mAudioColor = KgeRGBAVector(Clamped(pColor.red, 0.0, 1.0), Clamped(pColor.green, 0.0, 1.0),
                              Clamped(pColor.blue, 0.0, 1.0), Clamped(pColor.alpha, 0.0, 1.0));
}

// Both options share one boolean property. Any other value of pUsage leaves it unchanged.
void KFbxCamera::SetRenderOptionsUsage(int pUsage) {
  KFbxCamera_internal* lBody = GetCameraInternal();
  if (!lBody) return;
  if (pUsage == eCAMERA_REAL_TIME) lBody->UseRealTimeDOFAndAA().StoreValue(true);
  if (pUsage == eCAMERA_RENDER) lBody->UseRealTimeDOFAndAA().StoreValue(false);
}

int KFbxCamera::GetRenderOptionsUsage() const {
  KFbxCamera_internal* lBody = GetCameraInternal();
  // A camera without a body also reports eCAMERA_RENDER.
  return lBody && lBody->UseRealTimeDOFAndAA().GetStoredValue() ? eCAMERA_REAL_TIME
                                                                 : eCAMERA_RENDER;
}

// A method of KFbxNode, but the downcast needs the full definition of KFbxCamera, which is
// available here. A null attribute stays null through the cast, so callers must test the result.
KFbxCamera* KFbxNode::GetCamera() {
  return static_cast<KFbxCamera*>(GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eCAMERA));
}

}  // namespace zevude_2006_11_1
