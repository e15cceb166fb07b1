// What the application program loads on its way to a comparison on screen.
#include "TSApplicationProgramSupport.h"

#include <gtest/gtest.h>

namespace {

class TSApplicationStartUpTest : public ::testing::Test, public TSApplicationProgramFixture
{
protected:
    // Whether a visible window's name holds text (the X server's own list).
    static bool showsWindowNamed(const QString &text)
    {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), text});
        return search.waitForFinished(5000) && search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
    }

    // The shared objects mapped into the process, one path each.
    static QStringList mappedLibraries(qint64 processId)
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(processId));
        if (!maps.open(QIODevice::ReadOnly))
            return {};
        QStringList libraries;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const qsizetype slash = line.indexOf('/');
            const QString path = slash < 0 ? QString() : QString::fromLocal8Bit(line.mid(slash));
            if (path.contains(QStringLiteral(".so")) && !libraries.contains(path))
                libraries.append(path);
        }
        return libraries;
    }
};

// Images of Qt's styles read by format detection used to load every image
// format plug-in (and libtiff, libwebp, libmng, ...) while the first window
// was made: the toolbar's overflow arrow, the scrollers' pictures, the path
// bar's file icon, the menus' standard icons. A text comparison needs none.
TEST_F(TSApplicationStartUpTest, ATextComparisonOnScreenLoadsNoImageFormatPlugIn)
{
    writeFile(file(QStringLiteral("start-a.txt")), "one\ntwo\nthree\n");
    writeFile(file(QStringLiteral("start-b.txt")), "one\n2\nthree\n");
    QProcess *application = startApplication({file(QStringLiteral("start-a.txt")), file(QStringLiteral("start-b.txt"))});
    ASSERT_NE(application, nullptr);
    ASSERT_TRUE(spinUntil([] { return showsWindowNamed(QStringLiteral("start-a.txt")); }, 30000));
    // Its panes, scrollers, path bar and toolbar have painted by now.
    spinFor(1000);

    const QStringList libraries = mappedLibraries(application->processId());
    // The platform plug-in proves that the maps were read and that plug-ins show in them.
    ASSERT_FALSE(libraries.filter(QStringLiteral("/platforms/")).isEmpty()) << libraries.join(u' ').toStdString();
    EXPECT_EQ(libraries.filter(QStringLiteral("/imageformats/")), QStringList());
    // Nor does it print: qpdf, which reads the printed marks, and its TLS libraries would cost the start about 10 ms.
    EXPECT_EQ(libraries.filter(QStringLiteral("libqpdf")), QStringList());
    EXPECT_EQ(libraries.filter(QStringLiteral("libTSDrawablePDFReader")), QStringList());
}

} // namespace
