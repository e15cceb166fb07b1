/*
 * Lays out the two texts of a comparison as parallel columns and paints them page by page, for a
 * printer or another paged device. Printing first computes the page range, which builds the
 * columns for the paper and then places their lines, and afterwards draws the pages one after
 * another. That order matters: placement measures lines with the layout managers the column setup
 * made, and drawing needs the results of both. A column is one continuous strip through all pages,
 * so a page is drawn by shifting the painter, not by laying out again.
 */
#include "TSLTextScopePrintView.h"

#include "TSDocumentPrinting.h"
#include "TSExportFormatHelpers.h"
#include "TSExportOperation.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLSyntaxHighlighterTheme.h"
#include "TSLTextScopePrintLayoutDelegate.h"
#include "TSTextABViewController.h"
#include "TSTextLayoutManager.h"
#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextLayoutMarkerThemeGroup.h"
#include "TSTextPaneInvisibles.h"
#include "TSTextScopeFontController.h"
#include "TSTextScopeTheme.h"
#include "TSTextScopeThemeController.h"
#include "TSTextScopeViewController.h"
#include "TSTextStorageHighlightingTarget.h"
#include "TSTextViewController.h"
#include "TSTextViewTheme.h"
#include "VLFontAdditions.h"
#include "VLLineNumbersView.h"
#include "VLParagraphStyle.h"
#include "VLTextAttributes.h"
#include "VLTextContainer.h"
#include "VLTextStorage.h"
#include "VLTextView.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

using TSLPagination = TSLTextScopePrintPagination;

namespace {

// The text of all pages runs down a single container of this height, in points, so there is no
// container per page.
constexpr double TSLPrintColumnHeight = 8420000;
constexpr qint64 TSLRegisteredPrintFontSize = 8;

const QString &comparisonIndexOfSide(int side)
{
    // Static because the function returns a reference; a side other than A answers "B".
    static const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    return side == TSLPagination::A ? a : b;
}

// The stored line that holds the character: lines are sorted and contiguous.
std::int64_t storedLineOfCharacter(const VLLineRangeTable &lines, VLInteger index)
{
    const auto after = std::upper_bound(lines.begin(), lines.end(), index,
                                        [](VLInteger value, const VLRange &line) { return value < line.location; });
    return std::max<std::int64_t>(0, std::int64_t(after - lines.begin()) - 1);
}

} // namespace

// One side's printed text with its layout and the per-line results of placement. The layout
// manager holds a plain pointer to the delegate, so it is declared after it and thus destroyed
// before it.
struct TSLTextScopePrintView::Column
{
    std::shared_ptr<VLTextStorage> storage;
    std::unique_ptr<TSLTextScopePrintLayoutDelegate> layoutDelegate;
    std::unique_ptr<TSTextLayoutManager> layoutManager;
    // Per display line (a stored line, or stored lines shown as one where folded).
    std::vector<std::int32_t> heights;
    std::vector<double> tops;
    std::vector<std::int64_t> lineNumbers;
    std::vector<TSLTextScopePrintPage::LineIcon> icons;
    // Stays -1 when the storage holds no characters.
    std::int64_t lastTextLine = -1;
};

bool TSLTextScopePrintView::canPrintScopeViewController(const TSScopeViewControlling &scope)
{
    const auto *text = dynamic_cast<const TSTextScopeViewController *>(&scope);
    if (!text)
        return false;
    // The const is cast away to reach the content controllers, which are then just asked whether
    // they have content. Both texts and their difference must be there.
    auto &data = const_cast<TSTextScopeDataController &>(text->dataController());
    return data.plainTextRepControllerA().hasContent() && data.plainTextRepControllerB().hasContent()
        && data.textDifferenceRepController().hasContent();
}

