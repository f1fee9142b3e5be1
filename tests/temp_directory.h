#pragma once
// A fresh directory of the test's own (mkdtemp), removed with everything in it
// when the object goes, so that two suites running at once never meet. Windows
// has no mkdtemp: there a random name is created, and creating a directory fails
// when the name exists, so a name that was made is ours alone.
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

struct TempDirectory {
    std::filesystem::path path;
    explicit TempDirectory(const std::string& prefix = "tessaravine") {
#ifndef _WIN32
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path = pattern;
#else
        std::random_device seed;
        std::mt19937_64 random(seed());
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
            const std::filesystem::path candidate = base / (prefix + "-" + std::to_string(random() % 1000000000));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) path = candidate;
        }
#endif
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
