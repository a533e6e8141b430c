#include "commandline.h"

#include <charconv>
#include <cstring>

namespace zevude_2006_11_1 {

namespace {

bool ReadPositive(const char* text, int* value) {
  const char* end = text + std::strlen(text);
  int parsed = 0;
  auto [stop, error] = std::from_chars(text, end, parsed);
  if (error != std::errc() || stop != end || parsed <= 0) return false;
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
