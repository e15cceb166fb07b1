#pragma once

#include <QString>

// The commands the desktop's launcher offers on the application's icon (the
// desktop entry's actions), which reach the running application through
// org.freedesktop.Application.ActivateAction.
namespace TSApplicationLauncherActions {

// The clipboard as a new comparison.
inline const QString NewDocumentFromClipboard = QStringLiteral("new-from-clipboard");
// The clipboard added to the comparison in front.
inline const QString PasteToFrontDocument = QStringLiteral("paste-to-front-document");
// The open panel for one or more files as a new comparison.
inline const QString OpenFile = QStringLiteral("open-file");

inline bool isLauncherAction(const QString &name)
{
    return name == NewDocumentFromClipboard || name == PasteToFrontDocument || name == OpenFile;
}

} // namespace TSApplicationLauncherActions
