#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;

// Where an option row takes its icon.
enum class OptionRowImageLocation : qint64 { systemSymbol = 0, assetSymbol = 1, named = 2 };

// One Boolean option of a settings pane: an icon, a check box with its label
// and, when the option has an explanation, a question-mark button that shows
// it in a popover; the whole row carries a tooltip. The icon takes the accent
// colour while the option is on and the window active, the secondary colour
// otherwise. The pane connects isOn to its setting. Main thread.
class OptionRow : public QWidget
{
    Q_OBJECT

public:
    struct Fields
    {
        bool isOn = false;
        bool inset = false;
        QString imageName = {};
        OptionRowImageLocation imageLocation = OptionRowImageLocation::systemSymbol;
        QString label = {};
        bool enabled = true;
        QString tooltip = {};
        // Markdown paragraphs; none means no help button.
        QStringList helpStrings = {};
        double imageWidth = 13;
    };

    explicit OptionRow(Fields fields, QWidget *parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    bool showHelp() const { return m_showHelp; }
    // The icon's current colour (accent or secondary); invalid for an inset row.
    QColor iconColor() const;

    QCheckBox *checkBox() const { return m_checkBox; }
    QToolButton *helpButton() const { return m_helpButton; }
    QLabel *iconLabel() const { return m_icon; }

signals:
    void toggled(bool on);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateIcon();
    void openHelp();

    Fields m_fields;
    QLabel *m_icon = nullptr;
    QCheckBox *m_checkBox;
    QToolButton *m_helpButton = nullptr;
    bool m_showHelp = false;
};
