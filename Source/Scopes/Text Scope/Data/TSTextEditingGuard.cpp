/*
 * Holds back an edit of filtered or normalised text until the user has answered a warning.
 * allowsEditing() looks at the text representations of both sides, and if a warning is due it
 * marks it as shown, opens a sheet and returns false at once. The answer arrives later and runs
 * one of the caller's two callbacks, or clears the mark on cancel.
 */
#include "TSTextEditingGuard.h"

#include "TSNormalizedPlainTextRep.h"
#include "TSObjectController.h"
#include "TSPlainTextRep.h"
#include "TSTextScopeDataController.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

struct EditingAlert
{
    QString message;
    QString informativeText;
    QString editButton;
};

// Any kind other than Normalized gets the filtered wording.
EditingAlert alertOfKind(TSTextEditingGuard::Kind kind)
{
    if (kind == TSTextEditingGuard::Normalized)
        return {
            QStringLiteral("Edit Normalized JSON?"),
            QStringLiteral(
                "You are trying to modify JSON content that has been normalized on the fly. Editing implies that the "
                "next save operation will overwrite the original version on disk. You can also switch to the original "
                "version instead."),
            QStringLiteral("Edit Normalized")};
    return {QStringLiteral("Edit Filtered Text?"),
            QStringLiteral(
                "You are trying to modify content that has been filtered. If you modify it, the next Save operation "
                "will overwrite the original file. You can also switch back to the original version."),
            QStringLiteral("Edit Filtered")};
}

enum class AlertAnswer { Edit, SwitchToOriginal, Cancel };

// A sheet on the window: edit (the default), switch to the original, or cancel.
void showEditingAlert(QWidget *window, const EditingAlert &alert, std::function<void(AlertAnswer)> answered)
{
    // Lives on the heap because open() returns while the sheet is still showing; it deletes itself
    // once finished.
    auto *sheet = new QMessageBox(QMessageBox::Warning, QString(), alert.message, QMessageBox::NoButton, window);
    sheet->setInformativeText(alert.informativeText);
    sheet->setWindowModality(Qt::WindowModal);
    QPushButton *edit = sheet->addButton(alert.editButton, QMessageBox::AcceptRole);
    QPushButton *original = sheet->addButton(QStringLiteral("Switch to Original"), QMessageBox::DestructiveRole);
    sheet->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    sheet->setDefaultButton(edit);
    QObject::connect(sheet, &QMessageBox::finished, sheet, [sheet, edit, original, answered = std::move(answered)] {
        const QAbstractButton *clicked = sheet->clickedButton();
        // Anything but the first two buttons, including no clicked button at all, counts as
        // cancel, so an unclear ending changes no text.
        answered(clicked == edit           ? AlertAnswer::Edit
                     : clicked == original ? AlertAnswer::SwitchToOriginal
                                           : AlertAnswer::Cancel);
    });
    // Deletion is deferred because the sheet is still emitting its own signal at this point.
    QObject::connect(sheet, &QMessageBox::finished, sheet, &QObject::deleteLater);
    sheet->open();
}

} // namespace

bool TSTextEditingGuard::applies(Kind kind) const
{
    // One affected side is enough. The representations are read at each call, so the answer
    // follows what is shown now; a null one matches neither kind.
    for (TSObjectController *side :
         {&m_dataController.plainTextRepControllerA(), &m_dataController.plainTextRepControllerB()}) {
        const auto rep = side->contentAs<std::shared_ptr<TSDataRep>>();
        if (kind == Normalized && std::dynamic_pointer_cast<TSNormalizedPlainTextRep>(rep))
            return true;
        if (kind == Filtered) {
            const auto text = std::dynamic_pointer_cast<TSPlainTextRep>(rep);
            if (text && text->isFiltered())
                return true;
        }
    }
    return false;
}

bool TSTextEditingGuard::allowsEditing(Kind kind, QWidget *window, std::function<void()> edit,
                                       std::function<void()> switchToOriginal)
{
    // The marks are separate for each kind, so an answered Filtered warning does not silence the
    // Normalized one.
    if (hasShownAlert(kind) || !applies(kind))
        return true;
    // Marked before the sheet opens, so that an edit callback which asks again is let through
    // instead of raising the same warning.
    setShownAlert(kind, true);
    showEditingAlert(window, alertOfKind(kind),
                     [shownAlert = m_shownAlert, kind, edit = std::move(edit),
                      switchToOriginal = std::move(switchToOriginal)](AlertAnswer answer) {
                         // Both callbacks must be set, since calling an empty std::function
                         // throws. Edit and Switch to Original leave the mark in place, so this
                         // kind does not warn again until the mark is cleared.
                         if (answer == AlertAnswer::Edit)
                             edit();
                         else if (answer == AlertAnswer::SwitchToOriginal)
                             switchToOriginal();
                         else
                             (*shownAlert)[kind] = false;
                     });
    // The caller must drop its command now; if the user agrees, the edit callback carries it out.
    return false;
}
