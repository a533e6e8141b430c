#ifndef ZEVUDE_IO_KFBXCHANGEDNAMES_H
#define ZEVUDE_IO_KFBXCHANGEDNAMES_H

#include <set>
#include <string>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The names a writer had to change because its format cannot hold some of
// their characters: how many, and the first as an example, for one warning
// at the end of the write.
class KFbxChangedNames {
 public:
  // Counts pName written as pWritten when the two differ, each name once;
  // the first such pair is kept as the example.
  void Note(const std::string& pName, const std::string& pWritten);
  // When a name changed, appends "<n> name(s) changed: <pWhy> (\"<name>\"
  // written as \"<written>\")" and a line end to pMessage.
  void Report(KString& pMessage, const char* pWhy) const;
  // Forgets every name counted.
  void Clear();

 private:
  std::set<std::string> mNames;
  std::string mName;
  std::string mWritten;
};

}  // namespace zevude_2006_11_1

#endif
