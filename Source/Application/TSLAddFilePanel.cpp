/*
 * A file chooser whose own accept step takes existing paths as they are, and which can gain one
 * extra checkbox on request.
 */
#include "TSLAddFilePanel.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <algorithm>

TSLAddFilePanel::TSLAddFilePanel(QWidget *parent)
    : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
}

void TSLAddFilePanel::showNewDocumentCheckbox()
{
    if (!m_newDocumentCheckbox) {
        m_newDocumentCheckbox = new QCheckBox(NewDocumentCheckboxTitle, this);
        // rowCount() is the first row past the grid's end, so the box lands below everything;
        // repeated calls only clear it.
        if (auto *grid = qobject_cast<QGridLayout *>(layout()))
            grid->addWidget(m_newDocumentCheckbox, grid->rowCount(), 0, 1, grid->columnCount());
        else if (layout())
            layout()->addWidget(m_newDocumentCheckbox);
    }
    m_newDocumentCheckbox->setChecked(false);
}

QCheckBox *TSLAddFilePanel::newDocumentCheckbox() const
{
    return m_newDocumentCheckbox;
}

void TSLAddFilePanel::accept()
{
    const QStringList chosen = selectedFiles();
    // QFileDialog::accept would step into a chosen folder, so existing paths go straight to
    // QDialog::accept; an empty choice or a missing path keeps the base handling.
    const bool allExist = !chosen.isEmpty()
        && std::all_of(chosen.begin(), chosen.end(), [](const QString &path) { return QFileInfo::exists(path); });
    if (allExist) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}
