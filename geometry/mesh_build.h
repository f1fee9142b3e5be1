#pragma once
// The per-frame mesh build: every object becomes a triangle list in one shared
// vertex buffer, point by point, through its generator, its modifiers, its
// control-object links and the camera.
#include <array>
#include <cstdint>
#include <vector>

#include "common/random.h"
#include "geometry/mesh_vertex.h"
#include "geometry/scene.h"
#include "material/material.h"
#include "render/camera.h"
#include "texture/texture_slots.h"

constexpr int kMeshBufferVertices = 327680;
constexpr int kGridCapacity = 256 * 256;

// The point being built, double precision.
struct WorkPoint {
    double X = 0, Y = 0, Z = 0;
    double fu = 0, fv = 0;
};

struct GridPoint {
    double x = 0, y = 0, z = 0;
    double u = 0, v = 0;
    double nx = 0, ny = 0, nz = 0;
};

struct MeshBuffer {
    std::vector<MeshVertex> vertices = std::vector<MeshVertex>(kMeshBufferVertices);
    int vertexCount = 0;
    int triangleCount = 0;
};

// Everything one object build reads and writes besides the scene tables.
struct MeshBuildContext {
    SceneTable* scenes = nullptr;
    const MaterialTable* materials = nullptr;
    const TextureState* textures = nullptr;
    const CameraSlot* camera = nullptr;
    const ViewAngles* angles = nullptr;
    double animationClock = 0;   // radians-like clock of the frame
    int clockRate = 256;         // reset by each build, set by modifier type 63
    std::array<uint8_t, kGridCapacity> selectionMask{};  // entry [i*256 + j]
    int R = 0, K = 0;            // rows and columns of the object being built
    int cubeFace = 0;            // 0..5 while a cube kind is built
    std::vector<GridPoint> grid = std::vector<GridPoint>(kGridCapacity);
    MeshBuffer mesh;
    // Generator state that lives from object to object (the tilted loft).
    double loftTilt[4] = {};
    // The work point survives from point to point and object to object: kinds
    // without a generator keep the values the previous point left in it.
    WorkPoint point;
};

// Builds the current object of the current scene into ctx.mesh and sets its
// vertex and triangle counts.
void BuildObjectMesh(MeshBuildContext& ctx);

// Fills ctx.grid with the positions, texture coordinates and normals of the
// current object (for cube kinds, of face ctx.cubeFace).
void BuildGrid(MeshBuildContext& ctx);

// Writes the grid as a triangle list, six vertices per cell, from firstVertex.
void EmitTriangles(MeshBuildContext& ctx, int firstVertex);
