#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QtQml/qqmlregistration.h>

class QTextDocument;

// A line height for a TextEdit, which has none of its own: every block of its document gets `factor`
// times the font's line spacing, again whenever the text is replaced. In QML, a property of the edit:
// `property TextBlockLineHeight lineHeight: TextBlockLineHeight { document: edit.textDocument }`.
class TextBlockLineHeight : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickTextDocument *document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(qreal factor READ factor WRITE setFactor NOTIFY factorChanged)

public:
    explicit TextBlockLineHeight(QObject *parent = nullptr);

    QQuickTextDocument *document() const { return m_document; }
    void setDocument(QQuickTextDocument *document);
    qreal factor() const { return m_factor; }
    void setFactor(qreal factor);

    // Gives every block of `document` the proportional line height `factor` (1.5: one and a half lines);
    // blocks that have it already are left alone, so the document only changes when it must.
    static void apply(QTextDocument *document, qreal factor);

Q_SIGNALS:
    void documentChanged();
    void factorChanged();

private:
    void update();

    QPointer<QQuickTextDocument> m_document;
    QMetaObject::Connection m_contentsConnection;
    qreal m_factor = 1.0;
    bool m_applying = false;
};
