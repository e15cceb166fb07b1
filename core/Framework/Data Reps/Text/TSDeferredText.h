#pragma once

#include <QString>

#include <functional>
#include <mutex>

// A text whose length is known at once and whose characters are made the
// first time they are read: a comparison's unified text, which only one
// layout shows and which would otherwise hold as much memory as a side.
// Shared by the text reps that start from it (a rep and its copies), so it
// is made once; it lets go of its maker then. A rep and its copy may live on
// different threads, so the first read is made under a lock.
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
    std::mutex m_lock;
};
