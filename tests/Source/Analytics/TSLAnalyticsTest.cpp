/*
 * Calls the shared analytics object and checks what arrives at a recording sink: event names,
 * properties, value types, counters and flushes. The fixture creates the sink, hands it to the
 * shared client and starts the facade; a test then makes its calls and reads the sink back.
 * Facade, client and user defaults are process-wide, so their state outlives a test unless it is
 * reset. Settings written before the start decide how a launch behaves, while later writes to the
 * same keys exercise the facade's reaction to a change.
 */
#include <TSLAnalytics.h>
#include <TSLAnalyticsClient.h>
#include <TSLRecordingAnalyticsSink.h>

#include <PLUserDefaults.h>
#include <TSCLISerializedDiffInvocation.h>
#include <TSDataType.h>
#include <VLProcessInformation.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test launches the facade afresh with the two settings as given and a
// recording sink under the client.
class TSLAnalyticsTest : public ::testing::Test
{
protected:
    // Both arguments are stored as "disabled" flags, so the defaults mean that events flow and
    // diagnostics stay off. A test may launch several times; the sink stays the same object
    // throughout.
    void launch(bool analyticsDisabled = false, bool diagnosticsDisabled = true)
    {
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        // The reset precedes the two writes because a started facade can answer a write to either
        // key with a change event, as the switch tests below show.
        TSLAnalytics::sharedAnalytics().resetForTesting();
        defaults.setObject(analyticsDisabled, TSLAnalytics::DisableAnalyticsKey);
        defaults.setObject(diagnosticsDisabled, TSLAnalytics::DisableDiagnosticsKey);
        // The sink has to be in place before the start, which can send events itself, such as the
        // user defaults summary.
        TSLAnalyticsClient::shared().setSink(sink);
        TSLAnalytics::sharedAnalytics().start();
        // Drops whatever the start sent, so tests can count events from zero. The quit test also
        // expects exactly one flush after each of its four launches on this one sink.
        sink->clear();
    }

    // Takes the sink away from the client, which would otherwise go on recording into it after the
    // test. The stored settings are not restored, so a test that skips launch() inherits the
    // values of an earlier one.
    void TearDown() override
    {
        TSLAnalytics::sharedAnalytics().resetForTesting();
        TSLAnalyticsClient::shared().setSink(nullptr);
    }

    TSLAnalytics &analytics() { return TSLAnalytics::sharedAnalytics(); }
    // Needs at least one recorded event, as last() has no answer for an empty list. Absent
    // properties come back as an empty map, so a test that must tell the two apart reads the event
    // itself.
    QVariantMap lastProperties() const { return sink->events().last().properties.value_or(QVariantMap()); }

    std::shared_ptr<TSLRecordingAnalyticsSink> sink = std::make_shared<TSLRecordingAnalyticsSink>();
};

// One facade call and the single event it must produce. Properties of std::nullopt demand an event
// that carries none at all, which is not the same as an empty map.
struct CatalogueRow
{
    const char *label;
    std::function<void(TSLAnalytics &)> call;
    QString event;
    // Property name to expected value; the value's type is checked too.
    std::optional<QVariantMap> properties;
};

} // namespace

