#pragma once

#include <QString>

class TSDocument;

// What a document is called: its display name (from the subclass, cached),
// its label, its subtitle and the name exports start from. Owned by its
// document; main thread only.
class TSDocumentNames
{
public:
    explicit TSDocumentNames(TSDocument &document);

    QString displayName() const;
    // The argument is not used: the name is always ourDocumentDisplayName().
    void setDisplayName(const QString &ignored);
    void updateDocumentDisplayName();
    const QString &label() const { return m_label; }
    void setLabel(const QString &label);
    QString localizedDocumentType() const;
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    void clearSubtitle();
    QString description() const;
    // The name an export, a print job or a shared page starts from: the
    // display name and, for a text comparison, its change summary.
    QString generatedFileName() const;

private:
    TSDocument &m_document;
    mutable QString m_displayName;
    QString m_subtitle;
    bool m_hasSubtitle = false;
    QString m_label;
};
