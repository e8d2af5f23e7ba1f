/*
 * Steps a live application through its scenes and popups and gathers the label readings into a
 * Report. Run starts the Tour once, then calls language() for each requested language; a step
 * opens something, lets frames pass and has check_ read what is shown. A step that cannot go on
 * returns false through fail(), which stores the reason and ends the tour, while the readings made
 * so far still reach the report. The overlay, popups and panels need an open stage, so a step that
 * ends the stage reloads it, and the one that leaves it comes last.
 */
#include "stage/screen/TextChecker.h"

#include <algorithm>

#include "app/Adapter.h"
#include "app/IntroScene.h"
#include "app/LoadingScene.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "stage/GameScene.h"
#include "stage/bot/FormAnswerer.h"
#include "stage/screen/FailPopup.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/PausePopup.h"
#include "stage/screen/PopupPreview.h"
#include "stage/screen/ResultPopup.h"
#include "ui/AgreePopup.h"
#include "ui/Localization.h"
#include "ui/UIManager.h"

namespace {

/// Simulated seconds the start-up or a reload may take to bring the stage to its first aim.
constexpr float kReachStageSeconds = 60.f;
/// Frames a popup, panel or scene is given to settle before it is read (the result popup's
/// stars and gauge take the longest).
constexpr int kSettleFrames = 30;
// Used for the fail popup as well as the result popup.
constexpr int kResultSettleFrames = 150;
/// Simulated seconds the form answerer may take to close a stand-in's panel (a rewarded
/// advert counts down first).
constexpr float kPanelCloseSeconds = 30.f;
/// The result popup is read cleared with three stars and failed.
constexpr int kResultStars[] = {3, 0};

// Condition for RunUntil: false while no GameScene exists yet, so it can be polled from the first
// frame of a load.
bool stageWaits() {
    GameScene* g = GameScene::Instance();
    return g && g->status() == GameStatus::IDLE;
}

class Tour {
  public:
    Tour(engine::Application& app, TextChecker::Report& report) : app_(app), report_(report) {}

    // The answerer is installed before the first scene loads, so that forms raised during the
    // start-up find it in place.
    bool start() {
        FormAnswerer::Install();
        if (!engine::SceneManager::LoadSceneNow(IntroScene::kSceneName))
            return fail("there is no start-up scene");
        if (!app_.RunUntil(stageWaits, kReachStageSeconds))
            return fail("the start-up did not reach the stage");
        return true;
    }

    // One full round in one language. The language changes before the reload, so the screens are
    // built again with the new texts; agreement() is last because it replaces the stage that the
    // other steps work on.
    bool language(LocalizationType type) {
        language_ = type;
        Localization* loc = Localization::Instance();
        if (!loc) return fail("there is no language service");
        loc->ChangeLanguageCode(type);
        if (!reloadStage(true)) return false;
        read(InGameScene::kName);
        if (!pauseOverlay()) return false;
        for (const std::string& name : popupNames())
            if (!popup(name)) return false;
        for (const char* panel : PopupPreview::kPanels)
            if (!standIn(panel)) return false;
        for (const char* view : PopupPreview::kBannerViews)
            if (!bannerView(view)) return false;
        return agreement();
    }

  private:
    // Returns false in every case, so a step can end with "return fail(...)". The language is
    // added to the reason only when language_ has a name.
    bool fail(std::string why) {
        report_.failure = LanguageName(language_).empty()
                              ? why
                              : engine::Format("{0} (in {1})", why, LanguageName(language_));
        return false;
    }

    /// Reads every label shown now as screen `screen`.
    void read(const std::string& screen) {
        check_.Begin(screen, language_);
        finish(screen);
    }
    /// Reads the labels of the screen begun with check_.Begin(screen, ...): lookups without a
    /// text made while it opened count too.
    void finish(const std::string& screen) {
        check_.CheckShown();
        // Each language passes the same screens again, so a name already listed is not added
        // twice.
        if (std::find(report_.screens.begin(), report_.screens.end(), screen) == report_.screens.end())
            report_.screens.push_back(screen);
    }

    /// Back into the stage through the loading scene, as a language change goes; the loading
    /// scene is read on the way when asked.
    bool reloadStage(bool readLoading) {
        // agreement() leaves the answerer off at the end of a language; it has to answer again
        // while the stage opens.
        if (FormAnswerer* answerer = FormAnswerer::Existing()) answerer->SetEnabled(true);
        if (!engine::SceneManager::LoadSceneNow(LoadingScene::kSceneName))
            return fail("there is no loading scene");
        if (readLoading) {
            check_.Begin(LoadingScene::kSceneName, language_);  // lookups of the scene's build count
            app_.RunFrames(2);
            finish(LoadingScene::kSceneName);
        }
        if (!app_.RunUntil(stageWaits, kReachStageSeconds)) return fail("the stage did not open again");
        return true;
    }

    // Shows the panel by switching its object on directly and hides it again afterwards, so the
    // popups that follow are read without it.
    bool pauseOverlay() {
        GameScene* g = GameScene::Instance();
        engine::GameObject* panel = g ? g->m_pausePanel.get() : nullptr;
        if (!panel) return fail("the stage has no pause overlay");
        panel->SetActive(true);
        app_.RunFrames(2);
        read(PausePopup::kName);
        if (engine::GameObject* still = GameScene::Instance()->m_pausePanel.get()) still->SetActive(false);
        return true;
    }

