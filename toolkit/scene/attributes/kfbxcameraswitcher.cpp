/*
 * Implements a node attribute that holds a list of camera names and an animatable "Camera Index".
 * The internal class supplies the property layout, and the public class creates that body, keeps a
 * handle to the index property and owns the names. The default index is read and written through a
 * curve of the node's default take, not through the property handle, so it depends on the
 * attribute having a node with that channel. CreateKObject has to run before the handle is used,
 * which CreateInstance takes care of.
 */
#include "scene/attributes/kfbxcameraswitcher.h"

#include <new>

#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kzevudemanager.h"
#include "scene/internal/kattributesupport.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gCameraSwitcherInternalTypeId = 0;

// Registers the internal type during static initialisation, as a side effect of setting the flag.
const bool gKFbxCameraSwitcherRegistered = [] {
  RegisterPlugType(&KFbxCameraSwitcher_internal::ClassTypeInfo());
  return true;
}();

// Names the take channel. Inside the internal class the same identifier is the property's index,
// hence the qualified use in CreateKObject. GetLayout spells the text out again, so a rename must
// change both.
const char* const kCameraIndex = "Camera Index";
const float kCameraIndexColor[3] = {1.0f, 1.0f, 1.0f};

}  // namespace

KPlugTypeInfo& KFbxCameraSwitcher_internal::ClassTypeInfo() {
  static KPlugTypeInfo sInfo(&gCameraSwitcherInternalTypeId, "KFbxCameraSwitcher_internal",
                             &KFbxNodeAttribute_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxCameraSwitcher_internal::GetPlugTypeInfo() const {
  return &ClassTypeInfo();
}

const KPropertyLayout& KFbxCameraSwitcher_internal::GetLayout() {
  // Built once, on the first call, and shared by all bodies; it extends the base attribute's
  // layout.
  static const KPropertyLayout* const sLayout = [] {
    KPropertyLayoutBuilder lBuilder(&KFbxNodeAttribute_internal::GetLayout());
    // Made by the public layer, then flagged animatable and animated.
    const int lIndex = lBuilder.AddPublic("Camera Index", "Integer");
    KPropertyDescriptor& lDescriptor = lBuilder.GetDescriptor(lIndex);
    // Added to the bits already present, whereas the next two assignments replace theirs.
    lDescriptor.mDataFlags |= kPropertyAnimatable;
    lDescriptor.mKFlags = eFbxPropertyAnimated;
    lDescriptor.mPublicFlags = eFbxPropertyAnimatable | eFbxPropertyAnimated;
    lBuilder.SetDefaultValue(lIndex, int32_t{100});
    return lBuilder.Build();
  }();
  return *sLayout;
}

KFbxCameraSwitcher_internal::KFbxCameraSwitcher_internal(KFbxObject* pOwner)
    : KFbxNodeAttribute_internal(pOwner) {
  (void)gKFbxCameraSwitcherRegistered;
  SetPropertyLayout(&GetLayout());
}

KFbxCameraSwitcher_internal::~KFbxCameraSwitcher_internal() {
  // A body already flagged as disposed skips this step. Its static properties are destroyed in
  // either case, and only after disposal.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

KFbxCameraSwitcher::KFbxCameraSwitcher(KZevUdeManager* pManager, const char* pName)
    : KFbxNodeAttribute(pManager, pName) {}

ZEVUDE_DEFINE_CLASS_ID(KFbxCameraSwitcher, eFbxClassCameraSwitcher);

KFbxCameraSwitcher* KFbxCameraSwitcher::Create(KZevUdeManager* pManager, const char* pName) {
  if (!pManager) return nullptr;
  return static_cast<KFbxCameraSwitcher*>(
      pManager->CreateClass(ClassId, pName));
}

KFbxPlug* KFbxCameraSwitcher::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxCameraSwitcher* lSwitcher = new (std::nothrow) KFbxCameraSwitcher(pManager, pName);
  // Called after construction because a virtual call inside the base constructor would not reach
  // this class's override.
  if (lSwitcher) lSwitcher->CreateKObject();
  return lSwitcher;
}

KFbxClassId KFbxCameraSwitcher::GetClassId() const { return ClassId; }

void KFbxCameraSwitcher::CreateKObject() {
  if (!GetKObject()) {
    KFbxCameraSwitcher_internal* lBody = new (std::nothrow) KFbxCameraSwitcher_internal(this);
    // A body that is not adopted still belongs to this method and is deleted here.
    if (lBody && !AdoptKObject(lBody)) delete lBody;
  }
  KFbxNodeAttribute::CreateKObject();
  // Taken last, as the handle refers to a property of the body set up above.
  CameraIndex = GetStaticPropertyHandle(KFbxCameraSwitcher_internal::kCameraIndex);
}

KFbxObject* KFbxCameraSwitcher::Clone(int pCloneType) {
  KZevUdeManager* lManager = GetZevUdeManager();
  if (pCloneType != 2 || !lManager) return nullptr;
  KFbxObject* lObject = lManager->CreateCameraSwitcher();
  if (!lObject) return nullptr;
  // Checked before the static_cast, which does no check of its own; an object of another class is
  // destroyed.
  if (!lObject->Is(KFbxCameraSwitcher::ClassId)) {
    lObject->Destroy();
    return nullptr;
  }
  KFbxCameraSwitcher* lClone = static_cast<KFbxCameraSwitcher*>(lObject);
  lClone->CopyCameraNames(*this);
  return lClone;
}

void KFbxCameraSwitcher::AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  AddChannel(TakeRoot(pTakeNode), kCameraIndex, 1.0f, kCameraIndexColor);
}

void KFbxCameraSwitcher::RemoveDefaultTakeChannels(KFbxTakeNode* pTakeNode) {
  // Unbinds while the channel still exists; the removal follows.
  UnbindProperties(GetNode(), GetKObject());
  RemoveChannel(TakeRoot(pTakeNode), kCameraIndex);
}

int KFbxCameraSwitcher::GetDefaultCameraIndex() const {
  KFCurve* lCurve = DefaultTakeCurve(GetNode(), kCameraIndex);
  // The cast drops any fraction, so a curve value of 2.9 gives index 2. Without a curve the result
  // is 0, not the property's default of 100.
  return lCurve ? static_cast<int>(lCurve->GetValue()) : 0;
}

void KFbxCameraSwitcher::SetDefaultCameraIndex(int pIndex) {
  // Without a curve the call changes nothing. The curve holds floats, so whole numbers above
  // 16777216 may be rounded.
  if (KFCurve* lCurve = DefaultTakeCurve(GetNode(), kCameraIndex)) {
    lCurve->SetValue(static_cast<float>(pIndex));
  }
}

// Returns the new name's index, or -1 when the name cannot be allocated. Null is stored as an
// empty name, and duplicates are kept.
int KFbxCameraSwitcher::AddCameraName(const char* pName) {
  std::unique_ptr<KString> lName(new (std::nothrow) KString(pName ? pName : ""));
  if (!lName) return -1;
  mCameraNames.push_back(std::move(lName));
  return static_cast<int>(mCameraNames.size()) - 1;
}

const char* KFbxCameraSwitcher::GetCameraName(int pIndex) const {
  if (pIndex < 0 || pIndex >= GetCameraNameCount()) return nullptr;
  // The text belongs to the switcher; callers must not free it.
  return mCameraNames[static_cast<size_t>(pIndex)]->Buffer();
}

void KFbxCameraSwitcher::CopyCameraNames(const KFbxCameraSwitcher& pOther) {
  // Counted first: copying a switcher's names into itself doubles them once.
  const int lCount = pOther.GetCameraNameCount();
  // Appends to the names already here instead of replacing them: copying {A, B} onto {C} gives {C,
  // A, B}.
  for (int i = 0; i < lCount; ++i) AddCameraName(pOther.GetCameraName(i));
}

KFbxCameraSwitcher* KFbxNode::GetCameraSwitcher() {
  return static_cast<KFbxCameraSwitcher*>(
      GetDefaultNodeAttributeOfType(KFbxNodeAttribute::eCAMERA_SWITCHER));
}

}  // namespace zevude_2006_11_1
