// Opening a side of the comparison in the user's text editor, at the place
// of the pane's insertion point in the file's own text.

#include "TSTextScopeViewController.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSTextLayoutMarkerController.h"
#include "VLComparisonIndex.h"
#include "VLStringLineRanges.h"
#include "VLTextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Opens one side of the comparison in an external editor, with the line, column and length of the
// pane's selection. Two questions may come first: one to save unsaved changes, then one that warns
// when the side's text is normalized or filtered. Both sheets are asynchronous, so the rest of the
// work runs in callbacks that check whether the controller still exists. The position is then
// mapped from the pane's text back to the raw text of the file, and a signal carries the file's
// URL and position to whoever opens the editor.
std::shared_ptr<TSPlainTextRep> editorPlainTextOf(TSObjectController &controller)
{
    return std::dynamic_pointer_cast<TSPlainTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
}

} // namespace

void TSTextScopeViewController::openEditorA(QObject *)
{
    openEditorForComparisonIndex(VLComparisonIndexAKey);
}

void TSTextScopeViewController::openEditorB(QObject *)
{
    openEditorForComparisonIndex(VLComparisonIndexBKey);
}

// Finds the pane whose selection stands for a side. A unified layout has one pane for both sides,
// so the first pane is returned whatever the key; value(0) gives null rather than failing when the
// list is empty. Otherwise the keys must match exactly, and null means that no pane shows this
// side.
TSTextViewController *TSTextScopeViewController::textViewControllerForComparisonIndex(const QString &comparisonIndex) const
{
    if (!m_detailViewController)
        return nullptr;
    const QList<TSTextViewController *> panes = m_detailViewController->textViewControllers();
    if (m_detailViewController->isUnifiedLayout())
        return panes.value(0);
    for (TSTextViewController *pane : panes) {
        if (pane->comparisonIndex() == comparisonIndex)
            return pane;
    }
    return nullptr;
}

