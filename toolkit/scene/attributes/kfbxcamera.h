#ifndef ZEVUDE_SCENE_ATTRIBUTES_KFBXCAMERA_H
#define ZEVUDE_SCENE_ATTRIBUTES_KFBXCAMERA_H

#include <cstdint>

#include "core/base/kgecolor.h"
#include "core/base/kgevector.h"
#include "core/base/kstring.h"
#include "scene/nodes/kfbxnodeattribute.h"

namespace zevude_2006_11_1 {

// The 53 typed properties of a camera, in four runs between its named
// properties: P(value type, name) for plain values, E(name, value-name
// function of KFbxCamera) for enumerations (kept as 32-bit ints).
#define ZEVUDE_CAMERA_PROPERTIES_1(P, E) P(bool, DisplayTurnTableIcon)
#define ZEVUDE_CAMERA_PROPERTIES_2(P, E)                                     \
  P(bool, UseMotionBlur) P(bool, UseRealTimeMotionBlur)                      \
  E(ResolutionMode, GetAspectRatioModeName) E(ApertureMode, GetApertureModeName) \
  E(GateFit, GetGateFitName)
#define ZEVUDE_CAMERA_PROPERTIES_3(P, E)                                                  \
  E(CameraFormat, GetCameraFormatName) P(double, AspectW) P(double, AspectH)              \
  P(double, PixelAspectRatio) P(bool, UseFrameColor) P(KgeRGBVector, FrameColor)          \
  P(bool, ShowName) P(bool, ShowGrid) P(bool, ShowOpticalCenter) P(bool, ShowAzimut)      \
  P(bool, ShowTimeCode) P(double, NearPlane) P(double, FarPlane) P(double, FilmWidth)     \
  P(double, FilmHeight) P(double, FilmAspectRatio) P(double, FilmSqueezeRatio)            \
  E(FilmFormatIndex, GetApertureFormatName) P(bool, ViewFrustum)                          \
  P(bool, ViewFrustumNearFarPlane) E(ViewFrustumBackPlaneMode, GetBackgroundDisplayModeName) \
  P(double, BackPlaneDistance) E(BackPlaneDistanceMode, GetBackgroundDistanceModeName)   \
  P(bool, ViewCameraToLookAt) P(bool, LockMode) P(bool, LockInterestNavigation)           \
  P(bool, FitImage) P(bool, Crop) P(bool, Center) P(bool, KeepRatio)                      \
  E(BackgroundMode, GetBackgroundDrawingModeName) P(double, BackgroundAlphaTreshold)      \
  P(bool, ForegroundTransparent) P(bool, DisplaySafeArea)                                 \
  E(SafeAreaDisplayStyle, GetSafeAreaStyleName) P(double, SafeAreaAspectRatio)            \
  P(bool, Use2DMagnifierZoom)
#define ZEVUDE_CAMERA_PROPERTIES_4(P, E)                                               \
  E(CameraProjectionType, GetProjectionTypeName) P(bool, UseRealTimeDOFAndAA)          \
  P(bool, UseDepthOfField) E(FocusSource, GetFocusDistanceSourceName)                  \
  P(double, FocusAngle) P(double, FocusDistance) P(bool, UseAntialiasing)              \
  P(double, AntialiasingIntensity) P(bool, UseAccumulationBuffer)                      \
  P(int32_t, FrameSamplingCount)
#define ZEVUDE_CAMERA_PROPERTIES(P, E)                                      \
  ZEVUDE_CAMERA_PROPERTIES_1(P, E) ZEVUDE_CAMERA_PROPERTIES_2(P, E)         \
  ZEVUDE_CAMERA_PROPERTIES_3(P, E) ZEVUDE_CAMERA_PROPERTIES_4(P, E)

// The camera's properties in their list order after the attribute's
// "Color": N(name, text, data-type name) a named animatable property, then
// the four runs of typed ones between them.
#define ZEVUDE_CAMERA_NAMED_1(N)                                                \
  N(Roll, "Roll", "Roll") N(FieldOfView, "FieldOfView", "FieldOfView")          \
  N(FieldOfViewX, "FieldOfViewX", "FieldOfView")                                \
  N(FieldOfViewY, "FieldOfViewY", "FieldOfView")                                \
  N(OpticalCenterX, "OpticalCenterX", "Real") N(OpticalCenterY, "OpticalCenterY", "Real") \
  N(BackgroundColor, "BackgroundColor", "Color") N(TurnTable, "TurnTable", "Real")
#define ZEVUDE_CAMERA_NAMED_2(N) N(MotionBlurIntensity, "Motion Blur Intensity", "Real")
#define ZEVUDE_CAMERA_NAMED_3(N) N(FocalLength, "FocalLength", "Real")
#define ZEVUDE_CAMERA_NAMED_4(N)                                                  \
  N(2DMagnifierZoom, "2D Magnifier Zoom", "Real") N(2DMagnifierX, "2D Magnifier X", "Real") \
  N(2DMagnifierY, "2D Magnifier Y", "Real")
#define ZEVUDE_CAMERA_PROPERTY_ORDER(N, P, E)                                    \
  ZEVUDE_CAMERA_NAMED_1(N) ZEVUDE_CAMERA_PROPERTIES_1(P, E) ZEVUDE_CAMERA_NAMED_2(N) \
  ZEVUDE_CAMERA_PROPERTIES_2(P, E) ZEVUDE_CAMERA_NAMED_3(N) ZEVUDE_CAMERA_PROPERTIES_3(P, E) \
  ZEVUDE_CAMERA_NAMED_4(N) ZEVUDE_CAMERA_PROPERTIES_4(P, E)

// The implementation object of a camera: its 66 properties after the
// attribute's "Color", the static properties of the camera's layout.
// Thirteen are made by name and data-type name (animatable): "Roll",
// "FieldOfView", "FieldOfViewX", "FieldOfViewY", "OpticalCenterX",
// "OpticalCenterY", "BackgroundColor", "TurnTable", "Motion Blur Intensity",
// "FocalLength", "2D Magnifier Zoom", "2D Magnifier X", "2D Magnifier Y".
// The other 53 are bound to a Set and Get pair each, which store and return
// the value unchecked; they hold zero until the camera's Reset.
class KFbxCamera_internal : public KFbxNodeAttribute_internal {
 public:
  // The index of each property in the list (and the layout).
  enum EProperty {
    kFirstCameraProperty = kAttributePropertyCount - 1,
#define ZEVUDE_CAMERA_INDEX(NAME, ...) k##NAME,
#define ZEVUDE_CAMERA_TYPED_INDEX(TYPE, NAME) k##NAME,
    ZEVUDE_CAMERA_PROPERTY_ORDER(ZEVUDE_CAMERA_INDEX, ZEVUDE_CAMERA_TYPED_INDEX,
                                 ZEVUDE_CAMERA_INDEX)
#undef ZEVUDE_CAMERA_TYPED_INDEX
#undef ZEVUDE_CAMERA_INDEX
    kCameraPropertyCount
  };

