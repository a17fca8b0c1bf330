#include "game/screens/LeaderboardScreen.h"

#include <algorithm>
#include <functional>
#include <string>

#include "game/art/ScreenArt.h"
#include "game/kit/BuiltScreens.h"
#include "game/screens/LeaderboardGUI.h"
#include "game/kit/UiKit.h"
#include "game/services/Leaderboard.h"
#include "game/services/OnlineBoard.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix {

using namespace uikit;
using platform::Scene;
using platform::SceneObject;
using platform::TextAlignment;

namespace {

// Above the game-over screen it opens from, below the pause and tutorial.
constexpr int kOrderLeaderboard = 35;
constexpr float kRowWidth = 460.0f;
/// How far the highlight reaches past each end of its row.
constexpr float kHighlightMargin = 14.0f;

/// Where the screen's parts go: roomy for the local board alone, packed when the online board
/// shares the card.
struct Layout {
    float cardY, cardHeight;
    float titleY;
    int titleSize;
    float firstRowY, rowHeight;
    // Factor on the row labels' font sizes, applied by Scaled; the title has its own size.
    float textScale;
    float emptyY;
    float closeY, closeSide;
};

// Row i lies at firstRowY - i * rowHeight, so a tenth row is at 215 - 9 * 52 = -253.
constexpr Layout kLocalOnly{20.0f, 690.0f, 305.0f, 50, 215.0f, 52.0f, 1.0f, 60.0f, -380.0f, 110.0f};
// Here a tenth local row ends up at 365 - 9 * 31 = 86, above the online title at 40.
constexpr Layout kWithOnline{42.0f, 795.0f, 405.0f, 36, 365.0f, 31.0f, 0.75f, 230.0f, -415.0f, 90.0f};
// The online part, below the local rows (packed layout only).
constexpr float kOnlineTitleY = 40.0f;
// Online rows use the same step of 31: the tenth is at 2 - 9 * 31 = -277, above the rank line at
// -318. A change to rowHeight must keep both lists clear of what follows them.
constexpr float kOnlineFirstRowY = 2.0f;
// Lies within the height of the online rows, which FetchOnline hides while the loading text shows.
constexpr float kOnlineStatusY = -130.0f;
constexpr float kOnlineRankY = -318.0f;

int Scaled(int fontSize, const Layout& layout) {
    return static_cast<int>(static_cast<float>(fontSize) * layout.textScale + 0.5f);
}

/// A row's root (hidden until filled) at height y with its highlight; the caller adds the labels.
LeaderboardGUI::Row AddRowBase(Scene& scene, SceneObject* parent, const std::string& name, float y, float height) {
    SceneObject* root = AddElement(scene, parent, name, {0.0f, y}, {kRowWidth, height});
    LeaderboardGUI::Row row;
    row.root = root;
    // A clear band of the sky colour, reaching a little past the row so that its rank and score
    // keep off the band's round ends.
    const platform::Vec2 band{kRowWidth + 2.0f * kHighlightMargin, height - 6.0f};
    row.highlight = AddImage(scene, root, "Highlight", CardFace(band), kSky.WithAlpha(0.32f), {0.0f, 0.0f}, band);
    row.highlight->SetPreserveAspect(false);
    row.highlight->Owner().SetActive(false);
    root->SetActive(false);
    return row;
}

LeaderboardGUI::Row AddRow(Scene& scene, SceneObject* frame, int index, const Layout& layout) {
    const float y = layout.firstRowY - layout.rowHeight * static_cast<float>(index);
    LeaderboardGUI::Row row = AddRowBase(scene, frame, "Row" + std::to_string(index + 1), y, layout.rowHeight);
    SceneObject* root = row.root.Get();
    const float h = std::min(40.0f, layout.rowHeight);
    row.rank = AddText(scene, root, "Rank", "", {Scaled(26, layout), kYellow, true, TextAlignment::Left},
                       {-200.0f, 0.0f}, {50.0f, h});
    row.date = AddText(scene, root, "Date", "", {Scaled(20, layout), kMutedInk, false, TextAlignment::Left},
                       {-120.0f, 0.0f}, {120.0f, h});
    row.name = AddText(scene, root, "Name", "", {Scaled(24, layout), kInk, false, TextAlignment::Left}, {40.0f, 0.0f},
                       {180.0f, h});
    row.score = AddText(scene, root, "Score", "", {Scaled(26, layout), kInk, true, TextAlignment::Right},
                        {180.0f, 0.0f}, {100.0f, h});
    return row;
}

LeaderboardGUI::Row AddOnlineRow(Scene& scene, SceneObject* parent, int index, const Layout& layout) {
    const float y = kOnlineFirstRowY - layout.rowHeight * static_cast<float>(index);
    LeaderboardGUI::Row row = AddRowBase(scene, parent, "OnlineRow" + std::to_string(index + 1), y, layout.rowHeight);
    SceneObject* root = row.root.Get();
    const float h = std::min(40.0f, layout.rowHeight);
    row.rank = AddText(scene, root, "Rank", "", {Scaled(26, layout), kYellow, true, TextAlignment::Left},
                       {-200.0f, 0.0f}, {50.0f, h});
    row.name = AddText(scene, root, "Name", "", {Scaled(24, layout), kInk, false, TextAlignment::Left}, {-20.0f, 0.0f},
                       {300.0f, h});
    row.score = AddText(scene, root, "Score", "", {Scaled(26, layout), kInk, true, TextAlignment::Right},
                        {180.0f, 0.0f}, {100.0f, h});
    return row;
}

/// A small labelled button of the online part; its label text, for the screen to rewrite.
platform::Text* AddOnlineButton(Scene& scene, SceneObject* parent, const std::string& name, platform::Vec2 position,
                                float width, const std::string& label, platform::Rgba colour,
                                std::function<void()> click) {
    platform::Button* button = AddButton(scene, parent, name, ButtonShape::Wide, position, {width, 38.0f},
                                         {colour, nullptr, label, kNavy, 18});
    button->AddClickHandler(std::move(click));
    SceneObject* labelObject = button->Owner().FindChild("Label");
    return labelObject ? labelObject->GetComponent<platform::Text>() : nullptr;
}

/// Either side of the title: this month or all time, the top list or the lines around the
/// player; either side of the rank line: the previous and the next ten.
void AddOnlineButtons(Scene& scene, SceneObject* root, LeaderboardGUI& board) {
    board.online.seasonLabel = AddOnlineButton(scene, root, "OnlineSeasonButton", {-180.0f, kOnlineTitleY}, 100.0f,
                                               "Month", kYellow, Calls(&board, &LeaderboardGUI::OnSeasonButtonClick));
    board.online.aroundLabel = AddOnlineButton(scene, root, "OnlineAroundButton", {180.0f, kOnlineTitleY}, 100.0f,
                                               "Around me", kPink, Calls(&board, &LeaderboardGUI::OnAroundButtonClick));
    AddOnlineButton(scene, root, "OnlinePrevButton", {-205.0f, kOnlineRankY}, 50.0f, "<", kYellow,
                    Calls(&board, &LeaderboardGUI::OnPrevPageButtonClick));
    AddOnlineButton(scene, root, "OnlineNextButton", {205.0f, kOnlineRankY}, 50.0f, ">", kYellow,
                    Calls(&board, &LeaderboardGUI::OnNextPageButtonClick));
    board.online.previous = root->FindChild("OnlinePrevButton");
    board.online.next = root->FindChild("OnlineNextButton");
    if (SceneObject* button = board.online.previous.Get()) button->SetActive(false);
    if (SceneObject* button = board.online.next.Get()) button->SetActive(false);
}

/// The online part under the local rows: its title and buttons, ten rows, the status and the
/// rank lines.
void AddOnlinePart(Scene& scene, SceneObject* frame, LeaderboardGUI& board, const Layout& layout) {
    SceneObject* root = AddElement(scene, frame, "Online", {0.0f, 0.0f}, {kRowWidth, 2.0f * -kOnlineRankY});
    board.online.root = root;
    board.online.title =
        AddText(scene, root, "OnlineTitleText", "", {24, kYellow, true}, {0.0f, kOnlineTitleY}, {250.0f, 40.0f});
    for (int i = 0; i < OnlineBoard::kTopCount; ++i) board.online.rows.push_back(AddOnlineRow(scene, root, i, layout));
    board.online.status =
        AddText(scene, root, "OnlineStatusText", "", {24, kMutedInk}, {0.0f, kOnlineStatusY}, {440.0f, 40.0f});
    board.online.rank =
        AddText(scene, root, "OnlineRankText", "", {20, kInk, true}, {0.0f, kOnlineRankY}, {360.0f, 32.0f});
    AddOnlineButtons(scene, root, board);
    root->SetActive(false);
}

}  // namespace

