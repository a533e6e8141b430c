#pragma once
// The exit codes of the demo.

namespace zevude_2006_11_1 {

constexpr int kExitWindowClosed = 0;       // the main loop returned
constexpr int kExitQuitKey = 1;            // Esc or "q"
constexpr int kExitGlewFailed = 1;         // the OpenGL extension loader failed
constexpr int kExitBadCommandLine = 2;     // width or height not a positive number
constexpr int kExitShaderError = 10;       // the shader runtime reported an error
constexpr int kExitMissingParameter = 11;  // a shader parameter is missing
constexpr int kExitNoManager = 12;         // the toolkit's manager could not be made
constexpr int kExitGlCapabilities = 13;    // OpenGL lacks what the demo needs
constexpr int kExitTimedRunDone = 0;       // a timed run (timedrun.h) flew its time
constexpr int kExitTimedRunNoPicture = 14; // ... but its last frame could not be saved

}  // namespace zevude_2006_11_1
