#ifndef ZEVUDE_ANIMATION_INTERNAL_KFCURVEFILTERTYPE_H
#define ZEVUDE_ANIMATION_INTERNAL_KFCURVEFILTERTYPE_H

#include "core/engine/kplugtype.h"

// Defines the type record of filter class CLASS (named NAME, under PARENT's
// record), its registration at start-up and its type slot. Used once per
// filter source file.
#define ZEVUDE_DEFINE_CURVE_FILTER_TYPE(CLASS, NAME, PARENT) \
  ZEVUDE_PLUG_BODY_TYPE(CLASS, NAME, PARENT)

#endif
