/*
 * Encrypts and decrypts short auth texts with AES-256-CBC and parses the index table that yields
 * their key and IV. CreateAuthCode and ReadAuthCode share decodeKeyAndIv and run, differing in
 * direction and in which side is Base64. ParseIndexTable checks every length and byte first, so
 * VALUE can build the texts from its result without range checks. Failures come back as nullopt,
 * or as an empty string from VALUE.
 */
#include "online/Crypto.h"

#include <openssl/evp.h>

#include <charconv>
#include <memory>

#include "platform/Base64.h"

namespace {
constexpr size_t kKeyBytes = 32;
constexpr size_t kIvBytes = 16;
// Base64 writes 4 characters for each started group of 3 bytes: 32 bytes make 11 groups and 44
// characters, 16 bytes make 6 groups and 24.
constexpr size_t kKeyTextLength = 44;
constexpr size_t kIvTextLength = 24;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

struct KeyAndIv {
    std::string key, iv;
};
std::optional<KeyAndIv> decodeKeyAndIv(std::string_view authKey, std::string_view authIv) {
    if (authKey.empty() || authIv.empty()) return std::nullopt;
    auto key = Base64::Decode(authKey);
    auto iv = Base64::Decode(authIv);
    // OpenSSL receives bare pointers without lengths and reads 32 and 16 bytes from them, so
    // shorter values would be read past their end.
    if (!key || !iv || key->size() != kKeyBytes || iv->size() != kIvBytes) return std::nullopt;
    return KeyAndIv{*key, *iv};
}

std::optional<std::string> run(bool encrypt, std::string_view input, const KeyAndIv& k) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(k.key.data());
    const auto* iv = reinterpret_cast<const unsigned char*>(k.iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds at most one 16-byte block, so two spare blocks are enough. A 10-character time
    // gets a 42-byte buffer; Update writes 0 bytes, Final writes 16, and the resize below trims to
    // 16.
    std::string out(input.size() + 2 * kIvBytes, '\0');
    int written = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // Final writes after the bytes Update produced. When decrypting, it also checks the padding
    // and fails if that is malformed.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &tail) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

std::optional<std::vector<int>> numbers(std::string_view group) {
    std::vector<int> out;
    while (!group.empty()) {
        size_t comma = group.find(',');
        std::string_view item = group.substr(0, comma);
        int value = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
        // The whole item must be consumed, so "12a" and an empty item between commas are refused.
        // An empty group skips the loop and gives an empty list.
        if (ec != std::errc{} || end != item.data() + item.size()) return std::nullopt;
        out.push_back(value);
        if (comma == std::string_view::npos) break;
        group.remove_prefix(comma + 1);
    }
    return out;
}
}  // namespace

std::optional<std::string> Crypto::CreateAuthCode(std::string_view timeStemp, std::string_view authKey,
                                                  std::string_view authIv) {
    if (timeStemp.empty()) return std::nullopt;
    auto k = decodeKeyAndIv(authKey, authIv);
    if (!k) return std::nullopt;
    auto cipher = run(true, timeStemp, *k);
    if (!cipher) return std::nullopt;
    return Base64::Encode(*cipher);
}

std::optional<std::string> Crypto::ReadAuthCode(std::string_view authCode, std::string_view authKey,
                                                std::string_view authIv) {
    auto k = decodeKeyAndIv(authKey, authIv);
    auto cipher = Base64::Decode(authCode);
    if (!k || !cipher || cipher->empty() || cipher->size() % kIvBytes != 0) return std::nullopt;
    return run(false, *cipher, *k);
}

std::optional<Crypto::IndexTable> Crypto::ParseIndexTable(std::string_view text) {
    std::vector<std::vector<int>> groups;
    while (true) {
        size_t semi = text.find(';');
        auto group = numbers(text.substr(0, semi));
        if (!group) return std::nullopt;
        groups.push_back(std::move(*group));
        // The break comes after the push so that the text behind the last semicolon counts as a
        // group too. A trailing semicolon therefore makes a sixth group and is refused.
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
    }
    if (groups.size() != 5 || groups[0].size() != 1) return std::nullopt;
    IndexTable t{groups[0][0], groups[1], groups[2], groups[3], groups[4]};
    if (t.width <= 0 || t.keyRow.size() != kKeyTextLength || t.keyCol.size() != kKeyTextLength ||
        t.ivRow.size() != kIvTextLength || t.ivCol.size() != kIvTextLength)
        return std::nullopt;
    for (const auto* pair : {&t.keyRow, &t.ivRow}) {
        const auto& col = pair == &t.keyRow ? t.keyCol : t.ivCol;
        for (size_t i = 0; i < pair->size(); ++i) {
            // With width 10, row 5 and column 6 give 5 + 10 * 6 = 65, the letter A. The length
            // checks above keep col[i] in range.
            int byte = (*pair)[i] + t.width * col[i];
            if (byte < 1 || byte > 127) return std::nullopt;
        }
    }
    return t;
}

std::string Crypto::VALUE(const std::vector<int>& row, const std::vector<int>& col, int width) {
    if (row.size() != col.size()) return {};
    std::string out;
    out.reserve(row.size());
    for (size_t i = 0; i < row.size(); ++i) out.push_back(static_cast<char>(row[i] + width * col[i]));
    return out;
}
