/*
 * Hands side A's or side B's file to an external text editor at the line and column of the file's
 * own text that match the pane's insertion point. The way in is a chain of up to two window-modal
 * sheets, first for unsaved changes, then for normalized or filtered text; each goes on from its
 * finished signal, so the opening call returns before the user has answered. The chain ends by
 * choosing a URL, mapping the selection back to the raw text and emitting the scope's request
 * signal. Whether the command is offered at all is answered from what is already known of the
 * editor.
 */
#include "TSTextScopeExternalEditor.h"

#include "PLUserDefaults.h"
#include "TSDocument.h"
#include "TSFile.h"
#include "TSFileArrayController.h"
#include "TSLTextEditorHelper.h"
#include "TSPlainTextRep.h"
#include "TSResource.h"
#include "TSTextLayoutMarkerController.h"
#include "TSTextScopeViewController.h"
#include "VLComparisonIndex.h"
#include "VLStringLineRanges.h"
#include "VLTextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The cast gives null when the controller holds another kind of data rep or none, so callers must
// check the result before they read the text.
std::shared_ptr<TSPlainTextRep> editorPlainTextOf(TSTextScopeDataController &data, VLSide side)
{
    TSObjectController &controller = side == VLSideA ? data.plainTextRepControllerA() : data.plainTextRepControllerB();
    return std::dynamic_pointer_cast<TSPlainTextRep>(controller.contentAs<std::shared_ptr<TSDataRep>>());
}

// Null without a file array controller; the selection of a side may be null as well, so callers
// check the result either way.
std::shared_ptr<TSFile> fileOfSide(TSTextScopeDataController &data, VLSide side)
{
    TSFileArrayController *files = data.fileArrayController();
    return files ? (side == VLSideA ? files->selectionA() : files->selectionB()) : nullptr;
}

} // namespace

TSTextScopeExternalEditor::TSTextScopeExternalEditor(TSTextScopeViewController &scope)
    : m_scope(scope)
{
}

