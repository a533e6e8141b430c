/*
 * Tests the proxies that hold callback registrations and the list that owns such proxies. A
 * registration puts the proxy into the shared callback registry under a name, and the end of the
 * proxy takes it out again. RecordingProxy writes its own end and the events it hears to two
 * global logs, from which the tests read order and count.
 */
#include "io/plugins/kfbxlibraryproxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/kcallbacklist.h"
#include "core/files/kcallbackregistry.h"

namespace zevude_2006_11_1 {
namespace {

// The names of the proxies destroyed, in order, and the events they heard.
std::vector<std::string> gEnded;
std::vector<std::string> gHeard;

class RecordingProxy : public kLibraryBaseProxy {
 public:
  explicit RecordingProxy(const char* pName) : kLibraryBaseProxy(pName) {}
  ~RecordingProxy() override { gEnded.push_back(mOwnName); }
  void Hear(void*, void*) { gHeard.push_back(mOwnName); }

 private:
  // Bases are constructed before members, so GetName can already be called here.
  std::string mOwnName{GetName()};
};

// Turns a pointer to a member of the derived class into the general callback type. The cast is
// unchecked, so the result may only be called on a RecordingProxy.
KCallbackFunction HearFunction() { return static_cast<KCallbackFunction>(&RecordingProxy::Hear); }

int ListedCount(const char* pName) {
  KCallbackList* lList = GetCallbackRegistry()->Find(pName);
  return lList ? lList->GetCount() : 0;
}

class LibraryProxy : public ::testing::Test {
 protected:
  // The logs are globals and would otherwise carry entries over from the test before.
  void SetUp() override {
    gEnded.clear();
    gHeard.clear();
  }
};

TEST_F(LibraryProxy, AnswersAsObjectAndCallbackOnly) {
  kLibraryBaseProxy lProxy(nullptr);
  EXPECT_STREQ(lProxy.GetName(), "");
  EXPECT_EQ(lProxy.QueryInterface(eIKObjectId), static_cast<IKObject*>(&lProxy));
  EXPECT_EQ(lProxy.QueryInterface(eICallbackId), static_cast<ICallback*>(&lProxy));
  for (uint32_t lId : {1u, 3u, 12u, static_cast<uint32_t>(eKPlugId),
                       static_cast<uint32_t>(eKObjectId)}) {
    EXPECT_EQ(lProxy.QueryInterface(lId), nullptr) << lId;
  }
  // Destroy leaves the proxy to its owner.
  lProxy.Destroy();
  EXPECT_EQ(lProxy.GetRegistrationCount(), 0);
}

// Up to four registrations, each listed under its name and heard through the
// registry; the proxy's end takes every one of them out again.
TEST_F(LibraryProxy, HoldsFourRegistrationsAndTakesThemAlong) {
  const char* const kNames[] = {"ProxyTest.Load", "ProxyTest.Unload", "ProxyTest.Load",
                                "ProxyTest.Render"};
  {
    RecordingProxy lProxy("lib");
    // The null function is refused and uses up no place, since the four registrations after it all
    // fit.
    EXPECT_FALSE(lProxy.AddRegistration("ProxyTest.Load", nullptr));
    for (const char* lName : kNames) EXPECT_TRUE(lProxy.AddRegistration(lName, HearFunction()));
    EXPECT_EQ(lProxy.GetRegistrationCount(), 4);
    EXPECT_FALSE(lProxy.AddRegistration("ProxyTest.Fifth", HearFunction()));
    EXPECT_EQ(ListedCount("ProxyTest.Fifth"), 0);
    EXPECT_EQ(ListedCount("ProxyTest.Load"), 2);
    EXPECT_EQ(ListedCount("ProxyTest.Render"), 1);
    GetCallbackRegistry()->Find("ProxyTest.Unload")->Dispatch(nullptr, nullptr);
    EXPECT_EQ(gHeard, (std::vector<std::string>{"lib"}));
  }
  EXPECT_EQ(gEnded, (std::vector<std::string>{"lib"}));
  // Find returns null here, not an empty list, so a name leaves the registry together with its
  // last registration.
  for (const char* lName : kNames) EXPECT_EQ(GetCallbackRegistry()->Find(lName), nullptr) << lName;
}

// The list owns its proxies: clearing it or its end destroys them, the last
// added first, with their registrations.
TEST_F(LibraryProxy, ListDestroysItsProxiesLastFirst) {
  {
    KFbxLibraryProxyList lList;
    EXPECT_EQ(lList.Add(nullptr), -1);
    RecordingProxy* lFirst = new RecordingProxy("first");
    EXPECT_EQ(lList.Add(lFirst), 0);
    // The list refuses a proxy it already holds; a second entry would have it destroyed twice.
    EXPECT_EQ(lList.Add(lFirst), -1);
    EXPECT_EQ(lList.Add(new RecordingProxy("second")), 1);
    RecordingProxy* lThird = new RecordingProxy("third");
    ASSERT_TRUE(lThird->AddRegistration("ProxyTest.Third", HearFunction()));
    EXPECT_EQ(lList.Add(lThird), 2);
    EXPECT_EQ(lList.GetCount(), 3);
    EXPECT_EQ(lList.GetAt(0), lFirst);
    EXPECT_EQ(lList.GetAt(3), nullptr);
    EXPECT_EQ(lList.GetAt(-1), nullptr);
    lList.Clear();
    EXPECT_EQ(lList.GetCount(), 0);
    EXPECT_EQ(gEnded, (std::vector<std::string>{"third", "second", "first"}));
    EXPECT_EQ(GetCallbackRegistry()->Find("ProxyTest.Third"), nullptr);

    // Starts the log anew, so the last check sees only what the end of the list does. The list can
    // be filled again after Clear.
    gEnded.clear();
    lList.Add(new RecordingProxy("a"));
    lList.Add(new RecordingProxy("b"));
  }
  EXPECT_EQ(gEnded, (std::vector<std::string>{"b", "a"}));
}

TEST_F(LibraryProxy, TheProgramListStartsEmpty) {
  EXPECT_EQ(GetLibraryProxyList().GetCount(), 0);
  // Both calls must give the same object, or proxies added in one place would be missing in
  // another.
  EXPECT_EQ(&GetLibraryProxyList(), &GetLibraryProxyList());
}

}  // namespace
}  // namespace zevude_2006_11_1
