/*
 * Builds a complete text theme in code, for use as the fallback. Small helpers make single colours
 * and theme members, two builders assemble the groups for the text and for the gutter, and
 * fallbackTheme() joins these with the settings of the views. Nothing is cached: each call creates
 * new objects, so changing one result leaves later ones untouched.
 */
#include "_TSTextScopeThemeUnarchiveOperation.h"

#include "TSTextLayoutMarkerChangeTheme.h"
#include "TSTextLayoutMarkerLineNumbersTheme.h"

#include <QCoreApplication>
#include <QRandomGenerator>

// Level runs from 0 for black to 1 for white, and alpha from 0 for clear to 1 for opaque. So
// white(0.25) is a dark grey of about 64 in each component, and white(0, 0.2) is black at a fifth
// of full opacity.
static QColor white(double level, double alpha = 1.0)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

// The platform's border grey of line-number gutters.
static QColor lineNumbersBorderGrey()
{
    return white(0.5, 0.5);
}

// Each component a random whole step from 0 to 254, opaque.
static QColor randomColor()
{
    auto step = [] { return int(QRandomGenerator::global()->bounded(255)); };
    return QColor(step(), step(), step());
}

// Theme can be any type with these three colour fields; its other fields keep their defaults until
// the caller sets them.
template <class Theme> static std::shared_ptr<Theme> member(QColor text, QColor background, QColor border)
{
    auto theme = std::make_shared<Theme>();
    theme->textColor = text;
    theme->backgroundColor = background;
    theme->borderColor = border;
    return theme;
}

// Changes need this richer type: the unified pane casts to it to find the alternate background of
// A's lines and the division colour, and gets invalid colours from a plain member. The insertion
// point and division colours are the same for the plain and the selected member.
static std::shared_ptr<TSTextLayoutMarkerChangeTheme> changeMember(QColor text, QColor background, QColor border,
                                                                   QColor alternate, QColor highlight)
{
    auto theme = member<TSTextLayoutMarkerChangeTheme>(text, background, border);
    theme->insertionPointColor = QColor(118, 97, 213);
    theme->alternateBackgroundColor = alternate;
    theme->characterHighlightBackgroundColor = highlight;
    theme->unifiedMarkerDivisionColor = Qt::white;
    return theme;
}

std::shared_ptr<TSTextLayoutMarkerThemeGroup> _TSTextScopeThemeUnarchiveOperation::_elanTextViewLayoutMarkerThemes()
{
    using Plain = TSTextLayoutMarkerTheme;
    auto group = std::make_shared<TSTextLayoutMarkerThemeGroup>();
    const QColor text = white(0.25);
    group->deleteTheme = member<Plain>(text, QColor(255, 237, 237), QColor(255, 202, 202));
    group->insertTheme = member<Plain>(text, QColor(224, 255, 223), QColor(187, 217, 196));
    group->changeTheme = changeMember(text, QColor(235, 224, 255), QColor(223, 205, 255), QColor(246, 241, 255),
                                      QColor(199, 168, 255));
    // The selection members repeat the hues in stronger shades with black text. The pane reads
    // them directly for selected pairs and does not fall back to the plain ones, so they have to
    // be set as well.
    group->deleteSelectionTheme = member<Plain>(Qt::black, QColor(243, 207, 207), QColor(231, 157, 157));
    group->insertSelectionTheme = member<Plain>(Qt::black, QColor(168, 232, 166), QColor(103, 189, 100));
    group->changeSelectionTheme = changeMember(Qt::black, QColor(204, 195, 243), QColor(165, 151, 204),
                                               QColor(233, 225, 250), QColor(169, 133, 236));
    return group;
}

std::shared_ptr<TSTextLayoutMarkerThemeGroup> _TSTextScopeThemeUnarchiveOperation::_elanLineNumbersThemeComponents()
{
    using Gutter = TSTextLayoutMarkerLineNumbersTheme;
    auto group = std::make_shared<TSTextLayoutMarkerThemeGroup>();
    const QColor text = white(0.85);
    const QColor lightGrey = white(2.0 / 3.0);
    // Serves the three unselected members, which share the near-white text and the grey identifier
    // colour. The selection members below are made without it and keep the type's default
    // identifier colour.
    auto plain = [&](QColor background, QColor border) {
        auto theme = member<Gutter>(text, background, border);
        theme->identifierTextColor = lightGrey;
        return theme;
    };
    group->deleteTheme = plain(QColor(255, 225, 225), QColor(230, 125, 125));
    group->insertTheme = plain(QColor(218, 255, 216), QColor(96, 201, 91));
    group->changeTheme = plain(QColor(238, 229, 255), QColor(155, 110, 238));
    group->deleteSelectionTheme = member<Gutter>(Qt::black, QColor(239, 99, 99), QColor(188, 52, 52));
    group->insertSelectionTheme = member<Gutter>(Qt::black, QColor(102, 195, 98), QColor(23, 156, 17));
    group->changeSelectionTheme = member<Gutter>(Qt::black, QColor(162, 147, 228), QColor(89, 75, 150));
    return group;
}

// Every colour set here is fixed except the one for special characters, which is drawn at random
// on each call, so two fallback themes can differ in it.
std::shared_ptr<TSScopeTheme> _TSTextScopeThemeUnarchiveOperation::fallbackTheme() const
{
    auto theme = std::make_shared<TSTextScopeTheme>();
    theme->setIdentifier(QStringLiteral("app.tessellarium.text-scope.theme.vozoriviv"));
    theme->setDisplayName(QCoreApplication::translate("TSTextScopeTheme", "Vizi (Subtle)"));

    theme->textViewTheme = std::make_shared<TSTextViewTheme>();
    theme->textViewTheme->backgroundColor = Qt::white;
    theme->textViewTheme->specialCharacterTextColor = randomColor();

    auto gutter = std::make_shared<TSLineNumbersViewTheme>();
    gutter->backgroundColor = Qt::white;
    gutter->borderColor = lineNumbersBorderGrey();
    // Level 0 with a partial alpha is translucent black, so these texts darken whatever fill lies
    // beneath them instead of showing one fixed grey.
    gutter->ABIdentifierTextColor = white(0, 0.2);
    gutter->lineNumberTextColor = white(0, 0.55);
    gutter->highlightedLineNumberTextColor = Qt::black;
    gutter->selectedLineNumberTextColor = Qt::white;
    gutter->selectedHighlightedLineNumberTextColor = white(0, 0.9);
    theme->lineNumbersViewTheme = gutter;

    theme->connectionsViewTheme = std::make_shared<TSTextConnectionsViewTheme>();
    theme->connectionsViewTheme->backgroundColor = Qt::white;
    theme->connectionsViewTheme->borderColor = lineNumbersBorderGrey();

    theme->lineNumbersBorderColor = white(0, 0.15);
    theme->equalityTextColor = white(0.55);
    // The two groups are separate objects with different colours for the same kinds of marker, so
    // a change to the text's group does not reach the gutter.
    theme->textViewLineGroupsTheme = _elanTextViewLayoutMarkerThemes();
    theme->lineNumbersLineGroupsTheme = _elanLineNumbersThemeComponents();
    return theme;
}
