#pragma once
// The data of the demo's flight: the scene with its seven moving lights, and the
// camera's eye, target and focus paths.
#include "path.h"
#include "scene.h"

namespace zevude_2006_11_1 {

// Starts the scene-file toolkit (its manager and a toolkit scene), loads the city model
// into a new demo scene (ambient colour 0.1 grey) with the seven moving lights, and
// stores all of it in the process-wide state. Ends the process with kExitNoManager when
// the toolkit's manager cannot be made. Needs a current OpenGL context.
void SetUpScene();

// Gives the renderer a new focus path and fills it and the eye and target paths of the
// process-wide state; the renderer and both paths must exist.
void BuildCameraScript();

// Appends the seven moving lights, each with its own path, to a scene.
void AddMovingLights(Scene& scene);

// Appends the control points of the flight to the eye and target paths (where the
// camera is and where it looks) and to the focus path (x focus distance, y focus range).
void AddFlightScript(Path& eye, Path& target, Path& focus);

}  // namespace zevude_2006_11_1
