/*
 * Turns an item's resources into a short text, but only when each of them is a local regular file
 * that sniffs as binary. A first pass collects the files and gives up at the first that fails; a
 * second formats their sizes, as one line under a heading for each side or as a single size.
 */
#include "TSChangesetBinaryDescription.h"

#include "PLByteCountFormatter.h"
#include "TSChangesetItem.h"
#include "TSContentSniffer.h"
#include "TSResource.h"

#include <QFileInfo>
#include <QStringList>

// isFile() is asked first, so missing paths and folders never reach the sniffer.
static bool isBinaryFile(const QFileInfo &file)
{
    return file.isFile()
        && TSContentSniffer::sharedClassificationForFilePath(file.absoluteFilePath()) == TSContentClassificationBinary;
}

QString TSChangesetBinaryDescription::descriptionForItem(const TSChangesetItem &item)
{
    const auto &resources = item.resources();
    if (resources.isEmpty())
        return QString();
    QList<QFileInfo> files;
    for (const auto &resource : resources) {
        // A null resource gives an empty path, which is no file, so the whole description comes
        // back empty.
        const QFileInfo file(resource ? resource->dataURL().toLocalFile() : QString());
        if (!isBinaryFile(file))
            return QString();
        files.append(file);
    }
    // The exact count too: two binary versions often differ by a few bytes.
    const PLByteCountFormatter sizes(true);
    if (files.size() == 1)
        return BinaryFileText + u'\n' + sizes.stringFromByteCount(files.first().size());
    QStringList lines{BinaryFilesText};
    // Sides are lettered by position: side 0 becomes "A: " and its size, side 1 "B: " and its
    // size.
    for (qsizetype side = 0; side < files.size(); ++side)
        lines.append(
            SideSizeFormat.arg(QChar(char16_t(u'A' + side))).arg(sizes.stringFromByteCount(files.at(side).size())));
    return lines.join(u'\n');
}
