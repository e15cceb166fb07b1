#include "TSLGitReferencePopUpButtonController.h"

#include "TSLGitRepository.h"

#include <QComboBox>
#include <QSignalBlocker>

TSLGitReferencePopUpButtonController::TSLGitReferencePopUpButtonController(
    QComboBox *popUpButton, const std::shared_ptr<TSLGitRepository> &repository, bool includeHEAD, QObject *parent)
    : QObject(parent ? parent : popUpButton)
    , m_popUpButton(popUpButton)
    , m_repository(repository)
    , m_includeHEAD(includeHEAD)
{
    reloadMenu();
    connect(popUpButton, &QComboBox::activated, this, [this](int index) {
        if (m_delegate && m_popUpButton && index >= 0 && index < m_references.size())
            m_delegate->refPopUpButtonDidPickReference(*m_popUpButton, m_references.at(index));
    });
}

void TSLGitReferencePopUpButtonController::reloadMenu()
{
    if (!m_popUpButton)
        return;
    const std::optional<TSLGitReference> selected = selectedReference();
    m_references = m_repository ? m_repository->allReferencesSorted(true, m_includeHEAD) : QList<TSLGitReference>();
    const QSignalBlocker blocker(m_popUpButton.data());
    m_popUpButton->clear();
    for (const TSLGitReference &reference : m_references)
        m_popUpButton->addItem(reference.isHEAD() ? reference.name() : reference.shortenedName());
    setSelectedReference(selected);
    if (m_delegate)
        m_delegate->refPopUpButtonMenuDidChange(*this);
}

std::optional<TSLGitReference> TSLGitReferencePopUpButtonController::selectedReference() const
{
    if (!m_popUpButton)
        return std::nullopt;
    const int index = m_popUpButton->currentIndex();
    if (index < 0 || index >= m_references.size())
        return std::nullopt;
    return m_references.at(index);
}

void TSLGitReferencePopUpButtonController::setSelectedReference(const std::optional<TSLGitReference> &reference)
{
    if (!m_popUpButton)
        return;
    const qsizetype index = reference ? m_references.indexOf(*reference) : -1;
    const QSignalBlocker blocker(m_popUpButton.data());
    m_popUpButton->setCurrentIndex(index >= 0 ? int(index) : (m_references.isEmpty() ? -1 : 0));
}
