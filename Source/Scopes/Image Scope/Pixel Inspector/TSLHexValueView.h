#pragma once

#include "TSLPixelInspectorTypes.h"
#include "TSLRichText.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// The note an indicator opens: a title over a wrapped message, 320 points
// wide and as tall as its text. A pop-up window: any click outside closes it.
class TSLHexValueInfoPopover : public QFrame
{
    Q_OBJECT

public:
    explicit TSLHexValueInfoPopover(QWidget *parent = nullptr);
    void setContent(const QString &titleText, const QString &message);
    QString titleText() const;
    QString message() const;

private:
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
};

// One hexadecimal sRGB value, its digit pairs highlighted by how much A and
// B differ in each channel, with an indicator beside it when the value is
// converted or clamped; clicking the indicator opens a note that every new
// value closes. Main thread.
class TSLHexValueView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int PopoverWidth = 320;

    explicit TSLHexValueView(QWidget *parent = nullptr);

    // A null text shows "—". The kinds, one per channel, highlight the pairs
    // after "#" when the text holds them all.
    void setHexValue(const QString &text, TSLHexValueIndicator indicator, const QString &info,
                     const QList<qint64> &componentDifferences, bool clampedMismatch);
    // The text as the field shows it.
    static TSLRichText attributedHexValue(const QString &text, const QList<qint64> &componentDifferences,
                                          const QFont &baseFont, Qt::Alignment alignment);

    TSLRichText shownValue() const { return m_shownValue; }
    TSLHexValueIndicator indicator() const { return m_indicator; }
    QString infoText() const { return m_infoText; }
    QToolButton *infoButton() const { return m_infoButton; }
    QLabel *statusField() const { return m_statusField; }
    // Null until the first click.
    TSLHexValueInfoPopover *infoPopover() const;

public slots:
    void showHexInfoPopover();

protected:
    void changeEvent(QEvent *event) override;

private:
    // The kept value and indicator drawn in the current palette's colours.
    void showValue();

    QLabel *m_statusField = nullptr;
    QToolButton *m_infoButton = nullptr;
    QPointer<TSLHexValueInfoPopover> m_infoPopover;
    TSLHexValueIndicator m_indicator = TSLHexValueIndicatorNone;
    QString m_infoText;
    QString m_text;
    QList<qint64> m_componentDifferences;
    bool m_clampedMismatch = false;
    TSLRichText m_shownValue;
};
