/*
 * Checks how the scope data controller turns selections, differences and load reports into state
 * descriptors. Registering a file list fills the first descriptor and hands the files to the data
 * observer. The tests then call the observer's callbacks by hand, with chosen status numbers,
 * instead of waiting for real loading. An accepted report replaces the descriptor with a changed
 * copy and updates the interface once; an ignored one leaves both alone.
 */
#include "../Document/DocumentTestSupport.h"
#include "../Document/ScopeDataObserverTestSupport.h"

#include "TSScopeDataController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Counts the interface updates and keeps the descriptor each one saw.
class RecordingDataController : public TSScopeDataController
{
public:
    using TSScopeDataController::TSScopeDataController;
    // These pointers do not own the descriptors. The tests use only their number, so that an old
    // entry is never followed after its descriptor was replaced.
    QList<const TSScopeStateDescriptor *> updates;
    void updateUserInterfaceToReflectCurrentState() override { updates.append(currentStateDescriptor()); }
};

// Two or three listed files of a test document, and a data controller that loads the observed test type.
struct ControllerFixture
{
    // Members are destroyed in reverse order, so the folder on disk outlives the document, the
    // file list and the controller that use its files.
    QTemporaryDir folder;
    TestDocument document;
    TSFileArrayController files;
    RecordingDataController controller{nullptr};

    explicit ControllerFixture(int count = 2)
    {
        // The document is set before the files are added, so the list already belongs to it when
        // its contents change.
        files.setDocument(&document);
        QStringList paths;
        for (int index = 0; index < count; ++index) {
            paths << folder.filePath(QStringLiteral("file%1.txt").arg(index));
            writeFile(paths.last(), "text\n");
        }
        files.addObjects(resourcesForPaths(paths));
        // Set before a test registers the file list, so that the observer knows its type when the
        // first files reach it.
        controller.dataObserver().setFileDataType(kObservedType);
    }
    // Takes the controller off the file list while both still exist.
    ~ControllerFixture() { controller.setFileArrayController(nullptr); }
    std::shared_ptr<TSFile> at(int index) const { return files.arrangedObjects().at(index); }
};

TEST(ScopeDataControllerTest, RegisteringAFileListWithAPairMakesOneDescriptorAtOnce)
{
    ControllerFixture f;
    f.controller.setFileArrayController(&f.files);
    // Selection A, selection B and the difference all arrive with the registration, yet they must
    // cause one update and not one each.
    ASSERT_EQ(f.controller.updates.size(), 1);
    const TSScopeStateDescriptor *state = f.controller.currentStateDescriptor();
    EXPECT_EQ(state->selectionA, f.files.selectionA());
    EXPECT_EQ(state->selectionB, f.files.selectionB());
    EXPECT_EQ(state->difference.lock(), f.files.difference());
    EXPECT_EQ(f.controller.dataObserver().fileA(), f.files.selectionA());
    EXPECT_EQ(f.controller.dataObserver().difference(), f.files.difference());
    // No difference data has been reported at this point, although the descriptor already refers
    // to the difference.
    EXPECT_FALSE(state->hasDifference());
}

TEST(ScopeDataControllerTest, SameFileOnBothSidesLeavesBEmpty)
{
    ControllerFixture f;
    // The selection is made before registering, so the controller meets the doubled file in its
    // very first state.
    f.files.compoundSetSelection(f.at(0), f.at(0), false);
    f.controller.setFileArrayController(&f.files);
    ASSERT_NE(f.controller.currentStateDescriptor(), nullptr);
    EXPECT_EQ(f.controller.currentStateDescriptor()->selectionB, nullptr);
}

TEST(ScopeDataControllerTest, NewDifferenceForTheSamePairKeepsTheDataWithoutUpdate)
{
    ControllerFixture f;
    f.controller.setFileArrayController(&f.files);
    const auto dataB = std::make_shared<ObservedRep>();
    // Plays the part of the observer reporting loaded data for side B.
    f.controller.dataObserverStatusDidUpdateForFile(f.controller.dataObserver(), 2, dataB, f.at(1),
                                                    QStringLiteral("B"));
    const qsizetype updates = f.controller.updates.size();

    // The descriptor refers to the difference weakly, so this local pointer keeps the replacement
    // alive for the checks below.
    const auto replacement = TSDifference::make(f.at(0), f.at(1), nullptr, nullptr, {});
    f.controller.differenceDidChange(replacement);
    // The pair is the same and its loaded data still holds, so the new difference is swapped in
    // quietly and no redraw is asked for.
    EXPECT_EQ(f.controller.updates.size(), updates);
    EXPECT_EQ(f.controller.currentStateDescriptor()->difference.lock(), replacement);
    EXPECT_EQ(f.controller.currentStateDescriptor()->dataB, dataB);
    EXPECT_EQ(f.controller.dataObserver().difference(), replacement);
}

