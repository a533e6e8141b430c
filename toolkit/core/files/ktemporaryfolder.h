#ifndef ZEVUDE_CORE_KTEMPORARYFOLDER_H
#define ZEVUDE_CORE_KTEMPORARYFOLDER_H

namespace zevude_2006_11_1 {

// The process-wide folder for the toolkit's backup and settings files. It is
// "" until the application sets it, which puts those files in the root
// folder. Any thread may read it while another sets it: the text given
// stays valid for the rest of the run.
const char* GetTemporaryFolderPath();
// Sets the folder (null makes it ""); "\\" separators are stored as "/".
void SetTemporaryFolderPath(const char* pPath);

}  // namespace zevude_2006_11_1

#endif
