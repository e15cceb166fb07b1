#pragma once

#include <QWidget>

// A view where a click with Meta held (the platform's Control-click) is a
// context click, as a right click already is: both reach contextMenuEvent.
// Owned by its parent widget; main thread only.
class TSLContextClickView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLContextClickView(QWidget *parent = nullptr);

    // A left press with Meta held: the platform's Control-click.
    static bool isContextClick(const QMouseEvent *event);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
