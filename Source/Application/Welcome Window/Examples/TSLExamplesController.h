#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QAction;

// The examples the application carries ("Example Content" among its
// resources): a text comparison, a three-way text merge, an image
// comparison and a folder comparison. Each opening copies the example's
// files into a folder "Example" inside a new UUID-named folder of the
// application's private temporary folder and opens the copies, never the
// originals, through the staging controller; the copies stay until the
// application quits. A failed copy is logged and reported, and then nothing
// opens. One shared instance; main thread only.
class TSLExamplesController : public QObject
{
    Q_OBJECT

public:
    enum ExampleType : int {
        NoExample = -1,
        TextComparison = 0,
        TextMerge = 1,
        ImageComparison = 2,
        FolderComparison = 3
    };

    static inline const QString ExampleContentFolderName = QStringLiteral("Example Content");
    static inline const QString ExampleFolderName = QStringLiteral("Example");
    static inline const QString CopyFailedLogFormat
        = QStringLiteral("error moving example file from bundle to temp directory!! error = %1");
    static inline const QString FolderFailedLogFormat = QStringLiteral("error creating temp dir for temp files: %1");
    static inline const QString NotAllCopiedLogText
        = QStringLiteral("there was an error moving all the example files from the app bundle to the temp directory");

    // Receives the example's type and its copies; the staging controller's
    // example opening unless replaced (tests).
    using DocumentOpener = std::function<void(int exampleType, const QList<QUrl> &copies)>;

    static TSLExamplesController &sharedController();

    // The resource folder of the examples ("qrc:/Example Content").
    static QUrl exampleContentBaseURL();
    static QList<QUrl> exampleTextComparisonURLs();
    static QList<QUrl> exampleTextMergeURLs();
    static QList<QUrl> exampleImageComparisonURLs();
    static QList<QUrl> exampleFolderComparisonURLs();
    // The example's files in their order; none for any other type.
    static QList<QUrl> urlsForExampleType(int exampleType);

    // Opens a copy of the example; nothing for NoExample or an unknown type.
    void openExampleOfType(int exampleType);
    // Copies the files (resources or local files, folders with what they
    // hold) and opens the copies when every one was made; the copies made.
    QList<QUrl> openExampleOfType(int exampleType, const QList<QUrl> &urls);

    void setDocumentOpener(DocumentOpener opener) { m_documentOpener = std::move(opener); }

private:
    TSLExamplesController();

    DocumentOpener m_documentOpener;
};
