#include "obj/d.h"
#include "fbx/y.cpp"
