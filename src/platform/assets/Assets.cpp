#include "platform/assets/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <stb/stb_image.h>

#include "platform/assets/JsonQuick.h"
#include "platform/log/Log.h"

#include "platform/audio/WavFile.h"
#include "platform/scene/Scene.h"

namespace tf {

namespace fs = std::filesystem;

namespace {
std::vector<Assets*>& LiveAssets() {
    static std::vector<Assets*> live;
    return live;
}
uint64_t assetsGeneration = 0;
// In content/themes/ every file is a theme's scenery template except this one, the themes' colours.
constexpr const char* kThemeMaterials = "materials.json";

// True when some value or key of the JSON text lies inside more than `limit` lists and objects.
// Strings are skipped with their escapes, so brackets inside them do not count.
bool NestsDeeperThan(const std::string& text, int limit) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case ' ': case '\t': case '\n': case '\r': case ',': case ':':
                continue;
            case ']': case '}':
                if (depth > 0) --depth;
                continue;
            default:
                break;
        }
        if (depth > limit) return true;
        if (c == '[' || c == '{') {
            ++depth;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        }
    }
    return false;
}

// A file name's extension and stem as std::filesystem splits them: a leading dot starts no
// extension (".json" is all stem), the last dot after it does.
size_t ExtensionAt(std::string_view name) {
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot == 0 ? name.size() : dot;
}

// The files of one folder of the content as its stamp lists them: `folder` a path relative to
// the content folder ("sprites"), its files directly in it, or also those of its subfolders, with
// the given extension. The stamp was taken by a walk of the same folder that follows no link to a
// folder, as the listings here do not either; a link to a file is listed, and kept when what it
// leads to is a file, as a listing's is_regular_file tells. False when the folder itself is a
// link (the walk went not into it, a listing would): then the folder is listed after all.
bool StampedFiles(const ContentStamp& stamp, const fs::path& dir, const std::string& folder, bool below,
                  std::string_view extension, std::vector<fs::path>& out) {
    const auto& files = stamp.Files();
    auto byPath = [](const ContentFileStamp& e, const std::string& p) { return e.path < p; };
    if (auto self = std::lower_bound(files.begin(), files.end(), folder, byPath);
        self != files.end() && self->path == folder)
        return false;
    // Each path made from one string: a path appended to works out its parts again.
    std::string joined = (dir / folder).native();
    if (!joined.empty() && joined.back() != '/') joined += '/';
    const size_t baseLength = joined.size();
    const std::string prefix = folder + "/";
    for (auto it = std::lower_bound(files.begin(), files.end(), prefix, byPath);
         it != files.end() && it->path.compare(0, prefix.size(), prefix) == 0; ++it) {
        const std::string_view rest = std::string_view(it->path).substr(prefix.size());
        const size_t slash = rest.rfind('/');
        if (!below && slash != std::string_view::npos) continue;
        const std::string_view name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
        if (name.substr(ExtensionAt(name)) != extension) continue;
        joined.resize(baseLength);
        joined.append(rest);
        fs::path file(joined);
        std::error_code ec;
        if (!it->linkTarget.empty() && !fs::is_regular_file(file, ec)) continue;
        out.push_back(std::move(file));
    }
    return true;
}

std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

Assets::Assets() : generation(++assetsGeneration) { LiveAssets().push_back(this); }

