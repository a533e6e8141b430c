#include "core/engine/ktoolkitstartup.h"

#include "core/files/kmemorypool.h"
#include "core/engine/kplughandle.h"
#include "core/engine/kworld.h"

namespace zevude_2006_11_1 {

namespace {
int gToolkitUsers = 0;
}

void KToolkitStartup() {
  if (gToolkitUsers++ > 0) return;
  KObjectSystemAddRef();
  CreateMemoryPoolList();
  SetGlobalWorld(KWorld::Create());
}

void KToolkitShutdown() {
  if (gToolkitUsers <= 0) return;
  if (--gToolkitUsers > 0) return;
  ReleaseWorld(GetGlobalWorld());
  SetGlobalWorld(nullptr);
  DestroyMemoryPools();
  KObjectSystemRelease();
}

}  // namespace zevude_2006_11_1
