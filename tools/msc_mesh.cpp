// msc mesh PACK --scene S --object K [--time MS] [--camera C] -o OUT.obj
//
// Builds one object as the frame does at animation time MS (clones expanded,
// control-object links followed) and writes its triangle list as Wavefront OBJ
// with normals and texture coordinates. Points are in device space: with
// --camera the camera slot's view is applied; without it the identity view
// (pivot at the origin, zoom 1, no rotation), which still stands points in the
// device's (X, Z, Y) order. Triangles keep the build's vertex order.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "geometry/clones.h"
#include "geometry/mesh_build.h"
#include "render/frame.h"
#include "texture/interpreter.h"
#include "tools/msc.h"
#include "tools/msc_pack.h"

namespace {

struct MeshOptions {
    std::string pack, output;
    int scene = -1, object = -1, time = 0, camera = -1;
};

int Fail(const std::string& message) {
    std::fprintf(stderr, "msc mesh: %s\n", message.c_str());
    return 1;
}

// A command line that cannot be used: exit code 2, as every msc subcommand gives.
int UsageError(const std::string& message) {
    std::fprintf(stderr, "msc mesh: %s\n", message.c_str());
    return 2;
}

bool ParseOptions(const std::vector<std::string>& args, MeshOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a.size() > 1 && a[0] == '-' && !hasValue) {
            error = "option " + a + " needs a value";
            return false;
        }
        if (a == "--scene") {
            if (!ParseIntOption(a, args[++i], 0, kSceneCount - 1, o.scene, error)) return false;
        } else if (a == "--object") {
            if (!ParseIntOption(a, args[++i], 0, 254, o.object, error)) return false;
        } else if (a == "--time") {
            if (!ParseIntOption(a, args[++i], 0, 2147483647, o.time, error)) return false;
        } else if (a == "--camera") {
            if (!ParseIntOption(a, args[++i], 0, 255, o.camera, error)) return false;
        } else if (a == "-o" || a == "--output") {
            o.output = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (o.pack.empty()) {
            o.pack = a;
        } else {
            error = "more than one pack given";
            return false;
        }
    }
    if (o.pack.empty() || o.output.empty() || o.scene < 0 || o.object < 0) {
        error = "usage: msc mesh PACK --scene S --object K [--time MS] [--camera C] -o OUT.obj";
        return false;
    }
    return true;
}

bool IsLandscape(int kind) {
    return kind == Landscape || kind == LandscapeOnSphere || kind == LandscapeOnTube || kind == LandscapeOnCubeOut ||
           kind == LandscapeOnCubeIn || kind == LandscapeOnTorus;
}

bool WriteObj(const std::string& path, const MeshBuffer& mesh, const MeshOptions& o, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "w"), std::fclose);
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    std::fprintf(f.get(), "# %s scene %d object %d time %d ms camera %s\n", o.pack.c_str(), o.scene, o.object,
                 o.time, o.camera < 0 ? "identity" : std::to_string(o.camera).c_str());
    std::fprintf(f.get(), "# %d triangles\n", mesh.triangleCount);
    const int count = std::min(mesh.vertexCount, mesh.triangleCount * 3);
    for (int i = 0; i < count; ++i) {
        const MeshVertex& v = mesh.vertices[i];
        std::fprintf(f.get(), "v %.9g %.9g %.9g\nvn %.9g %.9g %.9g\nvt %.9g %.9g\n", v.x, v.y, v.z, v.nx, v.ny, v.nz,
                     v.u, v.v);
    }
    for (int t = 0; t + 2 < count; t += 3)
        std::fprintf(f.get(), "f %d/%d/%d %d/%d/%d %d/%d/%d\n", t + 1, t + 1, t + 1, t + 2, t + 2, t + 2, t + 3, t + 3,
                     t + 3);
    // What stays in the stream's buffer is written at the close: its failure counts too.
    const bool written = !std::ferror(f.get());
    const int failure = errno;
    if (std::fclose(f.release()) != 0 || !written) {
        error = "cannot write " + path + ": " + std::strerror(written ? errno : failure);
        return false;
    }
    return true;
}

}  // namespace

int MscMesh(const std::vector<std::string>& args) {
    MeshOptions o;
    std::string error;
    if (!ParseOptions(args, o, error)) return UsageError(error);
    ToolPack pack;
    if (!OpenPackForTool(o.pack, "", pack, error)) return Fail(error);
    EngineState& engine = *pack.engine;
    SceneTable& scenes = engine.scenes;
    if (o.scene >= scenes.sceneCount)
        return Fail(o.pack + ": scene " + std::to_string(o.scene) + " is beyond the pack's " +
                    std::to_string(scenes.sceneCount) + " scenes");
    if (o.object >= scenes.objectCount[o.scene])
        return Fail(o.pack + ": scene " + std::to_string(o.scene) + " has " +
                    std::to_string(scenes.objectCount[o.scene]) + " objects");

    ExpandClones(scenes, o.scene, engine.random);
    const SceneObject& object = scenes.Object(o.scene, o.object);
    // Landscapes read their material's displacement map: build that texture.
    if (IsLandscape(object.kind)) {
        const int map = engine.materials.materials[object.material].displacementMap & 255;
        engine.textures.fullBuild = 1;
        if (!BuildTextureSlot(engine.textures, map, error)) return Fail(o.pack + ": " + error);
    }

    CameraSlot camera;
    ViewAngles angles;
    camera.zoom = 1.0;
    if (o.camera >= 0) {
        camera = engine.cameras.slots[o.camera];
        ComputeViewAngles(camera, angles);
    }
    MeshBuildContext& ctx = *engine.mesh;
    ctx.scenes = &scenes;
    ctx.materials = &engine.materials;
    ctx.textures = &engine.textures;
    ctx.camera = &camera;
    ctx.angles = &angles;
    ctx.animationClock = AnimationClockAt(static_cast<uint32_t>(o.time), ctx.clockRate);
    scenes.currentScene = static_cast<uint8_t>(o.scene);
    scenes.currentObject[o.scene] = static_cast<uint8_t>(o.object);
    BuildObjectMesh(ctx);
    if (!WriteObj(o.output, ctx.mesh, o, error)) return Fail(error);
    return 0;
}
