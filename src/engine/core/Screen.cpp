/*
 * Reports the backend's screen size and dpi, falling back to 720 by 1280 and 160 dpi while no
 * Application is current.
 */
#include "engine/core/Application.h"
#include "engine/core/Backend.h"

namespace engine {

int Screen::width() {
    Application* app = Application::Current();
    return app ? app->backend().screenSize().x : 720;
}
int Screen::height() {
    Application* app = Application::Current();
    return app ? app->backend().screenSize().y : 1280;
}
float Screen::dpi() {
    Application* app = Application::Current();
    return app ? app->backend().dpi() : 160.f;
}

}  // namespace engine
