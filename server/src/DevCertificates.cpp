/*
 * Makes a small certificate chain for TLS and stores it as four PEM files: a self-signed
 * authority, its key, and a server certificate with its own key. When all four files exist, their
 * paths are returned and nothing is made. Otherwise both pairs are built and signed in memory
 * before the first file is written, so an OpenSSL failure up to that point leaves the disk
 * untouched. Certificates must get their extensions before they are signed, because the signature
 * covers them.
 */
#include "DevCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace bvserver {

namespace {
namespace fs = std::filesystem;
constexpr long kCaDays = 3650;
constexpr long kServerDays = 825;
// Multiplied by the day counts as long: 3650 * 86400 = 315360000, which fits even where long has
// 32 bits.
constexpr long kSecondsPerDay = 86400;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Cert = std::unique_ptr<X509, decltype(&X509_free)>;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("TLS set-up: ") + what);
}

Key newKey() {
    Key key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    if (!key) fail("cannot make a key");
    return key;
}

// The context gives OpenSSL both certificates, because some values are computed from them: "hash"
// reads the subject's public key, and "keyid:always" copies the issuer's key identifier. The
// authority must therefore have its identifier before the server certificate asks for it.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1) fail("cannot add a certificate extension");
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// Fills in everything but the extensions and the signature, which the caller adds. The issuer only
// lends its subject name here; null makes the certificate name itself as issuer, as a root does.
Cert newCert(EVP_PKEY* key, const char* commonName, long days, X509* issuer) {
    Cert cert(X509_new(), &X509_free);
    if (!cert) fail("cannot make a certificate");
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    // Clears the top bit (0xff becomes 0x7f), so the serial stays positive in DER without an extra
    // leading zero byte.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from a day ago, so a peer whose clock runs a little behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -kSecondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * kSecondsPerDay);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Brick Volley development"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
    return cert;
}

// Writes to a ".tmp" neighbour and renames it, so a half-written file does not appear under the
// final name. The callback returns 1 on success, like the PEM writers.
void writePem(const fs::path& path, bool secret, const std::function<int(FILE*)>& write) {
    fs::path tmp = path;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) fail("cannot write into the data folder");
    // The mode is narrowed before the key is written, not after.
    if (secret) fchmod(fileno(f), S_IRUSR | S_IWUSR);
    int ok = write(f);
    // fclose comes first in the test so that the file is closed even when the write failed; it
    // also reports errors from flushing the buffer.
    if (std::fclose(f) != 0 || ok != 1) fail("cannot write a certificate file");
    fs::rename(tmp, path);
}
}  // namespace

CertificateFiles EnsureDevCertificates(const std::string& dataDir, const std::string& listenAddress) {
    fs::path dir(dataDir);
    CertificateFiles files{(dir / "dev-ca.pem").string(), (dir / "dev-ca-key.pem").string(),
                           (dir / "server.pem").string(), (dir / "server-key.pem").string()};
    // One missing file remakes all four, since a new server certificate has to match the authority
    // made with it. The game must then trust the new dev-ca.pem.
    if (fs::exists(files.caCert) && fs::exists(files.caKey) && fs::exists(files.serverCert) &&
        fs::exists(files.serverKey))
        return files;

    Key caKey = newKey();
    Cert ca = newCert(caKey.get(), "Brick Volley development CA", kCaDays, nullptr);
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    if (X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0) fail("cannot sign the authority");

    Key serverKey = newKey();
    Cert server = newCert(serverKey.get(), "localhost", kServerDays, ca.get());
    std::string names = "DNS:localhost,IP:127.0.0.1,IP:::1";
    // Adds the listen address unless it is already in the list or is a wildcard, which no client
    // connects to by name. "myhost" contains letters outside the hex digits, so it is added as
    // ",DNS:myhost".
    if (!listenAddress.empty() && listenAddress != "127.0.0.1" && listenAddress != "0.0.0.0" &&
        listenAddress != "::" && listenAddress != "::1" && listenAddress != "localhost") {
        bool ip = listenAddress.find_first_not_of("0123456789.:abcdefABCDEF") == std::string::npos;
        names += (ip ? ",IP:" : ",DNS:") + listenAddress;
    }
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), ca.get(), NID_subject_alt_name, names.c_str());
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    if (X509_sign(server.get(), caKey.get(), EVP_sha256()) == 0) fail("cannot sign the server certificate");

    fs::create_directories(dir);
    writePem(files.caKey, true, [&](FILE* f) {
        return PEM_write_PrivateKey(f, caKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    writePem(files.serverKey, true, [&](FILE* f) {
        return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    writePem(files.serverCert, false, [&](FILE* f) { return PEM_write_X509(f, server.get()); });
    // The authority last: its presence says the set is complete.
    writePem(files.caCert, false, [&](FILE* f) { return PEM_write_X509(f, ca.get()); });
    return files;
}

}  // namespace bvserver
