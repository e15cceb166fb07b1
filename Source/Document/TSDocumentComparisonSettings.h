#pragma once

#include "TSTextFilter.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class TSDifference;
class TSDocument;

// The settings a document's files are compared and shown with: whether
// whitespace counts (with the one-time switch to ignoring it that a
// difference of only whitespace suggests), the content type its texts are
// coloured by, and the filter its texts are compared through. Owned by its
// document; main thread only.
class TSDocumentComparisonSettings : public QObject
{
    Q_OBJECT

public:
    explicit TSDocumentComparisonSettings(TSDocument &document);

    bool ignoringWhitespace() const { return m_ignoringWhitespace; }
    void setIgnoringWhitespace(bool ignoring) { m_ignoringWhitespace = ignoring; }
    bool hasConsideredIgnoringWhitespace() const { return m_hasConsideredIgnoringWhitespace; }
    // The options the document's file list gives every new difference.
    QVariantMap differenceOptions() const;
    // Content types are uniform type identifiers; empty means none.
    QString commonContentType() const;
    QString preferredContentType() const;
    const QString &rawPreferredContentType() const { return m_preferredContentType; }
    // Empty makes the choice automatic again.
    void setPreferredContentType(const QString &contentType);
    bool shouldHighlightSyntax() const;
    // The filter the document's texts are compared through; none by default.
    const TSTextFilterPtr &textFilter() const { return m_textFilter; }
    void setTextFilter(TSTextFilterPtr filter);

private:
    void documentMightConsiderIgnoringWhitespaceForDifference(const std::shared_ptr<TSDifference> &difference);

    TSDocument &m_document;
    bool m_ignoringWhitespace = false;
    bool m_hasConsideredIgnoringWhitespace = false;
    QString m_preferredContentType;
    TSTextFilterPtr m_textFilter;
    QMetaObject::Connection m_whitespaceSuggestion;
};
