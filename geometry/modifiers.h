#pragma once
// Modifiers: the ordered list each object runs on every grid point.
#include "geometry/mesh_build.h"

// Runs the list of object `owner` (in the current scene) on point p of grid
// point (i, j). `global` and `linked` are set only along a Global link.
void ApplyModifiers(MeshBuildContext& ctx, int owner, bool global, int linked, WorkPoint& p, int i, int j);
