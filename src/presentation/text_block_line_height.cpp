/*
 * Keeps every block of a QML TextEdit's document at a proportional line height. setDocument and
 * setFactor call update, and so does every contentsChanged of the attached document; update guards
 * against re-entry because apply itself changes the contents.
 */
#include "text_block_line_height.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

TextBlockLineHeight::TextBlockLineHeight(QObject *parent)
    : QObject(parent)
{}

void TextBlockLineHeight::setDocument(QQuickTextDocument *document)
{
    if (m_document == document)
        return;
    // Drops the link to the previous document before switching; an empty connection handle
    // disconnects nothing.
    disconnect(m_contentsConnection);
    m_document = document;
    if (m_document != nullptr) {
        m_contentsConnection = connect(m_document->textDocument(), &QTextDocument::contentsChanged, this,
                                       &TextBlockLineHeight::update);
    }
    update();
    Q_EMIT documentChanged();
}

void TextBlockLineHeight::setFactor(qreal factor)
{
    if (qFuzzyCompare(m_factor, factor))
        return;
    m_factor = factor;
    update();
    Q_EMIT factorChanged();
}

void TextBlockLineHeight::update()
{
    // Setting the height changes the document's contents once more.
    if (m_applying || m_document == nullptr)
        return;
    m_applying = true;
    apply(m_document->textDocument(), m_factor);
    m_applying = false;
}

void TextBlockLineHeight::apply(QTextDocument *document, qreal factor)
{
    if (document == nullptr)
        return;
    // A factor of 1.5 becomes 150, the percentage ProportionalHeight expects; rounding keeps the
    // comparison below stable.
    const qreal percent = std::round(factor * 100);
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat current = block.blockFormat();
        if (current.lineHeightType() == QTextBlockFormat::ProportionalHeight &&
            qFuzzyCompare(current.lineHeight(), percent))
            continue;
        // A fresh format carries only the line height, so the merge leaves the block's other
        // properties untouched.
        QTextBlockFormat format;
        format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
        cursor.setPosition(block.position());
        cursor.mergeBlockFormat(format);
    }
}
