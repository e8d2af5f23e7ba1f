/*
 * Creates an empty popup canvas, marks it as a popup for UIScreen and activates it.
 */
#include "ui/BlindPopup.h"

#include "engine/core/GameObject.h"
#include "ui/UISkin.h"

engine::GameObject* BlindPopup::Build(engine::Transform* parent) {
    engine::GameObject* root = UISkin::MakePopupCanvas(kName, parent);
    root->AddComponent<BlindPopup>()->_isPopup = true;
    root->SetActive(true);
    return root;
}
