/*
 * Holds a texture's file names, projection, use, blending, wrapping and UV placement, partly in
 * plain members and partly in named properties. CreateKObject installs the core body, binds the
 * properties from one shared layout, adds the default take and then calls Reset, so the setters
 * have both properties and curves to write to. Default placement is kept twice, in the take's
 * curves and in properties, and the vector getters read the curves. Mapping type and texture use
 * are translated from the public numbering to the property's own. Copy goes largely through the
 * public setters, and Clone and IsSameAs build on the same state.
 */
#include "scene/surface/kfbxtexture.h"

#include <cstring>
#include <new>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "core/engine/kplugtype.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kTextureErrors[] = {"Take node error"};

int32_t gTextureInternalTypeId = 0;

// Registration happens as a side effect of initialising this constant, before a texture body is
// made in the usual course. The constructor of the core body mentions the constant so that it
// counts as used.
const bool gKFbxTextureRegistered = [] {
  RegisterPlugType(&KFbxTexture_internal::ClassTypeInfo());
  return true;
}();

// The name at pValue of a list of pCount names; null outside it.
const char* TextureNameAt(const char* const* pNames, int pCount, int pValue) {
  return pValue >= 0 && pValue < pCount ? pNames[pValue] : nullptr;
}

// The "TextureTypeUse" value of each public texture use (the map is its own
// inverse).
int MapTextureUse(int pUse) {
  // SetTextureUse and GetTextureUse share this table, so a changed entry must keep the pairs
  // symmetrical. Shadow map 1 is stored as 3, and reading 3 gives 1 again; 2 and 4 swap the same
  // way.
  static const int kMap[] = {0, 3, 4, 1, 2, 5};
  return pUse >= 0 && pUse < 6 ? kMap[pUse] : 0;
}

// The "CurrentMappingType" of the planar normals X, Y, Z; -1 for others.
int PlanarMappingType(int pNormal) {
  // The property's order is not X, Y, Z: normal 0 gives 2, normal 1 gives 3 and normal 2 gives 1.
  // The -1 for other normals lets both callers leave the property as it is.
  static const int kMap[] = {KFbxTexture::eUMT_X, KFbxTexture::eUMT_Y, KFbxTexture::eUMT_Z};
  return pNormal >= 0 && pNormal < 3 ? kMap[pNormal] : -1;
}

// pName without its trailing run of digits and white space.
KString StripTrailingDigits(const char* pName) {
  // Null is treated as an empty name. "Wood 12" loses "2", "1" and the space and becomes "Wood",
  // while a name made of digits alone becomes empty.
  const char* lName = pName ? pName : "";
  size_t lLength = std::strlen(lName);
  while (lLength > 0) {
    // Digits and white space as the "C" locale has them, whatever the
    // process's locale.
    const char lChar = lName[lLength - 1];
    const bool lDigit = lChar >= '0' && lChar <= '9';
    // The range from tab to carriage return covers the five control characters that count as white
    // space; together with the space they complete the set.
    if (!lDigit && lChar != ' ' && (lChar < '\t' || lChar > '\r')) break;
    --lLength;
  }
  return KString(lName, static_cast<int>(lLength));
}

// A new curve with pValue as default and the colour pColor.
KFCurve* NewChannelCurve(float pValue, const float* pColor) {
  KFCurve* lCurve = KFCurveCreate();
  if (lCurve) {
    lCurve->SetValue(pValue);
    lCurve->SetColor(pColor);
  }
  return lCurve;
}

