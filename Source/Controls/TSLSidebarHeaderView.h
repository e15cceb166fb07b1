#pragma once

#include "TSWindowStateChange.h"

#include <QString>
#include <QWidget>

class QLabel;

// The header of a sidebar section: a symbol and a title. The symbol shows
// in the accent colour while its window draws as active and in the
// disabled text colour otherwise; an empty title hides it. Owned by its
// parent widget; main thread only.
class TSLSidebarHeaderView : public QWidget, public TSWindowStateChange
{
    Q_OBJECT

public:
    explicit TSLSidebarHeaderView(QWidget *parent = nullptr);

    const QString &iconName() const { return m_iconName; }
    void setIconName(const QString &name);
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    QLabel *headerIcon() const { return m_headerIcon; }
    QLabel *headerLabel() const { return m_headerLabel; }

    void updateHeaderIcon();
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

private:
    QString m_iconName;
    QString m_title;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_headerLabel = nullptr;
    QIcon m_symbol;
    bool m_renderAsActive = true;
};
