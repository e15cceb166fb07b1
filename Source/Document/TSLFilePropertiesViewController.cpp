/*
 * Fills a three-column table with the properties of two files side by side: a row header, then one
 * cell for each file. A reload first works out which rows apply from the scope and the files, then
 * builds a label for every cell. The cell builders ask the data controller for one file's value
 * and for the comparison of the pair, and turn the result into text, tooltip, weight and colour.
 * The files and the scope must be set for rows to appear, and the table must exist before it can
 * be filled or measured.
 */
#include "TSLFilePropertiesViewController.h"

#include "PLByteCountFormatter.h"
#include "PLDateFormatterTSLGitFormatters.h"
#include "TSFile.h"
#include "TSImageAdditions.h"
#include "TSLSymbolImage.h"
#include "TSScopeViewControlling.h"
#include "TSSymbolConfiguration.h"
#include "TSThemeColors.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// These two become the object names of the labels in the table, so row headers and values can be
// told apart.
const QString HeaderCellIdentifier = QStringLiteral("header");
const QString ContentCellIdentifier = QStringLiteral("content");
const QString HeaderAToolTip = QStringLiteral("File A");
const QString HeaderBToolTip = QStringLiteral("File B");
const QString WithBOMText = QStringLiteral(", with BOM");
constexpr int PopoverWidthPadding = 20;
constexpr int PopoverHeightPadding = 80;
// Space on each side of a cell's text: the columns are sized to their texts,
// and two values side by side would otherwise touch.
constexpr int CellSidePadding = 4;

TSLFilePropertiesViewController::Cell textCell(const QString &text, const QString &toolTip)
{
    TSLFilePropertiesViewController::Cell cell;
    cell.text = text;
    cell.toolTip = toolTip;
    return cell;
}

TSLFilePropertiesViewController::Cell missingCell()
{
    return textCell(TSLFilePropertiesViewController::MissingValueText, QString());
}

// Builds the milder of the two marks, colour with medium weight; markStrongly raises the weight
// further. The tooltip repeats the text.
TSLFilePropertiesViewController::Cell valueCell(const QString &text, bool marked)
{
    TSLFilePropertiesViewController::Cell cell = textCell(text, text);
    if (marked) {
        cell.modifiedColor = true;
        cell.weight = QFont::Medium;
    }
    return cell;
}

// Changes only colour and weight, so it can be applied after a cell's text and tooltip are set and
// overrides a medium weight given earlier.
void markStrongly(TSLFilePropertiesViewController::Cell &cell)
{
    cell.modifiedColor = true;
    cell.weight = QFont::ExtraBold;
}

// The byte-order mark goes inside the name's parentheses ("Unicode (UTF-8, with BOM)");
// a name without them gets its own.
QString nameWithBOM(const QString &name)
{
    // The last closing parenthesis is the one replaced: "Unicode (UTF-8)" is cut to "Unicode
    // (UTF-8", then the mark and a new parenthesis follow.
    const qsizetype close = name.lastIndexOf(QLatin1Char(')'));
    if (close < 0)
        return QStringLiteral("%1 (with BOM)").arg(name);
    return QStringLiteral("%1%2)").arg(name.left(close), WithBOMText);
}

// Derived from the palette's text colour, so it follows light and dark appearances.
QColor secondaryLabelColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.7f);
    return color;
}

QFont smallFont(bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    // Both fonts take their size from the application font, so fixed-width and ordinary cells
    // match: 13 points gives 11. The floor of 1 keeps the size positive, which setPointSizeF
    // requires; a font sized in pixels reports -1 point.
    font.setPointSizeF(std::max(1.0, QApplication::font().pointSizeF() - 2));
    return font;
}

// Builds the HTML one character at a time, wrapping the marked ones in a bold, coloured span.
// Blanks become non-breaking because rich text would collapse or drop them, and the rest is
// escaped. Characters beyond the end of the mark list count as unmarked.
QString richPermissionsText(const TSLFilePropertiesViewController::Cell &cell, const QColor &marked)
{
    QString html;
    for (qsizetype i = 0; i < cell.text.size(); ++i) {
        const QString character
            = cell.text.at(i) == QLatin1Char(' ') ? QStringLiteral("&nbsp;") : cell.text.mid(i, 1).toHtmlEscaped();
        if (i < cell.markedCharacters.size() && cell.markedCharacters.at(i))
            html += QStringLiteral("<span style=\"font-weight:800; color:%1\">%2</span>").arg(marked.name(), character);
        else
            html += character;
    }
    return html;
}

} // namespace

