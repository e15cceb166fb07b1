/*
 * Builds what the folder outline draws: a cell per column from one side's item, and the background
 * colours of its row. updateFonts and updateAppearance fill the members from the application's
 * font and palette, and cellForColumn and rowBackgrounds then read them. Dates pass through
 * formattedDate, which picks a relative form or the template last fitted to the column. That
 * template's index is one static for all instances, while the date font is kept per instance. Fit
 * the column after updateFonts, since fitting measures with the fonts made there and updateFonts
 * resets the date font.
 */
#include "TSFolderCellStyle.h"

#include "PLByteCountFormatter.h"
#include "PLDateFormatter.h"
#include "QKAppearance.h"
#include "TSFolderCellDelegate.h"
#include "TSImageAdditions.h"
#include "TSLPathDisplayString.h"
#include "TSThemeColors.h"
#include "VLFontAdditions.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

#include <array>
#include <limits>
#include <sys/stat.h>

// Difference flags of a display representation against its sibling's item.
static constexpr quint8 DatesDifferFlag = 0x4;
static constexpr quint8 SizesDifferFlag = 0x8;
static constexpr quint8 ContentsDifferFlag = 0x10;

const QList<QString> &TSFolderCellStyle::fileDateFormatTemplates()
{
    // The order matters: fitting takes the first template that is narrow enough, and the code
    // counts on indexes 2 and 3 being the all-digit ones. templateFormatter has exactly four
    // slots, so a template added here needs a slot there.
    static const QList<QString> templates
        = {QStringLiteral("MMMM d, yyyy, HH:mm"), QStringLiteral("MMM d, yyyy, HH:mm"),
           QStringLiteral("dd.MM.yyyy, HH:mm"), QStringLiteral("dd.MM.yyyy")};
    return templates;
}

const PLByteCountFormatter &TSFolderCellStyle::fileSizeFormatter()
{
    static const PLByteCountFormatter formatter;
    return formatter;
}

const PLByteCountFormatter &TSFolderCellStyle::fileSizeTooltipFormatter()
{
    static const PLByteCountFormatter formatter(true);
    return formatter;
}

static PLDateFormatter::Options styles(PLDateFormatter::Style dateStyle, PLDateFormatter::Style timeStyle,
                                       bool relative)
{
    PLDateFormatter::Options options;
    options.dateStyle = dateStyle;
    options.timeStyle = timeStyle;
    options.relative = relative;
    return options;
}

const PLDateFormatter &TSFolderCellStyle::relativeTestDateFormatter()
{
    // Must differ from the formatter below only in the relative option: formattedDate compares the
    // texts of the two, and another difference in style would make every date look relative.
    static const PLDateFormatter formatter(styles(PLDateFormatter::MediumStyle, PLDateFormatter::NoStyle, true));
    return formatter;
}

const PLDateFormatter &TSFolderCellStyle::nonRelativeTestDateFormatter()
{
    static const PLDateFormatter formatter(styles(PLDateFormatter::MediumStyle, PLDateFormatter::NoStyle, false));
    return formatter;
}

const PLDateFormatter &TSFolderCellStyle::relativeFileDateFormatter()
{
    static const PLDateFormatter formatter(styles(PLDateFormatter::ShortStyle, PLDateFormatter::ShortStyle, true));
    return formatter;
}

const PLDateFormatter &TSFolderCellStyle::fileDateTooltipFormatter()
{
    static const PLDateFormatter formatter(styles(PLDateFormatter::FullStyle, PLDateFormatter::LongStyle, true));
    return formatter;
}

// One formatter per template, made when first fitted; the index of the one in use is shared by both sides.
static qsizetype s_fileDateTemplateIndex = 0;

// The index must be 0 to 3. A slot is filled once and not replaced, so a returned reference stays
// valid after a later fit chooses another template.
static const PLDateFormatter &templateFormatter(qsizetype index)
{
    static std::array<std::unique_ptr<PLDateFormatter>, 4> formatters;
    if (!formatters[index]) {
        PLDateFormatter::Options options;
        // The locale's own order and punctuation for the template's fields.
        QString fields = TSFolderCellStyle::fileDateFormatTemplates()[index];
        // Drops spaces and punctuation and keeps the field letters: "dd.MM.yyyy, HH:mm" becomes
        // "ddMMyyyyHHmm".
        fields.remove(QRegularExpression(QStringLiteral("[^A-Za-z]")));
        options.patternTemplate = fields;
        formatters[index] = std::make_unique<PLDateFormatter>(options);
    }
    return *formatters[index];
}

