#pragma once

#include <QList>
#include <QMargins>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;

// Where a section's label sits beside its content.
enum class TSLSettingsLabelAlignment { firstTextBaseline, top };

// One section of a settings pane: a label in the label column and a content
// view beside it, optionally followed by a divider across the pane.
struct TSLSettingsSection
{
    QString label;
    QWidget *content = nullptr;
    bool divider = false;
    TSLSettingsLabelAlignment labelAlignment = TSLSettingsLabelAlignment::firstTextBaseline;
    // Space around the content inside its cell.
    QMargins contentPadding;
    // How the content sits in the space right of the label column.
    Qt::Alignment contentAlignment = Qt::AlignLeft;
};

// The form every settings pane lays its sections out in: 500 points wide, a
// label column at least as wide as the pane asks (labels end with a colon,
// flush right), the contents to its right, 5 points of padding above and 10
// below. A label aligned to the first text baseline follows its content's
// first line of text (a check box's, a pop-up's or a label's) whenever the
// content is laid out again. Main thread.
class TSLSettingsContainer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ContentWidth = 500;

    explicit TSLSettingsContainer(int minimumLabelWidth, QWidget *parent = nullptr);

    // Takes ownership of the section's content.
    void addSection(const TSLSettingsSection &section);

    int sectionCount() const { return int(m_sections.size()); }
    QLabel *labelOfSection(int index) const;
    QWidget *contentOfSection(int index) const;

    // The content in a holder that leaves the given space under it, leading-aligned.
    static QWidget *withSpaceBelow(QWidget *content, int space);

    // The first baseline of text in a view, from its top; none when it shows no text.
    static std::optional<int> firstTextBaseline(const QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct Row
    {
        QLabel *label;
        QWidget *content;
        TSLSettingsLabelAlignment alignment;
    };
    void scheduleLabelAlignment();
    void alignLabels();

    QGridLayout *m_grid;
    QList<Row> m_sections;
    int m_nextGridRow = 0;
    bool m_alignmentScheduled = false;
};
