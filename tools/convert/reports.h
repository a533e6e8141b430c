#ifndef ZEVUDE_TOOLS_CONVERT_REPORTS_H
#define ZEVUDE_TOOLS_CONVERT_REPORTS_H

#include <cstdio>
#include <string>
#include <vector>

#include "core/model/kfbxusernotification.h"

namespace zevude_2006_11_1 {
namespace convert {

// The user notification of a conversion: defines the entry to which the
// toolkit's readers and writers add their error and warning texts, and prints
// what they added. The manager owns it (KZevUdeManager::AdoptUserNotification).
class ReportPrinter : public KFbxUserNotification {
 public:
  ReportPrinter();

  // Appends the lines of every text reported since the last call to
  // pLines (see MessageLines).
  void TakeNewDetails(std::vector<std::string>& pLines);

 private:
  // How many of the accumulated details are printed.
  int mPrinted = 0;
};

// Appends each line of pMessage (a reader's or writer's message) that holds
// more than blanks to pLines, without its line end; nothing for null.
void MessageLines(const char* pMessage, std::vector<std::string>& pLines);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
