#pragma once

#include "TSIgnoredFiles.h"
#include "TSWindowController.h"

#include <QPointer>
#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TSIgnoredFilesWindowController;
class TSMainWindowController;

// Told once an ignored-files window has been dismissed.
class TSIgnoredFilesWindowControllerDelegate
{
public:
    virtual ~TSIgnoredFilesWindowControllerDelegate() = default;
    virtual void ignoredFilesWindowControllerWindowModalSessionDidEnd(TSIgnoredFilesWindowController *controller) = 0;
};

// The small window that lists the files a request could not add to a
// comparison, says how many and why, and has one button to dismiss it. It
// runs as a sheet (window-modal) on the comparison window it concerns, or
// application-modally; dismissing it by the button or by closing it tells
// the delegate exactly once. Shown once; owned by TSIgnoredFilesPresenter
// while it is open. Main thread only.
class TSIgnoredFilesWindowController : public TSWindowController
{
    Q_OBJECT

public:
    static inline const QString CountFormat = QStringLiteral("Tessellarium did not load %1 file%2.");
    static inline const QString ReasonSentenceFormat
        = QStringLiteral("The following %1 cannot be added to the current comparison because %2.");
    static inline const QString MismatchedOrUnsupportedReason
        = QStringLiteral("the file types don't match or aren't supported");
    static inline const QString NoPermissionReason = QStringLiteral("you don't have permission to read those files");
    static inline const QString UnreadableReason = QStringLiteral("the file data couldn't be read or is invalid");
    static inline const QString UnsupportedReasonFormat = QStringLiteral("the %1 supported");
    static inline const QString OutOfScopeReasonFormat = QStringLiteral("%1 match the file type");
    // The file system's "no permission to read" code of the general error domain.
    static constexpr qint64 NoPermissionToReadErrorCode = 257;
    static constexpr int RowHeight = 50;
    // Up to this many rows show without scrolling; more get a fixed list height.
    static constexpr int MaximumRowsWithoutScrolling = 8;
    static constexpr int ScrollingListHeight = 400;

    TSIgnoredFilesWindowController(const TSIgnoredFiles &ignoredFiles, TSMainWindowController *mainWindowController,
                                   QObject *parent = nullptr);
    ~TSIgnoredFilesWindowController() override;

    TSIgnoredFilesWindowControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSIgnoredFilesWindowControllerDelegate *delegate) { m_delegate = delegate; }
    TSMainWindowController *mainWindowController() const;
    const QList<std::shared_ptr<TSResource>> &ignoredFiles() const { return m_ignoredFiles; }
    const QList<std::shared_ptr<TSResource>> &unsupportedFiles() const { return m_unsupportedFiles; }
    const QHash<TSResource *, PLError> &unsupportedFilesErrors() const { return m_unsupportedFilesErrors; }
    const QList<std::shared_ptr<TSResource>> &outOfScopeFiles() const { return m_outOfScopeFiles; }

    // The texts of the window, as the file counts and errors decide them.
    static QString countSentence(qsizetype fileCount);
    static QString reasonPhrase(qsizetype fileCount, qsizetype unsupportedCount, qsizetype outOfScopeCount,
                                const QList<PLError> &unsupportedErrors);
    static QString reasonSentence(qsizetype fileCount, const QString &reasonPhrase);
    QString countText() const;
    QString reasonText() const;
    // The height of the visible list: all rows up to eight, else 400.
    static int visibleListHeight(qsizetype fileCount);

    void runModal();
    void runAsSheetForWindow(QWidget *window);
    void okAction();

    void windowWillClose(TSWindow *window) override;

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void buildUI();
    void stopModal();
    void windowDidEnd();

    TSIgnoredFilesWindowControllerDelegate *m_delegate = nullptr;
    QPointer<TSMainWindowController> m_mainWindowController;
    QList<std::shared_ptr<TSResource>> m_ignoredFiles;
    QList<std::shared_ptr<TSResource>> m_unsupportedFiles;
    QHash<TSResource *, PLError> m_unsupportedFilesErrors;
    QList<std::shared_ptr<TSResource>> m_outOfScopeFiles;
    QLabel *m_numberOfFilesTextField = nullptr;
    QLabel *m_reasonTextView = nullptr;
    QScrollArea *m_displayFilesScrollView = nullptr;
    QVBoxLayout *m_displayFilesView = nullptr;
    bool m_ended = false;
};
