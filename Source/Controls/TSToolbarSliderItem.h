#pragma once

#include "TSToolbarItemProtocol.h"

#include <QByteArray>
#include <QIcon>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QToolButton;
class TSToolbarSlider;

// A compact toolbar slider with a button at each end and, optionally, a
// percentage read-out: the image comparison's zoom and mask-opacity sliders.
// It never leaves the toolbar for the overflow menu. Owned by its toolbar
// strip; main thread only.
class TSToolbarSliderItem : public QWidget, public TSToolbarItemProtocol
{
    Q_OBJECT

public:
    static constexpr int Spacing = 1;
    static constexpr int InitialSliderWidth = 80;
    static constexpr int ValueLabelMinimumWidth = 36;
    static constexpr double ValueLabelFontSize = 11;
    static constexpr int ButtonImagePointSize = 17;
    static inline const QString ValueBinding = QStringLiteral("value");

    TSToolbarSliderItem(const QIcon &minImage, const QIcon &maxImage, bool showValueLabel, QWidget *parent = nullptr);

    bool showValueLabel() const { return m_showValueLabel; }
    QToolButton *minButton() const { return m_minButton; }
    QToolButton *maxButton() const { return m_maxButton; }
    TSToolbarSlider *slider() const { return m_slider; }
    // Null without a read-out.
    QLabel *valueLabel() const { return m_valueLabel; }

    // Binds the slider's value to the object's key path, through the
    // options' value transformer, and the read-out, when there is one, to the
    // same key path through "ZoomFactorToPercentTransformer" (the caller's
    // options do not apply to it). Only the value binding exists.
    void bind(const QString &binding, QObject *object, const QString &keyPath, const QVariantMap &options);

    void setMaxSliderValue(double value);
    float floatValue() const;
    void setFloatValue(float value);
    // The slider's enabled state; setEnabled() also sets both end buttons'.
    bool isEnabled() const;
    void setEnabled(bool enabled);

    void setSliderTarget(QObject *target);
    void setSliderAction(const QByteArray &action);
    void setMinButtonTarget(QObject *target) { m_minButtonTarget = target; }
    void setMaxButtonTarget(QObject *target) { m_maxButtonTarget = target; }
    void setMinButtonAction(const QByteArray &action) { m_minButtonAction = action; }
    void setMaxButtonAction(const QByteArray &action) { m_maxButtonAction = action; }
    void setLeftButtonToolTip(const QString &toolTip);
    void setRightButtonToolTip(const QString &toolTip);
    void setSliderToolTip(const QString &toolTip);
    void setAccessibilityTitle(const QString &title);
    void setSliderWidth(double width);

    // Renders the end buttons' images in the current palette.
    void updateButtonImages();

    // TSToolbarItemProtocol: the item always stays in the toolbar.
    QList<QAction *> menuItemsForOverflowMenu() override { return {}; }
    bool canOverflow() const override { return false; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *newEndButton(const QIcon &image);
    // The read-out in the secondary text colour of the current palette.
    void updateValueLabelColor();

    bool m_showValueLabel = false;
    QIcon m_minImage;
    QIcon m_maxImage;
    QToolButton *m_minButton = nullptr;
    QToolButton *m_maxButton = nullptr;
    TSToolbarSlider *m_slider = nullptr;
    QLabel *m_valueLabel = nullptr;
    QPointer<QObject> m_minButtonTarget;
    QPointer<QObject> m_maxButtonTarget;
    QByteArray m_minButtonAction;
    QByteArray m_maxButtonAction;
};
