/*
 * Builds the fixed list of tour pages from literal texts and per-page switches. tourItems() starts
 * each page from the header's defaults and changes what differs: the first and last pages are set
 * up by hand, those between go through gettingStartedFeatureItem(). contentIdentifiers() is
 * derived from the same list, so the two cannot disagree on pages or order. No state is kept; each
 * call builds new values.
 */
#include "TSLWelcomeGettingStartedContentItem.h"

#include <QStringList>

#include <utility>

TSLWelcomeGettingStartedContentItem::TSLWelcomeGettingStartedContentItem(QString identifier, QString title,
                                                                         QString localizedDescription)
    : identifier(std::move(identifier))
    , title(std::move(title))
    , localizedDescription(std::move(localizedDescription))
{
}

static TSLWelcomeGettingStartedContentItem gettingStartedFeatureItem(const QString &identifier, const QString &title,
                                                                     const QString &description, qint64 exampleType)
{
    // The switches and the 640 by 360 container stay at their defaults. 0 is a real sample type,
    // so "no sample" has to be -1: showsSampleButton() is true for 0 to 3 and false for -1.
    TSLWelcomeGettingStartedContentItem item(identifier, title, description);
    item.exampleDocumentType = exampleType;
    return item;
}

QList<TSLWelcomeGettingStartedContentItem> TSLWelcomeGettingStartedContentItem::tourItems()
{
    // The order of the append() calls is the order of the tour. CompareTextIdentifier has to come
    // straight after the intro, because the content view controller treats the step between those
    // two as entering and leaving the tour.
    QList<TSLWelcomeGettingStartedContentItem> items;

    TSLWelcomeGettingStartedContentItem intro(
        RootIdentifier, QStringLiteral("Welcome to Tessellarium"),
        QStringLiteral("The following pages give you a brief overview of what Tessellarium can do."));
    intro.showsTitle = false;
    intro.showsDetailView = false;
    intro.showsBottomBar = false;
    // Narrower than the default 640; the height stays at 360.
    intro.containerWidth = 460;
    items.append(intro);

    items.append(gettingStartedFeatureItem(
        CompareTextIdentifier, QStringLiteral("Compare Text"),
        QStringLiteral("Tessellarium compares two pieces of text and shows what has been deleted, added and changed."),
        0));
    items.append(gettingStartedFeatureItem(
        MergeTextIdentifier, QStringLiteral("Merge Text"),
        QStringLiteral("Tessellarium helps resolve conflicts in multiple versions of code or other text."), 1));
    items.append(gettingStartedFeatureItem(
        CompareImageIdentifier, QStringLiteral("Compare (and merge) Images"),
        QStringLiteral("Whether it is two assets of your development project or two versions of a photo, "
                       "Tessellarium helps you find exact differences."),
        2));
    items.append(gettingStartedFeatureItem(
        CompareFolderIdentifier, QStringLiteral("Compare entire folders"),
        QStringLiteral("If your files don\u2019t live in a source code management system, or you just need to "
                       "compare two sets of folders, Tessellarium has you covered."),
        3));
    // The -1 here and on the next two pages means they show no sample button.
    items.append(gettingStartedFeatureItem(
        CompareChangesetIdentifier, QStringLiteral("Inspect Changesets"),
        QStringLiteral("Tessellarium can show you entire source control changesets, coming from git, svn or other "
                       "tools. Use filters to see what you want to focus on."),
        -1));
    items.append(gettingStartedFeatureItem(
        FileHistoryIdentifier, QStringLiteral("Git File History"),
        QStringLiteral("Powerful integration with Git surfaces the entire history of files, allowing you to compare "
                       "any versions, either current or previous."),
        -1));
    items.append(gettingStartedFeatureItem(
        IntegrationIdentifier, QStringLiteral("Bring Tessellarium into your workflow"),
        QStringLiteral("Tessellarium has powerful integration options. It works with system technologies, source "
                       "code management systems, and many apps that you already use."),
        -1));

    TSLWelcomeGettingStartedContentItem subscribe(
        SubscribeIdentifier, QString(),
        QStringLiteral("We are continuously working to make the product better for you.\n"
                       "Subscribe to our newsletter to get a summary in your inbox, a few times a year."));
    subscribe.showsDetailView = false;
    subscribe.showsBottomBar = true;
    subscribe.forwardButtonTitle = QStringLiteral("Finish");
    // Return does not press Finish here, unlike on the pages before, where forwardButtonDefault
    // stays true.
    subscribe.forwardButtonDefault = false;
    items.append(subscribe);
    return items;
}

QStringList TSLWelcomeGettingStartedContentItem::contentIdentifiers()
{
    // Builds the whole tour just to read its identifiers, so a caller that needs them often does
    // better to keep the result.
    QStringList identifiers;
    for (const TSLWelcomeGettingStartedContentItem &item : tourItems())
        identifiers.append(item.identifier);
    return identifiers;
}
