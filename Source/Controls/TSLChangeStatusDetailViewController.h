#pragma once

#include "TSViewController.h"

#include <QMap>

#include <array>

class QLabel;

// The bracketed row of counts by change kind (modified, added, deleted,
// moved, untracked, in that order) from a map of item status to count: each
// kind's symbol and count, hidden when its count is below 1. Shown by the
// changeset header and the commit details. Main thread only.
class TSLChangeStatusDetailViewController : public TSViewController
{
    Q_OBJECT

public:
    // Item statuses 1 to 5, the order of the row.
    static constexpr int KindCount = 6;

    explicit TSLChangeStatusDetailViewController(QObject *parent = nullptr);

    const QMap<int, qint64> &statistics() const { return m_statistics; }
    void setStatistics(const QMap<int, qint64> &statistics);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    void updateView();

    QLabel *leftParen() const { return m_leftParen; }
    QLabel *rightParen() const { return m_rightParen; }
    // The stack and count label of an item status (1 to 5).
    QWidget *stackForStatus(int status) const { return m_stacks.at(status - 1); }
    QLabel *textForStatus(int status) const { return m_texts.at(status - 1); }

protected:
    void loadView() override;

private:
    QMap<int, qint64> m_statistics;
    double m_fontSize = 0;
    QLabel *m_leftParen = nullptr;
    QLabel *m_rightParen = nullptr;
    std::array<QWidget *, KindCount> m_stacks{};
    std::array<QLabel *, KindCount> m_texts{};
};
