#pragma once
// File names travel through the program as UTF-8 text. A path made from that text
// opens the right file everywhere: on Linux it is the same bytes, and on Windows
// the streams then open files through the wide-character API, so names outside the
// ANSI code page work too.
#include <exception>
#include <filesystem>
#include <string_view>

inline std::filesystem::path Utf8Path(std::string_view text) {
    try {
        return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
    } catch (const std::exception&) {
        // Not UTF-8 (Windows only: Linux keeps the bytes as they are): the system's code page.
        return std::filesystem::path(text);
    }
}
