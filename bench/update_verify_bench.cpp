// Verifies an update archive's Ed25519 signature the way the updater does
// before unpacking. Usage: update-verify-bench ARCHIVE
// It signs the file with a fresh key once (untimed), then times the check.
#include <TSLUpdateSignature.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ARCHIVE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QByteArray publicKey, secretKey;
    TSLUpdateSignature::makeKeyPair(&publicKey, &secretKey);
    const QByteArray signature = TSLUpdateSignature::signFile(path, secretKey);
    if (signature.isEmpty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    constexpr int runs = 5;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!TSLUpdateSignature::verifyFile(path, signature, publicKey)) {
            std::fprintf(stderr, "the signature did not verify\n");
            return 1;
        }
        best = std::min(best, timer.nsecsElapsed());
    }
    const double seconds = double(best) / 1e9;
    const double megabytes = double(QFileInfo(path).size()) / (1 << 20);
    std::printf("verify (best of %d): %.3f s, %.0f MiB/s\n", runs, seconds, megabytes / seconds);
    return 0;
}
