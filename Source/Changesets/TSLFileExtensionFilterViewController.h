#pragma once

#include "TSLFileExtensionItem.h"
#include "TSViewController.h"

#include <QList>
#include <QSet>

#include <memory>

class QCheckBox;
class QFrame;
class QPushButton;
class QVBoxLayout;
class TSLFileExtensionFilterDelegate;

// The content of the extension popover of a changeset's filter field: a
// checkbox per file extension, sorted, "(No Extension)" in italics for files
// without one, and two buttons that show or hide all of them (only from
// three extensions on). Its rows are made anew on every
// setExtensions(all, filtered). Owned by the file sidebar; main thread.
class TSLFileExtensionFilterViewController : public TSViewController
{
    Q_OBJECT

public:
    static constexpr int MinimumExtensionsForBulkButtons = 3;

    explicit TSLFileExtensionFilterViewController(QObject *parent = nullptr);
    // Registers the two title transformers under their names; once.
    static void initialize();

    TSLFileExtensionFilterDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSLFileExtensionFilterDelegate *delegate) { m_delegate = delegate; }

    // The spelling "fitered" is the one callers know.
    void setExtensions(const QSet<QString> &extensions, const QSet<QString> &fitered);
    const QList<std::shared_ptr<TSLFileExtensionItem>> &items() const { return m_items; }
    QList<QCheckBox *> checkboxes() const { return m_checkboxes; }
    QWidget *allExtensionButtons() const { return m_allExtensionButtons; }
    QFrame *bottomLine() const { return m_bottomLine; }

    void showAllExtensions();
    void hideAllExtensions();

protected:
    void loadView() override;

private:
    TSLFileExtensionFilterDelegate *m_delegate = nullptr;
    QList<std::shared_ptr<TSLFileExtensionItem>> m_items;
    QList<QCheckBox *> m_checkboxes;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_allExtensionButtons = nullptr;
    QFrame *m_bottomLine = nullptr;
};
