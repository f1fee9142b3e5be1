#include "geometry/modifiers.h"

void ApplyModifiers(MeshBuildContext&, int, bool, int, WorkPoint&, int, int) {}