TSLFilePropertiesViewController::TSLFilePropertiesViewController(QObject *parent)
    : QKViewController(parent)
{
}

TSLFilePropertiesViewController::~TSLFilePropertiesViewController() = default;

// Formats with one decimal in the user's locale, then drops a fraction that rounded to zero. With
// English separators 1920 becomes "1,920.0" and then "1,920", while 2.0736 stays "2.1".
QString TSLFilePropertiesViewController::pixelDimensionString(double value)
{
    QString text = QLocale().toString(value, 'f', 1);
    const QString zeroFraction = QString(QLocale().decimalPoint()) + QLatin1Char('0');
    if (text.endsWith(zeroFraction))
        text.chop(zeroFraction.size());
    return text;
}

// Takes both files in one call because each cell depends on the comparison of the pair; a reload
// between the two would compare a new file with an old one. The same pair again causes no reload,
// even if the files' contents have changed since.
void TSLFilePropertiesViewController::setFileA(const std::shared_ptr<TSFile> &a, const std::shared_ptr<TSFile> &b)
{
    if (a == fileA() && b == fileB())
        return;
    m_dataController.setFileA(a);
    m_dataController.setFileB(b);
    reloadData();
}

// Only stores the scope; the rows that belong to it appear with the next reloadData, which
// popoverSize also runs.
void TSLFilePropertiesViewController::setScopeIdentifier(const QString &identifier)
{
    if (identifier != m_scopeIdentifier)
        m_scopeIdentifier = identifier;
}

// Without a scope or file A the table is empty. File B may be absent: the comparisons then report
// equality, and its column shows missing values.
QList<int> TSLFilePropertiesViewController::calculateRows() const
{
    if (m_scopeIdentifier.isEmpty() || !fileA())
        return {};
    QList<int> rows{NameRow, SizeRow, TypeRow, ModifiedRow, CreatedRow, PermissionsRow};
    if (!m_dataController.equalExtendedAttributes())
        rows << ExtendedAttributesRow;
    if (m_scopeIdentifier == TSScopeViewControlling::TSTextScopeIdentifier)
        rows << EncodingRow << LineEndingsRow;
    else if (m_scopeIdentifier == TSScopeViewControlling::TSImageScopeIdentifier)
        rows << PixelSizeRow << FormatRow << ColorSpaceRow;
    return rows;
}

// Besides counting, this refreshes m_tableRows, which reloadData indexes afterwards, so it must
// run before any row is filled.
int TSLFilePropertiesViewController::numberOfRowsInTableView()
{
    m_tableRows = calculateRows();
    return int(m_tableRows.size());
}

QString TSLFilePropertiesViewController::headerForRow(int rowKind)
{
    // Indexed by row kind, so the order must match the values of the row constants, not the order
    // in which rows are shown. "Size" appears twice: first for the file size, later for the pixel
    // size.
    static const std::array<QString, 13> headers = {
        QStringLiteral("Name"),        QStringLiteral("Size"),
        QStringLiteral("UTI"),         QStringLiteral("Type"),
        QStringLiteral("Modified"),    QStringLiteral("Created"),
        QStringLiteral("Permissions"), QStringLiteral("Ext. Attributes"),
        QStringLiteral("Encoding"),    QStringLiteral("Line Endings"),
        QStringLiteral("Size"),        QStringLiteral("Color Space"),
        QStringLiteral("Format"),
    };
    if (rowKind < 0 || rowKind >= int(headers.size()))
        return QString();
    return headers[size_t(rowKind)];
}

