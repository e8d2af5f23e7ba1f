/*
 * Keeps the stage screen in step with the game scene. While enabled it listens to turn, status,
 * score, continue and ball-item events, and turns them into labels, usable buttons, stars and the
 * panel shown at the bottom. Button handlers pass the player's choices back to the scene, the
 * user's settings or a popup. Fast-forward is worked out again on each update and status change,
 * and OnDisable() both removes the listeners and returns the application to ordinary speed.
 */
#include "stage/screen/InGameScene.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "platform/PlayerPrefs.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/aim/Guide.h"
#include "stage/balls/BallData.h"
#include "stage/data/StageData.h"
#include "stage/items/ItemButton.h"
#include "stage/screen/BlockPalette.h"
#include "stage/screen/PausePopup.h"
#include "ui/AudioManager.h"
#include "ui/Localization.h"
#include "ui/NoticePopup.h"
#include "ui/UIManager.h"

namespace {
constexpr int kStageText = 2012;
constexpr int kLinesText = 2013;
constexpr int kSignInText = 3009;
constexpr int kProgressSteps = 30;

// Starts fast and slows towards the end: t = 0.5 gives 0.75. Input outside 0 to 1 is clamped.
float easeOut(float t) {
    float u = 1.f - std::clamp(t, 0.f, 1.f);
    return 1.f - u * u;
}

void setUsable(const engine::Weak<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->SetInteractable(on);
}

void setShown(const engine::Weak<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->gameObject()->SetActive(on);
}

// Looks at the button's own active flag, not its parents', so it still answers correctly when the
// surrounding panel is inactive.
bool isShown(const engine::Weak<engine::Button>& b) {
    engine::Button* button = b.get();
    return button && button->gameObject()->activeSelf();
}

// Without a Localization the bare value is shown, so the number is not lost.
std::string textOf(int id, engine::Text* label, const std::string& value) {
    Localization* loc = Localization::Instance();
    return loc ? loc->GetFormat(id, label, value) : value;
}
}  // namespace

// ---- life ---------------------------------------------------------------------------------------------

void InGameScene::OnEnable() {
    // The handlers capture a plain `this`, and passing `this` as the owner is what lets
    // RemoveAll(this) find them again. Each event added here needs its counterpart in OnDisable(),
    // or it would call into a disabled or destroyed screen, and enabling twice would register it
    // twice.
    if (UserManager* user = UserManager::Instance())
        user->OnLeaderboardInitialized.Add([this] { OnLeaderboardInitializedEvent(); }, this);
    GameScene* g = GameScene::Instance();
    if (g) {
        g->OnChangeTurn.Add([this](int turn, bool isUndo) { changeTurn(turn, isUndo); }, this);
        g->OnChangeStatus.Add([this](GameStatus s) { changeEvent(s); }, this);
        g->OnContinued.Add([this] { continuedEvent(); }, this);
        g->OnChangeScore.Add([this](int score) { changeScoreEvent(score); }, this);
        if (BallData* balls = g->ballData.get())
            balls->itemEvent.Add([this](bool isUsing) { ballItemEvent(isUsing); }, this);
        // The stage recentres this slider when a joystick aim ends or slides off.
        g->joystickSlider = slider;
    }
    UserManager* user = UserManager::Instance();
    // Guide type 0, or no user at all, means the line is shown. The false argument keeps the click
    // sound out, since the player pressed nothing.
    if (!user || user->GuideType() == 0)
        OnGuideLine(false);
    else
        OffGuideLine(false);
    SetProgress(0.f);
    bool drawScore = StageData::IsDrawScore();
    if (engine::GameObject* o = scoreObject.get()) o->SetActive(drawScore);
    m_shownScore = g ? g->m_score : 0;
    if (engine::Text* t = scoreText.get()) t->text = scoreLabel();
    if (engine::Text* t = stageText.get()) t->text = stageLabel();
    setUsable(rankingButton, leaderboardsReady());
    refresh();
}

