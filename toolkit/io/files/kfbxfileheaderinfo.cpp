/*
 * Changes the version in place and nothing else: 7000 becomes 6100, 5800 stays.
 */
#include "io/files/kfbxfileheaderinfo.h"

namespace zevude_2006_11_1 {

void NormalizeHeaderInfoVersion(KFbxFileHeaderInfo& pInfo) {
  if (pInfo.mFileVersion != 6100 && pInfo.mFileVersion != 5800) pInfo.mFileVersion = 6100;
}

}  // namespace zevude_2006_11_1
