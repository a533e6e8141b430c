#include "core/base/internal/z.h"
#include "animation/x.h"
