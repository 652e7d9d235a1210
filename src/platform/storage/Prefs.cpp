/*
 * Sends each call to the attached store or, while none is attached, to a map shared by the whole
 * process. The two are never merged: attaching anything, null included, empties the map.
 */
#include "platform/storage/Prefs.h"

#include "platform/storage/KeyValueStore.h"

namespace tf {

namespace {
// Not owned, as nothing here deletes it: the store must outlive its attachment, which ends with
// the next Attach.
KeyValueStore* attached = nullptr;
std::map<std::string, int32_t>& Memory() {
    static std::map<std::string, int32_t> m;
    return m;
}
}  // namespace

void Prefs::Attach(KeyValueStore* store) {
    attached = store;
    Memory().clear();
}

KeyValueStore* Prefs::Attached() { return attached; }

int32_t Prefs::GetInt(const std::string& key, int32_t defaultValue) {
    if (attached) return attached->GetInt(key, defaultValue);
    // Looks the key up without inserting it, so HasKey stays false after a defaulted read.
    auto it = Memory().find(key);
    return it == Memory().end() ? defaultValue : it->second;
}

void Prefs::SetInt(const std::string& key, int32_t value) {
    if (attached)
        attached->SetInt(key, value);
    else
        Memory()[key] = value;
}

bool Prefs::HasKey(const std::string& key) { return attached ? attached->HasKey(key) : Memory().count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
    if (attached)
        attached->DeleteKey(key);
    else
        Memory().erase(key);
}

void Prefs::DeleteAll() {
    if (attached)
        attached->DeleteAll();
    else
        Memory().clear();
}

}  // namespace tf
