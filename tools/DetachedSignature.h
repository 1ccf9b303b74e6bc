// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace qv::tool {

// Signs the bytes of `path` with the private key in keyPath (PEM: Ed25519, Ed448, or RSA or
// EC with SHA-256) and writes the raw signature to signaturePath, as
// `openssl pkeyutl -verify -rawin` checks it. False with a reason.
bool SignFile(const std::string& keyPath, const std::string& path, const std::string& signaturePath,
              std::string& reason);

}  // namespace qv::tool