void TSLTextScopePrintView::installAsDocumentPrintView(std::function<QUrl()> logoLink)
{
    // The link callback is captured by value, so the installed handler doesn't depend on the
    // caller's copy.
    TSDocumentPrinting::setPrintView(
        {[](const TSScopeViewControlling &scope) { return canPrintScopeViewController(scope); },
         [logoLink](QPrinter &printer, TSScopeViewControlling &scope, const QVariantMap &options) {
             auto *text = dynamic_cast<TSTextScopeViewController *>(&scope);
             if (!text)
                 return false;
             // The pages are laid out on the whole paper, margins included.
             printer.setFullPage(true);
             // Calling an empty std::function would throw, hence the test. The view lives for this
             // one print job.
             TSLTextScopePrintView view(*text, options, logoLink ? logoLink() : QUrl());
             return view.print(printer);
         }});
}

// Stores its inputs without laying anything out; the scope is held weakly, so print() can tell
// when it is gone.
TSLTextScopePrintView::TSLTextScopePrintView(TSTextScopeViewController &scope, const QVariantMap &options,
                                             QUrl logoLink)
    : m_scope(&scope)
    , m_options(options)
    , m_logoLink(std::move(logoLink))
{
}

// Defined here because the columns' unique pointers need the complete Column type to delete it.
TSLTextScopePrintView::~TSLTextScopePrintView() = default;

double TSLTextScopePrintView::documentFontSize() const
{
    // The fallback applies when the option is absent; a size that is present is taken without
    // limits.
    const QVariant size = m_options.value(FontSizeOptionKey);
    return size.isValid() ? size.toDouble() : double(TSLRegisteredPrintFontSize);
}

bool TSLTextScopePrintView::showLogo() const
{
    const QVariant show = m_options.value(ShowLogoOptionKey);
    return show.isValid() ? show.toBool() : true;
}

QFont TSLTextScopePrintView::lineNumberFont() const
{
    // The size 1 is a placeholder that the pixel size below replaces. Numbers are two smaller than
    // the text, held between 6 and 14, with the fraction dropped: text of 8 gives 6, 10.5 gives 8
    // and 20 gives 14.
    QFont font = lineNumberFontOfSize(1);
    // Sized in pixels: the print paints one unit per point.
    font.setPixelSize(int(std::min(14.0, std::max(6.0, documentFontSize() - 2))));
    return font;
}

int TSLTextScopePrintView::knowsPageRange(QSizeF paper)
{
    // The paper must be set first, as both steps take column rectangles from the geometry. They
    // also dereference the scope, so a caller other than print() must make sure it still exists. A
    // repeated call builds new columns.
    m_page.geometry.paper = paper;
    setupColumns();
    placeLines();
    return m_pageCount;
}

