/*
 * Converts texture programs between their text form and slot records. Reading goes through a
 * ProgramTarget, whose references let the same code fill the current texture or another slot.
 * ReadTextureHeader finds "tsize=", "ttype=" and "tname=" in that order and sets size, type and
 * name. ReadTextureProgram then matches each following line against catalogue names, stores a
 * record at stageCount, reads its numbers with ReadNumber and counts stageCount up until the "end"
 * line. Every refusal goes through Refuse, which leaves stageCount at 1.
 */
#include "texture/program_text.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "platform/graphics_device.h"
#include "texture/catalogue.h"

namespace {

constexpr size_t kNpos = std::string_view::npos;
constexpr int kMaxStages = kProgramRecords - 1;  // records 1..254

// Position after the next occurrence of `what` from `pos`, or the end of the text.
size_t PastNext(std::string_view text, size_t pos, std::string_view what) {
    // A missing `what` yields the end of the text, so reading loops run out instead of stopping:
    // PastNext("5,7", 0, ",") gives 2.
    size_t at = pos < text.size() ? text.find(what, pos) : kNpos;
    return at == kNpos ? text.size() : at + what.size();
}

bool StartsWith(std::string_view text, size_t pos, std::string_view what) {
    return pos <= text.size() && text.substr(pos).starts_with(what);
}

// Rows 1..60 match when the line begins with the name directly followed by "(";
// the sentinel "end" matches on its letters alone. Returns kUnknownCommand when
// nothing matches.
int MatchCommand(std::string_view text, size_t pos, size_t& nameLength) {
    const auto& rows = CommandCatalogue();
    for (int k = 1; k < kCommandRows; ++k) {
        std::string_view name = rows[k].name;
        // Requiring "(" right after the name keeps a shorter name from matching a line that begins
        // with a longer one, such as "Map2dPShift" against "Map2dPShift2(". The first matching row
        // wins.
        if (StartsWith(text, pos, name) && pos + name.size() < text.size() && text[pos + name.size()] == '(') {
            nameLength = name.size();
            return k;
        }
    }
    // The sentinel needs no "(", so any line beginning with its letters ends the program.
    if (StartsWith(text, pos, rows[kSentinelRow].name)) {
        nameLength = 3;
        return kSentinelRow;
    }
    nameLength = 0;
    return kUnknownCommand;
}

template <size_t N>
void CopyField(char (&field)[N], std::string_view value) {
    // The whole field is zeroed and at most N - 1 bytes are copied, so it always ends in a
    // terminator: a 100-byte field keeps 99 characters.
    std::memset(field, 0, N);
    std::memcpy(field, value.data(), std::min(value.size(), N - 1));
}

void RecreateDeviceTexture(const ProgramTarget& target, int type, int size) {
    // Other types, a missing device or a size outside 1..1024 leave the device texture as it was.
    if (!target.device || (type != TextureNormal && type != TextureRenderTarget)) return;
    if (size < 1 || size > 1024) return;
    target.device->CreateTexture(target.slotNumber, size,
                                 type == TextureRenderTarget ? gfx::USAGE_RenderTarget : gfx::USAGE_Normal);
}

ProgramReadResult Refuse(const ProgramTarget& target, std::string message) {
    // Resets the stage count through the target's reference, so stages already read no longer
    // count.
    target.stageCount = 1;
    ProgramReadResult r;
    r.ok = false;
    r.error = "texture slot " + std::to_string(target.slotNumber) + ": " + std::move(message);
    return r;
}

}  // namespace

namespace {

// What ReadNumber needs to know of a character, one table look-up each: every
// test of a character costs a traced comparison in the fuzz build, and numbers
// are most of a pack.
enum CharClass : uint8_t { kOther, kSpace, kSign, kDigit };
constexpr std::array<uint8_t, 256> kCharClass = [] {
    std::array<uint8_t, 256> t{};
    for (int c = '\t'; c <= '\r'; ++c) t[c] = kSpace;
    t[' '] = kSpace;
    t['+'] = t['-'] = kSign;
    for (int c = '0'; c <= '9'; ++c) t[c] = kDigit;
    return t;
}();

// The unsigned char cast keeps bytes above 127 inside the table, where they class as kOther.
uint8_t ClassOf(char c) { return kCharClass[static_cast<unsigned char>(c)]; }

}  // namespace

