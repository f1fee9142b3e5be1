// The page's settings: the browser's storage (localStorage) keeps the text from one
// visit to the next; the in-memory file system holds the copy the reader reads.
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/desktop/settings.h"
#include "platform/desktop/settings_file.h"

const char kSettingsPathSeparators[] = "/";

bool MakeOneDirectory(const std::string& dir, std::string& error) {
    if (dir.empty() || mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

namespace {

// False when the browser keeps no storage for the page (private modes, a full store).
EM_JS(int, StoreSettingsText, (const char* text), {
    try {
        window.localStorage.setItem("tessaravine.settings", UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

bool ReplaceSettingsFile(const std::string& path, const std::string& text, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool copied = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) std::fclose(f);
    if (!copied) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (StoreSettingsText(text.c_str())) return true;
    error = "the browser keeps no storage for this page";
    return false;
}