// Copies each side's on-screen text, styles the copy for print and connects it to a new layout
// manager. The work is split into several loops because the text indent depends on the line counts
// of both sides, and the tab stops and container widths depend on that indent.
void TSLTextScopePrintView::setupColumns()
{
    TSTextScopeViewController &scope = *m_scope;
    TSTextABViewController *detail = scope.detailViewController();
    // The font chosen for the text on screen, at the printed size.
    const QFont font = TSTextScopeFontController::fontOfSize(scope.textFont().currentFont(), documentFontSize());
    const std::shared_ptr<const TSTextScopeTheme> theme
        = TSTextScopeThemeController::sharedController().defaultPrintTheme();
    // Stays empty without a print theme; the black base colour and the highlighting are then both
    // skipped.
    std::optional<TSLSyntaxHighlighterTheme> syntaxTheme;
    if (theme)
        syntaxTheme = TSTextScopeThemeController::sharedController().highlighterThemeForTheme(*theme, font);

    bool showLineNumbers = false;
    for (int side = TSLPagination::A; side < TSLPagination::SideCount; ++side) {
        TSTextViewController *onScreen
            = detail ? detail->textViewControllerWithComparisonIndex(comparisonIndexOfSide(side)) : nullptr;
        // Asked once, during side A's turn: the first pane decides about line numbers for both
        // columns.
        if (side == TSLPagination::A && detail && !detail->textViewControllers().isEmpty()) {
            VLLineNumbersView *numbers = detail->textViewControllers().first()->lineNumbersView();
            showLineNumbers = numbers && numbers->showLineNumbers();
        }
        auto column = std::make_unique<Column>();
        // When there is no on-screen text to take, a lone line break stands in, so the later steps
        // find a storage on both sides.
        if (onScreen && onScreen->textView() && onScreen->textView()->textStorage())
            column->storage = VLTextStorage::textStorageWithAttributedString(
                onScreen->textView()->textStorage()->primitiveTextStorage());
        else
            column->storage = VLTextStorage::textStorageWithString(QStringLiteral("\n"));
        VLTextStorage &storage = *column->storage;
        storage.beginEditing();
        // A form feed prints as a line break; one character for another keeps every marker's range.
        for (qsizetype at = storage.string().indexOf(QChar(0x000C)); at >= 0;
             at = storage.string().indexOf(QChar(0x000C), at + 1))
            storage.replaceCharactersInRange({VLInteger(at), 1}, QStringLiteral("\n"));
        const VLRange whole{0, storage.length()};
        if (syntaxTheme) {
            // The black base goes on before the highlighter, whose colours then replace it where
            // it sets them.
            storage.addAttribute(VLForegroundColorAttributeName, QColor(Qt::black), whole);
            TSTextStorageHighlightingTarget target(storage);
            syntaxTheme->applyToTextStorage(target);
        }
        // Applied after the highlighting and over the whole text, so the print font wins over a
        // font set earlier.
        storage.addAttribute(VLFontAttributeName, font, whole);
        storage.endEditing();
        m_columns[side] = std::move(column);
    }
    m_page.showLineNumbers = showLineNumbers;
    m_page.lineNumberFont = lineNumberFont();
    if (showLineNumbers) {
        // The larger count sizes the margin for both columns, which keeps their text indents
        // equal. With 950 and 1200 lines, both get room for "1200" plus 4.
        const auto lines = std::max(m_columns[0]->storage->numberOfLines(), m_columns[1]->storage->numberOfLines());
        m_page.lineNumberMargin = QFontMetricsF(m_page.lineNumberFont).horizontalAdvance(QString::number(lines)) + 4;
        m_textIndent = m_page.lineNumberMargin + TSLTextScopePrintGeometry::LineNumberTextSpacing;
    } else {
        m_textIndent = TSLTextScopePrintGeometry::LineNumberTextSpacing;
    }
    // Text view A's paragraph style, with tab stops that end before the right column's edge.
    VLTextView *screenA
        = detail ? detail->textViewWithComparisonIndex(comparisonIndexOfSide(TSLPagination::A)) : nullptr;
    VLParagraphStyle paragraphStyle;
    if (screenA) {
        // The view's typing attributes come first, then its default style; without a view A the
        // default-constructed style above is used.
        const QVariant typing = screenA->typingAttributes().value(VLParagraphStyleAttributeName);
        paragraphStyle = typing.isValid() ? typing.value<VLParagraphStyle>() : screenA->defaultParagraphStyle();
    }
    // The stops are computed from page 1's right column and shared by both sides.
    paragraphStyle.setTabStops(
        TSLTextScopePrintGeometry::tabStops(paragraphStyle.defaultTabInterval(), m_textIndent,
                                            m_page.geometry.rightTextColumnLayoutRectForPage(1).width()));
    // Replaces the paragraph style over the whole text. This happens before the storages are
    // attached to their layout managers, so the lines are measured with the final tab stops.
    for (const std::unique_ptr<Column> &column : m_columns)
        column->storage->addAttribute(VLParagraphStyleAttributeName, QVariant::fromValue(paragraphStyle),
                                      {0, column->storage->length()});
    // The left column's width on page 1 serves for both containers.
    const double columnWidth = m_page.geometry.leftTextColumnLayoutRectForPage(1).width();
    // Invisible characters print as the panes show them.
    const TSTextViewController *firstPane
        = detail && !detail->textViewControllers().isEmpty() ? detail->textViewControllers().first() : nullptr;
    TSTextLayoutMarkerController &markers = scope.dataController().layoutMarkerController();
    for (int side = TSLPagination::A; side < TSLPagination::SideCount; ++side) {
        Column *column = m_columns[side].get();
        // Created before the layout manager, which receives it as a plain pointer in both of its
        // roles, datasource and delegate.
        column->layoutDelegate
            = std::make_unique<TSLTextScopePrintLayoutDelegate>(&markers, comparisonIndexOfSide(side));
        column->layoutManager = std::make_unique<TSTextLayoutManager>();
        column->layoutManager->setDatasource(column->layoutDelegate.get());
        column->layoutManager->setDelegate(column->layoutDelegate.get());
        // Without a pane, the new layout manager keeps its own defaults for invisibles.
        if (firstPane) {
            column->layoutManager->setHideAllInvisibles(firstPane->invisibles().hideAllInvisibles());
            column->layoutManager->setShowInvisiblesInChangesOnly(
                firstPane->invisibles().showInvisiblesInChangesOnly());
        }
        if (theme && theme->textViewTheme)
            column->layoutManager->setSpecialCharactersTextColor(theme->textViewTheme->specialCharacterTextColor);
        column->layoutManager->takeNoteOfFontChange(font);
        column->layoutManager->setDefaultFont(font);
        // The lower limit of 1 keeps the container's width positive when the indent takes up the
        // whole column.
        auto container = std::make_unique<VLTextContainer>(
            QSizeF(std::max(1.0, columnWidth - m_textIndent), TSLPrintColumnHeight));
        container->setLineFragmentPadding(TSLTextScopePrintGeometry::LineFragmentPadding);
        column->layoutManager->setTextContainer(std::move(container));
        // The text is attached last, once the delegate, the settings, the font and the container
        // are in place.
        column->layoutManager->replaceTextStorage(column->storage);
    }

    const std::shared_ptr<TSTextLayoutMarkerThemeGroup> groups = theme ? theme->textViewLineGroupsTheme : nullptr;
    TSLTextScopePrintPage::Colours &colours = m_page.colours;
    // Cleared first so that a rebuild without some theme part doesn't keep the colours of the
    // build before.
    colours = {};
    if (groups) {
        if (groups->deleteTheme) {
            colours.deleteBorder = groups->deleteTheme->borderColor;
            colours.deleteBackground = groups->deleteTheme->backgroundColor;
        }
        if (groups->insertTheme) {
            colours.insertBorder = groups->insertTheme->borderColor;
            colours.insertBackground = groups->insertTheme->backgroundColor;
        }
        if (groups->changeTheme)
            colours.changeBackground = groups->changeTheme->backgroundColor;
        // The highlight and mark colours are taken from the change theme's more specific type; if
        // the theme is missing or of another type, the cast gives null and both stay unset.
        if (const auto change = std::dynamic_pointer_cast<TSTextLayoutMarkerChangeTheme>(groups->changeTheme)) {
            colours.changeHighlight = change->characterHighlightBackgroundColor;
            colours.changeMark = change->insertionPointColor;
        }
    }
}

