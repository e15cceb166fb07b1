#pragma once

#include "TSLGettingStartedPageDescription.h"

#include <QString>

#include <optional>
#include <utility>

// Finds and reads a getting-started page and its pictures among the
// application's resources. The resource root stands for the application's
// bundle (":/GettingStarted" in the program, a folder in tests); a page name
// such as "Pages/Overview" names the description "Overview.plist" in the
// subfolder "Pages", where its pictures are looked up too. Reentrant.
class TSLGettingStartedPageLoader
{
public:
    static inline const QString ApplicationResourceRoot = QStringLiteral(":/GettingStarted");

    explicit TSLGettingStartedPageLoader(QString resourceRoot = ApplicationResourceRoot);

    // A missing description fails with the file-not-found error
    // (PLError::CocoaDomain, 4); read and decoding errors are passed on.
    std::optional<GettingStartedPage> loadPage(const QString &pageName, PLError *error) const;
    // base.ext and base@2x.ext (base~dark… for the dark picture) in the
    // page's folder; none when neither is readable.
    std::optional<GettingStartedPicture> loadImage(const QString &imageName, bool dark, const QString &pageName,
                                                   const QSizeF &imageSize) const;
    // The whole sequence a page view runs once: the description, a picture
    // named exactly at the root first, else the light and dark files. A
    // failure logs one line and answers nothing; an empty name does neither.
    std::optional<std::pair<GettingStartedPage, GettingStartedPageImages>>
    loadPageWithImages(const QString &pageName) const;

private:
    QString resourcePath(const QString &name, const QString &extension, const QString &subdirectory) const;

    QString m_resourceRoot;
};
