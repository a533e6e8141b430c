#include "commandline.h"

#include <cstring>
#include <locale>
#include <sstream>

namespace zevude_2006_11_1 {

namespace {

// A decimal number read as a stream reads it (leading blanks and a sign allowed), which
// must fill the whole text (trailing blanks allowed) and be positive.
bool ReadPositive(const char* text, int* value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  int parsed = 0;
  if (!(in >> parsed) || parsed <= 0) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  *value = parsed;
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, const char* const* argv, WindowRequest* request) {
  if (argc != 4) return true;
  WindowRequest read;
  read.fullScreen = std::strcmp(argv[1], "fullscreen") == 0;
  if (!ReadPositive(argv[2], &read.width) || !ReadPositive(argv[3], &read.height)) return false;
  *request = read;
  return true;
}

}  // namespace zevude_2006_11_1
