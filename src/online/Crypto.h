#pragma once
// The auth code that proves a request comes from the game: AES-256-CBC with PKCS #7 padding of the
// request time (Unix seconds as decimal text), Base64 in and out. The game server reverses it with
// the same key and IV. Pure OpenSSL and the standard library, so the server builds it too.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Crypto {
  public:
    /// Base64 of AES-256-CBC(`timeStemp`) under the Base64 key (32 bytes) and IV (16 bytes).
    /// nullopt when the text, the key or the IV is empty, or the key or IV does not decode to the
    /// right length (the argument error of the contract: nothing is encrypted).
    static std::optional<std::string> CreateAuthCode(std::string_view timeStemp, std::string_view authKey,
                                                     std::string_view authIv);
    /// The plain text of an auth code; nullopt when it does not decrypt (wrong key, IV, padding or
    /// Base64). For the server.
    static std::optional<std::string> ReadAuthCode(std::string_view authCode, std::string_view authKey,
                                                   std::string_view authIv);

    /// The secret index table from which the key and IV texts are built: one byte per index pair,
    /// byte i = row[i] + width * col[i].
    struct IndexTable {
        int width = 0;
        std::vector<int> keyRow, keyCol;  // 44 entries each: the Base64 text of the 32-byte key
        std::vector<int> ivRow, ivCol;    // 24 entries each: the Base64 text of the 16-byte IV
    };
    /// Reads the table from its settings text "W;kRow;kCol;iRow;iCol" (numbers separated by commas).
    /// nullopt when a group is missing, a number is not one, the lengths are not 44/44/24/24 or a
    /// byte falls outside 1..127.
    static std::optional<IndexTable> ParseIndexTable(std::string_view text);
    /// VALUE(row, col): the text of the bytes row[i] + width * col[i]; empty when the lengths differ.
    static std::string VALUE(const std::vector<int>& row, const std::vector<int>& col, int width);
};
