#pragma once

#include <QByteArray>
#include <QLineEdit>

// The jump-to-line panel's line field: Ctrl with A, B, M, Left or Right
// chooses the pane to jump in; every other key, Ctrl+X, C and V and the
// menus' shortcuts included, works as usual. Draws no focus frame. Owned by
// its panel; main thread only.
class TSLJumpToLineTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TSLJumpToLineTextField(QWidget *parent = nullptr);

signals:
    // A panel command as TSLJumpToLineFieldCommandForKey names it.
    void commandRequested(const QByteArray &command);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
