/*
 * Copies the members of one JSON object into typed C++ values, checking each value before it is
 * stored. A caller makes its Field calls first and Finish last: Has notes the address of every
 * value asked for, and Finish reports the keys left over. Plain values are written at once and
 * asset names are looked up through Assets, but object paths become closures queued on the
 * InstanceContext, to run when the hierarchy exists. Failures go to the shared LoadErrors under
 * the file and the joined field path, except for links into parts built later, which are logged
 * directly.
 */
#include "platform/assets/FieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/Assets.h"
#include "platform/log/Log.h"

namespace tf {

using nlohmann::json;

namespace {
// Keeps quoted values short in messages: a dump of 41 characters or more becomes its first 37 plus
// three dots, 40 in all.
std::string Describe(const json& j) {
    std::string s = j.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// A whole number inside the authored bounds; unsigned values past the signed range are refused too.
bool WholeInRange(const json& j, int64_t lo, int64_t hi, int64_t& out) {
    // The JSON kind decides, not the value: 5.0 is stored as a floating number and is refused
    // here, while 5 passes.
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // The comparison is made unsigned, before the cast, so a huge value cannot turn negative
        // and slip under hi. The hi < 0 test is needed because a negative hi would itself become a
        // huge unsigned bound.
        if (u > static_cast<uint64_t>(hi) || hi < 0) return false;
        out = static_cast<int64_t>(u);
        return out >= lo;
    }
    out = j.get<int64_t>();
    return out >= lo && out <= hi;
}

bool NumberInRange(const json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // The bound is inclusive on both sides, so 1000000 and -1000000 pass.
    return std::isfinite(d) && std::fabs(d) <= FieldReader::kMaxMagnitude;
}

std::string WholeRange() {
    return "a whole number from " + std::to_string(-FieldReader::kMaxWhole) + " to " +
           std::to_string(FieldReader::kMaxWhole);
}
std::string NumberRange() {
    // The cast to long drops the decimals that to_string prints for a double, giving 1000000 and
    // not 1000000.000000.
    return "a number from -" + std::to_string(static_cast<long>(FieldReader::kMaxMagnitude)) + " to " +
           std::to_string(static_cast<long>(FieldReader::kMaxMagnitude));
}

// Reads two hex digits per channel and divides by 255: "#FF8000" gives r = 255/255 = 1, g =
// 128/255, about 0.502, b = 0 and, with no fourth pair, a = 1. The channels are gathered in a
// local colour, so a bad digit leaves out untouched.
bool ParseHexColor(const std::string& s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    auto hex = [&](size_t i, float& c) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = s[k];
            int d = (ch >= '0' && ch <= '9') ? ch - '0'
                    : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                    : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                                               : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        c = v / 255.0f;
        return true;
    };
    Color c;
    if (!hex(1, c.r) || !hex(3, c.g) || !hex(5, c.b)) return false;
    c.a = 1;
    if (s.size() == 9 && !hex(7, c.a)) return false;
    out = c;
    return true;
}
}  // namespace

// Stores only a reference to the name, so f must outlive the reader.
FieldReader::FieldReader(const json& object, const std::string& f, std::string p, LoadErrors& e, const Assets* a,
                         InstanceContext* inst)
    : node(object), file(f), path(std::move(p)), errors(e), assets(a), instance(inst) {}

// ownFile is declared before file in the class, so it is already built when file is bound to it.
// Swapping those two members would bind file to a string that does not exist yet.
FieldReader::FieldReader(const json& object, std::string&& f, std::string p, LoadErrors& e, const Assets* a,
                         InstanceContext* inst)
    : node(object), ownFile(std::move(f)), file(ownFile), path(std::move(p)), errors(e), assets(a), instance(inst) {}

void FieldReader::Error(const std::string& field, const std::string& reason) {
    errors.Add(file, Join(field), reason);
}

bool FieldReader::ListFits(const std::string& field, const json& list) {
    // Exactly kMaxListEntries entries still fit. Callers test this before they build their
    // vectors, so an oversized list costs one message and no allocation.
    if (list.size() <= kMaxListEntries) return true;
    Error(field, "has " + std::to_string(list.size()) + " entries; a list holds at most " +
                     std::to_string(kMaxListEntries));
    return false;
}

