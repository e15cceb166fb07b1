#pragma once

#include <QListView>
#include <QPointer>

class TSLVimKeyCollectionView;

// What a grid's keys ask of its owner.
class TSLVimKeyCollectionViewKeyboardActions
{
public:
    virtual ~TSLVimKeyCollectionViewKeyboardActions() = default;
    virtual void openSelectedItem(TSLVimKeyCollectionView *sender) = 0;
    virtual void removeSelectedItem(TSLVimKeyCollectionView *sender) = 0;
};

// A grid of tiles worked from the keyboard: Return (not the keypad's
// Enter) opens the selected tile, Ctrl+Backspace removes it, Meta+H, J, K
// and L move the selection left, down, up and right. The first key pressed
// with nothing selected only selects the first tile. A click on an already
// selected tile is reported as a reselection. Main thread only.
class TSLVimKeyCollectionView : public QListView
{
    Q_OBJECT

public:
    explicit TSLVimKeyCollectionView(QWidget *parent = nullptr);

    TSLVimKeyCollectionViewKeyboardActions *target() const { return m_target; }
    void setTarget(TSLVimKeyCollectionViewKeyboardActions *target) { m_target = target; }

signals:
    void didReselectItems(const QModelIndexList &indexes);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveSelection(CursorAction action);
    // With nothing selected, selects the first tile and answers true.
    bool selectFirstItemIfNoneSelected();

    TSLVimKeyCollectionViewKeyboardActions *m_target = nullptr;
};
