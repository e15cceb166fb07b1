/*
 * Shows the outcome of a check of text editors in a table and exports the same data as a Markdown
 * report. The constructor locates each app, asks the package database for the versions and fills
 * the table once; paths and versions sit in lists that share their index with the apps. A state
 * with an error becomes a link that opens a sheet with its text. Export opens a save panel, and
 * the chosen path leads through writeReport and reportRows to the finished text.
 */
#include "TextEditorDebugView.h"

#include "TSLSymbolImage.h"
#include "TSLTextEditorHelper.h"

#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSysInfo>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

namespace {

// The name points to a string literal, so copies of the struct stay valid.
struct EditorCheckStateSymbol
{
    const char *symbol;
    QColor colour;
};

// The symbol of a check state; none for a value that is not one of the five.
std::optional<EditorCheckStateSymbol> editorCheckStateSymbol(TSLHelperAppState state)
{
    switch (state) {
    case TSLHelperAppStateCheckFailed:
        return EditorCheckStateSymbol{"exclamationmark.octagon.fill", QColor(Qt::red)};
    case TSLHelperAppStateAvailable:
        return EditorCheckStateSymbol{"checkmark.circle.fill", QColor(52, 199, 89)};
    case TSLHelperAppStateAppNotInstalled:
        return EditorCheckStateSymbol{"questionmark.circle.fill", QColor(Qt::gray)};
    case TSLHelperAppStateToolNotInstalled:
        return EditorCheckStateSymbol{"apple.terminal.circle.fill", QColor(255, 149, 0)};
    case TSLHelperAppStateIncompatibleVersion:
        return EditorCheckStateSymbol{"arrow.up.circle.fill", QColor(255, 204, 0)};
    default:
        return std::nullopt;
    }
}

// The standard output of dpkg-query, whatever its status (a search that
// misses one of several paths ends with 1 but lists the others).
QString editorCheckDpkgQuery(const QStringList &arguments)
{
    QProcess query;
    query.start(QStringLiteral("dpkg-query"), arguments);
    // A search reads every installed package's file list: seconds on a busy machine.
    if (!query.waitForFinished(30000)) {
        // waitForFinished also returns false if the program could not be started, so a system
        // without dpkg-query ends here with an empty string. After a timeout the process is killed
        // and given a second to end before the QProcess is destroyed.
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    // Only a crash discards the output; the exit code is deliberately not looked at.
    return query.exitStatus() == QProcess::NormalExit ? QString::fromUtf8(query.readAllStandardOutput()) : QString();
}

QTableWidgetItem *editorCheckTextItem(const QString &text, const QFont &font = QFont())
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out ItemIsEditable makes the cell read-only, while its text can still be selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setFont(font);
    return item;
}

} // namespace

// Returns one text per path in the same order, a single space where no version is found. Paths are
// mapped to packages and packages to versions with at most two dpkg-query runs, however many
// editors there are. Both runs block the calling thread, each for up to 30 seconds before it is
// given up.
QStringList TextEditorDebugView::versionTexts(const QStringList &programPaths)
{
    QStringList texts(programPaths.size(), QStringLiteral(" "));
    QStringList searched;
    for (const QString &path : programPaths) {
        // Empty paths belong to apps that were not located; they are not searched but keep their
        // place in the result.
        if (!path.isEmpty() && !searched.contains(path))
            searched.append(path);
    }
    if (searched.isEmpty())
        return texts;
    // One search for all: "package[, other]: /path" names the package that ships a program.
    QHash<QString, QString> packageOfPath;
    const QString owners = editorCheckDpkgQuery(QStringList{QStringLiteral("--search")} + searched);
    for (const QString &line : owners.split(u'\n', Qt::SkipEmptyParts)) {
        // In "pkg-a, pkg-b: /usr/bin/edit" the separator is at 12, so the path starts at 14 and
        // the first name, "pkg-a", is taken as the owner. Lines without a separator give -1 and
        // are skipped.
        const qsizetype separator = line.lastIndexOf(QStringLiteral(": /"));
        if (separator > 0)
            packageOfPath.insert(line.mid(separator + 2),
                                 line.left(separator).section(QStringLiteral(", "), 0, 0).trimmed());
    }
    // Several programs can come from one package, which is then asked for once.
    QStringList packages;
    for (const QString &package : packageOfPath) {
        if (!packages.contains(package))
            packages.append(package);
    }
    // Without a package name, --show would list every package, so the second query must not run
    // with an empty list.
    if (packages.isEmpty())
        return texts;
    QHash<QString, QString> versionOfPackage;
    // binary:Package includes the architecture where one is needed, as the names printed by
    // --search do, so the results of both queries can be joined by name.
    const QString versions = editorCheckDpkgQuery(
        QStringList{QStringLiteral("--show"), QStringLiteral("--showformat=${binary:Package}\t${Version}\n")}
        + packages);
    for (const QString &line : versions.split(u'\n', Qt::SkipEmptyParts)) {
        // The line "pkg-a", tab, "Build 4180" is stored as pkg-a with version "4180".
        QString version = line.section(u'\t', 1);
        version.remove(QStringLiteral("Build "));
        versionOfPackage.insert(line.section(u'\t', 0, 0), version.trimmed());
    }
    for (qsizetype index = 0; index < programPaths.size(); ++index) {
        // A path without a package, or a package without a version, yields an empty string from
        // the lookups, and the space set at the start remains.
        const QString version = versionOfPackage.value(packageOfPath.value(programPaths[index]));
        if (!version.isEmpty())
            texts[index] = version;
    }
    return texts;
}

