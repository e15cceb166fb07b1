#pragma once

#include <QString>

// The names the welcome window's pages, sidebar rows, stored selections and
// toolbars share; compared by string equality everywhere.
namespace TSLWelcomeIdentifiers {

inline const QString Recents = QStringLiteral("Recents");
inline const QString Favorites = QStringLiteral("Favorites");
inline const QString Repositories = QStringLiteral("Repositories");
inline const QString GettingStarted = QStringLiteral("GettingStarted");
inline const QString Integration = QStringLiteral("Integration");
inline const QString Blog = QStringLiteral("Blog");
inline const QString SoftwareUpdate = QStringLiteral("SoftwareUpdate");

// Toolbar identifiers; a page that names none gets the window's own "Welcome".
inline const QString WelcomeToolbar = QStringLiteral("Welcome");
inline const QString RepositoryDetailToolbar = QStringLiteral("RepositoryDetail");
inline const QString BlogArticleToolbar = QStringLiteral("BlogArticle");
inline const QString SoftwareUpdateCheckToolbar = QStringLiteral("SoftwareUpdateCheck");
inline const QString SoftwareUpdateProgressToolbar = QStringLiteral("SoftwareUpdateProgress");

} // namespace TSLWelcomeIdentifiers
