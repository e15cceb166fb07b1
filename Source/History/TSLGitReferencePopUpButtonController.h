#pragma once

#include "TSLGitReference.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QComboBox;
class TSLGitRepository;
class TSLGitReferencePopUpButtonController;

// Told when the user picks a reference in the pop-up.
class TSLGitReferencePopUpButtonControllerDelegate
{
public:
    virtual ~TSLGitReferencePopUpButtonControllerDelegate() = default;
    virtual void refPopUpButtonDidPickReference(QComboBox &popUpButton, const TSLGitReference &reference) = 0;
    virtual void refPopUpButtonMenuDidChange(TSLGitReferencePopUpButtonController &) {}
};

// Fills a pop-up with the repository's references (local branches, remote
// branches, tags; "HEAD" first when asked) and reports what the user picks.
// The pop-up is not owned. Main thread only.
class TSLGitReferencePopUpButtonController : public QObject
{
    Q_OBJECT

public:
    TSLGitReferencePopUpButtonController(QComboBox *popUpButton, const std::shared_ptr<TSLGitRepository> &repository,
                                         bool includeHEAD, QObject *parent = nullptr);

    bool hasEntries() const { return !m_references.isEmpty(); }
    const QList<TSLGitReference> &references() const { return m_references; }
    std::optional<TSLGitReference> selectedReference() const;
    void setSelectedReference(const std::optional<TSLGitReference> &reference);
    void setDelegate(TSLGitReferencePopUpButtonControllerDelegate *delegate) { m_delegate = delegate; }
    void reloadMenu();

private:
    QPointer<QComboBox> m_popUpButton;
    std::shared_ptr<TSLGitRepository> m_repository;
    bool m_includeHEAD = false;
    QList<TSLGitReference> m_references;
    TSLGitReferencePopUpButtonControllerDelegate *m_delegate = nullptr;
};
