#pragma once
// Splitting helpers for the game's text tables.

#include <string>
#include <string_view>
#include <vector>

class TextTable {
  public:
    /// Splits at `separator`; with `dropEmpty`, empty pieces are left out.
    static std::vector<std::string_view> Split(std::string_view text, std::string_view separator,
                                               bool dropEmpty);
    /// Lines of a table file split at "\r\n", empty lines dropped. A file saved with bare "\n"
    /// line ends reads the same (a trailing '\r' is never part of a line).
    static std::vector<std::string_view> Lines(std::string_view text);
};
