/*
 * Builds SceneObject records for the scene builders, one helper per family of object. Each helper
 * starts from a default record and casts its int arguments into the record's 16-bit and 8-bit
 * fields, so values past those ranges wrap instead of failing. Linked takes a finished record by
 * value and returns it with a control object and link mode, so it can wrap any helper call. The
 * modt names give the modifier type numbers.
 */
#pragma once
// Shorthands for the object records the scenes are made of.
#include "geometry/scene.h"

// A screen rectangle (a postprocessor): centre and half extents in the units of
// the hover update (the screen spans x -256..256 and y -192..192, y down).
inline SceneObject ScreenRect(int cx, int cy, int halfWidth, int halfHeight, int texture, int material, int blend,
                              int grid = 1) {
    // Only x and y of position and size are set; the third components keep whatever SceneObject
    // defaults to.
    SceneObject o;
    o.kind = Postprocessor;
    o.position[0] = static_cast<int16_t>(cx);
    o.position[1] = static_cast<int16_t>(cy);
    o.size[0] = static_cast<int16_t>(halfWidth);
    o.size[1] = static_cast<int16_t>(halfHeight);
    // `grid` sets both columns and rows, so a rectangle is always split evenly in both directions.
    // The default of 1 gives a single cell.
    o.columns = o.rows = static_cast<uint8_t>(grid);
    o.repeatU = o.repeatV = 1;
    o.texture = static_cast<uint8_t>(texture);
    o.material = static_cast<uint8_t>(material);
    o.blend = static_cast<uint8_t>(blend);
    // normalMode is fixed at 1 for every screen rectangle, while Mesh defaults it to 0.
    o.normalMode = 1;
    return o;
}

// A mesh object: kind, position and size in pack units (64 = one scene unit).
inline SceneObject Mesh(int kind, int x, int y, int z, int sx, int sy, int sz, int columns, int rows, int texture,
                        int material, int blend = 0, int normalMode = 0, int repeatU = 1, int repeatV = 1) {
    SceneObject o;
    o.kind = static_cast<uint8_t>(kind);
    // Unlike ScreenRect, Mesh takes every position, size and grid field from its arguments,
    // including the z components.
    o.position[0] = static_cast<int16_t>(x);
    o.position[1] = static_cast<int16_t>(y);
    o.position[2] = static_cast<int16_t>(z);
    o.size[0] = static_cast<int16_t>(sx);
    o.size[1] = static_cast<int16_t>(sy);
    o.size[2] = static_cast<int16_t>(sz);
    o.columns = static_cast<uint8_t>(columns);
    o.rows = static_cast<uint8_t>(rows);
    o.repeatU = static_cast<uint8_t>(repeatU);
    o.repeatV = static_cast<uint8_t>(repeatV);
    o.texture = static_cast<uint8_t>(texture);
    o.material = static_cast<uint8_t>(material);
    o.blend = static_cast<uint8_t>(blend);
    o.normalMode = static_cast<uint8_t>(normalMode);
    return o;
}

// Objects without geometry: lights, fog, scene renders and the like.
inline SceneObject Special(int kind, int x = 0, int y = 0, int z = 0, int material = 0, int sx = 0, int sy = 0,
                           int sz = 0) {
    // Only kind, position, size and material are set; texture, grid, repeat, blend and normal
    // fields keep their defaults. The argument order puts material before the sizes.
    SceneObject o;
    o.kind = static_cast<uint8_t>(kind);
    o.position[0] = static_cast<int16_t>(x);
    o.position[1] = static_cast<int16_t>(y);
    o.position[2] = static_cast<int16_t>(z);
    o.size[0] = static_cast<int16_t>(sx);
    o.size[1] = static_cast<int16_t>(sy);
    o.size[2] = static_cast<int16_t>(sz);
    o.material = static_cast<uint8_t>(material);
    return o;
}

// o arrives by copy, so the caller's record is unchanged. For example, Linked(Mesh(...), 3, 1)
// yields that mesh with control object 3 and link mode 1.
inline SceneObject Linked(SceneObject o, int control, int mode) {
    o.controlObject = static_cast<uint8_t>(control);
    o.linkMode = static_cast<uint8_t>(mode);
    return o;
}

// Modifier type numbers.
namespace modt {
// The values are not consecutive: each name equals the type number itself, so the gaps are numbers
// without a name here.
constexpr int Breath = 0, SwirlZ = 4, WaveRotateXY = 6, RotateZ = 10, GlobalRotateX = 11, GlobalRotateY = 12,
              GlobalRotateZ = 13, GlobalFlipX = 14, GlobalFlipY = 15, ZoomXYZ = 17, GlobalZoomXYZ = 19,
              GlobalZoomX = 20, GlobalZoomY = 21, GlobalZoomZ = 22, GlobalTrapezeY = 23, GlobalTrapezeZ = 25,
              GlobalSkewY = 26, SinRotateXY = 30,
              Bottle = 32, Move = 34, Waves1 = 35, Waves2 = 36, GlobalWaves = 37, GlobalRadialWaves = 38,
              SelectAdd = 39, SelectAll = 41, SelectInvert = 43, SelectNoise = 44, SelectNew = 45, TexRotate = 46,
              TexWavesUV = 47, TexRadialWaves = 48, TexRadialWavesZoom = 49, TexWavesU = 50, TexWavesV = 51,
              FrontMapXY = 52, TexZoom = 55, TexMove = 56, EmptyModifier = 57, AnimaSpeed = 58,
              AnimaPhase = 59, AnimaSin = 60, AnimaAbsSin = 61, AnimaCycle = 62;
}
