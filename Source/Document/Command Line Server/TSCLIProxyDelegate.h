#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TSCLISerializedDiffInvocation;

// What the command-line connection needs of the application's documents: the
// staging of an invocation into a document (whose identifier goes back to the
// tool) and the closing of a changeset the tool marked closed. The staging
// controller implements it; called on the main thread, one call at a time.
class TSCLIProxyDelegate
{
public:
    virtual ~TSCLIProxyDelegate() = default;

    // Opens or reuses the document for the invocation and answers its `guid`;
    // nullopt when the invocation leads to no document.
    virtual std::optional<QString> GUIDForDocumentWithTSDiffInvocation(const TSCLISerializedDiffInvocation &invocation)
        = 0;
    // Gives the tracked changeset with this "UUID:" identifier the closed
    // status; an unknown identifier changes nothing.
    virtual void markChangesetWithUUIDAsClosed(const QString &identifier) = 0;
    // Opens files handed over by a second instance of the application as
    // files opened with it, and answers once their documents are made: the
    // identifier of a document that shows them, or nullopt with the reason.
    // Only the application itself takes them.
    virtual std::optional<QString> openFilesHandedOver(const QStringList &paths, QString *error)
    {
        Q_UNUSED(paths);
        *error = QStringLiteral("Files cannot be handed over here.");
        return std::nullopt;
    }
};
