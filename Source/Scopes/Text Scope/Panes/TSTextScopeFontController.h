#pragma once

#include "TSTextScopeFontControlling.h"

#include <QFont>
#include <QVariantMap>

#include <optional>

// The text scope's font, tab width and line height, kept in the user
// defaults so that every pane shares them: the font description
// {"fontName", "fontSize"} under "TSTextScopeFontInfoUserDefaultsKey"
// (absent: the text editor font at the system size), the tab width (4 when
// absent, kept within 1 to 16) and the line height multiple in percent
// (registered 100). Changes of the stored values, from here or elsewhere, are
// announced. Main thread.
class TSTextScopeFontController : public TSTextScopeFontControlling
{
    Q_OBJECT

public:
    static inline const QString TSTextScopeFontInfoUserDefaultsKey
        = QStringLiteral("TSTextScopeFontInfoUserDefaultsKey");
    static inline const QString FontNameKey = QStringLiteral("fontName");
    static inline const QString FontSizeKey = QStringLiteral("fontSize");
    static inline const QString LineHeightMultipleKey = QStringLiteral("lineHeightMultiple");
    static inline const QString VLTextViewTabWidthUserDefaultsKey = QStringLiteral("VLTextViewTabWidthUserDefaultsKey");

    static TSTextScopeFontController &defaultController();
    // Sizes are points, which are device-independent pixels here, as the text view kit sets them.
    static double sizeOfFont(const QFont &font);
    static QFont fontOfSize(QFont font, double size);
    explicit TSTextScopeFontController(QObject *parent = nullptr);

    QFont font() const override { return m_font; }
    void setFont(const QFont &font);
    // Stores the font's description (the text editor font of 11 points
    // without one); font() follows.
    void updateFont(const std::optional<QFont> &font = std::nullopt) override;

    double pointSize() const override;
    // Nothing is written when the size is the current one; a size that is
    // not finite is refused, others are kept within the sizes views lay out.
    void setPointSize(double size) override;
    qint64 tabWidth() const override;
    void setTabWidth(qint64 width) override;
    qint64 lineHeightMultipleInPercent() const override;
    void setLineHeightMultipleInPercent(qint64 percent) override;

    // The settings' presets: 10 to 14 name fonts that Debian may lack; -2 and
    // any other tag the text editor font; -1 the plain system font (no
    // high-legibility glyphs here). At the current size, 11 without one.
    QFont presetFontForTag(int tag) const override;

    // The font a description names: the named family at its size, the text
    // editor font at the system size when there is no name or the family is
    // not installed.
    static QFont fontForFontInfo(const QVariantMap &fontInfo);
    // "Family - 12pt", the size rounded down; nothing for no description.
    static QString displayTextForFontInfo(const std::optional<QVariantMap> &fontInfo);

private:
    void userDefaultsValueChanged(const QString &key);
    void fontInfoDidChange();

    QFont m_font;
};
