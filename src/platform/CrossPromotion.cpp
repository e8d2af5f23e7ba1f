/*
 * Counts the game's starts, tells whether the promotion page is due, shows it and opens store
 * pages. Initialize has to run first, since IsDue stays false without it and Show's store button
 * falls back on the package it remembers. Both the button and outside callers go through
 * OpenStorePage, where the identifier is checked before it becomes part of an address.
 */
#include "platform/CrossPromotion.h"

#include <cctype>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/Settings.h"
#include "platform/VendorPanel.h"
#include "platform/WebPage.h"

namespace {
const engine::Color kAccent = engine::Color::FromRGBA8(120, 200, 90);
}

CrossPromotion::CrossPromotion(engine::Application&) {}

CrossPromotion* CrossPromotion::Get() {
    engine::Application* app = engine::Application::Current();
    return app ? &app->GetSystem<CrossPromotion>() : nullptr;
}

void CrossPromotion::Initialize(const std::string& packageIdentifier) {
    if (isInitialized()) return;
    // An empty m_package means "not initialised", so an empty identifier gets a placeholder;
    // otherwise a second call would count the start again.
    m_package = packageIdentifier.empty() ? std::string("unknown") : packageIdentifier;
    m_starts = PlayerPrefs::GetInt(kStartsKey, 0) + 1;
    PlayerPrefs::SetInt(kStartsKey, m_starts);
}

bool CrossPromotion::IsDue() const {
    int every = Settings::GetInt("crossPromotionEveryStarts", 0);
    // The test for every > 0 must come before the remainder, which would divide by zero at the
    // default of 0. With 3, starts 3, 6 and 9 are due.
    return isInitialized() && every > 0 && m_starts % every == 0;
}

void CrossPromotion::Show(std::function<void()> onClose) {
    if (engine::GameObject* open = page()) VendorPanel::Close(open);
    // The callback of a page that is replaced is overwritten here and does not run.
    m_onClose = std::move(onClose);
    VendorPanel::Parts parts = VendorPanel::Open(
        kPagePanel, VendorText::MoreGamesTitle, VendorText::MoreGamesBody,
        {{kStoreButton, VendorText::MoreGamesOpen,
          [this] { OpenStorePage(Settings::GetString("crossPromotionPackage", m_package)); }},
         {kCloseButton, VendorText::Close, [this] { close(); }}},
        kAccent);
    m_page = parts.root;
}

void CrossPromotion::close() {
    if (engine::GameObject* open = page()) VendorPanel::Close(open);
    m_page.reset();
    // m_onClose is emptied before the call, so a callback may call Show again without its new
    // callback being lost.
    if (auto onClose = std::exchange(m_onClose, {})) onClose();
}

bool CrossPromotion::IsPlainIdentifier(const std::string& id) {
    if (id.empty() || id.size() > 200) return false;
    // The unsigned type matters: std::isalnum is undefined for negative values other than EOF,
    // which bytes above 127 could be as plain char.
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    return true;
}

bool CrossPromotion::OpenStorePage(const std::string& packageIdentifier) {
    if (!IsPlainIdentifier(packageIdentifier)) {
        engine::Log::Error("CrossPromotion - a package identifier that is not plain was refused");
        return false;
    }
    std::string format = Settings::GetString("storePageFormat", "https://store.example.invalid/apps/{0}");
    return WebPage::Open(engine::Format(format, packageIdentifier));
}
