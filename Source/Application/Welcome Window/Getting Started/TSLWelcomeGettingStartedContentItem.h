#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// One page of the getting-started tour: what the tour's frame shows around
// it (title, description, bottom bar, sample and integration buttons) and the
// size of its container. A plain value, made once by tourItems() in the
// tour's fixed order; main thread only, like the tour itself.
class TSLWelcomeGettingStartedContentItem
{
public:
    static inline const QString RootIdentifier = QStringLiteral("TSLWelcomeGettingStartedRoot");
    static inline const QString CompareTextIdentifier = QStringLiteral("TSLWelcomeGettingStartedCompareText");
    static inline const QString MergeTextIdentifier = QStringLiteral("TSLWelcomeGettingStartedMergeText");
    static inline const QString CompareImageIdentifier = QStringLiteral("TSLWelcomeGettingStartedCompareImage");
    static inline const QString CompareFolderIdentifier = QStringLiteral("TSLWelcomeGettingStartedCompareFolder");
    static inline const QString CompareChangesetIdentifier = QStringLiteral("TSLWelcomeGettingStartedCompareChangeset");
    static inline const QString FileHistoryIdentifier = QStringLiteral("TSLWelcomeGettingStartedFileHistory");
    static inline const QString IntegrationIdentifier = QStringLiteral("TSLWelcomeGettingStartedIntegration");
    static inline const QString SubscribeIdentifier = QStringLiteral("TSLWelcomeGettingStartedSubscribe");

    TSLWelcomeGettingStartedContentItem() = default;
    TSLWelcomeGettingStartedContentItem(QString identifier, QString title, QString localizedDescription);

    // The nine pages in tour order: the intro, seven feature pages, the
    // newsletter. A page's index here is its segment tag in the frame.
    static QList<TSLWelcomeGettingStartedContentItem> tourItems();
    static QStringList contentIdentifiers();

    QString identifier;
    QString title;
    QString localizedDescription;
    // TSLExamplesController::ExampleType, or -1 for a page without sample.
    qint64 exampleDocumentType = -1;
    bool showsTitle = true;
    bool showsBottomBar = true;
    // Return presses the forward button.
    bool forwardButtonDefault = true;
    bool showsDetailView = true;
    bool showsIntegrationButton = false;
    QString forwardButtonTitle = QStringLiteral("Continue");
    double containerWidth = 640;
    double containerHeight = 360;

    bool showsSampleButton() const { return exampleDocumentType != -1; }
};
