/*
 * Builds the actions a compared file offers in its context menu and carries out the commands
 * behind them. Which entries appear is decided from the file's load status and the held modifier
 * keys when the menu is built. The commands look the data up again when they run, through
 * loadedRep, so they cope with data that has gone in between. Handlers that need the file hold it
 * weakly and do nothing once it is gone. The styled-text preview also leaves a helper on each
 * window that repeats the colouring when the appearance changes.
 */
#include "TSFileMenuEntries.h"

#include "TSCoreImageRep.h"
#include "TSDataType.h"
#include "TSFile.h"
#include "TSLCurrentEventModifiers.h"
#include "TSLDebugWindowControllers.h"
#include "TSLFileURLMenuEntries.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"
#include "TSLSyntaxHighlighterThemeProvider.h"
#include "TSLSyntaxHighlightingInformation.h"
#include "TSLTextEditorHelper.h"
#include "TSLTypeConvenience.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSResourceMenuEntryActions.h"
#include "UTType.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageWriter>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

QAction *separator(QObject *parent)
{
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    return separator;
}

// Gives null both when nothing is present for the data type and when the representation there is
// of another class, because the dynamic cast of an empty pointer is empty too. Callers therefore
// need one null test, and the shared pointer they get keeps the representation alive while they
// read from it.
template <class Rep> std::shared_ptr<Rep> loadedRep(TSFile &file, const QString &dataType)
{
    return std::dynamic_pointer_cast<Rep>(file.dataForDataTypeIfPresent(dataType).value<std::shared_ptr<TSDataRep>>());
}

// The value is copied into the handler, so the entry still works after whatever supplied the
// string is gone. The action is also the connection's context, so the handler goes with it.
QAction *copyingEntry(const QString &title, const QString &value, QObject *parent)
{
    auto *action = new QAction(title, parent);
    action->setToolTip(QStringLiteral("Copy to Clipboard"));
    QObject::connect(action, &QAction::triggered, action, [value] { QGuiApplication::clipboard()->setText(value); });
    return action;
}

QAction *disabledEntry(const QString &title, QObject *parent)
{
    auto *action = new QAction(title, parent);
    action->setEnabled(false);
    return action;
}

const QString StyledTextPreviewTitle = QStringLiteral("Preview Styled Text");