// Compares addresses, not key names. This works because node is const here and its values stay
// where they are while the reader lives.
bool FieldReader::WasAsked(const json* value) const {
    return std::find(asked, asked + askedInPlace, value) != asked + askedInPlace ||
           std::find(moreAsked.begin(), moreAsked.end(), value) != moreAsked.end();
}

void FieldReader::Finish() {
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        // These keys are exempt from the check: the type name, and notes written under "//" or any
        // key that starts with "_comment", such as "_comment2".
        if (key == "type" || key == "//" || key.rfind("_comment", 0) == 0) continue;
        if (!WasAsked(&it.value())) Error(key, "unknown field");
    }
}

// The pattern for the plain fields: Has finds the value and marks it as asked, Found hands it
// back, and v is written only after the check. Has must come first, since Found may index the
// const object, which requires the key to exist.
void FieldReader::Field(const char* name, bool& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (!j.is_boolean()) return Error(name, "expected true or false, got " + Describe(j));
    v = j.get<bool>();
}

void FieldReader::Field(const char* name, int32_t& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    int64_t n = 0;
    if (!WholeInRange(j, -kMaxWhole, kMaxWhole, n)) return Error(name, "expected " + WholeRange() + ", got " + Describe(j));
    v = static_cast<int32_t>(n);
}

void FieldReader::Field(const char* name, uint8_t& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    int64_t n = 0;
    // The range is checked on the 64-bit value, before narrowing; cast first, 256 would wrap to 0
    // and pass.
    if (!WholeInRange(j, 0, 255, n)) return Error(name, "expected a whole number from 0 to 255, got " + Describe(j));
    v = static_cast<uint8_t>(n);
}

void FieldReader::Field(const char* name, float& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    // Whole numbers are welcome too, so 3 reads as 3.0f. The bound is far inside what a float can
    // hold, so the narrowing below costs only precision.
    if (!NumberInRange(j)) return Error(name, "expected " + NumberRange() + ", got " + Describe(j));
    v = j.get<float>();
}

void FieldReader::Field(const char* name, std::string& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (!j.is_string()) return Error(name, "expected a text, got " + Describe(j));
    v = j.get<std::string>();
}

void FieldReader::Field(const char* name, Vector2& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    // The order matters: indexing a const array past its end is undefined, so the kind and size
    // are settled before j[0] and j[1] are touched.
    if (!j.is_array() || j.size() != 2 || !NumberInRange(j[0]) || !NumberInRange(j[1]))
        return Error(name, "expected [x, y], each " + NumberRange() + ", got " + Describe(j));
    v = {j[0].get<float>(), j[1].get<float>()};
}

void FieldReader::Field(const char* name, Vector3& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (!j.is_array() || j.size() != 3 || !NumberInRange(j[0]) || !NumberInRange(j[1]) || !NumberInRange(j[2]))
        return Error(name, "expected [x, y, z], each " + NumberRange() + ", got " + Describe(j));
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

void FieldReader::Field(const char* name, Color& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (j.is_string()) {
        // A text is judged only as hex and returns either way, so a bad one yields one message,
        // not two.
        if (!ParseHexColor(j.get<std::string>(), v))
            Error(name, "expected a colour like \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(j));
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        bool ok = true;
        // Once ok is false the rest is short-circuited, which keeps get<double> from throwing on
        // an entry that is not a number.
        for (const auto& c : j) ok = ok && c.is_number() && c.get<double>() >= 0 && c.get<double>() <= 1;
        if (ok) {
            // Three channels mean opaque: [1, 0.5, 0] gets an alpha of 1.
            v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
            return;
        }
    }
    Error(name, "expected a colour like \"#RRGGBB\" or [r, g, b, a] with channels from 0 to 1, got " + Describe(j));
}

// All or nothing: the first bad entry is reported by its index, as in "name[2]", and v keeps its
// former contents. The check must cover the range of T, because the get<T> after it narrows
// without looking.
template <class T, class Check>
static void ReadNumberList(FieldReader& r, const json& j, const char* name, std::vector<T>& v, Check check,
                           const std::string& expect) {
    if (!j.is_array()) return r.Error(name, std::string("expected a list of ") + expect);
    if (!r.ListFits(name, j)) return;
    std::vector<T> out;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!check(j[i])) {
            r.Error(std::string(name) + "[" + std::to_string(i) + "]", std::string("expected ") + expect);
            return;
        }
        out.push_back(j[i].get<T>());
    }
    v = std::move(out);
}

