#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class TSDocument;

// The analytics facade's document operations: the document's properties
// that every document event shares, and the events that take a document.
// They live with the documents, since the facade sits below them. Main thread.
namespace TSLAnalyticsDocument {

// "Changeset", "Merge" or "Comparison".
QString kindStringOfDocument(const TSDocument &document);
// "Kind", "Scope" (the active scope's name, else "none") and "Resource Count".
QVariantMap basicPropertiesOfDocument(const TSDocument &document);
// "Document Created" with the basic properties and the extra ones laid over them.
void trackNewDocument(const TSDocument &document, const std::optional<QVariantMap> &properties);
// The "Creation" value of a document the controller made of this type with
// this parent (null for none).
QString creationValue(const QString &documentType, const TSDocument *parent);

} // namespace TSLAnalyticsDocument