// Each run of the highlighted text in the colours and font style its style
// classes have in the text views now (the chosen syntax theme, in the variant
// of the text views' style), its tool tip naming the classes. Without a
// theme the runs keep the view's text colour.
void colourStyledText(QTextDocument &document, const TSHighlightedText &highlighted)
{
    std::optional<TSLSyntaxHighlighterTheme> theme = TSLSyntaxHighlighterThemeProvider::chosenTheme(
        TSLPreferences::textViewsDrawWhiteOnBlack(), document.defaultFont());
    QTextCursor cursor(&document);
    for (const TSStyleClassRun &run : highlighted.runs) {
        QTextCharFormat format;
        format.setToolTip(run.styleClasses.join(u' '));
        if (theme) {
            const QVariantMap &attributes = theme->attributesForStyleClasses(run.styleClasses);
            format.setForeground(
                attributes.value(TSLSyntaxHighlighterTheme::ForegroundColorAttributeName, theme->textColor())
                    .value<QColor>());
            const QVariant background = attributes.value(TSLSyntaxHighlighterTheme::BackgroundColorAttributeName);
            // The empty brush is set on purpose: mergeCharFormat overrides just the properties
            // that the format carries, so leaving the background out would keep the one from an
            // earlier theme when the same document is coloured again.
            format.setBackground(background.isValid() ? QBrush(background.value<QColor>()) : QBrush());
            const QFont font
                = attributes.value(TSLSyntaxHighlighterTheme::FontAttributeName, theme->font()).value<QFont>();
            // Weight and slant are taken over but not family or size, so the text keeps the view's
            // own font.
            format.setFontWeight(font.weight());
            format.setFontItalic(font.italic());
        }
        // The second call keeps the anchor, which turns the move into a selection. A run at
        // location 4 with length 3 selects from position 4 to 7, that is characters 4, 5 and 6.
        // The ranges count positions in the highlighted string, so the document must hold exactly
        // that text.
        cursor.setPosition(int(run.range.location));
        cursor.setPosition(int(run.range.location + run.range.length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
}

// A preview's colours, its runs' and its ground's, are those of the text
// views at every change of appearance while it is open (the change reaches
// its window first).
class StyledTextPreviewColours : public QObject
{
public:
    // As a child of the view this object is deleted with it, which keeps m_view valid for as long
    // as events can arrive. The filter goes on the window the view has at this moment, so the view
    // must already be in its final window.
    StyledTextPreviewColours(QTextEdit *view, TSHighlightedText highlighted)
        : QObject(view)
        , m_view(view)
        , m_highlighted(std::move(highlighted))
    {
        view->window()->installEventFilter(this);
        apply();
    }

protected:
    // Returning false lets the window handle the event as usual. The setPalette call in apply
    // sends the view a PaletteChange, which is a different event from the one awaited here, so
    // apply does not trigger itself.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange)
            apply();
        return false;
    }

private:
    void apply()
    {
        const std::optional<TSLSyntaxHighlighterTheme> theme = TSLSyntaxHighlighterThemeProvider::chosenTheme(
            TSLPreferences::textViewsDrawWhiteOnBlack(), m_view->font());
        // Starting from the application's palette and not from the view's present one means that,
        // without a theme, the ground and text return to the application's colours instead of
        // keeping those of the previous theme.
        QPalette palette = QApplication::palette(m_view);
        if (theme) {
            palette.setColor(QPalette::Base, theme->backgroundColor());
            palette.setColor(QPalette::Text, theme->textColor());
        }
        m_view->setPalette(palette);
        colourStyledText(*m_view->document(), m_highlighted);
    }

    QTextEdit *m_view;
    TSHighlightedText m_highlighted;
};

} // namespace

// The order of the blocks is the order in the menu. The status checks describe this moment alone,
// so a menu has to be built anew to reflect a file that finished loading later.
QList<QAction *> TSFileMenuEntries::defaultEntries(TSFile &file, QObject *parent)
{
    // Read once, so that both developer sections below are decided by the same key state.
    const Qt::KeyboardModifiers modifiers = TSLCurrentEventModifiers();
    QList<QAction *> entries;
    // Without a usable editor the entry is left out.
    const QString editorName = TSLTextEditorHelper::shared().nameOfPreferredApp();
    // The edit handler captures this URL by value and so does not need the file to be alive,
    // unlike the handlers made by onFile. A URL that is not local gets no edit entry.
    const QUrl editedURL = file.displayURL();
    if (!editorName.isEmpty() && editedURL.isLocalFile()) {
        auto *edit = new QAction(QStringLiteral("Edit in %1").arg(editorName), parent);
        QObject::connect(edit, &QAction::triggered, edit, [editedURL] { openFileInTextEditor(editedURL); });
        entries.append(edit);
    }
    const bool textLoaded = file.statusForDataType(TSDataTypeTextPlain) == TSStatus_Finished;
    const bool imageLoaded = file.statusForDataType(TSDataTypeCoreImage) == TSStatus_Finished;
    const bool normalizedLoaded = file.statusForDataType(TSDataTypeTextNormalized) == TSStatus_Finished;
    const QIcon clipboardIcon = TSLSymbolImage::iconForSymbol(QStringLiteral("document.on.clipboard.fill"));
    const std::weak_ptr<TSFile> weakFile = std::static_pointer_cast<TSFile>(file.shared_from_this());
    // Turns one of the static commands into a handler for this file. The weak pointer is locked
    // when the action is triggered, so an open menu does not prolong the file's life, while the
    // locked pointer keeps the file alive until the command returns.
    const auto onFile = [weakFile](void (*action)(TSFile &)) {
        return [weakFile, action] {
            if (const std::shared_ptr<TSFile> target = weakFile.lock())
                action(*target);
        };
    };
    if (textLoaded || imageLoaded) {
        auto *copy = new QAction(clipboardIcon, QStringLiteral("Copy Contents"), parent);
        // Normalized content is tested first because such a file can have its plain text loaded as
        // well, and the tool tip must then tell this entry from the normalized copy below.
        copy->setToolTip(normalizedLoaded  ? QStringLiteral("Copies the unprocessed JSON content to the clipboard.")
                             : imageLoaded ? QStringLiteral("Copies the current image content to the clipboard.")
                                           : QStringLiteral("Copies the entire text content to the clipboard."));
        QObject::connect(copy, &QAction::triggered, copy, onFile(&copyContents));
        entries.append(copy);
    }
    if (normalizedLoaded) {
        auto *copy = new QAction(clipboardIcon, QStringLiteral("Copy Normalized Contents"), parent);
        copy->setToolTip(QStringLiteral("Copies the normalized version of the JSON content to the clipboard."));
        QObject::connect(copy, &QAction::triggered, copy, onFile(&copyNormalizedContents));
        entries.append(copy);
    }
    // With both an edit and a copy entry the list holds two and gets a separator; an edit entry
    // alone makes one and gets none.
    if (entries.size() > 1)
        entries.append(separator(parent));
    const std::shared_ptr<TSResource> fileResource = file.resource();
    // testFlags needs both keys: Control alone is not enough, while Control, Alt and Shift
    // together still pass.
    if (modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier) && fileResource) {
        const UTType type = UTType::typeWithIdentifier(fileResource->UTI());
        if (type.isValid()) {
            entries.append(separator(parent));
            // A QMenu accepts just a widget as its parent, and the parent here may be any QObject,
            // so the menu is created without one. The connection to the item's destroyed signal
            // below frees it instead, and the entries inside go with the menu that is their
            // parent.
            auto *typeMenu = new QMenu(QStringLiteral("Type Information"));
            typeMenu->addActions(typeDescriptionEntries(type, typeMenu));
            auto *typeItem = new QAction(QStringLiteral("Type Information"), parent);
            typeItem->setMenu(typeMenu);
            QObject::connect(typeItem, &QObject::destroyed, typeMenu, &QObject::deleteLater);
            entries.append(typeItem);
        }
    }
    if (modifiers.testFlags(Qt::ControlModifier | Qt::AltModifier)) {
        auto *preview = new QAction(StyledTextPreviewTitle, parent);
        QObject::connect(preview, &QAction::triggered, preview, onFile(&showStyledText));
        entries.append(preview);
    }
    if (file.hasUnsavedChanges()) {
        if (entries.size() >= 3)
            entries.append(separator(parent));
        auto *save = new QAction(TSLSymbolImage::iconForSymbol(QStringLiteral("square.and.arrow.down.on.square.fill")),
                                 QStringLiteral("Save Copy As…"), parent);
        save->setToolTip(QStringLiteral("Saves the current (modified) editor state to a new file."));
        QObject::connect(save, &QAction::triggered, save, onFile(&saveCopy));
        entries.append(save);
    }
    return entries;
}

