/*
 * Parses a pack's geometry block into the staging scenes of a PackContent, never into the engine's
 * table. Reading moves through `pos` in a fixed order: the scene count; then, for each scene, an
 * object count and 23 lines that each give one field for every object; then a modifier list for
 * each object of each scene; then, if a "clones" key is found, one clone record per object. The
 * modifier pass uses the object counts that the object blocks declared, so it must come after all
 * of them. The offsets of each field line and each clone record go into content.fieldAt and
 * content.cloneAt. An out-of-range count stops the read with a PackError that carries the line of
 * that count.
 */
#include <cstdint>
#include <string>

#include "content/pack_sections.h"
#include "content/pack_text.h"

namespace {

// Part name carried by every PackError raised here.
constexpr const char* kPart = "geometry block";

bool Fail(std::string_view text, size_t pos, std::string message, PackError& error) {
    error = PackError{kPart, LineNumberAt(text, pos), std::move(message)};
    return false;
}

// Fields keep the low bits of the number read.
uint8_t Low8(int v) { return static_cast<uint8_t>(static_cast<uint32_t>(v)); }
// Keeps the low 16 bits and reads them as signed: 0x12345 becomes 0x2345, and 0xFFFF becomes -1.
int16_t Low16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Quotient (line 7, 9, 11) sets the field to q * 256; high part (15, 17, 19)
// sets it to (h - 128) * 256; the line after each adds its value.
void ReadFieldLine(std::string_view text, size_t& pos, int line, SceneObject* objects, int n) {
    // One value per object on each line, in object order, so a line has to hold n values.
    for (int k = 0; k < n; ++k) {
        SceneObject& o = objects[k];
        const int v = ReadListValue(text, pos);
        const uint32_t u = static_cast<uint32_t>(v);
        switch (line) {
            case 1: o.repeatU = Low8(v); break;
            case 2: o.repeatV = Low8(v); break;
            case 3: o.material = Low8(v); break;
            case 4: o.normalMode = Low8(v); break;
            case 5: o.columns = Low8(v); break;
            case 6: o.rows = Low8(v); break;
            case 7: case 9: case 11: o.size[(line - 7) / 2] = Low16(u * 256u); break;
            case 8: case 10: case 12: {
                int16_t& f = o.size[(line - 8) / 2];
                // The field set by the line before is sign-extended to 32 bits, the value is
                // added, and the sum is cut to 16 bits. For example, 768 plus 20 gives 788. This
                // relies on the quotient line being read first.
                f = Low16(static_cast<uint32_t>(f) + u);
                break;
            }
            case 13: o.texture = Low8(v); break;
            case 14: o.kind = Low8(v); break;
            // A high part of 130 gives (130 - 128) * 256 = 512. A value of 100 wraps to -28 * 256
            // = -7168.
            case 15: case 17: case 19: o.position[(line - 15) / 2] = Low16((u - 128u) * 256u); break;
            case 16: case 18: case 20: {
                int16_t& f = o.position[(line - 16) / 2];
                f = Low16(static_cast<uint32_t>(f) + u);
                break;
            }
            case 21: o.blend = Low8(v); break;
            case 22: o.controlObject = Low8(v); break;
            case 23: o.linkMode = Low8(v); break;
        }
    }
}

// Any object field that the 23 lines do not set keeps its staged value, because each object is
// copied out, filled in and written back.
bool ReadObjectBlock(std::string_view text, size_t& pos, PackContent& content, int scene, PackError& error) {
    StagedScenes& scenes = content.scenes;
    const size_t at = SkipSpace(text, pos);
    const int n = ReadListValue(text, pos);
    if (n < 0 || n > 255)
        return Fail(text, at, "scene " + std::to_string(scene) + " has " + std::to_string(n) +
                                  " objects (0 to 255 allowed)", error);
    // Declare has to run before Object: it stages copies of the engine's slots, and Slot then
    // returns those copies.
    scenes.Declare(scene, n);
    SceneObject objects[kObjectSlots];
    for (int k = 0; k < n; ++k) objects[k] = scenes.Object(scene, k);
    // 21 field lines, then the controlObject and linkMode lines.
    std::array<uint32_t, 24>& fieldAt = content.fieldAt.emplace_back();
    fieldAt[0] = static_cast<uint32_t>(at);
    for (int line = 1; line <= 23; ++line) {
        fieldAt[line] = static_cast<uint32_t>(SkipSpace(text, pos));
        ReadFieldLine(text, pos, line, objects, n);
    }
    // Only the object part of each slot is written back, so the modifiers and clone records
    // already in the staging stay.
    for (int k = 0; k < n; ++k) scenes.Staged(scene, k).object = objects[k];
    return true;
}

// Each entry takes six values. Entries past the count m keep the values they were staged with.
bool ReadModifierLines(std::string_view text, size_t& pos, StagedScenes& scenes, int scene, PackError& error) {
    for (int k = 0; k < scenes.objectCount[scene]; ++k) {
        const size_t at = SkipSpace(text, pos);
        const int m = ReadListValue(text, pos);
        // The upper bound is kModifierSlots, so the count fits in the uint8_t it is stored in.
        if (m < 0 || m > kModifierSlots)
            return Fail(text, at, "object " + std::to_string(k) + " of scene " + std::to_string(scene) + " has " +
                                      std::to_string(m) + " modifiers (0 to 64 allowed)", error);
        ModifierList& list = scenes.Staged(scene, k).modifiers;
        list.count = static_cast<uint8_t>(m);
        for (int i = 0; i < m; ++i) {
            Modifier& e = list.entries[i];
            e.x = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
            e.y = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
            e.z = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
            e.p1 = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
            e.p2 = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
            e.type = Low8(ReadListValue(text, pos));
        }
    }
    return true;
}

// Clone records take four values each, for every object of every scene in scene order. No value
// here is range-checked, and `pos` is a copy, so the caller's position does not move.
void ReadCloneLines(std::string_view text, size_t pos, PackContent& content) {
    StagedScenes& scenes = content.scenes;
    for (int s = 0; s < scenes.sceneCount; ++s) {
        for (int k = 0; k < scenes.objectCount[s]; ++k) {
            content.cloneAt.push_back(static_cast<uint32_t>(SkipSpace(text, pos)));
            CloneSpec& c = scenes.Staged(s, k).clone;
            c.count = Low8(ReadListValue(text, pos));
            c.type = Low8(ReadListValue(text, pos));
            c.c1 = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
            c.c2 = Low16(static_cast<uint32_t>(ReadListValue(text, pos)));
        }
    }
}

}  // namespace

