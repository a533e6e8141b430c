#ifndef ZEVUDE_CORE_KTEMPORARYFOLDER_H
#define ZEVUDE_CORE_KTEMPORARYFOLDER_H

namespace zevude_2006_11_1 {

// The process-wide folder for the toolkit's backup and settings files. It is
// "" until the application sets it, which puts those files in the root
// folder. The text stays valid until the next SetTemporaryFolderPath.
const char* GetTemporaryFolderPath();
// Sets the folder (null makes it ""); "\\" separators are stored as "/".
void SetTemporaryFolderPath(const char* pPath);

}  // namespace zevude_2006_11_1

#endif