void FieldReader::Field(const char* name, std::vector<int32_t>& v) {
    if (!Has(name)) return;
    ReadNumberList(
        *this, Found(name), name, v,
        [](const auto& e) {
            int64_t n = 0;
            return WholeInRange(e, -kMaxWhole, kMaxWhole, n);
        },
        "whole numbers from " + std::to_string(-kMaxWhole) + " to " + std::to_string(kMaxWhole));
}

void FieldReader::Field(const char* name, std::vector<uint8_t>& v) {
    if (!Has(name)) return;
    ReadNumberList(
        *this, Found(name), name, v,
        [](const auto& e) {
            int64_t n = 0;
            return WholeInRange(e, 0, 255, n);
        },
        "whole numbers from 0 to 255");
}

void FieldReader::Field(const char* name, std::vector<float>& v) {
    if (!Has(name)) return;
    ReadNumberList(
        *this, Found(name), name, v, [](const auto& e) { return NumberInRange(e); },
        "numbers from -" + std::to_string(static_cast<long>(kMaxMagnitude)) + " to " +
            std::to_string(static_cast<long>(kMaxMagnitude)));
}

void FieldReader::Field(const char* name, std::vector<std::string>& v) {
    if (!Has(name)) return;
    ReadNumberList(*this, Found(name), name, v, [](const auto& e) { return e.is_string(); }, "texts");
}

void FieldReader::EaseCode(const char* name, int32_t& v) {
    if (!Has(name)) return;
    int32_t raw = v;
    Field(name, raw);
    // The general reader allows up to kMaxWhole, so 40 gets this far and is refused here. If Field
    // itself refused the value, raw still holds the old v, and v stays as it was.
    if (raw < 0 || raw > 35) return Error(name, "expected an ease code from 0 to 35, got " + std::to_string(raw));
    v = raw;
}

// Unlike the number lists, this goes on after a bad entry, so one load reports them all. A name
// that is not found leaves a null pointer in the list, so users of v must expect nulls.
template <class T, class F>
void FieldReader::AssetList(const char* name, std::vector<T*>& v, F find, const char* kind) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (!j.is_array()) return Error(name, std::string("expected a list of ") + kind + " names");
    if (!ListFits(name, j)) return;
    std::vector<T*> out;
    for (size_t i = 0; i < j.size(); ++i) {
        std::string field = std::string(name) + "[" + std::to_string(i) + "]";
        if (!j[i].is_string()) {
            Error(field, std::string("expected a ") + kind + " name");
            continue;
        }
        // The find functions use assets without a check, so they must not be called when it is
        // null; every name then counts as not found.
        T* found = assets ? find(j[i].get<std::string>()) : nullptr;
        if (!found) Error(field, std::string("no ") + kind + " named \"" + j[i].get<std::string>() + "\"");
        out.push_back(found);
    }
    v = std::move(out);
}

void FieldReader::Field(const char* name, Material*& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    // An authored null clears a default on purpose and is no error, whereas an absent key keeps
    // the default.
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) return Error(name, "expected a material name");
    // An unknown name replaces the default with null as well as being reported.
    v = assets ? assets->FindMaterial(j.get<std::string>()) : nullptr;
    if (!v) Error(name, "no material named \"" + j.get<std::string>() + "\"");
}

void FieldReader::Field(const char* name, std::vector<Material*>& v) {
    AssetList(name, v, [this](const std::string& n) { return assets->FindMaterial(n); }, "material");
}

void FieldReader::Field(const char* name, const Template*& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) return Error(name, "expected a template name");
    v = assets ? assets->FindTemplate(j.get<std::string>()) : nullptr;
    if (!v) Error(name, "no template named \"" + j.get<std::string>() + "\"");
    // Only templates that were found are noted, together with the full field path that named them.
    if (v && instance) instance->usedTemplates.emplace_back(v, Join(name));
}

