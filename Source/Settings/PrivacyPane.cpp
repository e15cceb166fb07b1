/*
 * Builds the three privacy sections, each a check box bound to a preference with an explanation
 * below it. makePrivacyColumn() does the shared work of binding, fixing the width and stacking,
 * and the constructor supplies the boxes, keys and texts. The avatar explanation depends on the
 * configured service address and is worked out once, while the pane is built.
 */
#include "PrivacyPane.h"

#include "InsetExplanationLabel.h"
#include "TSLCrashReporter.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kGravatarRowSpacing = 4;

// What the avatar setting really does: nothing goes out until an address of
// the service is configured.
static QString privacyAvatarExplanation()
{
    // Trimmed first, so an address made only of spaces counts as not configured.
    const QUrl base(TSLPreferences::TSAvatarBaseURL().value().trimmed());
    if (base.isEmpty() || !base.isValid())
        return QObject::tr("No avatar service address is configured, so nothing is requested and authors are shown "
                           "by their initials.");
    // Only the host is named; the scheme and path of the configured address are left out of the
    // sentence.
    return QObject::tr("Turn off to prevent outgoing network requests to %1.").arg(base.host());
}
static constexpr int kGravatarLinkIconSize = 14;

// A check box bound to its key with its explanation under it, in a column no
// wider than the pane's right column.
static QWidget *makePrivacyColumn(double maxWidth, QWidget *top, QCheckBox *box, const PLUserDefaultsKey<bool> &key,
                                  const QString &explanation)
{
    // The binding is made on the box itself, since top may be a row that merely contains it.
    TSLPreferenceBindings::bindCheckBox(box, key);
    auto *column = new QWidget;
    // The width is cut to a whole number, so 300.7 gives 300. Being fixed, it makes long
    // explanations wrap instead of widening the pane.
    column->setFixedWidth(int(maxWidth));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding top to the layout also makes it a child of the column.
    layout->addWidget(top);
    layout->addWidget(new InsetExplanationLabel(explanation, column));
    return column;
}

// The boxes and the link button start without a parent and get one when they are added to a layout
// below.
PrivacyPane::PrivacyPane(double maxRightColumnWidth, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent)
    , m_useGravatar(new QCheckBox(tr("Try to fetch from Gravatar")))
    , m_gravatarLink(new QToolButton)
    , m_disableDiagnostics(new QCheckBox(tr("Don't keep crash and error reports")))
    , m_disableAnalytics(new QCheckBox(tr("Don't collect usage statistics")))
{
    m_gravatarLink->setAutoRaise(true);
    m_gravatarLink->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.up.right.square")));
    m_gravatarLink->setIconSize(QSize(kGravatarLinkIconSize, kGravatarLinkIconSize));
    m_gravatarLink->setToolTip(tr("Open %1 in your browser").arg(GravatarURL.host()));
    // The button shows only an icon, so the tooltip text also serves as its name for screen
    // readers.
    m_gravatarLink->setAccessibleName(m_gravatarLink->toolTip());
    connect(m_gravatarLink, &QToolButton::clicked, this, [] { QDesktopServices::openUrl(GravatarURL); });
    auto *gravatarRow = new QWidget;
    auto *rowLayout = new QHBoxLayout(gravatarRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(kGravatarRowSpacing);
    rowLayout->addWidget(m_useGravatar);
    rowLayout->addWidget(m_gravatarLink);
    // Keeps the link right beside the check box instead of letting the two spread over the width.
    rowLayout->addStretch();

    // Here the placed widget is the row with the link, while the bound box is the one inside it.
    addSection({tr("User Image"),
                makePrivacyColumn(maxRightColumnWidth, gravatarRow, m_useGravatar, TSLPreferences::UseGravatar(),
                                  privacyAvatarExplanation()),
                true,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignHCenter});
    // The box is both the placed widget and the bound one, as nothing stands beside it. The
    // explanation names the folder that the crash reporter gives.
    addSection({tr("Diagnostics"),
                makePrivacyColumn(maxRightColumnWidth, m_disableDiagnostics, m_disableDiagnostics,
                                  TSLPreferences::DisableDiagnostics(),
                                  tr("Crash and error reports are kept only on this computer, in %1. Nothing is sent.")
                                      .arg(TSLCrashReporter::reportsFolderPath())),
                true,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignHCenter});
    // Built like the diagnostics section, with a fixed explanation that needs no value filled in.
    addSection({tr("Analytics"),
                makePrivacyColumn(maxRightColumnWidth, m_disableAnalytics, m_disableAnalytics,
                                  TSLPreferences::DisableAnalytics(),
                                  tr("Usage statistics are neither stored nor sent: nothing leaves this computer.")),
                true,
                TSLSettingsLabelAlignment::firstTextBaseline,
                {},
                Qt::AlignHCenter});
}