// The parameter has been moved from by the time the body runs, so the body reads m_apps. Paths and
// versions are looked up here and kept for the export, which therefore reports what the table
// shows even if an editor is installed meanwhile.
TextEditorDebugView::TextEditorDebugView(TSLTextEditorHelper &helper, QList<TSLHelperApp> apps, QWidget *parent)
    : QWidget(parent)
    , m_helper(helper)
    , m_apps(std::move(apps))
    , m_table(new QTableWidget(this))
    , m_export(new QPushButton(TSLSymbolImage::iconForSymbol(QStringLiteral("square.and.arrow.up")),
                               QStringLiteral("Export…"), this))
{
    // An app that is not found adds an empty string rather than nothing, because rows, paths and
    // versions are matched by index.
    for (const TSLHelperApp &app : m_apps)
        m_paths.append(m_helper.apps().locateApplication(app.bundleID()).value_or(QString()));
    m_versions = versionTexts(m_paths);

    m_table->setColumnCount(5);
    m_table->setHorizontalHeaderLabels({QStringLiteral("App"), QStringLiteral("Path"), QStringLiteral("State"),
                                        QStringLiteral("App V."), QStringLiteral("Tool Path")});
    m_table->setRowCount(int(m_apps.size()));
    m_table->verticalHeader()->hide();
    m_table->setMinimumSize(900, 400);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int widths[] = {160, 235, 160, 50, 190};
    for (int column = 0; column < 5; ++column)
        m_table->setColumnWidth(column, widths[column]);
    m_table->horizontalHeader()->setMinimumSectionSize(50);
    // The last column takes up the remaining width, so its 190 from the list above does not hold
    // once the table is laid out.
    m_table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);

    QFont semibold;
    semibold.setWeight(QFont::DemiBold);
    QFont condensed;
    condensed.setPixelSize(13);
    condensed.setStretch(QFont::Condensed);
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int row = 0; row < m_apps.size(); ++row) {
        const TSLHelperApp &app = m_apps[row];
        QTableWidgetItem *name = editorCheckTextItem(app.name(), semibold);
        name->setIcon(app.icon());
        m_table->setItem(row, 0, name);
        m_table->setItem(row, 1,
                         editorCheckTextItem(m_paths[row].isEmpty() ? QStringLiteral(" ") : m_paths[row], condensed));

        // The state needs a link and an icon side by side, which a plain table item cannot show,
        // so the cell gets a widget of its own; the table owns it.
        auto *state = new QWidget(m_table);
        auto *stateLayout = new QHBoxLayout(state);
        stateLayout->setContentsMargins(4, 0, 4, 0);
        stateLayout->setSpacing(4);
        auto *stateText = new QLabel(state);
        const QString text = NSStringFromTSLHelperAppState(app.state());
        if (app.error()) {
            // The label treats this text as HTML, so the state's name is escaped. The link target
            // is just a placeholder: the handler ignores it and goes by the row.
            stateText->setText(QStringLiteral("<a href=\"error\">%1</a>").arg(text.toHtmlEscaped()));
            stateText->setToolTip(app.error()->localizedDescription());
            connect(stateText, &QLabel::linkActivated, this, [this, row] { showError(m_apps[row]); });
        } else {
            stateText->setText(text);
        }
        stateLayout->addWidget(stateText);
        // A state without a symbol shows its text alone.
        if (const auto symbol = editorCheckStateSymbol(app.state())) {
            auto *icon = new QLabel(state);
            icon->setPixmap(TSLSymbolImage::pixmapForSymbol(QLatin1String(symbol->symbol), 16, symbol->colour));
            stateLayout->addWidget(icon);
        }
        stateLayout->addStretch();
        m_table->setCellWidget(row, 2, state);

        m_table->setItem(row, 3, editorCheckTextItem(m_versions[row]));
        m_table->setItem(
            row, 4,
            editorCheckTextItem(app.commandURL().isEmpty() ? QStringLiteral(" ") : app.commandURL().toLocalFile(),
                                monospaced));
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    layout->addLayout(buttons);
    connect(m_export, &QPushButton::clicked, this, &TextEditorDebugView::startExport);
}