// A file without a resource returns early with its own entries, since the resource and disk
// entries both need one.
QList<QAction *> TSFileMenuEntries::combinedEntries(TSFile &file, QObject *parent)
{
    QList<QAction *> entries = defaultEntries(file, parent);
    if (!entries.isEmpty())
        entries.append(separator(parent));
    const std::shared_ptr<TSResource> fileResource = file.resource();
    if (!fileResource)
        return entries;
    entries += TSResourceMenuEntryActions(fileResource, parent);
    entries.append(separator(parent));
    entries += ::defaultMenuEntries(fileResource->dataURL(), parent);
    return entries;
}

// The last part, the heading and the match, is added for each declared type, even when
// description, MIME type and extensions are all missing. Each of those three is left out when
// empty, so no entry copies an empty string.
QList<QAction *> TSFileMenuEntries::typeDescriptionEntries(const UTType &type, QObject *parent)
{
    if (!type.isDeclared())
        return {disabledEntry(QStringLiteral("No system type found on this device"), parent)};
    QList<QAction *> entries;
    if (const QString description = type.localizedDescription(); !description.isEmpty()) {
        QAction *entry = copyingEntry(description, description, parent);
        // The icon comes from the MIME database and falls back to the generic icon of the type's
        // family when the theme lacks the specific one. A type without a known MIME type keeps a
        // plain text entry.
        const QMimeType mime = QMimeDatabase().mimeTypeForName(type.preferredMIMEType());
        if (mime.isValid())
            entry->setIcon(QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName())));
        entries.append(entry);
    }
    entries.append(copyingEntry(type.identifier(), type.identifier(), parent));
    if (const QString mimeType = type.preferredMIMEType(); !mimeType.isEmpty())
        entries.append(copyingEntry(mimeType, mimeType, parent));
    if (const QStringList extensions = type.filenameExtensions(); !extensions.isEmpty()) {
        const QString joined = extensions.join(QStringLiteral(", "));
        entries.append(copyingEntry(joined, joined, parent));
    }
    auto *separator = new QAction(parent);
    separator->setSeparator(true);
    entries.append(separator);
    auto *header = new QAction(QStringLiteral("Matching Tessellarium Type"), parent);
    // A separator that carries text is drawn as a section heading in styles that support it.
    header->setSeparator(true);
    entries.append(header);
    if (TSL_matchingType(type)) {
        const TSLTypeSymbol symbol = TSL_matchingScopeIcon(type);
        // An action that does nothing, so that the entry shows enabled.
        auto *match
            = new QAction(TSLSymbolImage::iconForSymbol(symbol.symbolName), TSL_matchingScopeName(type), parent);
        entries.append(match);
    } else {
        entries.append(disabledEntry(QStringLiteral("Not supported by Tessellarium"), parent));
    }
    return entries;
}

