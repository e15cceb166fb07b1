#include "PrivacyPane.h"

#include "InsetExplanationLabel.h"
#include "TSLPreferenceBindings.h"
#include "TSLPreferences.h"
#include "TSLSymbolImage.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

static constexpr int kGravatarRowSpacing = 4;
static constexpr int kGravatarLinkIconSize = 14;

// A check box bound to its key with its explanation under it, in a column no
// wider than the pane's right column.
static QWidget *makePrivacyColumn(double maxWidth, QWidget *top, QCheckBox *box, const PLUserDefaultsKey<bool> &key,
                                  const QString &explanation)
{
    TSLPreferenceBindings::bindCheckBox(box, key);
    auto *column = new QWidget;
    column->setFixedWidth(int(maxWidth));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(new InsetExplanationLabel(explanation, column));
    return column;
}

PrivacyPane::PrivacyPane(double maxRightColumnWidth, QWidget *parent)
    : TSLSettingsContainer(LabelColumnWidth, parent),
      m_useGravatar(new QCheckBox(tr("Try to fetch from Gravatar"))),
      m_gravatarLink(new QToolButton),
      m_disableDiagnostics(new QCheckBox(tr("Don't send anonymous crash and error reports"))),
      m_disableAnalytics(new QCheckBox(tr("Don't send anonymous usage statistics")))
{
    m_gravatarLink->setAutoRaise(true);
    m_gravatarLink->setIcon(TSLSymbolImage::iconForSymbol(QStringLiteral("arrow.up.right.square")));
    m_gravatarLink->setIconSize(QSize(kGravatarLinkIconSize, kGravatarLinkIconSize));
    m_gravatarLink->setToolTip(tr("Open %1 in your browser").arg(GravatarURL.host()));
    m_gravatarLink->setAccessibleName(m_gravatarLink->toolTip());
    connect(m_gravatarLink, &QToolButton::clicked, this, [] { QDesktopServices::openUrl(GravatarURL); });
    auto *gravatarRow = new QWidget;
    auto *rowLayout = new QHBoxLayout(gravatarRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(kGravatarRowSpacing);
    rowLayout->addWidget(m_useGravatar);
    rowLayout->addWidget(m_gravatarLink);
    rowLayout->addStretch();

    addSection({tr("User Image"),
                makePrivacyColumn(maxRightColumnWidth, gravatarRow, m_useGravatar, TSLPreferences::UseGravatar(),
                                  tr("Turn off to prevent outgoing network requests to Gravatar.")),
                true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignHCenter});
    addSection({tr("Diagnostics"),
                makePrivacyColumn(maxRightColumnWidth, m_disableDiagnostics, m_disableDiagnostics,
                                  TSLPreferences::DisableDiagnostics(),
                                  tr("Reports are only sent when the app crashes or misbehaves. This helps us quickly "
                                     "identify and fix problems.")),
                true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignHCenter});
    addSection({tr("Analytics"),
                makePrivacyColumn(maxRightColumnWidth, m_disableAnalytics, m_disableAnalytics,
                                  TSLPreferences::DisableAnalytics(),
                                  tr("Anonymous usage statistics help us prioritize features. Absolutely no personal "
                                     "data is being transmitted.")),
                true, TSLSettingsLabelAlignment::firstTextBaseline, {}, Qt::AlignHCenter});
}
