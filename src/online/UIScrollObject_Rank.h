#pragma once
// One row of a leaderboard: rank icon and position, the player's flag, nickname and score, and
// for the star ranking its badge. The rows of the ranking list fill themselves from the list's
// leaderboard; the ranking popup's own row is the same component outside any list.
//
// The rank icons are the medals of places 1 to kRankIconCount - 1 and a plain disc for every
// other place (and the placeholder). A flag is the sprite "Flag/{code}.png" (code in lower case),
// else "Flag/none.png"; a build with neither shows the code in a small tag.

#include <array>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Weak.h"
#include "online/Leaderboard.h"
#include "ui/UIScrollObject.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
struct Sprite;
}  // namespace engine

class UIScrollObject_Rank : public UIScrollObject {
  public:
    static constexpr int kRankIconCount = 4;
    static constexpr const char* kPlaceholderPosition = "-----";
    /// Row height in canvas units.
    static constexpr float kHeight = 100.f;

    struct RankIcon {
        std::shared_ptr<engine::Sprite> sprite;
        engine::Color color = engine::Color::white();
    };
    std::array<RankIcon, kRankIconCount> m_rankIcons;

    engine::Weak<engine::Image> m_rankImage, m_flagImage;
    engine::Weak<engine::Text> m_positionText, m_nicknameText, m_scoreText, m_flagCodeText;
    engine::Weak<engine::GameObject> m_typeBadge, m_flagTag;

    /// Shows `data` of leaderboard `type` (ServerManager::LeaderboardType). The player's own
    /// place shows the device's national code and the current nickname.
    void setting(int type, const Leaderboard::UserData& data);
    /// The same against `board`'s own entry (the previous round's board, say).
    void setting(int type, const Leaderboard::UserData& data, const Leaderboard* board);
    /// The own row without a place: the plain icon, `position` ("-" when empty), the nickname,
    /// `score` and the flag of `nationalCode`.
    void setting(int type, const std::string& position, const std::string& nickname, int score,
                 const std::string& nationalCode);

    /// Fills the row from the list's leaderboard (only rows that exist).
    void OnChangeIndex() override;

    /// Texts shown now, for tests and pictures.
    std::string positionText() const;
    std::string nicknameText() const;
    std::string scoreText() const;
    /// The rank icon in use (0 .. kRankIconCount - 1).
    int rankIcon() const { return m_rankIconIndex; }
    /// The flag's sprite address in use ("" when the tag stands in).
    const std::string& flagAddress() const { return m_flagAddress; }
    bool typeBadgeShown() const;

    /// A row `width` wide under `parent`, its pictures made here.
    static UIScrollObject_Rank* Build(engine::Transform* parent, float width, bool highlighted);

  private:
    void setRankIcon(int index);
    void setFlag(const std::string& nationalCode);
    void setBadge(int type);

    int m_rankIconIndex = kRankIconCount - 1;
    std::string m_flagAddress;
};
