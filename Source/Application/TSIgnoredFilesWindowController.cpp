#include "TSIgnoredFilesWindowController.h"

#include "TSIgnoredFileView.h"
#include "TSMainWindowController.h"
#include "TSResource.h"
#include "TSWindow.h"
#include "TSWindowScreenFitting.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cerrno>

TSIgnoredFilesWindowController::TSIgnoredFilesWindowController(const TSIgnoredFiles &ignoredFiles,
                                                               TSMainWindowController *mainWindowController,
                                                               QObject *parent)
    : TSWindowController(parent)
    , m_mainWindowController(mainWindowController)
    , m_ignoredFiles(ignoredFiles.allFiles())
    , m_unsupportedFiles(ignoredFiles.unsupportedFiles)
    , m_unsupportedFilesErrors(ignoredFiles.unsupportedFilesErrors)
    , m_outOfScopeFiles(ignoredFiles.outOfScopeFiles)
{
}

TSIgnoredFilesWindowController::~TSIgnoredFilesWindowController() = default;

TSMainWindowController *TSIgnoredFilesWindowController::mainWindowController() const
{
    return m_mainWindowController;
}

QString TSIgnoredFilesWindowController::countSentence(qsizetype fileCount)
{
    return CountFormat.arg(fileCount).arg(fileCount == 1 ? QString() : QStringLiteral("s"));
}

// Reading a file without permission fails with the general domain's code 257
// where that domain is used, and with EACCES where the error comes straight
// from the file system.
static bool isNoPermissionError(const PLError &error)
{
    if (error.domain() == PLError::CocoaDomain)
        return error.code() == TSIgnoredFilesWindowController::NoPermissionToReadErrorCode;
    return error.domain() == PLError::POSIXDomain && error.code() == EACCES;
}

// The fault that every file's error names in the same sentence ("The file is
// cut short: …."), as a clause of the reason sentence; empty when the errors
// differ or are not sentences of that kind.
static QString sharedNamedFault(const QList<PLError> &errors)
{
    const QString description = errors.first().localizedDescription();
    const bool shared = std::all_of(errors.begin(), errors.end(),
                                    [&](const PLError &error) { return error.localizedDescription() == description; });
    if (!shared || !description.startsWith(QLatin1String("The ")) || !description.endsWith(QLatin1Char('.')))
        return {};
    return description.first(1).toLower() + description.sliced(1, description.size() - 2);
}

QString TSIgnoredFilesWindowController::reasonPhrase(qsizetype fileCount, qsizetype unsupportedCount,
                                                     qsizetype outOfScopeCount, const QList<PLError> &unsupportedErrors)
{
    if (unsupportedCount > 0 && outOfScopeCount > 0)
        return MismatchedOrUnsupportedReason;
    if (unsupportedCount > 0 && unsupportedErrors.size() == unsupportedCount) {
        if (std::all_of(unsupportedErrors.begin(), unsupportedErrors.end(), isNoPermissionError))
            return NoPermissionReason;
        const QString fault = sharedNamedFault(unsupportedErrors);
        return fault.isEmpty() ? UnreadableReason : fault;
    }
    if (unsupportedCount > 0)
        return UnsupportedReasonFormat.arg(fileCount == 1 ? QStringLiteral("file type isn't")
                                                          : QStringLiteral("file types aren't"));
    return OutOfScopeReasonFormat.arg(fileCount == 1 ? QStringLiteral("it doesn't") : QStringLiteral("they don't"));
}

QString TSIgnoredFilesWindowController::reasonSentence(qsizetype fileCount, const QString &reasonPhrase)
{
    return ReasonSentenceFormat.arg(fileCount == 1 ? QStringLiteral("file") : QStringLiteral("files"), reasonPhrase);
}

QString TSIgnoredFilesWindowController::countText() const
{
    return countSentence(m_ignoredFiles.size());
}

QString TSIgnoredFilesWindowController::reasonText() const
{
    const QString phrase = reasonPhrase(m_ignoredFiles.size(), m_unsupportedFiles.size(), m_outOfScopeFiles.size(),
                                        m_unsupportedFilesErrors.values());
    return reasonSentence(m_ignoredFiles.size(), phrase);
}

