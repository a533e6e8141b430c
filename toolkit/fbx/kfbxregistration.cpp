#include "fbx/kfbxregistration.h"

#include <new>

#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/reader6/kfbxreaderfbx6.h"
#include "fbx/writer5/kfbxwriterfbx.h"
#include "fbx/writer6/kfbxwriterfbx6.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"

namespace zevude_2006_11_1 {

namespace {

// The reader of a field file someone else opened (nested scenes): the FBX 5
// reader, which reads either layout.
KFbxReader* CreateFbxFileReader(KZevUdeManager& pManager, KFbxImporter& pImporter) {
  return new (std::nothrow) KFbxReaderFbx(pManager, pImporter);
}

// The writer into a field file someone else opened: the FBX 5 writer.
KFbxWriter* CreateFbxFileWriter(KZevUdeManager& pManager, KFbxExporter& pExporter) {
  return new (std::nothrow) KFbxWriterFbx(pManager, pExporter);
}

}  // namespace

void RegisterFbxSubsystem() {
  SetBuiltInReaderCreator(eFbxFormatFbx, &CreateFbxReader);
  SetFbxFileReaderCreator(&CreateFbxFileReader);
}

KFbxWriter* CreateFbxWriter(KZevUdeManager& pManager, KFbxExporter& pExporter, int pSubFormat) {
  switch (pSubFormat) {
    case 0:
    case 1:
    case 2: {
      static const int kModes[] = {1, 0, 2};
      KFbxWriterFbx6* lWriter = new (std::nothrow) KFbxWriterFbx6(pManager, pExporter);
      if (lWriter) lWriter->SetFileMode(kModes[pSubFormat]);
      return lWriter;
    }
    case 3:
    case 4: {
      KFbxWriterFbx* lWriter = new (std::nothrow) KFbxWriterFbx(pManager, pExporter);
      if (lWriter) lWriter->SetFileMode(pSubFormat == 3 ? 1 : 0);
      return lWriter;
    }
    default:
      return nullptr;
  }
}

void RegisterFbxWriterSubsystem() {
  SetBuiltInWriterCreator(eFbxFormatFbx, &CreateFbxWriter);
  SetFbxFileWriterCreator(&CreateFbxFileWriter);
}

}  // namespace zevude_2006_11_1
