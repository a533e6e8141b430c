#ifndef ZEVUDE_TOOLS_CONVERT_REPORTS_H
#define ZEVUDE_TOOLS_CONVERT_REPORTS_H

#include <cstdio>
#include <string>

#include "core/model/kfbxusernotification.h"

namespace zevude_2006_11_1 {
namespace convert {

// The user notification of a conversion: defines the entry to which the
// toolkit's readers and writers add their error and warning texts, and prints
// what they added. The manager owns it (KZevUdeManager::AdoptUserNotification).
class ReportPrinter : public KFbxUserNotification {
 public:
  ReportPrinter();

  // Prints every text reported since the last call, one line
  // "pPrefix: text" each, on pStream.
  void PrintNewDetails(std::FILE* pStream, const std::string& pPrefix);

 private:
  // How many of the accumulated details are printed.
  int mPrinted = 0;
};

// Prints each line of pMessage (a reader's or writer's message) that holds
// more than blanks as "pPrefix: line" on pStream; nothing for null.
void PrintMessageLines(std::FILE* pStream, const std::string& pPrefix, const char* pMessage);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
