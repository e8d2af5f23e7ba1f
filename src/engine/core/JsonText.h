#pragma once
// JSON text from outside the program (data files, save files, asset files, server answers),
// parsed without trusting it. Every way the text can be bad comes back as a result, never as an
// exception: text that is not JSON, a number beyond the range of a double (1e999), and nesting
// deeper than a cap. The cap matters because writing a value back out (dump) recurses once per
// level: a file of 100,000 nested arrays parses, then overflows the stack when it is saved again.
// Nothing the game writes nests more than a few levels.
//
// The problem text names the kind of fault and its byte offset, never the text itself, because
// the files may hold secrets (tokens, keys) and the parser's own messages quote the input.

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class JsonText {
  public:
    /// Deepest nesting of arrays and objects accepted (the top-level object is level 1).
    static constexpr int kMaxDepth = 64;

    /// Parses `text` into `out`. False when the text is bad; `out` is then null and `problem` (when
    /// given) says why, e.g. "not valid JSON at byte 17", fit for a log line.
    static bool Parse(std::string_view text, nlohmann::json& out, std::string* problem = nullptr,
                      int maxDepth = kMaxDepth);
    /// The same for the insertion-ordered variant (the profile keeps its keys in order).
    static bool Parse(std::string_view text, nlohmann::ordered_json& out, std::string* problem = nullptr,
                      int maxDepth = kMaxDepth);
};

}  // namespace engine
