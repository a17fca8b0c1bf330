#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/services/ScoreTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vellix {

/// The local leaderboard screen, opened over the game-over screen: the best ten scores, each row
/// with its rank, date, the player's name and the score, the run just finished highlighted. Its
/// close button hides it again.
class LeaderboardGUI : public platform::Behaviour {
public:
    /// The labels and highlight of one row.
    struct Row {
        platform::Ref<platform::SceneObject> root;
        platform::Ref<platform::Text> rank;
        platform::Ref<platform::Text> date;
        platform::Ref<platform::Text> name;
        platform::Ref<platform::Text> score;
        platform::Ref<platform::Image> highlight;
    };

    /// The screen of this scene; null while none is built.
    static inline platform::Ref<LeaderboardGUI> instance;

    std::vector<Row> rows;
    /// Shown when there is no score yet.
    platform::Ref<platform::Text> emptyText;

    void OnCreate() override { instance = this; }

    /// Fills the rows from scores (best first) and shows the screen; the row whose id is
    /// highlightId is highlighted.
    void Open(const std::vector<platform::ScoreRow>& scores, std::optional<std::int64_t> highlightId);
    /// Hides the screen.
    void OnCloseButtonClick();

    /// The date of a score as the rows show it: the local calendar day, "2026-01-31".
    static std::string DateText(std::int64_t unixTime);

private:
    void Fill(Row& row, int rank, const platform::ScoreRow* score, bool highlighted);
};

}  // namespace vellix