  explicit KFbxCamera_internal(KFbxObject* pOwner);
  ~KFbxCamera_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;
  // The camera's layout, built on first use.
  static const KPropertyLayout& GetLayout();

#define ZEVUDE_CAMERA_ENUM_PAIR(NAME, NAMES) ZEVUDE_STATIC_ACCESSORS(int32_t, NAME)
  ZEVUDE_CAMERA_PROPERTIES(ZEVUDE_STATIC_ACCESSORS, ZEVUDE_CAMERA_ENUM_PAIR)
#undef ZEVUDE_CAMERA_ENUM_PAIR
};

// A camera (attribute type 7): projection, field of view and focal length,
// film back and resolution, clipping planes, background media and display,
// safe areas, display switches, depth of field and antialiasing. Most
// settings are properties of the implementation object, reachable by name
// and through the accessors below; the position is the default local
// translation of the node the camera is attached to.
//
// Field of view, optical centres, focal length, roll, turn table and the
// background colour are animated in every take of the camera's node; the
// default-value accessors go through the curves of the node's take 0 while
// the camera is attached and through the properties otherwise; a curve that
// holds its property's value as a float gives the property's double.
class KFbxCamera : public KFbxNodeAttribute {
 public:
  enum ECameraAspectRatioMode : int {
    eWINDOW_SIZE = 0,
    eFIXED_RATIO = 1,
    eFIXED_RESOLUTION = 2,
    eFIXED_WIDTH = 3,
    eFIXED_HEIGHT = 4,
  };
  // 3 is the focal-length mode of some files: stored as given and treated
  // like the horizontal modes; it has no value name.
  enum ECameraApertureMode : int {
    eHORIZONTAL_AND_VERTICAL = 0,
    eHORIZONTAL = 1,
    eVERTICAL = 2,
    eFOCAL_LENGTH = 3,
  };
  enum ECameraGateFit : int {
    eNO_FIT = 0,
    eVERTICAL_FIT = 1,
    eHORIZONTAL_FIT = 2,
    eFILL_FIT = 3,
    eOVERSCAN_FIT = 4,
    eSTRETCH_FIT = 5,
  };
  enum ECameraFormat : int {
    eCUSTOM_FORMAT = 0,
    eD1_NTSC = 1,
    eNTSC = 2,
    ePAL = 3,
    eD1_PAL = 4,
    eHD = 5,
    e640x480 = 6,
    e320x200 = 7,
    e320x240 = 8,
    eFULL_SCREEN = 10,
  };
  enum ECameraApertureFormat : int {
    eCUSTOM_APERTURE_FORMAT = 0,
    e16MM_THEATRICAL = 1,
    eSUPER_16MM = 2,
    e35MM_ACADEMY = 3,
    e35MM_TV_PROJECTION = 4,
    e35MM_FULL_APERTURE = 5,
    e35MM_185_PROJECTION = 6,
    e35MM_ANAMORPHIC = 7,
    e70MM_PROJECTION = 8,
    eVISTAVISION = 9,
    eDYNAVISION = 10,
    eIMAX = 11,
  };
  enum ECameraBackgroundDisplayMode : int { eDISABLED = 0, eALWAYS = 1, eWHEN_MEDIA = 2 };
  enum ECameraBackgroundDistanceMode : int {
    eRELATIVE_TO_INTEREST = 0,
    eRELATIVE_TO_CAMERA = 1,
  };
  enum ECameraBackgroundDrawingMode : int {
    eBACKGROUND = 0,
    eFOREGROUND = 1,
    eBACKGROUND_AND_FOREGROUND = 2,
  };
  enum ECameraSafeAreaStyle : int { eROUND = 0, eSQUARE = 1 };
  enum ECameraProjectionType : int { ePERSPECTIVE = 0, eORTHOGONAL = 1 };
  enum ECameraFocusDistanceSource : int { eCAMERA_INTEREST = 0, eSPECIFIC_DISTANCE = 1 };
  // The bits of the background placement options.
  enum { eFIT = 1, eCENTER = 2, eKEEP_RATIO = 4, eCROP = 8 };
  // The render-options usage.
  enum { eCAMERA_REAL_TIME = 0, eCAMERA_RENDER = 1 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new camera made by pManager's class factory; null for a null manager
  // or while the class cannot be created.
  static KFbxCamera* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the implementation object with its 66 properties, then Reset and
  // a handle for every property.
  void CreateKObject() override;
  // Clone type 2: a new camera with an empty name holding every value of
  // this one but "LockInterestNavigation" (through Copy); null otherwise.
  KFbxObject* Clone(int pCloneType) override;
  KString GetTypeName() const override { return KString("Camera"); }
  // "Camera".
  KStringList GetTypeFlags() const override;
  int GetAttributeType() const override { return eCAMERA; }
  // Channels "FieldOfView", "FieldOfViewX", "FieldOfViewY", "FocalLength",
  // "OpticalCenterX", "OpticalCenterY", "Roll", "TurnTable" and
  // "BackgroundColor" ("X", "Y", "Z"); bound to the properties in the take
  // "Default" (any letter case).
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // Removes the eight single channels; "BackgroundColor" stays (unbound).
  void RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // The channels take their start values and bindings from
  // AddDefaultTakeChannels; the property values are not copied into them
  // (0).
  int BindPropertiesToTakeNode(KFbxTakeNode*) override { return 0; }

