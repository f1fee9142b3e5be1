/*
 * Draws one scene. SetupLights turns up to eight Sun and Lamp objects into device lights.
 * ScenePass expands clones, then walks the scene's objects twice: first those with blend 0, then
 * the blended ones with additive blending and no depth writes. Each object either changes device
 * or camera state directly or is built into a mesh and drawn. Both entry points first point the
 * shared MeshBuildContext at the engine's tables, current camera and clock. They set the scene's
 * currentObject to each object they visit and restore the earlier value when done.
 */
#include "render/scene_pass.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "common/single.h"
#include "geometry/clones.h"
#include "geometry/mesh_build.h"
#include "geometry/modifiers.h"
#include "material/texture_stages.h"

namespace {

constexpr int kMaxLights = 8;

// Points the mesh build at the tables and the camera of this drawing.
void PrepareBuild(EngineState& engine) {
    // This must run at the start of each entry point, because the current camera and the clock
    // change for every drawn scene and every frame.
    MeshBuildContext& ctx = *engine.mesh;
    ctx.scenes = &engine.scenes;
    ctx.materials = &engine.materials;
    ctx.textures = &engine.textures;
    ctx.camera = &engine.cameras.currentCamera;
    ctx.angles = &engine.cameras.angles;
    ctx.animationClock = engine.frame.animationClock;
}

// The alpha is taken from the light record, so it keeps whatever an earlier light left there.
gfx::Color4 Rgb(const MaterialColor& c, const gfx::Color4& keep) { return {c.r, c.g, c.b, keep.a}; }

void FillLight(EngineState& engine, int index, gfx::Light& light) {
    const int scene = engine.scenes.currentScene;
    const SceneObject& o = engine.scenes.Object(scene, index);
    const Material& m = engine.materials.materials[o.material];
    light.diffuse = Rgb(m.diffuse, light.diffuse);
    light.specular = Rgb(m.specular, light.specular);
    light.ambient = Rgb(m.ambient, light.ambient);
    // Attenuation is size divided by 64: a size[1] of 64 gives a linear attenuation of 1.
    light.falloff = 1.0f;
    light.attenuation0 = 0.0f;
    light.attenuation1 = static_cast<float>(Sgl(o.size[1] / 64.0));
    light.attenuation2 = static_cast<float>(Sgl(o.size[2] / 64.0));
    // The shared work point: its texture fractions keep what the last build
    // left, and what the modifiers leave in it is seen by the next build.
    WorkPoint& p = engine.mesh->point;
    // Only the position is reset; the modifiers then turn p into an offset for this light.
    p.X = p.Y = p.Z = 0;
    ApplyModifiers(*engine.mesh, index, false, index, p, 0, 0);
    const CameraSlot& cam = engine.cameras.currentCamera;
    const ViewAngles& angles = engine.cameras.angles;
    // A sun's direction runs from its position toward the modified point, and it is only rotated,
    // never shifted by the pivot. With p at zero and position (0, 0, 640), v is (0, 0, -10).
    if (o.kind == Sun) {
        light.type = gfx::LIGHT_Directional;
        const Vec3d v{Sgl(p.X - Sgl(o.position[0] / 64.0)), Sgl(p.Y - Sgl(o.position[1] / 64.0)),
                      Sgl(p.Z - Sgl(o.position[2] / 64.0))};
        const Vec3d d = RotateAndZoom(cam, angles, v);
        light.direction = {float(d.x), float(d.y), float(d.z)};
    } else {
        light.type = gfx::LIGHT_Point;
        // A lamp subtracts the pivot before dividing by 64, then adds the modifier offset, so its
        // position lands in the same space as ViewTransform's points.
        const Vec3d v{Sgl(Sgl(Sgl(o.position[0] - cam.pivotX) / 64) + p.X),
                      Sgl(Sgl(Sgl(o.position[1] - cam.pivotY) / 64) + p.Y),
                      Sgl(Sgl(Sgl(o.position[2] - cam.pivotZ) / 64) + p.Z)};
        const Vec3d d = RotateAndZoom(cam, angles, v);
        light.position = {float(d.x), float(d.y), float(d.z)};
        // The range scales with zoom: size[0] = 1000 at zoom 1 gives 1000 * 0.64 / 64 = 10.
        light.range = static_cast<float>(Sgl(Sgl(Sgl(o.size[0] * cam.zoom) * 0.64) / 64));
    }
}

uint32_t FogColor(const MaterialColor& ambient) {
    // Each component is truncated and clamped to a byte instead of overflowing
    // into its neighbour; the clamp comes first so that no value outside the
    // int range is converted.
    auto byte = [](float c) -> uint32_t {
        const double v = Sgl(c * 256.0);
        // The negated test also maps NaN to 0. An ambient red of 0.5 gives 128, and 1.0 gives 256,
        // which is clamped to 255.
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        return static_cast<uint32_t>(v);
    };
    return byte(ambient.r) * 65536 + byte(ambient.g) * 256 + byte(ambient.b);
}

void SetFog(GraphicsDevice& d, EngineState& engine, const SceneObject& o) {
    const double zoom = engine.cameras.currentCamera.zoom;
    d.SetRenderState(gfx::RS_FogEnable, 1);
    d.SetRenderState(gfx::RS_FogColor, FogColor(engine.materials.materials[o.material].ambient));
    d.SetRenderState(gfx::RS_FogVertexMode, gfx::FOG_Linear);
    // Fog distances scale with zoom: size[0] = 300 at zoom 1 starts the fog at 100.
    d.SetRenderState(gfx::RS_FogStart, gfx::FloatBits(static_cast<float>(Sgl(Sgl(o.size[0] * zoom) / 3))));
    d.SetRenderState(gfx::RS_FogEnd, gfx::FloatBits(static_cast<float>(Sgl(Sgl(o.size[1] * zoom) / 3))));
}

// Blend values 1 to 5 change only the blend operation and keep ScenePass's one/one factors. Blend
// 6 switches to alpha-tested alpha blending with depth writes. Any other value leaves the states
// as they were, so ops[0] is never read.
void SetBlendStates(GraphicsDevice& d, uint8_t blend) {
    static const uint32_t ops[6] = {0, gfx::BLENDOP_Add, gfx::BLENDOP_RevSubtract, gfx::BLENDOP_Subtract,
                                    gfx::BLENDOP_Min, gfx::BLENDOP_Max};
    if (blend >= 1 && blend <= 5) {
        d.SetRenderState(gfx::RS_BlendOp, ops[blend]);
    } else if (blend == 6) {
        d.SetRenderState(gfx::RS_ZEnable, 1);
        d.SetRenderState(gfx::RS_ZWriteEnable, 1);
        d.SetRenderState(gfx::RS_AlphaRef, 1);
        d.SetRenderState(gfx::RS_AlphaTestEnable, 1);
        d.SetRenderState(gfx::RS_AlphaFunc, gfx::CMP_GreaterEqual);
        d.SetRenderState(gfx::RS_BlendOp, gfx::BLENDOP_Add);
        d.SetRenderState(gfx::RS_SrcBlend, gfx::BLEND_SrcAlpha);
        d.SetRenderState(gfx::RS_DestBlend, gfx::BLEND_InvSrcAlpha);
    }
}

// This puts back the blended-pass states that ScenePass set, after a blend-6 object has been
// drawn.
void RestoreAfterAlphaBlend(GraphicsDevice& d) {
    d.SetRenderState(gfx::RS_AlphaTestEnable, 0);
    d.SetRenderState(gfx::RS_BlendOp, gfx::BLENDOP_Add);
    d.SetRenderState(gfx::RS_SrcBlend, gfx::BLEND_One);
    d.SetRenderState(gfx::RS_DestBlend, gfx::BLEND_One);
    d.SetRenderState(gfx::RS_ZWriteEnable, 0);
}

// Modes 0 and 2 cull opposite windings. Modes 1, 3 and 4 cull nothing. Any other mode keeps the
// earlier cull state.
void SetCullMode(GraphicsDevice& d, uint8_t normalMode) {
    switch (normalMode) {
        case 0: d.SetRenderState(gfx::RS_CullMode, gfx::CULL_CCW); break;
        case 2: d.SetRenderState(gfx::RS_CullMode, gfx::CULL_CW); break;
        case 1:
        case 3:
        case 4: d.SetRenderState(gfx::RS_CullMode, gfx::CULL_None); break;
        default: break;
    }
}

void DrawMesh(GraphicsDevice& d, EngineState& engine) {
    const MeshBuffer& mesh = engine.mesh->mesh;
    // An empty build draws nothing and adds nothing to the triangle count.
    if (mesh.triangleCount <= 0) return;
    d.DrawTriangleList(mesh.vertices.data(), mesh.triangleCount);
    engine.frame.trianglesDrawn += mesh.triangleCount;
}

// Build, blend, cull, stages and the draw step of one mesh-like object.
void OrdinaryPath(GraphicsDevice& d, EngineState& engine, int index, bool blendedPass) {
    const SceneObject& o = engine.scenes.Object(engine.scenes.currentScene, index);
    const auto start = std::chrono::steady_clock::now();
    // The mesh is built, and its time counted, for every kind that reaches here, including those
    // that draw nothing afterwards.
    BuildObjectMesh(*engine.mesh);
    engine.frame.meshBuildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (blendedPass) SetBlendStates(d, o.blend);
    SetCullMode(d, o.normalMode);
    // Objects with normal mode 5 are built but skip the stages, the material and the draw.
    if (o.normalMode == 5) return;
    const Material& material = engine.materials.materials[o.material];
    ApplyTextureStages(d, o, material);
    d.SetMaterial(DeviceMaterial(material));
    switch (o.kind) {
        case ClearZBuffer: d.Clear(gfx::CLEAR_ZBuffer, 0, 1.0f); return;
        // SceneRender objects draw nothing here; BuildSceneList in the frame uses them to choose
        // the scenes to draw.
        case SceneRender: return;
        // The copy holds everything drawn so far in table order, not the objects that follow.
        case CopyToTexture: d.CopyRenderTargetToTexture(o.texture); return;
        case Postprocessor:
            // Postprocessor meshes are drawn with no depth test and no depth writes, then both are
            // switched on again.
            d.SetRenderState(gfx::RS_ZWriteEnable, 0);
            d.SetRenderState(gfx::RS_ZEnable, 0);
            DrawMesh(d, engine);
            d.SetRenderState(gfx::RS_ZEnable, 1);
            d.SetRenderState(gfx::RS_ZWriteEnable, 1);
            break;
        default: DrawMesh(d, engine); break;
    }
    if (blendedPass && o.blend == 6) RestoreAfterAlphaBlend(d);
}

void HandleObject(GraphicsDevice& d, EngineState& engine, int index, bool blendedPass) {
    SceneObject& o = engine.scenes.Object(engine.scenes.currentScene, index);
    switch (o.kind) {
        case Sun:
        // Suns and lamps were already turned into lights by SetupLights and are not drawn.
        case Lamp: return;
        case SetTexFilter:
            for (int s = 0; s < 3; ++s) {
                // position[0] to [2] give the filter for samplers 0 to 2.
                d.SetSamplerState(s, gfx::SAMP_MagFilter, static_cast<uint32_t>(o.position[s]));
                d.SetSamplerState(s, gfx::SAMP_MinFilter, static_cast<uint32_t>(o.position[s]));
            }
            return;
        case SetShadeMode: d.SetRenderState(gfx::RS_ShadeMode, static_cast<uint32_t>(o.position[0])); return;
        // The flip holds for the rest of this scene; DrawScene restores the camera afterwards.
        case FlipCameraTargetX: engine.cameras.currentCamera.eyeX = -engine.cameras.currentCamera.eyeX; return;
        case Fog: SetFog(d, engine, o); return;
        default: OrdinaryPath(d, engine, index, blendedPass); return;
    }
}

void RunPass(GraphicsDevice& d, EngineState& engine, bool blendedPass) {
    SceneTable& scenes = engine.scenes;
    const int scene = scenes.currentScene;
    for (int k = 0; k < scenes.objectCount[scene]; ++k) {
        // Objects are visited in table order. Each pass takes only those whose blend being
        // non-zero matches the pass.
        if ((scenes.Object(scene, k).blend != 0) != blendedPass) continue;
        scenes.currentObject[scene] = static_cast<uint8_t>(k);
        HandleObject(d, engine, k, blendedPass);
    }
}

}  // namespace

