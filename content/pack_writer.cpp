/*
 * Serialises the engine's scenes, materials, cameras, textures and, optionally, the timeline as
 * pack text, in the order ReadPackText walks it: the font line, then each section marker followed
 * by its section. Numbers go out as decimal text, each followed by a comma, through Value.
 * WritePack checks the font name, scene count and modifier counts before writing anything. The
 * material, texture and timeline writers check their own fields as they go and stop with an error.
 * The text is built in a local string and moved into out only when every check has passed and the
 * text fits kPackReadLimit.
 */
#include "content/pack_writer.h"

#include <cmath>
#include <cstring>

#include "common/single.h"
#include "content/pack_content.h"
#include "render/engine_state.h"
#include "texture/program_text.h"

namespace {

void Value(std::string& out, long long v) {
    out += std::to_string(v);
    out += ',';
}

// The view ends at the first NUL within capacity, or at capacity when the field has none.
// WriteMaterials uses that full length to spot a name without its terminator.
std::string_view FieldText(const char* field, size_t capacity) { return {field, strnlen(field, capacity)}; }

// Size fields: quotient and remainder of 256, both with the sign of the value.
int SizeQuotient(int v) { return v / 256; }
// Division truncates toward zero, so the remainder keeps the sign. For -300 the quotient is -1 and
// the remainder -44, and 256 * -1 + -44 gives back -300.
int SizeRemainder(int v) { return v - 256 * (v / 256); }
// Position fields: high part of the value offset by 32768, and the low byte.
int PositionHigh(int v) { return (v + 32768) / 256; }
// For 300 the high part is 129 (33068 / 256) and the low byte 44. For -1 they are 127 and 255. In
// both, high * 256 + low - 32768 gives back the value.
int PositionLow(int v) { return v & 255; }

int FieldOf(const SceneObject& o, int line) {
    switch (line) {
        case 1: return o.repeatU;
        case 2: return o.repeatV;
        case 3: return o.material;
        case 4: return o.normalMode;
        case 5: return o.columns;
        case 6: return o.rows;
        case 7: case 9: case 11: return SizeQuotient(o.size[(line - 7) / 2]);
        case 8: case 10: case 12: return SizeRemainder(o.size[(line - 8) / 2]);
        case 13: return o.texture;
        case 14: return o.kind;
        case 15: case 17: case 19: return PositionHigh(o.position[(line - 15) / 2]);
        case 16: case 18: case 20: return PositionLow(o.position[(line - 16) / 2]);
        case 21: return o.blend;
        case 22: return o.controlObject;
        default: return o.linkMode;
    }
}

void WriteGeometry(const SceneTable& scenes, bool withClones, std::string& out) {
    const int sceneCount = scenes.sceneCount;
    Value(out, sceneCount);
    out += '\n';
    for (int s = 0; s < sceneCount; ++s) {
        const int n = scenes.objectCount[s];
        Value(out, n);
        out += '\n';
        for (int line = 1; line <= 23; ++line) {
            for (int k = 0; k < n; ++k) Value(out, FieldOf(scenes.Object(s, k), line));
            out += line >= 21 ? "\n\n" : "\n";
        }
    }
    out += '\n';
    // For each object, one line holds its modifier count and then six values per modifier. A blank
    // line follows each scene's objects.
    for (int s = 0; s < sceneCount; ++s) {
        for (int k = 0; k < scenes.objectCount[s]; ++k) {
            const ModifierList& list = scenes.Slot(s, k).modifiers;
            // WritePack refuses counts above kModifierSlots before calling this, so on that path
            // the min leaves the count as it is.
            const int m = std::min<int>(list.count, kModifierSlots);
            Value(out, m);
            for (int i = 0; i < m; ++i) {
                const Modifier& e = list.entries[i];
                for (int v : {int(e.x), int(e.y), int(e.z), int(e.p1), int(e.p2), int(e.type)}) Value(out, v);
            }
            out += '\n';
        }
        out += '\n';
    }
    if (!withClones) return;
    // Each scene then gets one line holding count, type, c1 and c2 for each of its objects in
    // order.
    out += "\nclones\n";
    for (int s = 0; s < sceneCount; ++s) {
        for (int k = 0; k < scenes.objectCount[s]; ++k) {
            const CloneSpec& c = scenes.Slot(s, k).clone;
            for (int v : {int(c.count), int(c.type), int(c.c1), int(c.c2)}) Value(out, v);
        }
        out += '\n';
    }
}

bool WriteMaterials(const MaterialTable& materials, std::string& out, std::string& error) {
    for (int i = 0; i < kPackMaterials; ++i) {
        const Material& m = materials.materials[i];
        const std::string_view name = FieldText(m.materialName, sizeof m.materialName);
        // When strnlen reaches the field size, there is no NUL inside the field.
        if (name.size() == sizeof m.materialName) {
            error = "material " + std::to_string(i) + ": the name is longer than 99 characters";
            return false;
        }
        // The reader ends a name at ";" and lines at line feeds, so either would split the record.
        if (name.find_first_of(";\n") != std::string_view::npos) {
            error = "material " + std::to_string(i) + ": the name \"" + std::string(name) + "\" holds \";\" or a line feed";
            return false;
        }
        // Components are scaled by 64 and truncated toward zero: 0.3 gives 19 and -0.5 gives -32.
        for (const MaterialColor* c : {&m.diffuse, &m.specular, &m.ambient})
            for (float v : {c->r, c->g, c->b}) Value(out, static_cast<long long>(std::trunc(double(v) * 64.0)));
        // Power keeps only its integer part.
        Value(out, static_cast<long long>(std::trunc(double(m.power))));
        Value(out, m.displacementMap);
        Value(out, m.displacementDepth);
        for (int v : {int(m.stage1Blend), int(m.stage1Texture), int(m.stage2Blend), int(m.stage2Texture)}) Value(out, v);
        out += "mname=";
        out += name;
        out += ";\n";
    }
    return true;
}

void WriteCameras(const CameraState& cameras, std::string& out) {
    out += "camera_\n";
    // Writes one line per camera slot, after the "camera_" line that the camera reader starts at.
    for (int i = 0; i < kPackCameras; ++i) {
        const CameraSlot& c = cameras.slots[i];
        // Scaled in single precision, as the camera values were read.
        for (double v : {Sgl(c.zoom * 64.0), c.pivotX, c.pivotY, c.pivotZ, c.eyeX, c.eyeY, c.eyeZ, Sgl(c.roll * 100.0)})
            Value(out, static_cast<long long>(std::trunc(v)));
        out += '\n';
    }
}

bool WriteTextures(const TextureState& textures, std::string& out, std::string& error) {
    for (int t = 0; t < kPackTextures; ++t) {
        const Texture& slot = textures.slots[t];
        if (slot.size < 1 || slot.size > 1024) {
            error = "texture slot " + std::to_string(t) + ": size " + std::to_string(slot.size) + " is outside 1..1024";
            return false;
        }
        // As with material names, a name that fills its whole field has no terminator.
        if (strnlen(slot.name, sizeof slot.name) == sizeof slot.name) {
            error = "texture slot " + std::to_string(t) + ": the name is longer than 99 characters";
            return false;
        }
        std::string program;
        // WriteTextureProgram's error gets the slot number put in front of it.
        if (!WriteTextureProgram(slot, program, error)) {
            error = "texture slot " + std::to_string(t) + ": " + error;
            return false;
        }
        // The program length goes out as its own value, just before the program text.
        Value(out, slot.programLength);
        out += program;
    }
    return true;
}

bool WriteTimeline(const TimelineTable& timeline, const std::string& soundName, std::string& out,
                   std::string& error) {
    // The name needs at least one NUL after it inside its field, so its length must stay below
    // kTimelineNameBytes.
    if (soundName.size() >= kTimelineNameBytes) {
        error = "the timeline's sound file name is longer than 99 characters";
        return false;
    }
    out += "track_";
    // The rows are appended as raw bytes, not as comma-separated values.
    out.append(reinterpret_cast<const char*>(timeline.rows.data()), kTimelineBytes);
    // Padding with NUL bytes keeps the name block at exactly kTimelineNameBytes.
    std::string name(kTimelineNameBytes, '\0');
    name.replace(0, soundName.size(), soundName);
    out += name;
    return true;
}

}  // namespace