// One launch serves the whole table, so a row must not depend on counters or on events of the rows
// before it.
TEST_F(TSLAnalyticsTest, catalogueSendsExactNamesPropertiesAndTypes)
{
    launch();
    // The number types are part of the expectation: quint64(3) wants an unsigned count, qint64(12)
    // a signed one, and "3" a text. Sizes are whole units of 1,024 bytes, rounded down: 1023 /
    // 1024 gives 0 and 2048 / 1024 gives 2.
    const std::vector<CatalogueRow> rows = {
        {"first run", [](TSLAnalytics &a) { a.trackFirstRun(); }, "App FirstStarted", std::nullopt},
        {"getting started", [](TSLAnalytics &a) { a.trackEndGettingStarted(false); }, "GettingStarted Ended",
         QVariantMap{{"Getting Started Completed", false}}},
        {"merge save", [](TSLAnalytics &a) { a.trackMergeSaveOfScope("Image"); }, "MergeDocument Saved",
         QVariantMap{{"Scope", "Image"}}},
        {"custom changeset", [](TSLAnalytics &a) { a.trackCustomChangesetWithTypeA("Branch", "Tag"); },
         "Changeset Opened", QVariantMap{{"Type A", "Branch"}, {"Type B", "Tag"}}},
        {"unsupported, absent texts",
         [](TSLAnalytics &a) { a.trackUnsupportedFileWithUTI(std::nullopt, std::nullopt); }, "File Unsupported",
         QVariantMap{{"UTI", "N/A"}, {"Extension", "N/A"}}},
        {"print to PDF", [](TSLAnalytics &a) { a.trackPrint("NSPrintSaveJob"); }, "Document Printed",
         QVariantMap{{"Kind", "Export as PDF"}}},
        {"print dialog", [](TSLAnalytics &a) { a.trackPrint("NSPrintSpoolJob"); }, "Document Printed",
         QVariantMap{{"Kind", "Print Dialog"}}},
        {"export", [](TSLAnalytics &a) { a.trackExport("public.patch-file"); }, "Document Printed",
         QVariantMap{{"Kind", "File Export"}, {"UTI", "public.patch-file"}}},
        {"sharing", [](TSLAnalytics &a) { a.trackSharing("Mail"); }, "Document Shared",
         QVariantMap{{"Kind", "Sharing"}, {"Service", "Mail"}}},
        {"integration", [](TSLAnalytics &a) { a.trackIntegrationTool("Script", "/tmp/x.sh"); }, "Integration Changed",
         QVariantMap{{"Script", "/tmp/x.sh"}}},
        {"welcome", [](TSLAnalytics &a) { a.trackWelcomeView("Recents"); }, "Welcome Shown",
         QVariantMap{{"Welcome View", "Recents"}}},
        {"file properties", [](TSLAnalytics &a) { a.trackShowFileProperties(); }, "FileProperties Shown", std::nullopt},
        {"file history", [](TSLAnalytics &a) { a.trackFileHistoryShown(true); }, "FileHistory Shown",
         QVariantMap{{"Shown", true}}},
        {"history details", [](TSLAnalytics &a) { a.trackShowHistoryCommitDetailsFrom("Merge Shelf"); },
         "HistoryCommitDetails Shown", QVariantMap{{"Source", "Merge Shelf"}}},
        {"collapse", [](TSLAnalytics &a) { a.trackCollapseUnchangedLines(); }, "UnchangedLines Collapsed",
         std::nullopt},
        {"expand", [](TSLAnalytics &a) { a.trackExpandUnchangedLines(true); }, "UnchangedLines Expanded",
         QVariantMap{{"Partial", true}}},
        {"edit", [](TSLAnalytics &a) { a.trackEditOfSide("A", "org.gnome.TextEditor"); }, "TextFile Edit",
         QVariantMap{{"Side", "A"}, {"Tool", "org.gnome.TextEditor"}}},
        {"repositories: a number", [](TSLAnalytics &a) { a.trackRecentRepositoriesWithCount(3); }, "Repositories Shown",
         QVariantMap{{"Recent Repository Count", quint64(3)}}},
        {"repository detail: a text", [](TSLAnalytics &a) { a.trackRepositoryDetailWithRecentsCount(3); },
         "RepositoryDetail Shown", QVariantMap{{"Recent Count", "3"}}},
        {"commit details", [](TSLAnalytics &a) { a.trackCommitDetailsShown(); }, "CommitDetails Shown", std::nullopt},
        {"common comparison", [](TSLAnalytics &a) { a.trackCommonComparison("Branch", "main"); }, "Comparison Opened",
         QVariantMap{{"Type", "Branch"}, {"Subtype", "main"}}},
        {"base comparison", [](TSLAnalytics &a) { a.trackShowBaseComparison(); }, "BaseComparison Shown", std::nullopt},
        {"lookup commit", [](TSLAnalytics &a) { a.trackLookupCommitShown(false); }, "LookupCommit Shown",
         QVariantMap{{"Potential Clipboard Hash", false}}},
        {"image mode", [](TSLAnalytics &a) { a.trackImageComparisonMode("Split"); }, "ImageComparisonMode Set",
         QVariantMap{{"Mode", "Split"}}},
        {"zoom mode", [](TSLAnalytics &a) { a.trackImageZoomMode("Fit"); }, "ImageZoomMode Set",
         QVariantMap{{"Mode", "Fit"}}},
        {"alignment", [](TSLAnalytics &a) { a.trackImageAlignment("Automatic"); }, "ImageAlignment Set",
         QVariantMap{{"Image Alignment", "Automatic"}}},
        {"folder comparison: signed", [](TSLAnalytics &a) { a.trackFolderComparison(12); },
         "FolderComparison Completed", QVariantMap{{"Total Items", qint64(12)}}},
        {"folder confirmation: 1,023 bytes is 0 KB",
         [](TSLAnalytics &a) { a.trackFolderConfirmationWithTotalCount(5, 1023); }, "FolderConfirmation Shown",
         QVariantMap{{"Item Count", quint64(5)}, {"Total Size (KB)", quint64(0)}}},
        {"folder confirmation: 2,048 bytes", [](TSLAnalytics &a) { a.trackFolderConfirmationWithTotalCount(1, 2048); },
         "FolderConfirmation Shown", QVariantMap{{"Item Count", quint64(1)}, {"Total Size (KB)", quint64(2)}}},
        {"analytics switch", [](TSLAnalytics &a) { a.trackAnalyticsEnabled(true); }, "Analytics Changed",
         QVariantMap{{"Enabled", true}}},
        {"diagnostics switch, stored misspelling", [](TSLAnalytics &a) { a.trackDiagnosticsEnabled(false); },
         "Disagnostics Changed", QVariantMap{{"Enabled", false}}},
        {"saved both sides", [](TSLAnalytics &a) { a.trackDocumentSaved("Comparison", true, true); }, "Document Saved",
         QVariantMap{{"Kind", "Comparison"}, {"Sides", "A & B"}}},
        {"saved no side", [](TSLAnalytics &a) { a.trackDocumentSaved("Merge", false, false); }, "Document Saved",
         QVariantMap{{"Kind", "Merge"}, {"Sides", "none"}}},
    };
    for (const CatalogueRow &row : rows) {
        // All rows fail on the same source lines, so the label is what tells them apart in the
        // output.
        SCOPED_TRACE(row.label);
        sink->clear();
        row.call(analytics());
        // Has to be an ASSERT, since first() below needs an event. A failure ends the whole test,
        // and the remaining rows are not run.
        ASSERT_EQ(sink->events().size(), 1);
        const auto event = sink->events().first();
        EXPECT_EQ(event.name, row.event);
        EXPECT_EQ(event.properties.has_value(), row.properties.has_value());
        // When either side has no properties there is nothing to dereference; a mismatch has
        // already been reported by the check above.
        if (!row.properties || !event.properties)
            continue;
        // The loop below walks the expected names only, so this comparison is what catches an
        // extra property. QMap keeps its keys sorted, so the order in which a row lists them does
        // not matter.
        EXPECT_EQ(event.properties->keys(), row.properties->keys());
        for (auto it = row.properties->begin(); it != row.properties->end(); ++it) {
            const QVariant sent = event.properties->value(it.key());
            // An expected byte array is compared as text, and its type is mapped to QString below
            // in the same way.
            const QVariant expected
                = it.value().typeId() == QMetaType::QByteArray ? QVariant(it.value().toString()) : it.value();
            EXPECT_EQ(sent, expected) << qPrintable(it.key());
            const int expectedType
                = it.value().typeId() == QMetaType::QByteArray || it.value().typeId() == QMetaType::Char
                ? QMetaType::QString
                : it.value().typeId();
            // Equality alone is not enough: QVariant converts between numeric types when
            // comparing, so qint64(3) equals quint64(3). Only the type id shows that a signed
            // value was sent for an unsigned one.
            EXPECT_EQ(sent.typeId(), expectedType) << qPrintable(it.key());
        }
    }
}

