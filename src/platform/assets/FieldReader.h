// Reads a component's or record's authored fields from JSON. Absent fields keep their defaults;
// wrong types, unknown names, bad asset names and broken object paths are reported with the
// file and the field, never thrown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/LoadErrors.h"
#include "platform/math/Math.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace tf {

class Assets;
class Material;
class Sprite;
class Template;

// Where references inside one template instance are resolved once the hierarchy exists.
struct InstanceContext {
    GameObject* root = nullptr;
    std::vector<std::function<void()>> pendingRefs;
    // Templates named by component fields of this instance's own file (see TemplateUse).
    std::vector<std::pair<const Template*, std::string>> usedTemplates;
    // The component whose fields are being read: a link into a part built when first needed waits
    // for that part only while its component lives.
    const Object* owner = nullptr;
};

class FieldReader {
public:
    // Bounds on every authored number and list: no count, size or duration in this game comes near
    // them, and a value past them is a slip that would otherwise exhaust memory or time at run time.
    static constexpr int64_t kMaxWhole = 1000000;
    static constexpr double kMaxMagnitude = 1e6;
    static constexpr size_t kMaxListEntries = 10000;

    // `file` names the document in messages. A reader lives while its fields are read, inside the
    // life of the document's own record of its file: one named by a string that lives on refers to
    // it (a template builds thousands of readers), one named by a temporary keeps a copy.
    FieldReader(const nlohmann::json& object, const std::string& file, std::string path, LoadErrors& errors,
                const Assets* assets, InstanceContext* instance = nullptr);
    FieldReader(const nlohmann::json& object, std::string&& file, std::string path, LoadErrors& errors,
                const Assets* assets, InstanceContext* instance = nullptr);
    FieldReader(const FieldReader&) = delete;
    FieldReader& operator=(const FieldReader&) = delete;

    void Field(const char* name, bool& v);
    void Field(const char* name, int32_t& v);
    void Field(const char* name, uint8_t& v);
    void Field(const char* name, float& v);
    void Field(const char* name, std::string& v);
    void Field(const char* name, Vector2& v);
    void Field(const char* name, Vector3& v);
    void Field(const char* name, Color& v);
    void Field(const char* name, std::vector<int32_t>& v);
    void Field(const char* name, std::vector<uint8_t>& v);
    void Field(const char* name, std::vector<float>& v);
    void Field(const char* name, std::vector<std::string>& v);
    void Field(const char* name, Material*& v);
    void Field(const char* name, std::vector<Material*>& v);
    void Field(const char* name, const Template*& v);
    void Field(const char* name, std::vector<const Template*>& v);
    void Field(const char* name, Sprite*& v);
    void Field(const char* name, std::vector<Sprite*>& v);
    // Ease curve codes 0..35.
    void EaseCode(const char* name, int32_t& v);
    // An enumeration stored as its integer value in [0, count).
    template <class E>
    void Enum(const char* name, E& v, int count) {
        int32_t raw = static_cast<int32_t>(v);
        if (!Has(name)) return;
        Field(name, raw);
        if (raw < 0 || raw >= count) {
            Error(name, "expected an integer from 0 to " + std::to_string(count - 1) + ", got " + std::to_string(raw));
            return;
        }
        v = static_cast<E>(raw);
    }

    // An object below the template root ("@" is the root, "@Body/Tag" a path below it).
    void Field(const char* name, Ref<GameObject>& v);
    template <class T>
    void Field(const char* name, Ref<T>& v) {
        ResolveObject(name, [&v](GameObject* o) -> std::string {
            T* c = o->GetComponent<T>();
            if (!c) return "the object '" + o->name + "' has no component of the expected type";
            v = Ref<T>(c);
            return {};
        });
    }
    template <class T>
    void Field(const char* name, std::vector<Ref<T>>& v) {
        if (!Has(name)) return;
        const auto& arr = node[name];
        if (!arr.is_array()) {
            Error(name, "expected a list of object paths");
            return;
        }
        if (!ListFits(name, arr)) return;
        v.assign(arr.size(), Ref<T>());
        for (size_t i = 0; i < arr.size(); ++i) {
            std::string field = std::string(name) + "[" + std::to_string(i) + "]";
            if (!arr[i].is_string()) {
                Error(field, "expected an object path like \"@Child\"");
                continue;
            }
            ResolvePath(field, arr[i].get<std::string>(), [&v, i](GameObject* o) -> std::string {
                if constexpr (std::is_same_v<T, GameObject>) {
                    v[i] = Ref<T>(o);
                } else {
                    T* c = o->GetComponent<T>();
                    if (!c) return "the object '" + o->name + "' has no component of the expected type";
                    v[i] = Ref<T>(c);
                }
                return {};
            });
        }
    }

