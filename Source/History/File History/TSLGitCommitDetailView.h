#pragma once

#include <QPointer>
#include <QWidget>

class TSLGitCommitDetailView;

class TSLGitCommitDetailViewDelegate
{
public:
    virtual ~TSLGitCommitDetailViewDelegate() = default;
    // 1 A, 2 B.
    virtual void detailViewSwitchTo(TSLGitCommitDetailView *view, quint64 spot) = 0;
};

// The root of the commit details popover: the keys "a" and "b" show the
// commit as side A or B. Shift+A is another key and passes on. Main thread.
class TSLGitCommitDetailView : public QWidget
{
    Q_OBJECT
public:
    explicit TSLGitCommitDetailView(QWidget *parent = nullptr);

    TSLGitCommitDetailViewDelegate *delegate() const { return m_delegate; }
    // Not owned; cleared by the owner before it goes.
    void setDelegate(TSLGitCommitDetailViewDelegate *delegate) { m_delegate = delegate; }
    void setA();
    void setB();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TSLGitCommitDetailViewDelegate *m_delegate = nullptr;
};