// Measures the lines of both columns, lets the pagination align them and break them into pages,
// and gives the resulting distances back to the layout managers as gaps. The same tops go to
// m_page, so text and marks share one placement. It needs the columns from setupColumns().
void TSLTextScopePrintView::placeLines()
{
    TSTextLayoutMarkerController &markers = m_scope->dataController().layoutMarkerController();
    // Display lines before any gap, with their numbers and the line of each side's last character.
    for (int side = TSLPagination::A; side < TSLPagination::SideCount; ++side) {
        Column &column = *m_columns[side];
        VLLayoutManager &layout = *column.layoutManager;
        layout.setGapsBeforeLines({});
        const std::int64_t count = layout.numberOfDisplayLines();
        const VLLineRangeTable &storedLines = column.storage->lineRanges();
        column.heights.assign(std::size_t(count), 0);
        column.lineNumbers.assign(std::size_t(count), 0);
        for (std::int64_t line = 0; line < count; ++line) {
            // Heights are rounded to whole points, so 13.6 counts as 14; the pagination and the
            // gap calculation below both work with the rounded values.
            column.heights[std::size_t(line)]
                = std::int32_t(std::lround(layout.lineFragmentRectForDisplayLine(line).height()));
            column.lineNumbers[std::size_t(line)]
                = storedLineOfCharacter(storedLines, layout.characterRangeForDisplayLine(line).location);
        }
        // A last line holding only the final line break is no line of the file: it gets no number, as on screen.
        if (count > 1) {
            // Checked only with more than one display line, so a text of a single line break isn't
            // treated as having an extra last line.
            const VLRange last = layout.characterRangeForDisplayLine(count - 1);
            const QString lastLine = column.storage->string().mid(qsizetype(last.location), qsizetype(last.length));
            if (lastLine == QLatin1String("\n") || lastLine == QLatin1String("\r\n") || lastLine == QLatin1String("\r"))
                column.lineNumbers[std::size_t(count - 1)] = 0;
        }
        // The test for an empty storage avoids asking for the line of character -1.
        column.lastTextLine
            = column.storage->length() > 0 ? layout.displayLineForCharacterIndex(column.storage->length() - 1) : -1;
    }

    // Turns a marker's merged character range into display lines of one side. A missing marker or
    // an empty range gives the default-constructed value, which lets a pair have nothing on one
    // side.
    const auto markerLines = [&](int side, const TSTextLayoutMarker::Pointer &marker) {
        TSLPagination::Marker lines;
        if (!marker || marker->mergedRange().length == 0)
            return lines;
        VLLayoutManager &layout = *m_columns[side]->layoutManager;
        const VLRange range = marker->mergedRange();
        lines.firstLine = layout.displayLineForCharacterIndex(range.location);
        // The last character in the range is taken, not the one after it: a range at 10 of length
        // 5 ends with character 14, while 15 may already belong to the next line.
        lines.lastLine = layout.displayLineForCharacterIndex(range.location + range.length - 1);
        // True when the range begins exactly with its first display line, false when it begins
        // further along that line.
        lines.startsAtLineStart = layout.characterRangeForDisplayLine(lines.firstLine).location == range.location;
        return lines;
    };
    m_pairs.clear();
    for (const TSTextLayoutMarkerPair::Pointer &pair : markers.layoutMarkerPairs()) {
        if (!pair)
            continue;
        TSLTextScopePrintPage::MarkerPair printed;
        printed.lines.markers
            = {markerLines(TSLPagination::A, pair->markerA()), markerLines(TSLPagination::B, pair->markerB())};
        printed.lines.mergeChoice = int(pair->mergeChoice());
        // The tests run in the order delete, insert, change; a pair that meets none of them counts
        // as equal.
        printed.kind = TSTextLayoutMarkerPairIsDelete(*pair) ? TSLTextScopePrintPage::PairKind::Delete
            : TSTextLayoutMarkerPairIsInsert(*pair)          ? TSLTextScopePrintPage::PairKind::Insert
            : TSTextLayoutMarkerPairIsChange(*pair)          ? TSLTextScopePrintPage::PairKind::Change
                                                             : TSLTextScopePrintPage::PairKind::Equal;
        m_pairs.push_back(printed);
    }
    // The pagination needs just the line part of the pairs, so it is copied out in the same order.
    std::vector<TSLPagination::MarkerPair> linePairs;
    linePairs.reserve(m_pairs.size());
    for (const TSLTextScopePrintPage::MarkerPair &pair : m_pairs)
        linePairs.push_back(pair.lines);
    // Answers the line tops of both sides together, because the placement of one column depends on
    // the other.
    TSLPagination::Placement placement
        = TSLPagination::place(m_page.geometry, {m_columns[0]->heights, m_columns[1]->heights}, linePairs,
                               {m_columns[0]->lastTextLine, m_columns[1]->lastTextLine});
    m_pageCount = placement.pageCount;

    for (int side = TSLPagination::A; side < TSLPagination::SideCount; ++side) {
        Column &column = *m_columns[side];
        column.tops = std::move(placement.lineTops[side]);
        // The gaps the layout manager keeps above lines, in whole points,
        // each before the display line's first stored line (its printed
        // number is no key: the last line, a bare line break, shows none).
        std::vector<VLLayoutManager::LineGap> gaps;
        for (std::size_t line = 1; line < column.tops.size(); ++line) {
            column.tops[line] = std::ceil(column.tops[line] - 1e-6);
            // The distance between the previous line's bottom and this top. If the previous line
            // is at 100 with height 14 and this one moves from 130.2 to 131, the gap is 17. The
            // previous top was already rounded in its own turn, so rounding differences don't
            // build up down the column.
            const double gap = column.tops[line] - (column.tops[line - 1] + column.heights[line - 1]);
            if (gap > 0)
                gaps.emplace_back(storedLineOfCharacter(
                                      column.storage->lineRanges(),
                                      column.layoutManager->characterRangeForDisplayLine(std::int64_t(line)).location),
                                  std::int32_t(gap));
        }
        // From here on the layout manager draws the lines at the spaced positions, which the marks
        // in m_page follow too.
        column.layoutManager->setGapsBeforeLines(std::move(gaps));
        // Each line's icon: that of the marker it lies in.
        const TSTextLayoutMarkerController::MarkerList &sideMarkers
            = side == TSLPagination::A ? markers.layoutMarkersA() : markers.layoutMarkersB();
        column.icons.assign(column.tops.size(), TSLTextScopePrintPage::LineIcon::None);
        // Not reset between lines: lines and markers are walked forward together in one pass,
        // which relies on the marker list being in text order.
        qsizetype current = 0;
        for (std::size_t line = 1; line < column.tops.size(); ++line) {
            const VLInteger start = column.layoutManager->characterRangeForDisplayLine(std::int64_t(line)).location;
            // Passes over null markers and those that end at or before the line's start. A marker
            // that ends at 15 still counts for a line starting at 14, but not for one starting at
            // 15.
            while (current < sideMarkers.size()
                   && (!sideMarkers[current] || VLMaxRange(sideMarkers[current]->mergedRange()) <= start))
                ++current;
            // With no markers left, the remaining lines keep the icon None they were assigned
            // above.
            if (current >= sideMarkers.size())
                break;
            const TSTextLayoutMarker &marker = *sideMarkers[current];
            column.icons[line] = TSTextLayoutMarkerIsInsert(marker) ? TSLTextScopePrintPage::LineIcon::Added
                : TSTextLayoutMarkerIsDelete(marker)                ? TSLTextScopePrintPage::LineIcon::Deleted
                : TSTextLayoutMarkerIsChange(marker)                ? TSLTextScopePrintPage::LineIcon::Modified
                                                                    : TSLTextScopePrintPage::LineIcon::None;
        }
        // The page gets copies; the column keeps its own heights, which drawColumnText() needs for
        // the padding line.
        m_page.columns[side] = {column.heights, column.tops, column.lineNumbers, column.icons};
    }
    m_page.pairs = m_pairs;

    // The header's texts, read once per build.
    m_header = {};
    // Without a file controller, or with fewer than two display components, the header keeps its
    // empty texts and the pages still print.
    if (TSFileArrayController *files = m_scope->dataController().fileArrayController()) {
        QList<std::shared_ptr<TSFileDisplayInfo>> selected;
        for (const auto &file : files->selectedFiles())
            selected.append(file);
        const QList<QVariantMap> components = TSExportFormatHelpers::displayComponentsForFiles(selected);
        if (components.size() >= 2) {
            m_header.displayNameA = components[0].value(TSDisplayComponentKey_filename).toString();
            m_header.displayNameB = components[1].value(TSDisplayComponentKey_filename).toString();
            // A changeset's comparison names its changeset in the summary line, as its export does.
            const QString label = TSExportOperation::suggestedLabelForFiles(files->selectionA(), files->selectionB());
            const QStringList texts = TSExportFormatHelpers::augmentedFilenamesAndSummaryForDisplayComponents(
                components, m_scope->dataController().niceChangeSummaryString(), label);
            // value() gives an empty string for an entry that isn't there, so a shorter list
            // leaves the matching text blank.
            m_header.fileNameA = texts.value(0);
            m_header.fileNameB = texts.value(1);
            m_header.subHeaderText = texts.value(2);
        }
    }
}

