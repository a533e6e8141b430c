/*
 * Lets the demo stop by itself after a set flight time and keep its last frame. Run reads the
 * request from the environment once, and AfterFrame counts frames against it and, when the time is
 * up, reads the back buffer, saves it, reports and exits. The elapsed time is only read here; the
 * caller has to advance it before EndsRun and AfterFrame look at it.
 */
#include "timedrun.h"

#include <GL/glew.h>
#include <IL/il.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

#include "exitcodes.h"

namespace zevude_2006_11_1 {

TimedRun ReadTimedRun(const char* seconds, const char* framePath) {
  TimedRun run;
  if (!seconds) return run;
  std::istringstream text(seconds);
  double value = 0.0;
  // Text that is no number, zero or a negative value leaves seconds at 0, which AfterFrame takes
  // as no timed run even if a frame path is set.
  if (text >> value && value > 0.0) run.seconds = value;
  if (framePath) run.framePath = framePath;
  return run;
}

TimedRun& Run() {
  static TimedRun run =
      ReadTimedRun(std::getenv("ZEVUDE_DEMO_RUN_SECONDS"), std::getenv("ZEVUDE_DEMO_LAST_FRAME"));
  return run;
}

bool EndsRun(const TimedRun& run) { return run.seconds > 0.0 && run.elapsed >= run.seconds; }

double NextFlightTime(double time, double step, bool endsRun) {
  const double next = time + step;
  // With step 0.02, an ending frame after 119.99 would land on 120.01 and so stays at 119.99;
  // without endsRun it gets 120.01. A time already at 120 or more moves on as usual.
  return endsRun && next >= kFlightSeconds && time < kFlightSeconds ? time : next;
}

std::vector<unsigned char> ReadBackBuffer(int width, int height) {
  std::vector<unsigned char> rgb;
  if (width <= 0 || height <= 0) return rgb;
  // Widened before multiplying so that large sizes do not overflow int.
  rgb.resize(static_cast<std::size_t>(width) * height * 3);
  // Framebuffer 0 is the window's own; with an offscreen one bound, GL_BACK would not name the
  // window's back buffer.
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glReadBuffer(GL_BACK);
  // Rows are packed tightly to match the buffer. At width 5 a row is 15 bytes, and the default
  // alignment of 4 would space rows 16 bytes apart and write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

bool IsUniform(const std::vector<unsigned char>& rgb) {
  // Compares each later pixel with the first; with fewer than two pixels the loop does not run.
  for (std::size_t i = 3; i + 2 < rgb.size(); i += 3) {
    if (rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2]) return false;
  }
  return true;
}

bool SavePicture(int width, int height, const std::vector<unsigned char>& rgb,
                 const std::string& path) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3) {
    return false;
  }
  ILuint id = 0;
  ilGenImages(1, &id);
  ilBindImage(id);
  // DevIL copies the pixels; its interface takes them as writable.
  bool saved = ilTexImage(width, height, 1, 3, IL_RGB, IL_UNSIGNED_BYTE,
                          const_cast<unsigned char*>(rgb.data())) == IL_TRUE;
  // Without this DevIL refuses to save over a file that already exists.
  ilEnable(IL_FILE_OVERWRITE);
  saved = saved && ilSave(IL_PNG, path.c_str()) == IL_TRUE;
  ilDeleteImages(1, &id);
  return saved;
}

void AfterFrame(int width, int height) {
  TimedRun& run = Run();
  if (run.seconds <= 0.0) return;
  ++run.frames;
  if (!EndsRun(run)) return;
  std::cout << "Ran " << run.elapsed << " s of flight: " << run.frames << " frames, "
            << (run.elapsed > 0.0 ? run.frames / run.elapsed : 0.0) << " frames per second"
            << std::endl;
  int status = kExitTimedRunDone;
  if (!run.framePath.empty()) {
    const std::vector<unsigned char> rgb = ReadBackBuffer(width, height);
    if (SavePicture(width, height, rgb, run.framePath)) {
      std::cout << "Last frame saved as " << run.framePath << std::endl;
      // Reading rgb[0] to rgb[2] is in bounds because SavePicture succeeds only for a positive
      // size with matching data.
      if (IsUniform(rgb)) {
        std::cout << "Warning: the last frame is blank: every pixel is red " << int(rgb[0])
                  << ", green " << int(rgb[1]) << ", blue " << int(rgb[2]) << std::endl;
      }
    } else {
      std::cout << "Error: the last frame could not be saved as " << run.framePath << std::endl;
      status = kExitTimedRunNoPicture;
    }
  }
  // Does not return to the main loop; std::exit still runs the functions registered with atexit,
  // such as CloseSound.
  std::exit(status);
}

}  // namespace zevude_2006_11_1