int ReadNumber(std::string_view text, size_t pos) {
    const size_t n = text.size();
    while (pos < n && ClassOf(text[pos]) == kSpace) ++pos;
    bool negative = false;
    // Only one sign is taken: "--5" reads 0.
    if (pos < n && ClassOf(text[pos]) == kSign) negative = text[pos++] == '-';
    // Saturates at 2^31, which stands for "too large" either way: a sign flips it to
    // INT_MIN, and without one it becomes INT_MAX below.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    // "99999999999" stops at 2147483648 and returns INT_MAX; "-99999999999" returns INT_MIN.
    for (; pos < n && ClassOf(text[pos]) == kDigit; ++pos) value = std::min(value * 10 + (text[pos] - '0'), kLimit);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<long long>(value, INT_MAX));
}

int ReadNumberReference(std::string_view text, size_t pos) {
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r'))) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    long long value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = std::min<long long>(value * 10 + (text[pos++] - '0'), static_cast<long long>(INT_MAX) + 1);
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

ProgramTarget CurrentProgramTarget(TextureState& state) {
    return ProgramTarget{state.slots[state.currentTexture], state.currentTexture, state.textureSize, state.stageCount,
                         state.device};
}

ProgramReadResult ReadTextureHeader(TextureState& state, std::string_view text, size_t start) {
    return ReadTextureHeader(CurrentProgramTarget(state), text, start);
}

ProgramReadResult ReadTextureProgram(TextureState& state, std::string_view text, size_t start,
                                     const ProgramWarning& warn) {
    return ReadTextureProgram(CurrentProgramTarget(state), text, start, warn);
}

ProgramReadResult ReadTextureHeader(const ProgramTarget& target, std::string_view text, size_t start) {
    Texture& slot = target.slot;
    // Each key is searched after the previous one, so the keys must appear as tsize, ttype, tname;
    // a start past the text finds nothing.
    const size_t tsize = start < text.size() ? text.find("tsize=", start) : kNpos;
    if (tsize == kNpos) return Refuse(target, "program text has no \"tsize=\"");
    const size_t ttype = text.find("ttype=", tsize);
    if (ttype == kNpos) return Refuse(target, "program text has no \"ttype=\"");
    const size_t tname = text.find("tname=", ttype);
    if (tname == kNpos) return Refuse(target, "program text has no \"tname=\"");
    // The name runs to the first ";" after "tname=".
    const size_t nameEnd = text.find(';', tname + 6);
    if (nameEnd == kNpos) return Refuse(target, "program text has no \";\" after \"tname=\"");

    const int size = ReadNumber(text, tsize + 6);
    const int type = ReadNumber(text, ttype + 6);
    // The size is stored unchecked here; CheckProgramFits refuses a bad one when RunProgram
    // builds.
    target.textureSize = size;
    slot.type = type;
    CopyField(slot.name, text.substr(tname + 6, nameEnd - (tname + 6)));
    RecreateDeviceTexture(target, type, size);
    slot.size = size;
    ProgramReadResult r;
    r.end = std::min(text.size(), nameEnd + 2);  // past the ";" and the line feed
    return r;
}

ProgramReadResult ReadTextureProgram(const ProgramTarget& target, std::string_view text, size_t start,
                                     const ProgramWarning& warn) {
    ProgramReadResult header = ReadTextureHeader(target, text, start);
    if (!header.ok) return header;
    Texture& slot = target.slot;
    size_t pos = header.end;
    bool complete = false;
    while (pos < text.size()) {
        size_t nameLength = 0;
        const int command = MatchCommand(text, pos, nameLength);
        // pos + 4 steps over the three letters and one line feed.
        if (command == kSentinelRow) {
            pos = std::min(text.size(), pos + 4);
            complete = true;
            break;
        }
        // Both checks come before the record is written, so its index stays within 1..254.
        if (target.stageCount < 1) return Refuse(target, "stage count below 1 before reading");
        if (target.stageCount > kMaxStages) return Refuse(target, "program holds more than 254 stages");
        // An unknown line keeps command kUnknownCommand with zero parameters; its name length is
        // 0, so reading resumes after the next ";".
        if (command == kUnknownCommand && warn) warn("unknown command", target.stageCount);

        TextureCommand& record = slot.program[target.stageCount];
        record = TextureCommand{};
        record.command = command;
        pos += nameLength;
        const int count = command < kCommandRows ? CommandCatalogue()[command].paramCount : 0;
        if (count > 0) {
            pos = PastNext(text, pos, "(");
            // Each value starts right after "(" or the previous ","; ReadNumber stops at the first
            // non-digit, so "Name(5, x);" stores 5 and 0.
            for (int i = 0; i < count; ++i) {
                record.params[i] = ReadNumber(text, pos);
                if (i + 1 < count) pos = PastNext(text, pos, ",");
            }
        }
        // After the last parameter pos still points at its number, so the next "," leads to the
        // text: "DrwTxt(1,2,3,HI);" stores "HI", cut at the first ")".
        if (command == kDrwTxtCommand) {
            pos = PastNext(text, pos, ",");
            size_t close = text.find(')', pos);
            if (close == kNpos) close = text.size();
            CopyField(record.text, text.substr(pos, close - pos));
        }
        ++target.stageCount;
        // Without a ";" this lands one past the end; the loop stops and end is clamped below.
        pos = PastNext(text, pos, ";") + 1;  // past the ";" and the line feed
    }
    ProgramReadResult r;
    r.complete = complete;
    r.end = std::min(pos, text.size());
    return r;
}

namespace {

bool Writable(std::string_view value, std::string_view forbidden) {
    // "end" is refused anywhere in the value, not only at a line start.
    return value.find_first_of(forbidden) == kNpos && value.find("end") == kNpos;
}

std::string_view FieldText(const char* field, size_t capacity) {
    // strnlen bounds the length by the field size, so a field with no terminator yields all its
    // bytes.
    return std::string_view(field, strnlen(field, capacity));
}

}  // namespace

bool WriteTextureProgram(const Texture& slot, std::string& out, std::string& error) {
    const std::string_view name = FieldText(slot.name, sizeof slot.name);
    if (!Writable(name, ";\n")) {
        error = "texture name \"" + std::string(name) + "\" holds \";\", a line feed or the letters \"end\"";
        return false;
    }
    // Records 1..programLength - 1 are written; a program length of 0 or 1 writes only the header
    // and "end".
    const int stages = std::clamp(slot.programLength - 1, 0, kMaxStages);
    std::string s = "texture generation log\ntsize=" + std::to_string(slot.size) + ";\nttype=" +
                    std::to_string(slot.type) + ";\ntname=" + std::string(name) + ";\n";
    const auto& rows = CommandCatalogue();
    for (int i = 1; i <= stages; ++i) {
        const TextureCommand& c = slot.program[i];
        // A stored sentinel is written as "Unknown();" too, since its name at a line start would
        // end the program on reading.
        if (c.command < 1 || c.command >= kCommandRows || c.command == kSentinelRow) {
            s += "Unknown();\n";
            continue;
        }
        const CommandDescriptor& row = rows[c.command];
        s += row.name;
        s += '(';
        for (int p = 0; p < row.paramCount; ++p) {
            if (p > 0) s += ',';
            s += std::to_string(c.params[p]);
        }
        // The text follows the numbers after one more ",", which is where ReadTextureProgram looks
        // for it.
        if (std::strcmp(row.name, "DrwTxt") == 0) {
            const std::string_view text = FieldText(c.text, sizeof c.text);
            if (!Writable(text, ");\n")) {
                error = "stage " + std::to_string(i) + ": text \"" + std::string(text) +
                        "\" holds \")\", \";\", a line feed or the letters \"end\"";
                return false;
            }
            s += ',';
            s += text;
        }
        s += ");\n";
    }
    s += "end\n";
    out = std::move(s);
    return true;
}