// Appends to pParent a node pName holding a new curve of pValue and pColor.
void AddCurveChild(KFCurveNode* pParent, const char* pName, float pValue, const float* pColor) {
  KFCurveNode* lChild = KFCurveNodeCreate(pName);
  if (!lChild) return;
  lChild->SetKFCurve(NewChannelCurve(pValue, pColor));
  // A negative result means the parent did not take the child, so it is deleted here rather than
  // leaked.
  if (pParent->Add(lChild) < 0) DeleteCurveObject(lChild);
}

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxTexture_internal::ClassTypeInfo() {
  // A local static is built on first call, so registration during static initialisation finds it
  // ready. Asking for the base's type info in the initialiser makes that one exist first.
  static KPlugTypeInfo sInfo(&gTextureInternalTypeId, "KFbxTexture_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

KFbxTexture_internal::KFbxTexture_internal(KFbxTexture* pTexture)
    : KFbxTakeNodeContainer_internal(pTexture), mTexture(pTexture) {
  (void)gKFbxTextureRegistered;
}

KFbxTexture_internal::~KFbxTexture_internal() = default;

const KPlugTypeInfo* KFbxTexture_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

// --- construction ---------------------------------------------------------------------------

KFbxTexture::KFbxTexture(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError),
      mError(kTextureErrors, 1),
      mCropping{0, 0, 0, 0},
      mAlphaSource(eNONE),
      mMappingType(eUV),
      mPlanarMappingNormal(ePLANAR_NORMAL_X),
      mUVScaling(0.0, 0.0),
      mUVTranslation(0.0, 0.0) {}

KFbxTexture::~KFbxTexture() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxTexture, eFbxClassTexture);

KFbxTexture* KFbxTexture::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxTexture*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxTexture::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxTexture* lTexture = new (std::nothrow) KFbxTexture(pManager, pName);
  // CreateKObject is virtual and runs after construction is complete, so the texture's own
  // override is reached.
  if (lTexture) lTexture->CreateKObject();
  return lTexture;
}

KFbxClassId KFbxTexture::GetClassId() const { return ClassId; }

namespace {

// The texture's static properties, in list order.
enum {
  // The values index the layout, from 0 for the translation to 14 for the video property.
  // Inserting or moving an entry here needs the same change in the order of the AddPublic calls in
  // GetTextureLayout, otherwise handles bind to the wrong property.
  kTranslation,
  kRotation,
  kScaling,
  kTextureAlpha,
  kTextureTypeUse,
  kCurrentTextureBlendMode,
  kUseMaterial,
  kUseMipMap,
  kCurrentMappingType,
  kUVSwap,
  kWrapModeU,
  kWrapModeV,
  kTextureRotationPivot,
  kTextureScalingPivot,
  kVideoProperty
};

}  // namespace

const KPropertyLayout& KFbxTexture::GetTextureLayout() {
  // The lambda runs once, on the first call, and later textures share the result, which stays
  // allocated for the life of the process.
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder;
    // The four channels of the public layer's making, flagged animatable
    // once made.
    for (const char* lName : {"Translation", "Rotation", "Scaling"}) lBuilder.AddPublic(lName, "Vector");
    lBuilder.AddPublic("Texture alpha", "Number");
    // The loop relies on the first four entries, 0 to 3, being the animatable ones; an entry
    // placed among them would be flagged too.
    for (int i = kTranslation; i <= kTextureAlpha; ++i) {
      lBuilder.GetDescriptor(i).mDataFlags |= kPropertyAnimatable;
      lBuilder.GetDescriptor(i).mPublicFlags = eFbxPropertyAnimatable;
    }
    const struct {
      const char* mName;
      const char* (*mNames)(int);
    } kEnums[] = {{"TextureTypeUse", &GetTextureUseName},
                  {"CurrentTextureBlendMode", &GetBlendModeName},
                  {"CurrentMappingType", &GetMappingTypeName},
                  {"WrapModeU", &GetWrapModeNameU},
                  {"WrapModeV", &GetWrapModeNameV}};
    // AddPublic returns the new entry's position, which is used at once to attach the value names.
    auto lAddEnum = [&lBuilder](const auto& pEnum) {
      lBuilder.SetEnumNamesFrom(lBuilder.AddPublic(pEnum.mName, "Enum"), pEnum.mNames);
    };
    // The enumerated entries are added between the others instead of in a loop because each call
    // fixes a position: the first two become 4 and 5, the two flags after them 6 and 7, and the
    // mapping type 8.
    lAddEnum(kEnums[0]);
    lAddEnum(kEnums[1]);
    lBuilder.AddPublic("UseMaterial", "Bool");
    lBuilder.AddPublic("UseMipMap", "Bool");
    lAddEnum(kEnums[2]);
    lBuilder.AddPublic("UVSwap", "Bool");
    lAddEnum(kEnums[3]);
    lAddEnum(kEnums[4]);
    lBuilder.AddPublic("TextureRotationPivot", "Vector4");
    lBuilder.AddPublic("TextureScalingPivot", "Vector4");
    lBuilder.AddPublic("VideoProperty", "object");
    // The values Reset gives.
    lBuilder.SetDefaultValue(kScaling, KgeTVector(1.0, 1.0, 1.0, 1.0));
    lBuilder.SetDefaultValue(kTextureAlpha, 1.0);
    lBuilder.SetDefaultValue(kCurrentTextureBlendMode, int32_t{eADDITIVE});
    return lBuilder.Build();
  }();
  return *sLayout;
}

