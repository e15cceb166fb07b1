#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A commit list's context row (such as the working copy's changes): an
// italic bold title over a two-line subtitle, both starting right of the
// graph gutter so that they line up with the commit rows. Main thread.
class TSLCommitListContextCellView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double TextInset = 10;

    explicit TSLCommitListContextCellView(QWidget *parent = nullptr);

    QLabel *titleField() const { return m_titleField; }
    QLabel *subtitleField() const { return m_subtitleField; }
    double graphGutterWidth() const { return m_graphGutterWidth; }
    void setGraphGutterWidth(double width);
    // Null texts show as empty.
    void configureWithTitle(const QString &title, const QString &subtitle);

private:
    QLabel *m_titleField;
    QLabel *m_subtitleField;
    double m_graphGutterWidth = 0;
};
