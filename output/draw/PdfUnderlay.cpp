/*
 * Opens the PDF from memory, asks the callback for a letterhead per page and draws that file's
 * first page beneath the page's own content. A letterhead file is read and copied into the output
 * once, then referred to by every page that names it. The changes stay in the qpdf object until
 * the writer serialises it at the end; an exception on the way gives up the whole result, not just
 * one page.
 */
#include "output/draw/PdfUnderlay.h"

#include <QFile>
#include <QFileInfo>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>
// Only the shared_ptr interfaces of qpdf are used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace orv {

namespace {

struct Letterhead {
    // Must live until the writer has run, as copied streams may still fetch their data from the
    // source document. The pointer keeps the QPDF at a fixed address while the struct moves into
    // the map.
    std::unique_ptr<QPDF> source;
    QPDFObjectHandle form; // the source's first page as a form, copied into the output
};

} // namespace

QByteArray underlayPdfPages(const QByteArray &pdf, const std::function<QString(qint64)> &letterheadFor, QString &error)
{
    error.clear();
    QString current;
    try {
        QPDF out;
        out.setSuppressWarnings(true);
        out.processMemoryFile("output", pdf.constData(), size_t(pdf.size()));
        std::map<QString, Letterhead> letterheads;
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(out).getAllPages();
        for (size_t p = 0; p < pages.size(); ++p) {
            current = letterheadFor(qint64(p));
            if (current.isEmpty())
                continue;
            auto it = letterheads.find(current);
            if (it == letterheads.end()) {
                Letterhead head;
                head.source = std::make_unique<QPDF>();
                head.source->setSuppressWarnings(true);
                head.source->processFile(QFile::encodeName(current).constData());
                auto sourcePages = QPDFPageDocumentHelper(*head.source).getAllPages();
                if (sourcePages.empty())
                    throw std::runtime_error("no page");
                head.form = out.copyForeignObject(sourcePages.front().getFormXObjectForPage());
                it = letterheads.emplace(current, std::move(head)).first;
            }
            QPDFPageObjectHelper &page = pages[p];
            QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                page.getObjectHandle().replaceKey("/Resources", resources);
            }
            if (!resources.getKey("/XObject").isDictionary())
                resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary());
            int suffix = 0;
            // Finds a name not yet used in these resources, "/Lh0", then "/Lh1", so that no
            // existing image of the page is replaced.
            const std::string name = resources.getUniqueResourceName("/Lh", suffix);
            resources.getKey("/XObject").replaceKey(name, it->second.form);
            // The three flags undo the page's own rotation and allow both shrinking and enlarging;
            // the proportions are kept.
            const std::string placement =
                page.placeFormXObject(it->second.form, name, page.getTrimBox().getArrayAsRectangle(), true, true, true);
            // The true puts the stream before the existing contents, hence underneath; q and Q
            // keep its matrix from moving what follows.
            page.addPageContents(out.newStream("q\n" + placement + "\nQ\n"), true);
        }
        QPDFWriter writer(out);
        writer.setOutputMemory();
        writer.setStaticID(false);
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        // Copies the bytes, as buffer is released on return.
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &) {
        error = current.isEmpty() ? QStringLiteral("Das PDF konnte nicht mit dem Briefpapier verbunden werden.")
                                  : QStringLiteral("Das Briefpapier „%1“ ist keine lesbare PDF-Datei.")
                                        .arg(QFileInfo(current).fileName());
        return {};
    }
}

} // namespace orv