void InGameScene::OnDisable() {
    if (UserManager* user = UserManager::Existing()) user->OnLeaderboardInitialized.RemoveAll(this);
    if (GameScene* g = GameScene::Instance()) {
        g->OnChangeTurn.RemoveAll(this);
        g->OnChangeStatus.RemoveAll(this);
        g->OnContinued.RemoveAll(this);
        g->OnChangeScore.RemoveAll(this);
        if (BallData* balls = g->ballData.get()) balls->itemEvent.RemoveAll(this);
    }
    // The fast-forward belongs to this screen's volley.
    if (m_appliedFastForward != 1)
        if (engine::Application* app = engine::Application::Current()) app->SetFramesPerTick(1);
    m_appliedFastForward = 1;
}

void InGameScene::Start() {
    // Nothing to take back before the first turn; a resumed stage keeps the undo it had.
    GameScene* g = GameScene::Instance();
    ItemButtonSetting(Item::Type::Undo, g && g->m_oldBackup.has_value());
    // The field is built by now: it takes the player's block palette.
    if (BlockPalette::IsColorBlind()) BlockPalette::Apply();
}

void InGameScene::Update() {
    applyFastForward();
}

// ---- the flow's calls ----------------------------------------------------------------------------------

void InGameScene::SetProgress(float fraction) {
    float p = std::clamp(fraction, 0.f, 1.f);
    if (p < m_progress) {
        StopCoroutine(m_progressRoutine);
        m_progress = p;
        followStars();
    } else if (p > m_progress) {
        StopCoroutine(m_progressRoutine);
        if (gameObject()->activeInHierarchy()) {
            m_progressRoutine = StartCoroutine(progressRoutine(m_progress, p));
        } else {
            m_progress = p;
            followStars();
        }
    }
    refresh();
}

engine::Routine InGameScene::progressRoutine(float from, float to) {
    for (int i = 1; i <= kProgressSteps; ++i) {
        co_await engine::WaitForSeconds(StageData::Frame);
        // From 0 to 0.6, step 15 of 30 shows 0.6 * 0.75 = 0.45. Writing the member on each step
        // lets a later SetProgress() carry on from the visible value.
        m_progress = from + (to - from) * easeOut(static_cast<float>(i) / kProgressSteps);
        followStars();
        refresh();
    }
    // Sets the exact target, free of the rounding in the interpolation.
    m_progress = to;
    followStars();
    refresh();
    // Behind the result popup the bar's effects rest.
    GameScene* g = GameScene::Instance();
    // This has to follow the last followStars(), which would switch the effects on again.
    UIManager* ui = UIManager::Instance();
    if (g && ui && g->status() == GameStatus::RESULT && ui->IsAlreadyPopup())
        for (auto& fx : starParticle)
            if (engine::ParticleSystem* p = fx.get()) p->gameObject()->SetActive(false);
}

void InGameScene::followStars() {
    for (size_t i = 0; i < 3; ++i) {
        // The small tolerance lights a star when rounding leaves the progress a hair under its
        // mark.
        bool on = m_progress >= kStarAt[i] - 1e-4f;
        if (engine::Image* img = starImages[i].get()) img->gameObject()->SetActive(on);
        if (engine::ParticleSystem* p = starParticle[i].get()) {
            // Plays just on the change from hidden to shown; this runs on each animation step and
            // would otherwise keep restarting the effect.
            if (on && !p->gameObject()->activeSelf()) {
                p->gameObject()->SetActive(true);
                p->Play();
            } else if (!on) {
                p->gameObject()->SetActive(false);
            }
        }
    }
}

int InGameScene::litStars() const {
    int n = 0;
    for (const auto& img : starImages)
        if (engine::Image* i = img.get(); i && i->gameObject()->activeSelf()) ++n;
    return n;
}

// An active screen shows the gain for a second and then takes the scene's total. An inactive one
// cannot wait for that, so it adds the gain to the shown score right away.
void InGameScene::AddTurnValue(int turnScore) {
    if (!StageData::IsDrawScore()) return;
    if (gameObject()->activeInHierarchy())
        StartCoroutine(turnValueRoutine(turnScore));
    else
        changeScoreEvent(m_shownScore + turnScore);
}

