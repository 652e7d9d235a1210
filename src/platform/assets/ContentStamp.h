// A cheap fingerprint of a content folder and of the running program, so that a start can tell
// that nothing changed since the content was last checked without reading a byte of it: every
// file's name, size, inode and modification and change times, one stat each, no file opened.
//
// Why the stat fields suffice: the kernel sets a file's change time (ctime) on every write,
// truncation, rename or permission change, and no program can set it back. A changed file can
// keep its old stamp only when the change lands in the same clock tick as the stamp's ctime, so
// a file whose times lie within `kRecentNs` of the moment the stamp was taken is "recent": a stamp
// with recent files is not trusted on its own (see Recent()), the caller compares the bytes instead.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tf {

struct ContentFileStamp {
    std::string path;  // relative to the content folder, '/' separated
    uint64_t size = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    std::string linkTarget;  // for a symbolic link, where it points (the stat fields are its target's)
};

class ContentStamp {
public:
    // How close to the stamp's moment a file's times make it recent: wide enough for any file
    // system's timestamp granularity (two seconds on the coarsest).
    static constexpr int64_t kRecentNs = 3'000'000'000;

    // Walks `dir` (links to folders are not followed, as the loader does not follow them either).
    static ContentStamp Take(const std::filesystem::path& dir);

    bool Ok() const { return ok; }
    // 16 hex digits over every entry; equal keys mean no file was added, removed or changed.
    const std::string& Key() const { return key; }
    // Some file changed so shortly before the stamp that a change after it could share its times.
    bool Recent() const { return recent; }
    // True when `file` (a path under the folder) has the stamp's entry and `now` (an fstat of the
    // file just read) still matches it: the bytes read are those the stamp describes.
    bool Matches(const std::filesystem::path& file, const struct stat& now) const;
    // `file` is one of the stamp's files, not a link: it lies inside the folder.
    bool Lists(const std::filesystem::path& file) const { return Find(file) != nullptr; }
    // The stamp's entry of such a file, or null.
    const ContentFileStamp* Listed(const std::filesystem::path& file) const { return Find(file); }
    const std::vector<ContentFileStamp>& Files() const { return files; }

private:
    const ContentFileStamp* Find(const std::filesystem::path& file) const;
    std::filesystem::path root;
    std::vector<ContentFileStamp> files;  // sorted by path
    std::string key;
    bool ok = false;
    bool recent = false;
};

// The running program's identity: its GNU build id (a hash the linker makes of the whole output),
// or, without one, the size, inode and times of /proc/self/exe. Empty when neither can be read.
std::string ProgramIdentity();

}  // namespace tf