TSLFilePropertiesViewController::Cell TSLFilePropertiesViewController::cellForRow(int rowKind, Side side) const
{
    using Data = TSLFilePropertiesDataController;
    // The data controller holds the files weakly; this strong reference keeps the file alive while
    // the raw pointer is in use below.
    const std::shared_ptr<TSFile> shared = side == A ? fileA() : fileB();
    TSFile *file = shared.get();
    if (!file)
        return missingCell();
    // An empty string counts as missing too, which covers the colour format, delivered as a plain
    // string rather than an optional.
    const auto optionalCell = [](const std::optional<QString> &value, bool marked) {
        return value && !value->isEmpty() ? valueCell(*value, marked) : missingCell();
    };
    switch (rowKind) {
    case NameRow:
        return optionalCell(Data::nameFor(file), !m_dataController.equalName());
    case SizeRow:
        return sizeCell(file, side);
    case UTIRow: {
        Cell cell = optionalCell(Data::typeFor(file), !m_dataController.equalType());
        cell.toolTip.clear();
        return cell;
    }
    case TypeRow:
        // Compares the type identifiers, not the descriptions shown, so two types with the same
        // description are still marked.
        return optionalCell(Data::typeDescriptionFor(file), !m_dataController.equalType());
    case ModifiedRow:
        return dateCell(Data::modificationDateFor(file), m_dataController.modifiedDifference(), side);
    case CreatedRow:
        return dateCell(Data::creationDateFor(file), m_dataController.createdDifference(), side);
    case PermissionsRow:
        return permissionsCell(file, side);
    case ExtendedAttributesRow: {
        // Shown only when the two differ.
        const QStringList names = Data::extendedAttributeKeyStringsSortedFor(file);
        return names.isEmpty() ? missingCell() : valueCell(names.join(QLatin1Char('\n')), true);
    }
    case EncodingRow:
        return encodingCell(file);
    case LineEndingsRow:
        return optionalCell(Data::lineEndingsStringFor(file), !m_dataController.equalLineEndings());
    case PixelSizeRow:
        return pixelSizeCell(file, side);
    case ColorSpaceRow: {
        const auto colorSpace = Data::colorSpaceFor(file);
        return optionalCell(colorSpace ? std::optional<QString>(colorSpace->description()) : std::nullopt,
                            !m_dataController.equalColorSpace());
    }
    case FormatRow:
        return optionalCell(Data::colorFormatFor(file), !m_dataController.equalColorDepth());
    default:
        return missingCell();
    }
}

// Equal sizes show the short text with the precise one as tooltip. Different sizes show the
// precise text in both cells, since close values could look alike when shortened. Only the larger
// is marked strongly: with A at 2000 bytes and B at 1500 the comparison is 1, so A gets colour and
// extra bold, B just medium weight.
TSLFilePropertiesViewController::Cell TSLFilePropertiesViewController::sizeCell(TSFile *file, Side side) const
{
    const qint64 size = TSLFilePropertiesDataController::fileSizeFor(file);
    if (size < 0)
        return missingCell();
    const int comparison = m_dataController.fileSizeComparison();
    const QString precise = PLByteCountFormatter(true).stringFromByteCount(size);
    if (comparison == 0)
        return textCell(PLByteCountFormatter().stringFromByteCount(size), precise);
    Cell cell = textCell(precise, precise);
    cell.weight = QFont::Medium;
    if ((comparison == 1 && side == A) || (comparison == -1 && side == B))
        markStrongly(cell);
    return cell;
}

// The precision shown grows as the dates get closer: the general format for no difference, seconds
// from one second upwards, sub-seconds below that. A difference of 0.4 would be invisible in
// seconds. The newer file gets the colour: 5 colours A, -5 colours B. When the other date is
// missing the difference is 0, so the general format is used.
TSLFilePropertiesViewController::Cell TSLFilePropertiesViewController::dateCell(const std::optional<QDateTime> &date,
                                                                                double difference, Side side) const
{
    if (!date)
        return missingCell();
    const QString precise = TSLGitFormatters::subSecondsFileDateFormatter().stringFromDate(*date);
    if (difference == 0)
        return textCell(TSLGitFormatters::generalFileDateFormatter().stringFromDate(*date), precise);
    const bool belowOneSecond = std::abs(difference) < 1;
    Cell cell = textCell(belowOneSecond ? precise : TSLGitFormatters::secondsFileDateFormatter().stringFromDate(*date),
                         precise);
    cell.weight = QFont::Medium;
    cell.modifiedColor = (difference > 0 && side == A) || (difference < 0 && side == B);
    return cell;
}