// The one-second wait applies to a turn without score as well, and m_isDrawTurnValue stays true
// throughout it.
engine::Routine InGameScene::turnValueRoutine(int score) {
    m_isDrawTurnValue = true;
    if (score != 0) {
        if (engine::Text* t = turnScoreText.get()) {
            t->text = "+" + std::to_string(score);
            t->gameObject()->SetActive(true);
        }
        if (AudioManager* audio = AudioManager::Instance())
            audio->Play("Stage_TurnScore", true, 0.1f, false, 0.5f, false);
    }
    co_await engine::WaitForSeconds(1.f);
    if (score != 0) {
        // Sends the scene's full score rather than the gain, so the label ends up at the true
        // total however many gains overlapped. The event reaches this screen's own
        // changeScoreEvent() too.
        if (GameScene* g = GameScene::Instance()) g->OnChangeScore.Invoke(g->m_score);
        if (engine::ParticleSystem* p = scoreParticle.get()) p->Play();
        if (engine::Text* t = turnScoreText.get()) t->gameObject()->SetActive(false);
    }
    m_isDrawTurnValue = false;
}

void InGameScene::SetRemainLineText(int lines) {
    m_remainLines = lines;
    if (engine::Text* t = remainLineText.get()) t->text = linesLabel();
    refresh();
}

void InGameScene::setComboText(int count) {
    m_combo = count;
}

void InGameScene::ActiveBonusUI(int index, bool on) {
    // There are two banners, 0 and 1; other indexes are ignored before they can reach the arrays.
    if (index < 0 || index > 1) return;
    m_bonus[index] = on;
    if (engine::GameObject* b = bonusBanners[static_cast<size_t>(index)].get()) b->SetActive(on);
    refresh();
}

// Panels are moved rather than deactivated, so their buttons keep their state while out of view.
// An index that matches no panel moves them all out.
void InGameScene::showPanel(int index) {
    m_shownPanel = index;
    for (size_t i = 0; i < downSet.size(); ++i)
        if (engine::RectTransform* rt = downSet[i].get())
            rt->SetAnchoredPosition(static_cast<int>(i) == index ? panelInView : panelOutOfView);
}

// WAIT shows panel 0 and LAUNCH panel 1 whatever the touch type. AIM shows panel 2, or 3 with the
// joystick, and the remaining statuses show 0, or 3 with the joystick.
void InGameScene::DownButtonSetup(GameStatus status) {
    GameScene* g = GameScene::Instance();
    bool joystick = g && g->touchType() == TouchType::JOYSTICK;
    if (status == GameStatus::WAIT) {
        showPanel(0);
    } else if (status == GameStatus::LAUNCH) {
        showPanel(1);
    } else if (status == GameStatus::AIM) {
        if (!joystick) {
            showPanel(2);
        } else {
            showPanel(3);
            // While a joystick aim is running, the guide and joystick-off buttons make way for the
            // cancel button.
            setShown(onGuideLineButtons.back(), false);
            setShown(offGuideLineButtons.back(), false);
            setShown(cancelButton, true);
            setShown(offJoystickButton, false);
        }
    } else if (!joystick) {
        showPanel(0);
    } else {
        showPanel(3);
        // The last guide buttons were hidden during the aim and no longer tell which one was
        // showing, so their state is copied from the first pair, which the aim leaves alone.
        setShown(onGuideLineButtons.back(), isShown(onGuideLineButtons.front()));
        setShown(offGuideLineButtons.back(), isShown(offGuideLineButtons.front()));
        setShown(cancelButton, false);
        setShown(offJoystickButton, true);
    }
    refresh();
}

// ---- events ---------------------------------------------------------------------------------------------

void InGameScene::changeTurn(int, bool isUndo) {
    if (!isUndo) ItemButtonSetting(Item::Type::Undo, true);
}

// Undo stays off after a continue until changeTurn() reports the next ordinary turn.
void InGameScene::continuedEvent() {
    ItemButtonSetting(Item::Type::Undo, false);
}

// The top buttons work in IDLE alone. Speed is adjusted here too, so a status change takes effect
// without waiting for the next Update().
void InGameScene::changeEvent(GameStatus status) {
    setTopButtons(status == GameStatus::IDLE);
    applyFastForward();
}

void InGameScene::setTopButtons(bool usable) {
    setUsable(storeButton, usable);
    setUsable(bonusButton, usable);
    setUsable(optionButton, usable);
    setUsable(rankingButton, usable && leaderboardsReady());
}

