/*
 * Builds both palettes anew on each call and installs neither, so the caller applies the result.
 * The light one is asked of a temporary style object; the dark one is set role by role from a few
 * shared greys.
 */
#include "QKAppearancePalettes.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

namespace QKAppearancePalettes {

QPalette light()
{
    // The style lives only for this call, and the palette is returned by value. create() gives
    // null for a style it cannot make; the application's current style answers then.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(StyleName));
    return fusion ? fusion->standardPalette() : QApplication::style()->standardPalette();
}

QPalette dark()
{
    QPalette palette;
    const QColor window(45, 45, 45);
    const QColor base(30, 30, 30);
    const QColor text(230, 230, 230);
    const QColor disabledText(127, 127, 127);
    // Secondary texts (counts, zoom values, hints) read at 4.5:1 on the window
    // and on the base; disabled ones may stay fainter.
    const QColor secondaryText(150, 150, 150);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    // 150 on the window's 45 gives about 4.7:1 and on the base's 30 about 5.6:1.
    palette.setColor(QPalette::PlaceholderText, secondaryText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, QColor(64, 156, 255));
    palette.setColor(QPalette::Highlight, QColor(10, 95, 200));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(70, 70, 70));
    palette.setColor(QPalette::Midlight, QColor(60, 60, 60));
    palette.setColor(QPalette::Mid, QColor(80, 80, 80));
    palette.setColor(QPalette::Dark, QColor(20, 20, 20));
    palette.setColor(QPalette::Shadow, Qt::black);
    // setColor() without a group wrote the disabled group too, so this loop must follow those
    // calls or they would overwrite its fainter grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

} // namespace QKAppearancePalettes