// Two checks come before any window opens: the plain text must be loaded, and at least one of its
// results must hold highlighted text. Each failing check shows its own message and ends the
// command.
void TSFileMenuEntries::showStyledText(TSFile &file)
{
    const auto text = loadedRep<TSPlainTextRep>(file, TSDataTypeTextPlain);
    const QString fileName = file.displayURL().fileName();
    // A preview that cannot show says why instead of doing nothing.
    const auto tellWhyNot = [&fileName](const QString &reason) {
        // open() returns at once instead of blocking, so the box must outlive this function; it is
        // allocated on the heap and deletes itself when closed.
        auto *note = new QMessageBox(QMessageBox::Information, StyledTextPreviewTitle, reason.arg(fileName),
                                     QMessageBox::Ok, QApplication::activeWindow());
        note->setAttribute(Qt::WA_DeleteOnClose);
        note->open();
    };
    if (!text) {
        tellWhyNot(QStringLiteral("The text of “%1” is not loaded, so it has no styled text to preview."));
        return;
    }
    // The reference points into the representation, which the local shared pointer above keeps
    // alive through the loop.
    const auto &byType = text->highlightingInformationByType();
    const bool anyStyled = std::ranges::any_of(
        byType, [](const auto &entry) { return entry.second && entry.second->highlightedText(); });
    if (!anyStyled) {
        tellWhyNot(QStringLiteral("“%1” has no styled text: no syntax highlighting applies to its type."));
        return;
    }
    for (const auto &[type, information] : byType) {
        // One styled result is enough to pass the check above, so others may still be missing or
        // without highlighting. They open a window with empty text, which keeps one window for
        // each result.
        const TSHighlightedText highlighted
            = information && information->highlightedText() ? *information->highlightedText() : TSHighlightedText{};
        QTextDocument styled;
        styled.setPlainText(highlighted.string);
        colourStyledText(styled, highlighted);
        auto *controller = new TSLDebugAttributedStringWindowController;
        controller->setAttributedText(styled);
        controller->window()->setWindowTitle(QStringLiteral("%1 (%2)").arg(fileName, type));
        // Made after the text has been set, because its constructor at once colours the view's
        // document by position.
        new StyledTextPreviewColours(controller->textView(), highlighted);
        controller->showWindow();
    }
}

