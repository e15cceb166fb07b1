#pragma once

#include "TSFile.h"
#include "TSOrigin.h"
#include "TSResource.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

// Small PNG files in a temporary folder, each a resource as the intake would make it.
class ImageFixtures
{
public:
    std::shared_ptr<TSResource> pngResource(const QString &name, const QColor &colour = Qt::red)
    {
        const QString path = m_folder.filePath(name);
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path, "PNG");
        return TSResource::resourceWithURL(QUrl::fromLocalFile(path), TSOrigin::FileOpen);
    }
    std::shared_ptr<TSFile> pngFile(const QString &name) { return TSFile::makeWithResource(pngResource(name)); }
    QString path(const QString &name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};