void FieldReader::Field(const char* name, std::vector<const Template*>& v) {
    std::vector<Template*> tmp;
    // The cast only satisfies AssetList's plain pointers; copying tmp into v makes them const
    // again.
    AssetList(name, tmp, [this](const std::string& n) { return const_cast<Template*>(assets->FindTemplate(n)); },
              "template");
    // AssetList does not tell whether the field was there, so presence is tested again; without
    // this, an absent field would have its default list replaced by the empty tmp.
    if (!node.is_object() || !node.contains(name)) return;
    v.assign(tmp.begin(), tmp.end());
    if (instance)
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i]) instance->usedTemplates.emplace_back(v[i], Join(std::string(name) + "[" + std::to_string(i) + "]"));
}

void FieldReader::Field(const char* name, Sprite*& v) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) return Error(name, "expected a picture name");
    v = assets ? assets->FindSprite(j.get<std::string>()) : nullptr;
    if (!v) Error(name, "no picture named \"" + j.get<std::string>() + "\"");
}

void FieldReader::Field(const char* name, std::vector<Sprite*>& v) {
    AssetList(name, v, [this](const std::string& n) { return assets->FindSprite(n); }, "picture");
}

// The closure holds v by reference and runs later, so the field must stay at the same address
// until the link is made.
void FieldReader::Field(const char* name, Ref<GameObject>& v) {
    ResolveObject(name, [&v](GameObject* o) -> std::string {
        v = Ref<GameObject>(o);
        return {};
    });
}

void FieldReader::ResolveObject(const char* name, Linker apply) {
    if (!Has(name)) return;
    const auto& j = Found(name);
    // Null queues no link and leaves the reference at its default.
    if (j.is_null()) return;
    if (!j.is_string()) return Error(name, "expected an object path like \"@Child\"");
    ResolvePath(name, j.get<std::string>(), std::move(apply));
}

void FieldReader::ResolvePath(const std::string& field, const std::string& refPath, Linker apply) {
    if (refPath.empty() || refPath[0] != '@') {
        Error(field, "expected an object path starting with '@', got \"" + refPath + "\"");
        return;
    }
    if (!instance) return;  // reading a record outside any template: nothing to link
    std::string rest = refPath.substr(1);
    // The slash after '@' is optional: "@/Body/Tag" and "@Body/Tag" both give "Body/Tag", while
    // "@" gives an empty rest, which means the root.
    if (!rest.empty() && rest[0] == '/') rest = rest.substr(1);
    // Runs after the whole instance exists; captures copies because this reader is gone by then.
    InstanceContext* ctx = instance;
    // The queued closure uses this pointer and ctx directly, so both the error list and the
    // context must outlive the run of pendingRefs.
    LoadErrors* errs = &errors;
    // Taken now because instance->owner names the component being read at this moment. The shared
    // token can outlive that component and then tells that it has gone.
    std::shared_ptr<LifeToken> owner = instance->owner ? instance->owner->Life() : nullptr;
    instance->pendingRefs.push_back([ctx, rest, errs, f = file, full = Join(field), apply, owner]() {
        GameObject* pending = nullptr;
        GameObject* o = rest.empty() ? ctx->root : ctx->root->FindBuiltChild(rest, pending);
        if (pending) {
            // Inside a part built when first needed: linked once it is built, if its owner lives.
            Ref<GameObject> root(ctx->root);
            pending->WhenBuilt([root, rest, f, full, apply, owner](GameObject&) {
                GameObject* r = root.Get();
                // A dead owner means the field behind apply is gone, so calling it would write
                // into freed memory.
                if (!r || (owner && !owner->object)) return;
                // Messages are collected here and logged, since the load's own list may no longer
                // exist.
                LoadErrors late;
                if (GameObject* found = r->FindChild(rest)) {
                    std::string reason = apply(found);
                    if (!reason.empty()) late.Add(f, full, reason);
                } else {
                    late.Add(f, full, "no object at \"@" + rest + "\" in this template");
                }
                for (const auto& m : late.messages) Log::Error(m);
            });
            // Without this return, a target that is merely not built yet could be reported as
            // missing.
            return;
        }
        if (!o) {
            errs->Add(f, full, "no object at \"@" + rest + "\" in this template");
            return;
        }
        std::string reason = apply(o);
        if (!reason.empty()) errs->Add(f, full, reason);
    });
}

}  // namespace tf