void SetupLights(GraphicsDevice& d, EngineState& engine) {
    if (engine.scenes.currentScene >= kSceneCount) return;  // no such scene table
    PrepareBuild(engine);
    d.SetRenderState(gfx::RS_Lighting, 1);
    d.SetRenderState(gfx::RS_SpecularEnable, 1);
    // All eight lights are disabled first, so none stays on from an earlier scene.
    d.SetRenderState(gfx::RS_Ambient, 0x00FFFFFF);
    d.SetRenderState(gfx::RS_SpecularMaterialSource, gfx::MCS_Material);
    d.SetRenderState(gfx::RS_DiffuseMaterialSource, gfx::MCS_Material);
    d.SetRenderState(gfx::RS_NormalizeNormals, 1);
    for (int l = 0; l < kMaxLights; ++l) d.LightEnable(l, false);
    // The selection mask is reset to all ones before any modifier runs for a light.
    engine.mesh->selectionMask.fill(1);
    SceneTable& scenes = engine.scenes;
    const int scene = scenes.currentScene;
    const uint8_t saved = scenes.currentObject[scene];
    int next = 0;
    // Only the first eight suns and lamps in table order become lights; any later ones are
    // ignored.
    for (int k = 0; k < scenes.objectCount[scene] && next < kMaxLights; ++k) {
        const uint8_t kind = scenes.Object(scene, k).kind;
        if (kind != Sun && kind != Lamp) continue;
        scenes.currentObject[scene] = static_cast<uint8_t>(k);
        gfx::Light& light = engine.frame.lights[next];
        FillLight(engine, k, light);
        d.LightEnable(next, true);
        d.SetLight(next, light);
        ++next;
    }
    scenes.currentObject[scene] = saved;
}

