/*
 * Makes two checkable buttons act as one switch. The buttons' checked states are the only record
 * of the selection: setSelectedSegment writes them and the getters read them back. A click selects
 * first and emits segmentClicked afterwards, so a receiver already sees the new segment.
 */
#include "TSLSelectionSpotSwitcher.h"

#include <QHBoxLayout>
#include <QToolButton>

TSLSelectionSpotSwitcher::TSLSelectionSpotSwitcher(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QString titles[2] = {QStringLiteral("A"), QStringLiteral("B")};
    for (int segment = 0; segment < 2; ++segment) {
        auto *button = new QToolButton(this);
        button->setText(titles[segment]);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setProperty("tag", segment + 1);
        // Qt toggles a checkable button before clicked arrives, so clicking the selected A has
        // just unchecked it; this checks it again.
        connect(button, &QToolButton::clicked, this, [this, segment] {
            setSelectedSegment(segment);
            emit segmentClicked(segment);
        });
        layout->addWidget(button);
        m_buttons[segment] = button;
    }
}

int TSLSelectionSpotSwitcher::selectedSegment() const
{
    for (int segment = 0; segment < 2; ++segment) {
        if (m_buttons[segment]->isChecked())
            return segment;
    }
    return -1;
}

// Any value other than 0 or 1, such as -1, clears both buttons.
void TSLSelectionSpotSwitcher::setSelectedSegment(int segment)
{
    m_buttons[0]->setChecked(segment == 0);
    m_buttons[1]->setChecked(segment == 1);
}

quint64 TSLSelectionSpotSwitcher::selectedTag() const
{
    const int segment = selectedSegment();
    return segment < 0 ? 0 : m_buttons[segment]->property("tag").toULongLong();
}

bool TSLSelectionSpotSwitcher::isSegmentSelected(int segment) const
{
    return segment >= 0 && segment < 2 && m_buttons[segment]->isChecked();
}
