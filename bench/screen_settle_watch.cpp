// Times a program from its start to its final picture on screen, by watching
// the whole screen: for peers that give nothing to hook into, their result on
// screen is the moment the screen stopped changing for good.
//
//   screen-settle-watch [--settled-ms N] [--timeout-ms N] [--save PNG] -- COMMAND [ARGS...]
//
// Grabs the screen once (the picture before), starts COMMAND, then grabs the
// screen again and again. A grab that differs from the one before in more
// pixels than a blinking text cursor covers is a change; once the screen has
// shown no change for --settled-ms (default 1500) after it first differed
// from the picture before, the program prints "settled MS COLOURED": the
// milliseconds from COMMAND's start to the first grab of that final picture,
// and how many of its pixels are coloured (neither grey nor near it: the
// marks of a comparison's changes), saves that picture with --save, and ends
// COMMAND. Gives up after --timeout-ms (default 120000) with status 1.
// Needs an X display.

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

// A blinking cursor or a caret's move changes a few dozen pixels; a repaint
// of text or marks changes far more.
static constexpr qsizetype CursorPixels = 200;
// A pixel whose channels differ this much is coloured, not grey.
static constexpr int ColouredSpread = 60;

static QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

static qsizetype differingPixels(const QImage &one, const QImage &other)
{
    if (one.size() != other.size())
        return one.width() * one.height();
    const auto *a = reinterpret_cast<const quint32 *>(one.constBits());
    const auto *b = reinterpret_cast<const quint32 *>(other.constBits());
    const qsizetype count = qsizetype(one.width()) * one.height();
    qsizetype differing = 0;
    for (qsizetype index = 0; index < count; ++index)
        differing += (a[index] & 0xffffff) != (b[index] & 0xffffff);
    return differing;
}

static qsizetype colouredPixels(const QImage &image)
{
    const auto *pixels = reinterpret_cast<const quint32 *>(image.constBits());
    const qsizetype count = qsizetype(image.width()) * image.height();
    qsizetype coloured = 0;
    for (qsizetype index = 0; index < count; ++index) {
        const int red = qRed(pixels[index]), green = qGreen(pixels[index]), blue = qBlue(pixels[index]);
        coloured += std::max({red, green, blue}) - std::min({red, green, blue}) >= ColouredSpread;
    }
    return coloured;
}

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"settled-ms", "Milliseconds without change that end the watch.", "ms", "1500"});
    parser.addOption({"timeout-ms", "Milliseconds after which the watch gives up.", "ms", "120000"});
    parser.addOption({"save", "Saves the final picture there.", "png"});
    parser.addPositionalArgument("command", "The program to start and its arguments.");
    parser.process(application);
    const QStringList command = parser.positionalArguments();
    if (command.isEmpty()) {
        std::fprintf(stderr, "screen-settle-watch: no command\n");
        return 2;
    }
    const qint64 settledMilliseconds = parser.value("settled-ms").toLongLong();
    const qint64 timeoutMilliseconds = parser.value("timeout-ms").toLongLong();

    const QImage before = grabScreen();
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    // A group of its own: a peer that hands its window to a forked process
    // (meld does) is ended with everything it started.
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    QElapsedTimer clock;
    clock.start();
    program.start(command.first(), command.mid(1));
    program.waitForStarted();
    const pid_t group = pid_t(program.processId());
    QImage last = before;
    qint64 firstChangeAt = -1;
    qint64 lastChangeAt = -1;
    int status = 1;
    while (clock.elapsed() < timeoutMilliseconds) {
        const qint64 grabbedAt = clock.elapsed();
        QImage frame = grabScreen();
        if (differingPixels(frame, last) > CursorPixels) {
            if (firstChangeAt < 0)
                firstChangeAt = grabbedAt;
            lastChangeAt = grabbedAt;
            last = std::move(frame);
        } else if (lastChangeAt >= 0 && grabbedAt - lastChangeAt >= settledMilliseconds
                   && differingPixels(last, before) > CursorPixels) {
            std::printf("first %lld\nsettled %lld %lld\n", static_cast<long long>(firstChangeAt),
                        static_cast<long long>(lastChangeAt), static_cast<long long>(colouredPixels(last)));
            if (parser.isSet("save"))
                last.save(parser.value("save"));
            status = 0;
            break;
        }
        QThread::msleep(5);
    }
    if (status != 0)
        std::fprintf(stderr, "screen-settle-watch: the screen did not settle within %lld ms\n",
                     static_cast<long long>(timeoutMilliseconds));
    std::fflush(stdout);
    if (group > 0) {
        ::kill(-group, SIGTERM);
        if (!program.waitForFinished(3000))
            ::kill(-group, SIGKILL);
        program.waitForFinished(3000);
        // What the command forked may outlive it by a moment.
        QThread::msleep(300);
        ::kill(-group, SIGKILL);
    }
    return status;
}