// Marks single characters instead of the whole cell. Comparing "-rw-r--r-- " with "-rwxr-xr-x "
// marks positions 3, 6 and 9, counted from 0, in both cells. With equal permissions the mark list
// stays empty.
TSLFilePropertiesViewController::Cell TSLFilePropertiesViewController::permissionsCell(TSFile *file, Side side) const
{
    const auto permissions = TSLFilePropertiesDataController::permissionStringFor(file);
    if (!permissions)
        return missingCell();
    Cell cell
        = textCell(*permissions, TSLFilePropertiesDataController::permissionNumberStringFor(file).value_or(QString()));
    cell.monospaced = true;
    if (m_dataController.equalPermissions())
        return cell;
    cell.weight = QFont::Medium;
    const std::shared_ptr<TSFile> other = side == A ? fileB() : fileA();
    const auto otherPermissions = TSLFilePropertiesDataController::permissionStringFor(other.get());
    for (qsizetype i = 0; i < permissions->size(); ++i) {
        // A position the other string lacks counts as different, so every character is marked when
        // the other file is present but has no permission string.
        const bool same
            = otherPermissions && i < otherPermissions->size() && otherPermissions->at(i) == permissions->at(i);
        cell.markedCharacters.append(!same);
    }
    return cell;
}

// The byte-order mark is mentioned for UTF-8 only. A difference in the mark alone still marks the
// cells strongly, though the encodings are equal; a difference in encoding alone gives the milder
// mark.
TSLFilePropertiesViewController::Cell TSLFilePropertiesViewController::encodingCell(TSFile *file) const
{
    const TSStringEncoding encoding = TSLFilePropertiesDataController::encodingFor(file);
    if (!encoding.isValid())
        return missingCell();
    QString name = encoding.localizedName();
    if (encoding.name() == "UTF-8" && TSLFilePropertiesDataController::hasUTF8BOMFor(file))
        name = nameWithBOM(name);
    Cell cell = valueCell(name, !m_dataController.equalEncoding());
    if (!m_dataController.equalBOM())
        markStrongly(cell);
    return cell;
}

TSLFilePropertiesViewController::Cell TSLFilePropertiesViewController::pixelSizeCell(TSFile *file, Side side) const
{
    const QSizeF size = TSLFilePropertiesDataController::sizeFor(file);
    if (size.isEmpty())
        return missingCell();
    const QString width = pixelDimensionString(float(size.width()));
    const QString height = pixelDimensionString(float(size.height()));
    // The area in millions: 1920 × 1080 is 2,073,600 pixels, shown as 2.1 Megapixels.
    const QString megapixels
        = QStringLiteral("%1 Megapixels").arg(pixelDimensionString(float(size.width() * size.height() * 1e-6)));
    Cell cell = textCell(QStringLiteral("%1 × %2 pixels").arg(width, height),
                         QStringLiteral("%1 × %2 pixels (%3)").arg(width, height, megapixels));
    const int comparison = m_dataController.pixelSizeComparison();
    // Equal areas can still have different shapes: 400 × 100 and 200 × 200 both hold 40,000
    // pixels. Neither is larger, so both cells get the same mild mark.
    if (comparison == 0) {
        if (!m_dataController.equalAspectRatio()) {
            cell.modifiedColor = true;
            cell.weight = QFont::Medium;
        }
        return cell;
    }
    cell.weight = QFont::Medium;
    if ((comparison == 1 && side == A) || (comparison == -1 && side == B))
        markStrongly(cell);
    return cell;
}

QSize TSLFilePropertiesViewController::popoverSize()
{
    // Asking for the view first makes sure the table exists; reloadData would otherwise return
    // early and the lines below would use a null pointer.
    view();
    reloadData();
    // Columns come before rows because the labels wrap their text, so a row's height depends on
    // the width of its columns.
    m_tableView->resizeColumnsToContents();
    m_tableView->resizeRowsToContents();
    const int frame = 2 * m_tableView->frameWidth();
    const int width = m_tableView->horizontalHeader()->length() + frame;
    const int fittingHeight
        = m_tableView->horizontalHeader()->sizeHint().height() + m_tableView->verticalHeader()->length() + frame;
    return {width + PopoverWidthPadding, fittingHeight + PopoverHeightPadding};
}

