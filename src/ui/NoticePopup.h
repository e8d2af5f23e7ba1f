#pragma once
// The notice ("NoticePopup"): the one dialog through which the game reports errors, asks for
// confirmation and asks whether to leave. It is opened as the implicit popup, so it is always in
// front for closing and for the back key. Notices carry a priority: a request of lower priority
// than the notice on screen is dropped, so an important notice is never replaced by a lesser
// one; ordinary notices (order 0) replace one another.
//
// A button closes the notice first and then runs its action, so an action may open the next
// notice. Texts given by id are looked up in the player's language; a title id of -1 means no
// title.

#include <functional>
#include <string>

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

class NoticePopup : public UIScreen {
  public:
    static constexpr const char* kName = "NoticePopup";
    static constexpr int INDEX_OK_TEXT = 7000;
    static constexpr int INDEX_CANCEL_TEXT = 7008;
    /// "This content is coming soon."
    static constexpr int INDEX_COMING_SOON = 7075;
    /// Priority of the account notices that must stay on screen.
    static constexpr int ORDER_TOP = 2147483647;

    using Callback = std::function<void()>;

    // One button (confirm).
    static void OneButtonShow(int titleTextIndex, int mainTextIndex, Callback btnCallback = {},
                              int order = 0);
    static void OneButtonShow(int titleTextIndex, int mainTextIndex, int btnTextIndex, Callback btnCallback,
                              int order = 0);
    static void OneButtonShow(const std::string& titleText, const std::string& mainText,
                              Callback btnCallback = {}, int order = 0);
    static void OneButtonShow(const std::string& titleText, const std::string& mainText, int btnTextIndex,
                              Callback btnCallback, int order = 0);
    // Two buttons (confirm, cancel).
    static void TwoButtonShow(int titleTextIndex, int mainTextIndex, Callback oBtnCallback = {},
                              Callback xBtnCallback = {}, int order = 0);
    static void TwoButtonShow(int titleTextIndex, int mainTextIndex, int oBtnTextIndex, int xBtnTextIndex,
                              Callback oBtnCallback, Callback xBtnCallback, int order = 0);
    static void TwoButtonShow(const std::string& titleText, const std::string& mainText,
                              Callback oBtnCallback = {}, Callback xBtnCallback = {}, int order = 0);
    static void TwoButtonShow(const std::string& titleText, const std::string& mainText, int oBtnTextIndex,
                              int xBtnTextIndex, Callback oBtnCallback, Callback xBtnCallback, int order = 0);
    /// The network-error text with the error code on a line of its own.
    static void ErrorShow(int errorCode, Callback btnCallback = {}, int order = 0);
    /// Asks whether to leave the game (with a more-games button); counts as two buttons.
    static void ExitShow(Callback oBtnCallback = {}, Callback xBtnCallback = {}, int order = 0);
    /// "Coming soon", for a screen this build does not have yet.
    static void ComingSoonShow();
    /// Opens the popup `name` when its template exists, else says "coming soon". Null when not
    /// opened.
    static engine::GameObject* OpenOrComingSoon(const std::string& name, bool isSwap = false);

    /// Priority of the notice on screen; -1 when none.
    static int Order() { return stOrder; }
    /// The notice last shown (null before the first).
    static NoticePopup* Current();

    /// The popup's template: the object named "NoticePopup" under `parent`.
    static engine::GameObject* Build(engine::Transform* parent);

    // Button actions (also reached by tests and the autoplay bot through the buttons).
    void okBtnCallback();
    void cancelBtnCallback();
    void moreGameBtnCallback();
    bool backkey() override;

    bool isOneButton() const { return m_isOneBtnCommend; }
    bool isExitNotice() const { return m_isExit; }
    std::string titleText() const;
    std::string mainText() const;
    engine::Button* okButton() const;
    engine::Button* cancelButton() const;

  protected:
    void OnDisable() override;

  private:
    enum class Group { One, Two, More };
    /// Opens the notice and returns it when `order` may take the screen.
    static NoticePopup* open(int order);
    void fill(const std::string& title, const std::string& main, Group group, int okText, int cancelText,
              Callback ok, Callback cancel);
    void runAndClose(bool positive, Callback action);

    static inline int stOrder = -1;
    static inline engine::Weak<NoticePopup> m_instance;

    engine::Weak<engine::Text> m_titleText, m_mainText, m_oneText, m_two_okText, m_two_cancelText,
        m_more_okText, m_more_cancelText;
    engine::Weak<engine::GameObject> m_oneGroup, m_twoGroup, m_moreGroup;
    engine::Weak<engine::Button> m_oneButton, m_twoOk, m_twoCancel, m_moreOk, m_moreCancel, m_moreGames;
    bool m_isOneBtnCommend = false;
    bool m_isExit = false;
    Callback m_oBtnCallback;
    Callback m_xBtnCallback;
};
