/*
 * Tells the user once per run at most, and a second after being asked, that folder copying has
 * changed. The progress is kept in one stored number: showIfNeeded writes 1 before the dialog
 * exists, and present raises it to 2 only when the user picks Learn More or Close. A note that was
 * put off, or never got a window to open on, is therefore due again in the next run.
 */
#include "TSFolderUpdateNote.h"

#include "PLUserDefaults.h"
#include "TSLSoftwareUpdateManager.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// A stored 1 wins over the build, so a note put off stays due whatever build ran last. With 0
// stored, build 8589 gets the note while 8590 and an unknown build do not; with 2 stored the
// answer is no for every build.
bool TSFolderUpdateNote::updateNoteShown(qint64 noteValue, std::optional<qint64> lastRunBuild)
{
    return noteValue == 1 || (noteValue != 2 && lastRunBuild && *lastRunBuild < UpdateNoteBuildLimit);
}

TSFolderUpdateNote::TSFolderUpdateNote(std::function<QWidget *()> sheetParent, QObject *parent)
    : QObject(parent)
    , m_sheetParent(std::move(sheetParent))
{
}

void TSFolderUpdateNote::showIfNeeded()
{
    if (m_checked)
        return;
    m_checked = true;
    auto &defaults = PLUserDefaults::standardUserDefaults();
    const qint64 noteValue = defaults.integerForKey(UpdateNoteKey);
    // Without a previous run there was no update: a new user is not told what changed.
    const QString lastRunBuild = TSLSoftwareUpdateManager::shared().lastRunBundleVersionString();
    const std::optional<qint64> previousBuild = lastRunBuild.isEmpty()
        ? std::nullopt
        : std::optional(TSLSoftwareUpdateManager::leadingIntegerValue(lastRunBuild));
    if (!updateNoteShown(noteValue, previousBuild))
        return;
    // Written before the delay, so the note stays due if the program quits within that second or
    // present finds no parent.
    defaults.setObject(1, UpdateNoteKey);
    // With this object as the timer's context, destroying it cancels the pending call.
    QTimer::singleShot(NoteDelayMilliseconds, this, &TSFolderUpdateNote::present);
}

void TSFolderUpdateNote::present()
{
    QWidget *parent = m_sheetParent ? m_sheetParent() : nullptr;
    if (!parent)
        return;
    auto *sheet = new QDialog(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(sheet);
    auto *text = new QLabel(tr("Folder comparisons now copy exactly what you stage: choose a direction in the gutter "
                               "between the two sides, then Apply. Items that a copy replaces go to the Trash."),
                            sheet);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(sheet);
    QPushButton *visit = buttons->addButton(tr("Learn More"), QDialogButtonBox::ActionRole);
    QPushButton *later = buttons->addButton(tr("Remind Me Later"), QDialogButtonBox::RejectRole);
    QPushButton *close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    connect(visit, &QPushButton::clicked, sheet, [sheet] { sheet->done(VisitResponse); });
    // 0 is also what a dialog ends with on Escape, so dismissing it that way counts as Remind Me
    // Later and the stored 1 stays.
    connect(later, &QPushButton::clicked, sheet, [sheet] { sheet->done(0); });
    connect(close, &QPushButton::clicked, sheet, [sheet] { sheet->done(ContinueResponse); });
    layout->addWidget(buttons);
    connect(sheet, &QDialog::finished, this, [](int response) {
        if (response != VisitResponse && response != ContinueResponse)
            return;
        PLUserDefaults::standardUserDefaults().setObject(2, UpdateNoteKey);
        if (response == VisitResponse) {
            // A program in /opt/app/bin gets /opt/app/bin/../share/tessellarium/, which cleanPath
            // shortens to /opt/app/share/tessellarium/ before the page is opened.
            const QString page = QDir(QCoreApplication::applicationDirPath())
                                     .filePath(QStringLiteral("../share/tessellarium/") + CopyingPageName);
            QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::cleanPath(page)));
        }
    });
    sheet->open();
}
