/*
 * Turns the first page of a PDF held in memory into a media box and a flat list of operators. qpdf
 * parses the content stream and calls the tokenizer for each object; operands gather there until
 * their operator arrives and takes them along. Failures come back as an empty result with a text
 * in error.
 */
#include "QDWDrawablePDFPageReader.h"

// Only qpdf's current smart pointers are used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <limits>

namespace {

// Collects the page's operators with their operands, in order.
class DrawablePDFTokenizer : public QPDFObjectHandle::ParserCallbacks
{
public:
    explicit DrawablePDFTokenizer(std::vector<QDWDrawablePDFOperation> &operations)
        : m_operations(operations)
    {
    }

    void handleObject(QPDFObjectHandle object) override
    {
        if (object.isOperator()) {
            // For "10 20 m" this stores "m" with 10 and 20. The clear afterwards is needed because
            // a moved-from vector has no guaranteed content.
            m_operations.push_back({QByteArray::fromStdString(object.getOperatorValue()), std::move(m_operands)});
            m_operands.clear();
        } else {
            // NaN holds the place of a name, string or array, so the numbers around it keep their
            // positions.
            m_operands.push_back(object.isNumber() ? object.getNumericValue()
                                                   : std::numeric_limits<double>::quiet_NaN());
        }
    }
    void handleEOF() override { }

private:
    std::vector<QDWDrawablePDFOperation> &m_operations;
    std::vector<double> m_operands;
};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by the text in
// QDWDrawablePDFPageReaderSymbol.
extern "C" Q_DECL_EXPORT std::optional<QDWDrawablePDFPage> QDWReadDrawablePDFPage(const QByteArray &data,
                                                                                  QString &error)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // qpdf reads from this buffer without copying it, so data has to outlive document.
        document.processMemoryFile("drawable PDF", data.constData(), size_t(data.size()));
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty()) {
            error = QStringLiteral("the document has no page");
            return std::nullopt;
        }
        QDWDrawablePDFPage page;
        const QPDFObjectHandle::Rectangle box = pages.front().getMediaBox().getArrayAsRectangle();
        // A media box may name its corners in either order; normalizing makes width and height
        // non-negative.
        page.mediaBox = QRectF(QPointF(box.llx, box.lly), QPointF(box.urx, box.ury)).normalized();
        DrawablePDFTokenizer tokenizer(page.operations);
        pages.front().parseContents(&tokenizer);
        return page;
    } catch (const std::exception &exception) {
        // An error halfway through the content drops the whole page, including the operators
        // already collected.
        error = QString::fromStdString(exception.what());
        return std::nullopt;
    }
}
