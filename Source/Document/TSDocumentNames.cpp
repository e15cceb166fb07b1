/*
 * Derives a document's names on demand and announces their changes through the document's own
 * signals. The display name comes from the document and is cached at first use; later updates,
 * including those after a new label, recompute it and emit only when it differs. The subtitle
 * falls back to the localized type until one is set, and it also feeds the export name of text
 * comparisons.
 */
#include "TSDocumentNames.h"

#include "TSDocument.h"
#include "TSDocumentController.h"

TSDocumentNames::TSDocumentNames(TSDocument &document)
    : m_document(document)
{
}

QString TSDocumentNames::displayName() const
{
    // Only a null cache triggers the lookup; an empty but non-null name counts as cached.
    if (m_displayName.isNull())
        m_displayName = m_document.ourDocumentDisplayName();
    return m_displayName;
}

void TSDocumentNames::setDisplayName(const QString &)
{
    const QString name = m_document.ourDocumentDisplayName();
    if (name == m_displayName)
        return;
    m_displayName = name;
    emit m_document.displayNameChanged(&m_document);
}

void TSDocumentNames::updateDocumentDisplayName()
{
    setDisplayName({});
}

void TSDocumentNames::setLabel(const QString &label)
{
    m_label = label;
    // The label is stored first, so the recomputed name can already draw on it.
    updateDocumentDisplayName();
}

QString TSDocumentNames::generatedFileName() const
{
    // With the display name "a | b" and the subtitle "3 changes" this gives "a | b – 3 changes".
    // Both values go into one arg() call, so a "%2" inside a file name stays literal.
    if (m_document.documentType() == TSDocument::TextType && m_hasSubtitle && !m_subtitle.isEmpty())
        return QStringLiteral("%1 – %2").arg(displayName(), m_subtitle);
    return displayName();
}

QString TSDocumentNames::localizedDocumentType() const
{
    switch (m_document.documentType()) {
    case TSDocument::TextType:
        return QStringLiteral("Text");
    case TSDocument::ImageType:
        return QStringLiteral("Image");
    case TSDocument::FolderType:
        return QStringLiteral("Folder");
    case TSDocument::ChangesetType:
        return QStringLiteral("Changeset");
    default:
        return QString();
    }
}

QString TSDocumentNames::subtitle() const
{
    return m_hasSubtitle ? m_subtitle : localizedDocumentType();
}

void TSDocumentNames::setSubtitle(const QString &subtitle)
{
    // The flag takes part because an empty subtitle that was set differs from none: subtitle()
    // then returns the empty text instead of the type.
    if (m_hasSubtitle && m_subtitle == subtitle)
        return;
    m_subtitle = subtitle;
    m_hasSubtitle = true;
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(&m_document);
    emit m_document.subtitleChanged(&m_document);
}

void TSDocumentNames::clearSubtitle()
{
    if (!m_hasSubtitle)
        return;
    m_subtitle.clear();
    m_hasSubtitle = false;
    TSDocumentController::sharedDocumentController().noteNewRecentDocument(&m_document);
    emit m_document.subtitleChanged(&m_document);
}

QString TSDocumentNames::description() const
{
    return QStringLiteral("<%1 %2 '%3'>")
        .arg(QString::fromLatin1(m_document.metaObject()->className()),
             QStringLiteral("0x%1").arg(quintptr(&m_document), 0, 16), displayName());
}
