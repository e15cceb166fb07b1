#pragma once

#include <QByteArray>
#include <QLineEdit>

// The search bar's field. The bar's own keys (Ctrl+Alt with A, B, M, U or
// an arrow, and Escape) become bar commands instead of editing; the find
// commands of the main menu (find, next, previous, use selection, jump to
// line) are left to the menu, so that they reach the scope and not the
// field's text. Return and keypad Enter are field actions. Owned by its bar;
// main thread only.
class TSTextSearchField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TSTextSearchField(QWidget *parent = nullptr);

signals:
    // A bar command named as TSTextSearchFieldCommandForKey names it.
    void commandRequested(const QByteArray &command);
    // Return or keypad Enter.
    void fieldActionRequested();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