void KFbxTexture::CreateKObject() {
  // The texture's own body goes in before the base step, so the base finds one already present. An
  // existing body is kept on a repeated call.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxTexture_internal(this));
  KFbxTakeNodeContainer::CreateKObject();
  // A valid translation handle means the set-up below has run. Without this stop, a second call
  // would add the default take again and Reset would wipe the current settings.
  if (mTranslation.IsValid()) return;
  UseStaticLayout(GetTextureLayout());
  mTranslation = GetStaticPropertyHandle(kTranslation);
  mRotation = GetStaticPropertyHandle(kRotation);
  mScaling = GetStaticPropertyHandle(kScaling);
  mTextureAlpha = GetStaticPropertyHandle(kTextureAlpha);
  mTextureTypeUse = GetStaticPropertyHandle(kTextureTypeUse);
  mCurrentTextureBlendMode = GetStaticPropertyHandle(kCurrentTextureBlendMode);
  mUseMaterial = GetStaticPropertyHandle(kUseMaterial);
  mUseMipMap = GetStaticPropertyHandle(kUseMipMap);
  mCurrentMappingType = GetStaticPropertyHandle(kCurrentMappingType);
  mUVSwap = GetStaticPropertyHandle(kUVSwap);
  mWrapModeU = GetStaticPropertyHandle(kWrapModeU);
  mWrapModeV = GetStaticPropertyHandle(kWrapModeV);
  mTextureRotationPivot = GetStaticPropertyHandle(kTextureRotationPivot);
  mTextureScalingPivot = GetStaticPropertyHandle(kTextureScalingPivot);
  mVideoProperty = GetStaticPropertyHandle(kVideoProperty);
  // The take comes before Reset, because Reset's default setters look up curves in it and skip
  // those they can't find.
  AddDefaultTakeNode();
  Reset();
}

int KFbxTexture::GetObjectTypeCode() const { return eFbxObjectTypeTexture; }

KString KFbxTexture::GetTypeName() const { return mTextureType; }

void KFbxTexture::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  KFCurveNode* lRoot = pTakeNode ? pTakeNode->GetKFCurveNode() : nullptr;
  if (!lRoot) return;
  static const float kColors[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  struct Channel {
    const char* mName;
    int mLayerType;
    float mDefault;
  };
  // The last number is the starting value for all three axes, so scaling starts at 1, 1, 1 and the
  // other two channels at 0, 0, 0.
  static const Channel kChannels[] = {{"Translation", eKFCurveNodeLayerTranslation, 0.0f},
                                      {"Rotation", eKFCurveNodeLayerRotation, 0.0f},
                                      {"Scaling", eKFCurveNodeLayerScaling, 1.0f}};
  for (const Channel& lChannel : kChannels) {
    KFCurveNode* lNode =
        KFCurveNodeCreate(lChannel.mName, KFCurveNodeDataType(lChannel.mName), lChannel.mLayerType);
    // A channel that can't be created is skipped and the remaining ones are still attempted. The
    // default setters and getters tolerate the missing curves.
    if (!lNode) continue;
    for (int i = 0; i < 3; ++i) AddCurveChild(lNode, kAxes[i], lChannel.mDefault, kColors[i]);
    // The node is attached after its axes are filled. If the root refuses it, nothing else holds
    // it, so it is deleted here.
    if (lRoot->Add(lNode) < 0) DeleteCurveObject(lNode);
  }
  static const float kAlphaColor[3] = {0.75f, 0.0f, 0.0f};
  KFCurveNode* lAlpha =
      KFCurveNodeCreate("Alpha", KFCurveNodeDataType("Number"), eKFCurveNodeLayerTranslation);
  if (!lAlpha) return;
  // Alpha has a single value, so its curve sits directly on the node with no axis children.
  // SetDefaultAlpha therefore looks it up without a child name.
  lAlpha->SetKFCurve(NewChannelCurve(1.0f, kAlphaColor));
  if (lRoot->Add(lAlpha) < 0) DeleteCurveObject(lAlpha);
}