  // Value names of the enumerations; null for a value without a name.
  static const char* GetAspectRatioModeName(int pValue);
  static const char* GetApertureModeName(int pValue);
  static const char* GetGateFitName(int pValue);
  static const char* GetCameraFormatName(int pValue);
  static const char* GetApertureFormatName(int pValue);
  static const char* GetBackgroundDisplayModeName(int pValue);
  static const char* GetBackgroundDistanceModeName(int pValue);
  static const char* GetBackgroundDrawingModeName(int pValue);
  static const char* GetSafeAreaStyleName(int pValue);
  static const char* GetProjectionTypeName(int pValue);
  static const char* GetFocusDistanceSourceName(int pValue);

  // Whole camera.
  // Every default; see the class defaults. An attached camera moves its node
  // to (0, 0, -50).
  void Reset();
  // Copies every value of the other camera (the optics through the default
  // take's curves when attached) but "LockInterestNavigation" and the name.
  // Returns this.
  KFbxCamera& Copy(const KFbxCamera& pOther);

  // Position and orientation.
  // Sets the attached node's default local translation; nothing unattached.
  void SetPosition(const KgeTVector& pPosition);
  // That translation; zero unattached.
  KgeTVector GetPosition() const;
  void SetUpVector(const KgeTVector& pVector) { mUpVector = pVector; }
  KgeTVector GetUpVector() const { return mUpVector; }
  void SetInterestPosition(const KgeTVector& pPosition) { mInterestPosition = pPosition; }
  KgeTVector GetInterestPosition() const { return mInterestPosition; }

