// Collecting a support request's last 24 hours from a private log file of
// 10 MB and of 200 MB, half of whose entries fall in the window. Prints the
// time and the process's peak memory; run_support_log.sh runs it beside
// awk and grep over the same file with the same time filter.
// Usage: support-log-bench [MEGABYTES...]
#include <TSLSupportLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

const QDateTime SupportLogBenchNow(QDate(2024, 5, 3), QTime(12, 0, 0), Qt::UTC);

// Entries every few seconds over the 48 hours before now, oldest first.
void writeSupportLogBenchFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    const QDateTime first = SupportLogBenchNow.addSecs(-2 * 86400);
    const QByteArray message
        = "\tTessellarium\tGeneral\tCompared /home/user/project/src/file.cpp with its base: 12 changes";
    qint64 lines = bytes / (20 + message.size() + 1);
    for (qint64 line = 0; line < lines; ++line) {
        const QDateTime time = first.addMSecs(line * 2 * 86400000LL / lines);
        file.write(time.toString(Qt::ISODate).toLatin1() + message + '\n');
    }
}

long supportLogBenchPeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QList<qint64> sizes;
    for (int index = 1; index < argc; ++index)
        sizes << QByteArray(argv[index]).toLongLong();
    if (sizes.isEmpty())
        sizes = {10, 200};
    for (const qint64 megabytes : sizes) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/support-log-bench-XXXXXX"));
        folder.setAutoRemove(!qEnvironmentVariableIsSet("KEEP_SUPPORT_LOG"));
        writeSupportLogBenchFile(folder.filePath(TSLSupportLog::FileName), megabytes << 20);
        TSLSupportLog log(folder.path());
        QElapsedTimer timer;
        timer.start();
        const QByteArray text = log.recentLogText(SupportLogBenchNow);
        std::printf("%lld MB log: %lld ms, %lld bytes collected, peak %ld KB%s%s\n", megabytes, qint64(timer.elapsed()),
                    qint64(text.size()), supportLogBenchPeakKilobytes(), folder.autoRemove() ? "" : ", kept in ",
                    folder.autoRemove() ? "" : qPrintable(folder.path()));
    }
    return 0;
}
