#pragma once

#include <QWidget>

class QTextBrowser;

// The licence agreement, read-only, with a close button: a window of its own
// or a sheet on another window. It always reopens at the top with nothing selected.
class TSLLicenseAgreementWindowController : public QWidget
{
    Q_OBJECT

public:
    static inline const QString LicenseAgreementResource = QStringLiteral(":/About/LicenseAgreement.html");

    explicit TSLLicenseAgreementWindowController(QWidget *parent = nullptr);

    static TSLLicenseAgreementWindowController *sharedWindowController();

    void showWindow();
    // Window-modal on the parent until closed.
    void runAsSheetForWindow(QWidget *parentWindow);
    void closeWindow();
    bool isSheet() const;

    QTextBrowser *licenseContentTextView() const { return m_licenseContentTextView; }

private:
    void scrollToBeginning();

    QTextBrowser *m_licenseContentTextView = nullptr;
};
