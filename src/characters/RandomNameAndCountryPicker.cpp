/*
 * Fills a static name list from a text resource on waking, then hands out random pairs of a name
 * and a flag picture, with the country name spelled from the picture's own name. Awake has to run
 * before a draw, or the name comes back empty; the flags come from the reflected field instead.
 * Draws use the global random source, so each one moves the sequence its other users see.
 */
#include "characters/RandomNameAndCountryPicker.h"

#include <algorithm>
#include <cctype>

#include "platform/assets/Assets.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace tf {

Ref<RandomNameAndCountryPicker> RandomNameAndCountryPicker::Instance;
std::vector<std::string> RandomNameAndCountryPicker::m_namesList;

void RandomNameAndCountryPicker::Reflect(FieldReader& f) { f.Field("countries", countries); }

void RandomNameAndCountryPicker::Awake() {
    Instance = Ref<RandomNameAndCountryPicker>(this);
    // Dropping the old text first means a failed load ends with an empty name list, not with names
    // kept from an earlier picker.
    m_textAsset.reset();
    std::string text;
    if (const Assets* assets = Assets::Current(); assets && assets->LoadText(kNamesPath, text))
        m_textAsset = std::move(text);
    else
        Log::Warning(std::string("RandomNameAndCountryPicker - no text resource at ") + kNamesPath);
    ReadTextFile();
}

std::vector<std::string> RandomNameAndCountryPicker::SplitLines(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        // The rest is pushed even when empty: "Ann\nBob\n" gives "Ann", "Bob" and "", and an empty
        // text still gives one empty name.
        if (end == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void RandomNameAndCountryPicker::ReadTextFile() {
    m_namesList = m_textAsset ? SplitLines(*m_textAsset) : std::vector<std::string>{};
}

std::string RandomNameAndCountryPicker::ToUpperFirstLetter(const std::string& source) {
    if (source.empty()) return {};
    std::string out = source;
    // toupper is undefined for negative values other than EOF, so a char above 127 must pass
    // through unsigned char.
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string RandomNameAndCountryPicker::CountryNameFromPicture(const std::string& pictureName) {
    std::string letters;
    for (char c : pictureName)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) letters.push_back(c);
    return ToUpperFirstLetter(letters);
}

RandomPlayerInfo RandomNameAndCountryPicker::GetRandomPlayerInfo() {
    RandomPlayerInfo info;
    Random& source = Random::Global();
    if (!countries.empty()) {
        Sprite* picture = countries[static_cast<size_t>(source.Range(0, static_cast<int>(countries.size())))];
        info.countrySprite = picture;
        // A null entry in the list still uses up a draw and yields an empty country name.
        info.countryName = picture ? CountryNameFromPicture(picture->name) : std::string();
    }
    if (!m_namesList.empty())
        info.playerName = m_namesList[static_cast<size_t>(source.Range(0, static_cast<int>(m_namesList.size())))];
    return info;
}

RandomPlayerInfo RandomNameAndCountryPicker::GetRandomPlayerInfo(const std::vector<std::string>& namesInUse) {
    RandomPlayerInfo info = GetRandomPlayerInfo();
    const auto inUse = [&](const std::string& candidate) {
        return std::find(namesInUse.begin(), namesInUse.end(), candidate) != namesInUse.end();
    };
    if (m_namesList.empty() || !inUse(info.playerName)) return info;
    // The first draw stays as it is whenever it is free, so a level whose names do not collide
    // gets the very names (and draws) it always got; a clash costs one more draw.
    std::vector<const std::string*> free;
    // Repeated names count once here: with Ann, Ann, Bob, Cy and Cy in use, Ann and Bob get equal
    // chances. The pointers stay valid because the list is not changed meanwhile.
    for (const std::string& candidate : m_namesList) {
        if (inUse(candidate)) continue;
        if (std::none_of(free.begin(), free.end(), [&](const std::string* f) { return *f == candidate; }))
            free.push_back(&candidate);
    }
    if (free.empty()) return info;
    // Only the name is replaced; the flag and country of the first draw stay.
    info.playerName = *free[static_cast<size_t>(Random::Global().Range(0, static_cast<int>(free.size())))];
    return info;
}

}  // namespace tf
