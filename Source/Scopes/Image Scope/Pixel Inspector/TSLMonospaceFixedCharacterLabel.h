#pragma once

#include <QLabel>
#include <QString>

// A label that fills its text with spaces to a fixed number of characters,
// in a font whose digits share one advance, so that values that change do
// not make the layout jump. Spaces go before the text when it is aligned
// right, after it otherwise; a text longer than the count is shown whole on
// a light red background. Main thread.
class TSLMonospaceFixedCharacterLabel : public QLabel
{
    Q_OBJECT

public:
    static inline const QString UnsupportedAlignmentWarning
        = QStringLiteral("TSLMonospaceFixedCharacterLabel: unsupported alignment %1; defaulting to left padding.");

    explicit TSLMonospaceFixedCharacterLabel(QWidget *parent = nullptr);

    // The text as set, before it is filled; a null string reads as empty.
    void setStringValue(const QString &text);
    QString rawStringValue() const { return m_rawStringValue; }
    // 0 or less shows the text unchanged.
    void setFixedCharacterCount(qint64 count);
    qint64 fixedCharacterCount() const { return m_fixedCharacterCount; }
    void setLabelFont(const QFont &font);
    void setLabelAlignment(Qt::Alignment alignment);

    // Whether the text is too long for the count and shown on red.
    bool showsOverflowBackground() const { return m_showsOverflowBackground; }
    bool didWarnAlignment() const { return m_didWarnAlignment; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool shouldPrefixPadding();
    void updateDisplayedString();

    QString m_rawStringValue;
    qint64 m_fixedCharacterCount = 0;
    bool m_didWarnAlignment = false;
    bool m_showsOverflowBackground = false;
};
