#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QWidget;
class TSDocument;

// What the single-file viewer's pane asks of the viewer's scope controller:
// its own view options (the scope defaults, which the pane reads when it is
// built and writes when the user toggles one), the document's content type
// for syntax colouring, and the syntax colouring menu. Main thread only.
class TSTextScopeViewerScope
{
public:
    virtual ~TSTextScopeViewerScope() = default;
    virtual QVariantMap viewerScopeDefaults() const = 0;
    virtual void setViewerScopeDefaultsValue(const QString &key, const QVariant &value) = 0;
    virtual TSDocument *viewerDocument() const = 0;
    virtual QString viewerPreferredContentType() const = 0;
    // Pops up the syntax colouring menu at the point of the view.
    virtual void popUpSyntaxHighlightingMenu(QWidget *view, QPoint point) = 0;
};
