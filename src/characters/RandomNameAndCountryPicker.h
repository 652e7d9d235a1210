// Random player names (from the game's names file) and countries (from the flag pictures) for the
// computer runners' name tags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Sprite;

struct RandomPlayerInfo {
    std::string playerName;
    std::string countryName;
    Sprite* countrySprite = nullptr;
};

class RandomNameAndCountryPicker : public Component {
public:
    // The picker created last.
    static Ref<RandomNameAndCountryPicker> Instance;
    std::vector<Sprite*> countries;
    static std::vector<std::string> m_namesList;
    std::optional<std::string> m_textAsset;

    static constexpr const char* kNamesPath = "TextFiles/names";

    const char* TypeName() const override { return "RandomNameAndCountryPicker"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;

    void ReadTextFile();
    RandomPlayerInfo GetRandomPlayerInfo();
    // The same draw, but a name already in `namesInUse` is drawn again from the names not in use,
    // so the runners of one level never share a name; only when every name is taken do names repeat.
    RandomPlayerInfo GetRandomPlayerInfo(const std::vector<std::string>& namesInUse);
    static std::string ToUpperFirstLetter(const std::string& source);
    // Every piece between line feeds, in order; nothing trimmed, a final line feed adds an empty name.
    static std::vector<std::string> SplitLines(const std::string& text);
    // Letters A-Z and a-z only, first one upper-cased: "united_kingdom-2" → "Unitedkingdom".
    static std::string CountryNameFromPicture(const std::string& pictureName);
};

}  // namespace tf