const PLDateFormatter &TSFolderCellStyle::fileDateFormatter()
{
    return templateFormatter(s_fileDateTemplateIndex);
}

// Formats the day twice, with and without relative wording. Equal texts mean the day has no
// relative name, so the fitted template is used; differing texts choose the short relative form,
// which does not depend on the column's width.
QString TSFolderCellStyle::formattedDate(const QDateTime &date) const
{
    const QString relative = relativeTestDateFormatter().stringFromDate(date);
    const QString plain = nonRelativeTestDateFormatter().stringFromDate(date);
    if (relative == plain)
        return fileDateFormatter().stringFromDate(date);
    return relativeFileDateFormatter().stringFromDate(date);
}

// The template a column of the width shows whole: measured in the bold
// digits of a row whose dates differ, the widest way a date is drawn.
void TSFolderCellStyle::updateFileDateFormatterToColumnWidth(double width)
{
    const QDateTime sample = QDateTime::fromSecsSinceEpoch(DateFittingSampleSeconds, Qt::UTC);
    // The delegate's padding is taken off both edges: a column 120 wide leaves 114 for the text.
    const double usableWidth = width - 2 * TSFolderCellDelegate::CellPadding;
    const QFontMetricsF metrics(monospacedNumbersFont(m_prominentFont));
    for (qsizetype index = 0; index < fileDateFormatTemplates().size(); ++index) {
        // Set before the test, so that when no template fits, the loop ends with the last and
        // shortest one, index 3, in use. As the index is static, the other side's dates change
        // with it.
        s_fileDateTemplateIndex = index;
        if (usableWidth >= metrics.horizontalAdvance(templateFormatter(index).stringFromDate(sample)))
            break;
    }
    // Templates 0 and 1 spell out the month and use the regular font; 2 and 3 are digits only and
    // get digits of equal width, so that dates line up from row to row.
    m_dateFieldFont = s_fileDateTemplateIndex >= 2 ? m_monospacedNumberFont : m_regularFont;
}

// The width that shows the values whole in the column's widest font (the
// bold digits of a row that differs), and the column's title with its sort mark.
static int fittingColumnWidth(const QFont &widestFont, const QStringList &widestValues, int titleWidth)
{
    const QFontMetrics metrics(widestFont);
    int widest = 0;
    for (const QString &value : widestValues)
        widest = std::max(widest, metrics.horizontalAdvance(value));
    // The extra pixel makes up for the fraction that whole-pixel metrics round away. A widest
    // value of 100 gives 100 + 6 + 1 = 107, and a title of 120 would win over it.
    return std::max(widest + 2 * TSFolderCellDelegate::CellPadding + 1, titleWidth);
}

int TSFolderCellStyle::fittingDateColumnWidth(int titleWidth) const
{
    // The numeric template, and the relative form a recent date takes.
    const QDateTime sample = QDateTime::fromSecsSinceEpoch(DateFittingSampleSeconds, Qt::UTC);
    // Taken from the current day because only a day near today has a relative name; the fixed
    // sample would come out as a plain date. The late time gives two-digit hours and minutes.
    QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    yesterday.setTime(QTime(23, 58));
    return fittingColumnWidth(
        monospacedNumbersFont(m_prominentFont),
        {templateFormatter(2).stringFromDate(sample), relativeFileDateFormatter().stringFromDate(yesterday)},
        titleWidth);
}

int TSFolderCellStyle::fittingSizeColumnWidth(int titleWidth) const
{
    // Numbers are not the only values here: cellForColumn puts a kind name in place of the size
    // for special entries, so names are measured along with the sample sizes.
    const PLByteCountFormatter &sizes = fileSizeFormatter();
    return fittingColumnWidth(
        monospacedNumbersFont(m_prominentFont),
        {sizes.stringFromByteCount(999), sizes.stringFromByteCount(888'800'000), tr("named pipe"), tr("device")},
        titleWidth);
}

QIcon TSFolderCellStyle::imageForURL(const QUrl &url)
{
    if (url.isEmpty())
        return {};
    // Entries are not dropped, so a URL keeps the icon first found for it while the application
    // runs.
    static QHash<QUrl, QIcon> cache;
    const auto found = cache.constFind(url);
    if (found != cache.constEnd())
        return *found;
    static const QFileIconProvider provider;
    const QIcon icon = provider.icon(QFileInfo(url.toLocalFile()));
    // A null icon is not stored, so the next call for that URL asks the provider again.
    if (!icon.isNull())
        cache.insert(url, icon);
    return icon;
}