    // The address of an empty name serves as the common prefix, and cutting it off leaves the bare
    // popup names. A popup registered later therefore joins the tour without a change here.
    static std::vector<std::string> popupNames() {
        const std::string prefix = UIManager::TemplateAddress("", true);
        std::vector<std::string> names;
        for (const std::string& address : engine::Application::Get().assets().TemplateAddresses(prefix))
            names.push_back(address.substr(prefix.size()));
        return names;
    }

    // Opens one popup, reads it and closes it, once per entry in stars. The result popup goes
    // round twice, as "GameResult (3 stars)" and "GameResult (0 stars)"; any other popup goes
    // round once with -1 and keeps its plain name.
    bool popup(const std::string& name) {
        const bool result = name == ResultPopup::kName || name == FailPopup::kName;
        const std::vector<int> stars =
            name == ResultPopup::kName ? std::vector<int>(std::begin(kResultStars), std::end(kResultStars))
                                       : std::vector<int>{-1};
        for (int s : stars) {
            std::string screen =
                name == ResultPopup::kName ? engine::Format("{0} ({1} stars)", name, s) : name;
            check_.Begin(screen, language_);
            if (!PopupPreview::Open(name, s)) return fail("popup " + name + " did not open");
            app_.RunFrames(result ? kResultSettleFrames : kSettleFrames);
            finish(screen);
            if (UIManager* ui = UIManager::Instance()) ui->CloseAllPopup();
            app_.RunFrames(2);
            // A result ends the stage: start it afresh for the next popup.
            if (result && !reloadStage(false)) return false;
        }
        return true;
    }

    // The panel is read first and answered afterwards: the answerer is switched on only once
    // finish() has taken the labels.
    bool standIn(const std::string& panel) {
        FormAnswerer* answerer = FormAnswerer::Install();
        std::string screen = "panel " + panel;
        check_.Begin(screen, language_);
        if (!PopupPreview::OpenPanel(app_, panel, kSettleFrames))
            return fail("panel " + panel + " did not open");
        finish(screen);
        // Counted before the answerer is switched on, so a higher number can only come from an
        // answer given after the reading. With 4 answers so far, the wait ends at 5.
        int answered = answerer->answered();
        answerer->SetEnabled(true);
        if (!app_.RunUntil([answerer, answered] { return answerer->answered() > answered; },
                           kPanelCloseSeconds))
            return fail("panel " + panel + " was not closed");
        app_.RunFrames(2);
        return true;
    }

    // Banner views are taken down by a hide message to the adapter instead of by the answerer:
    // "banner" gets AD_BANNER_HIDE, any other view AD_MIDDLE_HIDE.
    bool bannerView(const std::string& view) {
        std::string screen = "panel " + view;
        check_.Begin(screen, language_);
        if (!PopupPreview::OpenPanel(app_, view, kSettleFrames)) return fail(screen + " did not open");
        finish(screen);
        if (Adapter* adapter = Adapter::Instance())
            adapter->Send(view == "banner" ? MESSAGE::AD_BANNER_HIDE : MESSAGE::AD_MIDDLE_HIDE);
        app_.RunFrames(2);
        return true;
    }

    bool agreement() {
        // Off while the agreement is read, so that the answerer does not act on the scene during
        // the settle frames.
        if (FormAnswerer* answerer = FormAnswerer::Existing()) answerer->SetEnabled(false);
        check_.Begin(AgreePopup::kSceneName, language_);
        if (!engine::SceneManager::LoadSceneNow(AgreePopup::kSceneName))
            return fail("there is no agreement scene");
        app_.RunFrames(kSettleFrames);
        finish(AgreePopup::kSceneName);
        // The two summaries are folded at first: unfold them as a reader would.
        AgreePopup* agree = AgreePopup::Current();
        if (!agree) return fail("the agreement did not show");
        // Switched on directly, without the fold button, so the arrow keeps its folded picture
        // during the second reading.
        for (const engine::Weak<engine::GameObject>* summary :
             {&agree->m_gameObject, &agree->m_personalObject})
            if (engine::GameObject* go = summary->get()) go->SetActive(true);
        app_.RunFrames(2);
        read(std::string(AgreePopup::kSceneName) + " (summaries)");
        return true;
    }

  public:
    // Public because Run takes the totals from it after the tour, also after one that stopped
    // early.
    LabelCheck check_;

  private:
    engine::Application& app_;
    TextChecker::Report& report_;
    LocalizationType language_ = static_cast<LocalizationType>(0);
};

}  // namespace

// With 2 label problems and a tour that stopped early, m is 3; a tour that stopped without label
// problems still shows 1.
std::string TextChecker::Report::Summary() const {
    size_t m = problems.size() + (failure.empty() ? 0 : 1);
    return engine::Format("texts: {0} labels in {1} languages checked, {2} problems", labels, languages, m);
}

TextChecker::Report TextChecker::Run(engine::Application& app,
                                     const std::vector<LocalizationType>& languages) {
    Report report;
    Tour tour(app, report);
    if (tour.start())
        for (LocalizationType type : languages) {
            // A language counts only when its whole round succeeded; if the third one fails,
            // languages stays at 2 and the rest are not tried.
            if (!tour.language(type)) break;
            ++report.languages;
        }
    report.labels = tour.check_.labels();
    report.checks = tour.check_.checks();
    report.problems = tour.check_.problems();
    return report;
}
