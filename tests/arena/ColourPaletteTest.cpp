// The level colours must stay apart for players with a colour-vision deficiency: the palette is
// passed through the simulations of protanopia, deuteranopia and tritanopia (Machado, Oliveira and
// Fernandes 2009, full severity, applied in linear RGB) and every two colours must still differ by
// a clear CIE76 distance in Lab. Every colour a colour level deals must also have its own symbol.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "arena/ColourSymbols.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

// Two tiles closer than this in Lab read as one colour at a glance on a small screen.
constexpr double kMinDistance = 20;

const fs::path kContent = TILEFALL_CONTENT_DIR;

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb LinearFromHex(const std::string& hex) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) out[i] = Linear(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0);
    return out;
}

Rgb Simulate(const Matrix& m, const Rgb& c) {
    Rgb out{};
    for (int r = 0; r < 3; ++r)
        out[r] = std::clamp(m[r][0] * c[0] + m[r][1] * c[1] + m[r][2] * c[2], 0.0, 1.0);
    return out;
}

// Linear sRGB to CIE Lab under D65.
Rgb Lab(const Rgb& c) {
    const double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
    const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    const double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
    auto f = [](double t) {
        constexpr double d = 6.0 / 29;
        return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Distance(const Rgb& a, const Rgb& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Vision {
    const char* name;
    Matrix m;
};

const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// The smallest distance between two of `colours` (name → hex) as seen with `vision`, and the pair.
double Closest(const std::map<std::string, std::string>& colours, const Matrix& vision, std::string& pair) {
    double best = 1e9;
    for (auto a = colours.begin(); a != colours.end(); ++a)
        for (auto b = std::next(a); b != colours.end(); ++b) {
            const double d =
                Distance(Lab(Simulate(vision, LinearFromHex(a->second))), Lab(Simulate(vision, LinearFromHex(b->second))));
            if (d < best) {
                best = d;
                pair = a->first + "/" + b->first;
            }
        }
    return best;
}

// The colours the colour levels deal (own-colour levels included), each with its hex value.
std::map<std::string, std::string> DealtByColourLevels() {
    const json materials = ReadJson(kContent / "materials.json");
    std::map<std::string, std::string> out;
    for (const auto& file : fs::directory_iterator(kContent / "levels")) {
        if (file.path().extension() != ".json") continue;
        const json level = ReadJson(file.path());
        int kind = -1;
        for (const json& c : level.value("components", json::array()))
            if (c.value("type", "") == "LevelPrefab") kind = c.value("lvlType", 0);
        if (kind != 0 && kind != 2) continue;
        for (const json& c : level["components"])
            if (c.value("type", "") == "PlatformColorChanger")
                for (const json& m : c.value("lvlMaterials", json::array())) {
                    const std::string name = m.get<std::string>();
                    EXPECT_TRUE(materials.contains(name)) << file.path().filename() << ": " << name;
                    if (materials.contains(name)) out[name] = materials[name]["color"].get<std::string>().substr(0, 7);
                }
    }
    return out;
}

TEST(ColourPaletteTest, LevelColoursStayApartUnderEveryCommonDeficiency) {
    const auto colours = DealtByColourLevels();
    ASSERT_GE(colours.size(), 6u) << "the colour levels deal fewer colours than the game has";
    for (const Vision& v : kVisions) {
        std::string pair;
        EXPECT_GE(Closest(colours, v.m, pair), kMinDistance) << v.name << ": " << pair;
    }
}

// The check itself must see the fault it is for: the first palette's red and green, which
// deuteranopes see as one brown, and a pair that only differs in hue along the red-green axis.
TEST(ColourPaletteTest, TheSimulationsMergeColoursThatOnlyNormalVisionTellsApart) {
    std::string pair;
    const std::map<std::string, std::string> redGreen{{"Red", "#E53935"}, {"Green", "#43A047"}};
    EXPECT_GE(Closest(redGreen, kVisions[0].m, pair), 60);
    EXPECT_LT(Closest(redGreen, kVisions[2].m, pair), kMinDistance);
    const std::map<std::string, std::string> blueGreen{{"Blue", "#1E88E5"}, {"Green", "#43A047"}};
    EXPECT_LT(Closest(blueGreen, kVisions[3].m, pair), kMinDistance);
    // White and black stay apart for everyone.
    const std::map<std::string, std::string> greys{{"White", "#FFFFFF"}, {"Black", "#000000"}};
    for (const Vision& v : kVisions) EXPECT_NEAR(Closest(greys, v.m, pair), 100, 0.5) << v.name;
}

TEST(ColourPaletteTest, EveryDealtColourHasASymbolOfItsOwnDrawnInTheContent) {
    std::set<std::string> seen;
    for (const auto& [material, hex] : DealtByColourLevels()) {
        const std::string& symbol = ColourSymbolName(material);
        ASSERT_FALSE(symbol.empty()) << material;
        EXPECT_TRUE(seen.insert(symbol).second) << material << " shares " << symbol;
        EXPECT_TRUE(fs::exists(kContent / "sprites" / (symbol + ".png"))) << symbol;
    }
    EXPECT_TRUE(ColourSymbolName("TileGrey").empty());
    EXPECT_TRUE(ColourSymbolName("").empty());
}

}  // namespace
}  // namespace tf