// The option button answers for the group because it has no further condition, unlike the ranking
// button, which also depends on the leaderboards.
bool InGameScene::topButtonsUsable() const {
    engine::Button* b = optionButton.get();
    return b && b->interactable();
}

void InGameScene::ballItemEvent(bool isUsing) {
    ItemButtonSetting(Item::Type::Ball, !isUsing);
}

void InGameScene::changeScoreEvent(int score) {
    m_shownScore = score;
    if (engine::Text* t = scoreText.get()) t->text = scoreLabel();
    refresh();
}

// This can arrive in the middle of a volley, so the status is checked as well; if it is not IDLE
// yet, setTopButtons() enables the button when it becomes so.
void InGameScene::OnLeaderboardInitializedEvent() {
    GameScene* g = GameScene::Instance();
    setUsable(rankingButton, g && g->status() == GameStatus::IDLE && leaderboardsReady());
}

bool InGameScene::leaderboardsReady() const {
    UserManager* user = UserManager::Instance();
    return user && user->IsLeaderboardInitialized();
}

// The state is remembered even when the button itself is missing, and itemButtonActive() answers
// from that record. Both arrays are read with the same index, so itemButtons must be at least as
// long as m_itemActive.
void InGameScene::ItemButtonSetting(Item::Type type, bool isActive) {
    auto index = static_cast<size_t>(type);
    if (index >= m_itemActive.size()) return;
    m_itemActive[index] = isActive;
    // The disabled look (the icon greyed too) comes with the button's state.
    if (ItemButton* button = itemButtons[index].get()) button->SetInteractable(isActive);
}

bool InGameScene::itemButtonActive(Item::Type type) const {
    auto index = static_cast<size_t>(type);
    return index < m_itemActive.size() && m_itemActive[index];
}

// ---- buttons ----------------------------------------------------------------------------------------------

void InGameScene::OnGuideLine(bool isSound) {
    if (isSound)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    Guide::setLineType(Guide::LineType::DEFULT);
    if (UserManager* user = UserManager::Instance()) user->SetGuideType(0);
    for (auto& b : onGuideLineButtons) setShown(b, false);
    for (auto& b : offGuideLineButtons) setShown(b, true);
}

void InGameScene::OffGuideLine(bool isSound) {
    if (isSound)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    Guide::setLineType(Guide::LineType::NONE);
    if (UserManager* user = UserManager::Instance()) user->SetGuideType(1);
    for (auto& b : onGuideLineButtons) setShown(b, true);
    for (auto& b : offGuideLineButtons) setShown(b, false);
}

bool InGameScene::guideShown() const {
    return Guide::lineType() != Guide::LineType::NONE;
}

void InGameScene::OnJoyStick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    GameScene* g = GameScene::Instance();
    if (!g || g->status() != GameStatus::IDLE) return;
    // The touch type must be set first, because DownButtonSetup() reads it to choose the panel.
    g->setTouchType(TouchType::JOYSTICK);
    DownButtonSetup(GameStatus::IDLE);
}

void InGameScene::OffJoyStick() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    GameScene* g = GameScene::Instance();
    if (!g || g->status() != GameStatus::IDLE) return;
    g->setTouchType(TouchType::DEFULT);
    DownButtonSetup(GameStatus::IDLE);
}

// Slider movement in any status other than AIM or IDLE is ignored, so moving it during a volley
// cannot change the direction.
void InGameScene::changedSlider() {
    GameScene* g = GameScene::Instance();
    engine::Slider* s = slider.get();
    if (!g || !s) return;
    if (g->status() == GameStatus::AIM || g->status() == GameStatus::IDLE) g->setDirWithJoystick(s->value());
}

void InGameScene::DownBall() {
    GameScene* g = GameScene::Instance();
    if (!g || g->m_isPause) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    g->DownBall();
}

// The scene is paused in either case, but the exit question is left out when a popup is already
// open, so the two do not stack.
void InGameScene::Pause() {
    GameScene* g = GameScene::Instance();
    if (!g) return;
    g->pausePlay(true);
    UIManager* ui = UIManager::Instance();
    if (ui && ui->IsAlreadyPopup()) return;
    NoticePopup::ExitShow([] {
        if (engine::Application* app = engine::Application::Current()) app->Quit(0);
    });
}

