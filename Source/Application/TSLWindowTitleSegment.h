#pragma once

#include <QString>

// One piece of a document window's structured title. Documents here give
// plain texts only (file names and the separator); revision chips join them
// with the Git views. Immutable; a plain value.
class TSLWindowTitleSegment
{
public:
    enum Kind : unsigned { Text = 0 };

    // A text segment; none gives the empty string.
    static TSLWindowTitleSegment textSegment(const QString &text);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }

    bool operator==(const TSLWindowTitleSegment &) const = default;

private:
    TSLWindowTitleSegment(Kind kind, QString text);

    Kind m_kind;
    QString m_text;
};