TSLPrintHeaderView TSLTextScopePrintView::headerForPage(int page) const
{
    // A copy of the shared header, in which just the page number differs.
    TSLPrintHeaderView header = m_header;
    header.pageNumber = page;
    return header;
}

TSLPrintFooterView TSLTextScopePrintView::footerForPage(int page) const
{
    TSLPrintFooterView footer;
    footer.pageNumber = page;
    // The total comes from the last placement, so the pages must have been built before a footer
    // is asked for.
    footer.pageCount = m_pageCount;
    footer.showLogo = showLogo();
    footer.logoLink = m_logoLink;
    return footer;
}

// Draws the part of one column's strip that falls on the page. It works in the coordinates of the
// stacked pages, so drawPage() must have shifted the painter already.
void TSLTextScopePrintView::drawColumnText(QPainter &painter, int side, int page) const
{
    const Column &column = *m_columns[side];
    if (column.heights.empty())
        return;
    const QRectF columnOnPage = side == TSLPagination::A ? m_page.geometry.leftTextColumnLayoutRectForPage(page)
                                                         : m_page.geometry.rightTextColumnLayoutRectForPage(page);
    // Page 1's rectangle fixes where the strip begins; the page's own rectangle then selects the
    // part to show.
    const QRectF columnOnPage1 = side == TSLPagination::A ? m_page.geometry.leftTextColumnLayoutRectForPage(1)
                                                          : m_page.geometry.rightTextColumnLayoutRectForPage(1);
    painter.save();
    // The clip hides the lines of neighbouring pages, with a little extra width on the right.
    painter.setClipRect(columnOnPage.adjusted(0, 0, TSLTextScopePrintPage::ClipWidening, 0));
    // The padding line rises until only its last point shows; the text follows it.
    const QPointF origin(columnOnPage1.x() + m_textIndent, columnOnPage1.y() - (column.heights[0] - 1));
    painter.translate(origin);
    // The rectangle is moved by the opposite of the origin, because the layout manager expects it
    // in its own coordinates.
    column.layoutManager->drawTextInRect(&painter, columnOnPage.translated(-origin), {});
    painter.restore();
}

