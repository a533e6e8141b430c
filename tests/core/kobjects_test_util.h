// Helpers shared by the tests of plugs, objects, object lists and the world.
#ifndef ZEVUDE_TESTS_CORE_KOBJECTS_TEST_UTIL_H
#define ZEVUDE_TESTS_CORE_KOBJECTS_TEST_UTIL_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/engine/kplug.h"
#include "core/engine/ktoolkitstartup.h"

namespace zevude_2006_11_1 {
namespace test {

// Runs the toolkit start-up around each test.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override { KToolkitStartup(); }
  void TearDown() override { KToolkitShutdown(); }
};

// Records the events plugs dispatch to their local callbacks as text:
// "<receiver> <code> <plug> <index> <other>" for connection events,
// "obj <code> <plug>" for object events and "val <code> <plug>" for value
// events. Plugs are named with Name; unnamed ones print as "?".
class EventLog : public ICallback {
 public:
  void Name(const void* pPlug, const std::string& pName) { mNames[pPlug] = pName; }
  void Listen(KPlug& pPlug) {
    pPlug.AddCallback(this, static_cast<KCallbackFunction>(&EventLog::OnEvent));
  }
  void OnEvent(void* pSender, void* pEvent) {
    const auto* lEvent = static_cast<const KPlugEvent*>(pEvent);
    std::string lLine;
    if (lEvent->mSlot == 18) {
      lLine = NameOf(pSender) + " " + std::to_string(lEvent->mCode) + " " + NameOf(lEvent->mPlug) +
              " " + std::to_string(lEvent->mIndex) + " " + NameOf(lEvent->mOther);
    } else {
      lLine = std::string(lEvent->mSlot == 17 ? "obj " : "val ") + std::to_string(lEvent->mCode) +
              " " + NameOf(lEvent->mPlug);
    }
    mLines.push_back(lLine);
  }
  std::string NameOf(const void* pPlug) const {
    if (!pPlug) return "null";
    auto lFound = mNames.find(pPlug);
    return lFound == mNames.end() ? "?" : lFound->second;
  }
  // The recorded lines whose code is one of pCodes (connection events only).
  std::vector<std::string> Connection(std::vector<int> pCodes) const {
    std::vector<std::string> lOut;
    for (const std::string& lLine : mLines) {
      if (lLine.rfind("obj ", 0) == 0 || lLine.rfind("val ", 0) == 0) continue;
      const size_t lSpace = lLine.find(' ');
      const int lCode = std::stoi(lLine.substr(lSpace + 1));
      for (int lWanted : pCodes) {
        if (lCode == lWanted) lOut.push_back(lLine);
      }
    }
    return lOut;
  }

  std::vector<std::string> mLines;

 private:
  std::map<const void*, std::string> mNames;
};

// A plug that refuses the connection events whose code is in mVetoes.
class VetoPlug : public KPlug {
 public:
  bool SendConnectionEvent(const KPlugChain* pChain, int pCode, KPlug* pPlug, int pIndex,
                           KPlug* pOther, int pFlags, KPlug* pExtra) override {
    for (int lCode : mVetoes) {
      if (lCode == pCode) return false;
    }
    return KPlug::SendConnectionEvent(pChain, pCode, pPlug, pIndex, pOther, pFlags, pExtra);
  }
  std::vector<int> mVetoes;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
