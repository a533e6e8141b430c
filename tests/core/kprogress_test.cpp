/*
 * Exercises the progress object the toolkit keeps globally, a separately created one, and the swap
 * for an object supplied by the host. The tests reach the global object through GetGlobalProgress,
 * which makes it on demand and then keeps returning the same pointer. That instance is shared
 * across tests, so the first one destroys what it made, while the second works on its own object
 * from KProgress::Create. CountingProgress serves the last test as the host's object, showing that
 * calls made through the global accessor land on it.
 */
#include "core/files/kprogress.h"

#include <gtest/gtest.h>

#include <string>

using namespace zevude_2006_11_1;

TEST(KProgress, GlobalInstanceAndInterfaces) {
  IProgress* lProgress = GetGlobalProgress();
  ASSERT_NE(lProgress, nullptr);
  EXPECT_EQ(GetGlobalProgress(), lProgress);
  EXPECT_EQ(lProgress->QueryInterface(eIProgressId), lProgress);
  IRegister* lRegister = static_cast<IRegister*>(lProgress->QueryInterface(eIRegisterId));
  ASSERT_NE(lRegister, nullptr);
  // Pointer identity matters here: the result is a void pointer, so it must be exactly the
  // IKObject address reached through IRegister.
  EXPECT_EQ(lProgress->QueryInterface(eIKObjectId), static_cast<IKObject*>(lRegister));
  EXPECT_EQ(lRegister->QueryInterface(eIProgressId), lProgress);
  EXPECT_EQ(lProgress->QueryInterface(eICallbackId), nullptr);
  // This downcast holds only while the toolkit's own object is the global one; a host object set
  // through SetGlobalProgress need not be a KProgress.
  KProgress* lObject = static_cast<KProgress*>(lProgress);
  EXPECT_EQ(lObject->GetInterface(eIProgressId), lProgress);
  EXPECT_EQ(lObject->GetInterface(eIRegisterId), lRegister);
  EXPECT_EQ(lObject->GetInterface(eICallbackId), nullptr);
  // Registration is accepted and ignored.
  EXPECT_TRUE(lRegister->RegisterCallback(1, nullptr, nullptr, 0));
  EXPECT_TRUE(lRegister->UnregisterCallback(1, nullptr, nullptr));

  // Destroying the global instance lets the next call make a new one.
  lProgress->Destroy();
  IProgress* lNew = GetGlobalProgress();
  ASSERT_NE(lNew, nullptr);
  lNew->Destroy();
}

TEST(KProgress, TextsPercentAndCancel) {
  IProgress* lProgress = KProgress::Create();
  ASSERT_NE(lProgress, nullptr);
  EXPECT_STREQ(lProgress->GetMainText(), "");
  EXPECT_STREQ(lProgress->GetDetailText(), "");
  EXPECT_EQ(lProgress->GetPercent(), 0);
  EXPECT_FALSE(lProgress->IsCancelSeen());

  lProgress->SetText("Retrieving models");
  EXPECT_STREQ(lProgress->GetMainText(), "Retrieving models");
  EXPECT_STREQ(lProgress->GetDetailText(), "");
  lProgress->SetText(KString("Storing takes"));
  EXPECT_STREQ(lProgress->GetMainText(), "Storing takes");
  // Null counts as empty text, so "Storing takes" is cleared rather than kept.
  lProgress->SetText(static_cast<const char*>(nullptr));
  EXPECT_STREQ(lProgress->GetMainText(), "");
  lProgress->SetText("x");
  lProgress->ClearText();
  EXPECT_STREQ(lProgress->GetMainText(), "");

  // Cancel: requested, taken (seen), kept until Reset.
  EXPECT_FALSE(lProgress->TakeCancelRequest());
  // Merely asking sets the seen flag, even though the answer was false. The Reset that follows is
  // needed so that the next check of the flag starts from false.
  EXPECT_TRUE(lProgress->IsCancelSeen());
  lProgress->Reset();
  EXPECT_FALSE(lProgress->IsCancelSeen());
  lProgress->RequestCancel();
  EXPECT_FALSE(lProgress->IsCancelSeen());
  EXPECT_TRUE(lProgress->TakeCancelRequest());
  EXPECT_TRUE(lProgress->IsCancelSeen());
  // Taking does not consume the request: a second call still answers true, and only the Reset
  // below withdraws it.
  EXPECT_TRUE(lProgress->TakeCancelRequest());
  lProgress->Reset();
  EXPECT_FALSE(lProgress->TakeCancelRequest());

  // The notifications the readers and writers send change nothing.
  lProgress->SetText("kept");
  EXPECT_TRUE(lProgress->Attach(nullptr, nullptr, 0));
  EXPECT_TRUE(lProgress->SetMode(1));
  EXPECT_TRUE(lProgress->SetMinimum(0));
  EXPECT_TRUE(lProgress->SetMaximum(100));
  lProgress->StartOperation();
  lProgress->SetStepCount(3);
  lProgress->SetStepRange(0, 0);
  lProgress->AdvanceStep();
  lProgress->Update();
  lProgress->SetVisible(true);
  lProgress->SetTitle("t");
  lProgress->SetDelay(5);
  lProgress->FinishOperation();
  lProgress->EndOperation();
  EXPECT_STREQ(lProgress->GetTitle(), "");
  EXPECT_STREQ(lProgress->GetMainText(), "kept");
  // One step of three was advanced with a maximum of 100, yet the percentage stays 0 because these
  // calls compute nothing.
  EXPECT_EQ(lProgress->GetPercent(), 0);
  lProgress->Destroy();
}

namespace {

// A host's progress object: counts the steps the toolkit reports.
class CountingProgress : public IProgress {
 public:
  int mSteps = 0;
  void* QueryInterface(uint32_t pId) override {
    return pId == eIProgressId || pId == eIKObjectId ? this : nullptr;
  }
  // Does nothing because the test holds this object on the stack.
  void Destroy(int) override {}
  bool Attach(void*, void*, int) override { return true; }
  bool SetMode(int) override { return true; }
  bool SetMinimum(int) override { return true; }
  bool SetMaximum(int) override { return true; }
  const char* GetMainText() override { return ""; }
  const char* GetDetailText() override { return ""; }
  int GetPercent() override { return 0; }
  void Update() override {}
  void SetVisible(bool) override {}
  const char* GetTitle() override { return ""; }
  void SetTitle(const char*) override {}
  void SetDelay(int) override {}
  void Reset() override {}
  bool TakeCancelRequest() override { return false; }
  bool IsCancelSeen() override { return false; }
  void RequestCancel() override {}
  void StartOperation() override {}
  void FinishOperation() override {}
  void SetText(const char*) override {}
  void AdvanceStep() override { ++mSteps; }
  void SetText(const KString&) override {}
  void ClearText() override {}
  void SetStepCount(int) override {}
  void SetStepRange(int, int) override {}
  void EndOperation() override {}
};

}  // namespace

TEST(KProgress, HostObjectStandsInForTheGlobalOneUntilRemoved) {
  IProgress* lOwn = GetGlobalProgress();
  ASSERT_NE(lOwn, nullptr);
  CountingProgress lHost;
  SetGlobalProgress(&lHost);
  EXPECT_EQ(GetGlobalProgress(), &lHost);
  GetGlobalProgress()->AdvanceStep();
  EXPECT_EQ(lHost.mSteps, 1);
  // Removing it brings back the toolkit's object, which lived on meanwhile.
  SetGlobalProgress(nullptr);
  EXPECT_EQ(GetGlobalProgress(), lOwn);
  EXPECT_EQ(lHost.mSteps, 1);
}
