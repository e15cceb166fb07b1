#pragma once

#include <QWidget>

class QLabel;

// A commit list's date header: the title in bold accent type on a rounded
// accent tint. Main thread.
class TSLCommitListHeaderCellView : public QWidget
{
    Q_OBJECT

public:
    explicit TSLCommitListHeaderCellView(QWidget *parent = nullptr);

    QWidget *backgroundView() const { return m_backgroundView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    const QString &title() const { return m_title; }
    // Null shows as empty.
    void setTitle(const QString &title);

private:
    QWidget *m_backgroundView;
    QLabel *m_titleLabel;
    QString m_title;
};
