#ifndef ZEVUDE_TOOLKIT_H
#define ZEVUDE_TOOLKIT_H

// Umbrella header of the scene-file toolkit: includes every public header.
// Headers in folders named "internal" are private to their subsystem.

// Core
#include "core/kalloc.h"
#include "core/kinterfaces.h"

#endif
