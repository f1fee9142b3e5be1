#pragma once
// Primitive generators: one function per object kind that turns grid indices
// (i, j) and the object's size into an untransformed point, in generator units
// (64 = one scene unit; the postprocessor already works in scene units).
#include <cstdint>

#include "geometry/mesh_build.h"

// The displacement map of the landscape kinds, resolved once per grid.
struct DisplacementMap {
    const uint8_t* pixels = nullptr;  // level 0, B, G, R, A; null = no map (every sample 0)
    int size = 0;
    int depth = 0;  // D
};

// Everything a generator reads for one point.
struct GeneratorInput {
    const SceneObject* object = nullptr;
    const ModifierList* nodes = nullptr;  // the object's modifier entries, read as path nodes by the lofts
    DisplacementMap map;
    int R = 0, K = 0;
    int cubeFace = 0;
    int i = 0, j = 0;
    double a = 0, b = 0;  // i*360/R and j*360/K, degrees
};

// Writes X, Y, Z of p for the object's kind. Kinds without a generator leave p
// as it is. `loftTilt` is the tilt the tilted loft keeps from row to row.
void RunGenerator(const GeneratorInput& in, double& loftTilt, WorkPoint& p);

// The map of the object's material when it is a texture slot of the normal
// type with pixels; otherwise a map that reads 0 everywhere.
DisplacementMap ResolveDisplacementMap(const MaterialTable* materials, const TextureState* textures,
                                       const SceneObject& object);

// Sample v (0..255) at grid point (i, j): the blue byte of column j, row i,
// with column K and row R reading 0 and a map smaller than the grid wrapping.
int DisplacementSample(const DisplacementMap& map, int i, int j, int R, int K);

// The generators that need more than the point's angles.
void LandscapeGenerator(const GeneratorInput& in, WorkPoint& p);           // kind 5
void LandscapeOnSphereGenerator(const GeneratorInput& in, WorkPoint& p);   // kind 6
void LandscapeOnTubeGenerator(const GeneratorInput& in, WorkPoint& p);     // kind 7
void CubeFaceGenerator(const GeneratorInput& in, double W, WorkPoint& p);  // kinds 8, 9, 10
void TorusGenerator(const GeneratorInput& in, double e, WorkPoint& p);     // kinds 13, 14
void LoftGenerator(const GeneratorInput& in, WorkPoint& p);                // kind 17
void TiltedLoftGenerator(const GeneratorInput& in, double& tilt, WorkPoint& p);  // kind 18

// Ellipsoid with polar angle theta (degrees) and azimuth b (degrees).
void EllipsoidPoint(double sx, double sy, double sz, double theta, double b, WorkPoint& p);

// Degrees to radians, rounded as one single-precision product.
double Radians(double degrees);
