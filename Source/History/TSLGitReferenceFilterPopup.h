#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>

class QAction;
class QListWidget;
class QToolButton;
class TSLRefsMenuSearchField;

// The reference filter's own pop-up: the search row (the search field and
// the regular-expression switch) over a list of the matching references,
// each title drawn with its matched part in heavy type on an accent tint, or
// one disabled row when nothing matches. Qt's menu items cannot set off a
// part of their titles, hence a list of our own. Return and a click choose
// the highlighted row; Escape and a click outside choose nothing. Made and
// shown by its controller; main thread.
class TSLGitReferenceFilterPopup : public QFrame
{
    Q_OBJECT

public:
    static constexpr int MatchStartRole = Qt::UserRole + 1;
    static constexpr int MatchLengthRole = Qt::UserRole + 2;
    // The row's tag: the controller's no-match row tag on that row, 0 on references.
    static constexpr int TagRole = Qt::UserRole + 3;

    explicit TSLGitReferenceFilterPopup(QWidget *parent = nullptr);

    TSLRefsMenuSearchField *searchField() const { return m_searchField; }
    QToolButton *regexButton() const { return m_regexButton; }
    QListWidget *listWidget() const { return m_listWidget; }
    QWidget *searchRow() const { return m_searchRow; }

    // Reference rows: the item's title, its matched range; the first row is highlighted.
    struct Row
    {
        QAction *item = nullptr;
        qsizetype matchStart = 0;
        qsizetype matchLength = 0;
    };
    void setRows(const QList<Row> &rows);
    // The one disabled row with its trailing part in heavy type.
    void showNoMatchRow(int tag, const QString &leading, const QString &trailing);
    // The reference item of the highlighted row, or null.
    QAction *highlightedItem() const;
    // Closes, reporting the chosen item (null: none) once.
    void finish(QAction *chosenItem);

signals:
    void highlighted(QAction *item);
    void finished(QAction *chosenItem);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TSLRefsMenuSearchField *m_searchField;
    QToolButton *m_regexButton;
    QWidget *m_searchRow;
    QListWidget *m_listWidget;
    QList<QPointer<QAction>> m_items;
    bool m_finished = false;
};
