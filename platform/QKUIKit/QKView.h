#pragma once

#include "QKViewStyleManager.h"

#include <QWidget>

class QLayout;

// The imported kit's view base: a plain widget with a style object that holds
// the colours and border widths its subclass draws with. The kit's views
// draw everything themselves; nothing of this base is drawn. Main thread only.
class QKView : public QWidget
{
    Q_OBJECT

public:
    explicit QKView(QWidget *parent = nullptr);

    QKViewStyleManager &styleManager() { return m_styleManager; }
    const QKViewStyleManager &styleManager() const { return m_styleManager; }

    // Installs the layout that arranges the subviews, replacing (and
    // deleting) the current one; with null, the owner sets frames directly.
    void setViewLayoutManager(QLayout *layout);

private:
    QKViewStyleManager m_styleManager;
};
