// The event catalogue: names and property names are stored names and are sent
// exactly as written, misspellings included.
#include "TSLAnalytics.h"

#include <TSCLISerializedDiffInvocation.h>
#include <TSDataType.h>
#include <VLProcessInformation.h>

#include <QFileInfo>

static QVariantMap singleProperty(const char *name, const QVariant &value)
{
    return QVariantMap{{QString::fromLatin1(name), value}};
}

void TSLAnalytics::trackEndGettingStarted(bool completed)
{
    track(QStringLiteral("GettingStarted Ended"), singleProperty("Getting Started Completed", completed));
}

void TSLAnalytics::trackNewDocument(const QVariantMap &basicProperties, const std::optional<QVariantMap> &properties)
{
    // The count goes up before the event is handed to track(), so it does not depend on what
    // becomes of the event.
    ++m_numberOfDocumentsOpened;
    QVariantMap merged = basicProperties;
    // Inserting a map replaces the values of keys already there: a basic "Kind" of "Text" and an
    // extra "Kind" of "Image" leave "Image". With nullopt the basic properties go out unchanged.
    if (properties)
        merged.insert(*properties);
    track(QStringLiteral("Document Created"), merged);
}

// Both flags decide the "Sides" text and the number of files counted. A save with neither side
// still sends its event, with "none".
void TSLAnalytics::trackDocumentSaved(const QString &kindString, bool a, bool b)
{
    QString sides = QStringLiteral("none");
    if (a && b)
        sides = QStringLiteral("A & B");
    else if (a)
        sides = QStringLiteral("A");
    else if (b)
        sides = QStringLiteral("B");
    // Each saved side is one file: a and b both true add 2, one of them adds 1, neither adds 0.
    m_numberOfFilesSaved += int(a) + int(b);
    track(QStringLiteral("Document Saved"),
          QVariantMap{{QStringLiteral("Kind"), kindString}, {QStringLiteral("Sides"), sides}});
}

void TSLAnalytics::trackMergeSaveOfScope(const QString &scope)
{
    track(QStringLiteral("MergeDocument Saved"), singleProperty("Scope", scope));
}

// Only the first file stands for the whole list. "N/A" covers a missing list, an empty one, a
// first file without a path and a path where nothing exists.
static QString itemKindOfFirstFile(const std::optional<TSCLISerializedFileList> &list)
{
    // The order matters: each test makes the next one valid, since first() needs a non-empty list
    // and the path is dereferenced below.
    if (!list || list->files().isEmpty() || !list->files().first().filePath())
        return QStringLiteral("N/A");
    const QFileInfo info(*list->files().first().filePath());
    // QFileInfo follows symbolic links, so a link to a folder counts as "Folder" and a broken link
    // falls through to "N/A". A relative path is looked up from this process's current directory.
    if (info.isDir())
        return QStringLiteral("Folder");
    if (info.exists())
        return QStringLiteral("File");
    return QStringLiteral("N/A");
}

void TSLAnalytics::trackInvocation(const TSCLISerializedDiffInvocation &invocation,
                                   const std::shared_ptr<VLProcessInformation> &processInformation)
{
    // Changeset invocations send no "Tsdiff Used" event; changesets are reported as "Changeset
    // Opened" by the two methods below.
    if (invocation.isChangeset() || invocation.isPartialChangeset() || invocation.isChangesetSummary())
        return;
    QString caller = QStringLiteral("N/A");
    if (processInformation) {
        // The caller reported is the top-level process found from the given one, not necessarily
        // that process itself. "N/A" stays when there is no process information, no top-level
        // process or an empty name.
        const auto topLevel = VLProcessInformation::topLevelProcessOfProcess(processInformation);
        if (topLevel && !topLevel->processName().isEmpty())
            caller = topLevel->processName();
    }
    const bool isMerge = invocation.isMerge();
    // A merge keeps its files in its own list, so the list has to be chosen by kind. merge() is
    // dereferenced unchecked: an invocation that answers true to isMerge() must carry a merge.
    const std::optional<TSCLISerializedFileList> &list
        = isMerge ? invocation.merge()->fileList() : invocation.fileList();
    // A missing list and an empty one both count as 0. A merge of three items whose first is an
    // existing folder gives "Merge", 3 and "Folder".
    const quint64 itemCount = list ? quint64(list->files().size()) : 0;
    track(QStringLiteral("Tsdiff Used"),
          QVariantMap{{QStringLiteral("Caller"), caller},
                      {QStringLiteral("Kind"), isMerge ? QStringLiteral("Merge") : QStringLiteral("Comparison")},
                      {QStringLiteral("Item Count"), itemCount},
                      {QStringLiteral("Item Kind"), itemKindOfFirstFile(list)}});
}

