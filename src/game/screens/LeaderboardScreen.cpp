#include "game/screens/LeaderboardScreen.h"

#include <string>

#include "game/art/ScreenArt.h"
#include "game/scene/ScreensBuilder.h"
#include "game/screens/LeaderboardGUI.h"
#include "game/screens/UiKit.h"
#include "game/services/Leaderboard.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vellix {

using namespace uikit;
using platform::Scene;
using platform::SceneObject;
using platform::TextAlignment;

namespace {

// Above the game-over screen it opens from, below the pause and tutorial.
constexpr int kOrderLeaderboard = 35;
constexpr float kRowHeight = 52.0f;
constexpr float kFirstRowY = 215.0f;
constexpr float kRowWidth = 460.0f;

LeaderboardGUI::Row AddRow(Scene& scene, SceneObject* frame, int index) {
    const float y = kFirstRowY - kRowHeight * static_cast<float>(index);
    SceneObject* root = AddElement(scene, frame, "Row" + std::to_string(index + 1), {0.0f, y}, {kRowWidth, kRowHeight});
    LeaderboardGUI::Row row;
    row.root = root;
    row.highlight = AddImage(scene, root, "Highlight", CardFace({kRowWidth, kRowHeight - 6.0f}), kYellow.WithAlpha(0.28f),
                             {0.0f, 0.0f}, {kRowWidth, kRowHeight - 6.0f});
    row.highlight->SetPreserveAspect(false);
    row.highlight->Owner().SetActive(false);
    row.rank = AddText(scene, root, "Rank", "", {26, kYellow, true, TextAlignment::Left}, {-200.0f, 0.0f}, {50.0f, 40.0f});
    row.date = AddText(scene, root, "Date", "", {20, kMutedInk, false, TextAlignment::Left}, {-120.0f, 0.0f}, {120.0f, 40.0f});
    row.name = AddText(scene, root, "Name", "", {24, kInk, false, TextAlignment::Left}, {40.0f, 0.0f}, {180.0f, 40.0f});
    row.score = AddText(scene, root, "Score", "", {26, kInk, true, TextAlignment::Right}, {180.0f, 0.0f}, {100.0f, 40.0f});
    root->SetActive(false);
    return row;
}

}  // namespace

void LeaderboardScreen::Build(Scene& scene, const ScreenArt& art, BuiltScreens& /*built*/) {
    const ScreenParts screen = AddScreen(scene, "LeaderboardGUI", kOrderLeaderboard, 0.85f);
    auto* card = AddImage(scene, screen.frame, "Card", CardFace({500.0f, 690.0f}), kCard, {0.0f, 20.0f}, {500.0f, 690.0f});
    card->SetPreserveAspect(false);
    AddText(scene, screen.frame, "Title", "BEST SCORES", {50, kYellow, true}, {0.0f, 305.0f}, {460.0f, 70.0f});
    auto* board = screen.root->AddComponent<LeaderboardGUI>();
    // The screen starts hidden, so its behaviour is created only when first shown: the board
    // reaches it through this.
    LeaderboardGUI::instance = board;
    for (int i = 0; i < Leaderboard::kShownScores; ++i) board->rows.push_back(AddRow(scene, screen.frame, i));
    board->emptyText = AddText(scene, screen.frame, "EmptyText", "No scores yet: finish a run!", {26, kMutedInk},
                               {0.0f, 60.0f}, {440.0f, 40.0f});
    AddButton(scene, screen.frame, "CloseLeaderboardButton", ButtonShape::Round, {0.0f, -380.0f}, {110.0f, 110.0f},
              {kPink, art.close, ""})
        ->AddClickHandler(Calls(board, &LeaderboardGUI::OnCloseButtonClick));
}

}  // namespace vellix
