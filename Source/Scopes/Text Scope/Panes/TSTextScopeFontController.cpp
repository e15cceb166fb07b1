/*
 * The setters that override the base write to the user defaults and nothing else; the defaults'
 * valueChanged signal then comes back through userDefaultsValueChanged, which announces the
 * change. A value written elsewhere takes the same path. Only the font is cached, in m_font, while
 * tab width and line height are read from the defaults at each call.
 */
#include "TSTextScopeFontController.h"

#include "PLUserDefaults.h"
#include "VLFontAdditions.h"

#include <QFontDatabase>

#include <cmath>

TSTextScopeFontController &TSTextScopeFontController::defaultController()
{
    // Made on first use and not deleted, so it outlives static objects that may still ask for it
    // at exit.
    static auto *controller = new TSTextScopeFontController;
    return *controller;
}

TSTextScopeFontController::TSTextScopeFontController(QObject *parent)
    : TSTextScopeFontControlling(parent)
{
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.registerDefaults({{LineHeightMultipleKey, 100}});
    connect(&defaults, &PLUserDefaults::valueChanged, this, &TSTextScopeFontController::userDefaultsValueChanged);
    // The cached font needs a first value, since valueChanged tells only of later changes.
    fontInfoDidChange();
}

double TSTextScopeFontController::sizeOfFont(const QFont &font)
{
    // Qt reports a pixel size of -1 for a font that was set in points, and its point size is taken
    // then.
    return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

QFont TSTextScopeFontController::fontOfSize(QFont font, double size)
{
    // Qt wants whole pixel sizes above zero: 12.4 becomes 12 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, qRound(size)));
    return font;
}

// Asked before a QFont is made, because Qt quietly substitutes another family for one it lacks.
static bool isInstalledFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

QFont TSTextScopeFontController::fontForFontInfo(const QVariantMap &fontInfo)
{
    const QString name = fontInfo.value(FontNameKey).toString();
    const double size = fontInfo.value(FontSizeKey).toDouble();
    // A missing key reads as an empty name or size 0, so a name without a size gives the text
    // editor font, not the named family.
    if (name.isEmpty() || !isInstalledFamily(name) || size <= 0)
        return textEditorFont();
    return fontOfSize(QFont(name), size);
}

QString TSTextScopeFontController::displayTextForFontInfo(const std::optional<QVariantMap> &fontInfo)
{
    if (!fontInfo)
        return {};
    const double size = fontInfo->contains(FontSizeKey) ? fontInfo->value(FontSizeKey).toDouble() : systemFontSize();
    const QString name = fontInfo->value(FontNameKey).toString();
    const QString family = name.isEmpty() ? textEditorFontOfSize(11).family() : name;
    // A "Menlo" of 12.7 reads "Menlo - 12pt"; a negative size reads 0. The name is shown whether
    // or not the family is installed.
    return QStringLiteral("%1 - %2pt").arg(family).arg(static_cast<unsigned long>(std::floor(std::max(0.0, size))));
}

// Changes the font in memory only; updateFont is the way to store one. m_font is set before the
// signals, so listeners that call font() get the new one. A new family at the same size emits
// fontChanged alone.
void TSTextScopeFontController::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    const double oldSize = pointSize();
    m_font = font;
    emit fontChanged(m_font);
    if (pointSize() != oldSize)
        emit pointSizeChanged(pointSize());
}

// Only family and size are stored, so weight and slant are lost when the font is read back.
void TSTextScopeFontController::updateFont(const std::optional<QFont> &font)
{
    const QFont stored = font.value_or(textEditorFontOfSize(11));
    PLUserDefaults::standardUserDefaults().setObject(
        QVariantMap{{FontNameKey, stored.family()}, {FontSizeKey, sizeOfFont(stored)}},
        TSTextScopeFontInfoUserDefaultsKey);
}

void TSTextScopeFontController::setPointSize(double size)
{
    const std::optional<double> kept = clampedPointSize(size);
    if (!kept || *kept == pointSize())
        return;
    updateFont(fontOfSize(m_font, *kept));
}

qint64 TSTextScopeFontController::tabWidth() const
{
    const QVariant width = PLUserDefaults::standardUserDefaults().objectForKey(VLTextViewTabWidthUserDefaultsKey);
    // Clamped on reading as well, since the stored value may come from elsewhere: 40 reads as 16,
    // and 0 as 1.
    return width.isValid() ? clampedTabWidth(width.toLongLong()) : 4;
}

void TSTextScopeFontController::setTabWidth(qint64 width)
{
    PLUserDefaults::standardUserDefaults().setObject(clampedTabWidth(width), VLTextViewTabWidthUserDefaultsKey);
}

qint64 TSTextScopeFontController::lineHeightMultipleInPercent() const
{
    const QVariant percent = PLUserDefaults::standardUserDefaults().objectForKey(LineHeightMultipleKey);
    // Unlike the tab width, the percentage is not clamped, either here or in the setter.
    return percent.isValid() ? percent.toLongLong() : 100;
}

void TSTextScopeFontController::setLineHeightMultipleInPercent(qint64 percent)
{
    PLUserDefaults::standardUserDefaults().setObject(percent, LineHeightMultipleKey);
}

double TSTextScopeFontController::pointSize() const
{
    return sizeOfFont(m_font);
}

QFont TSTextScopeFontController::presetFontForTag(int tag) const
{
    const double size = pointSize() > 0 ? pointSize() : 11;
    static const QHash<int, QString> families{{10, QStringLiteral("Menlo")},
                                              {11, QStringLiteral("Monaco")},
                                              {12, QStringLiteral("Courier")},
                                              {13, QStringLiteral("Courier New")},
                                              {14, QStringLiteral("Andale Mono")}};
    if (tag == -1)
        return fontOfSize(QFontDatabase::systemFont(QFontDatabase::GeneralFont), size);
    // An unknown tag finds an empty name and so ends at the text editor font, as -2 does. At size
    // 13, tag 10 gives Menlo at 13, or the text editor font at 13 where Menlo is not installed.
    const QString family = families.value(tag);
    if (family.isEmpty() || !isInstalledFamily(family))
        return textEditorFontOfSize(size);
    return fontOfSize(QFont(family), size);
}

// Listeners get the value as the getters return it, so a stored tab width of 40 is announced as
// 16. Keys other than these three are ignored.
void TSTextScopeFontController::userDefaultsValueChanged(const QString &key)
{
    if (key == TSTextScopeFontInfoUserDefaultsKey)
        fontInfoDidChange();
    else if (key == VLTextViewTabWidthUserDefaultsKey)
        emit tabWidthChanged(tabWidth());
    else if (key == LineHeightMultipleKey)
        emit lineHeightMultipleInPercentChanged(lineHeightMultipleInPercent());
}

void TSTextScopeFontController::fontInfoDidChange()
{
    const QVariant fontInfo = PLUserDefaults::standardUserDefaults().objectForKey(TSTextScopeFontInfoUserDefaultsKey);
    // Removing the stored description therefore brings back the text editor font; setFont keeps
    // quiet if the result equals the current font.
    setFont(fontInfo.isValid() ? fontForFontInfo(fontInfo.toMap()) : textEditorFont());
}
