// A foundation header reaching up into the public model.
#include <vector>
#include "core/model/b.h"