// Runs the checks in order, unsaved changes first and altered text second, and ends in
// reallyOpenEditorForComparisonIndex. The second check sits in a lambda so that it can run at once
// or after an asynchronous save.
void TSTextScopeViewController::openEditorForComparisonIndex(const QString &comparisonIndex)
{
    // The sheets and the save can outlive this controller, so the lambdas hold a guarded pointer
    // that turns null when it is destroyed.
    QPointer<TSTextScopeViewController> self(this);
    const auto proceed = [self, comparisonIndex](bool goOn) {
        if (!self || !goOn)
            return;
        // A key other than A's counts as B here, as it does in the position and file lookups
        // below.
        TSObjectController &side = comparisonIndex == VLComparisonIndexAKey ? self->m_dataController->plainTextRepControllerA()
                                                                              : self->m_dataController->plainTextRepControllerB();
        const auto text = editorPlainTextOf(side);
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        // Goes straight to the editor when there is no text to judge, when the text is neither
        // normalized nor filtered, or when the user has turned the message off.
        if (!text || !(text->isNormalized() || text->isFiltered()) || defaults.boolForKey(SuppressEditingNormalizedOrFilteredTextAlertKey)) {
            self->reallyOpenEditorForComparisonIndex(comparisonIndex);
            return;
        }
        auto *sheet = new QMessageBox(QMessageBox::Information, QString(),
                                      tr("Editing Normalized or Filtered Text"), QMessageBox::NoButton,
                                      self->isViewLoaded() ? self->view()->window() : nullptr);
        sheet->setObjectName(QStringLiteral("EditingNormalizedOrFilteredTextSheet"));
        sheet->setInformativeText(tr("You are trying to open a normalized or filtered text in the editor. The text in the "
                                     "editor will open an unfiltered and not normalized version and the selection may not be correct."));
        sheet->setCheckBox(new QCheckBox(tr("Do not show this message again"), sheet));
        QPushButton *edit = sheet->addButton(tr("Edit"), QMessageBox::AcceptRole);
        sheet->addButton(tr("Cancel"), QMessageBox::RejectRole);
        sheet->setDefaultButton(edit);
        sheet->setWindowModality(Qt::WindowModal);
        connect(sheet, &QMessageBox::finished, sheet, [self, sheet, edit, comparisonIndex] {
            // Closing the sheet without pressing Edit counts as Cancel, and the checkbox is then
            // ignored, so the message is only suppressed by someone who went on.
            if (sheet->clickedButton() != edit || !self)
                return;
            if (sheet->checkBox()->isChecked())
                PLUserDefaults::standardUserDefaults().setObject(true, SuppressEditingNormalizedOrFilteredTextAlertKey);
            self->reallyOpenEditorForComparisonIndex(comparisonIndex);
        });
        connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
        sheet->open();
    };
    TSFileArrayController *files = m_dataController->fileArrayController();
    // Either side counts, not just the one being opened: a change in B also holds back opening A.
    const bool unsaved = files && ((files->selectionA() && files->selectionA()->hasUnsavedChanges())
                                   || (files->selectionB() && files->selectionB()->hasUnsavedChanges()));
    if (!unsaved) {
        proceed(true);
        return;
    }
    auto *sheet = new QMessageBox(QMessageBox::Information, QString(), tr("Unsaved Changes"), QMessageBox::NoButton,
                                  isViewLoaded() ? view()->window() : nullptr);
    sheet->setObjectName(QStringLiteral("UnsavedChangesBeforeEditorSheet"));
    sheet->setInformativeText(tr("You have unsaved changes in one or both files. Please save them before opening the editor."));
    sheet->addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *save = sheet->addButton(tr("Save and Open Editor"), QMessageBox::AcceptRole);
    sheet->setDefaultButton(save);
    sheet->setWindowModality(Qt::WindowModal);
    // The document may close while the sheet is up, so it is guarded as well; if it has gone,
    // nothing is saved and no editor opens.
    QPointer<TSDocument> owner(document());
    connect(sheet, &QMessageBox::finished, sheet, [sheet, save, owner, proceed] {
        if (sheet->clickedButton() != save || !owner) {
            proceed(false);
            return;
        }
        // The editor step waits for the save to report its result. A failed save passes false, and
        // proceed then stops.
        owner->saveDocument([proceed](bool saved) { proceed(saved); });
    });
    connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

// Turns the pane's selection into a line, column and length in the raw text. The steps are: read
// the selection, replace it by the selected change if the caret rests at the start, clamp it, then
// map it through the marker under it. Without a text view or plain text it returns early, and the
// caller still opens the file with what the result holds by then.
TSTextScopeViewController::OriginalSelection
TSTextScopeViewController::originalSelectedPositionForComparisonIndex(const QString &comparisonIndex) const
{
    OriginalSelection result;
    TSTextViewController *pane = textViewControllerForComparisonIndex(comparisonIndex);
    VLTextView *textView = pane ? pane->textView() : nullptr;
    if (!textView)
        return result;
    const VLUInteger textLength = VLUInteger(textView->string().size());
    VLRange selection = textView->selectedRange();
    // Markers keep separate ranges for the unified text and the other panes. The member pointer
    // picks the one that matches this pane's coordinates, and the same one must serve for the
    // lookup and the offset below.
    const TSTextLayoutMarkerRangeSelector selector =
        pane->comparisonIndex() == VLComparisonIndexUnifiedKey ? &TSTextLayoutMarker::mergedUnifiedRange : &TSTextLayoutMarker::mergedRange;
    // A caret at the start of the text (after the padding line feed) stands for the selected change.
    if (selection.location == 1 && selection.length == 0) {
        TSArrayController *changes = pane->changeSelectionController();
        const std::optional<QVariantList> selected = changes ? changes->selectedObjects() : std::nullopt;
        const auto change = selected && !selected->isEmpty() ? selected->first().value<TSTextLayoutMarkerPair::Pointer>() : nullptr;
        const TSTextLayoutMarker::Pointer marker =
            change ? (comparisonIndex == VLComparisonIndexAKey ? change->markerA() : change->markerB()) : nullptr;
        // The length changes along with the location, so the editor is asked to select the whole
        // change.
        if (marker)
            selection = ((*marker).*selector)();
    }
    VLUInteger location = selection.location;
    result.length = selection.length;
    // With a text of 100 characters, a location of 120 becomes 100 and the length 0; a location of
    // exactly 100, the end of the text, is kept.
    if (location > textLength) {
        location = textLength;
        result.length = 0;
    }
    TSTextLayoutMarkerController *markers = pane->layoutMarkerController();
    const TSTextLayoutMarker::Pointer marker = markers ? markers->layoutMarkerAtLocation(location, comparisonIndex, true, selector) : nullptr;
    TSObjectController &side = comparisonIndex == VLComparisonIndexAKey ? m_dataController->plainTextRepControllerA()
                                                                          : m_dataController->plainTextRepControllerB();
    const auto text = editorPlainTextOf(side);
    if (!text)
        return result;
    const QString &raw = text->rawMergedText();
    VLUInteger rawLocation = 0;
    if (marker) {
        // With the flag off, mergedRange gives the marker's start in the raw text. The flag is put
        // back before the next use, because the marker is shared with the layout and the offset
        // below needs the pane's coordinates again.
        const bool mutated = marker->returnsMutatedRanges();
        marker->setReturnsMutatedRanges(false);
        const VLUInteger start = marker->mergedRange().location;
        marker->setReturnsMutatedRanges(mutated);
        // Keeps the distance from the marker's start. If the marker starts at 50 in the pane and
        // at 42 in the raw text, a caret at 53 maps to 42 + (53 - 50) = 45.
        rawLocation = start + (location - ((*marker).*selector)().location);
    } else {
        // Without a marker only the leading padding line feed is taken off, so 1 becomes 0.
        // Location 0 stays as it is, since subtracting would go below the start.
        rawLocation = text->returnsMutatedString() && location > 0 ? location - 1 : location;
    }
    // The pane's text can be longer than the raw text, so the offset is held to the raw end before
    // the line is looked up.
    rawLocation = std::min<VLUInteger>(rawLocation, VLUInteger(raw.size()));
    getLine(raw, &result.line, &result.column, rawLocation);
    return result;
}

void TSTextScopeViewController::reallyOpenEditorForComparisonIndex(const QString &comparisonIndex)
{
    TSFileArrayController *files = m_dataController->fileArrayController();
    const std::shared_ptr<TSFile> file =
        files ? (comparisonIndex == VLComparisonIndexAKey ? files->selectionA() : files->selectionB()) : nullptr;
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    // The user's own file: the data URL may name the private copy the comparison reads.
    const QUrl shown = resource ? resource->displayURL() : QUrl();
    // A display URL that is not a local file falls back to the data URL. With no resource both
    // stay empty, and the check below beeps instead of asking for an editor.
    const QUrl url = shown.isLocalFile() ? shown : resource ? resource->dataURL() : QUrl();
    if (!url.isValid() || url.isEmpty()) {
        QApplication::beep();
        return;
    }
    const OriginalSelection position = originalSelectedPositionForComparisonIndex(comparisonIndex);
    emit externalEditorRequested(url, position.line, position.column, position.length);
}