// The file counter grows by the number of sides saved: 2 for both, 1 for one side and 0 for none,
// so the three calls give 3. The document counter grows by one for each new document.
TEST_F(TSLAnalyticsTest, savingCountsFilesAndCreatingCountsDocuments)
{
    launch();
    analytics().trackDocumentSaved("Comparison", true, true);
    analytics().trackDocumentSaved("Comparison", false, true);
    analytics().trackDocumentSaved("Comparison", false, false);
    EXPECT_EQ(analytics().numberOfFilesSaved(), 3);

    const QVariantMap basic{{"Kind", "Comparison"}, {"Scope", "none"}, {"Resource Count", 0}};
    // Both maps hold "Scope": the extra "Text" must replace the basic "none", while "Creation" is
    // added and the other two pass through.
    analytics().trackNewDocument(basic, QVariantMap{{"Creation", "Open"}, {"Scope", "Text"}});
    EXPECT_EQ(analytics().numberOfDocumentsOpened(), 1);
    EXPECT_EQ(lastProperties(),
              (QVariantMap{{"Kind", "Comparison"}, {"Scope", "Text"}, {"Resource Count", 0}, {"Creation", "Open"}}))
        << "an extra property replaces a basic one";
    // Without extra properties the basic map must arrive exactly as given.
    analytics().trackNewDocument(basic, std::nullopt);
    EXPECT_EQ(lastProperties(), basic);
}

