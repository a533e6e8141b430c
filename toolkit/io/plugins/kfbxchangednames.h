#ifndef ZEVUDE_IO_KFBXCHANGEDNAMES_H
#define ZEVUDE_IO_KFBXCHANGEDNAMES_H

#include <set>
#include <string>
#include <utility>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The names a writer had to change (characters its format cannot hold,
// names another object has): how many, and the first as an example, for
// one warning at the end of the write.
class KFbxChangedNames {
 public:
  // Counts pName written as pWritten when the two differ, each pair once
  // (two objects of one name written under two new names count twice);
  // the first such pair is kept as the example.
  void Note(const std::string& pName, const std::string& pWritten);
  // When a name changed, appends "<n> name(s) changed: <pWhy> (\"<name>\"
  // written as \"<written>\")" and a line end to pMessage.
  void Report(KString& pMessage, const char* pWhy) const;
  // Forgets every name counted.
  void Clear();

 private:
  std::set<std::pair<std::string, std::string>> mNames;
  std::string mName;
  std::string mWritten;
};

}  // namespace zevude_2006_11_1

#endif
