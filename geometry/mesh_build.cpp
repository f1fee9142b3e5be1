// The per-object mesh build: grid points through generator, modifiers, links,
// placement and camera; normals from the grid; six vertices per grid cell.
#include "geometry/mesh_build.h"

#include <cmath>

#include "common/single.h"
#include "geometry/clones.h"
#include "geometry/generators.h"
#include "geometry/modifiers.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

bool IsCubeKind(int kind) { return kind == Cube || kind == LandscapeOnCubeOut || kind == LandscapeOnCubeIn; }

bool IsTorusKind(int kind) { return kind == Torus || kind == LandscapeOnTorus; }

// The grid can be computed without a division by zero.
bool GridDefined(const SceneObject& o) {
    if (o.rows == 0 || o.columns == 0) return false;
    return !(IsTorusKind(o.kind) && o.rows < 2);  // a one-row torus has no even row count
}

// The object's triangles fit the shared vertex buffer.
bool MeshFits(const SceneObject& o) {
    const int cells = o.rows * o.columns;
    const int faces = IsCubeKind(o.kind) ? 6 : 1;
    return 6 * faces * cells <= kMeshBufferVertices;
}

bool CurrentSceneValid(const MeshBuildContext& ctx) {
    return ctx.scenes != nullptr && ctx.scenes->currentScene < kSceneCount;
}

int CurrentObjectIndex(const MeshBuildContext& ctx) {
    return ctx.scenes->currentObject[ctx.scenes->currentScene];
}

const ObjectSlot& CurrentSlot(const MeshBuildContext& ctx) {
    return ctx.scenes->Slot(ctx.scenes->currentScene, CurrentObjectIndex(ctx));
}

double NormalFactor(int normalMode) {
    switch (normalMode) {
        case 1: return 0;
        case 2:
        case 4: return -1;
        default: return 1;
    }
}

void ResetBuildState(MeshBuildContext& ctx) {
    ctx.clockRate = 256;
    ctx.selectionMask.fill(1);
}

Vec3d Difference(const GridPoint& to, const GridPoint& from) {
    return {Sgl(to.x - from.x), Sgl(to.y - from.y), Sgl(to.z - from.z)};
}

void ComputeNormals(MeshBuildContext& ctx, double factor) {
    const int R = ctx.R, K = ctx.K, width = K + 1;
    std::vector<GridPoint>& grid = ctx.grid;
    for (int i = 0; i <= R; ++i) {
        for (int j = 0; j < K; ++j) {
            const GridPoint& P = grid[i * width + j];
            Vec3d e1, e2;
            if (i == 0) {
                e1 = Difference(grid[1 * width + j + 1], P);  // row 0 may be a pole: use the diagonal
                e2 = Difference(grid[(i + 1) * width + j], P);
            } else if (i == R) {
                e1 = Difference(P, grid[(R - 1) * width + j + 1]);
                e2 = Difference(grid[(R - 1) * width + j], P);
            } else {
                e1 = Difference(grid[i * width + j + 1], P);
                e2 = Difference(grid[(i + 1) * width + j], P);
            }
            double nx = Sgl(Sgl(e1.y * e2.z) - Sgl(e1.z * e2.y));
            double ny = Sgl(Sgl(e1.z * e2.x) - Sgl(e1.x * e2.z));
            double nz = Sgl(Sgl(e1.x * e2.y) - Sgl(e1.y * e2.x));
            const double length = SglSqrt(Sgl(Sgl(Sgl(nx * nx) + Sgl(ny * ny)) + Sgl(nz * nz)));
            if (length != 0) {
                nx = Sgl(Sgl(nx * factor) / length);
                ny = Sgl(Sgl(ny * factor) / length);
                nz = Sgl(Sgl(nz * factor) / length);
            }
            GridPoint& g = grid[i * width + j];
            g.nx = nx;
            g.ny = ny;
            g.nz = nz;
        }
        // The seam column takes the normal of column 0, so a closed seam is smooth.
        GridPoint& last = grid[i * width + K];
        const GridPoint& first = grid[i * width];
        last.nx = first.nx;
        last.ny = first.ny;
        last.nz = first.nz;
    }
}

}  // namespace