// The run time is sent in whole seconds with halves rounded up: 500 ms gives 1 and 2500 ms gives
// 3, where rounding halves to the even number would give 0 and 2.
TEST_F(TSLAnalyticsTest, quitReportsRoundedRunTimeCountsAndFlushes)
{
    // The clock moves on a little between setting the launch and quitting,
    // so every case sits just above a boundary or well below the next one.
    struct Row
    {
        qint64 milliseconds;
        // The case of 490 ms leaves 10 ms for the calls between setting the date and quitting; a
        // longer delay would reach 500 and round to 1.
        qint64 seconds;
    } rows[] = {{500, 1}, {490, 0}, {2500, 3}, {0, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.milliseconds);
        // Launching again for each row must also zero the counters: every row saves one file and
        // expects "Files Saved" to be 1, not a running total.
        launch();
        analytics().trackDocumentSaved("Merge", true, false);
        // Dating the launch back gives the wanted run time without waiting for it.
        analytics().setLaunchDate(QDateTime::currentDateTimeUtc().addMSecs(-row.milliseconds));
        analytics().trackAppQuit();
        ASSERT_EQ(sink->eventsNamed("Quit").size(), 1);
        const QVariantMap quit = *sink->eventsNamed("Quit").first().properties;
        EXPECT_EQ(quit.value("App Run Time"), QVariant(qint64(row.seconds)));
        // Checked apart from the value, because the comparison above would accept another integer
        // type.
        EXPECT_EQ(quit.value("App Run Time").typeId(), QMetaType::LongLong);
        EXPECT_EQ(quit.value("Files Saved"), QVariant(qint64(1)));
        EXPECT_EQ(quit.value("Documents Opened"), QVariant(qint64(0)));
        EXPECT_EQ(sink->flushCount(), 1);
    }
}

