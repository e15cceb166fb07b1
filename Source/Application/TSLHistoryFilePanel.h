#pragma once

#include "PLError.h"

#include <QFileDialog>
#include <QUrl>

#include <functional>

// The panel of the add-history-file command: one file inside a Git working
// copy. The choice is vetted before the panel closes; a refused file is
// explained in an alert on the panel, which stays open for another choice.
// Made fresh for each request; main thread only.
class TSLHistoryFilePanel : public QFileDialog
{
    Q_OBJECT

public:
    static inline const QString MessageText = QStringLiteral("Select a file inside a Git working directory:");
    static inline const QString PromptText = QStringLiteral("Open History");

    // Accepts a URL, or refuses it (with an error to show, or none).
    using URLValidator = std::function<bool(const QUrl &url, PLError *error)>;

    explicit TSLHistoryFilePanel(URLValidator validator, QWidget *parent = nullptr);

public slots:
    void accept() override;

signals:
    // The alert that explains a refusal is shown (it is the panel's child).
    void choiceRefused(const PLError &error);

private:
    URLValidator m_validator;
};