bool WritePack(const EngineState& engine, const PackWriteOptions& options, std::string& out, std::string& error) {
    const std::string& font = options.fontName;
    // These are ReadFontLine's checks plus "]", which would end the name early when it is read
    // back.
    if (font.empty() || font.size() > 99 || font == "." || font == ".." ||
        font.find_first_of("]/\\\n") != std::string::npos || font.find('\0') != std::string::npos) {
        error = "the font name \"" + font + "\" is not a bare file name of 1 to 99 characters without \"]\"";
        return false;
    }
    const SceneTable& scenes = engine.scenes;
    if (scenes.sceneCount < 1 || scenes.sceneCount > kSceneCount) {
        error = "the scene count " + std::to_string(scenes.sceneCount) + " is outside 1..64";
        return false;
    }
    for (int s = 0; s < scenes.sceneCount; ++s)
        for (int k = 0; k < scenes.objectCount[s]; ++k)
            if (scenes.Slot(s, k).modifiers.count > kModifierSlots) {
                error = "object " + std::to_string(k) + " of scene " + std::to_string(s) + " has more than 64 modifiers";
                return false;
            }

    // Each marker carries the "_" and line feed that PastSectionMarker steps over.
    std::string text = "fontname:[" + font + "]\nsection:geometry_\n";
    WriteGeometry(scenes, options.withClones, text);
    text += "section:materials_\n";
    if (!WriteMaterials(engine.materials, text, error)) return false;
    text += "section:rendersettings_\n";
    WriteCameras(engine.cameras, text);
    text += "section:texturedata_\n";
    if (!WriteTextures(engine.textures, text, error)) return false;
    if (options.withTimeline && !WriteTimeline(engine.timeline, options.soundName, text, error)) return false;
    // The size can be checked only once the whole text is built.
    if (text.size() > kPackReadLimit) {
        error = "the pack would be " + std::to_string(text.size()) + " bytes, more than the 1000000 that are read";
        return false;
    }
    // out is replaced only here, so on every failure above it keeps what it held.
    out = std::move(text);
    return true;
}
