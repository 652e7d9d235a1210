/*
 * Stamps a folder from file metadata and identifies the running program, reading no file contents.
 * Take walks the tree through directory descriptors, sorts the entries by path and mixes them into
 * one key. Matches later looks a path up in those sorted entries and compares its stored fields
 * with a fresh stat. ProgramIdentity stands apart: it prefers the build id in the program's own
 * loaded notes and falls back to the stat fields of its executable.
 */
#include "platform/assets/ContentStamp.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/math/Fingerprint.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

int64_t Ns(const struct timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

ContentFileStamp Entry(std::string path, const struct stat& st) {
    ContentFileStamp e;
    e.path = std::move(path);
    e.size = static_cast<uint64_t>(st.st_size);
    e.inode = static_cast<uint64_t>(st.st_ino);
    e.device = static_cast<uint64_t>(st.st_dev);
    e.modifiedNs = Ns(st.st_mtim);
    e.changedNs = Ns(st.st_ctim);
    return e;
}

// Compares the same five fields that Entry fills, so a field added to one must be added to the
// other.
bool SameFile(const ContentFileStamp& e, const struct stat& st) {
    return e.size == static_cast<uint64_t>(st.st_size) && e.inode == static_cast<uint64_t>(st.st_ino) &&
           e.device == static_cast<uint64_t>(st.st_dev) && e.modifiedNs == Ns(st.st_mtim) &&
           e.changedNs == Ns(st.st_ctim);
}

// Every file below a folder, its own and its subfolders'.
bool Walk(int dirFd, const std::string& prefix, std::vector<ContentFileStamp>& out) {
    // Walk owns dirFd from here: on success closedir closes it along with the stream, on failure
    // it must be closed by hand.
    DIR* d = fdopendir(dirFd);
    if (!d) {
        close(dirFd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    // readdir gives names in no fixed order.
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const std::string& name : names) {
        struct stat st {};
        if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // One unreadable entry fails the whole walk, but its siblings are still gathered.
            ok = false;
            continue;
        }
        const std::string path = prefix + name;
        if (S_ISDIR(st.st_mode)) {
            // O_NOFOLLOW makes the open fail if the folder was swapped for a link after the stat
            // above.
            const int sub = openat(dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (sub < 0 || !Walk(sub, path + "/", out)) ok = false;
        } else if (S_ISLNK(st.st_mode)) {
            // The link's own times and its target's: retargeting it or changing what it points at
            // both change the stamp.
            char target[4096];
            const ssize_t n = readlinkat(dirfd(d), name.c_str(), target, sizeof target);
            struct stat to {};
            const bool resolves = fstatat(dirfd(d), name.c_str(), &to, 0) == 0;
            // A dangling link has no target to stat, so the link's own fields stand in.
            ContentFileStamp e = Entry(path, resolves ? to : st);
            e.linkTarget = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?");
            // This suffix also keeps linkTarget from ever being empty for a link, which is how
            // Find tells links from plain files.
            e.linkTarget += "|" + std::to_string(Ns(st.st_ctim));
            out.push_back(std::move(e));
        } else if (S_ISREG(st.st_mode)) {
            // Sockets, pipes and devices get no entry and do not fail the walk.
            out.push_back(Entry(path, st));
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

ContentStamp ContentStamp::Take(const fs::path& dir) {
    ContentStamp s;
    s.root = dir;
    // Read before the walk, so a file changed while it runs still counts as recent.
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return s;
    // A failed walk still gets a key from the entries it gathered, so check Ok() before relying on
    // Key().
    s.ok = Walk(fd, "", s.files);
    // A folder's files follow its name, which need not sort as its paths do ("a/b" after "a.json").
    std::sort(s.files.begin(), s.files.end(),
              [](const ContentFileStamp& a, const ContentFileStamp& b) { return a.path < b.path; });
    uint64_t h = kFingerprintStart;
    // A stamp taken at second 100 marks times from second 97 on, including any in the future.
    const int64_t recentFrom = Ns(now) - kRecentNs;
    for (const ContentFileStamp& e : s.files) {
        // The extra byte is the terminating zero, which keeps neighbouring strings apart: "ab"
        // then "c" differs from "a" then "bc".
        FingerprintMix(h, e.path.c_str(), e.path.size() + 1);
        FingerprintMix(h, e.linkTarget.c_str(), e.linkTarget.size() + 1);
        const uint64_t fields[] = {e.size, e.inode, e.device, static_cast<uint64_t>(e.modifiedNs),
                                   static_cast<uint64_t>(e.changedNs)};
        FingerprintMix(h, fields, sizeof fields);
        if (e.modifiedNs >= recentFrom || e.changedNs >= recentFrom) s.recent = true;
    }
    s.key = FingerprintHex(h);
    return s;
}

const ContentFileStamp* ContentStamp::Find(const fs::path& file) const {
    // The loader's paths are the folder's path joined with the file's: a plain prefix, mostly.
    const std::string& whole = file.native();
    // With root "content", "content/levels/a.json" becomes "levels/a.json". Paths holding "/." or
    // "//" take the slower branch, which normalizes them.
    const std::string& base = root.native();
    std::string rel;
    if (!base.empty() && whole.size() > base.size() + 1 && whole.compare(0, base.size(), base) == 0 &&
        (base.back() == '/' || whole[base.size()] == '/') && whole.find("/.", base.size()) == std::string::npos &&
        whole.find("//", base.size()) == std::string::npos)
        rel = whole.substr(base.size() + (base.back() == '/' ? 0 : 1));
    else
        rel = file.lexically_relative(root).generic_string();
    if (rel.empty() || rel == "." || rel.rfind("..", 0) == 0) return nullptr;
    // The binary search relies on the path order that Take leaves behind.
    auto it = std::lower_bound(files.begin(), files.end(), rel,
                               [](const ContentFileStamp& e, const std::string& p) { return e.path < p; });
    return it != files.end() && it->path == rel && it->linkTarget.empty() ? &*it : nullptr;
}

bool ContentStamp::Matches(const fs::path& file, const struct stat& now) const {
    const ContentFileStamp* e = Find(file);
    return e && SameFile(*e, now);
}

namespace {
// Callback for dl_iterate_phdr, where a nonzero return ends the iteration. Appends the build id as
// hex to the string behind data.
int FindBuildId(struct dl_phdr_info* info, size_t, void* data) {
    auto* out = static_cast<std::string*>(data);
    // The first object reported is the program itself.
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
        const unsigned char* end = at + ph.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
            const unsigned char* name = at + sizeof(ElfW(Nhdr));
            // Name and descriptor are each padded to four bytes: a length of 5 takes 8, a length
            // of 4 stays 4.
            const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
            const unsigned char* next = desc + ((note->n_descsz + 3) & ~3u);
            if (next > end) break;
            if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                char hex[3];
                for (uint32_t k = 0; k < note->n_descsz; ++k) {
                    std::snprintf(hex, sizeof hex, "%02x", desc[k]);
                    *out += hex;
                }
                return 1;
            }
            at = next;
        }
    }
    // Stops even when no id was found, so a shared library's id is never taken for the program's.
    return 1;
}
}  // namespace

std::string ProgramIdentity() {
    std::string id;
    dl_iterate_phdr(FindBuildId, &id);
    // The prefixes keep the two forms of identity from being equal by chance.
    if (!id.empty()) return "build-id " + id;
    struct stat st {};
    if (stat("/proc/self/exe", &st) != 0) return {};
    return "exe " + std::to_string(st.st_size) + " " + std::to_string(st.st_ino) + " " +
           std::to_string(Ns(st.st_mtim)) + " " + std::to_string(Ns(st.st_ctim));
}

}  // namespace tf
