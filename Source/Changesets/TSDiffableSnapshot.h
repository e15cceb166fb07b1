#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// What a table should show after a rearrangement: sections, each named by an
// object (null for a flat list's one section) and holding the identifiers of
// its items, and the items whose row must redraw although their identifier
// stayed. A value; main thread.
class TSDiffableSnapshot
{
public:
    using SectionIdentifier = std::shared_ptr<void>;
    struct Section
    {
        SectionIdentifier identifier;
        QStringList itemIdentifiers;
    };

    void appendSection(const SectionIdentifier &identifier) { m_sections.append(Section{identifier, {}}); }
    // Into the last section; a snapshot without one gets a null section first.
    void appendItems(const QStringList &identifiers)
    {
        if (identifiers.isEmpty())
            return;
        if (m_sections.isEmpty())
            appendSection(nullptr);
        m_sections.last().itemIdentifiers.append(identifiers);
    }
    void reloadItems(const QStringList &identifiers) { m_reloadedItemIdentifiers.append(identifiers); }

    const QList<Section> &sections() const { return m_sections; }
    const QStringList &reloadedItemIdentifiers() const { return m_reloadedItemIdentifiers; }

private:
    QList<Section> m_sections;
    QStringList m_reloadedItemIdentifiers;
};