  // Animatable defaults. The field-of-view setters clamp to [1, 179].
  // "FieldOfView" is an angle in degrees across the aperture that
  // "ApertureMode" names (GetApertureMode): eVERTICAL, a new camera's mode,
  // makes it the vertical angle (across the film height); eHORIZONTAL (and
  // eFOCAL_LENGTH) the horizontal angle (across the film width times the
  // squeeze ratio). In eHORIZONTAL_AND_VERTICAL the camera has two angles,
  // "FieldOfViewX" horizontal and "FieldOfViewY" vertical, and
  // "FieldOfView" is not used. ComputeFieldOfView and ComputeFocalLength
  // convert with the same aperture; no setter keeps "FieldOfView" and
  // "FocalLength" in step.
  double GetDefaultFieldOfView() const;
  double GetDefaultFieldOfViewX() const;
  double GetDefaultFieldOfViewY() const;
  double GetDefaultOpticalCenterX() const;
  double GetDefaultOpticalCenterY() const;
  double GetDefaultFocalLength() const;
  // Roll and turn table: always the property.
  double GetDefaultRoll() const;
  double GetDefaultTurnTable() const;
  KgeTVector GetDefaultBackgroundColor() const;
  void SetDefaultFieldOfView(double pValue);
  void SetDefaultFieldOfViewX(double pValue);
  void SetDefaultFieldOfViewY(double pValue);
  void SetDefaultOpticalCenterX(double pValue);
  void SetDefaultOpticalCenterY(double pValue);
  void SetDefaultFocalLength(double pValue);
  void SetDefaultRoll(double pValue);
  void SetDefaultTurnTable(double pValue);
  void SetDefaultBackgroundColor(const KgeTVector& pColor);
  void SetRollValue(double pValue) { SetDefaultRoll(pValue); }
  void SetTurnTableValue(double pValue) { SetDefaultTurnTable(pValue); }

