#pragma once

#include <QMargins>
#include <QPointer>
#include <QTableView>

class TSLVimKeyTableViewDelegate;

// A one-selection table with keys in the manner of the vi editor: Meta-j and
// Meta-k step down and up, Meta-Shift-H and Meta-Shift-L go to the first and
// last row, Return opens and Ctrl-Delete removes the selected rows through
// the delegate. A Meta-click asks for the context menu instead of selecting;
// a click on the selected row tells the delegate. Row steps skip the rows the
// delegate refuses and beep when none is left. Main thread only.
class TSLVimKeyTableView : public QTableView
{
    Q_OBJECT

public:
    explicit TSLVimKeyTableView(QWidget *parent = nullptr);

    TSLVimKeyTableViewDelegate *vimKeyDelegate() const { return m_vimKeyDelegate; }
    // Not owned.
    void setVimKeyDelegate(TSLVimKeyTableViewDelegate *delegate) { m_vimKeyDelegate = delegate; }

    // The first selected row, or -1.
    int selectedRow() const;
    // Selects the row alone and scrolls it into view.
    void selectRowAlone(int row);

    // Room above and below the rows and their scroll bar, for what lies over
    // the table there (a table keeps its viewport margins for its headers).
    QMargins contentInsets() const { return contentsMargins(); }
    void setContentInsets(const QMargins &insets) { setContentsMargins(insets); }

    void selectRowDown();
    void selectRowUp();
    void selectFirstRow();
    void selectLastRow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // When no row can take the selection; tests count it.
    virtual void beep();

private:
    // Tries the rows from first towards last (inclusive, either direction); beeps when none is accepted.
    void selectFirstAcceptedRow(int first, int last);
    bool acceptsRow(int row);

    TSLVimKeyTableViewDelegate *m_vimKeyDelegate = nullptr;
};
