// What "msc view" draws: the scene as the player does, or one texture slot; the
// overlays over it (the figures, the check's findings) and the screenshot.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "render/frame.h"
#include "tools/msc.h"
#include "tools/msc_pack.h"
#include "tools/msc_viewer.h"

namespace {

std::string SlotCaption(const Viewer& v) {
    if (v.slot < 0) return "no built slot";
    const Texture& t = v.pack.engine->textures.slots[v.slot];
    const std::string name(t.name, strnlen(t.name, sizeof t.name));
    return "slot " + std::to_string(v.slot) + " " + name + " " + std::to_string(t.size) + "x" + std::to_string(t.size);
}

std::vector<std::string> FigureLines(const Viewer& v) {
    char line[4][64];
    std::snprintf(line[0], sizeof line[0], "FPS %.1f", v.fps);
    std::snprintf(line[1], sizeof line[1], "TRIANGLES %lld", v.triangles);
    std::snprintf(line[2], sizeof line[2], "MESH %.2f MS", v.meshMs);
    std::snprintf(line[3], sizeof line[3], "CLOCK %.2f S%s", v.clock.ms / 1000.0, v.clock.paused ? " PAUSED" : "");
    return {line[0], line[1], line[2], line[3]};
}

// The frame's target: the window's own size and shape (the projection follows
// the shape), but not smaller than 640 x 480 in both directions where the
// window is smaller: then the picture is drawn at that size and scaled down.
void FitTarget(int width, int height, int& tw, int& th) {
    tw = std::max(width, 1);
    th = std::max(height, 1);
    const double up = std::max({1.0, double(kScreenWidth) / tw, double(kScreenHeight) / th});
    tw = static_cast<int>(tw * up + 0.5);
    th = static_cast<int>(th * up + 0.5);
}

}  // namespace

void UpdateViewTitle(Viewer& v) {
    std::string title;
    if (!v.error.empty()) title = v.error + " (showing the last good content)";
    else if (v.textures) title = SlotCaption(v);
    else title = "scene " + std::to_string(v.scene) + ", camera " + std::to_string(v.camera);
    title += " - msc view " + v.options.pack;
    if (title != v.title) SetViewTitle(*v.window, title);
    v.title = title;
}

// Drawn by Present over the presented frame, before the swap.
void DrawViewOverlays(Viewer& v, int width, int height) {
    if (!v.overlay) v.overlay = CreateGlOverlay();
    const FontBuffer& font = v.pack.engine->textures.font;
    int top = 0;
    if (v.textures) {
        ClearOverlayWindow();
        const Texture* t = v.slot >= 0 ? &v.pack.engine->textures.slots[v.slot] : nullptr;
        if (t && SlotIsBuilt(*t)) {
            const std::vector<uint32_t> image = OpaqueSlotImage(*t);
            const int edge = std::min(width, height);
            DrawOverlayImage(*v.overlay, width, height, image.data(), t->size, t->size,
                             OverlayRect{(width - edge) / 2, (height - edge) / 2, edge, edge});
        }
        const TextImage caption = DrawTextLines(font, {SlotCaption(v)});
        DrawOverlayImage(*v.overlay, width, height, caption.pixels.data(), caption.width, caption.height,
                         OverlayRect{0, 0, caption.width, caption.height});
        top = caption.height;
    }
    if (v.figures) {
        const TextImage text = DrawTextLines(font, FigureLines(v));
        DrawOverlayImage(*v.overlay, width, height, text.pixels.data(), text.width, text.height,
                         OverlayRect{0, top, text.width, text.height});
    }
    if (!v.findings.empty()) {
        // The check's first findings (or the reload's error) along the bottom.
        const TextImage banner = DrawTextLines(font, WrapLines(v.findings, static_cast<size_t>(width - 8) / 16));
        DrawOverlayImage(*v.overlay, width, height, banner.pixels.data(), banner.width, banner.height,
                         OverlayRect{0, height - banner.height, banner.width, banner.height});
    }
}

void DrawViewFrame(Viewer& v) {
    GraphicsDevice& device = *v.tool.device;
    if (v.textures) {
        device.Present();  // the overlay covers the window with the slot
        return;
    }
    int w = 0, h = 0, tw = 0, th = 0;
    ViewWindowSize(*v.window, w, h);
    FitTarget(w, h, tw, th);
    if (!device.SetTargetSize(tw, th)) device.SetTargetSize(kScreenWidth, kScreenHeight);
    EngineState& engine = *v.pack.engine;
    *v.tool.tick = ClockTick(v.clock);
    engine.scenes.currentScene = static_cast<uint8_t>(v.scene);
    engine.cameras.currentCamera = engine.cameras.slots[v.camera];
    const double meshBefore = engine.frame.meshBuildSeconds;
    const long long trianglesBefore = engine.frame.trianglesDrawn;
    RenderFrame(device, engine, v.tool.hooks);
    v.meshMs = (engine.frame.meshBuildSeconds - meshBefore) * 1000.0;
    v.triangles = engine.frame.trianglesDrawn - trianglesBefore;
}

// Writes the picture just drawn beside the pack: the scene as rendered (without
// the overlays), or in the texture view the slot as shown.
void WriteViewScreenshot(Viewer& v) {
    v.screenshot = false;
    const uint32_t tick = ClockTick(v.clock);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    std::string what;
    if (v.textures) {
        if (v.slot < 0 || !SlotIsBuilt(v.pack.engine->textures.slots[v.slot]))
            return ViewWarn("screenshot: no built slot to write");
        pixels = OpaqueSlotImage(v.pack.engine->textures.slots[v.slot]);
        width = height = v.pack.engine->textures.slots[v.slot].size;
        what = "slot-" + std::to_string(v.slot);
    } else {
        v.tool.device->ReadRenderTarget(pixels);
        width = v.tool.device->TargetWidth();
        height = v.tool.device->TargetHeight();
        what = "scene-" + std::to_string(v.scene);
    }
    if (pixels.size() != static_cast<size_t>(width) * height)
        return ViewWarn("screenshot: the picture could not be read");
    const std::string path = ScreenshotPath(v.options.pack, what, tick);
    std::string error;
    if (!WritePngRgbFromWords(path, width, height, pixels.data(), error)) return ViewWarn("screenshot: " + error);
    std::fprintf(stderr, "msc view: screenshot %s\n", path.c_str());
}
