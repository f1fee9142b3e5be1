// In the page the settings live in the browser's storage (settings_file_web.cpp);
// this is where the in-memory file system holds a copy while the page runs.
#include "platform/desktop/settings.h"

#include <emscripten.h>

#include <fstream>

namespace {

constexpr const char* kPath = "/home/web_user/.config/tessaravine/settings";

// The byte length of the text kept in the browser's storage; -1 when nothing is
// kept (or the page has no storage).
EM_JS(int, StoredSettingsLength, (), {
    try {
        var text = window.localStorage.getItem("tessaravine.settings");
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, CopyStoredSettings, (char* out, int size), {
    stringToUTF8(window.localStorage.getItem("tessaravine.settings"), out, size);
});

}  // namespace

// The stored text is copied to the file once, when the path is first asked for.
std::string SettingsPath() {
    static const bool copied = [] {
        const int length = StoredSettingsLength();
        std::string error;
        if (length < 0 || !MakeSettingsDirectory(kPath, error)) return false;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        CopyStoredSettings(text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        return static_cast<bool>(std::ofstream(kPath, std::ios::binary) << text);
    }();
    (void)copied;
    return kPath;
}
