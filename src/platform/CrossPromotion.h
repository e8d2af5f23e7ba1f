#pragma once
// The cross-promotion wrapper: initialised with the game's package identifier, it says whether
// its page is due, shows the page with a close callback, and opens a game's store page.
//
// This build carries a local stand-in that really works. The page is due on every Nth start
// (the setting "crossPromotionEveryStarts"; 0, the default, never), counted under
// "XPROMO_STARTS" in the preference store when Initialize runs. The page is a full-screen panel
// with an "open the store" and a close button. Store pages are the setting "storePageFormat"
// with the package identifier for "{0}", opened in the browser; only identifiers of letters,
// digits, '.' and '_' are put into an address.

#include <functional>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/core/Weak.h"

namespace engine {
class Application;
class GameObject;
}  // namespace engine

class CrossPromotion : public engine::EngineSystem {
  public:
    static constexpr const char* kPagePanel = "CrossPromotionPage";
    static constexpr const char* kCloseButton = "CrossPromotionCloseButton";
    static constexpr const char* kStoreButton = "CrossPromotionStoreButton";
    static constexpr const char* kStartsKey = "XPROMO_STARTS";

    explicit CrossPromotion(engine::Application& app);
    /// The wrapper of the running application (created on first use); null without one.
    static CrossPromotion* Get();

    /// Once per run: remembers the package and counts this start.
    void Initialize(const std::string& packageIdentifier);
    bool isInitialized() const { return !m_package.empty(); }
    /// Whether the page should be shown at this start.
    bool IsDue() const;
    /// Shows the page; `onClose` runs once it is closed. A page already open is replaced.
    void Show(std::function<void()> onClose);
    /// Opens the store page of `packageIdentifier` in the browser; false for an identifier that
    /// is not plain.
    bool OpenStorePage(const std::string& packageIdentifier);
    /// Whether `packageIdentifier` is plain (letters, digits, '.', '_').
    static bool IsPlainIdentifier(const std::string& packageIdentifier);
    engine::GameObject* page() const { return m_page.get(); }

  private:
    void close();

    std::string m_package;
    int m_starts = 0;
    engine::Weak<engine::GameObject> m_page;
    std::function<void()> m_onClose;
};
