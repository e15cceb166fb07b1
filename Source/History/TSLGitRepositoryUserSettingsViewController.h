#pragma once

#include "QKViewController.h"
#include "TSLGitRepositoryUserSettingsData.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>

#include <memory>
#include <optional>

class QLineEdit;
class TSLGitRepository;

// The content of the repository settings sheet: one page per account type
// (none, GitHub, GitLab, Bitbucket, Remote) editing one settings data
// object, a remote chooser shown from two remotes on, OK and Cancel. OK ends
// the sheet's run with 1 and saves; Cancel ends it with -1001 and saves
// nothing. Main thread only.
class TSLGitRepositoryUserSettingsViewController : public QKViewController
{
    Q_OBJECT
public:
    static constexpr int OKResponse = 1;
    static constexpr int CancelResponse = -1001;

    explicit TSLGitRepositoryUserSettingsViewController(QObject *parent = nullptr);

    // Opens the sheet for the repository as an application-modal window and
    // returns when it ends, with the response that ended it.
    static int showSettingsForRepository(const std::shared_ptr<TSLGitRepository> &repository);

    const std::shared_ptr<TSLGitRepository> &repository() const { return m_repository; }
    // Takes the saved settings, else those of the first remote, else none.
    void setRepository(std::shared_ptr<TSLGitRepository> repository);
    const TSLGitRepositoryUserSettingsData &settingsData() const { return *m_settingsData; }
    const QStringList &remoteNames() const { return m_remoteNames; }
    bool hideRemoteUI() const { return m_remoteNames.size() < 2; }
    QTabWidget *tabView() const { return m_tabView; }

    // Rich texts naming each service's address form.
    static QString gitHubDescription();
    static QString gitLabDescription();
    static QString bitbucketDescription();

    // The page of the data's account type (the last for Remote); the data
    // takes the type of the page chosen.
    void switchAccountType(int pageIndex);
    void chooseRemoteAction(const QString &remoteName);
    // Trailing "/" characters leave the field when its editing ends.
    void controlTextDidEndEditing(QLineEdit *field);
    void cancelAction();
    void okAction();

signals:
    // The run of the sheet ends with the response.
    void endModalSession(int response);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void showSettingsData();
    QWidget *hostPage(const QString &description, QLineEdit **baseField);
    QWidget *remotePage();
    void bindField(QLineEdit *field, QString TSLGitRepositoryUserSettingsData::*value);

    std::shared_ptr<TSLGitRepository> m_repository;
    std::optional<TSLGitRepositoryUserSettingsData> m_settingsData;
    QStringList m_remoteNames;
    QVariantMap m_remotes;
    QPointer<QTabWidget> m_tabView;
    QPointer<QComboBox> m_remoteChooser;
    QPointer<QLabel> m_remoteLabel;
    QList<QPair<QLineEdit *, QString TSLGitRepositoryUserSettingsData::*>> m_fields;
    bool m_showing = false;
};
