#pragma once

#include <QString>

#include <functional>

// A text whose length is known at once and whose characters are made the
// first time they are read: a comparison's unified text, which only one
// layout shows and which would otherwise hold as much memory as a side.
// Shared by the text reps that start from it (a rep and its copies), so it
// is made once; it lets go of its maker then. Used from one thread at a time.
class TSDeferredText
{
public:
    TSDeferredText(qsizetype length, std::function<QString()> make);

    qsizetype length() const { return m_length; }
    // Makes the text on the first call.
    const QString &text();

private:
    qsizetype m_length;
    std::function<QString()> m_make;
    QString m_text;
};