  // Field of view (degrees) of a focal length (millimetres) and back, with
  // the aperture of the film back: FilmHeight for the vertical mode, else
  // FilmWidth times the squeeze ratio (inches to millimetres). 0 for 0.
  double ComputeFieldOfView(double pFocalLength) const;
  double ComputeFocalLength(double pAngleOfView) const;
  // The same with the film back given (pFilmWidth and pFilmHeight in
  // inches, pSqueezeRatio) in place of the camera's own: the values as a
  // file holds them, so that a lens written from them reads back the same.
  double ComputeFieldOfView(double pFocalLength, double pFilmWidth, double pFilmHeight,
                            double pSqueezeRatio) const;
  double ComputeFocalLength(double pAngleOfView, double pFilmWidth, double pFilmHeight,
                            double pSqueezeRatio) const;
  // The lens the camera shows, its field of view and focal length agreeing
  // on its aperture (the setters keep them apart): in the focal-length
  // aperture mode its default focal length and the field of view that
  // gives; in the other modes its default field of view and the focal
  // length that gives. Nothing is changed; writers put these in files.
  void ComputeLens(double& pFieldOfView, double& pFocalLength) const;

  // Clipping planes, clamped to [0.001, 600000]; the other plane follows so
  // that near never exceeds far.
  void SetNearPlane(double pDistance);
  void SetFarPlane(double pDistance);
  double GetNearPlane() const;
  double GetFarPlane() const;

  // Background media; the getters give null for an empty name.
  void SetBackgroundFileName(const char* pName);
  const char* GetBackgroundFileName() const;
  void SetBackgroundMediaName(const char* pName);
  const char* GetBackgroundMediaName() const;
  // FitImage bit 0, Center bit 1, KeepRatio bit 2, Crop bit 3.
  void SetBackgroundPlacementOptions(int pOptions);
  int GetBackgroundPlacementOptions() const;

  // Plain stored values, no check.
#define ZEVUDE_CAMERA_ACCESSORS(TYPE, NAME) \
  void Set##NAME(TYPE pValue);              \
  TYPE Get##NAME() const;
#define ZEVUDE_CAMERA_PLAIN_ACCESSORS(X)                                   \
  X(ECameraProjectionType, CameraProjectionType)                           \
  X(bool, LockMode)                                                        \
  X(ECameraApertureMode, ApertureMode)                                     \
  X(ECameraBackgroundDisplayMode, ViewFrustumBackPlaneMode)                \
  X(ECameraBackgroundDrawingMode, BackgroundMode)                          \
  X(bool, ForegroundTransparent)                                           \
  X(double, BackgroundAlphaTreshold)                                       \
  X(double, BackPlaneDistance)                                             \
  X(ECameraBackgroundDistanceMode, BackPlaneDistanceMode)                  \
  X(bool, ViewCameraToLookAt)                                              \
  X(bool, ViewFrustumNearFarPlane)                                         \
  X(bool, ShowGrid)                                                        \
  X(bool, ShowAzimut)                                                      \
  X(bool, ShowName)                                                        \
  X(bool, ShowTimeCode)                                                    \
  X(bool, DisplaySafeArea)                                                 \
  X(ECameraSafeAreaStyle, SafeAreaDisplayStyle)                            \
  X(bool, UseFrameColor)                                                   \
  X(KgeRGBVector, FrameColor)                                              \
  X(bool, UseAntialiasing)                                                 \
  X(double, AntialiasingIntensity)                                         \
  X(int, FrameSamplingCount)                                               \
  X(bool, UseAccumulationBuffer)                                           \
  X(bool, UseDepthOfField)                                                 \
  X(ECameraFocusDistanceSource, FocusSource)                               \
  X(double, FocusDistance)                                                 \
  X(double, FocusAngle)
  ZEVUDE_CAMERA_PLAIN_ACCESSORS(ZEVUDE_CAMERA_ACCESSORS)
#undef ZEVUDE_CAMERA_ACCESSORS

  // Film back and resolution readers (setters below).
  double GetFilmWidth() const;
  double GetFilmHeight() const;
  double GetFilmSqueezeRatio() const;
  ECameraApertureFormat GetFilmFormatIndex() const;
  ECameraFormat GetCameraFormat() const;
  ECameraAspectRatioMode GetResolutionMode() const;
  double GetAspectW() const;
  double GetAspectH() const;
  double GetPixelAspectRatio() const;