// The counters are kept whether or not events are sent, so they still read 1 at the end although
// the sink stays empty.
TEST_F(TSLAnalyticsTest, analyticsOffAtLaunchDropsEverythingButStillCounts)
{
    launch(true);
    analytics().trackFirstRun();
    analytics().trackDocumentSaved("Comparison", true, false);
    analytics().trackNewDocument({}, std::nullopt);
    // Enabling analytics in mid-run has no effect when the launch began with it disabled. The next
    // test shows the other case: after a launch with analytics on, opting out and in again takes
    // effect at once.
    PLUserDefaults::standardUserDefaults().setObject(false, TSLAnalytics::DisableAnalyticsKey);
    analytics().trackFirstRun();
    EXPECT_TRUE(sink->events().isEmpty()) << "the change event and later ones wait for the next launch";
    EXPECT_EQ(analytics().numberOfFilesSaved(), 1);
    EXPECT_EQ(analytics().numberOfDocumentsOpened(), 1);
}

// "Enabled" is the inverse of the stored setting: writing true to the disable key reports false,
// and writing false reports true.
TEST_F(TSLAnalyticsTest, theChangeEventComesBeforeOptingOutAndAfterOptingIn)
{
    launch();
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    // The opt-out must be reported before sending stops, or this event would be dropped along with
    // the later ones.
    defaults.setObject(true, TSLAnalytics::DisableAnalyticsKey);
    analytics().trackFirstRun();
    // Repeats the stored value. If it counted as a change, there would be a third event or a
    // misplaced one.
    defaults.setObject(true, TSLAnalytics::DisableAnalyticsKey);
    defaults.setObject(false, TSLAnalytics::DisableAnalyticsKey);
    ASSERT_EQ(sink->events().size(), 2)
        << "nothing passes while opted out, and setting the same value again is no change";
    EXPECT_EQ(sink->events()[0].name, "Analytics Changed");
    EXPECT_EQ(sink->events()[0].properties, (QVariantMap{{"Enabled", false}}));
    EXPECT_EQ(sink->events()[1].properties, (QVariantMap{{"Enabled", true}}));
}

// Analytics stays on throughout, so both events can pass while diagnostics is switched off and on
// again. This launch turns diagnostics on, which makes the first write a real change.
TEST_F(TSLAnalyticsTest, diagnosticsSwitchSendsItsEventAroundStoppingAndStarting)
{
    launch(false, false);
    PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
    defaults.setObject(true, TSLAnalytics::DisableDiagnosticsKey);
    defaults.setObject(false, TSLAnalytics::DisableDiagnosticsKey);
    const auto events = sink->eventsNamed("Disagnostics Changed");
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].properties, (QVariantMap{{"Enabled", false}}));
    EXPECT_EQ(events[1].properties, (QVariantMap{{"Enabled", true}}));
}

// Does not use launch(), which clears the sink after the start and would throw away the very event
// checked here.
TEST_F(TSLAnalyticsTest, userDefaultsSummaryIsSentUnchangedAtStart)
{
    const QVariantMap summary{{"Terminal App", ""}, {"Software Update", false}, {"Text Theme", "GitHub"}};
    // The provider is installed before the reset, so the test relies on resetForTesting() keeping
    // it.
    analytics().setUserDefaultsSummaryProvider([summary] { return summary; });
    TSLAnalytics::sharedAnalytics().resetForTesting();
    TSLAnalyticsClient::shared().setSink(sink);
    PLUserDefaults::standardUserDefaults().setObject(false, TSLAnalytics::DisableAnalyticsKey);
    analytics().start();
    // Since the provider outlives a reset, it is removed here, or later launches would send the
    // summary too. Doing so ahead of the ASSERT means a failure cannot leave it installed.
    analytics().setUserDefaultsSummaryProvider(nullptr);
    ASSERT_EQ(sink->eventsNamed("UserDefaults").size(), 1);
    EXPECT_EQ(sink->eventsNamed("UserDefaults").first().properties, summary);
}