// The two lookups are independent, so with both text and image loaded the text is put in first and
// then taken out again.
void TSFileMenuEntries::copyContents(TSFile &file)
{
    auto *data = new QMimeData;
    if (const auto text = loadedRep<TSPlainTextRep>(file, TSDataTypeTextPlain))
        data->setText(text->rawMergedText());
    // An image replaces the text, as one clipboard entry holds one kind.
    if (const auto image = loadedRep<TSCoreImageRep>(file, TSDataTypeCoreImage)) {
        data->setText(QString());
        data->removeFormat(QStringLiteral("text/plain"));
        data->setImageData(image->ciImage());
    }
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void TSFileMenuEntries::copyNormalizedContents(TSFile &file)
{
    // The lookup asks for TSTextRep, not the TSPlainTextRep used for the plain text. If nothing
    // fitting is present the clipboard keeps its contents.
    if (const auto text = loadedRep<TSTextRep>(file, TSDataTypeTextNormalized))
        QApplication::clipboard()->setText(text->rawMergedText());
}

void TSFileMenuEntries::saveCopy(TSFile &file)
{
    const std::shared_ptr<TSResource> fileResource = file.resource();
    const QFileInfo original(fileResource ? fileResource->filename() : QString());
    // The suffix is what follows the last dot: "archive.tar.gz" becomes "archive.tar Copy.gz", and
    // "README" becomes "README Copy". Passing both values in one arg call keeps a "%2" inside the
    // file name from being replaced.
    const QString proposed = original.suffix().isEmpty()
        ? QStringLiteral("%1 Copy").arg(original.fileName())
        : QStringLiteral("%1 Copy.%2").arg(original.completeBaseName(), original.suffix());
    const QString folder
        = fileResource ? QFileInfo(fileResource->dataURL().toLocalFile()).absolutePath() : QDir::homePath();
    const QString target
        = QFileDialog::getSaveFileName(nullptr, QStringLiteral("Save Copy"), QDir(folder).filePath(proposed));
    // An empty name means that the dialog was cancelled.
    if (target.isEmpty())
        return;
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed write, or a return before commit, leaves an existing target as it was.
    QSaveFile output(target);
    bool written = false;
    if (const auto text = loadedRep<TSPlainTextRep>(file, TSDataTypeTextPlain)) {
        // The steps stop at the first failure, so commit is reached only after a successful write.
        // write gives -1 on error and the byte count otherwise; comparing with 0 lets an empty
        // text count as saved.
        written
            = output.open(QIODevice::WriteOnly) && output.write(text->rawMergedText().toUtf8()) >= 0 && output.commit();
    } else if (const auto image = loadedRep<TSCoreImageRep>(file, TSDataTypeCoreImage)) {
        // The chosen name's format, else PNG, which keeps every pixel.
        const QByteArray suffix = QFileInfo(target).suffix().toLower().toLatin1();
        // "photo.JPG" gives "jpg", which is used if an image plugin can write it. "photo" gives an
        // empty suffix, which is not in the list, so PNG data is written under the name as chosen.
        const QByteArray format = QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("png");
        written = output.open(QIODevice::WriteOnly) && image->ciImage().save(&output, format.constData())
            && output.commit();
    } else {
        qWarning("Don't know what to write, found neither text nor image.");
        return;
    }
    if (!written)
        QMessageBox::warning(
            nullptr, QStringLiteral("Save Copy"),
            QStringLiteral("The copy could not be saved to “%1”: %2").arg(target, output.errorString()));
}
