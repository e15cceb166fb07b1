#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One long-lived Node.js process running the highlighter helper script, spoken
// to in JSON lines over its standard input and output. A plain socket pair, not
// QProcess, so that the pool can hand an instance to any thread; one thread
// uses an instance at a time. A helper that dies is started again once.
class TSLHighlighterProcess
{
public:
    struct Answer
    {
        QString language;
        QString html;
    };

    // The folder holding the helper script, its node_modules and "HighlighterExtensions".
    explicit TSLHighlighterProcess(QString helperFolder);
    ~TSLHighlighterProcess();
    TSLHighlighterProcess(const TSLHighlighterProcess &) = delete;
    TSLHighlighterProcess &operator=(const TSLHighlighterProcess &) = delete;

    // Highlights the text in the language, or detects the language when it is
    // empty. None when the helper answers nothing (no grammar, no language
    // detected) or cannot be run.
    std::optional<Answer> highlight(const QString &text, const QString &language);

private:
    bool start();
    void stop();
    std::optional<QByteArray> exchange(const QByteArray &requestLine);

    QString m_helperFolder;
    int m_pid = -1;
    int m_socket = -1;
    QByteArray m_pending;
    bool m_restarted = false;
};
