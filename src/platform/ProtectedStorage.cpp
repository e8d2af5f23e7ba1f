/*
 * Keeps named secrets in two parallel forms: sealed entries exactly as the data file holds them,
 * and the plain values of those that opened. The first access loads the key, then the file, then
 * opens each entry; later reads come from memory alone. A change seals the value, updates both
 * forms and rewrites the whole file from the sealed one. One mutex guards all of it, and without a
 * key nothing is written.
 */
#include "platform/ProtectedStorage.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/DataFolder.h"
#include "platform/JsonFile.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kKeyFile = "secure.key";
constexpr const char* kDataFile = "secure.dat";
constexpr mode_t kPrivateMode = 0600;
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;
// A key file is 32 bytes; anything much longer is damaged and not worth reading.
constexpr size_t kMaxKeyFileBytes = 4096;

// ---- AES-256-GCM ----------------------------------------------------------------------------

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}
unsigned char* bytes(std::string& s) {
    return reinterpret_cast<unsigned char*>(s.data());
}

// nonce | ciphertext | tag, or nullopt when the library refuses (never expected).
std::optional<std::string> seal(const std::string& key, std::string_view name, std::string_view plain) {
    // The output is sized up front and filled in place: a 5-byte value takes 12 + 5 + 16 = 33
    // bytes.
    std::string out(kNonceBytes + plain.size() + kTagBytes, '\0');
    // The nonce goes straight into the front of the output. GCM breaks down if a nonce is used
    // twice under one key, so it must be drawn anew for each call.
    if (RAND_bytes(bytes(out), kNonceBytes) != 1) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    // No nonce length is set because GCM's default in OpenSSL is 12 bytes; changing kNonceBytes
    // would need an explicit call here and in open.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(out)) != 1)
        return std::nullopt;
    // A null output buffer makes this associated data: the name is authenticated but not stored in
    // the result.
    if (!name.empty() &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, bytes(name), static_cast<int>(name.size())) != 1)
        return std::nullopt;
    unsigned char* cipher = bytes(out) + kNonceBytes;
    if (!plain.empty() &&
        EVP_EncryptUpdate(ctx.get(), cipher, &length, bytes(plain), static_cast<int>(plain.size())) != 1)
        return std::nullopt;
    // GCM adds no bytes at this step, but it completes the tag, so it has to come before the tag
    // is fetched.
    if (EVP_EncryptFinal_ex(ctx.get(), cipher + plain.size(), &length) != 1) return std::nullopt;
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, cipher + plain.size()) != 1)
        return std::nullopt;
    return out;
}

