#pragma once

#include <QApplication>

class TSApplicationController;

// The application object: names the application for its settings and hands
// every quit request, from the last window closing to a request of the
// session, to the delegate's quit guard first. One per process; main thread.
class TSApplication : public QApplication
{
    Q_OBJECT

public:
    static inline const QString OrganizationName = QStringLiteral("Tessellarium");
    static inline const QString ApplicationName = QStringLiteral("Tessellarium");

    TSApplication(int &argc, char **argv);

    // Whether the program runs in the desktop's application sandbox (a
    // Flatpak's); worked out once per process.
    static bool isApplicationSandboxed();

    TSApplicationController *delegate() const { return m_delegate; }
    void setDelegate(TSApplicationController *delegate) { m_delegate = delegate; }

protected:
    bool event(QEvent *event) override;

private:
    TSApplicationController *m_delegate = nullptr;
};
