#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QAction;
class QObject;

// The text comparison settings the Develop menu offers: the context lines
// kept around folded unchanged lines, the algorithm, the time limit, whether
// a text shows before its comparison ends and whether interim results show.
// They live in the user defaults; the algorithm, the time limit and the
// interim results are read as a document's difference options have them.
class TSTextComparisonDevelopSettings
{
public:
    static inline const QString DisabledTimeoutTitle = QStringLiteral("Disabled");
    // The algorithms offered, in tag order.
    static const QStringList &availableAlgorithms();

    explicit TSTextComparisonDevelopSettings(QVariantMap differenceOptions);

    static qint64 selectedLineFoldingNumberOfContextLines();
    // -1 when the algorithm of the options is none of the available ones.
    qint64 selectedAlgorithmTag() const;
    qint64 selectedDiffingTimeoutTag() const;
    static bool showTextInitiallyEnabled();
    bool showInterimResultsEnabled() const;

    // The menu items' commands; the first three take the sender's tag.
    static void selectLineFoldingContext(QObject *sender);
    static void selectDiffingAlgorithm(QObject *sender);
    static void selectDiffingTimeout(QObject *sender);
    static void toggleShowTextInitially();
    void toggleShowInterimResults() const;

    // Sets the check mark of one of these items (and titles the disabled
    // time limit); other items are left as they are.
    void markMenuItem(QAction *item, const QByteArray &action, qint64 tag) const;

private:
    QVariantMap m_differenceOptions;
};
