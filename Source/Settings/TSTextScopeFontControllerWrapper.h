#pragma once

#include "TSTextScopeFontControlling.h"

#include <QPointer>

// The text settings' mirror of the shared font controller's font, size, tab
// width and line height. A change made in the controller (by another view,
// a menu, the font dialog) is compared at once and copied in later on the
// main thread, without being written back; a user's edit through the setters
// reaches the controller once, and only when it differs from the
// controller's value. Several wrappers may mirror one controller. Main thread.
class TSTextScopeFontControllerWrapper : public QObject
{
    Q_OBJECT

public:
    explicit TSTextScopeFontControllerWrapper(TSTextScopeFontControlling &controller, QObject *parent = nullptr);

    TSTextScopeFontControlling &controller() const { return *m_controller; }
    QFont font() const { return m_font; }
    double pointSize() const { return m_pointSize; }
    qint64 tabWidth() const { return m_tabWidth; }
    qint64 lineHeightMultipleInPercent() const { return m_lineHeightMultipleInPercent; }
    // True only while a value copied from the controller is being stored.
    bool isSyncing() const { return m_isSyncing; }

    // A user's edit: announced, then passed on to the controller. A size that
    // is not finite is refused; sizes and widths are kept within the ranges
    // text views lay out.
    void setPointSize(double size);
    void setTabWidth(qint64 width);
    void setLineHeightMultipleInPercent(qint64 percent);

    // The font menu's label for the current font.
    QString fontDisplayName() const;
    static QString fontDisplayName(const QFont &font);

signals:
    void fontChanged(const QFont &font);
    void pointSizeChanged(double size);
    void tabWidthChanged(qint64 width);
    void lineHeightMultipleInPercentChanged(qint64 percent);

private:
    void controllerFontChanged(const QFont &font);
    void controllerPointSizeChanged(double size);
    void controllerTabWidthChanged(qint64 width);
    void controllerLineHeightMultipleInPercentChanged(qint64 percent);
    template <typename T> void storeSyncing(T &field, T value, void (TSTextScopeFontControllerWrapper::*changed)(T));

    QPointer<TSTextScopeFontControlling> m_controller;
    bool m_isSyncing = false;
    QFont m_font;
    double m_pointSize;
    qint64 m_tabWidth;
    qint64 m_lineHeightMultipleInPercent;
};
