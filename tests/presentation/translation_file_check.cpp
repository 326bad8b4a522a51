/*
 * Parses a Qt Linguist .ts file with a streaming XML reader. read() walks each context and hands
 * every message element to readMessage(), which collects the source, the translation's type
 * attribute and its text forms. read() then records each current message as "context: source" and
 * also lists it as untranslated when it is unfinished or any form is empty. Vanished and obsolete
 * messages are dropped before any naming.
 */
#include "translation_file_check.h"

#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

struct Message
{
    QString source;
    QString type;
    QStringList forms;
};

// Reads from just after <message> to its end tag.
Message readMessage(QXmlStreamReader &xml)
{
    Message message;
    // readNextStartElement() returns false on the message's own end tag, so the loop stops exactly
    // there.
    while (xml.readNextStartElement()) {
        if (xml.name() == "source"_L1) {
            message.source = xml.readElementText();
        } else if (xml.name() == "translation"_L1) {
            message.type = xml.attributes().value("type"_L1).toString();
            bool hasForms = false;
            QString plain;
            // Characters are gathered by hand rather than with readElementText(), because a plural
            // translation nests numerusform elements, which readElementText() rejects by default.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isEndElement() && xml.name() == "translation"_L1)
                    break;
                if (xml.isCharacters())
                    plain += xml.text();
                if (xml.isStartElement() && xml.name() == "numerusform"_L1) {
                    hasForms = true;
                    message.forms.append(xml.readElementText());
                }
            }
            // A singular translation has no numerusform, so its whole text counts as one form; an
            // empty <translation/> therefore gives one empty form, which read() flags.
            if (!hasForms)
                message.forms.append(plain);
        } else {
            // Children such as location or comment are skipped whole, so the next start element
            // read is a sibling.
            xml.skipCurrentElement();
        }
    }
    return message;
}

} // namespace

TranslationFileCheck TranslationFileCheck::read(const QByteArray &tsContent)
{
    TranslationFileCheck check;
    QXmlStreamReader xml(tsContent);
    // The first start element must be the TS root; otherwise nothing else is read and error is the
    // only result.
    if (!xml.readNextStartElement() || xml.name() != "TS"_L1) {
        check.error = u"not a .ts file"_s;
        return check;
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != "context"_L1) {
            xml.skipCurrentElement();
            continue;
        }
        QString context;
        while (xml.readNextStartElement()) {
            if (xml.name() == "name"_L1) {
                context = xml.readElementText();
            } else if (xml.name() == "message"_L1) {
                const Message message = readMessage(xml);
                if (message.type == "vanished"_L1 || message.type == "obsolete"_L1)
                    continue;
                const QString name = context + u": "_s + message.source;
                check.texts.append(name);
                // A message without any translation element has no forms and counts as
                // untranslated; forms {"1 file", ""} count too, since the second is empty.
                const bool emptyForm = message.forms.isEmpty() ||
                                       std::any_of(message.forms.cbegin(), message.forms.cend(),
                                                   [](const QString &form) { return form.isEmpty(); });
                if (message.type == "unfinished"_L1 || emptyForm)
                    check.untranslated.append(name);
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // A malformed file still keeps the texts read before the error.
    if (xml.hasError())
        check.error = xml.errorString();
    return check;
}