// The table is a child of the container and goes with it. Selection, focus and grid are switched
// off because the table only displays values.
void TSLFilePropertiesViewController::loadView()
{
    auto *container = new QWidget;
    m_tableView = new QTableWidget(0, 3, container);
    m_tableView->verticalHeader()->hide();
    m_tableView->setShowGrid(false);
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto *layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    setView(container);
}

// The header items must be created before the icons are set, since setHeaderIcon looks them up by
// column. The first column keeps an item without text or icon.
void TSLFilePropertiesViewController::viewDidLoad()
{
    QKViewController::viewDidLoad();
    const QColor accent = m_tableView->palette().color(QPalette::Highlight);
    const std::array<QString, 3> identifiers = {AttributeColumnIdentifier, AColumnIdentifier, BColumnIdentifier};
    for (int column = 0; column < 3; ++column) {
        auto *item = new QTableWidgetItem;
        item->setData(Qt::UserRole, identifiers[size_t(column)]);
        m_tableView->setHorizontalHeaderItem(column, item);
    }
    const auto setHeaderIcon = [&](int column, const QIcon &badge, const QString &toolTip) {
        QTableWidgetItem *item = m_tableView->horizontalHeaderItem(column);
        const QIcon icon = iconWithConfiguration(badge, headerIconConfigurationWithColor(accent));
        // Without a usable icon the column identifier stored on the item serves as its visible
        // title.
        if (icon.isNull())
            item->setText(item->data(Qt::UserRole).toString());
        else
            item->setIcon(icon);
        item->setToolTip(toolTip);
    };
    setHeaderIcon(1, headerAIcon(), HeaderAToolTip);
    setHeaderIcon(2, headerBIcon(), HeaderBToolTip);
    reloadData();
}

// Does nothing until the view is loaded, so files may be set earlier; viewDidLoad then fills the
// table. Clearing the contents keeps the column headers.
void TSLFilePropertiesViewController::reloadData()
{
    if (!m_tableView)
        return;
    const int rows = numberOfRowsInTableView();
    m_tableView->clearContents();
    m_tableView->setRowCount(rows);
    for (int row = 0; row < rows; ++row)
        fillRow(row, m_tableRows.at(row));
}

// Creates new labels on each call; setCellWidget hands them to the table, which deletes them when
// they are replaced or removed.
void TSLFilePropertiesViewController::fillRow(int row, int rowKind)
{
    const QPalette palette = m_tableView->palette();
    auto *header = new QLabel(headerForRow(rowKind));
    header->setObjectName(HeaderCellIdentifier);
    QPalette headerPalette = header->palette();
    headerPalette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    header->setPalette(headerPalette);
    header->setContentsMargins(CellSidePadding, 0, CellSidePadding, 0);
    m_tableView->setCellWidget(row, 0, header);

    for (const Side side : {A, B}) {
        const Cell cell = cellForRow(rowKind, side);
        auto *label = new QLabel;
        label->setObjectName(ContentCellIdentifier);
        label->setWordWrap(true);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setContentsMargins(CellSidePadding, 0, CellSidePadding, 0);
        QFont font = smallFont(cell.monospaced);
        font.setWeight(cell.weight);
        label->setFont(font);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText,
                              cell.modifiedColor ? scopeModifiedStrokeColor() : secondaryLabelColor(palette));
        label->setPalette(labelPalette);
        // Rich text is used only when at least one character is marked. The spans carry their own
        // colour, and the remaining characters take the label's palette colour set above.
        if (cell.markedCharacters.contains(true)) {
            label->setTextFormat(Qt::RichText);
            label->setText(richPermissionsText(cell, scopeModifiedStrokeColor()));
        } else {
            // Set explicitly because a label's default is to guess the format: a file name such as
            // "<b>a</b>" would otherwise be rendered as markup instead of shown literally.
            label->setTextFormat(Qt::PlainText);
            label->setText(cell.text);
        }
        label->setToolTip(cell.toolTip);
        // The side serves as a column offset, so its values must keep A under header column 1 and
        // B under column 2, as set in viewDidLoad.
        m_tableView->setCellWidget(row, 1 + side, label);
    }
}
