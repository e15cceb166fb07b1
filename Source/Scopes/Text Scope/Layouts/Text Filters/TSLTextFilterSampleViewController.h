#pragma once

#include "QKViewController.h"
#include "TSLTextFilterSampleDisplay.h"
#include "TSTextFilter.h"

#include <QColor>
#include <QTextEdit>

class TSLTextFilterSampleViewController;

// The sample's text view: draws the bubbles under the text and hands every
// edit to its controller instead of applying it (the display holds
// replacements that are not part of the sample).
class TSLTextFilterSampleTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit TSLTextFilterSampleTextView(TSLTextFilterSampleViewController *controller);

    // The corner radius of the bubbles.
    double backgroundRadius() const { return m_backgroundRadius; }
    void setBackgroundRadius(double radius) { m_backgroundRadius = radius; }
    // The rectangles (in viewport coordinates) that a bubble over the display range covers: one per line, line breaks
    // left out.
    QList<QRectF> rectsForDisplayRange(qsizetype start, qsizetype length) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void replaceSelection(const QString &string);

    TSLTextFilterSampleViewController *m_controller;
    double m_backgroundRadius = 4;
};

// The sample pane below the filter editor: an editable sample text on which
// the selected filter is tried live. Every match shows as a "deleted" bubble
// in the text scope's deletion colours with its replacement inserted behind
// it as an "inserted" bubble; the user's typing goes to the sample itself
// (the source), never into a replacement. Main thread only.
class TSLTextFilterSampleViewController : public QKViewController
{
    Q_OBJECT

public:
    static constexpr double LineHeightMultiple = 1.6;
    // How far the deletion fill is blended toward the text's background.
    static constexpr double DeletionFillBlend = 0.3;

    explicit TSLTextFilterSampleViewController(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    // The test runs only while enabled (the editor turns it off while the pattern is invalid).
    void setEnabled(bool enabled);
    const QString &sourceText() const { return m_sourceText; }
    void setSourceText(const QString &text);
    TSTextFilterPtr currentTextFilter() const { return m_currentTextFilter; }
    void setCurrentTextFilter(const TSTextFilterPtr &filter);
    TSLTextFilterSampleTextView *sampleTextView() const { return m_sampleTextView; }
    const TSLTextFilterSampleDisplay &display() const { return m_display; }

    // The theme's font, colours and line height on the text.
    void fixAttributes();
    // Rebuilds the display from the source and marks the filter's effect.
    void testRegex();
    // Applies an edit of the display range to the source and tests again;
    // the caret follows the typed text, never landing inside a replacement.
    void replaceDisplayRange(qsizetype location, qsizetype length, const QString &string);
    // The colours of a bubble: fill, then outline.
    std::pair<QColor, QColor> colorsForMark(const TSLTextFilterSampleMark &mark) const;

protected:
    void loadView() override;

private:
    void applyDisplay();

    bool m_enabled = true;
    QString m_sourceText;
    TSTextFilterPtr m_currentTextFilter;
    TSLTextFilterSampleDisplay m_display;
    TSLTextFilterSampleTextView *m_sampleTextView = nullptr;
    QColor m_textColor;
    QColor m_backgroundColor;
    QColor m_deletionFill;
    QColor m_deletionOutline;
    QColor m_insertionFill;
    QColor m_insertionOutline;
};
