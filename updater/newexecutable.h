// Checks a downloaded program before it may replace the installed one: it must be an executable
// for this machine and, when the installation has an update key, carry a valid signature.
#pragma once

#include <QString>

namespace qdupdate {

// The public key that signs the updates: the file named by QDUPDATE_KEY_FILE when that is set and
// not empty, else the installation's key file (QDUPDATE_DEFAULT_KEY_FILE at build time,
// /etc/qdmx/update-key.pem unless configured otherwise). A key file that does not exist means no
// signatures are required.
QString UpdateKeyFile();

// The detached signature that comes with a downloaded file: the same name followed by ".sig",
// holding the 64 bytes of an Ed25519 signature over the whole file.
QString SignatureFile(const QString &file);

// Empty when `file` may be installed, else the reason it may not, in words for the user:
// - it must be an ELF executable or position-independent program of the same class (32/64 bit),
//   byte order and machine as the running program;
// - when `keyFile` exists, it must hold a PEM Ed25519 public key under which the file's signature
//   (SignatureFile) verifies.
QString CheckNewExecutable(const QString &file, const QString &keyFile);

} // namespace qdupdate
