/*
 * Turns a request for a page into at most one xdg-open process. Open records the address, checks
 * it with IsOpenable, then logs it or starts the program. The request and child lists are static
 * and have no lock, so calls must not overlap.
 */
#include "platform/WebPage.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

extern char** environ;

namespace {
std::vector<std::string>& requested() {
    static std::vector<std::string> r;
    return r;
}

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

bool WebPage::IsOpenable(const std::string& url) {
    if (!startsWith(url, "https://") && !startsWith(url, "http://")) return false;
    // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and
    // be refused as control characters.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return url.size() < 2048;
}

bool WebPage::Open(const std::string& url) {
    requested().push_back(url);
    if (!IsOpenable(url)) {
        engine::Log::Error("WebPage - refused to open an address that is not a plain http(s) address");
        return false;
    }
    engine::Application* app = engine::Application::Current();
    if (!app || app->isHeadless()) {
        engine::Log::Info("WebPage - no window: would open {0}", url);
        return true;
    }
    // Browsers that were started earlier and have ended are reaped here (xdg-open returns at once).
    static std::vector<pid_t> children;
    // waitpid gives 0 for a child still running; an ended child or an error drops the entry.
    std::erase_if(children, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    pid_t pid = 0;
    char program[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {program, arg.data(), nullptr};
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        engine::Log::Info("WebPage - no browser could be started: open {0} yourself", url);
        // Still true: the result tells whether the address was accepted, not whether a browser
        // appeared.
        return true;
    }
    children.push_back(pid);
    engine::Log::Info("WebPage - opened {0}", url);
    return true;
}

const std::vector<std::string>& WebPage::Requested() {
    return requested();
}

void WebPage::ClearRequested() {
    requested().clear();
}
