// The toolkit reports a failed allocation by each operation's failure value:
// with every Nth allocation failing, building an object model and a curve lets
// no exception out and leaks nothing (the leak check runs as the test ends).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "animation/curves/kfcurve.h"
#include "core/base/kalloc.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kzevudemanager.h"
#include "curvetesthelpers.h"
#include "memoryfbx.h"

namespace zevude_2006_11_1 {
namespace {

using testing_curves::Sec;
using testing_fbx::MemoryFbx;

// The allocation hooks: the C run-time functions, except that every Nth call
// (counted over all three) fails.
int gCalls = 0;
int gFailEvery = 0;
int gFailed = 0;

bool FailNow() {
  ++gCalls;
  if (gFailEvery <= 0 || gCalls % gFailEvery != 0) return false;
  ++gFailed;
  return true;
}
void* FailingMalloc(size_t pSize) { return FailNow() ? nullptr : std::malloc(pSize); }
void* FailingCalloc(size_t pCount, size_t pSize) {
  return FailNow() ? nullptr : std::calloc(pCount, pSize);
}
void* FailingRealloc(void* pBlock, size_t pSize) {
  return FailNow() ? nullptr : std::realloc(pBlock, pSize);
}

// Installs the failing hooks for its lifetime.
class FailingAllocations {
 public:
  explicit FailingAllocations(int pEvery) {
    gCalls = 0;
    gFailed = 0;
    gFailEvery = pEvery;
    KSetAllocationHooks(FailingMalloc, FailingCalloc, FailingRealloc, nullptr);
  }
  ~FailingAllocations() {
    KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);
    gFailEvery = 0;
  }
};

// A manager with objects, properties and connections, then a curve with keys
// of several kinds, evaluated, stored and read back; everything is released.
void BuildAndRelease() {
  if (KZevUdeManager* lManager = CreateKZevUdeManager()) {
    KFbxObject* lPrevious = nullptr;
    for (int i = 0; i < 24; ++i) {
      // Names past the string's inner buffer live on the heap.
      const std::string lName = "object with a name long enough for the heap " + std::to_string(i);
      KFbxObject* lObject = KFbxObject::Create(lManager, lName.c_str());
      if (!lObject) continue;
      KFbxTypedProperty<double> lNumber = KFbxProperty(lObject, "Number", DTNumber, "");
      lNumber.Set(i * 0.5);
      KFbxTypedProperty<KString> lText = KFbxProperty(lObject, "Text", DTString, "");
      lText.Set(KString(lName.c_str()));
      if (lPrevious) lObject->ConnectSrcObject(lPrevious);
      lPrevious = lObject;
    }
    lManager->Destroy();
  }

  KFCurve lCurve;
  KFCurveKey lKey;
  for (int i = 0; i < 40; ++i) {
    lKey.Set(Sec(i * 0.5), static_cast<float>(i % 7), i % 3 == 0 ? KFCURVE_INTERPOLATION_LINEAR
                                                                  : KFCURVE_INTERPOLATION_CUBIC,
             i % 2 ? KFCURVE_TANGENT_AUTO : KFCURVE_TANGENT_USER, 0.5f, -0.5f);
    lCurve.KeyAdd(Sec(i * 0.5), lKey);
  }
  lCurve.KeyRemove(5);
  for (int i = 0; i < 100; ++i) lCurve.Evaluate(Sec(i * 0.25));
  for (bool lDerivativeForm : {false, true}) {
    MemoryFbx lFbx;
    if (!lCurve.FbxStore(&lFbx, false, true, lDerivativeForm)) continue;
    lFbx.RewindRead();
    delete FbxRetrieveNewCurve(&lFbx, false, true);
  }
}

TEST(OutOfMemory, EveryNthAllocationFailingLetsNothingOutAndLeaksNothing) {
  {
    FailingAllocations lNone(0);
    BuildAndRelease();
    ASSERT_GT(gCalls, 100) << "the model and the curve allocate through the hooks";
  }
  for (int lEvery : {1, 2, 3, 5, 7, 11, 17, 31, 61, 127, 251}) {
    SCOPED_TRACE("every " + std::to_string(lEvery) + "th allocation fails");
    FailingAllocations lFailing(lEvery);
    try {
      BuildAndRelease();
    } catch (...) {
      ADD_FAILURE() << "an exception escaped the toolkit";
    }
    EXPECT_GT(gFailed, 0);
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
