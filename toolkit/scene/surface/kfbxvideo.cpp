/*
 * Implements a video clip object as two layers: the public KFbxVideo and a core body,
 * KFbxVideo_internal, that holds the flags, file names and path buffer. CreateKObject joins them,
 * building body, property layout, default take and Reset values in that order, and the accessors
 * cope with a body that is absent. The path lives twice, in the body's buffer and in the "Path"
 * property. SetFileName writes both, while ForwardPropertyToTakeNodes carries a property write
 * back to the buffer. File names travel on to a connected texture or light, either when they
 * change or when the connection is made.
 */
#include "scene/surface/kfbxvideo.h"

#include <cstring>
#include <new>

#include "core/base/kalloc.h"
#include "core/engine/kplugtype.h"
#include "core/engine/kpropertylayout.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// The place of "Path" among the video's static properties.
constexpr int kPathProperty = 4;

const char* const kVideoErrors[] = {"Error"};

// Constant-initialised, so it exists before the registration below hands its address on through
// ClassTypeInfo.
int32_t gVideoInternalTypeId = 0;

// The lambda runs during static initialisation, which registers the body's plug type without an
// explicit call.
const bool gKFbxVideoRegistered = [] {
  RegisterPlugType(&KFbxVideo_internal::ClassTypeInfo());
  return true;
}();

// Valid values run from 0 to pCount - 1. With the 8 interlace names, 7 gives "Full Frame Odd/Even"
// and 8 gives null.
const char* VideoNameAt(const char* const* pNames, int pCount, int pValue) {
  return pValue >= 0 && pValue < pCount ? pNames[pValue] : nullptr;
}

}  // namespace

// --- the core body ------------------------------------------------------------------------

KPlugTypeInfo& KFbxVideo_internal::ClassTypeInfo() {
  // A function-local static is built on first use, so the parent's type info is ready whatever
  // order the source files are initialised in.
  static KPlugTypeInfo sInfo(&gVideoInternalTypeId, "KFbxVideo_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

// A null buffer with capacity 0 makes the first StorePath allocate, since even an empty text needs
// one byte. The flags start at the values Reset gives them.
KFbxVideo_internal::KFbxVideo_internal(KFbxVideo* pVideo)
    : KFbxTakeNodeContainer_internal(pVideo),
      mUseMipMap(false),
      mOriginalFormat(true),
      mVideo(pVideo),
      mPath(nullptr),
      mPathCapacity(0) {
  (void)gKFbxVideoRegistered;
}

KFbxVideo_internal::~KFbxVideo_internal() {
  KFree(mPath);
  mPath = nullptr;
}

const KPlugTypeInfo* KFbxVideo_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

bool KFbxVideo_internal::StorePath(const char* pPath) {
  // The size counts the terminating zero. "clip.avi" needs 9 bytes; a later "a.avi" needs 6 and
  // reuses the same block, because the capacity never shrinks.
  const size_t lSize = std::strlen(pPath) + 1;
  if (lSize > mPathCapacity) {
    // The result goes to a local first: on failure mPath and its capacity still describe the old
    // block, which stays owned and readable.
    char* lGrown = static_cast<char*>(KRealloc(mPath, lSize));
    if (!lGrown) return false;
    mPath = lGrown;
    mPathCapacity = lSize;
  }
  // pPath may point into mPath itself, so the copy must allow overlap. Such a text never causes
  // growth: with "a/b.avi" stored in 8 bytes, mPath + 2 needs only 6.
  std::memmove(mPath, pPath, lSize);
  return true;
}

// --- construction ---------------------------------------------------------------------------

KFbxVideo::KFbxVideo(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kVideoErrors, 1) {}

KFbxVideo::~KFbxVideo() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxVideo, eFbxClassVideo);

KFbxVideo* KFbxVideo::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxVideo*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxVideo::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxVideo* lVideo = new (std::nothrow) KFbxVideo(pManager, pName);
  // CreateKObject is virtual and runs once construction is complete; called from a base
  // constructor it would not reach this class's override.
  if (lVideo) lVideo->CreateKObject();
  return lVideo;
}

KFbxClassId KFbxVideo::GetClassId() const { return ClassId; }

// The cast relies on the body being the one CreateKObject adopted. The result is null before that
// call or when the body could not be allocated, so callers test it.
KFbxVideo_internal* KFbxVideo::GetVideoBody() const {
  return static_cast<KFbxVideo_internal*>(GetKObject());
}

