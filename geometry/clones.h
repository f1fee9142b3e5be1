#pragma once
// Clones and linked groups.
#include "common/random.h"
#include "geometry/mesh_build.h"

// Rewrites the slots that follow every object with a clone count, in `scene`.
void ExpandClones(SceneTable& scenes, int scene, RandomState& random);

// Runs object o's own modifiers, then those of its control objects along the
// link chain (stopping at a cycle), on point p of grid point (i, j).
void RunLinkChain(MeshBuildContext& ctx, int object, WorkPoint& p, int i, int j);
