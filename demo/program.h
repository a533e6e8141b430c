#pragma once
// The demo's start-up and the window callbacks of its main loop.
#include <string>

namespace zevude_2006_11_1 {

// Reads the command line, opens the window (or the full-screen mode), builds the scene,
// the camera, the renderer and the flight, starts the music and runs the main loop.
// Returns only when the window is closed; fatal set-up errors end the process.
void ProgramMain(int argc, char** argv);

// Creates the camera, the renderer, the eye and target paths with the flight script and
// the frame timer in the process-wide state, and starts the timer. Needs the window's
// OpenGL context (GLEW and DevIL started), the window size and the scene; ends the
// process where the renderer's construction does.
void CreateViewAndFlight();

// The window library's mode string for a full-screen size, e.g. "1024x768:32@60".
std::string GameModeString(int width, int height);

// Window callbacks.
void OnDisplay();
void OnIdle();
void OnKeyDown(unsigned char key, int x, int y);
void OnSpecialKeyDown(int key, int x, int y);
void OnSpecialKeyUp(int key, int x, int y);
void OnReshape(int width, int height);
// Mouse buttons and mouse motion are not used.
void OnMouse(int button, int state, int x, int y);
void OnMouseMotion(int x, int y);

}  // namespace zevude_2006_11_1
