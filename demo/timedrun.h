#pragma once
// A run that ends by itself: the demo flies for a given time, saves the last frame
// as a picture, prints the frame rate and ends with exit code 0. demo.sh asks for one
// when there is no display to show the demo on (its keys could not reach it there).
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

struct TimedRun {
  double seconds = 0.0;   // flight time to run; 0: no timed run (the keys end it)
  std::string framePath;  // where the last frame goes as a PNG picture; empty: nowhere
  double elapsed = 0.0;   // flight time run so far (not wrapped at 120 s)
  long frames = 0;        // frames drawn so far
};

// The timed run the environment asks for: ZEVUDE_DEMO_RUN_SECONDS (a positive number
// of seconds; anything else asks for none) and ZEVUDE_DEMO_LAST_FRAME (the picture's
// path). No timed run when the first is not set.
TimedRun ReadTimedRun(const char* seconds, const char* framePath);

// The one timed run of the process.
TimedRun& Run();

// The flight's length: the main loop starts the flight again from 0 once its time has
// reached this (after the frame of that time, which looks straight up from the last
// point of the flight and shows nothing).
constexpr double kFlightSeconds = 120.0;

// Whether the frame about to be drawn ends the run: its time is up. False without one.
bool EndsRun(const TimedRun& run);

// The flight time of the frame drawn step seconds after the one at time: time + step,
// except on the frame that ends a timed run (endsRun), which would reach the end of the
// flight: it stays at time, the flight's last frame, drawn again, so that the run's
// picture shows the flight rather than the empty view at its end.
double NextFlightTime(double time, double step, bool endsRun);

// After each frame drawn and before its swap: counts it, and when the run's time is up
// saves the frame just drawn (width by height pixels of the back buffer, which the swap
// would leave undefined) to the run's picture, prints "Ran S s of flight: N frames,
// F frames per second" and the picture's path, and ends the process with exit code 0
// (kExitTimedRunNoPicture when the picture cannot be written). A picture of one colour
// (nothing drawn, or drawn where it was not read) gets a "Warning: " line naming the
// colour. Nothing without a timed run.
void AfterFrame(int width, int height);

// The width by height pixels of the back buffer, bottom row first, 3 bytes (red, green,
// blue) each; empty for a size that is not positive.
std::vector<unsigned char> ReadBackBuffer(int width, int height);

// Whether the rgb pixels (3 bytes each) are all of one colour; true for none.
bool IsUniform(const std::vector<unsigned char>& rgb);

// Writes the width by height rgb pixels (as ReadBackBuffer gives them) as a PNG
// picture at path; false when it cannot.
bool SavePicture(int width, int height, const std::vector<unsigned char>& rgb,
                 const std::string& path);

}  // namespace zevude_2006_11_1