void KFbxVideo::CreateKObject() {
  // The body is put in place before the base call, so the base finds a KFbxVideo_internal already
  // there.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxVideo_internal(this));
  KFbxTakeNodeContainer::CreateKObject();
  // A valid mPath marks the properties as made, so a repeated call stops here. Without a body
  // there is nothing to attach them to.
  if (mPath.IsValid() || !GetVideoBody()) return;
  // The video's properties, of the public layer's making.
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder;
    lBuilder.AddPublic("FrameRate", "Number");
    lBuilder.AddPublic("LastFrame", "Integer");
    lBuilder.AddPublic("Width", "Integer");
    lBuilder.AddPublic("Height", "Integer");
    // "Path" has to stay fifth: counted from 0 its place is 4, the value of kPathProperty. Adding
    // or moving an entry above it means changing that constant too.
    lBuilder.AddPublic("Path", "charptr");
    lBuilder.AddPublic("StartFrame", "Integer");
    lBuilder.AddPublic("StopFrame", "Integer");
    lBuilder.SetDefaultValue(lBuilder.AddPublic("PlaySpeed", "Number"), 1.0);
    lBuilder.AddPublic("Offset", "Time");
    lBuilder.SetEnumNamesFrom(lBuilder.AddPublic("InterlaceMode", "Enum"), &GetInterlaceModeName);
    lBuilder.AddPublic("FreeRunning", "Bool");
    lBuilder.AddPublic("Loop", "Bool");
    lBuilder.SetEnumNamesFrom(lBuilder.AddPublic("AccessMode", "Enum"), &GetAccessModeName);
    return lBuilder.Build();
  }();
  // The layout is built once and shared by later videos. It must be attached before the handle to
  // "Path" is fetched from it.
  UseStaticLayout(*sLayout);
  mPath = GetStaticPropertyHandle(kPathProperty);
  AddDefaultTakeNode();
  Reset();
}

int KFbxVideo::GetObjectTypeCode() const { return eFbxObjectTypeVideo; }

KString KFbxVideo::GetTypeName() const { return KString("Clip"); }

KStringList KFbxVideo::GetTypeFlags() const {
  KStringList lFlags;
  lFlags.Add("Clip");
  return lFlags;
}

void KFbxVideo::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  if (!pTakeNode) return;
  for (int i = 0; i < GetPropertyCount(); ++i) {
    KFbxProperty lProperty = GetProperty(i);
    // The curve node is made from the underlying KProperty, so an animatable property without one
    // is passed over.
    if (lProperty.GetFlag(eFbxPropertyAnimatable) && lProperty.GetKProperty()) {
      CreateCurveNodeForProperty(lProperty.GetKProperty(), pTakeNode);
    }
  }
}

void KFbxVideo::ForwardPropertyToTakeNodes(KFbxProperty& pProperty) {
  if (pProperty == mPath && GetVideoBody()) {
    const KString lPath = mPath.GetString();
    const char* lStored = GetVideoBody()->GetPath();
    // SetFileName fills the buffer before it writes the property, so if that write arrives here
    // the texts already match and nothing is copied again.
    if (!lPath.IsEmpty() && (!lStored || std::strcmp(lStored, lPath.Buffer()) != 0)) {
      GetVideoBody()->StorePath(lPath.Buffer());
    }
  }
  KFbxTakeNodeContainer::ForwardPropertyToTakeNodes(pProperty);
}

// --- value names ------------------------------------------------------------------------------

const char* KFbxVideo::GetInterlaceModeName(int pValue) {
  // The position of each name is its EInterlaceMode value, for example 6, eFULL_EVEN_ODD, gives
  // "Full Frame Even/Odd". The count passed below must equal the length of this list.
  static const char* const kNames[] = {"None",           "Fields",         "Half Frame Even",
                                       "Half Frame Odd", "Full Frame Even", "Full Frame Odd",
                                       "Full Frame Even/Odd", "Full Frame Odd/Even"};
  return VideoNameAt(kNames, 8, pValue);
}

const char* KFbxVideo::GetAccessModeName(int pValue) {
  static const char* const kNames[] = {"Disk", "Memory", "Disk Async"};
  return VideoNameAt(kNames, 3, pValue);
}

// --- file names -------------------------------------------------------------------------------

const char* KFbxVideo::GetFileName() const {
  // The pointer leads into the body's own buffer; a later StorePath may overwrite or move it, so
  // copy the text to keep it.
  return GetVideoBody() ? GetVideoBody()->GetPath() : nullptr;
}

const char* KFbxVideo::GetRelativeFileName() const {
  return GetVideoBody() ? GetVideoBody()->mRelativeFileName.Buffer() : "";
}

bool KFbxVideo::SetFileName(const char* pName) {
  KFbxVideo_internal* lBody = GetVideoBody();
  if (!pName || !*pName || !lBody) return false;
  if (lBody->GetPath() && std::strcmp(lBody->GetPath(), pName) == 0) return true;
  // The buffer is updated before the texture is told. When the texture hands the name back, the
  // comparison above finds it equal and the exchange stops.
  if (!lBody->StorePath(pName)) return false;
  // Read back from the buffer because pName may have pointed into it, and its text may have
  // shifted during the copy.
  const KString lStored(lBody->GetPath());
  mPath.Set(&lStored, eFbxString);
  KFbxPlug* lTexture = GetDstObject(KFbxTexture::ClassId, 0);
  if (lTexture) static_cast<KFbxTexture*>(lTexture)->SetFileName(lBody->GetPath());
  return true;
}

