#pragma once

#include "TSLWindowTitleDescriptor.h"
#include "TSWindowStateChange.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;

// The structured title of a document window: one row of labels (file names,
// a repository name, the separator) and revision-token chips, with the
// subtitle in a smaller, dimmer line below. Shows the descriptor last
// applied, wants the size that fits it (within fixed bounds) and gives the
// whole title one accessible text. Owned by its window. Main thread only.
class TSLMainWindowTitleView : public QWidget, public TSWindowStateChange
{
    Q_OBJECT

public:
    static constexpr QSize InitialSize {220, 30};
    static constexpr int MinimumWidth = 100;
    static constexpr int RowSpacing = 4;
    // The bounds of idealContentSize().
    static constexpr int MinimumIdealWidth = 180;
    static constexpr int MaximumIdealWidth = 900;
    static constexpr int MinimumIdealHeight = 30;

    explicit TSLMainWindowTitleView(QWidget *parent = nullptr);

    // None until the first applyDescriptor().
    const std::optional<TSLWindowTitleDescriptor> &descriptor() const { return m_descriptor; }
    // Rebuilds the row from the descriptor's segments, shows its subtitle and
    // sets the accessible text; chips take the window's current look.
    void applyDescriptor(const TSLWindowTitleDescriptor &descriptor);
    // The size that fits the row and the subtitle, at least 180 × 30 and at most 900 wide.
    QSize idealContentSize() const;
    // A new label for a text segment, in the title font.
    QLabel *textViewForSegment(const TSLWindowTitleSegment &segment) const;
    // Names the parts in order ("name | name", each chip as its kind and
    // value), then ". subtitle" when there is one.
    void updateAccessibilityForDescriptor(const TSLWindowTitleDescriptor &descriptor);

    QWidget *titleRow() const { return m_titleRow; }
    QLabel *subtitleField() const { return m_subtitleField; }
    bool lastRenderAsActive() const { return m_lastRenderAsActive; }

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;
    QSize sizeHint() const override { return idealContentSize(); }
    QSize minimumSizeHint() const override;

private:
    std::optional<TSLWindowTitleDescriptor> m_descriptor;
    QWidget *m_titleRow = nullptr;
    QHBoxLayout *m_titleRowLayout = nullptr;
    QLabel *m_subtitleField = nullptr;
    bool m_lastRenderAsActive = true;
};