void TSLTextScopePrintView::drawPage(QPainter &painter, int page) const
{
    painter.save();
    // Pages are stacked at intervals of the paper's height: on paper 842 points high, page 3 moves
    // up by 1684. The calls below can therefore use the rectangles for that page number as they
    // are.
    painter.translate(0, -(page - 1) * m_page.geometry.paper.height());
    // The order sets what covers what: the background lies under the text of both columns, and the
    // overlay is painted over it.
    m_page.drawBackground(painter, page);
    for (int side = TSLPagination::A; side < TSLPagination::SideCount; ++side)
        drawColumnText(painter, side, page);
    m_page.drawOverlay(painter, page);
    const QRectF columns = m_page.geometry.columnsUnionRectForPage(page);
    // The header ends 2 points above the columns, the footer begins right at their bottom, and
    // both reach 5 points further out on either side.
    headerForPage(page).draw(painter,
                             QRectF(columns.x() - 5, columns.y() - (TSLPrintHeaderView::DesiredDefaultHeight + 2),
                                    columns.width() + 10, TSLPrintHeaderView::DesiredDefaultHeight));
    footerForPage(page).draw(
        painter,
        QRectF(columns.x() - 5, columns.bottom(), columns.width() + 10, TSLPrintFooterView::DesiredDefaultHeight));
    painter.restore();
}

bool TSLTextScopePrintView::print(QPagedPaintDevice &device)
{
    // The scope may have been destroyed since construction, and the layout below would dereference
    // it.
    if (!m_scope)
        return false;
    const QPageLayout layout = device.pageLayout();
    // Laid out in points for the full paper, so the device's resolution has no part in the page
    // count.
    const int pages = knowsPageRange(layout.fullRectPoints().size());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Device units per point: at 600 dpi one point is about 8.33 units.
    const double scale = device.logicalDpiX() / 72.0;
    const QPointF paintOrigin = layout.paintRectPoints().topLeft();
    for (int page = 1; page <= pages; ++page) {
        // The first page is already open once painting begins, so a new one is requested from page
        // 2 on; a refusal ends the job.
        if (page > 1 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        // Moves the origin from the corner of the paintable area to the corner of the paper. With
        // margins of 20 left and 30 top the shift is -20 and -30; in full-page mode it is zero. It
        // comes after the scaling because the margin is given in points.
        painter.translate(-paintOrigin);
        drawPage(painter, page);
        painter.restore();
    }
    // Ended explicitly so that its result becomes the answer.
    return painter.end();
}
