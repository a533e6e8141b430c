#ifndef ZEVUDE_TOOLS_CONVERT_REPORTS_H
#define ZEVUDE_TOOLS_CONVERT_REPORTS_H

#include <string>
#include <vector>

namespace zevude_2006_11_1 {
namespace convert {

// Appends each line of pMessage (a reader's or writer's message) that holds
// more than blanks to pLines, without its line end; nothing for null.
void MessageLines(const char* pMessage, std::vector<std::string>& pLines);

}  // namespace convert
}  // namespace zevude_2006_11_1

#endif
