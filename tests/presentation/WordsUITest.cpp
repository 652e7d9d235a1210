// The word display's two stacked texts share one font size: the front one takes the back one's
// size when the display is created, and every frame while asked to follow it; and the progress in
// front lies letter on letter over the target word behind, wherever the target is aligned.
#include <gtest/gtest.h>

#include "platform/render/GlyphAtlas.h"

#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/PresentationKit.h"
#include "presentation/WordsUI.h"

namespace tf::presentation_test {
namespace {

class WordsUITest : public ::testing::Test {
protected:
    // Built switched off, so that the component wakes with its texts set, as from a template.
    WordsUI* Display(bool isUpdating) {
        GameObject* root = scene.CreateGameObject("Word");
        root->SetActive(false);
        back = scene.CreateGameObject("Back", root)->AddComponent<Text>();
        front = scene.CreateGameObject("Front", root)->AddComponent<Text>();
        back->fontSize = 72;
        front->fontSize = 30;
        auto* words = root->AddComponent<WordsUI>();
        words->BackgroundText = back;
        words->ForegroundText = front;
        words->isUpdating = isUpdating;
        root->SetActive(true);
        return words;
    }

    Scene scene;
    Text* back = nullptr;
    Text* front = nullptr;
};

TEST_F(WordsUITest, FrontTakesTheBackSizeAtCreationAndFollowsOnlyWhileUpdating) {
    struct Row {
        bool isUpdating;
        float afterChange;
    };
    const Row rows[] = {{false, 72}, {true, 55}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.isUpdating);
        Display(r.isUpdating);
        EXPECT_FLOAT_EQ(front->fontSize, 72);
        back->fontSize = 55;
        scene.Frame(1.0f / 60);
        EXPECT_FLOAT_EQ(front->fontSize, r.afterChange);
    }
}

TEST_F(WordsUITest, MissingTextLeavesTheOtherAlone) {
    WordsUI* words = Display(true);
    words->BackgroundText = nullptr;
    front->fontSize = 40;
    scene.Frame(1.0f / 60);
    EXPECT_FLOAT_EQ(front->fontSize, 40);
}

// Canvas x of the left edge of each glyph a text shows, laid out in its rectangle as drawn.
std::vector<float> GlyphLefts(const Text& t) {
    const RectTransform* rt = t.GetComponent<RectTransform>();
    Vector2 min, size;
    rt->CanvasRect(min, size);
    float w = 0, h = 0;
    const GlyphAtlas& font = GlyphAtlas::Shared(t.fontStyle == FontStyle::Bold);
    font.Measure(t.text, w, h, t.upperCase);
    const float px = std::min(t.fontSize, w > 0 ? size.x / w : t.fontSize);  // shrunk to fit, as drawn
    std::vector<GlyphQuad> quads;
    font.Layout(t.text, quads, t.Placement(size / px));
    std::vector<float> lefts;
    for (const GlyphQuad& q : quads) lefts.push_back(min.x + size.x * 0.5f + q.min.x * px);
    return lefts;
}

TEST_F(WordsUITest, TheProgressLiesLetterOnLetterOverTheTarget) {
    struct Row {
        const char* target;
        const char* progress;
        TextAnchor alignment;
    };
    // The last word is too wide for its rectangle: both are shown shrunk alike.
    const Row rows[] = {{"CAT", "ca", TextAnchor::MiddleCenter},
                        {"FISH", "fis", TextAnchor::MiddleRight},
                        {"MOON", "m", TextAnchor::UpperLeft},
                        {"WATERMELON", "water", TextAnchor::MiddleCenter}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target);
        WordsUI* words = Display(true);
        words->GetGameObject()->AddComponent<RectTransform>()->sizeDelta = {560, 130};
        auto* backRect = back->GetGameObject()->AddComponent<RectTransform>();
        backRect->sizeDelta = {560, 130};
        backRect->anchoredPosition = {-40, 0};
        front->GetGameObject()->AddComponent<RectTransform>()->sizeDelta = {200, 50};  // wherever it was authored
        back->fontSize = 90;
        back->alignment = r.alignment;
        front->upperCase = true;
        back->text = r.target;
        front->text = r.progress;
        scene.Frame(1.0f / 60);
        const std::vector<float> under = GlyphLefts(*back), over = GlyphLefts(*front);
        ASSERT_EQ(over.size(), std::string(r.progress).size());
        ASSERT_GE(under.size(), over.size());
        for (size_t i = 0; i < over.size(); ++i) EXPECT_NEAR(over[i], under[i], 0.5f) << "letter " << i;
    }
}

}  // namespace
}  // namespace tf::presentation_test
