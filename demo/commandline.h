#pragma once
// Reading the demo's command line.

namespace zevude_2006_11_1 {

struct WindowRequest {
  int width = 800;
  int height = 600;
  bool fullScreen = false;
};

// Reads argv when exactly three arguments follow the program name: a mode word
// ("fullscreen", exactly, asks for the full-screen mode), a width and a height, which
// must be positive decimal numbers (as a stream reads them: blanks around and a leading
// sign allowed, nothing else). Any other number of arguments leaves the defaults (an
// 800 by 600 window). Returns false, with *request unchanged, when the width or the
// height is not a positive number. argv may only be null when argc is 0.
bool ParseCommandLine(int argc, const char* const* argv, WindowRequest* request);

}  // namespace zevude_2006_11_1