void TSLAnalytics::trackChangesetWithProperties(const QVariantMap &properties)
{
    track(QStringLiteral("Changeset Opened"), properties);
}

// Shares its event name with trackChangesetWithProperties(); the "Type A" and "Type B" properties
// mark the custom kind.
void TSLAnalytics::trackCustomChangesetWithTypeA(const QString &typeA, const QString &typeB)
{
    track(QStringLiteral("Changeset Opened"),
          QVariantMap{{QStringLiteral("Type A"), typeA}, {QStringLiteral("Type B"), typeB}});
}

// The data type decides under which name the size is sent, and whether it is sent at all. A
// temporary text file yields just "Origin", "File Type", "UTI" and "Kind", while a regular one
// adds "Character Size" and "Extension".
void TSLAnalytics::trackResource(const TSLAnalyticsResource &resource, const QString &dataType, quint64 size)
{
    const bool isRegular = !resource.isTemporary && !resource.isDynamic;
    QString fileType = QStringLiteral("Regular File");
    // Temporary is tested first, so a resource that is both temporary and dynamic is reported as
    // "Temporary File".
    if (resource.isTemporary)
        fileType = QStringLiteral("Temporary File");
    else if (resource.isDynamic)
        fileType = QStringLiteral("Dynamic Content");
    // These three go out for every resource. A data type that matches none of the branches below
    // adds nothing to them, not even a "Kind".
    QVariantMap properties{{QStringLiteral("Origin"), resource.originName},
                           {QStringLiteral("File Type"), fileType},
                           {QStringLiteral("UTI"), resource.UTI}};
    if (dataType == TSDataTypeTextPlain || dataType == TSDataTypeTextNormalized) {
        if (isRegular) {
            properties.insert(QStringLiteral("Character Size"), size);
            properties.insert(QStringLiteral("Extension"), resource.extension);
        }
        properties.insert(QStringLiteral("Kind"), QStringLiteral("Text"));
    } else if (dataType == TSDataTypeCoreImage) {
        // Unlike the text size, the pixel size is sent for temporary and dynamic images too; only
        // the extension is kept to regular files.
        properties.insert(QStringLiteral("Pixel Size"), size);
        if (isRegular)
            properties.insert(QStringLiteral("Extension"), resource.extension);
        properties.insert(QStringLiteral("Kind"), QStringLiteral("Image"));
    } else if (dataType == TSDataTypeTSFileSystemItemRep) {
        // For a folder the size argument goes out as its item count, and no extension is sent.
        properties.insert(QStringLiteral("Folder Items"), size);
        properties.insert(QStringLiteral("Kind"), QStringLiteral("Folder"));
    }
    track(QStringLiteral("Resouce Read"), properties);
}

void TSLAnalytics::trackUnsupportedFileWithUTI(const std::optional<QString> &UTI,
                                               const std::optional<QString> &extension)
{
    // Only nullopt becomes "N/A"; a string that is present but empty is sent empty.
    track(QStringLiteral("File Unsupported"),
          QVariantMap{{QStringLiteral("UTI"), UTI.value_or(QStringLiteral("N/A"))},
                      {QStringLiteral("Extension"), extension.value_or(QStringLiteral("N/A"))}});
}

void TSLAnalytics::trackPrint(const QString &jobDisposition)
{
    // Any other disposition, an empty one included, is reported as "Print Dialog".
    const bool savesPDF = jobDisposition == QStringLiteral("NSPrintSaveJob");
    track(QStringLiteral("Document Printed"),
          singleProperty("Kind", savesPDF ? QStringLiteral("Export as PDF") : QStringLiteral("Print Dialog")));
}

void TSLAnalytics::trackExport(const QString &UTI)
{
    // Exports share the "Document Printed" event with trackPrint(); the "Kind" value "File Export"
    // tells them apart, and only exports carry a "UTI".
    track(QStringLiteral("Document Printed"),
          QVariantMap{{QStringLiteral("Kind"), QStringLiteral("File Export")}, {QStringLiteral("UTI"), UTI}});
}

void TSLAnalytics::trackSharing(const QString &service)
{
    track(QStringLiteral("Document Shared"),
          QVariantMap{{QStringLiteral("Kind"), QStringLiteral("Sharing")}, {QStringLiteral("Service"), service}});
}

