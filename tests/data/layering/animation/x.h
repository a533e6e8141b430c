#include "core/model/b.h"
#include "os/folders.h"
