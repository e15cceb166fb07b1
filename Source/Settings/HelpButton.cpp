#include "HelpButton.h"

HelpButton::HelpButton(QWidget *parent) : QToolButton(parent)
{
    setText(QStringLiteral("?"));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setAccessibleName(tr("Help"));
    setToolTip(tr("Help"));
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid palette(mid); border-radius: 9px;"
                                 " min-width: 16px; min-height: 16px; }"));
    connect(this, &QToolButton::clicked, this, [this] { setShowHelp(true); });
}

void HelpButton::setShowHelp(bool show)
{
    if (show == m_showHelp)
        return;
    m_showHelp = show;
    emit showHelpChanged(show);
}
