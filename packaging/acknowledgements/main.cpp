// Writes the acknowledgements PDF of the installed programs: the copyright
// and licence notice of every Debian package whose libraries they load (as
// the dynamic loader resolves them, ldd), plus the notices of files given
// as they are. Run at build time:
//   ts_acknowledgements OUTPUT.pdf [--notice NAME=FILE]... PROGRAM_OR_LIBRARY...
// A library that no package owns (the project's own) adds nothing.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QTextDocument>

#include <cstdio>

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The libraries the loader resolves for the file, by their paths.
QStringList loadedLibraries(const QString &file)
{
    QStringList libraries;
    for (const QString &line : run(QStringLiteral("ldd"), {file}).split(u'\n')) {
        const qsizetype arrow = line.indexOf(QStringLiteral("=> /"));
        if (arrow < 0)
            continue;
        const QString rest = line.mid(arrow + 3);
        libraries.append(rest.left(rest.indexOf(QStringLiteral(" ("))).trimmed());
    }
    return libraries;
}

// The packages that installed the libraries, asked of dpkg in one call (each
// call reads its whole database). On a merged /usr the loader's /lib path may
// be the package's /usr/lib one, or the other way round, so each library is
// asked under both, and by its real path too. Libraries no package owns are
// left out.
QStringList owningPackages(const QStringList &libraries)
{
    QStringList candidates;
    for (const QString &library : libraries) {
        for (const QString &path : {library, QFileInfo(library).canonicalFilePath()}) {
            const QString other = path.startsWith(QLatin1String("/usr/")) ? path.mid(4) : QStringLiteral("/usr") + path;
            candidates << path << other;
        }
    }
    candidates.removeDuplicates();
    QStringList packages;
    // Lines read "package[:architecture][, another]: /path".
    for (const QString &line :
         run(QStringLiteral("dpkg-query"), QStringList{QStringLiteral("-S")} + candidates).split(u'\n')) {
        const qsizetype separator = line.indexOf(QStringLiteral(": /"));
        if (separator < 0)
            continue;
        const QString owner = line.left(separator).section(QStringLiteral(", "), 0, 0);
        const QString package = owner.left(owner.indexOf(u':'));
        if (!packages.contains(package))
            packages.append(package);
    }
    return packages;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString html(const QMap<QString, QString> &notices)
{
    QString body = QStringLiteral("<h1>Acknowledgements</h1><p>Tessellarium uses the following software. "
                                  "Each part is listed with its copyright and licence notice.</p>");
    for (auto notice = notices.cbegin(); notice != notices.cend(); ++notice)
        body += QStringLiteral("<h2>%1</h2><pre>%2</pre>")
                    .arg(notice.key().toHtmlEscaped(), notice.value().toHtmlEscaped());
    return body;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: ts_acknowledgements OUTPUT.pdf [--notice NAME=FILE]... FILE...\n");
        return 2;
    }
    const QString output = arguments.takeFirst();
    QMap<QString, QString> notices;
    QStringList files;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        if (arguments.at(index) == QLatin1String("--notice") && index + 1 < arguments.size()) {
            const QString pair = arguments.at(++index);
            const qsizetype equals = pair.indexOf(u'=');
            const QString text = readText(pair.mid(equals + 1));
            if (equals > 0 && !text.isEmpty())
                notices.insert(pair.left(equals), text);
            continue;
        }
        files.append(arguments.at(index));
    }
    QStringList libraries;
    for (const QString &file : files)
        libraries += loadedLibraries(file);
    libraries.removeDuplicates();
    for (const QString &package : owningPackages(libraries)) {
        const QString text = readText(QStringLiteral("/usr/share/doc/%1/copyright").arg(package));
        if (!text.isEmpty())
            notices.insert(package, text);
    }
    if (notices.isEmpty()) {
        std::fprintf(stderr, "ts_acknowledgements: no notice found\n");
        return 1;
    }

    QPdfWriter writer(output);
    writer.setTitle(QStringLiteral("Acknowledgements"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(9);
    document.setDefaultFont(font);
    document.setDefaultStyleSheet(QStringLiteral("pre { font-size: 7pt; } h2 { font-size: 11pt; }"));
    document.setHtml(html(notices));
    document.print(&writer);
    return QFileInfo(output).size() > 0 ? 0 : 1;
}
