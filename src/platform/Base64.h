#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding) for the server's authentication code, the
// protected storage entries and anything else that carries bytes as text.

#include <optional>
#include <string>
#include <string_view>

class Base64 {
  public:
    /// Encodes arbitrary bytes; the result is padded to a multiple of four characters.
    static std::string Encode(std::string_view bytes);
    /// Decodes padded Base64. ASCII whitespace is skipped (line-wrapped text decodes); any other
    /// character outside the alphabet, a length that is not a multiple of four, or misplaced
    /// padding gives nullopt.
    static std::optional<std::string> Decode(std::string_view text);
};
