#pragma once

#include <QObject>
#include <QVariant>

// Holds one object that views bind to (a text, a difference, a theme, a
// font) and says when it is replaced. Owned by the text scope's data
// controller; main thread only.
class TSObjectController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant content READ content WRITE setContent NOTIFY contentChanged)

public:
    using QObject::QObject;

    // Invalid for none.
    const QVariant &content() const { return m_content; }
    void setContent(const QVariant &content);
    bool hasContent() const { return m_content.isValid(); }
    template <class T> T contentAs() const { return m_content.value<T>(); }

signals:
    void contentChanged();

private:
    QVariant m_content;
};
