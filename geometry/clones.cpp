#include "geometry/clones.h"

#include "geometry/modifiers.h"

void ExpandClones(SceneTable&, int, RandomState&) {}

void RunLinkChain(MeshBuildContext& ctx, int object, WorkPoint& p, int i, int j) {
    ApplyModifiers(ctx, object, false, object, p, i, j);
}
