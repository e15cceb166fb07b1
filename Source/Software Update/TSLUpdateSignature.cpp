/*
 * Signs files and checks file signatures with libsodium's multi-part crypto_sign calls. Both
 * directions take the same steps: initialise the library, start a state, feed it the file through
 * hashFileInto, then finish with the create or the verify call. Key and signature lengths are
 * compared before that, because libsodium gets bare pointers and reads fixed sizes from them.
 */
#include "TSLUpdateSignature.h"

#include <QFile>

#include <sodium.h>

namespace {

constexpr qint64 SignatureReadBlockSize = 1 << 20;

bool ensureSodium()
{
    // sodium_init gives 0 the first time, 1 when the library is already set up and -1 on failure,
    // so ">= 0" accepts the first two. The static keeps the first result, a failure included, for
    // the rest of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Feeds the file's bytes to the prehash state; false when it cannot be read.
bool hashFileInto(const QString &path, crypto_sign_state *state)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray block(SignatureReadBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 count = file.read(block.data(), block.size());
        // An error must not pass for the end of the file, or the hash of a part would stand for
        // the whole. An empty file gives 0 at once and hashes as no bytes.
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        crypto_sign_update(state, reinterpret_cast<const unsigned char *>(block.constData()), quint64(count));
    }
}

} // namespace

QByteArray TSLUpdateSignature::releasePublicKey()
{
    // The public half of the release signing key.
    return QByteArray::fromHex("32135a61c691e896c318e41c557f645160d2d1c2be9b2f756849759af0ec9381");
}

bool TSLUpdateSignature::verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    if (!ensureSodium() || signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hashFileInto(path, &state))
        return false;
    QByteArray signatureCopy = signature; // the call takes a non-const pointer
    return crypto_sign_final_verify(&state, reinterpret_cast<unsigned char *>(signatureCopy.data()),
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

QByteArray TSLUpdateSignature::signFile(const QString &path, const QByteArray &secretKey)
{
    if (!ensureSodium() || secretKey.size() != crypto_sign_SECRETKEYBYTES)
        return {};
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!hashFileInto(path, &state))
        return {};
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_final_create(&state, reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return signature;
}

void TSLUpdateSignature::makeKeyPair(QByteArray *publicKey, QByteArray *secretKey)
{
    ensureSodium();
    // The key pair call writes fixed sizes through bare pointers, so both arrays need their full
    // length first.
    publicKey->resize(crypto_sign_PUBLICKEYBYTES);
    secretKey->resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey->data()),
                        reinterpret_cast<unsigned char *>(secretKey->data()));
}
