#include "3ds/k3dsregistration.h"

#include "3ds/reader/kfbxreader3ds.h"
#include "io/kfbxioregistry.h"

namespace zevude_2006_11_1 {

void Register3dsSubsystem() {
  if (!GetBuiltInReaderCreator(eFbxFormat3ds)) SetBuiltInReaderCreator(eFbxFormat3ds, &Create3dsReader);
}

}  // namespace zevude_2006_11_1
