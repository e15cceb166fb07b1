#pragma once

#include <QString>
#include <QStringList>

// The title, action button and Markdown explanation that the command-line
// tool window shows for each of its states, on this system's terms: the
// link lives in ~/.local/bin and is made without administrator rights.
// A plain value, reentrant.
class TSLTSDiffInstallationTexts
{
public:
    enum State : quint64 {
        NoState = 0,
        ToolRequired = 1,
        Install = 2,
        Update = 3,
        Repair = 5,
        Remove = 7,
        CannotRemove = 8,
    };

    struct Input
    {
        quint64 state = NoState;
        QString tsdiffPath; // the tsdiff the search path selects
        QString tsdiffTarget; // where that link points
        QString dependentToolName; // the integration that needs the tool
        QStringList dependentTools;
        QString linkPath; // the absolute path of the link we make
        QString applicationToolPath;
        bool linkFolderOnLoginPath = true;
    };

    explicit TSLTSDiffInstallationTexts(const Input &input);

    const QString &title() const { return m_title; }
    const QString &actionButtonTitle() const { return m_actionButtonTitle; }
    const QString &explanation() const { return m_explanation; }

    static QString markdownCodeForPath(const QString &path);
    static QString markdownEscapedPath(const QString &path);

private:
    QString tsdiffPathDetails(const Input &input) const;

    QString m_title;
    QString m_actionButtonTitle;
    QString m_explanation;
};
