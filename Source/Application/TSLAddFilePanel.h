#pragma once

#include <QFileDialog>
#include <QPointer>

class QCheckBox;

// The panel of the add-file command: several files or folders at once, any
// type (what can be compared is the staging's to decide), with the "new
// comparison" checkbox under its controls when asked. Qt's own dialog, not
// the desktop's, so that folders and files can be chosen together and the
// checkbox can join its layout. Made fresh for each request; main thread only.
class TSLAddFilePanel : public QFileDialog
{
    Q_OBJECT

public:
    static inline const QString NewDocumentCheckboxTitle = QStringLiteral("Open in New Comparison");

    explicit TSLAddFilePanel(QWidget *parent = nullptr);

    // Adds the checkbox (cleared) under the panel's controls.
    void showNewDocumentCheckbox();
    QCheckBox *newDocumentCheckbox() const;

public slots:
    // A chosen folder is taken as it is; only a double click opens it.
    void accept() override;

private:
    QPointer<QCheckBox> m_newDocumentCheckbox;
};
