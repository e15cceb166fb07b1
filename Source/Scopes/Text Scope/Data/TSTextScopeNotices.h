#pragma once

#include <QString>

#include <functional>

class TSTextScopeViewController;

// What a text scope tells outside its panes: the document's subtitle, the
// notification of a comparison finished in the background, and the support
// mail of a timed-out comparison. Owned by its scope; main thread only.
class TSTextScopeNotices
{
public:
    explicit TSTextScopeNotices(TSTextScopeViewController &scope)
        : m_scope(scope)
    {
    }

    // The change summary with ", 1 Conflict" or ", N Conflicts" while conflicts are unresolved.
    static QString subtitleForChangeSummary(const QString &changeSummary, qint64 unresolvedConflicts);
    // Installed by the application: where support mail goes and the
    // description of this machine that ends its body.
    static void setSupportMailProviders(std::function<QString()> address, std::function<QString()> systemProfile);
    // Opens the support mail of a timed-out comparison in the mail program;
    // nothing opens without an address.
    static void openSupportMail(const QString &subject, const QString &body);

    // The summary of the comparison shown, once it has answered; none without both files.
    void updateDocumentSubtitle();
    // "<title> completed", only while the scope's window is not the active one; a click brings the window forward.
    void postLocalDiffCompletedNotification();

private:
    TSTextScopeViewController &m_scope;
};
