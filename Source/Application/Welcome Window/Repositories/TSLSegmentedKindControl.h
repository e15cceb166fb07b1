#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QAbstractButton;

// A row of exclusive segments, each with a title, a tooltip and a tag, of
// which at most one is selected. Picking a segment emits segmentPicked with
// its tag; selecting from code does not. Main thread.
class TSLSegmentedKindControl : public QWidget
{
    Q_OBJECT

public:
    struct Segment
    {
        QString title;
        qint64 tag = 0;
        QString toolTip;
    };

    explicit TSLSegmentedKindControl(QWidget *parent = nullptr);

    void setSegments(const QList<Segment> &segments);
    int segmentCount() const;
    QString titleOfSegment(int index) const;
    qint64 tagOfSegment(int index) const;
    void setTitleOfSegment(int index, const QString &title, const QString &toolTip);
    void setSegmentEnabled(int index, bool enabled);
    int indexOfTag(qint64 tag) const;
    // The selected segment's tag; -1 without a selection.
    qint64 selectedTag() const;
    // Selects the segment tagged so; a tag no segment has clears the selection.
    void selectSegmentWithTag(qint64 tag);

signals:
    void segmentPicked(qint64 tag);

private:
    QAbstractButton *button(int index) const;

    QHBoxLayout *m_layout = nullptr;
    QButtonGroup *m_group = nullptr;
    QList<Segment> m_segments;
};
