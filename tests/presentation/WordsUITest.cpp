// The word display's two stacked texts share one font size: the front one takes the back one's
// size when the display is created, and every frame while asked to follow it.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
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

}  // namespace
}  // namespace tf::presentation_test
