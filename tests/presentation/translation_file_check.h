#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads a Qt Linguist .ts file and names every text that still lacks its translation.
struct TranslationFileCheck
{
    // "context: source" of every current text, finished or not; texts that lupdate marked vanished or
    // obsolete are left out.
    QStringList texts;
    // "context: source" of each text whose translation is unfinished or empty (for plurals: any form).
    QStringList untranslated;
    // Set when the file is not a readable .ts; the other members are then meaningless.
    QString error;

    static TranslationFileCheck read(const QByteArray &tsContent);
};