// The plain text, or nullopt when the sealed bytes are malformed or fail authentication.
std::optional<std::string> open(const std::string& key, std::string_view name, std::string_view sealed) {
    // 28 bytes is the smallest valid input and stands for an empty value; the check also keeps the
    // length subtraction below from wrapping around.
    if (sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
    const std::string_view nonce = sealed.substr(0, kNonceBytes);
    const std::string_view cipher = sealed.substr(kNonceBytes, sealed.size() - kNonceBytes - kTagBytes);
    // Copied because the OpenSSL control call takes a non-const pointer.
    std::string tag(sealed.substr(sealed.size() - kTagBytes));
    std::string plain(cipher.size(), '\0');
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) != 1)
        return std::nullopt;
    if (!name.empty() &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, bytes(name), static_cast<int>(name.size())) != 1)
        return std::nullopt;
    if (!cipher.empty() && EVP_DecryptUpdate(ctx.get(), bytes(plain), &length, bytes(cipher),
                                             static_cast<int>(cipher.size())) != 1)
        return std::nullopt;
    // The expected tag must be in place before the final step, which is where it is compared.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, bytes(tag)) != 1) return std::nullopt;
    if (EVP_DecryptFinal_ex(ctx.get(), bytes(plain) + plain.size(), &length) != 1) {
        // The text was decrypted before the tag was checked, so on a mismatch it is
        // unauthenticated and is wiped, not returned.
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

// ---- state ----------------------------------------------------------------------------------

struct SecureState {
    std::mutex mutex;
    bool loaded = false;
    fs::path folder;                            // empty: no data folder, nothing is kept
    std::string key;                            // empty: no usable key
    // writeLocked saves this object, not the plain values, which is how entries that do not open
    // survive a rewrite.
    json sealed = json::object();               // what secure.dat holds, entries that do not open too
    std::map<std::string, std::string> values;  // the entries that open
    bool dirty = false;
    bool fileIsBad = false;    // secure.dat exists but could not be read; move it aside before writing
    bool readBadFile = false;  // this run's read found secure.dat unreadable (kept after the move)

    // Returns the state to its unloaded form, overwriting the key and values before their memory
    // is released. The caller must hold the mutex.
    void forget() {
        OPENSSL_cleanse(key.data(), key.size());
        key.clear();
        for (auto& [name, value] : values) OPENSSL_cleanse(value.data(), value.size());
        values.clear();
        sealed = json::object();
        folder.clear();
        dirty = false;
        fileIsBad = false;
        readBadFile = false;
        loaded = false;
    }
};
SecureState& state() {
    static SecureState s;
    return s;
}

// The key file is private to the user; an existing one with wider rights is narrowed.
void keepPrivate(const fs::path& file) {
    struct stat st {};
    // 077 selects the group and other bits: mode 0644 gives 044, so the file is narrowed to 0600,
    // while 0600 gives 0 and is left alone. The warning appears only if the change succeeded.
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0 && ::chmod(file.c_str(), kPrivateMode) == 0)
        engine::Log::Warning("ProtectedStorage - {0} was readable by others; narrowed to owner only",
                             kKeyFile);
}

// Reads the install's key, making one the first time. Empty when none can be had (logged).
std::string loadKey(const fs::path& folder) {
    const fs::path file = folder / kKeyFile;
    // The second pass exists for the case where creating the file fails, for instance because
    // another process made it first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::optional<std::string> key = AtomicFile::Read(file, kMaxKeyFileBytes);
        if (key && key->size() == kKeyBytes) {
            keepPrivate(file);
            return *key;
        }
        std::error_code ec;
        // True for a key of the wrong size, for a file that exists but could not be read, and for
        // an existence check that itself failed. A file that is plainly missing skips this and
        // goes straight to creation.
        if (key || fs::exists(file, ec) || ec) {
            // A damaged key cannot open anything; keep it for inspection and start a new one. The
            // entries sealed under it stay in secure.dat, logged as not opening.
            engine::Log::Error("ProtectedStorage - {0} is damaged; making a new key", kKeyFile);
            if (key) OPENSSL_cleanse(key->data(), key->size());
            if (!AtomicFile::MoveAside(file)) return {};
        }
        std::string fresh(kKeyBytes, '\0');
        if (RAND_bytes(bytes(fresh), kKeyBytes) != 1) {
            engine::Log::Error("ProtectedStorage - no random source for a new key");
            return {};
        }
        // Another process may win the race; the next pass then reads its key.
        const bool created = AtomicFile::CreateNew(file, fresh, kPrivateMode);
        if (created) return fresh;
        // This key was never stored, so nothing may be sealed with it; anything sealed under it
        // would be lost at the next start.
        OPENSSL_cleanse(fresh.data(), fresh.size());
    }
    engine::Log::Error("ProtectedStorage - no usable {0}; secrets are not kept", kKeyFile);
    return {};
}

void openAll(SecureState& s) {
    for (auto& [name, entry] : s.sealed.items()) {
        std::optional<std::string> plain;
        // An entry that is not a string, is not valid Base64 or fails authentication leaves plain
        // empty, so all three end in the same log line.
        if (entry.is_string()) {
            if (std::optional<std::string> raw = Base64::Decode(entry.get_ref<const std::string&>()))
                plain = open(s.key, name, *raw);
        }
        if (plain)
            s.values[name] = std::move(*plain);
        else
            engine::Log::Error("ProtectedStorage - entry {0} does not open; treated as absent", name);
    }
}

