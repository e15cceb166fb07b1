#pragma once

#include <QColor>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

// A named, ordered list of named colours that colour choosers offer as
// presets. The application's own lists are made once and shared; any thread
// may read them.
class TSColorList
{
public:
    using Entry = std::pair<QString, QColor>;

    TSColorList(QString name, std::vector<Entry> entries)
        : m_name(std::move(name))
        , m_entries(std::move(entries))
    {
    }

    // "Highlights": the marker colours of the settings; none for other names.
    static std::shared_ptr<const TSColorList> colorListNamed(const QString &name);

    const QString &name() const { return m_name; }
    // In the list's own order.
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    QString m_name;
    std::vector<Entry> m_entries;
};
