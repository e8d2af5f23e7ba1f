#pragma once
// Base of every screen and popup. Templates set whether it is a popup and whether it is an
// implicit popup (the notice), which CloseAllPopup leaves open.

#include <string>

#include "engine/core/Component.h"

class UIScreen : public engine::Behaviour {
  public:
    bool _isPopup = false;
    bool _isImplicit = false;
    bool isImpicit() const { return _isImplicit; }

    virtual void close() { closeWithoutSound(); }
    virtual void closeWithoutSound();
    /// True when the key was handled.
    virtual bool backkey() {
        close();
        return true;
    }
    virtual void setExtraValue(int /*extraValue*/) {}
    void changeScene(const std::string& sceneName);
};
