#pragma once

#include "TSResource.h"

// A text, image or raw data that came from the clipboard, a service, a
// Shortcuts action, the URL scheme or the small comparison popover, written
// by TSDynamicFileManager to a file of the private temporary folder. The
// file goes when the resource goes. Main thread.
class TSDynamicFileResource : public TSResource
{
    Q_OBJECT

public:
    enum DocumentType : quint64 { RawData = 0, Text = 1, Image = 2 };

    static std::shared_ptr<TSDynamicFileResource> dynamicResourceWithURL(const QUrl &url, TSOriginValue origin,
                                                                         const QString &displayNameValue = {});
    ~TSDynamicFileResource() override;

    bool isTemporaryResource() const override { return true; }
    bool isDynamicResource() const override { return true; }
    std::shared_ptr<TSLGitRepository> gitRepository() override { return nullptr; }

    quint64 documentType() const { return m_documentType; }
    void setDocumentType(quint64 type) { m_documentType = type; }

protected:
    TSDynamicFileResource() = default;
    QString className() const override { return QStringLiteral("TSDynamicFileResource"); }

private:
    quint64 m_documentType = RawData;
};
