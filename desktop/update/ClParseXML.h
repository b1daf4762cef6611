#pragma once
// The news messages that may follow the version records: a document
// <Messages><Message><FirstVersion/><LastVersion/><RO/><Text/></Message>
// ... </Messages>. A message whose version range holds the running
// program is shown when its Text ends; its RO switches the program into
// read-only mode ("1") or asks for the normal quit ("2"). The values of a
// message stay for the next one until overwritten. A document with a DTD
// is refused: no entity of the server is ever expanded.

#include <QByteArray>
#include <QString>

namespace orv {

// What a news message makes the program do.
class NewsActions {
public:
    virtual ~NewsActions() = default;
    virtual void showNews(const QString &text) = 0;
    virtual void switchToReadOnly() = 0;
    virtual void quitForNews() = 0;
};

class ClParseXML {
public:
    ClParseXML(qint64 progVersion, NewsActions &actions) : progVersion_(progVersion), actions_(actions) {}

    // Parses the document; a parse error is shown as a news text
    // ("Error %ld, Description: %@, Line: %ld, Column: %ld") and what was
    // acted on before stays. False after an error.
    bool parseXML(const QByteArray &data);

    qint64 firstVersion = 0;
    qint64 lastVersion = 0;
    QString ro;

private:
    void endElement(const QString &level, const QString &text);

    qint64 progVersion_;
    NewsActions &actions_;
};

} // namespace orv
