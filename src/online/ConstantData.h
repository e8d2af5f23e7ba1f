#pragma once
// The four index arrays from which the auth key and IV are built (ServerApi::VALUE): ARY_KROW and
// ARY_KCOL (44 entries each) for the key, ARY_IROW and ARY_ICOL (24 each) for the IV, with the
// table width. They are a secret shared with the game server, so they live in the setting
// "authSecret" ("W;kRow;kCol;iRow;iCol"; the shipped value is the local development server's), never
// in the code. Read on every use, so a settings reload takes effect.

#include <optional>
#include <string>
#include <vector>

#include "online/Crypto.h"

class ConstantData {
  public:
    /// The table of the setting; nullopt (logged once per call) when it is missing or malformed.
    static std::optional<Crypto::IndexTable> Table();
    static std::vector<int> ARY_KROW();
    static std::vector<int> ARY_KCOL();
    static std::vector<int> ARY_IROW();
    static std::vector<int> ARY_ICOL();
    /// The Base64 texts of the key and IV; empty when the table is unusable.
    static std::string AuthKey();
    static std::string AuthIv();
};
