#pragma once

#include "TSFolderMergeChoice.h"

#include <QWidget>

// The control in a staging gutter row with which the user stages a copy for
// the row: it holds the row's merge possibility and staged merge choice and
// redraws when either changes. Main thread only.
class TSLFolderGutterDirectionControl : public QWidget
{
    Q_OBJECT

public:
    explicit TSLFolderGutterDirectionControl(QWidget *parent = nullptr);

    TSFolderMergeChoice mergePossibility() const { return m_mergePossibility; }
    void setMergePossibility(TSFolderMergeChoice possibility);
    TSFolderMergeChoice mergeChoice() const { return m_mergeChoice; }
    void setMergeChoice(TSFolderMergeChoice choice);

private:
    TSFolderMergeChoice m_mergePossibility = 0;
    TSFolderMergeChoice m_mergeChoice = 0;
};