    // A nested record with its own Reflect(FieldReader&).
    template <class R>
    void Record(const char* name, R& record) {
        if (!Has(name)) return;
        if (!node[name].is_object()) {
            Error(name, "expected an object");
            return;
        }
        FieldReader sub(node[name], file, Join(name), errors, assets, instance);
        record.Reflect(sub);
        sub.Finish();
    }

    // A list of nested records.
    template <class R>
    void Records(const char* name, std::vector<R>& records) {
        if (!Has(name)) return;
        const auto& arr = node[name];
        if (!arr.is_array()) {
            Error(name, "expected a list of objects");
            return;
        }
        if (!ListFits(name, arr)) return;
        records.assign(arr.size(), R{});
        for (size_t i = 0; i < arr.size(); ++i) {
            std::string field = Join(std::string(name) + "[" + std::to_string(i) + "]");
            FieldReader sub(arr[i], file, field, errors, assets, instance);
            if (!arr[i].is_object()) {
                errors.Add(file, field, "expected an object");
                continue;
            }
            records[i].Reflect(sub);
            sub.Finish();
        }
    }

    bool Has(const char* name) {
        if (!node.is_object()) return false;
        // Found once: the field's reader takes the value from here instead of a second lookup.
        auto it = node.find(std::string_view(name));
        lastName = name;
        lastValue = it == node.end() ? nullptr : &*it;
        if (lastValue) MarkAsked(lastValue);
        return lastValue != nullptr;
    }
    // Reports every key that no Field call asked for: usually a misspelt field name.
    void Finish();
    // False, with the bound in the message, for a list longer than kMaxListEntries.
    bool ListFits(const std::string& field, const nlohmann::json& list);
    void Error(const std::string& field, const std::string& reason);
    LoadErrors& Errors() { return errors; }
    const std::string& File() const { return file; }

private:
    std::string Join(const std::string& field) const { return path.empty() ? field : path + "." + field; }
    // `apply` links the found object and returns a reason when it cannot.
    using Linker = std::function<std::string(GameObject*)>;
    void ResolveObject(const char* name, Linker apply);
    void ResolvePath(const std::string& field, const std::string& refPath, Linker apply);
    template <class T, class F>
    void AssetList(const char* name, std::vector<T*>& v, F find, const char* kind);

    // The value Has() found last, and the name it was asked for.
    const nlohmann::json& Found(const char* name) const {
        return lastValue && lastName == name ? *lastValue : node[name];
    }
    const char* lastName = nullptr;
    const nlohmann::json* lastValue = nullptr;

    const nlohmann::json& node;
    std::string ownFile;  // a temporary's name, kept; empty when `file` refers to the caller's
    const std::string& file;
    std::string path;
    LoadErrors& errors;
    const Assets* assets;
    InstanceContext* instance;
    // The values of the keys some Field call asked for, which Finish does not report: the first
    // ones in place (a component has a handful of fields), more beside them.
    static constexpr size_t kAskedInPlace = 16;
    void MarkAsked(const nlohmann::json* value) {
        if (askedInPlace < kAskedInPlace)
            asked[askedInPlace++] = value;
        else
            moreAsked.push_back(value);
    }
    bool WasAsked(const nlohmann::json* value) const;
    const nlohmann::json* asked[kAskedInPlace];
    size_t askedInPlace = 0;
    std::vector<const nlohmann::json*> moreAsked;
};

}  // namespace tf
