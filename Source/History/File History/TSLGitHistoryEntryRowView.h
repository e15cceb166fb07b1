#pragma once

#include "TSWindowStateChange.h"

#include <QColor>
#include <QWidget>

#include <memory>

class TSLGitHistoryTableEntry;

// The row behind a history cell: tinted while its version is side A or B,
// faintly filled while the pointer is over it, and framed in the accent
// colour while selected; the table's own selection and separators never
// show. Main thread.
class TSLGitHistoryEntryRowView : public QWidget, public TSWindowStateChange
{
    Q_OBJECT
public:
    static constexpr double CornerRadius = 6;
    static constexpr double SelectedBorderWidth = 2;

    explicit TSLGitHistoryEntryRowView(QWidget *parent = nullptr);

    // The accent blended half with white, at alpha 0.3.
    static QColor shownInBackgroundColor();
    // The accent at alpha 0.66.
    static QColor highlightBorderColor();

    const std::shared_ptr<TSLGitHistoryTableEntry> &entry() const { return m_entry; }
    void configureForEntry(const std::shared_ptr<TSLGitHistoryTableEntry> &entry);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The hover colour while the pointer is over the row, else clear.
    const QColor &backgroundColor() const { return m_backgroundColor; }

    // What the background shows now: the border (width 0 when not selected)
    // and the fill (clear without an entry).
    double borderWidth() const { return m_borderWidth; }
    const QColor &borderColor() const { return m_borderColor; }
    const QColor &fillColor() const { return m_fillColor; }

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

public slots:
    void prepareForReuse();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void updateBackground();

    std::shared_ptr<TSLGitHistoryTableEntry> m_entry;
    bool m_selected = false;
    QColor m_backgroundColor = Qt::transparent;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
    QColor m_fillColor = Qt::transparent;
};
