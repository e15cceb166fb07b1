#pragma once

#include <QWidget>

// The layer of a fold animation: laid exactly over the animated view, it
// holds the strips and the shield. Owned by the animated view's parent,
// deleted with its animator; main thread only.
class VLLineFoldingAnimationContainer : public QWidget
{
    Q_OBJECT

public:
    explicit VLLineFoldingAnimationContainer(QWidget *parent = nullptr);

    // "<class> f:<frame> subviewsCount:<n>"
    QString description() const;
};
