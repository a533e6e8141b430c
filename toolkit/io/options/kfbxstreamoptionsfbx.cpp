/*
 * Defines the option sets of the FBX reader and writer and the data they carry beside their
 * options: a list of take records and one scene information object. Construct creates the options
 * from a table and then calls Reset, which turns the bools on except for the keys a set lists as
 * off. Both extras belong to the set, so cloning copies them instead of sharing pointers. The
 * scene information is also an object of the manager, which may have destroyed it already, so each
 * use first looks it up in the manager's list.
 */
#include "io/options/kfbxstreamoptionsfbx.h"

#include <new>

#include "core/model/kzevudemanager.h"
#include "io/options/internal/kstreamoptionsdefine.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {

namespace {

// The keys are matched exactly, including the underscore in "CONSTRAINT_COUNT" where the other
// counts have a space. Several counts share one label, so look options up by key.
const KFbxStreamOptionDef kReaderOptions[] = {
    {"PASSWORD", "FBX Reader Password Option", &DTString},
    {"PASSWORD ENABLE", "FBX Reader Password Enable Option", &DTBool},
    {"MODEL", "FBX Reader Model Option", &DTBool},
    {"TEXTURE", "FBX Reader Texture Option", &DTBool},
    {"MATERIAL", "FBX Reader Material Option", &DTBool},
    {"MEDIA", "FBX Reader Media Option", &DTBool},
    {"LINK", "FBX Reader Link Option", &DTBool},
    {"SHAPE", "FBX Reader Shape Option", &DTBool},
    {"GOBO", "FBX Reader Gobo Option", &DTBool},
    {"ANIMATION", "FBX Reader Animation Option", &DTBool},
    {"CHARACTER", "FBX Reader Character Option", &DTBool},
    {"GLOBAL SETTINGS", "FBX Reader Global Settings Option", &DTBool},
    {"PIVOT", "FBX Reader Pivot Option", &DTBool},
    {"TEMPLATE", "FBX Reader Template Option", &DTBool},
    {"MERGE LAYER AND TIMEWARP", "FBX Reader Merge Layer and Timewarp Option", &DTBool},
    {"CONSTRAINT", "FBX Reader Constraint Option", &DTBool},
    {"MODEL COUNT", "FBX Reader Model Count", &DTInteger},
    {"DEVICE COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"CHARACTER COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"ACTOR COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"CONSTRAINT_COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"MEDIA COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"CURRENT TAKE NAME", "FBX Reader Current Take Name", &DTString},
};

// The writer's counts and take name carry the reader's labels.
const KFbxStreamOptionDef kWriterOptions[] = {
    {"PASSWORD", "FBX Writer Password Option", &DTString},
    {"PASSWORD ENABLE", "FBX Writer Password Enable Option", &DTBool},
    {"MODEL", "FBX Writer Model Option", &DTBool},
    {"TEXTURE", "FBX Writer Texture Option", &DTBool},
    {"MATERIAL", "FBX Writer Material Option", &DTBool},
    {"MEDIA", "FBX Writer Media Option", &DTBool},
    {"LINK", "FBX Writer Link Option", &DTBool},
    {"SHAPE", "FBX Writer Shape Option", &DTBool},
    {"GOBO", "FBX Writer Gobo Option", &DTBool},
    {"ANIMATION", "FBX Writer Animation Option", &DTBool},
    {"CHARACTER", "FBX Writer Character Option", &DTBool},
    {"GLOBAL SETTINGS", "FBX Writer Global Settings Option", &DTBool},
    {"PIVOT", "FBX Writer Pivot Option", &DTBool},
    {"EMBEDDED", "FBX Writer Embedded Option", &DTBool},
    {"CONSTRAINT", "FBX Writer Constraint Option", &DTBool},
    {"TEMPLATE", "FBX Writer Template Option", &DTBool},
    {"MODEL COUNT", "FBX Reader Model Count", &DTInteger},
    {"DEVICE COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"CHARACTER COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"ACTOR COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"CONSTRAINT_COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"MEDIA COUNT", "FBX Reader Constraint Count", &DTInteger},
    {"CURRENT TAKE NAME", "FBX Reader Current Take Name", &DTString},
};

// Reset walks these lists until it meets the null entry, so that entry must stay last. A key
// without a matching option is skipped silently.
const char* const kReaderOffBools[] = {"MERGE LAYER AND TIMEWARP", "TEMPLATE", nullptr};
const char* const kWriterOffBools[] = {"TEMPLATE", "EMBEDDED", nullptr};

}  // namespace

// --- shared by the two FBX sets ------------------------------------------------

KFbxStreamOptionsFbx::KFbxStreamOptionsFbx(KZevUdeManager* pManager, const char* pName)
    : KFbxStreamOptions(pManager, pName), mSceneInfo(nullptr) {}

// The records are deleted first, so the array is already empty when DestroyItemArray gets it. The
// scene information is not handled here but in Destruct.
KFbxStreamOptionsFbx::~KFbxStreamOptionsFbx() {
  ClearTakeInfo();
  DestroyItemArray(mTakeInfo);
}

bool KFbxStreamOptionsFbx::AddTakeInfo(const KFbxTakeInfo& pTakeInfo) {
  KFbxTakeInfo* lCopy = new (std::nothrow) KFbxTakeInfo(pTakeInfo);
  if (!lCopy) return false;
  // A negative index means the array did not take the pointer, so the copy still belongs to this
  // method and is freed.
  if (mTakeInfo.Add(lCopy) < 0) {
    delete lCopy;
    return false;
  }
  return true;
}

void KFbxStreamOptionsFbx::ClearTakeInfo() {
  // The array holds plain pointers, so the records must be deleted before Clear forgets them.
  for (int i = mTakeInfo.GetCount() - 1; i >= 0; --i) delete mTakeInfo.GetAt(i);
  mTakeInfo.Clear();
}

void KFbxStreamOptionsFbx::Destruct(bool pRecursive, bool pDependents) {
  // Goes before the base version because finding the scene information needs the set's manager.
  // Without a manager the pointer is just dropped.
  DestroySceneInfo();
  KFbxStreamOptions::Destruct(pRecursive, pDependents);
}

// Searches the manager's scene information objects one by one, comparing addresses without
// following mSceneInfo, which may point to an object that is gone.
KFbxSceneInfo* KFbxStreamOptionsFbx::GetListedSceneInfo() const {
  KZevUdeManager* lManager = GetZevUdeManager();
  if (!mSceneInfo || !lManager) return nullptr;
  const int lCount = lManager->GetSrcObjectCount(KFbxSceneInfo::ClassId);
  for (int i = 0; i < lCount; ++i) {
    if (lManager->GetSrcObject(KFbxSceneInfo::ClassId, i) == mSceneInfo) return mSceneInfo;
  }
  return nullptr;
}

void KFbxStreamOptionsFbx::DestroySceneInfo() {
  KFbxSceneInfo* lInfo = GetListedSceneInfo();
  // The member is cleared before Destroy runs, so the set holds no pointer to an object being
  // destroyed. It is cleared even when the lookup found nothing.
  mSceneInfo = nullptr;
  if (lInfo) lInfo->Destroy();
}

void KFbxStreamOptionsFbx::SetSceneInfo(KFbxSceneInfo* pSceneInfo) {
  // Without this test, setting the same object again would destroy it and then keep its address.
  if (pSceneInfo == mSceneInfo) return;
  DestroySceneInfo();
  mSceneInfo = pSceneInfo;
}

// The order of the steps matters, as each overrides part of the one before. In the reader set
// "MODEL" goes to false and then true, "TEMPLATE" goes to false, true and false again, and "MODEL
// COUNT" stays at 0. "PASSWORD ENABLE" is a bool like the others, so it ends true while "PASSWORD"
// is empty.
void KFbxStreamOptionsFbx::Reset() {
  ClearTakeInfo();
  DestroySceneInfo();
  KFbxStreamOptions::Reset();
  for (int i = 0; i < GetPropertyCount(); ++i) {
    KFbxProperty lOption = GetProperty(i);
    if (lOption.GetPropertyDataType() == DTBool) {
      const bool lTrue = true;
      lOption.Set(&lTrue, eFbxBool);
    }
  }
  // Must follow the loop above, which has just turned these keys on too.
  for (const char* const* lKey = GetOffBoolKeys(); *lKey; ++lKey) SetOptionValue(*lKey, false);
}

// Called by Clone once the option values are copied; the clone is of the same class, which makes
// the cast valid. A take record that cannot be copied is left out without stopping the rest.
void KFbxStreamOptionsFbx::CopyExtraTo(KFbxStreamOptions& pClone) const {
  KFbxStreamOptionsFbx& lClone = static_cast<KFbxStreamOptionsFbx&>(pClone);
  for (int i = 0; i < mTakeInfo.GetCount(); ++i) lClone.AddTakeInfo(*mTakeInfo.GetAt(i));
  // Drops whatever the clone holds, so that it ends up with no scene information if this set has
  // none listed.
  lClone.DestroySceneInfo();
  const KFbxSceneInfo* lInfo = GetListedSceneInfo();
  if (!lInfo) return;
  // The clone gets an object of its own, because each set destroys the one it holds. It is created
  // with the same name and then filled by assignment.
  lClone.mSceneInfo = KFbxSceneInfo::Create(lClone.GetZevUdeManager(), lInfo->GetName());
  if (lClone.mSceneInfo) *lClone.mSceneInfo = *lInfo;
}

// --- the reader and writer sets -----------------------------------------------

// The class id, Create, create function, constructor, GetClassId, Construct
// and the keys kept off of one FBX set.
#define ZEVUDE_DEFINE_FBX_STREAM_OPTIONS(Class, ClassEnum, Defs, OffKeys)                   \
  ZEVUDE_DEFINE_STREAM_OPTIONS_CLASS(Class, ClassEnum)                                     \
  Class::Class(KZevUdeManager* pManager, const char* pName)                               \
      : KFbxStreamOptionsFbx(pManager, pName) {}                                           \
  void Class::Construct() {                                                                \
    CreateOptions(Defs, CountOf(Defs));                                                    \
    Reset();                                                                               \
  }                                                                                        \
  const char* const* Class::GetOffBoolKeys() const { return OffKeys; }

// In each expansion Construct creates the options before it calls Reset, since Reset can only set
// properties that exist. The entry count comes from the array itself, so adding a table row needs
// no other change here.
ZEVUDE_DEFINE_FBX_STREAM_OPTIONS(KFbxStreamOptionsFbxReader, eFbxClassStreamOptionsFbxReader,
                                 kReaderOptions, kReaderOffBools)
ZEVUDE_DEFINE_FBX_STREAM_OPTIONS(KFbxStreamOptionsFbxWriter, eFbxClassStreamOptionsFbxWriter,
                                 kWriterOptions, kWriterOffBools)

#undef ZEVUDE_DEFINE_FBX_STREAM_OPTIONS

}  // namespace zevude_2006_11_1
