/*
 * Turns a page name into a decoded description and its pictures by building file paths below the
 * resource root. loadPageWithImages drives the sequence: loadPage reads and decodes the property
 * list, a picture at the root is tried next, and loadImage then looks in the page's own folder. An
 * empty path from resourcePath is the shared sign for "no such file". Errors travel up through
 * PLError and are logged in one place, while missing pictures are simply empty optionals.
 */
#include "TSLGettingStartedPageLoader.h"

#include "TSBinaryPropertyListReader.h"
#include "TSPropertyListReader.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// The file-not-found code of the general error domain.
static constexpr qint64 GettingStartedFileNoSuchFileCode = 4;
// The general domain's code for a file that exists but cannot be read.
static constexpr qint64 GettingStartedFileReadUnknownCode = 256;

// The directory part of a page name ("Pages" of "Pages/Overview"), empty at the top level.
static QString gettingStartedSubdirectory(const QString &pageName)
{
    // The last slash counts, so "A/B/C" gives "A/B".
    const qsizetype slash = pageName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : pageName.left(slash);
}

// "Overview.jpg" -> ("Overview", "jpg"); a name without extension is a PNG.
static std::pair<QString, QString> gettingStartedImageBaseAndExtension(const QString &imageName)
{
    // suffix() takes what follows the last dot: "tour.v2.jpg" splits into "tour.v2" and "jpg". The
    // extra 1 chopped off below is the dot.
    const QString extension = QFileInfo(imageName).suffix();
    if (extension.isEmpty())
        return {imageName, QStringLiteral("png")};
    return {imageName.chopped(extension.size() + 1), extension};
}

// The error's domain and code with its description, the way one log line tells it.
static QString gettingStartedErrorText(const PLError &error)
{
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\"")
        .arg(error.domain())
        .arg(error.code())
        .arg(error.localizedDescription());
}

TSLGettingStartedPageLoader::TSLGettingStartedPageLoader(QString resourceRoot)
    : m_resourceRoot(std::move(resourceRoot))
{
}

QString TSLGettingStartedPageLoader::resourcePath(const QString &name, const QString &extension,
                                                  const QString &subdirectory) const
{
    // Root ":/GettingStarted", subdirectory "Pages", name "Overview" and extension "plist" give
    // ":/GettingStarted/Pages/Overview.plist". An empty subdirectory adds no second slash.
    QString path = m_resourceRoot;
    if (!subdirectory.isEmpty())
        path += QLatin1Char('/') + subdirectory;
    path += QLatin1Char('/') + name + QLatin1Char('.') + extension;
    // A folder of that name counts as missing too, because isFile() is false for it.
    return QFileInfo(path).isFile() ? path : QString();
}

std::optional<GettingStartedPage> TSLGettingStartedPageLoader::loadPage(const QString &pageName, PLError *error) const
{
    const QString fileName = pageName.section(QLatin1Char('/'), -1);
    const QString path = resourcePath(fileName, QStringLiteral("plist"), gettingStartedSubdirectory(pageName));
    PLError failure;
    std::optional<GettingStartedPage> page;
    QFile file(path);
    // Tested before open(), so that a missing file gets its own error code instead of the general
    // read error.
    if (path.isEmpty()) {
        failure = PLError(PLError::CocoaDomain, GettingStartedFileNoSuchFileCode);
    } else if (!file.open(QIODevice::ReadOnly)) {
        failure
            = PLError(PLError::CocoaDomain, GettingStartedFileReadUnknownCode, {{QStringLiteral("NSFilePath"), path}});
    } else {
        const QByteArray data = file.readAll();
        // The format is chosen from the bytes, since both kinds carry the extension plist.
        const QVariant root = TSBinaryPropertyListReader::isBinaryPropertyList(data)
            ? TSBinaryPropertyListReader::propertyListWithData(data, &failure)
            : propertyListWithXMLData(data, &failure);
        // An invalid root means the reader failed; its error in failure is then kept and passed
        // on, not replaced by one about missing keys.
        if (root.isValid())
            page = GettingStartedPage::fromPropertyList(root, &failure);
    }
    // The caller's error is written on failure alone, and a null pointer is accepted.
    if (!page && error)
        *error = failure;
    return page;
}

std::optional<GettingStartedPicture> TSLGettingStartedPageLoader::loadImage(const QString &imageName, bool dark,
                                                                            const QString &pageName,
                                                                            const QSizeF &imageSize) const
{
    auto [baseName, extension] = gettingStartedImageBaseAndExtension(imageName);
    if (dark)
        baseName += QStringLiteral("~dark");
    const QString subdirectory = gettingStartedSubdirectory(pageName);

    GettingStartedPicture picture;
    // The size comes from the description, not from the pixels, so both resolutions are drawn
    // equally large.
    picture.size = imageSize;
    if (const QString path = resourcePath(baseName, extension, subdirectory); !path.isEmpty())
        picture.standard = QImage(path);
    if (const QString path = resourcePath(baseName + QStringLiteral("@2x"), extension, subdirectory); !path.isEmpty()) {
        picture.doubleResolution = QImage(path);
        picture.doubleResolution.setDevicePixelRatio(2);
    }
    // A file that exists but cannot be decoded leaves a null QImage and so counts as missing here.
    if (picture.standard.isNull() && picture.doubleResolution.isNull())
        return std::nullopt;
    return picture;
}

std::optional<std::pair<GettingStartedPage, GettingStartedPageImages>>
TSLGettingStartedPageLoader::loadPageWithImages(const QString &pageName) const
{
    // No page name set is treated as nothing to show, hence no warning.
    if (pageName.isEmpty())
        return std::nullopt;
    PLError error;
    const std::optional<GettingStartedPage> page = loadPage(pageName, &error);
    if (!page) {
        qWarning().noquote() << QStringLiteral("TSLGettingStartedPageHostingController: failed to load page ")
                + pageName + QStringLiteral(": ") + gettingStartedErrorText(error);
        return std::nullopt;
    }
    // A named image (one at the top of the resources, found by its name
    // alone) is used in both appearances; no per-page file is looked at.
    GettingStartedPageImages images;
    const auto [namedBase, namedExtension] = gettingStartedImageBaseAndExtension(page->imageName);
    const QString namedPath = resourcePath(namedBase, namedExtension, QString());
    const QImage named = namedPath.isEmpty() ? QImage() : QImage(namedPath);
    // A root file that does not decode falls through to the page's own pictures. On success dark
    // stays empty, which makes the view use this picture in both appearances.
    if (!named.isNull()) {
        images.light.size = page->imageSize;
        images.light.standard = named;
        return std::make_pair(*page, images);
    }
    const std::optional<GettingStartedPicture> light = loadImage(page->imageName, false, pageName, page->imageSize);
    if (!light) {
        qWarning().noquote() << QStringLiteral("TSLGettingStartedPageHostingController: image ") + page->imageName
                + QStringLiteral(" not found");
        return std::nullopt;
    }
    images.light = *light;
    // A missing dark picture is no failure: the optional stays empty and the view falls back to
    // the light one.
    images.dark = loadImage(page->imageName, true, pageName, page->imageSize);
    return std::make_pair(*page, images);
}
