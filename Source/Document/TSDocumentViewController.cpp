#include "TSDocumentViewController.h"

#include "TSDocument.h"

TSDocumentViewController::TSDocumentViewController(QObject *parent)
    : TSViewController(parent)
{
}
