#pragma once

// Stand-ins for the application's files and resources, as the export labels see them.

#include "TSFileDisplayInfo.h"
#include "TSResourceDisplayInfo.h"

#include <QString>
#include <QUrl>

#include <memory>

namespace export_test {

class ResourceDouble : public TSResourceDisplayInfo
{
public:
    ResourceDouble(QUrl displayURL, QString displayName, bool temporary)
        : m_displayURL(std::move(displayURL))
        , m_displayName(std::move(displayName))
        , m_temporary(temporary)
    {
    }

    QUrl displayURL() const override { return m_displayURL; }
    QString displayName() const override { return m_displayName; }
    bool isTemporaryResource() const override { return m_temporary; }

private:
    QUrl m_displayURL;
    QString m_displayName;
    bool m_temporary;
};

class FileDouble : public TSFileDisplayInfo
{
public:
    explicit FileDouble(std::shared_ptr<TSResourceDisplayInfo> resource)
        : m_resource(std::move(resource))
    {
    }

    std::shared_ptr<TSResourceDisplayInfo> resourceDisplayInfo() const override { return m_resource; }

private:
    std::shared_ptr<TSResourceDisplayInfo> m_resource;
};

// A plain file resource named after the last component of its path.
inline std::shared_ptr<TSFileDisplayInfo> fileAt(const QString &path, bool temporary = false)
{
    return std::make_shared<FileDouble>(
        std::make_shared<ResourceDouble>(QUrl::fromLocalFile(path), path.section(QLatin1Char('/'), -1), temporary));
}

} // namespace export_test
