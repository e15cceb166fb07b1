#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class TSHighlightingTextStorage;

// The style class of the highlighter's plain text, which gives the base colours.
inline const QString TSLHighlighterBaseClass = QStringLiteral("hljs");

// A loaded highlighting theme: for each style class the text attributes it
// gives ("NSColor" foreground colour, "NSBackgroundColor", "NSFont" with the
// class's weight and slant), the base text colour (class "hljs") and the
// background. Made by TSLSyntaxHighlighter::themeWithName(); never changes
// afterwards, except its cache of combined attributes (use one theme from one
// thread at a time).
class TSLSyntaxHighlighterTheme
{
public:
    static inline const QString ForegroundColorAttributeName = QStringLiteral("NSColor");
    static inline const QString BackgroundColorAttributeName = QStringLiteral("NSBackgroundColor");
    static inline const QString FontAttributeName = QStringLiteral("NSFont");

    TSLSyntaxHighlighterTheme(QHash<QString, QVariantMap> styleDictionary, QString name, QFont font,
                              QColor backgroundColor);

    // The theme of a style sheet in highlight.js's format; a sheet whose
    // "hljs" class sets no background gives white.
    static TSLSyntaxHighlighterTheme fromStyleSheet(const QString &styleSheet, const QString &name, const QFont &font);

    // The attributes of a run with these classes: for each attribute the last
    // class that defines it wins. Cached per class list.
    const QVariantMap &attributesForStyleClasses(const QStringList &styleClasses);

    // Colours the storage's highlighted stretches (those carrying style
    // classes): the theme's font over the stretch from the first to the last
    // of them, then each stretch's attributes from its classes; attributes
    // the theme does not set stay as they are. One editing bracket; nothing
    // is touched when no stretch carries classes.
    void applyToTextStorage(TSHighlightingTextStorage &storage);

    QColor textColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    const QFont &font() const { return m_font; }
    const QString &name() const { return m_name; }
    const QHash<QString, QVariantMap> &styleDictionary() const { return m_styleDictionary; }

private:
    QHash<QString, QVariantMap> m_styleDictionary;
    QString m_name;
    QFont m_font;
    QColor m_textColor;
    QColor m_backgroundColor;
    QHash<QStringList, QVariantMap> m_attributesCache;
};
