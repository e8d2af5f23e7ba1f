#pragma once
// Indexed-placeholder formatting: Format("stage {0} of {1}", 3, 10) -> "stage 3 of 10".
// The game's log lines and texts use "{0}"-style placeholders, so this is the one formatter.
// "{{" and "}}" are literal braces; a placeholder with no argument is left as written.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
template <class T>
std::string toFormatArg(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else {
        std::ostringstream os;
        os << v;
        return os.str();
    }
}
std::string formatIndexed(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::formatIndexed(pattern, {detail::toFormatArg(args)...});
}

}  // namespace engine
