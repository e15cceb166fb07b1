#pragma once

#include "TSLPathTitle.h"

#include <QIcon>
#include <QString>
#include <QUrl>

class QAction;
class QMenu;
class TSLPathView;

// What a path view asks of its owner: the context menu of a clicked item
// (required), and optionally the file item's title and icon and the root
// item that stands in front of a relative path. Defaults leave the path
// view to its own behaviour. Main thread only.
class TSLPathViewDelegate
{
public:
    virtual ~TSLPathViewDelegate() = default;

    // A new menu for the item of the URL (the caller owns it), with the
    // title entry, when given, at its top; null for no menu.
    virtual QMenu *contextMenuForURL(TSLPathView *pathView, const QUrl &url, QAction *titleEntry) = 0;
    // The styled title of the item of the file itself; empty for the file's name.
    virtual TSLPathTitle attributedTitleForFileAtURL(TSLPathView *pathView, const QUrl &url) { return {}; }
    virtual QIcon iconForFileAtURL(TSLPathView *pathView, const QUrl &url) { return {}; }
    virtual bool shouldShowRootItemForRelativePath(TSLPathView *pathView, const QString &relativePath) { return false; }
    virtual QIcon rootIconForRelativePath(TSLPathView *pathView, const QString &relativePath) { return {}; }
    virtual QString rootNameForRelativePath(TSLPathView *pathView, const QString &relativePath) { return {}; }
    // A new menu (the caller owns it); null for none.
    virtual QMenu *rootMenuForRelativePath(TSLPathView *pathView, const QString &relativePath) { return nullptr; }
};
