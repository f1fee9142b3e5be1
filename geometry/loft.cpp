// Tubes along a path: the object's modifier entries double as path nodes,
// node k (position x, y, z and ring scale p1) carrying row k.
#include <algorithm>
#include <cmath>

#include "common/single.h"
#include "geometry/generators.h"

namespace {

int NodeCount(const ModifierList& nodes) { return std::min<int>(nodes.count, kModifierSlots); }

}  // namespace

void LoftGenerator(const GeneratorInput& in, WorkPoint& p) {
    const SceneObject& o = *in.object;
    const double rb = Radians(in.b);
    p.X = Sgl(o.size[0] * std::sin(rb));
    p.Y = Sgl(o.size[1] * std::cos(rb));
    p.Z = Sgl(Sgl(Sgl(o.size[2] * in.a) / 180) - o.size[2]);
    if (in.i >= NodeCount(*in.nodes)) return;  // rows past the path stay a plain tube
    const Modifier& node = in.nodes->entries[in.i];
    p.X = Sgl(node.x + Sgl(Sgl(node.p1 * p.X) / 256));
    p.Y = Sgl(node.y + Sgl(Sgl(node.p1 * p.Y) / 256));
    p.Z = Sgl(node.z + p.Z);
}

void TiltedLoftGenerator(const GeneratorInput& in, double& tilt, WorkPoint& p) {
    const SceneObject& o = *in.object;
    const double rb = Radians(in.b);
    p.X = Sgl(o.size[0] * std::sin(rb));
    p.Y = Sgl(o.size[1] * std::cos(rb));
    p.Z = 0;
    if (in.i >= NodeCount(*in.nodes)) return;
    const int k = in.i;
    const Modifier& node = in.nodes->entries[k];
    const double X = Sgl(Sgl(node.p1 * p.X) / 256);
    const double Y1 = Sgl(Sgl(node.p1 * p.Y) / 256);
    double Z1 = 0, Y2 = Y1;  // row 0 takes its ring untilted
    if (in.i > 0) {
        if (in.i < in.R) {
            // The node after k is read as stored, even past the count; past
            // the 64 entries the last entry stands in for it.
            const Modifier& prev = in.nodes->entries[k - 1];
            const Modifier& next = in.nodes->entries[std::min(k + 1, kModifierSlots - 1)];
            const double before = std::atan2(node.y - prev.y, node.z - prev.z);
            const double after = std::atan2(next.y - node.y, next.z - node.z);
            tilt = Sgl(Sgl(before + after) / 2);
        }
        Z1 = Sgl(-std::sin(tilt) * Y1);
        Y2 = Sgl(std::cos(tilt) * Y1);
    }
    p.X = Sgl(node.x + X);
    p.Y = Sgl(node.y + Y2);
    p.Z = Sgl(Sgl(Sgl(Sgl(Sgl(o.size[2] * in.a) / 180) - o.size[2]) + Z1) + node.z);
}
