#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "content/pack_sections.h"
#include "content/pack_text.h"
#include "texture/interpreter.h"
#include "texture/program_text.h"

namespace {

constexpr const char* kPart = "texture data";

// Line numbers counted as reading goes forward: the line of a position at or
// after the last one counted is found from there, not from the start of the text.
struct LineCounter {
    size_t countedTo = 0;
    int countedLine = 1;

    int LineAt(std::string_view text, size_t pos) {
        if (pos < countedTo) return LineNumberAt(text, pos);
        countedLine += LineNumberAt(text.substr(countedTo), pos - countedTo) - 1;
        countedTo = pos;
        return countedLine;
    }
};

size_t Fail(std::string_view text, size_t pos, LineCounter& lines, std::string message, PackError& error) {
    error = PackError{kPart, lines.LineAt(text, pos), std::move(message)};
    return kNotFound;
}

std::string SlotText(int slot) { return "texture slot " + std::to_string(slot); }

}  // namespace

size_t ReadTextureEntries(std::string_view text, size_t pos, PackContent& content, PackError& error) {
    // Each entry is read into one scratch slot, then staged with only the
    // stage records it holds.
    Texture& scratch = content.textures->scratch;
    int textureSize = kDefaultTextureSize;
    int stageCount = 1;
    LineCounter lines;
    PackLayout& layout = content.layout;
    layout.entries.reserve(kPackTextures);
    layout.entryEnds.reserve(kPackTextures);
    layout.entryNexts.reserve(kPackTextures);
    // The first entry that ran on into the next one for want of its "end": the
    // cause to name when the entries then run short.
    int runOnSlot = -1;
    size_t runOnAt = kNotFound;
    auto runShort = [&](size_t at, const std::string& message) {
        if (runOnSlot < 0) return Fail(text, at, lines, message, error);
        return Fail(text, runOnAt, lines,
                    SlotText(runOnSlot) + ": the entry has no \"end\" line before the next entry begins here: the "
                                          "reader takes both for one entry (" + message + ")",
                    error);
    };
    for (int t = 0; t < kPackTextures; ++t) {
        if (pos >= text.size())
            return runShort(pos, "the pack ends after " + std::to_string(t) + " of the 250 texture entries");
        // The entry ends at its "end" line; command names such as "RenderScene"
        // hold the same letters, so a plain search for them would cut it short.
        const size_t endLine = FindLineStarting(text, pos + 1, "end");
        if (endLine == kNotFound)
            return runShort(pos, SlotText(t) + ": the entry has no \"end\" line (250 texture entries are needed)");
        const size_t next = NextEntryWithin(text, pos, endLine);
        if (runOnSlot < 0 && next != kNotFound) {
            runOnSlot = t;
            runOnAt = next;
        }
        layout.entries.push_back(pos);
        layout.entryEnds.push_back(endLine);
        layout.entryNexts.push_back(next);
        const std::string_view entry = text.substr(0, endLine + 3);
        const int length = ReadNumber(text, pos);
        const int entryLine = lines.LineAt(text, SkipSpace(text, pos));
        content.entryLine[t] = entryLine;
        StagedTexture& slot = content.textures->slots[t];
        const ProgramTarget target{scratch, t, textureSize, stageCount};
        int size = 0;
        stageCount = 1;
        content.hasProgram[t] = length >= 2;
        if (length >= 2) {
            auto warn = [&](const std::string& message, int stage) {
                content.problems.push_back({entryLine + 3 + stage, SlotText(t) + ": stage " + std::to_string(stage) +
                                                                       ": " + message});
            };
            const ProgramReadResult r = ReadTextureProgram(target, entry, pos, warn);
            if (!r.ok) return Fail(text, pos, lines, r.error, error);
            if (!r.complete)
                content.problems.push_back({entryLine, SlotText(t) + ": a stage line runs past the \"end\" line"});
            slot.programLength = stageCount;
        } else {
            const ProgramReadResult r = ReadTextureHeader(target, entry, pos);
            if (!r.ok) return Fail(text, pos, lines, r.error, error);
            slot.programLength = 1;
        }
        size = textureSize;
        slot.type = scratch.type;
        slot.size = scratch.size;
        std::memcpy(slot.name, scratch.name, sizeof slot.name);
        slot.program.assign(scratch.program.begin(), scratch.program.begin() + slot.programLength);
        // An entry without stages builds nothing, so a size of 0 or below only leaves the
        // slot without a texture; a size past the limit stays refused either way.
        const bool builds = length >= 2;
        if (size > kMaxTextureSize || (builds && size < 1))
            return Fail(text, pos, lines, SlotText(t) + ": size " + std::to_string(size) + " (1 to 1024 allowed)", error);
        // Past the letters "end" and the line feed after them.
        pos = std::min(text.size(), endLine + 4);
    }
    return pos;
}

void ReadTimelineBlock(std::string_view text, size_t pos, PackContent& content) {
    const size_t key = FindFrom(text, pos, "track_");
    content.hasTimeline = key != kNotFound;
    if (!content.hasTimeline) return;
    content.layout.textEnd = key;
    const size_t start = key + 6;
    const size_t available = std::min<size_t>(text.size() - start, kTimelineBytes);
    content.timeline = TimelineTable{};
    std::memcpy(content.timeline.rows.data(), text.data() + start, available);
    if (available < static_cast<size_t>(kTimelineBytes))
        content.problems.push_back({LineNumberAt(text, key), "the timeline block holds " + std::to_string(available) +
                                                                 " of its 40000 bytes; the rest reads as empty rows"});
}