// --- value names ------------------------------------------------------------------------------

const char* KFbxTexture::GetTextureUseName(int pValue) {
  // The order follows ETextureUse6, the property's numbering, and not the public ETextureUse: 3 is
  // the shadow map here but the spherical reflection map there.
  static const char* const kNames[] = {"Color",      "Spherical Reflection Map",
                                       "Sphere Map", "Shadow Map",
                                       "Light Map",  "Bump Map (NormalMap)"};
  return TextureNameAt(kNames, 6, pValue);
}

const char* KFbxTexture::GetBlendModeName(int pValue) {
  static const char* const kNames[] = {"Translucent", "Additive", "Modulate", "Modulate2"};
  return TextureNameAt(kNames, 4, pValue);
}

const char* KFbxTexture::GetMappingTypeName(int pValue) {
  // The order follows EUnifiedMappingType, where Z comes before X and Y. A new name also needs the
  // count in the call below raised.
  static const char* const kNames[] = {"UV",          "Z",           "X",          "Y",
                                       "Spherical",   "Cylindrical", "Environment", "Projection",
                                       "Box",         "Face",        "None"};
  return TextureNameAt(kNames, 11, pValue);
}

const char* KFbxTexture::GetWrapModeNameU(int pValue) {
  static const char* const kNames[] = {"Repeat", "Clamp"};
  return TextureNameAt(kNames, 2, pValue);
}

const char* KFbxTexture::GetWrapModeNameV(int pValue) { return GetWrapModeNameU(pValue); }

// --- file names -------------------------------------------------------------------------------

KFbxVideo* KFbxTexture::GetFirstVideo() const {
  // The class id filter is what makes the downcast valid.
  return static_cast<KFbxVideo*>(GetSrcObject(KFbxVideo::ClassId, 0));
}

bool KFbxTexture::SetFileName(const char* pName) {
  if (!pName || !*pName) return false;
  // The name is stored before the video is told. When the video hands the same name back, the
  // texture already holds it, and the comparison below finds both sides equal, which ends the
  // exchange.
  mFileName = pName;
  if (KFbxVideo* lVideo = GetFirstVideo()) {
    const char* lVideoName = lVideo->GetFileName();
    // A video without a name has nothing to compare, so null is tested before strcmp and counts as
    // different.
    if (!lVideoName || std::strcmp(lVideoName, mFileName.Buffer()) != 0) {
      lVideo->SetFileName(mFileName.Buffer());
    }
  }
  return true;
}

bool KFbxTexture::SetRelativeFileName(const char* pName) {
  if (!pName || !*pName) return false;
  mRelativeFileName = pName;
  if (KFbxVideo* lVideo = GetFirstVideo()) {
    if (std::strcmp(lVideo->GetRelativeFileName(), mRelativeFileName.Buffer()) != 0) {
      lVideo->SetRelativeFileName(mRelativeFileName.Buffer());
    }
  }
  return true;
}

// Unlike the two file names, an empty media name is accepted, so the name can be cleared.
void KFbxTexture::SetMediaName(const char* pName) { mMediaName = pName ? pName : ""; }

// --- settings ---------------------------------------------------------------------------------

void KFbxTexture::SetSwapUV(bool pSwapUV) { mUVSwap.Set(pSwapUV); }

bool KFbxTexture::GetSwapUV() const { return mUVSwap.Get(); }

// Arguments 1, 2, 3, 4 end up in the slots as 1, 3, 2, 4. Code that feeds the slot getters back in
// has to cross the middle two again, as Copy does.
void KFbxTexture::SetCropping(int pFirst, int pSecond, int pThird, int pFourth) {
  mCropping[0] = pFirst;
  mCropping[1] = pThird;
  mCropping[2] = pSecond;
  mCropping[3] = pFourth;
}

