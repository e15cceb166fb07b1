#pragma once

#include <QByteArray>
#include <QString>

// Ed25519 signatures of update archives, in the prehashed form (Ed25519ph),
// so that a file of any size is read once in blocks and never held whole.
namespace TSLUpdateSignature {

// The key that release archives are signed with (32 bytes).
QByteArray releasePublicKey();

// Whether signature (64 bytes) is publicKey's signature of the file's bytes.
// A file that cannot be read does not verify.
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

// The signature of the file with secretKey (64 bytes), for the release tools
// and the tests; empty when the file cannot be read.
QByteArray signFile(const QString &path, const QByteArray &secretKey);

// A new key pair: public key (32 bytes) and secret key (64 bytes).
void makeKeyPair(QByteArray *publicKey, QByteArray *secretKey);

} // namespace TSLUpdateSignature
