#pragma once
// A fresh directory of the test's own (mkdtemp), removed with everything in it
// when the object goes, so that two suites running at once never meet.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

struct TempDirectory {
    std::filesystem::path path;
    explicit TempDirectory(const std::string& prefix = "tessaravine") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    // The directory with a trailing slash.
    std::string Slash() const { return path.string() + "/"; }
};
