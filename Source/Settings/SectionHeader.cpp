/*
 * Captions a group in bold, Images becoming "Images:", with any markup shown literally.
 */
#include "SectionHeader.h"

SectionHeader::SectionHeader(const QString &title, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(tr("%1:").arg(title));
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}
