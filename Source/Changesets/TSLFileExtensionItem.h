#pragma once

#include <QString>

class TSLFileExtensionFilterDelegate;

// One row of the extension popover: an extension (without its dot; empty for
// files without one) and whether its files are shown. Tells its delegate
// when that changes. Owned by the popover's controller; main thread.
class TSLFileExtensionItem
{
public:
    explicit TSLFileExtensionItem(const QString &name)
        : m_name(name)
    {
    }

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    bool isOn() const { return m_isOn; }
    void setIsOn(bool isOn);
    TSLFileExtensionFilterDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLFileExtensionFilterDelegate *delegate) { m_delegate = delegate; }

private:
    QString m_name;
    bool m_isOn = true;
    TSLFileExtensionFilterDelegate *m_delegate = nullptr;
};
