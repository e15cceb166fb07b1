/*
 * Offers the available file types in a centred pop-up and remembers the one picked. loadView has
 * to create the pop-up before viewDidLoad fills and connects it. A pick is stored before the
 * delegate is told, so the delegate can read the new type back from the controller.
 */
#include "TSExportSavePanelAccessoryViewController.h"

#include "TSExportSavePanelAccessoryDelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QWidget>

// value(0) yields a default-made type for an empty list, where plain indexing would be out of
// range.
TSExportSavePanelAccessoryViewController::TSExportSavePanelAccessoryViewController(const QList<UTType> &contentTypes,
                                                                                   QObject *parent)
    : TSViewController(parent)
    , m_availableContentTypes(contentTypes)
    , m_selectedContentType(contentTypes.value(0))
{
}

QList<UTType> TSExportSavePanelAccessoryViewController::allowedContentTypes() const
{
    if (!m_selectedContentType.isValid())
        return {};
    return {m_selectedContentType};
}

QString TSExportSavePanelAccessoryViewController::titleForContentType(const UTType &type)
{
    QStringList words = type.localizedDescription().split(u' ');
    for (QString &word : words) {
        // "HTML text" becomes "Html Text" and is then shortened to "HTML" below; "PNG image"
        // becomes "Png Image".
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    const QString title = words.join(u' ');
    return title.startsWith(QLatin1String("Html")) ? QStringLiteral("HTML") : title;
}

void TSExportSavePanelAccessoryViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(NibName);
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_fileTypePopUpButton = new QComboBox(view);
    m_fileTypePopUpButton->setObjectName(QStringLiteral("fileTypePopUpButton"));
    layout->addStretch();
    layout->addWidget(m_fileTypePopUpButton);
    layout->addStretch();
    setView(view);
}

void TSExportSavePanelAccessoryViewController::viewDidLoad()
{
    TSViewController::viewDidLoad();
    for (const UTType &type : m_availableContentTypes)
        m_fileTypePopUpButton->addItem(titleForContentType(type), type.identifier());
    // indexOf gives -1 for a type not in the list, which is raised to 0.
    m_fileTypePopUpButton->setCurrentIndex(std::max<int>(0, m_availableContentTypes.indexOf(m_selectedContentType)));
    // activated fires only on a user's choice, so setting the index in code does not reach the
    // delegate.
    connect(m_fileTypePopUpButton, &QComboBox::activated, this,
            &TSExportSavePanelAccessoryViewController::fileTypePopupSelectionChanged);
}

void TSExportSavePanelAccessoryViewController::fileTypePopupSelectionChanged(int index)
{
    m_selectedContentType = m_availableContentTypes.value(index);
    if (m_delegate)
        m_delegate->accessoryViewControllerDidChangeFileTypeSelection(this);
}
