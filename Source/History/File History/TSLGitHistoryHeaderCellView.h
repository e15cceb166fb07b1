#pragma once

#include <QLabel>

// A date section's title in the file history, over a one-point divider
// along its bottom edge. Main thread.
class TSLGitHistoryHeaderCellView : public QLabel
{
    Q_OBJECT
public:
    explicit TSLGitHistoryHeaderCellView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