void TSTextScopeExternalEditor::open(VLSide side)
{
    // The sheets and the save outlive this call, so the steps below hold a guarded pointer and
    // look at it again before each use of the scope.
    QPointer<TSTextScopeViewController> scope(&m_scope);
    // The second stage, run at once when nothing is unsaved or else from the save's callback. It
    // captures by value because it may run long after open has returned; false ends the chain
    // without a word.
    const auto proceed = [scope, side](bool goOn) {
        if (!scope || !goOn)
            return;
        // Read here and not before the save, so that the warning is judged on the text as it
        // stands once saving is over. Without a plain text there is nothing to warn about and the
        // editor is asked for directly.
        const auto text = editorPlainTextOf(scope->dataController(), side);
        PLUserDefaults &defaults = PLUserDefaults::standardUserDefaults();
        if (!text || !(text->isNormalized() || text->isFiltered())
            || defaults.boolForKey(SuppressEditingNormalizedOrFilteredTextAlertKey)) {
            scope->externalEditor().openWithoutAsking(side);
            return;
        }
        auto *sheet = new QMessageBox(QMessageBox::Information, QString(),
                                      TSTextScopeViewController::tr("Editing Normalized or Filtered Text"),
                                      QMessageBox::NoButton, scope->isViewLoaded() ? scope->view()->window() : nullptr);
        sheet->setObjectName(QStringLiteral("EditingNormalizedOrFilteredTextSheet"));
        sheet->setInformativeText(TSTextScopeViewController::tr(
            "You are trying to open a normalized or filtered text in the editor. The text in the "
            "editor will open an unfiltered and not normalized version and the selection may not be correct."));
        sheet->setCheckBox(new QCheckBox(TSTextScopeViewController::tr("Do not show this message again"), sheet));
        QPushButton *edit = sheet->addButton(TSTextScopeViewController::tr("Edit"), QMessageBox::AcceptRole);
        sheet->addButton(TSTextScopeViewController::tr("Cancel"), QMessageBox::RejectRole);
        sheet->setDefaultButton(edit);
        sheet->setWindowModality(Qt::WindowModal);
        // The sheet is its own context object, so the raw pointer is valid whenever this runs.
        // Closing the sheet in any way but the Edit button ends the chain, and a ticked box counts
        // only together with Edit: tick and cancel, and the warning comes again next time.
        QObject::connect(sheet, &QMessageBox::finished, sheet, [scope, sheet, edit, side] {
            if (sheet->clickedButton() != edit || !scope)
                return;
            if (sheet->checkBox()->isChecked())
                PLUserDefaults::standardUserDefaults().setObject(true, SuppressEditingNormalizedOrFilteredTextAlertKey);
            scope->externalEditor().openWithoutAsking(side);
        });
        // The sheet has no parent while the scope's view is not loaded, so it must free itself.
        // Deleting is deferred, which keeps it alive until its finished handlers are done.
        QObject::connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
        sheet->open();
    };
    TSFileArrayController *files = m_scope.dataController().fileArrayController();
    // Both sides count, whichever is to be opened, since the save offered is that of the whole
    // document: an unsaved edit in B brings up the sheet for opening A too.
    const bool unsaved = files
        && ((files->selectionA() && files->selectionA()->hasUnsavedChanges())
            || (files->selectionB() && files->selectionB()->hasUnsavedChanges()));
    if (!unsaved) {
        proceed(true);
        return;
    }
    auto *sheet = new QMessageBox(QMessageBox::Information, QString(), TSTextScopeViewController::tr("Unsaved Changes"),
                                  QMessageBox::NoButton, m_scope.isViewLoaded() ? m_scope.view()->window() : nullptr);
    sheet->setObjectName(QStringLiteral("UnsavedChangesBeforeEditorSheet"));
    sheet->setInformativeText(TSTextScopeViewController::tr(
        "You have unsaved changes in one or both files. Please save them before opening the editor."));
    sheet->addButton(TSTextScopeViewController::tr("Cancel"), QMessageBox::RejectRole);
    QPushButton *save
        = sheet->addButton(TSTextScopeViewController::tr("Save and Open Editor"), QMessageBox::AcceptRole);
    sheet->setDefaultButton(save);
    sheet->setWindowModality(Qt::WindowModal);
    QPointer<TSDocument> owner(m_scope.document());
    QObject::connect(sheet, &QMessageBox::finished, sheet, [sheet, save, owner, proceed] {
        if (sheet->clickedButton() != save || !owner) {
            proceed(false);
            return;
        }
        // The second stage waits for the outcome of the save; when it reports false, no editor is
        // opened.
        owner->saveDocument([proceed](bool saved) { proceed(saved); });
    });
    QObject::connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

// Goes from the pane's selection to the layout marker around it, from there to an offset in the
// raw text, and from that to line and column. Without a text view everything stays 0; without a
// plain text only the length may be set.
TSTextScopeExternalEditor::OriginalSelection TSTextScopeExternalEditor::originalSelectedPosition(VLSide side) const
{
    OriginalSelection result;
    const QString &comparisonIndex = VLComparisonIndexOfSide(side);
    TSTextViewController *pane = m_scope.panes().textViewControllerForComparisonIndex(comparisonIndex);
    VLTextView *textView = pane ? pane->textView() : nullptr;
    if (!textView)
        return result;
    const VLInteger textLength = VLInteger(textView->string().size());
    VLRange selection = textView->selectedRange();
    // A unified pane shows another text, so its locations have to be compared with unified ranges.
    // The same selector serves the selected change, the marker look-up and the offset below;
    // mixing the two would put the result in the wrong place.
    const TSTextLayoutMarkerRangeSelector selector = pane->comparisonIndex() == VLComparisonIndexUnifiedKey
        ? &TSTextLayoutMarker::mergedUnifiedRange
        : &TSTextLayoutMarker::mergedRange;
    // A caret at the start of the text (after the padding line feed) stands for the selected change.
    if (selection.location == 1 && selection.length == 0) {
        TSArrayController *changes = pane->changeSelectionController();
        const std::optional<QVariantList> selected = changes ? changes->selectedObjects() : std::nullopt;
        const auto change
            = selected && !selected->isEmpty() ? selected->first().value<TSTextLayoutMarkerPair::Pointer>() : nullptr;
        const TSTextLayoutMarker::Pointer marker
            = change ? (side == VLSideA ? change->markerA() : change->markerB()) : nullptr;
        if (marker)
            selection = ((*marker).*selector)();
    }
    VLInteger location = selection.location;
    result.length = selection.length;
    // A location past the end is pulled back to it and loses its length: in a text of 40
    // characters, location 50 with length 3 becomes 40 with length 0.
    if (location > textLength) {
        location = textLength;
        result.length = 0;
    }
    TSTextLayoutMarkerController *markers = pane->layoutMarkerController();
    const TSTextLayoutMarker::Pointer marker
        = markers ? markers->layoutMarkerAtLocation(location, comparisonIndex, true, selector) : nullptr;
    const auto text = editorPlainTextOf(m_scope.dataController(), side);
    if (!text)
        return result;
    const QString &raw = text->rawMergedText();
    VLInteger rawLocation = 0;
    if (marker) {
        // The start in the raw text is the marker's range with the mutated ranges switched off.
        // The marker belongs to the pane's own marker controller, so the flag is put back to what
        // it was right after the one read.
        const bool mutated = marker->returnsMutatedRanges();
        marker->setReturnsMutatedRanges(false);
        const VLInteger start = marker->mergedRange().location;
        marker->setReturnsMutatedRanges(mutated);
        // Keeps the distance from the start of the region: with the caret at 57, the shown region
        // starting at 50 and the original one at 42, the raw location is 42 + 7 = 49.
        rawLocation = start + (location - ((*marker).*selector)().location);
    } else {
        // Outside a marker only the padding line feed at the front of a mutated string shifts the
        // text, so 12 becomes 11, while 0 stays 0 rather than going negative.
        rawLocation = text->returnsMutatedString() && location > 0 ? location - 1 : location;
    }
    // A shown region can be longer than its original, which may carry the sum past the raw text;
    // its end is the last place allowed.
    rawLocation = std::min<VLInteger>(rawLocation, VLInteger(raw.size()));
    getLine(raw, &result.line, &result.column, rawLocation);
    return result;
}

void TSTextScopeExternalEditor::openWithoutAsking(VLSide side)
{
    const std::shared_ptr<TSFile> file = fileOfSide(m_scope.dataController(), side);
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    // The user's own file: the data URL may name the private copy the comparison reads.
    const QUrl shown = resource ? resource->displayURL() : QUrl();
    const QUrl url = shown.isLocalFile() ? shown : resource ? resource->dataURL() : QUrl();
    // Also catches a missing file or resource, since both leave the URL empty.
    if (!url.isValid() || url.isEmpty()) {
        QApplication::beep();
        return;
    }
    const OriginalSelection position = originalSelectedPosition(side);
    emit m_scope.externalEditorRequested(url, position.line, position.column, position.length);
}

bool TSTextScopeExternalEditor::canEdit(VLSide side)
{
    const std::shared_ptr<TSFile> file = fileOfSide(m_scope.dataController(), side);
    const std::shared_ptr<TSResource> resource = file ? file->resource() : nullptr;
    if (!resource || resource->isTemporaryResource())
        return false;
    TSLTextEditorHelper &editors = TSLTextEditorHelper::shared();
    // An empty optional means not looked up yet; a known answer is returned as it is, a no
    // included.
    if (const std::optional<bool> available = editors.editorAvailableIfKnown())
        return *available;
    // Validated again once the editor is known, rather than holding the new
    // window up here while a login shell finds it.
    if (!m_awaitsEditorLookUp) {
        // Validation may ask many times, and for both sides, before the look-up ends; the flag
        // keeps that to one pending connection.
        m_awaitsEditorLookUp = true;
        QObject::connect(
            &editors, &TSLTextEditorHelper::preferredAppLookedUp, &m_scope,
            [this] {
                // Cleared before validating, because validation may come back into canEdit, which
                // must then be free to wait again.
                m_awaitsEditorLookUp = false;
                m_scope.bottomToolbar().validate();
            },
            Qt::SingleShotConnection);
    }
    return false;
}
