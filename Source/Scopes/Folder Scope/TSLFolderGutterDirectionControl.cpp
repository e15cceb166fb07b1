#include "TSLFolderGutterDirectionControl.h"

TSLFolderGutterDirectionControl::TSLFolderGutterDirectionControl(QWidget *parent) : QWidget(parent)
{
}

void TSLFolderGutterDirectionControl::setMergePossibility(TSFolderMergeChoice possibility)
{
    m_mergePossibility = possibility;
    update();
}

void TSLFolderGutterDirectionControl::setMergeChoice(TSFolderMergeChoice choice)
{
    m_mergeChoice = choice;
    update();
}
