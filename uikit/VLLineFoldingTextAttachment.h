#pragma once

#include <QFont>
#include <QMetaType>
#include <QString>

#include <memory>

// The placeholder that stands for a folded run of lines: the label shown in
// their place ("5 Unchanged Lines") and the font it is drawn in. Carried by
// the attachment attribute of the run's first character; immutable, shared
// by the attribute values that hold it; main thread only.
class VLLineFoldingTextAttachment
{
public:
    VLLineFoldingTextAttachment(QString text, QFont font);

    const QString &text() const { return m_text; }
    const QFont &font() const { return m_font; }

private:
    QString m_text;
    QFont m_font;
};

Q_DECLARE_METATYPE(std::shared_ptr<VLLineFoldingTextAttachment>)