void ensureLoaded(SecureState& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.folder = DataFolder::Path();
    if (s.folder.empty()) return;
    // The key comes first because openAll needs it. It is loaded, or made, even when there is no
    // data file yet.
    s.key = loadKey(s.folder);
    JsonFile::Loaded file = JsonFile::Load(s.folder / kDataFile);
    if (file.status == JsonFile::Status::Bad) {
        s.fileIsBad = true;
        s.readBadFile = true;
        engine::Log::Error(
            "ProtectedStorage - {0} is unreadable ({1}); starting empty, the file is kept until the next "
            "save moves it aside",
            kDataFile, file.problem);
        // The key stays usable here, so new secrets can still be stored; the first write moves the
        // bad file aside.
        return;
    }
    // A missing file yields an empty object. Without a key the entries are kept but not opened,
    // and writeLocked then refuses to touch the file.
    s.sealed = std::move(file.object);
    if (!s.key.empty()) openAll(s);
}

bool writeLocked(SecureState& s) {
    if (s.folder.empty() || s.key.empty()) {
        engine::Log::Error("ProtectedStorage - no data folder or key; secrets are not saved");
        return false;
    }
    if (!JsonFile::SaveOver(s.folder / kDataFile, s.sealed, s.fileIsBad, kPrivateMode)) return false;
    // Reached only after a successful write; until then dirty stays set, which is what lets Save
    // retry.
    s.dirty = false;
    return true;
}

template <class F>
auto withStore(F&& f) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureLoaded(s);
    return f(s);
}
}  // namespace

bool ProtectedStorage::SetString(std::string_view key, std::string_view value) {
    return withStore([&](SecureState& s) {
        // Also covers a missing data folder, since no key is loaded in that case.
        if (s.key.empty()) {
            engine::Log::Error("ProtectedStorage - no key; {0} is not kept", key);
            return false;
        }
        // Sealing comes before any change to the state, so a failure leaves the old value in both
        // forms.
        std::optional<std::string> sealedValue = seal(s.key, key, value);
        if (!sealedValue) {
            engine::Log::Error("ProtectedStorage - sealing {0} failed", key);
            return false;
        }
        const std::string name(key);
        // Both forms must change together, or this run and the next would read different values.
        // The 33 sealed bytes of a 5-byte value become 44 characters.
        s.sealed[name] = Base64::Encode(*sealedValue);
        s.values[name] = std::string(value);
        s.dirty = true;
        return writeLocked(s);
    });
}

std::string ProtectedStorage::GetString(std::string_view key, std::string_view defaultValue) {
    return withStore([&](SecureState& s) {
        auto it = s.values.find(std::string(key));
        return it != s.values.end() ? it->second : std::string(defaultValue);
    });
}

bool ProtectedStorage::HasKey(std::string_view key) {
    return withStore([&](SecureState& s) { return s.values.contains(std::string(key)); });
}

bool ProtectedStorage::DeleteKey(std::string_view key) {
    return withStore([&](SecureState& s) {
        const std::string name(key);
        // Erasing from the sealed form first lets entries that never opened be deleted too. An
        // absent name counts as success and causes no write.
        if (s.sealed.erase(name) == 0) return true;
        s.values.erase(name);
        s.dirty = true;
        return writeLocked(s);
    });
}

bool ProtectedStorage::DeleteAll() {
    return withStore([](SecureState& s) {
        // Unlike DeleteKey this writes even when the store is already empty, so it returns false
        // when there is no folder or key.
        s.sealed = json::object();
        s.values.clear();
        s.dirty = true;
        return writeLocked(s);
    });
}

bool ProtectedStorage::Save() {
    // Only changes set dirty, so an unreadable file alone does not cause a write here, unlike in
    // PlayerPrefs.
    return withStore([](SecureState& s) { return s.dirty ? writeLocked(s) : true; });
}

bool ProtectedStorage::WasUnreadable() {
    return withStore([](SecureState& s) { return s.readBadFile; });
}

void ProtectedStorage::Reload() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Skips withStore, which would load first only to discard the result. A change whose write
    // failed is lost here.
    s.forget();
}
