/*
 * Turns a flat list of editors into menu entries, gathering those with the same trimmed group name
 * under one entry, and gives each entry a prefixed text so that an editor and a group cannot share
 * an identity.
 */
#include "EditorMenuItem.h"

#include <QHash>

QString EditorMenuItem::identity() const
{
    return kind == App ? QStringLiteral("app:") + app.bundleID() : QStringLiteral("group:") + group.name;
}

QList<EditorMenuItem> editorMenuItems(const QList<TSLHelperApp> &apps)
{
    QList<EditorMenuItem> items;
    // Holds indexes into items, which stay valid as the list grows because entries are only
    // appended.
    QHash<QString, qsizetype> groupPositions;
    for (const TSLHelperApp &app : apps) {
        const QString groupName = app.groupName().trimmed();
        if (groupName.isEmpty()) {
            items.append(EditorMenuItem{EditorMenuItem::App, app, {}});
        } else if (const auto position = groupPositions.constFind(groupName); position != groupPositions.constEnd()) {
            items[*position].group.apps.append(app);
        } else {
            // The size before the append is the index the new group will get.
            groupPositions.insert(groupName, items.size());
            items.append(EditorMenuItem{EditorMenuItem::Group, {}, EditorGroup{groupName, {app}}});
        }
    }
    return items;
}