void KFbxTexture::SetMappingType(int pType) {
  mMappingType = pType;
  // Starting from "None" covers eNULL and values outside the enumeration, which reach the default
  // branch unchanged.
  int lUnified = eUMT_NONE;
  switch (pType) {
    case ePLANAR:
      lUnified = PlanarMappingType(mPlanarMappingNormal);
      // With an unknown normal the property keeps its earlier value, although the planar type has
      // already been stored and GetMappingType returns it.
      if (lUnified < 0) return;
      break;
    case eSPHERICAL:
      lUnified = eUMT_SPHERICAL;
      break;
    case eCYLINDRICAL:
      lUnified = eUMT_CYLINDRICAL;
      break;
    case eBOX:
      lUnified = eUMT_BOX;
      break;
    case eFACE:
      lUnified = eUMT_FACE;
      break;
    case eUV:
      lUnified = eUMT_UV;
      break;
    case eENVIRONMENT:
      lUnified = eUMT_ENVIRONMENT;
      break;
    default:
      break;
  }
  mCurrentMappingType.Set(lUnified);
}

void KFbxTexture::SetPlanarMappingNormal(int pNormal) {
  mPlanarMappingNormal = pNormal;
  // For other mapping types the normal is just remembered; a later switch to ePLANAR picks it up
  // in SetMappingType.
  if (mMappingType != ePLANAR) return;
  const int lUnified = PlanarMappingType(pNormal);
  if (lUnified >= 0) mCurrentMappingType.Set(lUnified);
}

// The public numbering runs against the flag: eMODEL_MATERIAL is 0 but stores true. Other values
// store false and read back as 1.
void KFbxTexture::SetMaterialUse(int pUse) { mUseMaterial.Set(pUse == eMODEL_MATERIAL); }

int KFbxTexture::GetMaterialUse() const {
  return mUseMaterial.Get() ? eMODEL_MATERIAL : eDEFAULT_MATERIAL;
}

void KFbxTexture::SetTextureUse(int pUse) { mTextureTypeUse.Set(MapTextureUse(pUse)); }

int KFbxTexture::GetTextureUse() const { return MapTextureUse(mTextureTypeUse.Get()); }

void KFbxTexture::SetBlendMode(int pMode) { mCurrentTextureBlendMode.Set(pMode); }

int KFbxTexture::GetBlendMode() const { return mCurrentTextureBlendMode.Get(); }

void KFbxTexture::SetWrapMode(int pWrapU, int pWrapV) {
  mWrapModeU.Set(pWrapU);
  mWrapModeV.Set(pWrapV);
}

int KFbxTexture::GetWrapModeU() const { return mWrapModeU.Get(); }

int KFbxTexture::GetWrapModeV() const { return mWrapModeV.Get(); }

// --- default channel values ---------------------------------------------------------------

void KFbxTexture::SetDefaultVector(const char* pChannel, KFbxProperty& pProperty,
                                   const KgeTVector& pVector) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  // The curves are updated where they exist, and the property is written either way. Going around
  // this method would let the two copies drift apart, and GetDefaultVector would not see a change
  // made to the property alone.
  if (KFbxTakeNode* lTake = GetDefaultTakeNode()) {
    for (int i = 0; i < 3; ++i) {
      if (KFCurve* lCurve = lTake->GetKFCurve(pChannel, kAxes[i], nullptr)) {
        // Curves hold floats, so a value such as 0.1 reads back through the vector getters
        // slightly changed, while the property keeps the full double.
        lCurve->SetValue(static_cast<float>(pVector[i]));
      }
    }
  }
  const fbxDouble3 lValue(pVector[0], pVector[1], pVector[2]);
  // The parameter is the untyped property base, so the value is passed by address together with
  // its type tag. The vector's fourth component is dropped.
  pProperty.Set(&lValue, eFbxDouble3);
}

void KFbxTexture::GetDefaultVector(const char* pChannel, KgeTVector& pVector) const {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  const KFbxTakeNode* lTake = GetDefaultTakeNode();
  for (int i = 0; i < 3; ++i) {
    const KFCurve* lCurve = lTake ? lTake->GetKFCurve(pChannel, kAxes[i], nullptr) : nullptr;
    // A missing take or curve gives 0 for each axis, for scaling as well, where the usual default
    // is 1.
    pVector[i] = lCurve ? lCurve->GetValue() : 0.0;
  }
}

void KFbxTexture::SetDefaultTVector(const KgeTVector& pVector) {
  SetDefaultVector("Translation", mTranslation, pVector);
}

