/*
 * Builds the rows of the extension popover and reports changes to the delegate. setExtensions
 * turns each name into an item, which holds the state, and a checkbox, which changes that item
 * when toggled; the item then tells the delegate. The two transformers supply the row's title and
 * its italics, and are looked up by name, so they have to be registered first. The bulk buttons
 * skip the items and hand the delegate a whole set of hidden names.
 */
#include "TSLFileExtensionFilterViewController.h"

#include "TSLFileExtensionFilterDelegate.h"
#include "TSLFileExtensionNameToItalicTransformer.h"
#include "TSLFileExtensionNameTransformer.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

void TSLFileExtensionItem::setIsOn(bool isOn)
{
    // Setting the same state again tells nobody.
    if (isOn == m_isOn)
        return;
    m_isOn = isOn;
    if (m_delegate)
        m_delegate->filteredExtensionDidChange(m_name);
}

QVariant TSLFileExtensionNameTransformer::transformedValue(const QVariant &value) const
{
    // A missing value gives an empty string, while an empty name is a real entry and gets the
    // title: "" becomes "(No Extension)" and "png" stays "png".
    if (!value.isValid() || value.isNull())
        return QString();
    const QString name = value.toString();
    return name.isEmpty() ? NoExtensionTitle : name;
}

QVariant TSLFileExtensionNameToItalicTransformer::transformedValue(const QVariant &value) const
{
    return value.isValid() && !value.isNull() && value.toString().isEmpty();
}

void TSLFileExtensionFilterViewController::initialize()
{
    // A local static is initialized once per process, so further controllers do not register the
    // transformers again.
    static const bool registered = [] {
        PLValueTransformer::setValueTransformer(std::make_shared<TSLFileExtensionNameTransformer>(),
                                                TSLFileExtensionNameTransformer::Name);
        PLValueTransformer::setValueTransformer(std::make_shared<TSLFileExtensionNameToItalicTransformer>(),
                                                TSLFileExtensionNameToItalicTransformer::Name);
        return true;
    }();
    Q_UNUSED(registered);
}

TSLFileExtensionFilterViewController::TSLFileExtensionFilterViewController(QObject *parent)
    : TSViewController(parent)
{
    // setExtensions uses the transformers it looks up without a null check, so they must be
    // registered by then.
    initialize();
}

void TSLFileExtensionFilterViewController::loadView()
{
    auto *root = new QWidget;
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(2);
    m_rows->addStretch();
    scroll->setWidget(list);
    scroll->setMinimumSize(180, 120);
    layout->addWidget(scroll);
    m_bottomLine = new QFrame;
    m_bottomLine->setFrameShape(QFrame::HLine);
    m_bottomLine->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_bottomLine);
    m_allExtensionButtons = new QWidget;
    auto *buttons = new QHBoxLayout(m_allExtensionButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *showAll = new QPushButton(tr("Show All"));
    auto *hideAll = new QPushButton(tr("Hide All"));
    connect(showAll, &QPushButton::clicked, this, &TSLFileExtensionFilterViewController::showAllExtensions);
    connect(hideAll, &QPushButton::clicked, this, &TSLFileExtensionFilterViewController::hideAllExtensions);
    buttons->addWidget(showAll);
    buttons->addWidget(hideAll);
    layout->addWidget(m_allExtensionButtons);
    setView(root);
}

void TSLFileExtensionFilterViewController::setExtensions(const QSet<QString> &extensions, const QSet<QString> &fitered)
{
    // Loads the view first, since loadView creates m_rows, the line and the button area used
    // below.
    view();
    QStringList names(extensions.cbegin(), extensions.cend());
    // Sets have no order. Sorted, "txt", "" and "cpp" become "", "cpp", "txt", so files without an
    // extension come first.
    std::ranges::sort(names);
    m_items.clear();
    // A checkbox's own toggle may be what rebuilds the list: it goes once its signal has returned.
    for (QCheckBox *checkbox : std::as_const(m_checkboxes)) {
        m_rows->removeWidget(checkbox);
        // Outside the layout the checkbox is still a child of the list and would stay visible
        // until its deletion.
        checkbox->hide();
        checkbox->deleteLater();
    }
    m_checkboxes.clear();
    const auto title = PLValueTransformer::valueTransformerForName(TSLFileExtensionNameTransformer::Name);
    const auto italic = PLValueTransformer::valueTransformerForName(TSLFileExtensionNameToItalicTransformer::Name);
    for (const QString &name : std::as_const(names)) {
        auto item = std::make_shared<TSLFileExtensionItem>(name);
        // Hidden before the delegate is set, so building the list tells nobody.
        if (fitered.contains(name))
            item->setIsOn(false);
        // Items keep the delegate of this moment; a later setDelegate reaches the rows at the next
        // setExtensions.
        item->setDelegate(m_delegate);
        auto *checkbox = new QCheckBox(title->transformedValue(name).toString());
        QFont font = checkbox->font();
        font.setItalic(italic->transformedValue(name).toBool());
        checkbox->setFont(font);
        // Checked before toggled is connected, so the initial state is not taken for a user's
        // choice.
        checkbox->setChecked(item->isOn());
        // The checkbox can outlive its item until its deferred deletion; the weak pointer makes a
        // late toggle do nothing.
        const std::weak_ptr<TSLFileExtensionItem> weakItem = item;
        connect(checkbox, &QCheckBox::toggled, this, [weakItem](bool on) {
            if (const auto target = weakItem.lock())
                target->setIsOn(on);
        });
        // The stretch stays last and keeps the rows at the top: with the stretch alone the count
        // is 1 and the first checkbox goes to index 0, the second to index 1.
        m_rows->insertWidget(m_rows->count() - 1, checkbox);
        m_checkboxes.append(checkbox);
        m_items.append(item);
    }
    const bool showsBulkButtons = names.size() >= MinimumExtensionsForBulkButtons;
    m_bottomLine->setVisible(showsBulkButtons);
    m_allExtensionButtons->setVisible(showsBulkButtons);
}

void TSLFileExtensionFilterViewController::showAllExtensions()
{
    // An empty set means nothing is hidden. The checkboxes here do not change until setExtensions
    // is called again.
    if (m_delegate)
        m_delegate->filteredExtensionsDidChange({});
}

void TSLFileExtensionFilterViewController::hideAllExtensions()
{
    if (!m_delegate)
        return;
    // The names are copied before the call, so the delegate may rebuild the rows while it handles
    // them.
    QSet<QString> names;
    for (const auto &item : std::as_const(m_items))
        names.insert(item->name());
    m_delegate->filteredExtensionsDidChange(names);
}
