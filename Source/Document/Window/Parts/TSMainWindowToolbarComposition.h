#pragma once

#include <QString>
#include <QStringList>

// What a document window's toolbar shows: the identifiers that the document's
// view controller and its scope's view controller name, merged in order with
// the custom title placed among them. A value; any thread.
struct TSMainWindowToolbarComposition
{
    static inline const QString TSToolbarMainWindowTitleItemIdentifier
        = QStringLiteral("TSToolbarMainWindowTitleItemIdentifier");
    static inline const QString TSChangesetToolbarCommitHistoryItemIdentifier
        = QStringLiteral("TSChangesetToolbarCommitHistoryItemIdentifier");
    static inline const QString NSToolbarSidebarTrackingSeparatorItemIdentifier
        = QStringLiteral("NSToolbarSidebarTrackingSeparatorItemIdentifier");
    static inline const QString NSToolbarFlexibleSpaceItemIdentifier
        = QStringLiteral("NSToolbarFlexibleSpaceItemIdentifier");
    static inline const QString NSToolbarSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItemIdentifier");

    // The lists one provider names; the scope names no centered item.
    struct Provided
    {
        QString centered;
        QStringList leading;
        QStringList center;
        QStringList trailing;
    };
    enum class DocumentKind { Other, Merge, Changeset };

    QString centered;
    QStringList leading;
    QStringList center;
    QStringList trailing;

    // Leading and center list the document's items before the scope's;
    // trailing lists the scope's first. Then the title takes its place:
    // a merge shows it alone at the leading end (or, without it, moves its
    // center items to the trailing end), a changeset right after the sidebar
    // separator or the commit history, any other document first, followed by
    // a flexible space.
    static TSMainWindowToolbarComposition compose(const Provided &document, const Provided &scope, DocumentKind kind,
                                                  bool customTitle);

    // The items the toolbar shows, in order: a merge with the custom title
    // puts its leading items before the centered one, every other window after it.
    QStringList itemIdentifiers(bool mergeWithCustomTitle) const;

    // The same items as a row that a toolbar lays out from its leading end:
    // flexible spaces on both sides keep the centered item in the middle, and
    // one in front of the trailing items keeps them at the trailing end.
    QStringList placedItemIdentifiers() const;

    bool operator==(const TSMainWindowToolbarComposition &) const = default;
};
