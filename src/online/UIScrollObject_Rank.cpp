/*
 * Fills one leaderboard row and builds the objects it draws with. Build creates the parts and
 * keeps weak handles to them, and the setting calls write through those handles, so a part that is
 * gone is skipped. When the list gives a row an index, OnChangeIndex looks the entry up on the
 * board of the list's type and passes it to setting, which chooses icon, badge, flag and texts.
 * The entry that matches the board's own data shows local values for nickname and country code.
 */
#include "online/UIScrollObject_Rank.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "online/ServerManager.h"
#include "online/UIVerticalScroll_Rank.h"
#include "platform/DeviceTools.h"
#include "profile/UserManager.h"
#include "ui/MenuKit.h"
#include "ui/UISkin.h"

using engine::Color;
using engine::TextAnchor;

namespace {
constexpr const char* kFlagFormat = "Flag/{0}.png";
constexpr const char* kNoFlag = "Flag/none.png";
/// The medals of places 1 to 3, then the plain disc.
constexpr Color kMedalColors[UIScrollObject_Rank::kRankIconCount] = {
    Color::FromRGBA8(255, 197, 61), Color::FromRGBA8(196, 206, 222), Color::FromRGBA8(214, 140, 84),
    Color::FromRGBA8(70, 82, 132)};

// The cast to unsigned char matters: std::tolower has no defined result for negative values, which
// a plain char can hold for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

template <class T>
void setLabel(const engine::Weak<T>& w, const std::string& text) {
    if (T* t = w.get()) t->text = text;
}

template <class T>
std::string labelOf(const engine::Weak<T>& w) {
    T* t = w.get();
    return t ? t->text : std::string();
}
}  // namespace

// `index` must lie within 0 to kRankIconCount - 1, as the array access is not range-checked. The
// index is stored even when the image is gone, so rankIcon() still answers.
void UIScrollObject_Rank::setRankIcon(int index) {
    m_rankIconIndex = index;
    if (engine::Image* image = m_rankImage.get()) {
        image->sprite = m_rankIcons[index].sprite;
        image->color = m_rankIcons[index].color;
    }
}

// Tries the country's picture first, then kNoFlag. The address is recorded only once its sprite
// has loaded, so it stays empty when neither does.
void UIScrollObject_Rank::setFlag(const std::string& nationalCode) {
    m_flagAddress.clear();
    std::shared_ptr<engine::Sprite> flag;
    if (!nationalCode.empty()) {
        std::string address = kFlagFormat;
        // Swaps the three characters of the marker for the code: "KR" gives "Flag/kr.png".
        address.replace(address.find("{0}"), 3, lower(nationalCode));
        if ((flag = MenuKit::AddressSprite(address))) m_flagAddress = address;
    }
    if (!flag && (flag = MenuKit::AddressSprite(kNoFlag))) m_flagAddress = kNoFlag;
    if (engine::Image* image = m_flagImage.get()) {
        image->sprite = flag;
        image->gameObject()->SetActive(flag != nullptr);
    }
    // Without flag pictures the code itself stands in.
    if (engine::GameObject* tag = m_flagTag.get()) tag->SetActive(!flag);
    setLabel(m_flagCodeText, nationalCode.empty() ? std::string("-") : nationalCode);
}

void UIScrollObject_Rank::setBadge(int type) {
    if (engine::GameObject* badge = m_typeBadge.get()) badge->SetActive(type == ServerManager::Manually);
}

void UIScrollObject_Rank::setting(int type, const Leaderboard::UserData& data) {
    setting(type, data, UIVerticalScroll_Rank::Board(type));
}

// The own entry is recognised by its position alone. Code and nickname then come from the device
// and the UserManager, while the score is still the entry's. Without a board or its myData the
// entry is shown as it came.
void UIScrollObject_Rank::setting(int type, const Leaderboard::UserData& data, const Leaderboard* board) {
    std::string code = data.nationalCode, nickname = data.nickName;
    if (board && board->myData && board->myData->position == data.position) {
        code = DeviceTools::NationalCode();
        if (UserManager* user = UserManager::Instance()) nickname = user->Nickname();
    }
    // Position 1 takes icon 0 and position 3 takes icon 2; position 4, and also 0 or a negative
    // one, takes icon 3, the plain disc.
    const bool medal = data.position >= 1 && data.position < kRankIconCount;
    setRankIcon(medal ? data.position - 1 : kRankIconCount - 1);
    setBadge(type);
    setFlag(code);
    setLabel(m_positionText, std::to_string(data.position));
    setLabel(m_nicknameText, nickname);
    setLabel(m_scoreText, UISkin::WithThousands(data.score));
}