bool ReadGeometrySection(std::string_view text, size_t pos, size_t cloneLimit, PackContent& content,
                         PackError& error) {
    StagedScenes& scenes = content.scenes;
    // Clears anything staged by an earlier read, so that calling this again starts from the
    // engine's counts.
    scenes.Reset();
    content.fieldAt.clear();
    content.cloneAt.clear();
    const size_t at = SkipSpace(text, pos);
    const int sceneCount = ReadListValue(text, pos);
    // A failure here happens before any scene is declared.
    if (sceneCount < 1 || sceneCount > kSceneCount)
        return Fail(text, at, "scene count " + std::to_string(sceneCount) + " (1 to 64 allowed)", error);
    scenes.sceneCount = static_cast<uint8_t>(sceneCount);
    for (int s = 0; s < sceneCount; ++s)
        if (!ReadObjectBlock(text, pos, content, s, error)) return false;
    for (int s = 0; s < sceneCount; ++s)
        if (!ReadModifierLines(text, pos, scenes, s, error)) return false;

    // The clone data belongs to the geometry block: a later "clones" (in a
    // material name, say) is not taken for it.
    const size_t clones = FindFrom(text, pos, "clones", cloneLimit);
    content.hasClones = clones != kNotFound;
    // The key "clones" is 6 characters long, so +7 also skips the character after it. Without
    // clone data, the staged clone records keep the engine's values.
    if (content.hasClones) ReadCloneLines(text, clones + 7, content);
    // The current scene becomes 0, whatever the base had.
    scenes.currentScene = 0;
    return true;
}