void TSFolderCellStyle::updateFonts()
{
    // Starts from the application font each time, so going back to size 0 restores its size and
    // does not keep the last one set.
    m_regularFont = QApplication::font();
    if (m_fontSize > 0)
        m_regularFont.setPointSizeF(m_fontSize);
    m_prominentFont = m_regularFont;
    m_prominentFont.setWeight(QFont::DemiBold);
    // The leading :: is needed: inside the class, plain italicFont means the getter, which takes
    // no argument.
    m_italicFont = ::italicFont(m_regularFont);
    m_monospacedNumberFont = monospacedNumbersFont(m_regularFont);
    m_italicMonospacedNumberFont = ::italicFont(m_monospacedNumberFont);
    // Forgets the choice made for a numeric template until updateFileDateFormatterToColumnWidth
    // runs again.
    m_dateFieldFont = m_regularFont;
}

void TSFolderCellStyle::updateAppearance()
{
    // These are copies, so a change of theme shows in striped rows and tint strengths only after
    // this is called again. The label colours and the plain base colour are read from the palette
    // at each use.
    m_isDark = useDarkAppearance();
    const QPalette palette = QApplication::palette();
    // The first and second of the alternating content backgrounds.
    m_oddColor = palette.color(QPalette::Base).toRgb();
    m_evenColor = palette.color(QPalette::AlternateBase).toRgb();
}

QColor TSFolderCellStyle::labelColor() const
{
    return QApplication::palette().color(QPalette::Text);
}

QColor TSFolderCellStyle::secondaryLabelColor() const
{
    // The text colour at 55% opacity, so it follows the palette in light and dark looks.
    QColor color = labelColor();
    color.setAlphaF(0.55f);
    return color;
}

// Fills the icon, its tint and, for an unreadable item of whatever type, the tooltip. No item, or
// a type not listed, leaves the icon null.
static void setStateIcon(TSFolderCell &cell, const TSFileSystemItemDisplayRep *rep)
{
    cell.icon = QIcon();
    if (!rep)
        return;
    switch (rep->type()) {
    case TSFileSystemItemDiffTypeDelete:
        cell.icon = changesetDeletedIcon();
        cell.tint = scopeDeletedColor();
        break;
    case TSFileSystemItemDiffTypeInsert:
        cell.icon = changesetAddedIcon();
        cell.tint = scopeAddedColor();
        break;
    case TSFileSystemItemDiffTypeDifferent:
        // Only contents that differ earn the pencil: a date alone is not a
        // modification. Contents that cannot be read may differ.
        if ((rep->flags() & ContentsDifferFlag) || rep->isUnreadable())
            cell.icon = changesetModifiedIcon();
        // Set even when no pencil was chosen, as for an item whose date alone differs.
        cell.tint = scopeModifiedColor();
        break;
    default:
        break;
    }
    if (rep->isUnreadable())
        cell.toolTip = TSFolderCellStyle::tr("Cannot be read: compared by kind and size only");
}

// What the size column says of an entry that has no content to size.
static QString specialEntryKindName(quint32 fileType)
{
    switch (fileType) {
    case S_IFIFO:
        return TSFolderCellStyle::tr("named pipe");
    case S_IFSOCK:
        return TSFolderCellStyle::tr("socket");
    case S_IFCHR:
    case S_IFBLK:
        return TSFolderCellStyle::tr("device");
    default:
        // An empty name tells cellForColumn to treat the entry as one with a size.
        return {};
    }
}