Assets::~Assets() {
    DropCheckBuilds();
    auto& live = LiveAssets();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Assets* Assets::Current() { return LiveAssets().empty() ? nullptr : LiveAssets().back(); }

bool Assets::ReadContentFile(const fs::path& file, std::string& text, LoadErrors& errors) const {
    // A file of the stamp lies inside the folder (the stamp holds no link and follows none), so
    // its path need not be resolved again; whether it is still the stamped file is told below.
    const ContentFileStamp* stamped = readStamp ? readStamp->Listed(file) : nullptr;
    const bool listed = stamped != nullptr;
    if (!listed && !contentDir.empty() && !InsideContent(file)) {
        errors.Add(file.string(), "", "lies outside the content folder " + contentDir.string() +
                                          " (a symbolic link leading out of it?); content is read only from inside it");
        return false;
    }
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A file of the stamp was a plain file of the stamp's size, and whether it still is the fstat
    // after the read tells: asking before as well would only repeat it.
    if (listed) {
        st.st_mode = S_IFREG;
        st.st_size = static_cast<off_t>(stamped->size);
    } else if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errors.Add(file.string(), "", "is a folder, not a file");
        return false;
    }
    if (fd < 0) {
        std::error_code ec;
        if (fs::is_directory(file, ec))
            errors.Add(file.string(), "", "is a folder, not a file");
        else
            errors.Add(file.string(), "", "cannot be read (missing or not permitted)");
        return false;
    }
    // Read up to one byte past the bound, so an oversized file is told apart from one of exactly the
    // bound. The first chunk is the size on disk, so a small file costs its own size and not the
    // bound's; that size is only a hint (a file may grow while read, a device has none).
    text.clear();
    size_t chunk = S_ISREG(st.st_mode) ? static_cast<size_t>(std::min<uintmax_t>(static_cast<uintmax_t>(st.st_size),
                                                                                  kMaxFileBytes)) + 1
                                       : 64 * 1024;
    bool failed = false;
    while (text.size() <= kMaxFileBytes) {
        const size_t have = text.size();
        const size_t want = std::min(chunk, kMaxFileBytes + 1 - have);
        text.resize(have + want);
        chunk = 64 * 1024;
        const ssize_t n = ::read(fd, text.data() + have, want);
        if (n < 0 && errno == EINTR) {
            text.resize(have);
            continue;
        }
        text.resize(have + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        // A file of the stamp holds what the stamp says, which the check after the read confirms.
        if (listed && text.size() == static_cast<size_t>(st.st_size)) break;
        if (static_cast<size_t>(n) < want) {
            // Short of what was asked: the end, most likely; a small read tells, without growing the text.
            char probe[512];
            const ssize_t more = ::read(fd, probe, sizeof probe);
            if (more == 0) break;
            if (more < 0 && errno != EINTR) {
                failed = true;
                break;
            }
            if (more > 0) text.append(probe, static_cast<size_t>(more));
        }
    }
    if (readStamp) {
        struct stat after {};
        if (!(::fstat(fd, &after) == 0 && readStamp->Matches(file, after))) readAsStamped = false;
    }
    ::close(fd);
    if (failed) {
        errors.Add(file.string(), "", "cannot be read (missing or not permitted)");
        return false;
    }
    if (text.size() > kMaxFileBytes) {
        errors.Add(file.string(), "", "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                                          " MB, the most a content file may hold");
        return false;
    }
    return true;
}

bool Assets::ParseJsonFile(const fs::path& file, nlohmann::json& out, LoadErrors& errors) const {
    std::string text;
    if (!ReadContentFile(file, text, errors)) return false;
    return ParseJsonText(text, file.string(), out, errors);
}

bool Assets::ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out,
                           LoadErrors& errors) {
    if (text.size() > kMaxFileBytes) {
        errors.Add(file, "", "is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) +
                                 " MB, the most a content file may hold");
        return false;
    }
    // Most content is plain JSON the quick reader takes; what it declines, the library judges.
    if (ParseJsonQuickly(text, out)) return true;
    // Deep nesting is refused before parsing: everything that walks a value later recurses. A scan
    // of the text is much cheaper than the parser's per-value callback that would find it too.
    if (NestsDeeperThan(text, kMaxJsonDepth)) {
        out = nullptr;
        errors.Add(file, "", "nests lists and objects more than " + std::to_string(kMaxJsonDepth) + " levels deep");
        return false;
    }
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // The library's message carries the line and column of the fault.
        std::string what = e.what();
        auto pos = what.find("parse error");
        errors.Add(file, "", "is not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
        return false;
    }
    return true;
}

bool Assets::InsideContent(const fs::path& file) const {
    std::error_code ec;
    // The folder's own resolution is kept for the next file: content is read file after file.
    if (canonicalRootOf != contentDir || canonicalRoot.empty()) {
        canonicalRoot = fs::weakly_canonical(contentDir, ec);
        if (ec) {
            canonicalRoot.clear();
            return false;
        }
        canonicalRootOf = contentDir;
    }
    const fs::path& root = canonicalRoot;
    // An existing file is resolved by the C library in one call, a good deal cheaper than the
    // library's component-by-component walk that a path not yet there still needs.
    fs::path real;
    if (char* resolved = ::realpath(file.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    } else {
        real = fs::weakly_canonical(file, ec);
        if (ec) return false;
    }
    auto r = root.begin();
    auto f = real.begin();
    for (; r != root.end(); ++r, ++f) {
        if (r->empty() && std::next(r) == root.end()) break;  // a trailing separator
        if (f == real.end() || *f != *r) return false;
    }
    return true;
}

Material* Assets::AddMaterial(const std::string& name, const Color& color) {
    auto m = std::make_unique<Material>();
    m->name = name;
    m->color = color;
    Material* raw = m.get();
    materials[name] = std::move(m);
    return raw;
}

Template* Assets::AddTemplate(const std::string& name, nlohmann::json root, const std::string& file) {
    // A build made before may name the template replaced here; one that found faults may have
    // missed the name added. A clean build named only templates that exist and stay.
    if (templates.count(name)) {
        DropCheckBuilds();
    } else {
        for (auto it = checkBuilds.begin(); it != checkBuilds.end();)
            it = it->second.root && it->second.errors.Empty() ? std::next(it) : checkBuilds.erase(it);
    }
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = file;
    t->root = std::move(root);
    t->owner = this;
    Template* raw = t.get();
    templates[name] = std::move(t);
    return raw;
}

Sprite* Assets::AddSprite(const std::string& name, int width, int height) {
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->width = width;
    s->height = height;
    Sprite* raw = s.get();
    sprites[name] = std::move(s);
    return raw;
}

namespace {
uint64_t checkBuildsMade = 0;
}  // namespace

uint64_t Assets::CheckBuildsMade() { return checkBuildsMade; }

bool Assets::Load(const fs::path& dir, LoadErrors& errors) { return LoadFiles(dir, nullptr, errors, nullptr); }

bool Assets::LoadChecked(const fs::path& dir, const ContentStamp& stamp, LoadErrors& errors,
                         const std::vector<PictureSize>& knownPictures) {
    readStamp = stamp;
    readAsStamped = true;
    return LoadFiles(dir, &*readStamp, errors, &knownPictures) && errors.Empty();
}

std::vector<Assets::PictureSize> Assets::PictureSizes() const {
    std::vector<PictureSize> out;
    for (const auto& [name, sprite] : sprites) out.push_back({name, sprite->width, sprite->height});
    return out;
}

bool Assets::LoadFiles(const fs::path& dir, const ContentStamp* stamp, LoadErrors& errors,
                       const std::vector<PictureSize>* knownPictures) {
    size_t before = errors.messages.size();
    contentDir = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.Add(dir.string(), "", "the content folder does not exist");
        return false;
    }

    // Materials: { "Name": { "color": "#RRGGBB", "texture": "sprite", "floats": { "_DissolveValue": 0 } } }
    // The themes keep their scenery colours beside their scenery, in a file of the same form.
    std::map<std::string, std::string> materialFiles;
    auto loadMaterials = [&](const fs::path& matFile) {
        nlohmann::json mats;
        if (!ParseJsonFile(matFile, mats, errors)) return;
        if (!mats.is_object()) errors.Add(matFile.string(), "", "expected an object of materials by name");
        for (auto it = mats.begin(); mats.is_object() && it != mats.end(); ++it) {
            if (materialFiles.count(it.key())) {
                errors.Add(matFile.string(), it.key(),
                           "a material of this name exists already (" + materialFiles[it.key()] + ")");
                continue;
            }
            materialFiles[it.key()] = matFile.string();
            Material* m = AddMaterial(it.key(), Color::White());
            FieldReader r(it.value(), matFile.string(), it.key(), errors, this, nullptr);
            r.Field("color", m->color);
            r.Field("texture", m->texture);
            r.Field("textureOffset", m->textureOffset);
            if (r.Has("floats")) {
                const auto& f = it.value()["floats"];
                if (!f.is_object()) r.Error("floats", "expected an object of numbers");
                for (auto fi = f.begin(); f.is_object() && fi != f.end(); ++fi) {
                    const auto& n = fi.value();
                    if (n.is_number() && std::isfinite(n.get<double>()) &&
                        std::fabs(n.get<double>()) <= FieldReader::kMaxMagnitude)
                        m->floats[fi.key()] = n.get<float>();
                    else
                        r.Error("floats." + fi.key(), "expected a number from -1000000 to 1000000");
                }
            }
            r.Finish();
        }
    };
    loadMaterials(dir / "materials.json");
    if (fs::is_regular_file(dir / "themes" / kThemeMaterials, ec)) loadMaterials(dir / "themes" / kThemeMaterials);

    auto Known = [&](const std::string& name) -> const PictureSize* {
        if (!knownPictures) return nullptr;
        auto at = std::lower_bound(knownPictures->begin(), knownPictures->end(), name,
                                   [](const PictureSize& p, const std::string& n) { return p.name < n; });
        return at != knownPictures->end() && at->name == name ? &*at : nullptr;
    };
    // Pictures: every PNG under sprites/, named by its file name without extension.
    fs::path spriteDir = dir / "sprites";
    auto addPicture = [&](const fs::path& file) {
        const bool listed = stamp && stamp->Lists(file);
        if (!listed && !InsideContent(file)) {
            errors.Add(file.string(), "", "lies outside the content folder " + dir.string() +
                                              " (a symbolic link leading out of it?); content is read only from inside it");
            return;
        }
        int w = 0, h = 0, comp = 0;
        const std::string name = file.stem().string();
        // A picture of checked content, its file unchanged (the stamp says so), has the size it had.
        if (const PictureSize* known = Known(name); known && listed) {
            AddSprite(name, known->width, known->height)->path = file.string();
            return;
        }
        if (!stbi_info(file.c_str(), &w, &h, &comp)) {
            errors.Add(file.string(), "", "is not a readable PNG picture");
            return;
        }
        Sprite* s = AddSprite(name, w, h);
        s->path = file.string();
    };
    // Checked content is listed by its stamp, taken a moment ago: the folders need no second listing.
    if (std::vector<fs::path> listed; stamp && StampedFiles(*stamp, dir, "sprites", false, ".png", listed)) {
        for (const fs::path& file : listed) addPicture(file);
    } else if (fs::is_directory(spriteDir, ec)) {
        for (auto it = fs::directory_iterator(spriteDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".png") addPicture(it->path());
    }

    // Sounds: every WAV under sounds/, decoded now so a broken one shows at load, not mid-level.
    // Checked content decoded them all once: they are decoded when first asked for.
    fs::path soundDir = dir / "sounds";
    if (std::vector<fs::path> listed; stamp && StampedFiles(*stamp, dir, "sounds", false, ".wav", listed)) {
        for (fs::path& file : listed) pendingSounds[file.stem().string()] = std::move(file);
    } else if (fs::is_directory(soundDir, ec)) {
        for (auto it = fs::directory_iterator(soundDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".wav") continue;
            if (stamp) {
                pendingSounds[it->path().stem().string()] = it->path();
                continue;
            }
            auto sound = std::make_shared<Sound>();
            sound->name = it->path().stem().string();
            std::string why;
            if (!ReadWavFile(it->path(), *sound, why)) {
                errors.Add(it->path().string(), "", why);
                continue;
            }
            AddSound(std::move(sound));
        }
    }

    // Templates and level definitions, named by file name without extension.
    auto jsonFilesUnder = [&](const std::string& folder) {
        std::vector<fs::path> listed;
        if (stamp && StampedFiles(*stamp, dir, folder, true, ".json", listed)) return listed;
        return JsonFilesUnder(dir / folder);
    };
    std::vector<fs::path> files = jsonFilesUnder("templates");
    for (auto& f : jsonFilesUnder("levels")) files.push_back(std::move(f));
    const fs::path themeMaterials = dir / "themes" / kThemeMaterials;
    for (auto& f : jsonFilesUnder("themes"))
        if (f != themeMaterials) files.push_back(std::move(f));
    for (const auto& f : files) {
        nlohmann::json j;
        std::string text;
        if (stamp) {
            if (!ReadContentFile(f, text, errors)) continue;
        } else if (!ParseJsonFile(f, j, errors)) {
            continue;
        }
        std::string name = f.stem().string();
        if (templates.count(name)) {
            errors.Add(f.string(), "", "a template named \"" + name + "\" exists already (" + templates[name]->file + ")");
            continue;
        }
        Template* added = AddTemplate(name, std::move(j), f.string());
        if (stamp) added->SetPendingText(std::move(text));
    }
    return errors.messages.size() == before && (!stamp || readAsStamped);
}

void Assets::ValidateTemplates(LoadErrors& errors) const {
    std::vector<const Template*> all;
    for (const auto& [name, tpl] : templates) all.push_back(tpl.get());
    CheckTemplates(all, errors);
}

void Assets::ValidateTemplate(const Template& tpl, LoadErrors& errors) const { CheckTemplates({&tpl}, errors); }

Assets::KeepCheckBuilds::KeepCheckBuilds(const Assets& a) : assets(a) { ++assets.keepCheckBuilds; }

Assets::KeepCheckBuilds::~KeepCheckBuilds() {
    if (--assets.keepCheckBuilds == 0) assets.DropCheckBuilds();
}

void Assets::DropCheckBuilds() const {
    // The objects go before the records that point at them.
    checkScene.reset();
    checkBuilds.clear();
}

const Assets::CheckBuild& Assets::BuildForCheck(const Template& tpl) const {
    auto found = checkBuilds.find(&tpl);
    if (found != checkBuilds.end()) return found->second;
    if (!checkScene) checkScene = std::make_unique<Scene>();
    CheckBuild& b = checkBuilds[&tpl];
    ++checkBuildsMade;
    SpawnOptions options;
    options.activate = false;
    options.uses = &b.uses;
    b.root = InstantiateCounted(*checkScene, tpl, options, &b.errors, b.cost);
    return b;
}

const Assets::CheckBuild* Assets::MadeCheckBuild(const Template& tpl) const {
    if (keepCheckBuilds == 0) return nullptr;
    auto found = checkBuilds.find(&tpl);
    return found == checkBuilds.end() ? nullptr : &found->second;
}

void Assets::CheckTemplates(const std::vector<const Template*>& roots, LoadErrors& errors) const {
    // Without a caller keeping them, the builds last this check only.
    const KeepCheckBuilds keep(*this);
    // Faults of the templates only reached from `roots` are not theirs to report.
    LoadErrors reachedOnly;
    std::map<const Template*, std::vector<TemplateUse>> uses;
    std::set<const Template*> isRoot(roots.begin(), roots.end());
    auto build = [&](const Template* t) {
        const CheckBuild& b = BuildForCheck(*t);
        LoadErrors& to = isRoot.count(t) ? errors : reachedOnly;
        to.messages.insert(to.messages.end(), b.errors.messages.begin(), b.errors.messages.end());
        uses[t] = b.uses;
    };
    // A template that names itself, through any number of others, would build forever once a
    // component spawns what it names: each such cycle is reported once, where it starts.
    std::map<const Template*, int> state;  // 1 on the current path, 2 done
    std::vector<std::pair<const Template*, const TemplateUse*>> path;
    std::set<std::set<const Template*>> reported;
    std::function<void(const Template*)> visit = [&](const Template* t) {
        state[t] = 1;
        build(t);
        for (const TemplateUse& use : uses[t]) {
            path.emplace_back(t, &use);
            if (state[use.used] == 1) {
                auto from = std::find_if(path.begin(), path.end(), [&](const auto& p) { return p.first == use.used; });
                std::set<const Template*> members;
                std::string chain;
                for (auto it = from; it != path.end(); ++it) {
                    members.insert(it->first);
                    chain += it->first->name + " -> ";
                }
                chain += use.used->name;
                if (reported.insert(members).second)
                    errors.Add(from->first->file, from->second->field, "refers to itself (" + chain + ")");
            } else if (state[use.used] == 0) {
                visit(use.used);
            }
            path.pop_back();
        }
        state[t] = 2;
    };
    for (const Template* t : roots)
        if (state[t] == 0) visit(t);
}

Material* Assets::FindMaterial(const std::string& name) const {
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : it->second.get();
}

const Template* Assets::FindTemplate(const std::string& name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

Sprite* Assets::FindSprite(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second.get();
}

void Assets::AddSound(std::shared_ptr<const Sound> sound) {
    if (sound) sounds[sound->name] = std::move(sound);
}

std::shared_ptr<const Sound> Assets::FindSound(const std::string& name) const {
    auto it = sounds.find(name);
    if (it != sounds.end()) return it->second;
    auto pending = pendingSounds.find(name);
    if (pending == pendingSounds.end()) return nullptr;
    // It decoded when the content was checked; a fault now is a file changed while the game ran.
    auto sound = std::make_shared<Sound>();
    sound->name = name;
    std::string why;
    const bool read = ReadWavFile(pending->second, *sound, why);
    if (!read) Log::Error(pending->second.string() + ": " + why);
    pendingSounds.erase(pending);
    if (!read) return nullptr;
    return sounds[name] = std::move(sound);
}

bool Assets::LoadText(const std::string& resourcePath, std::string& out) const {
    if (resourcePath.find("..") != std::string::npos) return false;
    const fs::path file = contentDir / (resourcePath + ".txt");
    if (!InsideContent(file)) return false;
    std::ifstream in(file);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace tf
