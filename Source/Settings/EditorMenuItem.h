#pragma once

#include "TSLHelperApp.h"

#include <QList>
#include <QString>

// Editors that share a group name, in list order.
struct EditorGroup
{
    // The group name, trimmed of white space and line breaks.
    QString name;
    QList<TSLHelperApp> apps;
};

// One entry of the text editor menu: an editor, or a group shown as a submenu.
struct EditorMenuItem
{
    enum Kind { App, Group };
    Kind kind = App;
    TSLHelperApp app;
    EditorGroup group;

    // "app:" and the identifier, or "group:" and the group's name.
    QString identity() const;
};

// The menu's entries in one pass over the list: an editor without a group
// (or whose group name is only white space) stands alone; a group takes the
// place of its first member, and names that differ only in surrounding white
// space form one group.
QList<EditorMenuItem> editorMenuItems(const QList<TSLHelperApp> &apps);
