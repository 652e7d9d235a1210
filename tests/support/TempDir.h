// A fresh folder under the system temp directory, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace tf::testing {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("tilefall-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path; }
    std::string Str() const { return path.string(); }

private:
    std::filesystem::path path;
};

}  // namespace tf::testing
