#pragma once

#include "TSHighlightedText.h"
#include "TSHighlightingTextStorage.h"
#include "VLRange.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The result of highlighting one text: the highlighted text with its style
// classes, the highlighter's name of the language used, and the canonical
// highlight type (a type identifier) under which the result is filed. A
// failed highlighting has none of the three. The text views copy the style
// classes onto their own storages with applyStyleClassAttributesFromRange();
// a theme colours them later.
//
// Made on the highlighting thread and handed on whole; it never changes
// afterwards except for its cache of adjusted class arrays, which is not
// locked: apply one information object from one thread at a time.
class TSLSyntaxHighlightingInformation
{
public:
    TSLSyntaxHighlightingInformation(std::optional<TSHighlightedText> highlightedText, const QString &syntaxName,
                                     const QString &syntaxType);

    const std::optional<TSHighlightedText> &highlightedText() const { return m_highlightedText; }
    // Null when there is none.
    const QString &syntaxName() const { return m_syntaxName; }
    const QString &syntaxType() const { return m_syntaxType; }
    // Each class array met so far, with its adjusted form.
    const QHash<QStringList, QStringList> &adjustedStylesDict() const { return m_adjustedStylesDict; }

    // Copies the style classes of range (cut to the highlighted text) onto
    // the storage, every location moved by offset, inside one editing
    // bracket. A run of two or more classes is written with each class c
    // followed by "<syntaxName>-c", so that a theme can style a language
    // apart; any other stretch loses the attribute. The first stretch that
    // would end beyond the storage (which was edited since) ends the copy.
    // Nothing happens, and the storage is not touched, when the cut range is
    // empty. The offset must not move a stretch before 0.
    void applyStyleClassAttributesFromRange(VLRange range, TSHighlightingTextStorage &textStorage, qint64 offset);

private:
    const QStringList &adjustedStyles(const QStringList &styleClasses);

    std::optional<TSHighlightedText> m_highlightedText;
    QString m_syntaxName;
    QString m_syntaxType;
    QHash<QStringList, QStringList> m_adjustedStylesDict;
};
