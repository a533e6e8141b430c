// The demo program: starts the sound system before main, then runs the demo.
#include <iostream>

#include "program.h"
#include "sound.h"

namespace {
// Started by the run-time library's initialisers, before main.
const bool kSoundStarted = (zevude_2006_11_1::InitSound(), true);
}  // namespace

int main(int argc, char** argv) {
  (void)kSoundStarted;
  zevude_2006_11_1::ProgramMain(argc, argv);
  return 0;
}
