// The page's settings: the browser's storage (localStorage) keeps the text from one
// visit to the next; the in-memory file system holds the copy the reader reads.
#include <emscripten.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/desktop/settings.h"

namespace {

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "" : path.substr(0, slash);
}

bool MakeDirectory(const std::string& dir, std::string& error) {
    if (dir.empty() || mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    error = "cannot create " + dir + ": " + std::strerror(errno);
    return false;
}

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

bool MakeSettingsDirectory(const std::string& path, std::string& error) {
    const std::string dir = DirectoryOf(path);
    return MakeDirectory(DirectoryOf(dir), error) && MakeDirectory(dir, error);
}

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
