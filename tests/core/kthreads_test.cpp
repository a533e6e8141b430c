#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "core/engine/kobject.h"
#include "core/engine/kworld.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace {

// Lets the threads go on only when all of them have arrived.
class Barrier {
 public:
  explicit Barrier(int pCount) : mWaiting(pCount) {}
  void Arrive() {
    std::unique_lock<std::mutex> lLock(mMutex);
    if (--mWaiting == 0) {
      mDone.notify_all();
      return;
    }
    mDone.wait(lLock, [this] { return mWaiting == 0; });
  }

 private:
  std::mutex mMutex;
  std::condition_variable mDone;
  int mWaiting;
};

// What one thread made: its objects still alive and their world ids.
struct ThreadObjects {
  std::vector<KFbxObject*> mObjects;
  std::vector<int32_t> mIds;
  int mFailures = 0;
};

// Two threads, each with its own SDK manager, create 10,000 objects apiece in
// the process-wide world, destroying every other one as they go, so that ids
// are taken and given back on both threads at once. The objects alive at the
// end hold distinct ids, each naming its own object.
TEST(ToolkitThreads, TwoManagersCreatingAndDestroyingKeepEveryIdUnique) {
  const int kObjects = 10000;
  ThreadObjects lMade[2];
  Barrier lCreated(3);
  Barrier lChecked(3);
  auto lWork = [&](ThreadObjects& pMade) {
    KZevUdeManager* lManager = CreateKZevUdeManager();
    for (int i = 0; lManager && i < kObjects; ++i) {
      KFbxObject* lObject = KFbxObject::Create(lManager, "object");
      KObject* lBody = lObject ? lObject->GetKObject() : nullptr;
      if (!lBody) {
        ++pMade.mFailures;
        continue;
      }
      lBody->Init(GetGlobalWorld());
      if (i % 2 == 1) {
        lObject->Destroy();
        continue;
      }
      pMade.mObjects.push_back(lObject);
      pMade.mIds.push_back(lBody->GetWorldId());
    }
    if (!lManager) ++pMade.mFailures;
    lCreated.Arrive();
    lChecked.Arrive();
    for (KFbxObject* lObject : pMade.mObjects) lObject->Destroy();
    if (lManager) lManager->Destroy();
  };
  std::thread lFirst(lWork, std::ref(lMade[0]));
  std::thread lSecond(lWork, std::ref(lMade[1]));
  lCreated.Arrive();

  KWorld* lWorld = GetGlobalWorld();
  std::set<int32_t> lIds;
  for (const ThreadObjects& lThread : lMade) {
    EXPECT_EQ(lThread.mFailures, 0);
    EXPECT_EQ(lThread.mIds.size(), static_cast<size_t>(kObjects / 2));
    for (size_t i = 0; i < lThread.mIds.size(); ++i) {
      const int32_t lId = lThread.mIds[i];
      EXPECT_GE(lId, 0);
      EXPECT_TRUE(lIds.insert(lId).second) << "id " << lId << " handed out twice";
      ASSERT_NE(lWorld, nullptr);
      EXPECT_EQ(lWorld->GetObject(lId), lThread.mObjects[i]->GetKObject());
    }
  }
  lChecked.Arrive();
  lFirst.join();
  lSecond.join();
  EXPECT_EQ(GetGlobalWorld(), nullptr) << "the last manager stopped the toolkit";
}

}  // namespace
}  // namespace zevude_2006_11_1
