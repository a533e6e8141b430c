/*
 * Collects distinct changed-name pairs and words them as one warning; Report leaves the tally
 * standing, so a second write needs Clear first.
 */
#include "io/plugins/kfbxchangednames.h"

namespace zevude_2006_11_1 {

void KFbxChangedNames::Note(const std::string& pName, const std::string& pWritten) {
  if (pName == pWritten || !mNames.emplace(pName, pWritten).second) return;
  // Size 1 here means the first insertion just happened; the set orders its pairs by value, so it
  // cannot itself tell which came first.
  if (mNames.size() == 1) {
    mName = pName;
    mWritten = pWritten;
  }
}

void KFbxChangedNames::Report(KString& pMessage, const char* pWhy) const {
  if (mNames.empty()) return;
  const int lCount = static_cast<int>(mNames.size());
  pMessage += lCount;
  pMessage += lCount == 1 ? " name changed: " : " names changed: ";
  pMessage += pWhy;
  pMessage += " (\"";
  pMessage += mName.c_str();
  pMessage += "\" written as \"";
  pMessage += mWritten.c_str();
  pMessage += "\")\n";
}

void KFbxChangedNames::Clear() {
  mNames.clear();
  mName.clear();
  mWritten.clear();
}

}  // namespace zevude_2006_11_1