void LeaderboardScreen::Build(Scene& scene, const ScreenArt& art, BuiltScreens& /*built*/) {
    // The online board is set up (or not) at start-up, before any scene is built.
    const bool online = OnlineBoard::Configured();
    const Layout& layout = online ? kWithOnline : kLocalOnly;
    const ScreenParts screen = AddScreen(scene, "LeaderboardGUI", kOrderLeaderboard, 0.85f);
    auto* card = AddImage(scene, screen.frame, "Card", CardFace({500.0f, layout.cardHeight}), kCard,
                          {0.0f, layout.cardY}, {500.0f, layout.cardHeight});
    card->SetPreserveAspect(false);
    AddText(scene, screen.frame, "Title", "BEST SCORES", {layout.titleSize, kYellow, true}, {0.0f, layout.titleY},
            {460.0f, static_cast<float>(layout.titleSize) + 20.0f});
    auto* board = screen.root->AddComponent<LeaderboardGUI>();
    // The screen starts hidden, so its behaviour is created only when first shown: the board
    // reaches it through this.
    LeaderboardGUI::instance = board;
    for (int i = 0; i < Leaderboard::kShownScores; ++i) board->rows.push_back(AddRow(scene, screen.frame, i, layout));
    board->emptyText = AddText(scene, screen.frame, "EmptyText", "No scores yet: finish a run!", {26, kMutedInk},
                               {0.0f, layout.emptyY}, {440.0f, 40.0f});
    if (online) AddOnlinePart(scene, screen.frame, *board, layout);
    AddButton(scene, screen.frame, "CloseLeaderboardButton", ButtonShape::Round, {0.0f, layout.closeY},
              {layout.closeSide, layout.closeSide}, {kPink, art.close, ""})
        ->AddClickHandler(Calls(board, &LeaderboardGUI::OnCloseButtonClick));
    // Watches the player's best run in a window of its own; shown while there is one.
    platform::Button* watch = AddButton(scene, screen.frame, "WatchButton", ButtonShape::Wide, {-170.0f, layout.closeY},
                                        {130.0f, layout.closeSide * 0.7f}, {kYellow, nullptr, "WATCH", kNavy, 26});
    watch->AddClickHandler(Calls(board, &LeaderboardGUI::OnWatchButtonClick));
    board->watchButton = &watch->Owner();
    // Watches the online #1's verified run, downloaded from the board; shown while there is one.
    if (online) {
        platform::Button* watchTop =
            AddButton(scene, screen.frame, "WatchTopButton", ButtonShape::Wide, {170.0f, layout.closeY},
                      {130.0f, layout.closeSide * 0.7f}, {kPink, nullptr, "WATCH #1", kNavy, 26});
        watchTop->AddClickHandler(Calls(board, &LeaderboardGUI::OnWatchTopButtonClick));
        board->watchTopButton = &watchTop->Owner();
        watchTop->Owner().SetActive(false);
    }
}

}  // namespace vellix