QDialog *TextEditorDebugView::errorSheet() const
{
    return m_errorSheet.data();
}

void TextEditorDebugView::showError(const TSLHelperApp &app)
{
    // Closing the earlier sheet first keeps two error sheets from being open over the same window.
    if (m_errorSheet)
        m_errorSheet->close();
    auto *sheet = new QDialog(this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setFixedWidth(480);
    sheet->setMinimumHeight(200);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(10);
    auto *heading = new QLabel(QStringLiteral("Error occurred while checking %1:").arg(app.name()), sheet);
    QFont headingFont = heading->font();
    // Scales the default font, so a 10-point label font gives a 14-point heading.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.4);
    heading->setFont(headingFont);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    layout->addSpacing(20);
    // The table links only states that have an error; the fallback text covers an app passed in
    // without one.
    auto *description
        = new QLabel(app.error() ? app.error()->localizedDescription() : QStringLiteral("No error"), sheet);
    description->setObjectName(QStringLiteral("errorDescription"));
    QFont bold = description->font();
    bold.setBold(true);
    description->setFont(bold);
    description->setStyleSheet(QStringLiteral("color: red;"));
    description->setWordWrap(true);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(description);
    layout->addStretch();
    auto *close = new QPushButton(QStringLiteral("Close"), sheet);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, sheet, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch();
    layout->addLayout(buttons);
    m_errorSheet = sheet;
    sheet->open();
}

// Missing paths, errors and tool paths are passed on as empty strings, and the report function
// turns them into spaces. Versions already hold a space where none was found.
QList<TextEditorDebugReportRow> TextEditorDebugView::reportRows() const
{
    QList<TextEditorDebugReportRow> rows;
    for (qsizetype index = 0; index < m_apps.size(); ++index) {
        const TSLHelperApp &app = m_apps[index];
        rows.append({app.name(), m_paths[index], NSStringFromTSLHelperAppState(app.state()),
                     app.error() ? app.error()->localizedDescription() : QString(), m_versions[index],
                     app.commandURL().toLocalFile()});
    }
    return rows;
}

bool TextEditorDebugView::writeReport(const QString &path) const
{
    const QString version = QCoreApplication::applicationVersion();
    // The same text serves as version and build, so the report reads "2.1 (2.1)", or "N/A (N/A)"
    // if the application has no version set.
    const QString shown = version.isEmpty() ? QStringLiteral("N/A") : version;
    const QString report
        = textEditorDebugReport(reportRows(), QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat),
                                QSysInfo::machineHostName(), shown, shown);
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing report untouched. The steps are chained: the first one that fails skips
    // the rest and leads to the message below.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(report.toUtf8()) >= 0 && file.commit())
        return true;
    std::printf("Error saving file: %s\n", qPrintable(file.errorString()));
    // Flushed at once, since output to a pipe or file would otherwise wait in the buffer.
    std::fflush(stdout);
    return false;
}

void TextEditorDebugView::startExport()
{
    auto *panel = new QFileDialog(this, QStringLiteral("Export"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setMimeTypeFilters({QStringLiteral("text/plain")});
    // Only suggests a name; the user can change it in the panel.
    panel->selectFile(QStringLiteral("SupportedEditorApps.markdown"));
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // The report is written on a later turn of the event loop, after the panel has finished
        // emitting its signal. With this view as the timer's context, the write is dropped if the
        // view is destroyed first.
        if (!path.isEmpty())
            QTimer::singleShot(0, this, [this, path] { writeReport(path); });
    });
    // Returns immediately; the panel deletes itself when it closes, and cancelling it emits no
    // fileSelected, so nothing is written.
    panel->open();
}