// Launch properties form a base layer that is merged into every event, even one that has no
// properties of its own, such as the first run.
TEST_F(TSLAnalyticsTest, launchPropertiesLieUnderEveryLaterEventsOwn)
{
    launch();
    analytics().setLaunchProperties({{"Sandboxed", "NO"}, {"Welcome View", "launch"}});
    analytics().trackFirstRun();
    EXPECT_EQ(lastProperties(), (QVariantMap{{"Sandboxed", "NO"}, {"Welcome View", "launch"}}));
    // The event's own property of the same name wins.
    analytics().trackWelcomeView(QStringLiteral("Recents"));
    EXPECT_EQ(lastProperties().value("Sandboxed"), QVariant("NO"));
    EXPECT_EQ(lastProperties().value("Welcome View"), QVariant("Recents"));
    // A new launch starts without them.
    launch();
    analytics().trackFirstRun();
    // Reads the event directly because lastProperties() would turn absent properties into an empty
    // map and hide the difference.
    EXPECT_EQ(sink->events().last().properties, std::nullopt);
}

// The data type selects "Kind" and the name under which the size is sent; the resource's flags
// select "File Type" and decide which details are left out.
TEST_F(TSLAnalyticsTest, resourceReadPropertiesFollowDataTypeAndFileType)
{
    launch();
    // The two flags mark a temporary file and dynamic content, in that order; with both false the
    // resource counts as a regular file.
    const TSLAnalyticsResource regular{"File Open", false, false, "public.plain-text", "txt"};
    const TSLAnalyticsResource temporary{"Git", true, false, "public.png", "png"};
    struct Row
    {
        const char *label;
        TSLAnalyticsResource resource;
        QString dataType;
        QVariantMap expected;
    };
    // Every row passes the size 40, so the expected maps show where it ends up: characters,
    // pixels, folder items or nowhere. Temporary text loses its size while a temporary image keeps
    // it. "Extension" is expected for the regular text alone; the unknown data type gets neither
    // that, a kind nor a size, although its resource is the same.
    const Row rows[] = {
        {"regular text",
         regular,
         TSDataTypeTextPlain,
         {{"Origin", "File Open"},
          {"File Type", "Regular File"},
          {"UTI", "public.plain-text"},
          {"Character Size", quint64(40)},
          {"Extension", "txt"},
          {"Kind", "Text"}}},
        {"temporary text",
         TSLAnalyticsResource{"Git", true, false, "public.plain-text", "txt"},
         TSDataTypeTextNormalized,
         {{"Origin", "Git"}, {"File Type", "Temporary File"}, {"UTI", "public.plain-text"}, {"Kind", "Text"}}},
        {"temporary image keeps its pixel size",
         temporary,
         TSDataTypeCoreImage,
         {{"Origin", "Git"},
          {"File Type", "Temporary File"},
          {"UTI", "public.png"},
          {"Pixel Size", quint64(40)},
          {"Kind", "Image"}}},
        {"dynamic folder",
         TSLAnalyticsResource{"tsdiff", false, true, "public.folder", ""},
         TSDataTypeTSFileSystemItemRep,
         {{"Origin", "tsdiff"},
          {"File Type", "Dynamic Content"},
          {"UTI", "public.folder"},
          {"Folder Items", quint64(40)},
          {"Kind", "Folder"}}},
        {"other data type",
         regular,
         "app.tessellarium.other",
         {{"Origin", "File Open"}, {"File Type", "Regular File"}, {"UTI", "public.plain-text"}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        sink->clear();
        analytics().trackResource(row.resource, row.dataType, 40);
        ASSERT_EQ(sink->events().size(), 1);
        EXPECT_EQ(sink->events().first().name, "Resouce Read");
        // Comparing whole maps also proves that the omitted properties are really absent.
        EXPECT_EQ(lastProperties(), row.expected);
    }
}

TEST_F(TSLAnalyticsTest, invocationReportsCallerKindAndFirstItem)
{
    launch();
    QTemporaryDir folder;
    const QString file = folder.filePath("a.txt");
    // Creates an empty file, closed again when the temporary QFile is destroyed, so that the path
    // exists and can be recognised as a file.
    QFile(file).open(QIODevice::WriteOnly);
    // Keeps the order of the paths, which matters because the first one determines "Item Kind".
    auto listOf = [](const QStringList &paths) {
        TSCLISerializedFileList list;
        for (const QString &path : paths) {
            TSCLISerializedFile serialized;
            serialized.setFilePath(path);
            list.addFile(serialized);
        }
        return list;
    };

    TSCLISerializedDiffInvocation merge;
    TSCLISerializedMerge mergeRequest;
    // The same folder three times must count as 3: entries are counted, not distinct paths.
    mergeRequest.setFileList(listOf({folder.path(), folder.path(), folder.path()}));
    merge.setMerge(mergeRequest);
    analytics().trackInvocation(merge, VLProcessInformation::currentProcess());
    EXPECT_EQ(lastProperties().value("Kind"), "Merge");
    EXPECT_EQ(lastProperties().value("Item Kind"), "Folder");
    EXPECT_EQ(lastProperties().value("Item Count"), QVariant(quint64(3)));
    EXPECT_FALSE(lastProperties().value("Caller").toString().isEmpty());
    EXPECT_NE(lastProperties().value("Caller"), "N/A") << "the top-level process of this one has a name";

    TSCLISerializedDiffInvocation comparison;
    // The second path does not exist but is still counted, and the kind comes from the first.
    comparison.setFileList(listOf({file, folder.filePath("missing")}));
    // Without a process the caller is reported as "N/A" rather than left out.
    analytics().trackInvocation(comparison, nullptr);
    EXPECT_EQ(
        lastProperties(),
        (QVariantMap{{"Caller", "N/A"}, {"Kind", "Comparison"}, {"Item Count", quint64(2)}, {"Item Kind", "File"}}));

    // An invocation with neither a merge nor files still sends an event: it counts as a comparison
    // of 0 items, and "Item Kind" falls back to "N/A".
    TSCLISerializedDiffInvocation empty;
    analytics().trackInvocation(empty, nullptr);
    EXPECT_EQ(
        lastProperties(),
        (QVariantMap{{"Caller", "N/A"}, {"Kind", "Comparison"}, {"Item Count", quint64(0)}, {"Item Kind", "N/A"}}));

    // The earlier invocations left events behind, so the emptiness check needs a fresh sink.
    sink->clear();
    TSCLISerializedDiffInvocation changeset;
    changeset.setChangeset(TSCLISerializedChangeset());
    analytics().trackInvocation(changeset, nullptr);
    EXPECT_TRUE(sink->events().isEmpty()) << "a changeset request sends no \"Tsdiff Used\"";
}

// Looks for lost updates: an unprotected counter or event list would probably end below the exact
// totals. The calls run on worker threads, while the reads wait until those have ended.
TEST_F(TSLAnalyticsTest, countersAndEventsHoldUnderConcurrentCallers)
{
    launch();
    constexpr int threadCount = 4;
    constexpr int callsPerThread = 500;
    QList<QThread *> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.append(QThread::create([this] {
            for (int call = 0; call < callsPerThread; ++call) {
                analytics().trackDocumentSaved("Comparison", true, true);
                analytics().trackNewDocument({}, std::nullopt);
            }
        }));
    // The threads are started only after all of them exist, so that their work overlaps as much as
    // possible.
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        // Waiting comes before deleting because a QThread must not be destroyed while it runs; it
        // also ensures that the totals below are final.
        thread->wait();
        delete thread;
    }
    // Each pass saves two sides, so 2 * 4 * 500 gives 4000 files, and opens one document, giving
    // 2000. The 4000 events are one per call, with two calls in a pass.
    EXPECT_EQ(analytics().numberOfFilesSaved(), 2 * threadCount * callsPerThread);
    EXPECT_EQ(analytics().numberOfDocumentsOpened(), threadCount * callsPerThread);
    EXPECT_EQ(sink->events().size(), 2 * threadCount * callsPerThread);
}