void TSLAnalytics::trackIntegrationTool(const QString &tool, const QString &action)
{
    // The tool is the property's name, not its value: tool "X" with action "Y" sends {"X": "Y"},
    // so the key differs from tool to tool.
    track(QStringLiteral("Integration Changed"), QVariantMap{{tool, action}});
}

void TSLAnalytics::trackWelcomeView(const QString &view)
{
    track(QStringLiteral("Welcome Shown"), singleProperty("Welcome View", view));
}

void TSLAnalytics::trackShowFileProperties()
{
    // Without a second argument track() receives nullopt rather than an empty map, a difference
    // the sink interface keeps.
    track(QStringLiteral("FileProperties Shown"));
}

void TSLAnalytics::trackFileHistoryShown(bool shown)
{
    track(QStringLiteral("FileHistory Shown"), singleProperty("Shown", shown));
}

void TSLAnalytics::trackShowHistoryCommitDetailsFrom(const QString &source)
{
    track(QStringLiteral("HistoryCommitDetails Shown"), singleProperty("Source", source));
}

void TSLAnalytics::trackCollapseUnchangedLines()
{
    track(QStringLiteral("UnchangedLines Collapsed"));
}

void TSLAnalytics::trackExpandUnchangedLines(bool partial)
{
    track(QStringLiteral("UnchangedLines Expanded"), singleProperty("Partial", partial));
}

void TSLAnalytics::trackEditOfSide(const QString &side, const QString &tool)
{
    // A null QString is also empty, so both a null and an empty tool become "N/A".
    track(QStringLiteral("TextFile Edit"),
          QVariantMap{{QStringLiteral("Side"), side},
                      {QStringLiteral("Tool"), tool.isEmpty() ? QStringLiteral("N/A") : tool}});
}

void TSLAnalytics::trackRecentRepositoriesWithCount(quint64 count)
{
    track(QStringLiteral("Repositories Shown"), singleProperty("Recent Repository Count", count));
}

void TSLAnalytics::trackRepositoryDetailWithRecentsCount(quint64 count)
{
    // The count is sent as text here, 5 as "5", whereas trackRecentRepositoriesWithCount() sends a
    // number. Code that reads the events must expect both forms.
    track(QStringLiteral("RepositoryDetail Shown"), singleProperty("Recent Count", QString::number(count)));
}

void TSLAnalytics::trackCommitDetailsShown()
{
    track(QStringLiteral("CommitDetails Shown"));
}

void TSLAnalytics::trackCommonComparison(const QString &type, const QString &subType)
{
    track(QStringLiteral("Comparison Opened"),
          QVariantMap{{QStringLiteral("Type"), type}, {QStringLiteral("Subtype"), subType}});
}

void TSLAnalytics::trackShowBaseComparison()
{
    track(QStringLiteral("BaseComparison Shown"));
}

void TSLAnalytics::trackLookupCommitShown(bool potentialClipboardHash)
{
    track(QStringLiteral("LookupCommit Shown"), singleProperty("Potential Clipboard Hash", potentialClipboardHash));
}

void TSLAnalytics::trackImageComparisonMode(const QString &mode)
{
    track(QStringLiteral("ImageComparisonMode Set"), singleProperty("Mode", mode));
}

void TSLAnalytics::trackImageZoomMode(const QString &mode)
{
    track(QStringLiteral("ImageZoomMode Set"), singleProperty("Mode", mode));
}

void TSLAnalytics::trackImageAlignment(const QString &alignment)
{
    track(QStringLiteral("ImageAlignment Set"), singleProperty("Image Alignment", alignment));
}

void TSLAnalytics::trackFolderComparison(qint64 totalItems)
{
    track(QStringLiteral("FolderComparison Completed"), singleProperty("Total Items", totalItems));
}

void TSLAnalytics::trackFolderConfirmationWithTotalCount(quint64 totalCount, quint64 totalSize)
{
    // The integer division rounds down: a total of 2047 is sent as 1 and anything under 1024 as 0.
    track(
        QStringLiteral("FolderConfirmation Shown"),
        QVariantMap{{QStringLiteral("Item Count"), totalCount}, {QStringLiteral("Total Size (KB)"), totalSize / 1024}});
}

void TSLAnalytics::trackAnalyticsEnabled(bool enabled)
{
    // The client drops events while it is opted out, so switching off is recorded only if this
    // runs before the opt-out.
    track(QStringLiteral("Analytics Changed"), singleProperty("Enabled", enabled));
}

void TSLAnalytics::trackDiagnosticsEnabled(bool enabled)
{
    track(QStringLiteral("Disagnostics Changed"), singleProperty("Enabled", enabled));
}
