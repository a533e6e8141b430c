#include "fbx/kfbxregistration.h"

#include <new>

#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "io/kfbximporter.h"
#include "io/kfbxioregistry.h"

namespace zevude_2006_11_1 {

namespace {

// The reader of a field file someone else opened (nested scenes): the FBX 5
// reader, which reads either layout.
KFbxReader* CreateFbxFileReader(KZevUdeManager& pManager, KFbxImporter& pImporter) {
  return new (std::nothrow) KFbxReaderFbx(pManager, pImporter);
}

}  // namespace

void RegisterFbxSubsystem() {
  SetBuiltInReaderCreator(eFbxFormatFbx, &CreateFbxReader);
  SetFbxFileReaderCreator(&CreateFbxFileReader);
}

}  // namespace zevude_2006_11_1
