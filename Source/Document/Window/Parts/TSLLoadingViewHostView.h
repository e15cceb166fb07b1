#pragma once

#include <QWidget>

// A see-through host for a loading indicator laid over a window's content:
// it and everything in it let mouse events pass to the views below. Owned by
// the view it is placed in. Main thread only.
class TSLLoadingViewHostView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLLoadingViewHostView(QWidget *parent = nullptr);
};