void KFbxTexture::SetDefaultRVector(const KgeTVector& pVector) {
  SetDefaultVector("Rotation", mRotation, pVector);
}

void KFbxTexture::SetDefaultSVector(const KgeTVector& pVector) {
  SetDefaultVector("Scaling", mScaling, pVector);
}

void KFbxTexture::SetDefaultT(double pU, double pV) {
  // The third component is written too, so a depth set earlier through SetDefaultTVector goes back
  // to 0.
  SetDefaultTVector(KgeTVector(pU, pV, 0.0, 1.0));
}

void KFbxTexture::SetDefaultR(double pU, double pV, double pW) {
  SetDefaultRVector(KgeTVector(pU, pV, pW, 1.0));
}

void KFbxTexture::SetDefaultS(double pU, double pV) {
  // The third axis is set to 1, which leaves it unscaled.
  SetDefaultSVector(KgeTVector(pU, pV, 1.0, 1.0));
}

void KFbxTexture::GetDefaultT(KgeTVector& pVector) const {
  GetDefaultVector("Translation", pVector);
}

void KFbxTexture::GetDefaultR(KgeTVector& pVector) const { GetDefaultVector("Rotation", pVector); }

void KFbxTexture::GetDefaultS(KgeTVector& pVector) const { GetDefaultVector("Scaling", pVector); }

double KFbxTexture::GetDefaultComponent(const char* pChannel, int pComponent) const {
  KgeTVector lVector;
  GetDefaultVector(pChannel, lVector);
  // The component must be 0, 1 or 2, since GetDefaultVector fills no more than these.
  return lVector[pComponent];
}

double KFbxTexture::GetDefaultTU() const { return GetDefaultComponent("Translation", 0); }

double KFbxTexture::GetDefaultTV() const { return GetDefaultComponent("Translation", 1); }

double KFbxTexture::GetDefaultRW() const { return GetDefaultComponent("Rotation", 2); }

double KFbxTexture::GetDefaultSU() const { return GetDefaultComponent("Scaling", 0); }

double KFbxTexture::GetDefaultSV() const { return GetDefaultComponent("Scaling", 1); }

void KFbxTexture::SetDefaultAlpha(double pAlpha) {
  if (KFbxTakeNode* lTake = GetDefaultTakeNode()) {
    if (KFCurve* lCurve = lTake->GetKFCurve("Alpha", nullptr, nullptr)) {
      lCurve->SetValue(static_cast<float>(pAlpha));
    }
  }
  // GetDefaultAlpha reads this property and not the curve, so alpha comes back at full precision,
  // unlike the placement vectors.
  mTextureAlpha.Set(pAlpha);
}

double KFbxTexture::GetDefaultAlpha() const { return mTextureAlpha.Get(); }

// --- whole object -------------------------------------------------------------------------

void KFbxTexture::Reset() {
  mAlphaSource = eNONE;
  SetCropping(0, 0, 0, 0);
  // The default setters refresh curves and properties together, so both copies of the placement
  // agree after a reset.
  SetDefaultT(0.0, 0.0);
  SetDefaultR(0.0, 0.0, 0.0);
  SetDefaultS(1.0, 1.0);
  SetDefaultAlpha(1.0);
  mMappingType = eUV;
  mPlanarMappingNormal = ePLANAR_NORMAL_X;
  // False reads back from GetMaterialUse as eDEFAULT_MATERIAL.
  mUseMaterial.Set(false);
  mUVSwap.Set(false);
  mTextureType = "TextureVideoClip";
  // The constructor leaves the UV scaling at 0, 0; the neutral scale of 1, 1 comes from here,
  // through CreateKObject.
  mUVScaling.Set(1.0, 1.0);
  mUVTranslation.Set(0.0, 0.0);
  // This writes the property's own numbering without the use map, which is equivalent here because
  // standard use and colour are both 0.
  mTextureTypeUse.Set(eUSE6_COLOR);
  mCurrentTextureBlendMode.Set(eADDITIVE);
  mWrapModeU.Set(eREPEAT);
  mWrapModeV.Set(eREPEAT);
}

