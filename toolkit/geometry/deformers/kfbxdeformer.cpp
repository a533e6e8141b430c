/*
 * Implements the two base classes for deformers and for parts of deformers, which follow one
 * design without sharing code: both are animatable containers with their own error state and a
 * multi-layer flag. CreateInstance builds the object first and gives it its core body in a
 * separate step, so that a derived class can supply its own body type. The closing helper walks
 * that body to give its animatable properties channels in a take.
 */
#include "geometry/deformers/kfbxdeformer.h"

#include <new>

#include "core/engine/kproperty.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/internal/kgeometrybody.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_TYPE(KFbxDeformer_internal, KFbxTakeNodeContainer_internal)
ZEVUDE_GEOMETRY_BODY_TYPE(KFbxSubDeformer_internal, KFbxTakeNodeContainer_internal)

namespace {
const char* const kDeformerErrors[] = {"Error"};
}  // namespace

// --- deformer -----------------------------------------------------------------------------

KFbxDeformer::KFbxDeformer(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kDeformerErrors, 1),
      mMultiLayer(false) {}

KFbxDeformer::~KFbxDeformer() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxDeformer, eFbxClassDeformer);

KFbxDeformer* KFbxDeformer::Create(KZevUdeManager* pManager, const char* pName) {
  // The cast is unchecked, so the class registered under ClassId must create a KFbxDeformer or a
  // class derived from it.
  return pManager ? static_cast<KFbxDeformer*>(
                        pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxDeformer::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxDeformer* lDeformer = new (std::nothrow) KFbxDeformer(pManager, pName);
  // The constructor leaves the body out: called there, CreateKObject would resolve to this class's
  // version even while a skin is being built, and the skin's own body type could then no longer be
  // adopted.
  if (lDeformer) lDeformer->CreateKObject();
  return lDeformer;
}

KFbxClassId KFbxDeformer::GetClassId() const { return ClassId; }

void KFbxDeformer::CreateKObject() {
  // Overrides adopt their body and then call up to this version, so a body found here is kept and
  // not replaced by a plain one.
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxDeformer_internal(this));
  KFbxTakeNodeContainer::CreateKObject();
}

int KFbxDeformer::GetObjectTypeCode() const { return eFbxObjectTypeDeformer; }

int KFbxDeformer::GetDeformerType() const { return eUNIDENTIFIED; }

void KFbxDeformer::CopyDeformerPart(const KFbxDeformer& pOther) {
  if (this == &pOther) return;
  static_cast<KFbxTakeNodeContainer&>(*this) = pOther;
  // A negative id means no error is set; from 0 up, the id and its text are copied together.
  if (pOther.mError.GetLastErrorID() < 0) {
    mError.ClearLastError();
  } else {
    mError.SetLastError(pOther.mError.GetLastErrorID(), pOther.mError.GetLastErrorString());
  }
  mMultiLayer = pOther.mMultiLayer;
}

// --- sub-deformer -------------------------------------------------------------------------

KFbxSubDeformer::KFbxSubDeformer(KZevUdeManager* pManager, const char* pName)
    : KFbxTakeNodeContainer(pManager, pName, &mError), mError(kDeformerErrors, 1),
      mMultiLayer(false) {}

KFbxSubDeformer::~KFbxSubDeformer() = default;

ZEVUDE_DEFINE_CLASS_ID(KFbxSubDeformer, eFbxClassSubDeformer);

KFbxSubDeformer* KFbxSubDeformer::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxSubDeformer*>(
                        pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxSubDeformer::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxSubDeformer* lDeformer = new (std::nothrow) KFbxSubDeformer(pManager, pName);
  if (lDeformer) lDeformer->CreateKObject();
  return lDeformer;
}

KFbxClassId KFbxSubDeformer::GetClassId() const { return ClassId; }

void KFbxSubDeformer::CreateKObject() {
  if (!GetKObject()) AdoptKObject(new (std::nothrow) KFbxSubDeformer_internal(this));
  KFbxTakeNodeContainer::CreateKObject();
}

int KFbxSubDeformer::GetObjectTypeCode() const { return eFbxObjectTypeSubDeformer; }

int KFbxSubDeformer::GetSubDeformerType() const { return eUNIDENTIFIED; }

void AddBodyPropertyChannels(KFbxTakeNodeContainer& pContainer, KFbxTakeNode* pTakeNode) {
  KFbxObject_internal* lBody = pContainer.GetKObject();
  // The body can be missing, since CreateKObject allocates it with nothrow.
  if (!lBody || !pTakeNode) return;
  for (int i = 0; i < lBody->GetPropertyCount(); ++i) {
    KProperty* lProperty = lBody->GetPropertyAt(i);
    if (lProperty && lProperty->IsAnimatable()) {
      pContainer.CreateCurveNodeForProperty(lProperty, pTakeNode);
    }
  }
}

}  // namespace zevude_2006_11_1
