/*
 * Turns a pack file into a ready ToolPack for the command-line tools, and parses bounded integer
 * options. The pack's bytes are read, the texture slots reset, the content staged and parsed, a
 * font looked for, and everything committed to the engine. On a parse error the function returns
 * before any font is looked for or anything is committed.
 */
#include <filesystem>

#include "content/pack_loader.h"
#include "content/pack_reader.h"
#include "texture/font.h"
#include "texture/interpreter.h"
#include "tools/msc.h"
#include "tools/msc_pack.h"

bool OpenPackForTool(const std::string& path, const std::string& fontOverride, ToolPack& pack, std::string& error) {
    std::string bytes;
    if (!ReadPackFile(path, bytes, pack.content->problems, error)) return false;
    return OpenPackBytesForTool(path, bytes, fontOverride, pack, error);
}

bool OpenPackBytesForTool(const std::string& path, const std::string& bytes, const std::string& fontOverride,
                          ToolPack& pack, std::string& error) {
    EngineState& engine = *pack.engine;
    InitTextureSlots(engine.textures);
    StartPackContent(engine, *pack.content);
    PackError packError;
    if (!ReadPackText(bytes, *pack.content, packError)) {
        error = FormatPackError(path, packError);
        return false;
    }
    // With an override, only that font is tried. Otherwise the pack's directory is tried first,
    // then the executable's directory. The first file that loads wins; if none loads, fontPath
    // stays empty and CommitPack gets the untouched FontBuffer.
    std::vector<std::string> candidates;
    if (!fontOverride.empty()) {
        candidates.push_back(fontOverride);
    } else {
        const std::filesystem::path dir = std::filesystem::path(path).parent_path();
        candidates.push_back((dir / pack.content->fontName).string());
        candidates.push_back(ExecutableDirectory() + pack.content->fontName);
    }
    FontBuffer font;
    for (const std::string& candidate : candidates) {
        std::string ignored;
        if (LoadFontFile(candidate, font, ignored)) {
            pack.fontPath = candidate;
            break;
        }
    }
    CommitPack(*pack.content, font, engine);
    pack.text = std::move(bytes);
    return true;
}

bool ParseIntOption(const std::string& name, const std::string& value, int low, int high, int& into,
                    std::string& error) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(value, &used);
    } catch (...) {
        used = 0;
    }
    // A string that stoll cannot read, or one beyond long long, throws; that counts as nothing
    // read. Trailing text also fails, so "12x" reads 2 characters of 3. The range is checked
    // before narrowing to int, so large values cannot wrap.
    if (used == 0 || used != value.size() || v < low || v > high) {
        error = name + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) + ", got \"" +
                value + "\"";
        return false;
    }
    into = static_cast<int>(v);
    return true;
}
