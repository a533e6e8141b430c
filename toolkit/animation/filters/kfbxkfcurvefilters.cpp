/*
 * Forwards curve filter calls from SDK objects to the filter each object owns, with neutral
 * answers when there is none. Create asks the manager for an object by class id, while
 * CreateInstance allocates one directly and completes it with CreateKObject. The forwarding
 * methods share mFilter, which is null in the plain class, after Destruct and when its allocation
 * failed, so they test it before each use. The macro near the end produces the four concrete
 * wrappers, which differ in their class id and in the filter their constructor makes.
 */
#include "animation/filters/kfbxkfcurvefilters.h"

#include <new>

#include "animation/filters/kfcurvefilter.h"
#include "animation/filters/kfcurvefilterconstantkeyreducer.h"
#include "animation/filters/kfcurvefiltermatrixconverter.h"
#include "animation/filters/kfcurvefilterresample.h"
#include "animation/filters/kfcurvefilterunroll.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

// Takes ownership of pFilter, which is later released with delete, so it must come from new and
// belong to no other owner.
KFbxKFCurveFilters::KFbxKFCurveFilters(KZevUdeManager* pManager, const char* pName,
                                       KFCurveFilter* pFilter)
    : KFbxObject(pManager, pName), mFilter(pFilter), mZero(0), mNoError(nullptr, 0) {}

KFbxKFCurveFilters::~KFbxKFCurveFilters() {
  // Normally the destruct step has deleted the filter.
  delete mFilter;
}

ZEVUDE_DEFINE_CLASS_ID(KFbxKFCurveFilters, eFbxClassKFCurveFilters);

KFbxKFCurveFilters* KFbxKFCurveFilters::Create(KZevUdeManager* pManager, const char* pName) {
  // The cast is unchecked: it relies on the manager returning an object of the class registered
  // under ClassId.
  return pManager ? static_cast<KFbxKFCurveFilters*>(
                        pManager->CreateClass(ClassId, pName))
                  : nullptr;
}

KFbxPlug* KFbxKFCurveFilters::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  // A failed allocation gives null instead of an exception, so CreateKObject is skipped and the
  // caller receives the null.
  KFbxKFCurveFilters* lObject = new (std::nothrow) KFbxKFCurveFilters(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxClassId KFbxKFCurveFilters::GetClassId() const { return ClassId; }

void KFbxKFCurveFilters::Destruct(bool pRecursive, bool pDependents) {
  delete mFilter;
  // Without this the destructor would delete the filter a second time, and the forwarding methods
  // would call into a deleted one.
  mFilter = nullptr;
  KFbxObject::Destruct(pRecursive, pDependents);
}

const char* KFbxKFCurveFilters::GetFilterName() const {
  return mFilter ? mFilter->GetFilterName() : nullptr;
}

// The result is a reference, so the answer without a filter needs a member to refer to; mZero
// fills that role for both start and stop.
KTime& KFbxKFCurveFilters::GetStartTime() { return mFilter ? mFilter->GetStartTime() : mZero; }

void KFbxKFCurveFilters::SetStartTime(KTime pTime) {
  if (mFilter) mFilter->SetStartTime(pTime);
}

KTime& KFbxKFCurveFilters::GetStopTime() { return mFilter ? mFilter->GetStopTime() : mZero; }

void KFbxKFCurveFilters::SetStopTime(KTime pTime) {
  if (mFilter) mFilter->SetStopTime(pTime);
}

// The 0 stands for a missing filter. KFCurveFilter's own version answers -1 for a null or empty
// curve, so the two cases differ.
int KFbxKFCurveFilters::GetStartKeyIndex(KFCurve* pCurve) {
  return mFilter ? mFilter->GetStartKeyIndex(pCurve) : 0;
}

int KFbxKFCurveFilters::GetStopKeyIndex(KFCurve* pCurve) {
  return mFilter ? mFilter->GetStopKeyIndex(pCurve) : 0;
}

bool KFbxKFCurveFilters::NeedApply(KFCurve* pCurve) {
  return mFilter && mFilter->NeedApply(pCurve);
}

bool KFbxKFCurveFilters::NeedApply(KFCurve** pCurves, int pCount) {
  return mFilter && mFilter->NeedApply(pCurves, pCount);
}

bool KFbxKFCurveFilters::NeedApply(KFCurveNode* pNode, bool pRecursive) {
  return mFilter && mFilter->NeedApply(pNode, pRecursive);
}

// False means either that there is no filter or that the filter returned false; GetFilter tells
// the two apart.
bool KFbxKFCurveFilters::Apply(KFCurve* pCurve) { return mFilter && mFilter->Apply(pCurve); }

bool KFbxKFCurveFilters::Apply(KFCurve** pCurves, int pCount) {
  return mFilter && mFilter->Apply(pCurves, pCount);
}

bool KFbxKFCurveFilters::Apply(KFCurveNode* pNode, bool pRecursive) {
  return mFilter && mFilter->Apply(pNode, pRecursive);
}

void KFbxKFCurveFilters::Reset() {
  if (mFilter) mFilter->Reset();
}

KErrorState& KFbxKFCurveFilters::GetError() { return mFilter ? mFilter->GetError() : mNoError; }

int KFbxKFCurveFilters::GetLastErrorID() const {
  return mFilter ? mFilter->GetLastErrorID() : -1;
}

const char* KFbxKFCurveFilters::GetLastErrorString() const {
  return mFilter ? mFilter->GetLastErrorString() : nullptr;
}

// The header uses this macro name with one parameter for the declarations and undefines it, so the
// name is free here for the definitions. If the filter's allocation fails, the wrapper still
// exists and answers like the plain class.
#define ZEVUDE_CURVE_FILTER_OBJECT(CLASS, FILTER, BUILT_IN)                                   \
  CLASS::CLASS(KZevUdeManager* pManager, const char* pName)                                  \
      : KFbxKFCurveFilters(pManager, pName, new (std::nothrow) FILTER()) {}                  \
  ZEVUDE_DEFINE_CLASS_ID(CLASS, BUILT_IN);                                                  \
  CLASS* CLASS::Create(KZevUdeManager* pManager, const char* pName) {                       \
    return pManager ? static_cast<CLASS*>(pManager->CreateClass(ClassId, pName)) : nullptr;  \
  }                                                                                          \
  KFbxPlug* CLASS::CreateInstance(KZevUdeManager* pManager, const char* pName) {            \
    CLASS* lObject = new (std::nothrow) CLASS(pManager, pName);                              \
    if (lObject) lObject->CreateKObject();                                                   \
    return lObject;                                                                          \
  }                                                                                          \
  KFbxClassId CLASS::GetClassId() const { return ClassId; }
// Each use needs the matching declaration in the header and its own class id constant.
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterConstantKeyReducer, KFCurveFilterConstantKeyReducer,
                           eFbxClassKFCurveFilterConstantKeyReducer)
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterMatrixConverter, KFCurveFilterMatrixConverter,
                           eFbxClassKFCurveFilterMatrixConverter)
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterResample, KFCurveFilterResample,
                           eFbxClassKFCurveFilterResample)
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterUnroll, KFCurveFilterUnroll,
                           eFbxClassKFCurveFilterUnroll)
#undef ZEVUDE_CURVE_FILTER_OBJECT

}  // namespace zevude_2006_11_1