void ScenePass(GraphicsDevice& d, EngineState& engine) {
    if (engine.scenes.currentScene >= kSceneCount) return;  // no such scene table
    PrepareBuild(engine);
    SceneTable& scenes = engine.scenes;
    const int scene = scenes.currentScene;
    const uint8_t saved = scenes.currentObject[scene];
    // Clones are expanded once, with the engine's random state, before both passes read the object
    // table.
    ExpandClones(scenes, scene, engine.random);
    RunPass(d, engine, false);
    // The blended pass keeps the depth test but writes no depth, and adds source to destination
    // one to one.
    d.SetRenderState(gfx::RS_ZWriteEnable, 0);
    d.SetRenderState(gfx::RS_AlphaBlendEnable, 1);
    d.SetRenderState(gfx::RS_BlendOp, gfx::BLENDOP_Add);
    d.SetRenderState(gfx::RS_SrcBlend, gfx::BLEND_One);
    d.SetRenderState(gfx::RS_DestBlend, gfx::BLEND_One);
    RunPass(d, engine, true);
    d.SetRenderState(gfx::RS_ZWriteEnable, 1);
    d.SetRenderState(gfx::RS_AlphaBlendEnable, 0);
    d.SetRenderState(gfx::RS_AlphaTestEnable, 0);
    scenes.currentObject[scene] = saved;
}
