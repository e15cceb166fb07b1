#pragma once

#include <QLabel>

class QFontMetrics;

// A one-line label that, in less room than its text needs, shows the whole
// words that fit followed by "…" instead of a word cut in the middle; text()
// stays the whole text and its minimum width is that of "…". Plain text only.
class TSLWordElidingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TSLWordElidingLabel(QWidget *parent = nullptr);

    // The text as shown in width: all of it when it fits; else the words up to
    // the last word end that fits with "…"; a first word that does not fit
    // alone is cut between characters, as nothing else would show.
    static QString elidedAtWordEnd(const QString &text, const QFontMetrics &metrics, int width);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