// Each known column sets its identifier and colour before it looks at the item, so the side
// without one still gets a cell of the right kind, only without text.
TSFolderCell TSFolderCellStyle::cellForColumn(const QString &identifier, const TSFileSystemItemDisplayRep *rep) const
{
    TSFolderCell cell;
    cell.textColor = labelColor();
    if (identifier == QLatin1String("Name")) {
        cell.identifier = QStringLiteral("NameColumnCell");
        cell.text = rep ? rep->fileName() : QString();
        cell.font = rep && rep->isLink() ? m_italicFont : m_regularFont;
        if (rep)
            cell.toolTip = TSLPathDisplayStringForPath(rep->relativePath());
        cell.icon = imageForURL(rep ? rep->url() : QUrl());
    } else if (identifier == QLatin1String("State")) {
        cell.identifier = QStringLiteral("StateColumnCell");
        setStateIcon(cell, rep);
    } else if (identifier == QLatin1String("Date")) {
        cell.identifier = QStringLiteral("DateColumnCell");
        cell.textColor = secondaryLabelColor();
        cell.font = m_dateFieldFont;
        if (!rep)
            return cell;
        const QDateTime &date = rep->contentModificationDate();
        cell.text = formattedDate(date);
        cell.toolTip = fileDateTooltipFormatter().stringFromDate(date);
        // Replaces the column's date font with the bold digits that the fitting measures, so a
        // differing date still fits. Both sides turn bold if flagged, but only the newer one is
        // coloured.
        if (rep->flags() & DatesDifferFlag) {
            cell.font = monospacedNumbersFont(m_prominentFont);
            if (rep->isNewer())
                cell.textColor = scopeModifiedStrokeColor();
        }
    } else if (identifier == QLatin1String("Size")) {
        cell.identifier = QStringLiteral("SizeColumnCell");
        cell.textColor = secondaryLabelColor();
        cell.font = rep && rep->isLink() ? m_italicMonospacedNumberFont : m_monospacedNumberFont;
        if (!rep)
            return cell;
        const quint64 size = rep->fileSize();
        // Checked before the size, so a named pipe of size 0 reads "named pipe" and not a dash.
        if (const QString kind = specialEntryKindName(rep->specialEntryType()); !kind.isEmpty()) {
            cell.text = kind;
            cell.toolTip = tr("Never opened: compared by kind only");
        } else if (size == 0 || size == std::numeric_limits<quint64>::max()) {
            // The largest quint64 has to be caught here, as the cast to qint64 below would turn it
            // into -1.
            cell.text = QStringLiteral("\u2013");
            cell.toolTip = tr("Unknown");
        } else {
            cell.text = fileSizeFormatter().stringFromByteCount(qint64(size));
            cell.toolTip = fileSizeTooltipFormatter().stringFromByteCount(qint64(size));
        }
        // Bold follows the row's type, so sizes are bold even where only the contents differ; the
        // colour also needs differing sizes and marks the bigger side.
        if (rep->type() == TSFileSystemItemDiffTypeDifferent) {
            cell.font = monospacedNumbersFont(m_prominentFont);
            if ((rep->flags() & SizesDifferFlag) && rep->isBigger())
                cell.textColor = scopeModifiedStrokeColor();
        }
    } else {
        // Returns a fresh cell, without the text colour set at the top.
        return {};
    }
    return cell;
}

// The row tints of a row's type: its background and its selected background; none for an unchanged row.
struct RowTints
{
    QColor tint;
    QColor selectedTint;
};

static RowTints rowTintsForType(TSFileSystemItemDiffType type)
{
    switch (type) {
    case TSFileSystemItemDiffTypeDifferent:
        return {scopeModifiedBackgroundColor(), scopeModifiedSelectedBackgroundColor()};
    case TSFileSystemItemDiffTypeInsert:
        return {scopeAddedBackgroundColor(), scopeAddedSelectedBackgroundColor()};
    case TSFileSystemItemDiffTypeDelete:
        return {scopeDeletedBackgroundColor(), scopeDeletedSelectedBackgroundColor()};
    default:
        // Default colours are invalid, which is how rowBackgrounds recognises a row without a
        // tint.
        return {};
    }
}

TSFolderCellStyle::RowBackgrounds TSFolderCellStyle::rowBackgrounds(TSFileSystemItemDiffType type, bool hasItem,
                                                                    int row, bool alternating) const
{
    QColor base = QApplication::palette().color(QPalette::Base);
    // Row 0 takes the alternate colour and row 1 the plain base.
    if (alternating)
        base = row % 2 == 0 ? m_evenColor : m_oddColor;
    const RowTints tints = rowTintsForType(type);
    // An unchanged row uses the base as its own tint, so the blend at the end gives the base back.
    const QColor tint = tints.tint.isValid() ? tints.tint : base;
    // The share of the base colour: the side without an item shows the fainter tint.
    const double fraction = m_isDark ? (hasItem ? 0.2 : 0.35) : (hasItem ? 0.88 : 0.95);
    QColor selected;
    if (tints.selectedTint.isValid()) {
        // With an item, a tenth of the base is mixed into the selected tint. Without one the tint
        // stays unmixed and its opacity is halved, from 1.0 to 0.5 for an opaque colour.
        selected = hasItem ? blendedColor(tints.selectedTint, 0.1, base) : tints.selectedTint;
        // The disabled look: half as strong.
        if (!hasItem)
            selected.setAlphaF(selected.alphaF() * 0.5f);
    }
    // In the light look a side with an item is 88% base and 12% tint, and the side without one 95%
    // and 5%.
    return {blendedColor(tint, fraction, base), selected};
}
