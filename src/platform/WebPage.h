#pragma once
// Opens web pages (help desk, privacy policy, terms, store pages) in the desktop's browser.
//
// Only http and https addresses are opened, and the address goes to `xdg-open` as a single
// argument (no shell), so no address can run a command. Without a window (headless runs, tests)
// or without xdg-open, the address is logged instead. Every request is remembered for tests.

#include <string>
#include <vector>

class WebPage {
  public:
    /// Opens `url` in the browser, or logs it. False when the address was refused (not http or
    /// https, or containing control characters or spaces).
    static bool Open(const std::string& url);
    /// Whether `url` is an address Open accepts.
    static bool IsOpenable(const std::string& url);

    /// Addresses asked for in this run, oldest first (refused ones too).
    static const std::vector<std::string>& Requested();
    static void ClearRequested();
};
