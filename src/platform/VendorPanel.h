#pragma once
// The own screens of the local vendor stand-ins (advert, consent form, cross-promotion page): a
// full-screen panel over everything the game draws, with a dimmed backdrop that swallows every
// touch, a card with a title and a body text, and a row of buttons. A panel outlives scene loads
// (a real advert covers the app while it changes scene) and goes when it is closed.
//
// Its words come from `Texts`, which the game points at its localisation; without it the
// English fallbacks below stand. Buttons carry fixed object names (the ...Button constants of
// each stand-in), so the autoplay bot and tests find and press them like a player would.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// Every word a vendor screen shows.
enum class VendorText {
    AdvertTitle,      ///< "Advertisement"
    AdvertBody,       ///< the placeholder advert's line
    Close,            ///< "Close"
    RewardCountdown,  ///< "Reward in {0} s"
    RewardEarned,     ///< "Reward earned"
    ConsentTitle,     ///< the consent form's title
    ConsentBody,      ///< what the player agrees to
    ConsentAccept,    ///< "Accept"
    ConsentDecline,   ///< "Decline"
    MoreGamesTitle,   ///< the cross-promotion page's title
    MoreGamesBody,    ///< its line
    MoreGamesOpen,    ///< "Open the store"
    SignInTitle,      ///< the game services' sign-in panel
    SignInBody,       ///< "Sign in to the game services as {0}?"
    SignInAccept,     ///< "Sign in"
    SignInCancel,     ///< "Cancel"
};

class VendorPanel {
  public:
    struct Button {
        std::string objectName;
        VendorText label;
        std::function<void()> onClick;
    };
    /// The parts a stand-in updates while its panel is open. Pointers stay valid while `root`
    /// lives; Close() destroys it at the end of the frame.
    struct Parts {
        engine::GameObject* root = nullptr;
        engine::Text* title = nullptr;
        engine::Text* body = nullptr;
        std::vector<engine::GameObject*> buttons;
    };

    /// Sorting order of the panels: above every screen, popup, notice and the stage's blind.
    static constexpr int kSortingOrder = 1000;

    /// The text of `id` in the player's language, with "{0}" filled by `value`; also sets the
    /// label's language (its font). Null: English.
    static inline std::function<std::string(VendorText id, const std::string& value, engine::Text* label)>
        Texts;

    /// The text of `id` through Texts, or its English fallback.
    static std::string Say(VendorText id, engine::Text* label = nullptr, const std::string& value = {});

    /// Opens a panel named `name`, tinted `accent`, with `buttons` left to right.
    static Parts Open(const std::string& name, VendorText title, VendorText body, std::vector<Button> buttons,
                      engine::Color accent);
    /// Destroys the panel (nothing when it is gone already).
    static void Close(engine::GameObject* root);

    /// Sorting order of the banner and medium-rectangle views: above the game's screens and
    /// popups (a platform view lies over the app), below the panels.
    static constexpr int kViewSortingOrder = 900;
    /// Where an advert view sits: along the bottom edge (banner) or in the middle (rectangle).
    enum class Place { Bottom, Middle };
    /// Opens an advert view named `name`, `width` x `height` canvas units of the 720 x 1280
    /// reference, at `place`: a card with the advert's title on an `accent` badge and its line.
    /// Only the view itself takes touches; the game around it plays on. Closed with Close().
    static Parts OpenView(const std::string& name, float width, float height, Place place,
                          engine::Color accent);
};