  // Members of the camera itself.
  void SetShowInfoOnMoving(bool pValue) { mShowInfoOnMoving = pValue; }
  bool GetShowInfoOnMoving() const { return mShowInfoOnMoving; }
  void SetDisplaySafeAreaOnRender(bool pValue) { mDisplaySafeAreaOnRender = pValue; }
  bool GetDisplaySafeAreaOnRender() const { return mDisplaySafeAreaOnRender; }
  void SetShowAudio(bool pValue) { mShowAudio = pValue; }
  bool GetShowAudio() const { return mShowAudio; }
  // Each component clamped to [0, 1].
  void SetAudioColor(const KgeRGBAVector& pColor);
  KgeRGBAVector GetAudioColor() const { return mAudioColor; }
  void SetOrthoZoom(double pZoom) { mOrthoZoom = pZoom; }
  double GetOrthoZoom() const { return mOrthoZoom; }
  void SetAntialiasingMethod(int pMethod) { mAntialiasingMethod = pMethod; }
  int GetAntialiasingMethod() const { return mAntialiasingMethod; }
  void SetFrameSamplingType(int pType) { mFrameSamplingType = pType; }
  int GetFrameSamplingType() const { return mFrameSamplingType; }

  // Render options: 0 sets "UseRealTimeDOFAndAA", 1 clears it, any other
  // value changes nothing. The getter gives 0 while it is set, else 1.
  void SetRenderOptionsUsage(int pUsage);
  int GetRenderOptionsUsage() const;

  // Resolution and film-back formats. Choosing a preset fills its values;
  // changing a value by hand makes the preset "Custom" (0).
  // Stores the aspect values as mode pMode reads them (clamped), the preset
  // becomes custom, and the mode is pMode whatever its value.
  void SetAspect(ECameraAspectRatioMode pMode, double pWidth, double pHeight);
  // A preset's size and pixel ratio in the current mode's terms; 0, 9 and
  // values outside 0-10 only make the preset custom.
  void SetCameraFormat(ECameraFormat pFormat);
  // Clamped to [0.05, 20]; a changed value makes the preset custom.
  void SetPixelAspectRatio(double pRatio);
  // pDisplayRatio / (pWidth / pHeight), 0 read as 1.
  static double ComputePixelRatio(uint32_t pWidth, uint32_t pHeight, double pDisplayRatio);
  // 1-11 fill the film back of the preset, anything else makes it custom;
  // then FilmAspectRatio = FilmWidth / FilmHeight.
  void SetApertureFormat(ECameraApertureFormat pFormat);
  // At least 0.0001; a changed value makes the film back custom.
  void SetFilmWidth(double pWidth);
  void SetFilmHeight(double pHeight);
  void SetFilmSqueezeRatio(double pRatio);

  KFbxCamera_internal* GetCameraInternal() const;

 protected:
  KFbxCamera(KZevUdeManager* pManager, const char* pName);

 private:
  // The default value of static property pIndex: its curve's in the take
  // 0 of the node (pChannel; null: none), else the property's.
  double GetDefaultChannel(int pIndex, const char* pChannel) const;
  void SetDefaultChannel(int pIndex, const char* pChannel, double pValue);
  double GetApertureMillimetres() const;
  // The aperture the aperture mode takes from a film back.
  double GetApertureMillimetres(double pFilmWidth, double pFilmHeight, double pSqueezeRatio) const;

  KgeTVector mUpVector;
  KgeTVector mInterestPosition;
  KString mBackgroundMediaName;
  KString mBackgroundFileName;
  double mOrthoZoom;
  bool mShowInfoOnMoving;
  bool mDisplaySafeAreaOnRender;
  bool mShowAudio;
  KgeRGBAVector mAudioColor;
  int mAntialiasingMethod;
  int mFrameSamplingType;
};

}  // namespace zevude_2006_11_1

#endif