KFbxObject* KFbxTexture::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  // The copy is made from the virtual class id, so the factory is asked for this object's own
  // class. Without a manager there is no factory and the result is null.
  KZevUdeManager* lManager = GetZevUdeManager();
  KFbxTexture* lClone = lManager ? static_cast<KFbxTexture*>(
                                       lManager->CreateClass(GetClassId(), GetName()))
                                 : nullptr;
  if (lClone) lClone->Copy(*this);
  return lClone;
}

KFbxTexture& KFbxTexture::Copy(const KFbxTexture& pSource) {
  if (this == &pSource) return *this;
  // The takes are copied first, and with them the curves that the default vector getters read, so
  // no placement setters are called below.
  KFbxTakeNodeContainer::operator=(pSource);
  SetFileName(pSource.GetFileName());
  SetMediaName(pSource.mMediaName.Buffer());
  SetSwapUV(pSource.GetSwapUV());
  SetAlphaSource(pSource.GetAlphaSource());
  // The middle getters are swapped to undo the crossing in SetCropping. Source slots 1, 3, 2, 4
  // are passed as 1, 2, 3, 4 and land as 1, 3, 2, 4 again.
  SetCropping(pSource.GetCropping0(), pSource.GetCropping2(), pSource.GetCropping1(),
              pSource.GetCropping3());
  SetMappingType(pSource.GetMappingType());
  // SetMappingType has just worked with this texture's old normal, and this call corrects the
  // property. With an old normal of X and a planar source on Z, the property goes to 2 first and
  // then to 1.
  SetPlanarMappingNormal(pSource.GetPlanarMappingNormal());
  SetMaterialUse(pSource.GetMaterialUse());
  // The getter maps to the public numbering and the setter maps back, so the stored property value
  // arrives unchanged for uses 0 to 5.
  SetTextureUse(pSource.GetTextureUse());
  SetBlendMode(pSource.GetBlendMode());
  SetWrapMode(pSource.GetWrapModeU(), pSource.GetWrapModeV());
  mTextureType = pSource.mTextureType;
  mUVScaling = pSource.mUVScaling;
  mUVTranslation = pSource.mUVTranslation;
  return *this;
}

bool KFbxTexture::IsSameAs(const KFbxTexture& pOther) const {
  // Numbered duplicates count as the same name: "Wood 1" and "Wood 27" both reduce to "Wood".
  if (StripTrailingDigits(GetName()) != StripTrailingDigits(pOther.GetName())) return false;
  KgeTVector lMine;
  KgeTVector lTheirs;
  GetDefaultT(lMine);
  pOther.GetDefaultT(lTheirs);
  // Translation and scaling are compared in U and V alone, whereas rotation uses all three axes.
  // The values come from the float curves, so differences below float precision do not show.
  if (lMine[0] != lTheirs[0] || lMine[1] != lTheirs[1]) return false;
  GetDefaultR(lMine);
  pOther.GetDefaultR(lTheirs);
  if (lMine[0] != lTheirs[0] || lMine[1] != lTheirs[1] || lMine[2] != lTheirs[2]) return false;
  GetDefaultS(lMine);
  pOther.GetDefaultS(lTheirs);
  if (lMine[0] != lTheirs[0] || lMine[1] != lTheirs[1]) return false;
  // Alpha is compared from its double property, so a difference too small for a float still makes
  // the textures unequal.
  if (GetDefaultAlpha() != pOther.GetDefaultAlpha()) return false;
  for (int i = 0; i < 4; ++i) {
    if (mCropping[i] != pOther.mCropping[i]) return false;
  }
  // The raw property values are compared here, without mapping them to the public numbering.
  return mAlphaSource == pOther.mAlphaSource && mMappingType == pOther.mMappingType &&
         mPlanarMappingNormal == pOther.mPlanarMappingNormal &&
         mUseMaterial.Get() == pOther.mUseMaterial.Get() &&
         mTextureTypeUse.Get() == pOther.mTextureTypeUse.Get() &&
         mUVSwap.Get() == pOther.mUVSwap.Get() && mFileName == pOther.mFileName &&
         mMediaName == pOther.mMediaName && mTextureType == pOther.mTextureType &&
         !(mUVScaling != pOther.mUVScaling) && !(mUVTranslation != pOther.mUVTranslation);
}

}  // namespace zevude_2006_11_1