int TSIgnoredFilesWindowController::visibleListHeight(qsizetype fileCount)
{
    if (fileCount > MaximumRowsWithoutScrolling)
        return ScrollingListHeight;
    return int(fileCount) * RowHeight - 1;
}

void TSIgnoredFilesWindowController::loadWindow()
{
    TSWindowController::loadWindow();
    window()->setWindowTitle(QStringLiteral("Tessellarium"));
}

void TSIgnoredFilesWindowController::windowDidLoad()
{
    TSWindowController::windowDidLoad();
    buildUI();
}

void TSIgnoredFilesWindowController::buildUI()
{
    QWidget *window = this->window();
    auto *layout = new QVBoxLayout(window);

    m_numberOfFilesTextField = new QLabel(countText());
    QFont bold = m_numberOfFilesTextField->font();
    bold.setBold(true);
    m_numberOfFilesTextField->setFont(bold);
    layout->addWidget(m_numberOfFilesTextField);

    m_reasonTextView = new QLabel(reasonText());
    m_reasonTextView->setWordWrap(true);
    m_reasonTextView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_reasonTextView);

    auto *list = new QWidget;
    m_displayFilesView = new QVBoxLayout(list);
    m_displayFilesView->setContentsMargins(0, 0, 0, 0);
    m_displayFilesView->setSpacing(0);
    for (const auto &file : std::as_const(m_ignoredFiles)) {
        auto *row = new TSIgnoredFileView(file->displayURL().toLocalFile());
        row->setFixedHeight(RowHeight);
        m_displayFilesView->addWidget(row);
    }
    m_displayFilesView->addStretch();

    m_displayFilesScrollView = new QScrollArea;
    m_displayFilesScrollView->setWidget(list);
    m_displayFilesScrollView->setWidgetResizable(true);
    m_displayFilesScrollView->setFrameShape(QFrame::StyledPanel);
    m_displayFilesScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The list shows every row up to eight; the window grows until all fit.
    const int frame = 2 * m_displayFilesScrollView->frameWidth();
    m_displayFilesScrollView->setMinimumHeight(visibleListHeight(m_ignoredFiles.size()) + frame);
    m_displayFilesScrollView->setMaximumHeight(int(m_ignoredFiles.size()) * RowHeight - 1 + frame);
    layout->addWidget(m_displayFilesScrollView, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &TSIgnoredFilesWindowController::okAction);
    layout->addWidget(buttons);
    // The window is no dialog, so its one button is made the default by hand:
    // Return closes the alert as a click on OK does.
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setAutoDefault(true);
    ok->setDefault(true);
    ok->setFocus();
    window->resize(440, window->sizeHint().height());
}

void TSIgnoredFilesWindowController::runModal()
{
    QWidget *window = this->window();
    window->setWindowModality(Qt::ApplicationModal);
    // With no window of its own the alert stands in the middle of the screen.
    TSWindowScreenFitting::centerOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void TSIgnoredFilesWindowController::runAsSheetForWindow(QWidget *parentWindow)
{
    QWidget *window = this->window();
    // A sheet: a dialog window of the comparison window that blocks only it,
    // which the window manager places over it.
    window->setParent(parentWindow, Qt::Dialog);
    window->setWindowModality(Qt::WindowModal);
    window->show();
    window->raise();
    window->activateWindow();
}

void TSIgnoredFilesWindowController::okAction()
{
    stopModal();
}

void TSIgnoredFilesWindowController::windowWillClose(TSWindow *window)
{
    TSWindowController::windowWillClose(window);
    windowDidEnd();
}

void TSIgnoredFilesWindowController::stopModal()
{
    if (isWindowLoaded())
        window()->close();
}

// Both roads (the button and the window's close) end here; the delegate hears once.
void TSIgnoredFilesWindowController::windowDidEnd()
{
    if (m_ended)
        return;
    m_ended = true;
    if (isWindowLoaded())
        window()->hide();
    if (m_delegate)
        m_delegate->ignoredFilesWindowControllerWindowModalSessionDidEnd(this);
}