void UIScrollObject_Rank::setting(int type, const std::string& position, const std::string& nickname,
                                  int score, const std::string& nationalCode) {
    setRankIcon(kRankIconCount - 1);
    setBadge(type);
    setFlag(nationalCode);
    setLabel(m_positionText, position.empty() ? std::string("-") : position);
    setLabel(m_nicknameText, nickname);
    setLabel(m_scoreText, UISkin::WithThousands(score));
}

// Leaves the row as it was when it sits outside a ranking list, has a negative index, or when the
// board is absent or shorter than the index.
void UIScrollObject_Rank::OnChangeIndex() {
    auto* list = dynamic_cast<UIVerticalScroll_Rank*>(scroll());
    if (!list || m_index < 0) return;
    const Leaderboard* board = UIVerticalScroll_Rank::Board(list->type);
    if (!board || m_index >= static_cast<int>(board->userList.size())) return;
    setting(list->type, board->userList[static_cast<size_t>(m_index)]);
}

std::string UIScrollObject_Rank::positionText() const {
    return labelOf(m_positionText);
}
std::string UIScrollObject_Rank::nicknameText() const {
    return labelOf(m_nicknameText);
}
std::string UIScrollObject_Rank::scoreText() const {
    return labelOf(m_scoreText);
}
bool UIScrollObject_Rank::typeBadgeShown() const {
    engine::GameObject* badge = m_typeBadge.get();
    return badge && badge->activeSelf();
}

UIScrollObject_Rank* UIScrollObject_Rank::Build(engine::Transform* parent, float width, bool highlighted) {
    const auto& c = UISkin::kColors;
    engine::RectTransform* rt = engine::RectTransform::Create("RankRow", parent, false);
    rt->SetSizeDelta({width, kHeight});
    auto* row = rt->gameObject()->AddComponent<UIScrollObject_Rank>();
    auto disc = engine::Sprite::FromTexture(engine::ProceduralTexture::Circle(64, Color::white()));
    // One white disc serves all four icons; the colour stored beside it makes the medal.
    for (int i = 0; i < kRankIconCount; ++i) row->m_rankIcons[i] = {disc, kMedalColors[i]};

    UISkin::AddImage(UISkin::Box("Back", rt, 0.f, 6.f, width, kHeight - 12.f),
                     {UISkin::Panel().sprite, highlighted ? c.edge : c.well}, true);
    engine::RectTransform* icon = UISkin::Box("RankIcon", rt, 14.f, 14.f, 72.f, 72.f);
    row->m_rankImage = UISkin::AddImage(icon, {disc, kMedalColors[kRankIconCount - 1]}, false);
    row->m_positionText =
        UISkin::AddLabel(UISkin::Fill("Position", icon), "", 30, c.text, TextAnchor::MiddleCenter);

    engine::RectTransform* flag = UISkin::Box("Flag", rt, 100.f, 30.f, 56.f, 40.f);
    row->m_flagImage = UISkin::AddImage(flag, {nullptr, Color::white()}, false);
    // Takes the same rectangle as the flag picture, since setFlag shows just one of the two.
    engine::RectTransform* tag = UISkin::Box("FlagTag", rt, 100.f, 30.f, 56.f, 40.f);
    UISkin::AddImage(tag, {UISkin::Panel().sprite, c.panel}, true);
    row->m_flagCodeText =
        UISkin::AddLabel(UISkin::Fill("Code", tag), "-", 22, c.muted, TextAnchor::MiddleCenter);
    row->m_flagTag = tag->gameObject();

    const float scoreWidth = 170.f;
    // The nickname gets the width left over: a row 700 wide gives 700 - 190 - 170 = 340, starting
    // at 170. The score box then starts at 540 and is 140 wide, ending 20 short of the right edge.
    row->m_nicknameText =
        UISkin::AddLabel(UISkin::Box("Nickname", rt, 170.f, 16.f, width - 190.f - scoreWidth, 68.f), "", 30,
                         c.text, TextAnchor::MiddleLeft);
    engine::RectTransform* badge = UISkin::Box("TypeBadge", rt, width - scoreWidth - 26.f, 34.f, 32.f, 32.f);
    UISkin::AddImage(badge, UISkin::StarOn(), false);
    row->m_typeBadge = badge->gameObject();
    row->m_scoreText =
        UISkin::AddLabel(UISkin::Box("Score", rt, width - scoreWidth + 10.f, 16.f, scoreWidth - 30.f, 68.f),
                         "0", 30, c.gold, TextAnchor::MiddleRight);
    return row;
}
