#pragma once

#include "TSViewController.h"
#include "UTType.h"

#include <QComboBox>
#include <QList>
#include <QPointer>

class TSExportSavePanelAccessoryDelegate;

// The file-type pop-up under the export panel: one item per available
// output type, titled with the type's description. Main thread.
class TSExportSavePanelAccessoryViewController : public TSViewController
{
    Q_OBJECT

public:
    static inline const QString NibName = QStringLiteral("TSExportSavePanelAccessoryViewController");

    // The first type is selected.
    explicit TSExportSavePanelAccessoryViewController(const QList<UTType> &contentTypes, QObject *parent = nullptr);

    const QList<UTType> &availableContentTypes() const { return m_availableContentTypes; }
    const UTType &selectedContentType() const { return m_selectedContentType; }
    // The selected type alone; empty when there is none.
    QList<UTType> allowedContentTypes() const;

    TSExportSavePanelAccessoryDelegate *delegate() const { return m_delegate; }
    void setDelegate(TSExportSavePanelAccessoryDelegate *delegate) { m_delegate = delegate; }
    QComboBox *fileTypePopUpButton() const { return m_fileTypePopUpButton; }

    // The pop-up's title of a type: its description with each word
    // capitalised, "HTML" for one that then begins with "Html".
    static QString titleForContentType(const UTType &type);

    // The pop-up's action.
    void fileTypePopupSelectionChanged(int index);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QList<UTType> m_availableContentTypes;
    UTType m_selectedContentType;
    TSExportSavePanelAccessoryDelegate *m_delegate = nullptr;
    QPointer<QComboBox> m_fileTypePopUpButton;
};
