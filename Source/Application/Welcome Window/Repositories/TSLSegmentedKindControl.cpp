/*
 * Builds a row of checkable tool buttons in one exclusive button group, where each button's group
 * id equals its index in m_segments. That shared numbering is what lets clicks, tags and titles be
 * looked up in both directions. Replacing the segments rebuilds the buttons and carries the
 * selection over by tag, not by position.
 */
#include "TSLSegmentedKindControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

TSLSegmentedKindControl::TSLSegmentedKindControl(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_group(new QButtonGroup(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_group->setExclusive(true);
    // idClicked comes from user clicks and not from setChecked(), which is why
    // selectSegmentWithTag() emits nothing.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int index) {
        if (index >= 0 && index < m_segments.size())
            emit segmentPicked(m_segments.at(index).tag);
    });
}

void TSLSegmentedKindControl::setSegments(const QList<Segment> &segments)
{
    // The tag has to be read before the buttons go, since the selection lives only in the group's
    // checked button. With tags 5 and 7 and 7 selected, new segments tagged 7 and 9 leave index 0
    // checked; if 7 were gone, nothing would be checked.
    const qint64 selected = selectedTag();
    for (QAbstractButton *old : m_group->buttons()) {
        m_group->removeButton(old);
        delete old;
    }
    m_segments = segments;
    for (int index = 0; index < segments.size(); ++index) {
        auto *segment = new QToolButton(this);
        segment->setCheckable(true);
        segment->setText(segments.at(index).title);
        segment->setToolTip(segments.at(index).toolTip);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        segment->setFocusPolicy(Qt::TabFocus);
        m_group->addButton(segment, index);
        m_layout->addWidget(segment);
    }
    selectSegmentWithTag(selected);
}

int TSLSegmentedKindControl::segmentCount() const
{
    return int(m_segments.size());
}

QAbstractButton *TSLSegmentedKindControl::button(int index) const
{
    return m_group->button(index);
}

QString TSLSegmentedKindControl::titleOfSegment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index).title : QString();
}

qint64 TSLSegmentedKindControl::tagOfSegment(int index) const
{
    return index >= 0 && index < m_segments.size() ? m_segments.at(index).tag : -1;
}

void TSLSegmentedKindControl::setTitleOfSegment(int index, const QString &title, const QString &toolTip)
{
    if (index < 0 || index >= m_segments.size())
        return;
    m_segments[index].title = title;
    m_segments[index].toolTip = toolTip;
    button(index)->setText(title);
    button(index)->setToolTip(toolTip);
}

void TSLSegmentedKindControl::setSegmentEnabled(int index, bool enabled)
{
    if (QAbstractButton *segment = button(index))
        segment->setEnabled(enabled);
}

// With duplicate tags the first segment wins.
int TSLSegmentedKindControl::indexOfTag(qint64 tag) const
{
    for (int index = 0; index < m_segments.size(); ++index) {
        if (m_segments.at(index).tag == tag)
            return index;
    }
    return -1;
}

qint64 TSLSegmentedKindControl::selectedTag() const
{
    // Without a checked button the group's id is -1, which tagOfSegment() rejects as out of range
    // and answers with -1.
    return tagOfSegment(m_group->checkedId());
}

void TSLSegmentedKindControl::selectSegmentWithTag(qint64 tag)
{
    const int index = indexOfTag(tag);
    if (index >= 0) {
        button(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one checked; letting go of it needs the rule off for a moment.
    if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
    }
}