void BuildGrid(MeshBuildContext& ctx) {
    ResetBuildState(ctx);
    ctx.R = ctx.K = 0;
    if (!CurrentSceneValid(ctx)) return;
    const int self = CurrentObjectIndex(ctx);
    const ObjectSlot& slot = CurrentSlot(ctx);
    const SceneObject& o = slot.object;
    const int R = o.rows, K = o.columns;
    ctx.R = R;
    ctx.K = K;

    static const CameraSlot kStillCamera{};
    static const ViewAngles kStillAngles{};
    const CameraSlot& camera = ctx.camera ? *ctx.camera : kStillCamera;
    const ViewAngles& angles = ctx.angles ? *ctx.angles : kStillAngles;
    const double zoom = camera.zoom;
    const double pivotX = Sgl(camera.pivotX / 64), pivotY = Sgl(camera.pivotY / 64), pivotZ = Sgl(camera.pivotZ / 64);
    const double posX = Sgl(o.position[0] / 64.0), posY = Sgl(o.position[1] / 64.0), posZ = Sgl(o.position[2] / 64.0);

    GeneratorInput in;
    in.object = &o;
    in.nodes = &slot.modifiers;
    in.map = ResolveDisplacementMap(ctx.materials, ctx.textures, o);
    in.R = R;
    in.K = K;
    in.cubeFace = ctx.cubeFace;

    WorkPoint& p = ctx.point;
    for (int i = 0; i <= R; ++i) {
        for (int j = 0; j <= K; ++j) {
            in.i = i;
            in.j = j;
            in.a = Sgl(static_cast<double>(i * 360) / R);
            in.b = Sgl(static_cast<double>(j * 360) / K);
            p.fv = Sgl(static_cast<double>(i) / R);
            p.fu = Sgl(static_cast<double>(j) / K);
            RunGenerator(in, ctx.loftTilt[0], p);
            GridPoint& g = ctx.grid[i * (K + 1) + j];

            if (o.kind == Postprocessor) {
                // Screen space: own modifiers only, no links, no camera.
                ApplyModifiers(ctx, self, false, self, p, i, j);
                p.X = Sgl(p.X + posX);
                p.Y = Sgl(p.Y + posY);
                g.x = p.X;
                g.y = p.Z;
                g.z = p.Y;
            } else {
                Vec3d offset;
                if (o.kind == Sprite) {
                    // The corners are added after the rotation, so the sprite faces the camera.
                    offset = {Sgl(Sgl(p.X * zoom) / 64), Sgl(Sgl(p.Y * zoom) / 64), Sgl(Sgl(p.Z * zoom) / 64)};
                    p.X = p.Y = p.Z = 0;
                }
                p.X = Sgl(p.X / 64);
                p.Y = Sgl(p.Y / 64);
                p.Z = Sgl(p.Z / 64);
                RunLinkChain(ctx, self, p, i, j);
                const Vec3d placed{Sgl(p.X + posX), Sgl(p.Y + posY), Sgl(p.Z + posZ)};
                const Vec3d device = ViewTransform(camera, angles, placed);  // (X', Z', Y')
                p.X = Sgl(Sgl(placed.x - pivotX) * zoom);
                p.Y = Sgl(Sgl(placed.y - pivotY) * zoom);
                p.Z = Sgl(Sgl(placed.z - pivotZ) * zoom);
                if (o.kind == Sprite) {
                    g.x = Sgl(device.x + offset.x);
                    g.y = Sgl(device.y + offset.z);
                    g.z = Sgl(device.z + offset.y);
                } else {
                    g.x = device.x;
                    g.y = device.y;
                    g.z = device.z;
                }
            }
            g.u = Sgl(o.repeatU * p.fu);
            g.v = Sgl(o.repeatV * p.fv);
        }
    }
    // A grid without cells is never drawn; its points had their say through the modifiers.
    if (R > 0 && K > 0) ComputeNormals(ctx, NormalFactor(o.normalMode));
}

void EmitTriangles(MeshBuildContext& ctx, int firstVertex) {
    const int R = ctx.R, K = ctx.K;
    const int count = 6 * R * K;
    MeshBuffer& mesh = ctx.mesh;
    if (firstVertex < 0 || firstVertex + count > static_cast<int>(mesh.vertices.size())) {
        mesh.vertexCount = mesh.triangleCount = 0;
        return;
    }
    MeshVertex* out = mesh.vertices.data() + firstVertex;
    const int width = K + 1;
    for (int i = 0; i < R; ++i) {
        for (int j = 0; j < K; ++j) {
            const int corners[6] = {i * width + j,       i * width + j + 1,       (i + 1) * width + j,
                                    i * width + j + 1,   (i + 1) * width + j + 1, (i + 1) * width + j};
            for (int c : corners) {
                const GridPoint& g = ctx.grid[c];
                *out++ = MeshVertex{static_cast<float>(g.x),  static_cast<float>(g.y),  static_cast<float>(g.z),
                                    static_cast<float>(g.nx), static_cast<float>(g.ny), static_cast<float>(g.nz),
                                    kOpaqueWhite,            static_cast<float>(g.u),  static_cast<float>(g.v)};
            }
        }
    }
    mesh.vertexCount = count;
    mesh.triangleCount = 2 * R * K;
}

void BuildObjectMesh(MeshBuildContext& ctx) {
    ctx.mesh.vertexCount = ctx.mesh.triangleCount = 0;
    if (!CurrentSceneValid(ctx)) {
        ResetBuildState(ctx);
        return;
    }
    const SceneObject& o = CurrentSlot(ctx).object;
    // An object without cells, a one-row torus or one that would overrun the shared buffer
    // emits no triangles, but its grid and modifiers still run: the clock rate, selection,
    // work point and loft tilt they leave carry on to the next object as for any other.
    const bool emits = GridDefined(o) && MeshFits(o);
    const int cells = o.rows * o.columns;
    if (IsCubeKind(o.kind)) {
        // cubeFace is left at 6 afterwards; TexRotate of later objects compares against it.
        for (ctx.cubeFace = 0; ctx.cubeFace < 6; ++ctx.cubeFace) {
            BuildGrid(ctx);
            if (emits) EmitTriangles(ctx, 6 * ctx.cubeFace * cells);
        }
        if (emits) {
            ctx.mesh.vertexCount = 36 * cells;
            ctx.mesh.triangleCount = 12 * cells;
        }
        return;
    }
    BuildGrid(ctx);
    if (emits) EmitTriangles(ctx, 0);
}
