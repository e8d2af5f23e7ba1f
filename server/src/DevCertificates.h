#pragma once
// The development certificate authority and the server certificate it signs, made on first start in
// the server's data folder: dev-ca.pem (what the game trusts, setting "caFile"), dev-ca-key.pem,
// server.pem and server-key.pem (keys readable by the owner only). Later starts reuse them.
// The server certificate names 127.0.0.1, ::1, localhost and the listen address when it is an IP
// other than the wildcard.

#include <string>

namespace bvserver {

struct CertificateFiles {
    std::string caCert, caKey, serverCert, serverKey;
};

/// The files in `dataDir`, made when missing. Throws std::runtime_error when OpenSSL refuses.
CertificateFiles EnsureDevCertificates(const std::string& dataDir, const std::string& listenAddress);

}  // namespace bvserver