TEST(ScopeDataControllerTest, ReportsBecomeCopiesWithTheirData)
{
    ControllerFixture f;
    f.controller.setFileArrayController(&f.files);
    TSScopeDataObserver &observer = f.controller.dataObserver();
    const auto data = std::make_shared<ObservedRep>();
    const auto differenceData = std::make_shared<ObservedRep>();

    struct Row
    {
        const char *name;
        std::function<void()> report;
        bool updates;
        std::function<bool(const TSScopeStateDescriptor &)> holds;
    };
    // The rows share one controller and their order matters. The first leaves difference data in
    // the state, so the second can show that a file report does not carry it along. Rows that must
    // change nothing have no check of their own.
    const Row rows[] = {
        {"difference data, status 3, marks the document loaded",
         [&] {
             f.controller.dataObserverStatusDidUpdateForDifference(observer, 3, differenceData, f.files.difference());
         },
         true,
         [&](const TSScopeStateDescriptor &s) {
             return s.differenceData == differenceData && f.document.hasLoadedInitially();
         }},
        {"file data, status 2, side B: data B and no difference data",
         [&] { f.controller.dataObserverStatusDidUpdateForFile(observer, 2, data, f.at(1), QStringLiteral("B")); },
         true, [&](const TSScopeStateDescriptor &s) { return s.dataB == data && !s.hasDifference(); }},
        {"file status 4 changes nothing",
         [&] { f.controller.dataObserverStatusDidUpdateForFile(observer, 4, nullptr, f.at(0), QStringLiteral("A")); },
         false, nullptr},
        {"file status 6 is dropped, nothing thrown",
         [&] { f.controller.dataObserverStatusDidUpdateForFile(observer, 6, data, f.at(0), QStringLiteral("A")); },
         false, nullptr},
        {"difference status 0 changes nothing",
         [&] { f.controller.dataObserverStatusDidUpdateForDifference(observer, 0, nullptr, f.files.difference()); },
         false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TSScopeStateDescriptor *before = f.controller.currentStateDescriptor();
        const qsizetype updates = f.controller.updates.size();
        row.report();
        EXPECT_EQ(f.controller.updates.size(), updates + (row.updates ? 1 : 0));
        if (!row.updates) {
            EXPECT_EQ(f.controller.currentStateDescriptor(), before);
            // Must come before the call to holds, which is empty in these rows; calling an empty
            // std::function throws.
            continue;
        }
        EXPECT_NE(f.controller.currentStateDescriptor(), before) << "a copy, not the same descriptor";
        // Looks at the current descriptor, the copy made by this row's report, and not at the one
        // saved before it.
        EXPECT_TRUE(row.holds(*f.controller.currentStateDescriptor()));
    }
}

TEST(ScopeDataControllerTest, RemovingObservationsTwiceIsHarmlessAndStopsFollowing)
{
    // Three files make it possible to select a pair other than the first two after the
    // observations are gone.
    ControllerFixture f(3);
    f.controller.setFileArrayController(&f.files);
    f.controller.removeObservations();
    f.controller.removeObservations();
    const qsizetype updates = f.controller.updates.size();
    f.files.compoundSetSelection(f.at(1), f.at(2), false);
    EXPECT_EQ(f.controller.updates.size(), updates);
    // Only the following has stopped; the controller still knows its file list.
    EXPECT_EQ(f.controller.fileArrayController(), &f.files);
}

TEST(ScopeDataControllerTest, BaseAnswersTheFolderDataType)
{
    RecordingDataController controller(nullptr);
    // The observed type is offered both as the type and in the list, and still the base class
    // answers with the folder type. The recording class overrides only the interface update, so
    // this is the base behaviour.
    EXPECT_EQ(controller.dataObserverUseDataType(controller.dataObserver(), kObservedType, {kObservedType}),
              QStringLiteral("app.tessellarium.filesystemitem.tsfilesystemitemrep"));
}

} // namespace