bool KFbxVideo::SetRelativeFileName(const char* pName) {
  KFbxVideo_internal* lBody = GetVideoBody();
  if (!pName || !*pName || !lBody) return false;
  if (lBody->mRelativeFileName == pName) return true;
  // Stored before the texture call for the same reason as in SetFileName; this name has no
  // property to keep in step.
  lBody->mRelativeFileName = pName;
  KFbxPlug* lTexture = GetDstObject(KFbxTexture::ClassId, 0);
  if (lTexture) {
    static_cast<KFbxTexture*>(lTexture)->SetRelativeFileName(lBody->mRelativeFileName.Buffer());
  }
  return true;
}

bool KFbxVideo::ConnectNotify(const KFbxConnectEvent& pEvent) {
  // Only a finished connection with this video as the source is handled; other events go straight
  // to the base.
  if (pEvent.mType == eFbxConnectedSrc && pEvent.mSrc == this && pEvent.mDst &&
      pEvent.mDst->Is(KFbxTexture::ClassId)) {
    KFbxTexture* lTexture = static_cast<KFbxTexture*>(pEvent.mDst);
    // Names set before the connection existed reach the texture here, because SetFileName and
    // SetRelativeFileName had no texture to hand them to.
    lTexture->SetFileName(GetFileName());
    lTexture->SetRelativeFileName(GetRelativeFileName());
    lTexture->SetMediaName(GetName());
  } else if (pEvent.mType == eFbxConnectedSrc && pEvent.mSrc == this && pEvent.mDst &&
             pEvent.mDst->Is(KFbxLight::ClassId)) {
    // The light projects the clip's image.
    static_cast<KFbxLight*>(pEvent.mDst)->SetGoboFileName(GetFileName());
  }
  return KFbxTakeNodeContainer::ConnectNotify(pEvent);
}

// --- members ----------------------------------------------------------------------------------

void KFbxVideo::SetUseMipMap(bool pUseMipMap) {
  if (KFbxVideo_internal* lBody = GetVideoBody()) lBody->mUseMipMap = pUseMipMap;
}

bool KFbxVideo::GetUseMipMap() const { return GetVideoBody() && GetVideoBody()->mUseMipMap; }

void KFbxVideo::SetOriginalFormat(bool pOriginalFormat) {
  if (KFbxVideo_internal* lBody = GetVideoBody()) lBody->mOriginalFormat = pOriginalFormat;
}

// Reads false without a body, although a new body starts with true.
bool KFbxVideo::GetOriginalFormat() const {
  return GetVideoBody() && GetVideoBody()->mOriginalFormat;
}

void KFbxVideo::SetOriginalFilename(const char* pName) {
  if (KFbxVideo_internal* lBody = GetVideoBody()) lBody->mOriginalFilename = pName ? pName : "";
}

const char* KFbxVideo::GetOriginalFilename() const {
  return GetVideoBody() ? GetVideoBody()->mOriginalFilename.Buffer() : "";
}

// The path and the relative file name are left alone; only the two flags and the original file
// name return to their starting values.
void KFbxVideo::Reset() {
  KFbxVideo_internal* lBody = GetVideoBody();
  if (!lBody) return;
  lBody->mUseMipMap = false;
  lBody->mOriginalFormat = true;
  lBody->mOriginalFilename = "";
}

// --- clone ------------------------------------------------------------------------------------

KFbxObject* KFbxVideo::Clone(int pCloneType) {
  if (pCloneType != 2) return nullptr;
  KZevUdeManager* lManager = GetZevUdeManager();
  KFbxVideo* lClone =
      lManager ? static_cast<KFbxVideo*>(lManager->CreateClass(GetClassId(), GetName())) : nullptr;
  if (!lClone) return nullptr;
  // The qualified call copies the container part only, so the clone's mPath remains the handle to
  // its own property.
  lClone->KFbxTakeNodeContainer::operator=(*this);
  for (int i = 0; i < GetPropertyCount(); ++i) {
    const KFbxProperty lSource = GetProperty(i);
    // Properties are matched by name and data type; one the clone lacks is skipped.
    KFbxProperty lTarget =
        lClone->FindPropertyOfType(lSource.GetName(), lSource.GetPropertyDataType());
    if (lTarget.IsValid()) lTarget.CopyValue(lSource);
  }
  // Ensures the clone's buffer holds the path whether or not the property copy already filled it;
  // if it did, SetFileName returns early.
  if (GetFileName()) lClone->SetFileName(GetFileName());
  // An empty relative name is refused by the setter, which leaves the clone's own name as it was.
  lClone->SetRelativeFileName(GetRelativeFileName());
  lClone->SetUseMipMap(GetUseMipMap());
  lClone->SetOriginalFormat(GetOriginalFormat());
  lClone->SetOriginalFilename(GetOriginalFilename());
  return lClone;
}

}  // namespace zevude_2006_11_1
