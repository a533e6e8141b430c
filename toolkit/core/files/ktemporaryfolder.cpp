#include "core/files/ktemporaryfolder.h"

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

namespace {
KString& TemporaryFolder() {
  static KString sFolder;
  return sFolder;
}
}  // namespace

const char* GetTemporaryFolderPath() { return TemporaryFolder().Buffer(); }

void SetTemporaryFolderPath(const char* pPath) {
  KString& lFolder = TemporaryFolder();
  lFolder = pPath ? pPath : "";
  for (int i = 0; i < lFolder.GetLen(); ++i) {
    if (lFolder.Buffer()[i] == '\\') lFolder.Buffer()[i] = '/';
  }
}

}  // namespace zevude_2006_11_1