// An open pause panel gets the key first and its answer is passed on; otherwise the key acts like
// Pause().
bool InGameScene::backkey() {
    engine::GameObject* panel = pausePanel.get();
    if (panel && panel->activeInHierarchy())
        if (auto* pause = panel->GetComponent<PausePopup>()) return pause->backkey();
    Pause();
    return true;
}

void InGameScene::optionBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_OPTION);
}

void InGameScene::rewardBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_BONUS);
}

void InGameScene::SelectBall() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    NoticePopup::OpenOrComingSoon(UIScreens::POPUP_STORE, true);
}

void InGameScene::leaderboardBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    if (GameScene* g = GameScene::Instance()) g->pausePlay(true);
    UserManager* user = UserManager::Instance();
    // The hook is tested before it is called, so an unset one simply counts as not signed in, and
    // the player gets the sign-in notice instead of the ranking.
    bool signedIn = user && user->serverHooks.isSignIn && user->serverHooks.isSignIn();
    if (signedIn)
        NoticePopup::OpenOrComingSoon(UIScreens::POPUP_RANKING);
    else
        NoticePopup::OneButtonShow(-1, kSignInText);
}

// ---- fast-forward
// ---------------------------------------------------------------------------------------------

int InGameScene::FastForward() {
    int v = PlayerPrefs::GetInt(KEY_FAST_FORWARD, 1);
    for (int step : kFastForwardSteps)
        if (v == step) return v;
    return 1;  // a stored value that is no step reads as ordinary speed
}

void InGameScene::FastForwardBtnCallback() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayButton(true);
    int now = FastForward();
    size_t i = 0;
    while (i < 3 && kFastForwardSteps[i] != now) ++i;
    // Wraps round after the last step: (2 + 1) % 3 is 0.
    int next = kFastForwardSteps[(i + 1) % 3];
    // The new step is stored first, because both applyFastForward() and refresh() read it back
    // from the preference.
    PlayerPrefs::SetInt(KEY_FAST_FORWARD, next);
    PlayerPrefs::Save();
    applyFastForward();
    refresh();
}

// The chosen speed applies while balls are in flight or the field is settling, and drops to 1
// during a pause, under an open popup or without a scene. As Update() calls this repeatedly,
// closing the popup brings the speed back by itself.
void InGameScene::applyFastForward() {
    GameScene* g = GameScene::Instance();
    UIManager* ui = UIManager::Instance();
    GameStatus s = g ? g->status() : GameStatus::NONE;
    bool volley =
        s == GameStatus::LAUNCH || s == GameStatus::CLEAN || s == GameStatus::END || s == GameStatus::WAIT;
    bool busy = !g || g->m_isPause || (ui && ui->IsAlreadyPopup());
    int want = volley && !busy ? FastForward() : 1;
    // Passes the rate on only when it changes, not on each update.
    if (want == m_appliedFastForward) return;
    m_appliedFastForward = want;
    if (engine::Application* app = engine::Application::Current()) app->SetFramesPerTick(want);
}

// ---- labels
// ---------------------------------------------------------------------------------------------------

std::string InGameScene::scoreLabel() const {
    return textOf(kScoreText, scoreText.get(), " " + std::to_string(m_shownScore));
}

std::string InGameScene::stageLabel() const {
    GameScene* g = GameScene::Instance();
    return textOf(kStageText, stageText.get(), " " + std::to_string(g ? g->m_stageNumber : 0));
}

std::string InGameScene::linesLabel() const {
    return textOf(kLinesText, remainLineText.get(), std::to_string(m_remainLines));
}

// The label is hidden after use but keeps its old text, so its active flag decides whether there
// is anything to return.
std::string InGameScene::turnScoreLabel() const {
    engine::Text* t = turnScoreText.get();
    return t && t->gameObject()->activeSelf() ? t->text : std::string{};
}

// The panel has to be compared too, because a button moved out of view can still be interactable.
bool InGameScene::downButtonActive() const {
    engine::Button* b = downButton.get();
    return b && m_shownPanel == 1 && b->IsInteractable();
}

// Rewrites the speed label alone; the other labels are set where their values change.
void InGameScene::refresh() {
    if (engine::Text* t = fastForwardText.get()) t->text = "x" + std::to_string(FastForward());
}
